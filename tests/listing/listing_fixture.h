// A run context whose `out` is a temporary file, for testing print steps.
#pragma once

#include <memory>
#include <unistd.h>

#include "listing/profiles.h"
#include "platform/file_io.h"
#include "support/fake_platform.h"

namespace zebtest {

class OutputFixture {
public:
    OutputFixture() {
        fd_ = temp_fd();
        writer_ = std::make_unique<zeb::FdWriter>(fd_, zeb::Sink::spool);
        ctx.doc.page.out = writer_.get();
        ctx.doc.page.profile = &zeb::profiles[2];
        ctx.doc.page.run_timestamp = "Thu Jan 01 00:00:00 1970";
        ctx.doc.page.page_limit = 56;
        ctx.messages.fd = fd_;  // messages are not under test here
    }
    ~OutputFixture() { close(fd_); }
    std::string written() {
        writer_->flush();
        return read_fd_contents(fd_);
    }

    FakePlatform platform;
    zeb::RunContext ctx{platform};

private:
    int fd_;
    std::unique_ptr<zeb::FdWriter> writer_;
};

}  // namespace zebtest
