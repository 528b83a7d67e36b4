/*
 * Writes one run's results as a folder of linked HTML pages. open_site creates or checks the
 * folder and keeps the file names that an earlier marker lists; write_site then builds a Site from
 * the view, writes the files and the new marker, and last removes what only the old marker names.
 * SiteOutput carries the folder and the old names between the two, so open_site has to come first.
 * Site works out page names and the definitions and calls of each file in its constructor; after
 * that its members are only read, which lets several threads write files at once. Errors are
 * reported by cannot_write, which ends the run.
 */
#include "output/html_site.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <string_view>
#include <utility>

#include "analysis/c_lexer.h"
#include "model/messages.h"
#include "model/settings.h"
#include "model/view.h"
#include "output/html_assets.h"
#include "output/html_listing.h"
#include "output/html_text.h"
#include "output/site_file.h"
#include "output/title.h"
#include "platform/directories.h"
#include "platform/file_io.h"
#include "platform/find_any.h"
#include "platform/quiet_thread.h"
#include "platform/system.h"
#include "version.h"

namespace zeb {

namespace {

// write_marker puts this on the first line, and marker_names drops the first line without
// comparing it, so a marker with another wording here still gives its names.
constexpr std::string_view marker_first_line =
    "This folder holds a site written by zeb --html; its next run here replaces these files:";
// The lines of a definition's header after its first one where its name
// is looked for.
constexpr int header_lines = 16;

// Callers rely on this not coming back: they have no return after it, and the code that follows,
// such as marker.out() after a failed open, takes the check as passed. The message names the
// site's folder, also when the error came from one file in it.
[[noreturn]] void cannot_write(Messages& messages, const std::string& dir, const std::string& reason) {
    report(messages, format("%s: Can't write HTML site \"%s\": %s\n", messages.program_name.c_str(),
                            dir.c_str(), reason.c_str()));
    end_run(1);
}

// Both "out" and "out/" give "out/index.html". An empty dir would give "/index.html", a path from
// the root; write_site returns before it could pass one.
std::string in_dir(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// The names a marker lists, after its first line.
std::vector<std::string> marker_names(const std::string& path) {
    std::vector<std::string> names;
    TextBuffer text;
    // A marker that can't be read gives no names, the same as one with only its first line, and
    // then write_site has no old files to remove.
    if (!read_regular_file(path, text, 0)) return names;
    std::string_view rest(text.data(), text.size());
    bool first = true;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        // A last line without a newline uses up all of rest. npos + 1 would wrap to 0, remove
        // nothing and loop for ever.
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (!first && !line.empty()) names.emplace_back(line);
        first = false;
    }
    return names;
}

// The identifier a name is found by in the listing: a name taken from a
// header line by line may carry the '*' of a pointer before it.
std::string_view identifier_of(std::string_view name) {
    // "*next" gives "next". A name without any word character gives an empty view, since from then
    // stops at the end. The result is a part of the argument, so the characters behind name must
    // outlive it.
    size_t from = 0;
    while (from < name.size() && !is_word(name[from])) ++from;
    size_t to = from;
    while (to < name.size() && is_word(name[to])) ++to;
    return name.substr(from, to - from);
}

using FileIds = std::set<std::pair<uint64_t, uint64_t>>;

// Collects device and inode pairs, which tell files apart however their paths are spelled;
// comparing names could not. A name whose identity can't be had is passed over.
void add_ids(const std::string& dir, const std::vector<std::string>& names, FileIds& ids) {
    for (const std::string& name : names)
        if (auto id = identity_of_any(in_dir(dir, name))) ids.insert({id->device, id->inode});
}

// Writes the first line and then one name a line, the form marker_names reads back. With an empty
// list only the first line is written, which is how open_site claims an empty folder.
void write_marker(SiteOutput& site, const std::vector<std::string>& files, Messages& messages) {
    SiteFile marker(in_dir(site.dir, site_marker));
    if (!marker.is_open()) cannot_write(messages, site.dir, system_reason(marker.error()));
    FdWriter& out = marker.out();
    out.write(marker_first_line);
    out.put('\n');
    for (const std::string& name : files) {
        out.write(name);
        out.put('\n');
    }
    // The writes above are not checked one by one; an error in them is taken from finish.
    if (int error = marker.finish()) cannot_write(messages, site.dir, system_reason(error));
}

}  // namespace

// A missing folder is created, an empty one is claimed with a marker, and one that holds anything
// is accepted only with a marker in it and no input of this run among its files. The checks of
// what it holds come before anything is written there, so a refused folder stays as it was.
void open_site(SiteOutput& site, const std::string& dir, const FileList& inputs, Messages& messages) {
    site.dir = dir;
    const PathKind kind = path_kind(dir);
    if (kind == PathKind::missing) {
        if (int error = make_directory(dir)) cannot_write(messages, dir, system_reason(error));
    } else if (kind != PathKind::directory) {
        cannot_write(messages, dir, system_reason(ENOTDIR));
    }
    std::vector<std::string> names;
    if (int error = directory_names(dir, names)) cannot_write(messages, dir, system_reason(error));
    if (!names.empty()) {
        // binary_search is right only on a sorted list, so directory_names has to give the names
        // in order; otherwise the marker could be missed and a good site refused.
        if (!std::binary_search(names.begin(), names.end(), std::string(site_marker)))
            cannot_write(messages, dir, "not empty, and no site written by zeb");
        // Read now because write_site replaces the marker before it looks for files to remove.
        site.old_files = marker_names(in_dir(dir, site_marker));
        // A page must not take the place of a file the run reads.
        FileIds ids;
        add_ids(dir, names, ids);
        const std::string pages = in_dir(dir, site_pages_folder);
        std::vector<std::string> page_names;
        // The result is not needed: a folder may hold a marker and no pages folder yet, which is
        // created further down.
        directory_names(pages, page_names);
        add_ids(pages, page_names, ids);
        for (const FileEntry& input : inputs.entries) {
            if (input.is_stdin) continue;
            // Inputs are matched by identity against the files of both folders, so an input given
            // by another path to the same file is still found. One without an identity can't be
            // matched and is passed over.
            auto id = identity_of_any(input.name);
            if (id && ids.count({id->device, id->inode}))
                cannot_write(messages, dir, format("it holds the input \"%s\"", input.name.c_str()));
        }
    }
    // marked as ours from the start, so that a run that fails may be run again
    if (names.empty()) write_marker(site, {}, messages);
    const std::string pages = in_dir(dir, site_pages_folder);
    // (a link there would lead the pages out of the folder)
    const PathKind pages_kind = path_kind(pages, true);
    if (pages_kind == PathKind::missing) {
        if (int error = make_directory(pages)) cannot_write(messages, dir, system_reason(error));
    } else if (pages_kind != PathKind::directory) {
        cannot_write(messages, dir, format("%s/: %s", site_pages_folder, system_reason(ENOTDIR).c_str()));
    }
}

namespace {

// The site of one run, written from the view.
class Site {
public:
    // All four steps must be done before write(), since the threads read their results without a
    // lock. The view and the folder's name are held by reference and must outlive the object.
    Site(const ModelView& view, const std::string& dir) : view_(view), dir_(dir) {
        name_pages();
        sort_definitions();
        sort_calls();
        title_ = site_title();
    }

    // The first error met, 0 when every file is in place.
    // The files are written on the helper threads the rules allow, each
    // thread taking the next file still to write: the largest first (the
    // maps, then the pages by the size of their inputs), so that no thread
    // is left with a long one at the end.
    int write() {
        // The number of fixed files, jobs 0 to 4 of the switch; later jobs are pages, so with 3
        // inputs there are 8 jobs and job 6 is pages[1]. Another fixed file needs a higher number,
        // a case of its own before the default, and its name in site_own_files, which files()
        // reads.
        const size_t own = 5;
        std::vector<size_t> pages(pages_.size());
        for (size_t f = 0; f < pages.size(); ++f) pages[f] = f;
        // Only this list of indices is reordered. pages_ stays in file order, because links look
        // up a page's name by its file index.
        std::stable_sort(pages.begin(), pages.end(), [&](size_t a, size_t b) {
            return entry(static_cast<int>(a)).bytes > entry(static_cast<int>(b)).bytes;
        });
        const size_t jobs = own + pages.size();
        // Each job writes only its own element, and the vector keeps its size while the threads
        // run, so no lock is needed.
        std::vector<int> errors(jobs, 0);
        // fetch_add hands out each job number once. A thread stops when it draws a number of jobs
        // or more.
        std::atomic<size_t> next{0};
        // (each writer holds a file's text and its page, and a heap of its
        // own: four besides this one write as fast as the disk takes it)
        constexpr unsigned most_writers = 4;
        // With linking_threads at 2 two helpers are asked for, with 16 only four.
        const unsigned helpers = std::min(most_writers, view_.settings.rules.linking_threads);
        run_together(helpers, [&] {
            // One buffer and one list for each thread, used again from page to page to save
            // allocations. Shared ones would be overwritten by another thread in the middle of a
            // page.
            TextBuffer text;
            std::vector<ListingLink> links;
            for (size_t job; (job = next.fetch_add(1)) < jobs;) {
                if (job >= own) {
                    const int f = static_cast<int>(pages[job - own]);
                    errors[job] = write_page(std::string(site_pages_folder) + "/" + pages_[static_cast<size_t>(f)],
                                             [&](FdWriter& out) { write_file_page(out, f, text, links); });
                    continue;
                }
                switch (job) {
                case 0: errors[job] = write_page("maps.html", [&](FdWriter& out) { write_maps(out); }); break;
                case 1: errors[job] = write_page("index.html", [&](FdWriter& out) { write_index(out); }); break;
                case 2:
                    errors[job] = write_page("search-index.js", [&](FdWriter& out) { write_search_index(out); });
                    break;
                case 3: errors[job] = write_asset("style.css", site_style_sheet); break;
                default: errors[job] = write_asset("search.js", site_search_script); break;
                }
            }
        });
        // A failed file does not stop the others. The error returned is the first by job number,
        // not by time, so one in maps.html comes before one in any page.
        for (int error : errors)
            if (error) return error;
        return 0;
    }

    // Every file the site holds, as its marker lists them.
    std::vector<std::string> files() const {
        // This list serves both as the new marker and as the names write_site keeps. A file
        // written but left out here could be removed at the end of the same run, if the old marker
        // names it.
        std::vector<std::string> all(std::begin(site_own_files), std::end(site_own_files));
        for (const std::string& page : pages_) all.push_back(std::string(site_pages_folder) + "/" + page);
        return all;
    }

private:
    // ---------------------------------------------------------- names
    // A page is named after its input less the folders that every input
    // shares (a project's own folder), which every link would repeat.
    void name_pages() {
        std::string_view shared;
        bool first = true;
        for (const FileEntry& e : view_.files().entries) {
            if (e.is_stdin) continue;
            const std::string_view name = e.name;
            // A name without a slash gives npos + 1, which is 0, so nothing is shared and names
            // stay whole.
            if (first) shared = name.substr(0, name.rfind('/') + 1);
            first = false;
            size_t same = 0;
            while (same < shared.size() && same < name.size() && shared[same] == name[same]) ++same;
            // Cuts back to a whole folder: "lib/core/" and "lib/cord.c" agree on "lib/cor", but
            // only "lib/" is kept. The rest stays a prefix of every name seen so far, so the
            // substr by its size below can't pass the end of a name.
            shared = shared.substr(0, shared.substr(0, same).rfind('/') + 1);
        }
        std::set<std::string> taken;
        for (int f = 0; f < view_.file_count(); ++f) {
            const FileEntry& e = entry(f);
            std::string name = e.is_stdin ? std::string("~~stdin.html")
                                          : page_name_of(std::string_view(e.name).substr(shared.size()), f);
            name = unique_page_name(name, taken);
            // Holds folded keys, not the names themselves, so names that differ but fold to one
            // key count as the same. Every file adds one name, standard input too, which keeps
            // pages_[f] the page of file f.
            taken.insert(folded_page_key(name));
            pages_.push_back(std::move(name));
        }
    }
    const FileEntry& entry(int f) const { return view_.files().entries[static_cast<size_t>(f)]; }

    std::string site_title() const {
        const std::string title = document_title(view_);
        return title.empty() ? "zeb" : title;
    }

    // ---------------------------------------------------------- the view, by file
    void sort_definitions() { defs_of_ = view_.definitions_by_file(); }
    // The calls that lead to a definition, by file, in the order recorded.
    void sort_calls() {
        const std::vector<CallRef>& refs = view_.calls();
        // A counting sort. The calls of file f are counted at f + 1, so after the running sum f
        // holds where its calls begin and f + 1 where they end: counts of 2, 0 and 3 give 0, 2, 2,
        // 5.
        calls_from_.assign(static_cast<size_t>(view_.file_count()) + 1, 0);
        for (const CallRef& r : refs)
            if (leads_somewhere(r)) ++calls_from_[static_cast<size_t>(r.file_index) + 1];
        for (size_t f = 1; f < calls_from_.size(); ++f) calls_from_[f] += calls_from_[f - 1];
        calls_.resize(calls_from_.back());
        // A copy of the starts that moves on as calls are placed, leaving calls_from_ as it is.
        // Going through refs in rising order keeps the recorded order within a file. Both passes
        // must use the same test, or calls would land outside their file's range.
        std::vector<size_t> next(calls_from_.begin(), calls_from_.end() - 1);
        for (size_t i = 0; i < refs.size(); ++i)
            if (leads_somewhere(refs[i])) calls_[next[static_cast<size_t>(refs[i].file_index)]++] = i;
    }
    bool leads_somewhere(const CallRef& r) const {
        // The range of file_index is tested first since sort_calls uses it as an index; the last
        // test lets fill_links cast the callee's definition to size_t.
        return r.file_index >= 0 && r.file_index < view_.file_count() && view_.callee_definition(r) >= 0;
    }

    // Where definition d stands, as a link from a page of `from_file` (-1:
    // from the site's folder).
    std::string definition_href(size_t d, int from_file) const {
        // Within the definition's own page the link is only "#L" and the line, the id
        // write_listing gives that line's anchor. From elsewhere the page's name comes before it.
        const TocEntry& e = view_.definition(d);
        std::string href;
        if (e.file_index != from_file) href = page_href(e.file_index, from_file);
        href += "#L";
        href += std::to_string(e.line);
        return href;
    }
    std::string page_href(int f, int from_file) const {
        // Pages stand side by side in one folder, so a link between two of them is the bare name.
        // The result is written into attributes without escaping, so page names must not need any.
        std::string href = from_file < 0 ? std::string(site_pages_folder) + "/" : std::string();
        return href + pages_[static_cast<size_t>(f)];
    }

    // ---------------------------------------------------------- files
    template <class Write>
    int write_page(const std::string& name, Write write) {
        // write is called only on an open file. Its own errors are not seen here; they come back
        // from finish, and 0 means the file is complete.
        SiteFile file(in_dir(dir_, name));
        if (!file.is_open()) return file.error();
        write(file.out());
        return file.finish();
    }
    int write_asset(const char* name, std::string_view text) {
        return write_page(name, [&](FdWriter& out) { out.write(text); });
    }

    // ---------------------------------------------------------- pieces of pages
    void head(FdWriter& out, std::string_view title, bool in_pages) const {
        // Pages lie one folder below the site's, hence "../". The links of the search index start
        // from the site's folder, and data-root gives the prefix that leads there from the page
        // shown.
        const char* root = in_pages ? "../" : "";
        out.write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
        write_html(out, title);
        out.write("</title>\n<link rel=\"stylesheet\" href=\"");
        out.write(root);
        out.write("style.css\">\n<script src=\"");
        out.write(root);
        out.write("search.js\" defer></script>\n</head>\n<body data-root=\"");
        out.write(root);
        out.write("\">\n<header>\n<nav><a href=\"");
        out.write(root);
        out.write("index.html\">");
        write_html(out, title_);
        out.write("</a> &middot; <a href=\"");
        out.write(root);
        out.write("maps.html\">Maps</a></nav>\n"
                  "<form class=\"search\" id=\"search\" role=\"search\" hidden><input type=\"search\" "
                  "placeholder=\"Search functions and files (/)\" aria-label=\"Search functions and "
                  "files\" autocomplete=\"off\"></form>\n</header>\n");
    }
    static void tail(FdWriter& out) { out.write("</body>\n</html>\n"); }

    static void number(FdWriter& out, long n) { out.write_int(n); }

    // A link to a definition, by its name.
    void definition_anchor(FdWriter& out, size_t d, int from_file) const {
        out.write("<a href=\"");
        out.write(definition_href(d, from_file));
        out.write("\">");
        write_html(out, view_.name(d));
        out.write("</a>");
    }
    // The same, a static one with its file as the printed maps mark it.
    void definition_link(FdWriter& out, size_t d, int from_file) const {
        definition_anchor(out, d, from_file);
        const int f = view_.definition(d).file_index;
        // Several files may each have a static function of the same name, so the file is shown to
        // tell them apart.
        if (view_.is_static(d)) {
            out.write(" <small>");
            write_html(out, display_name(entry(f)));
            out.write("</small>");
        }
    }
    // A function of a relation list: a link to its first definition, or its
    // name alone when it has none.
    void function_link(FdWriter& out, int id, int from_file) const {
        const int d = view_.first_definition(id);
        if (d >= 0) definition_link(out, static_cast<size_t>(d), from_file);
        else if (const FunctionInfo* fn = view_.function(id)) write_html(out, fn->name);
    }
    void function_list(FdWriter& out, const char* what, const XrefNode* list, int from_file) const {
        out.write("<b>");
        out.write(what);
        out.write("</b> ");
        bool any = false;
        for (const XrefNode* n = list; n != nullptr; n = n->next) {
            // Leaves out the ids for which function_link would write nothing, which would leave a
            // stray comma. As any is set only after a name is written, a list with nothing but
            // such ids also ends in "none".
            if (view_.first_definition(n->value) < 0 && view_.function(n->value) == nullptr) continue;
            if (any) out.write(", ");
            function_link(out, n->value, from_file);
            any = true;
        }
        if (!any) out.write("<span class=\"note\">none</span>");
    }
    void module_link(FdWriter& out, int m, int from_file) const {
        out.write("<a href=\"");
        out.write(page_href(m, from_file));
        out.write("\">");
        write_html(out, display_name(entry(m)));
        out.write("</a>");
    }

    // ---------------------------------------------------------- a file's page
    void write_file_page(FdWriter& out, int f, TextBuffer& text, std::vector<ListingLink>& links) const {
        const FileEntry& e = entry(f);
        const std::string& name = display_name(e);
        head(out, name, true);
        out.write("<main>\n<h1>");
        write_html(out, name);
        out.write("</h1>\n<p class=\"info\">");
        if (e.listed) {
            out.write("Printed from page ");
            number(out, e.first_page);
            out.write(" of the document &middot; ");
            number(out, e.lines);
            out.write(e.lines == 1 ? " line" : " lines");
        } else {
            out.write("Not listed: the file could not be read");
        }
        out.write("</p>\n<div class=\"file\">\n");
        text.clear();
        // The file is read a second time, now with the line_slack bytes the lexer needs after the
        // text. Standard input can't be read again, so it is ruled out first. Where the file has
        // changed since the run, a link whose name is no longer on its lines is dropped by
        // write_listing.
        const bool have_text = !e.is_stdin && e.listed && read_regular_file(e.name, text, line_slack);
        if (have_text) {
            fill_links(f, links);
            out.write("<pre class=\"code\">");
            write_listing(out, std::string_view(text.data(), text.size()), links);
            out.write("</pre>\n");
        } else if (e.listed) {
            // An unlisted file gets no note here, since the line under its heading has already
            // said so. The definitions follow in every case.
            out.write(e.is_stdin ? "<p class=\"note\">Standard input is listed only in the document.</p>\n"
                                 : "<p class=\"note\">The file could not be read again for its page.</p>\n");
        }
        write_definitions_panel(out, f);
        out.write("</div>\n</main>\n");
        tail(out);
    }

    void fill_links(int f, std::vector<ListingLink>& links) const {
        links.clear();
        for (size_t d : defs_of_[static_cast<size_t>(f)]) {
            const TocEntry& e = view_.definition(d);
            // (the name may stand on a later line of the header)
            links.push_back({e.line, e.line + header_lines, identifier_of(view_.name(d)),
                             "#d" + std::to_string(d), true});
        }
        const std::vector<CallRef>& refs = view_.calls();
        for (size_t i = calls_from_[static_cast<size_t>(f)]; i < calls_from_[static_cast<size_t>(f) + 1]; ++i) {
            const CallRef& r = refs[calls_[i]];
            const size_t callee = static_cast<size_t>(view_.callee_definition(r));
            // A call is looked for on its own line only. Two calls of one function on a line give
            // two entries, and each takes the next occurrence still free.
            links.push_back({r.line, r.line, identifier_of(view_.callee_name(r)), definition_href(callee, f),
                             false});
        }
        // write_listing needs the links by line. The stable sort keeps definitions, added first,
        // ahead of calls on the same line: in "int f(int n) { return n ? f(n - 1) : 0; }" the
        // first f goes to the definition and the second to the call.
        std::stable_sort(links.begin(), links.end(),
                         [](const ListingLink& a, const ListingLink& b) { return a.line < b.line; });
    }

    void write_definitions_panel(FdWriter& out, int f) const {
        const std::vector<size_t>& defs = defs_of_[static_cast<size_t>(f)];
        if (defs.empty()) return;
        out.write("<aside class=\"defs\">\n<h2>Definitions</h2>\n");
        for (size_t d : defs) {
            const TocEntry& e = view_.definition(d);
            // The id must stay the definition's number, as fill_links points "#d" and that number
            // here.
            out.write("<section class=\"def\" id=\"d");
            number(out, static_cast<long>(d));
            out.write("\">\n<h3>");
            definition_anchor(out, d, f);
            out.write("</h3>\n<p class=\"pg\">Line ");
            number(out, e.line);
            out.write(", page ");
            number(out, e.page);
            out.write(view_.is_static(d) ? " &middot; static</p>\n" : "</p>\n");
            // A definition without function data keeps its heading and line but gets no lists.
            if (const FunctionInfo* fn = view_.function(e.function_id)) {
                out.write("<p>");
                function_list(out, "Calls", fn->calls, f);
                out.write("</p>\n<p>");
                function_list(out, "Called by", fn->called_by, f);
                out.write("</p>\n");
            }
            out.write("</section>\n");
        }
        out.write("</aside>\n");
    }

    // ---------------------------------------------------------- index.html
    void write_index(FdWriter& out) const {
        head(out, title_, false);
        out.write("<main>\n<h1>");
        write_html(out, title_);
        out.write("</h1>\n<p class=\"info\">");
        number(out, view_.file_count());
        out.write(view_.file_count() == 1 ? " file, " : " files, ");
        number(out, static_cast<long>(view_.definition_count()));
        out.write(view_.definition_count() == 1 ? " definition" : " definitions");
        // The two fragments must match the ids of the headings in write_maps.
        out.write(" &middot; <a href=\"maps.html#modules\">Module interaction map</a> &middot; "
                  "<a href=\"maps.html#procedures\">Procedure cross-reference map</a> &middot; "
                  "written by zeb " ZEB_VERSION " on ");
        out.write(output_date());
        out.write("</p>\n");
        write_contents(out);
        write_file_tree(out);
        out.write("</main>\n");
        tail(out);
    }

    // The table of contents as the run leaves it: modules, and under each
    // its definitions with the page where each stands.
    void write_contents(FdWriter& out) const {
        out.write("<h2 id=\"contents\">Table of contents</h2>\n<div class=\"toc\">\n");
        // The list is opened at a module's first definition, not at its heading, so a module
        // without any leaves no empty list.
        bool open = false;
        for (const TocEntry& e : view_.entries()) {
            if (is_module_heading(e)) {
                if (open) out.write("</ul>\n");
                out.write("<h3>");
                module_link(out, e.file_index, -1);
                out.write(" <span class=\"pg\">page ");
                number(out, entry(e.file_index).first_page);
                out.write("</span></h3>\n");
                open = false;
                continue;
            }
            // The sign is tested before the cast, which would turn -1 into a huge index.
            if (e.definition < 0 || !view_.has_definition(static_cast<size_t>(e.definition))) continue;
            if (!open) {
                out.write("<ul>\n");
                open = true;
            }
            const size_t d = static_cast<size_t>(e.definition);
            out.write("<li>");
            definition_anchor(out, d, -1);
            out.write(" <code>");
            write_html(out, e.text);
            out.write("</code><span class=\"pg\">");
            number(out, e.page);
            out.write("</span></li>\n");
        }
        if (open) out.write("</ul>\n");
        out.write("</div>\n");
    }

    // The files as a tree of their folders, in the order of the run (a
    // folder that comes back after another is shown again).
    void write_file_tree(FdWriter& out) const {
        out.write("<h2 id=\"files\">Files</h2>\n<ul class=\"tree\">\n");
        // The views stay in use from one file to the next, so the display names they point into
        // must last for the whole loop.
        std::vector<std::string_view> open;  // the folders open, outermost first
        for (int f = 0; f < view_.file_count(); ++f) {
            const std::string& name = display_name(entry(f));
            std::vector<std::string_view> parts;
            // Standard input has no folders: with nothing to split, all open folders are closed
            // and it stands at the top level. rest is then empty, which is why its label is taken
            // from name.
            std::string_view rest = entry(f).is_stdin ? std::string_view() : std::string_view(name);
            for (size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
                // Each part keeps its slash: "src/ui/a.c" gives "src/" and "ui/" and leaves "a.c".
                // A path from the root begins with the part "/".
                parts.push_back(rest.substr(0, slash + 1));
                rest.remove_prefix(slash + 1);
            }
            size_t same = 0;
            while (same < open.size() && same < parts.size() && open[same] == parts[same]) ++same;
            // Closes the folders this file is not in before its own are opened. Going from src/ui/
            // to src/net/, same is 1, so only ui/ is closed and net/ opened within src/.
            while (open.size() > same) {
                out.write("</ul></li>\n");
                open.pop_back();
            }
            for (size_t p = same; p < parts.size(); ++p) {
                out.write("<li><span class=\"dir\">");
                write_html(out, parts[p]);
                out.write("</span>\n<ul>\n");
                open.push_back(parts[p]);
            }
            out.write("<li><a href=\"");
            out.write(page_href(f, -1));
            out.write("\">");
            write_html(out, entry(f).is_stdin ? std::string_view(name) : rest);
            out.write("</a></li>\n");
        }
        // Closes the folders the last file left open.
        while (!open.empty()) {
            out.write("</ul></li>\n");
            open.pop_back();
        }
        out.write("</ul>\n");
    }

    // ---------------------------------------------------------- maps.html
    void write_maps(FdWriter& out) const {
        head(out, title_ + ": maps", false);
        out.write("<main>\n<h1>Maps</h1>\n<h2 id=\"modules\">Module interaction map</h2>\n<dl class=\"map\">\n");
        for (int m = 0; m < view_.file_count(); ++m) {
            out.write("<dt>");
            module_link(out, m, -1);
            out.write("</dt>\n<dd>");
            module_list(out, "Uses", view_.uses(m));
            out.write("</dd>\n<dd>");
            module_list(out, "Used by", view_.used_by(m));
            out.write("</dd>\n");
        }
        out.write("</dl>\n<h2 id=\"procedures\">Procedure cross-reference map</h2>\n<dl class=\"map\">\n");
        for (const TocEntry& e : view_.entries()) {
            if (e.definition < 0 || !view_.has_definition(static_cast<size_t>(e.definition))) continue;
            const size_t d = static_cast<size_t>(e.definition);
            // each function once, at its first definition
            if (view_.first_definition(e.function_id) != e.definition) continue;
            const FunctionInfo* fn = view_.function(e.function_id);
            if (fn == nullptr) continue;
            out.write("<dt>");
            definition_link(out, d, -1);
            out.write("</dt>\n<dd>");
            function_list(out, "Calls", fn->calls, -1);
            out.write("</dd>\n<dd>");
            function_list(out, "Called by", fn->called_by, -1);
            out.write("</dd>\n");
        }
        out.write("</dl>\n</main>\n");
        tail(out);
    }
    void module_list(FdWriter& out, const char* what, const XrefNode* list) const {
        out.write("<b>");
        out.write(what);
        out.write("</b> ");
        // Every node here becomes a link, unlike in function_list, so only an empty list gives
        // "none" and a comma can depend on there being a next node.
        if (list == nullptr) out.write("<span class=\"note\">none</span>");
        for (const XrefNode* n = list; n != nullptr; n = n->next) {
            module_link(out, n->value, -1);
            if (n->next) out.write(", ");
        }
    }

    // ---------------------------------------------------------- search-index.js
    // [name, link, where] for each file, then each definition by name.
    void write_search_index(FdWriter& out) const {
        std::string line;
        // The file is a script making one call with the whole array, so zebSearchIndex must be
        // defined before it runs.
        out.write("zebSearchIndex([\n");
        bool first = true;
        auto put = [&](std::string_view name, const std::string& href, std::string_view where) {
            // The comma goes before every entry but the first, so none is left after the last one.
            line.assign(first ? "[\"" : ",[\"");
            first = false;
            append_js_string(line, name);
            line += "\",\"";
            append_js_string(line, href);
            line += "\",\"";
            append_js_string(line, where);
            line += "\"]\n";
            out.write(line);
        };
        for (int f = 0; f < view_.file_count(); ++f) put(display_name(entry(f)), page_href(f, -1), "file");
        std::vector<size_t> by_name;
        // Indexed by definition number, as by_name holds those numbers. Definitions passed over
        // keep an empty key that is never compared.
        std::vector<std::string> keys(view_.definition_count());  // (each folded once)
        for (size_t d = 0; d < view_.definition_count(); ++d) {
            if (!view_.has_definition(d)) continue;
            by_name.push_back(d);
            keys[d] = folded_page_key(view_.name(d));
        }
        // Names with equal keys stay in the order of their definition numbers.
        std::stable_sort(by_name.begin(), by_name.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        for (size_t d : by_name)
            put(view_.name(d), definition_href(d, -1), display_name(entry(view_.definition(d).file_index)));
        out.write("]);\n");
    }

    const ModelView& view_;
    const std::string& dir_;
    std::string title_;
    std::vector<std::string> pages_;              // by module, in the folder of pages
    std::vector<std::vector<size_t>> defs_of_;    // by module, in the order found
    // One element longer than the number of files, so the calls of file f run from element f up to
    // element f + 1 for the last file too.
    std::vector<size_t> calls_from_;              // by module: where its calls begin in calls_
    std::vector<size_t> calls_;                   // indices of view_.calls()
};

}  // namespace

// An empty folder name means there is no site to write. The marker is replaced only once every
// file is in place; a run that fails before that leaves the earlier marker, so open_site accepts
// the folder again.
void write_site(SiteOutput& site, const ModelView& view, Messages& messages) {
    if (site.dir.empty()) return;
    Site writer(view, site.dir);
    if (int error = writer.write()) cannot_write(messages, site.dir, system_reason(error));
    const std::vector<std::string> files = writer.files();
    write_marker(site, files, messages);
    // What the site before held and this one does not: only names that can
    // be the site's own are taken from its marker.
    const std::set<std::string> now(files.begin(), files.end());
    // A page is removed here when, for example, its input was part of the run before but not of
    // this one.
    for (const std::string& old : site.old_files)
        if (is_site_file_name(old) && !now.count(old)) remove_file(in_dir(site.dir, old));
}

}  // namespace zeb
