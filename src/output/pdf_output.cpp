#include "output/pdf_output.h"

#include <memory>
#include <new>

#include "model/messages.h"
#include "model/settings.h"
#include "model/view.h"
#include "output/pdf_layout.h"
#include "output/pdf_render.h"
#include "output/title.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace zeb {

namespace {

// What the PDF writer takes, as address space, beyond what the run holds
// and the module's own: to find its fonts, and to set a document (and more
// for a larger one). Cairo and fontconfig do not survive every allocation
// that fails (Cairo may crash where one fails; a face not made reads as a
// face not found), so a run that has not this much to spare ends with the
// memory message before they are asked for anything.
constexpr size_t room_to_find_fonts = size_t{8} << 20;
constexpr size_t room_to_render = size_t{8} << 20;

[[noreturn]] void fail_pdf(PdfRun& pdf, Messages& messages, int error) {
    discard_pdf(pdf);
    cannot_write(messages, pdf.to, error);
}

// The module beside the program (the build tree), else where it is
// installed, relative to the program's directory. `why`: the loader's
// words for the last one tried; a failure for want of memory, wherever it
// was met, is thrown as such.
void* find_module(std::string& tried, std::string& why) {
    const std::string dir = program_directory();
    for (const std::string& where : {dir, dir + ZEB_PDF_MODULE_DIR "/"}) {
        tried = where + pdf_module_name;
        if (void* module = load_module(tried)) return module;
        why = module_error();
        if (module_failed_for_memory(why)) throw std::bad_alloc();
        // the loader's words begin with the name, which the message gives
        if (why.starts_with(tried + ": ")) why.erase(0, tried.size() + 2);
    }
    return nullptr;
}

}  // namespace

void load_pdf_writer(PdfRun& pdf, const ModeOptions& mode, Messages& messages) {
    if (!mode.pdf_file) return;
    std::string tried, why;
    pdf.module = find_module(tried, why);
    auto* fonts_found = reinterpret_cast<PdfFontsFound*>(module_symbol(pdf.module, pdf_fonts_found_symbol));
    pdf.render = module_symbol(pdf.module, pdf_render_symbol);
    if (fonts_found == nullptr || pdf.render == nullptr) {
        std::string message = format("%s: Can't load the PDF writer \"%s\"",
                                     messages.program_name.c_str(), tried.c_str());
        if (!why.empty()) message += ": " + why;
        report(messages, message + "\n");
        end_run(1);
    }
    if (!address_space_to_spare(room_to_find_fonts)) throw std::bad_alloc();
    const int found = fonts_found();
    if (found == pdf_out_of_memory) throw std::bad_alloc();
    if (found != pdf_written) {
        report(messages, format("%s: Can't find the font \"DejaVu Sans Mono\"; install the package "
                                "fonts-dejavu-core\n",
                                messages.program_name.c_str()));
        end_run(1);
    }
}

void open_pdf_output(PdfRun& pdf, Platform& platform, const ModeOptions& mode, Messages& messages,
                     int stdout_fd) {
    if (!mode.pdf_file) return;
    open_destination(pdf.to, platform, messages, stdout_fd, "PDF", *mode.pdf_file);
    pdf.document_fd = private_temporary_file();
    if (pdf.document_fd < 0) fail_pdf(pdf, messages, last_error());
}

void write_pdf(PdfRun& pdf, const ModelView& view, Messages& messages, bool has_listing,
               uint64_t listing_base) {
    if (pdf.document_fd < 0) return;
    const std::optional<uint64_t> size = descriptor_size(pdf.document_fd);
    if (!size) fail_pdf(pdf, messages, last_error());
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
    if (!address_space_to_spare(room_to_render + 2 * static_cast<size_t>(*size)))
        throw std::bad_alloc();
    PdfJob job{&view, pdf.document_fd, layout, std::move(settings), pdf.to.fd, 0};
    const int result = reinterpret_cast<PdfRender*>(pdf.render)(&job);
    if (result == pdf_out_of_memory) throw std::bad_alloc();
    if (result != pdf_written) fail_pdf(pdf, messages, job.error);
}

void discard_pdf(PdfRun& pdf) {
    discard_destination(pdf.to);
    if (pdf.document_fd >= 0) {
        close_fd(pdf.document_fd);
        pdf.document_fd = -1;
    }
}

}  // namespace zeb
