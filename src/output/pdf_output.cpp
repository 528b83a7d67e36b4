#include "output/pdf_output.h"

#include <memory>
#include <new>

#include "model/messages.h"
#include "model/settings.h"
#include "model/view.h"
#include "output/pdf_layout.h"
#include "output/pdf_render.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace zeb {

namespace {

[[noreturn]] void fail_pdf(PdfRun& pdf, Platform& platform, Messages& messages) {
    report(messages, format("%s: Can't write PDF file \"%s\"\n", messages.program_name.c_str(),
                            pdf.name.c_str()));
    discard_pdf(pdf, platform);
    end_run(1);
}

// The first line of the header text, else the first input as it was
// named (a directory, or the first file).
std::string document_title(const ModelView& view) {
    const Settings& s = view.settings;
    if (s.header_line_count != 0) {
        std::string first = s.header_text.substr(0, s.header_text.find('\n'));
        if (first.find_first_not_of(" \t\r") != std::string::npos) return first;
    }
    const std::string& named = view.files().first_named;
    // (a directory named "." is the current one, by its own name)
    if (named == "." || named == "./") {
        const std::string here = current_directory_name();
        if (!here.empty()) return here;
    }
    if (!named.empty()) return named;
    const auto& files = view.files().entries;
    return files.empty() ? std::string() : display_name(files[0]);
}

// The module beside the program (the build tree), else where it is
// installed, relative to the program's directory.
void* find_module(std::string& tried) {
    const std::string dir = program_directory();
    for (const std::string& where : {dir, dir + ZEB_PDF_MODULE_DIR "/"}) {
        tried = where + pdf_module_name;
        if (void* module = load_module(tried)) return module;
    }
    return nullptr;
}

}  // namespace

void open_pdf_output(PdfRun& pdf, Platform& platform, const ModeOptions& mode, Messages& messages,
                     int stdout_fd) {
    if (!mode.pdf_file) return;
    pdf.name = *mode.pdf_file;
    std::string tried;
    pdf.module = find_module(tried);
    auto* fonts_found = reinterpret_cast<PdfFontsFound*>(module_symbol(pdf.module, pdf_fonts_found_symbol));
    pdf.render = module_symbol(pdf.module, pdf_render_symbol);
    if (fonts_found == nullptr || pdf.render == nullptr) {
        report(messages, format("%s: Can't load the PDF writer \"%s\"\n",
                                messages.program_name.c_str(), tried.c_str()));
        end_run(1);
    }
    if (!fonts_found()) {
        report(messages, format("%s: Can't find the font \"DejaVu Sans Mono\"; install the package "
                                "fonts-dejavu-core\n",
                                messages.program_name.c_str()));
        end_run(1);
    }
    if (pdf.name == "-") {
        pdf.pdf_fd = stdout_fd;
    } else {
        std::string name = pdf.name + ".XXXXXX";
        pdf.pdf_fd = platform.create_temporary_output(name);  // a break removes it
        if (pdf.pdf_fd < 0) fail_pdf(pdf, platform, messages);
        pdf.temp_name = name;
        set_file_mode(pdf.pdf_fd, new_file_mode());  // mkostemp made it private
    }
    pdf.document_fd = private_temporary_file();
    if (pdf.document_fd < 0) fail_pdf(pdf, platform, messages);
}

void write_pdf(PdfRun& pdf, Platform& platform, const ModelView& view, Messages& messages,
               bool has_listing, uint64_t listing_base) {
    if (pdf.document_fd < 0) return;
    const std::optional<uint64_t> size = descriptor_size(pdf.document_fd);
    if (!size) fail_pdf(pdf, platform, messages);
    DocumentLayout layout;
    layout.size = *size;
    layout.has_listing = has_listing;
    layout.listing_base = listing_base;

    const ModeOptions& mode = view.settings.mode;
    PdfSettings settings;
    // (the switch's parser lets only the papers we know through)
    settings.paper = system_paper(mode.paper).value_or(*paper_named("a4"));
    settings.highlight = mode.highlight;
    settings.title = document_title(view);
    settings.create_date = output_date();
    for (const FileEntry& f : view.files().entries) settings.file_names.push_back(display_name(f));
    PdfJob job{&view, pdf.document_fd, layout, std::move(settings), pdf.pdf_fd};
    int result = reinterpret_cast<PdfRender*>(pdf.render)(&job);
    if (result == pdf_out_of_memory) throw std::bad_alloc();
    if (result != pdf_written) fail_pdf(pdf, platform, messages);
    if (!pdf.temp_name.empty()) {
        int fd = pdf.pdf_fd;
        pdf.pdf_fd = -1;
        if (!sync_and_close(fd)) fail_pdf(pdf, platform, messages);
        if (!rename_file(pdf.temp_name, pdf.name)) fail_pdf(pdf, platform, messages);
        platform.forget_temporary_output();
        pdf.temp_name.clear();
    }
}

void discard_pdf(PdfRun& pdf, Platform& platform) {
    if (!pdf.temp_name.empty()) {
        if (pdf.pdf_fd >= 0) close_fd(pdf.pdf_fd);
        pdf.pdf_fd = -1;
        remove_file(pdf.temp_name);
        platform.forget_temporary_output();
        pdf.temp_name.clear();
    }
    if (pdf.document_fd >= 0) {
        close_fd(pdf.document_fd);
        pdf.document_fd = -1;
    }
}

}  // namespace zeb
