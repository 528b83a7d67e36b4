// A run whose standard output and error are temporary files, for the
// tests of the table of contents: its entries as the readers make them and
// the printed table.
#pragma once

#include <string>
#include <unistd.h>

#include "listing/profiles.h"
#include "model/messages.h"
#include "run/run_context.h"
#include "support/fake_platform.h"

namespace zebtest {

inline const char toc_stamp[] = "Thu Jan 01 00:00:00 1970";

// A run context whose standard output and error are temporary files.
struct TocRun {
    TocRun() {
        out_fd = zebtest::temp_fd();
        err_fd = zebtest::temp_fd();
        ctx.doc.stdout_fd = out_fd;
        ctx.messages.fd = err_fd;
        ctx.doc.page.profile = &zeb::profiles[2];
        ctx.doc.page.run_timestamp = toc_stamp;
        ctx.doc.page.page_limit = 56;
        ctx.messages.program_name = "zebu";
    }
    ~TocRun() {
        ctx.doc.std_out.reset();
        close(out_fd);
        close(err_fd);
    }
    TocRun(const TocRun&) = delete;
    TocRun& operator=(const TocRun&) = delete;

    std::string out() {
        if (ctx.doc.std_out) ctx.doc.std_out->flush();
        return zebtest::read_fd_contents(out_fd);
    }
    std::string err() const { return zebtest::read_fd_contents(err_fd); }

    void entry(const std::string& text, int page, int id) {
        ctx.model.toc.entries.push_back(zeb::TocEntry{text, page, id});
    }
    void define(const std::string& text, int page, int file) {
        ctx.findings.definition_text = text;
        ctx.doc.page.page_number = page;
        ctx.doc.listing.file_index = file;
        zebtest::add_toc_entry(ctx);
    }

    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
    int out_fd = -1, err_fd = -1;
};


}  // namespace zebtest
