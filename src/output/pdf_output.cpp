/*
 * Diverts the run's text into a temporary file and has a module loaded at run time turn it into a
 * PDF. open_pdf_output loads the module, makes the two files and swaps ctx.stdout_fd; write_pdf
 * collects titles, names and layout into a job, calls the module and renames the result into
 * place; discard_pdf undoes the swap and removes leftovers. The descriptors and the temporary name
 * in ctx.pdf are the shared state: -1 or an empty name means there is nothing left to clean up.
 */
#include "output/pdf_output.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "analysis/toc.h"
#include "output/pdf_layout.h"
#include "output/pdf_render.h"
#include "platform/file_io.h"
#include "run/exit.h"
#include "run/run_context.h"
#include "run/spool.h"
#include "xref/linking.h"

namespace zeb {

namespace {

// Reads pdf_file without a test, so callers must know that --pdf was given.
bool to_standard_output(const RunContext& ctx) { return *ctx.mode.pdf_file == "-"; }

[[noreturn]] void fail_pdf(RunContext& ctx) {
    report(ctx, format("%s: Can't write PDF file \"%s\"\n", ctx.run.program_name.c_str(),
                       ctx.mode.pdf_file->c_str()));
    // Cleaning up comes before end_run, so that the temporary PDF is gone and ctx.stdout_fd is the
    // real one again when the run ends.
    discard_pdf(ctx);
    end_run(1);
}

// A file no other process can see, gone when it is closed.
int private_temporary_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string where = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    // O_TMPFILE makes a file that has no name at all. Not every file system supports it, so the
    // fallback makes a named file and unlinks it at once.
    int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = where + "/zeb-pdf-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// The mode a file made with open(2) would have: 0666 less the umask.
mode_t new_file_mode() {
    // The mask can be read only by setting it, so it is cleared for a moment and put back. A mask
    // of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The creation date: SOURCE_DATE_EPOCH when it is set, else now.
std::string create_date() {
    time_t t = ::time(nullptr);
    if (const char* pinned = std::getenv("SOURCE_DATE_EPOCH"); pinned != nullptr && *pinned) {
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(pinned, &end, 10);
        // Only a whole, non-negative number in range replaces the current time; anything else
        // leaves it as it was.
        if (errno == 0 && *end == '\0' && v >= 0) t = static_cast<time_t>(v);
    }
    struct tm tm {};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The first line of the header text, else the first file's name.
std::string document_title(const RunContext& ctx) {
    if (ctx.run.header_line_count != 0) {
        std::string first = ctx.run.header_text.substr(0, ctx.run.header_text.find('\n'));
        // A first line of nothing but blanks would make an empty title, so the file name is used
        // then.
        if (first.find_first_not_of(" \t\r") != std::string::npos) return first;
    }
    return ctx.files.entries.empty() ? std::string() : display_name(ctx.files.entries[0]);
}

// The module beside the program (the build tree), else where it is
// installed, relative to the program's directory.
void* load_module(std::string& tried) {
    char self[4096];
    // readlink adds no terminating zero, so the length comes from n.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    // "/usr/bin/zeb" becomes "/usr/bin/". Without a slash, rfind gives npos, npos + 1 wraps to 0
    // and dir is empty.
    dir = dir.substr(0, dir.rfind('/') + 1);
    for (const std::string& where : {dir, dir + ZEB_PDF_MODULE_DIR "/"}) {
        // After a failure this still holds the last path, the installed one, for the caller's
        // message.
        tried = where + pdf_module_name;
        // RTLD_NOW resolves the module's functions here, so an unresolved one shows before the
        // listing and not in the middle of the PDF.
        if (void* module = ::dlopen(tried.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

}  // namespace

void open_pdf_output(RunContext& ctx) {
    if (!ctx.mode.pdf_file) return;
    PdfRun& pdf = ctx.pdf;
    std::string tried;
    pdf.module = load_module(tried);
    auto* fonts_found = pdf.module ? reinterpret_cast<PdfFontsFound*>(
                                         ::dlsym(pdf.module, pdf_fonts_found_symbol))
                                   : nullptr;
    pdf.render = pdf.module ? ::dlsym(pdf.module, pdf_render_symbol) : nullptr;
    if (fonts_found == nullptr || pdf.render == nullptr) {
        report(ctx, format("%s: Can't load the PDF writer \"%s\"\n", ctx.run.program_name.c_str(),
                           tried.c_str()));
        end_run(1);
    }
    if (!fonts_found()) {
        report(ctx, format("%s: Can't find the font \"DejaVu Sans Mono\"; install the package "
                           "fonts-dejavu-core\n",
                           ctx.run.program_name.c_str()));
        end_run(1);
    }
    if (to_standard_output(ctx)) {
        pdf.pdf_fd = ctx.stdout_fd;
    } else {
        // The temporary file stands beside the target because rename cannot move a file to another
        // file system.
        std::string name = *ctx.mode.pdf_file + ".XXXXXX";
        pdf.pdf_fd = ctx.platform.create_temporary_output(name);  // a break removes it
        if (pdf.pdf_fd < 0) fail_pdf(ctx);
        pdf.temp_name = name;
        ::fchmod(pdf.pdf_fd, new_file_mode());  // mkostemp made it private
    }
    pdf.document_fd = private_temporary_file();
    if (pdf.document_fd < 0) fail_pdf(ctx);
    // The swap comes last: with "-", pdf.pdf_fd has already taken the real standard output above.
    // The old descriptor is kept for discard_pdf to put back.
    pdf.real_stdout_fd = ctx.stdout_fd;
    ctx.stdout_fd = pdf.document_fd;
    // The renderer finds pages and spans by these marks, so they are switched on before any text
    // is written.
    ctx.marks.enabled = true;
}

void write_pdf(RunContext& ctx) {
    // A negative document_fd means that nothing was opened or that discard_pdf has already run.
    if (!ctx.mode.pdf_file || ctx.pdf.document_fd < 0) return;
    PdfRun& pdf = ctx.pdf;
    struct stat st {};
    // The size is that of the file itself, so text still held in a buffer would be left out: the
    // document must be flushed before this call.
    if (::fstat(pdf.document_fd, &st) != 0) fail_pdf(ctx);
    DocumentLayout layout;
    layout.size = static_cast<uint64_t>(st.st_size);
    // the listing is copied out after the front sections unless -t
    layout.has_listing = ctx.options.toc_mode != 1 && ctx.run.spool_name.has_value();
    layout.listing_base = ctx.standard_output().position();

    PdfSettings settings;
    // (the switch's parser lets only the papers we know through)
    settings.paper = system_paper(ctx.mode.paper).value_or(*paper_named("a4"));
    settings.highlight = ctx.mode.highlight;
    settings.title = document_title(ctx);
    settings.create_date = create_date();
    for (const FileEntry& f : ctx.files.entries) settings.file_names.push_back(display_name(f));
    // each definition's name as the run knows it (a reader's may not be
    // where the header's text alone would put it)
    const FunctionIndex index(ctx);
    // The list is indexed by definition number. Entries with a number outside 0 to
    // definition_count - 1 are passed over, and a number no entry has keeps an empty name.
    settings.definition_names.resize(static_cast<size_t>(ctx.toc.definition_count));
    for (const TocEntry& e : ctx.toc.entries) {
        if (e.definition < 0 || e.definition >= ctx.toc.definition_count) continue;
        const FunctionInfo* f = index.by_id(e.function_id);
        settings.definition_names[static_cast<size_t>(e.definition)] =
            f != nullptr ? f->name : function_name_of(e.text);
    }
    PdfJob job{&ctx, pdf.document_fd, layout, std::move(settings), pdf.pdf_fd};
    // The symbol came from dlsym as a plain pointer and gets its type back here. The module
    // reports failure by its return code.
    int result = reinterpret_cast<PdfRender*>(pdf.render)(&job);
    if (result == pdf_out_of_memory) fail_out_of_memory(ctx);
    if (result != pdf_written) fail_pdf(ctx);
    if (!pdf.temp_name.empty()) {
        int fd = pdf.pdf_fd;
        // Marked as closed first, so that discard_pdf, reached through fail_pdf, does not close
        // the number a second time.
        pdf.pdf_fd = -1;
        // The data is forced to disk before the rename, so that the final name does not come to
        // stand for a half-written file after a crash. An error on close counts as a failed write
        // too.
        if (::fsync(fd) != 0 || ::close(fd) != 0) fail_pdf(ctx);
        if (::rename(pdf.temp_name.c_str(), ctx.mode.pdf_file->c_str()) != 0) fail_pdf(ctx);
        // Forgotten only after the rename, since until then a break must still remove the
        // temporary file.
        ctx.platform.forget_temporary_output();
        pdf.temp_name.clear();
    }
}

void discard_pdf(RunContext& ctx) {
    PdfRun& pdf = ctx.pdf;
    // The name is empty when the PDF goes to standard output or is already in place; neither may
    // be closed or removed here.
    if (!pdf.temp_name.empty()) {
        if (pdf.pdf_fd >= 0) ::close(pdf.pdf_fd);
        pdf.pdf_fd = -1;
        ::unlink(pdf.temp_name.c_str());
        ctx.platform.forget_temporary_output();
        pdf.temp_name.clear();
    }
    if (pdf.document_fd >= 0) {
        ::close(pdf.document_fd);
        pdf.document_fd = -1;
        // Restored only together with closing the temporary text, because real_stdout_fd is set
        // once that file is open.
        ctx.stdout_fd = pdf.real_stdout_fd;
    }
}

}  // namespace zeb
