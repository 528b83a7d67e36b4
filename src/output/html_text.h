// Text as the site writes it: escaped by HTML's rules, every byte that does
// not begin a well-formed UTF-8 sequence read as one Latin-1 character (as
// the PDF shows it), and nothing that HTML forbids in a page left in it.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

class FdWriter;

// Appends the text as the content of an element (never of an attribute):
// '&', '<' and '>' as references; a control character (a tab and a
// form feed aside) as its picture (U+2400 on), DEL as U+2421; a C1 control
// and a noncharacter as U+FFFD; everything else as UTF-8.
void append_html(std::string& out, std::string_view text);
void write_html(FdWriter& out, std::string_view text);

// Appends the text inside a JavaScript string literal in double quotes,
// its characters read as above.
void append_js_string(std::string& out, std::string_view text);

// The name of the page of an input in the site's folder of pages: the bytes
// A-Z a-z 0-9 . _ + - as they are (a '.' at the start aside), '/' as "~~",
// every other byte as '~' and two hexadecimal digits; then ".html". So no
// name can leave the folder or stand for a hidden file, and two inputs that
// differ have pages that differ. Longer than a file system allows, the name
// is cut and `number` (the module's) added after "~t"; the caller makes a
// name that is taken already unique (unique_page_name).
std::string page_name_of(std::string_view input_name, int number);
// `name` (a page_name_of) with "~z" and the lowest number from 2 on that
// makes it one not in `taken` (compared without letter case), or unchanged.
template <class Taken>
std::string unique_page_name(const std::string& name, const Taken& taken);

// The files of a site besides the pages of its inputs, in the order its
// marker lists them, and the folder the pages are in.
inline constexpr std::string_view site_own_files[] = {"index.html", "maps.html", "style.css", "search.js",
                                                      "search-index.js"};
inline constexpr const char* site_pages_folder = "src";

// Whether a name (as the marker file lists it, relative to the site's
// folder) could be one of the site's own files; anything else a marker
// file lists is left alone.
bool is_site_file_name(std::string_view name);

// The key a page name is compared by: its ASCII letters in lower case, so
// that a site copied to a file system that ignores case keeps every page.
std::string folded_page_key(std::string_view name);

template <class Taken>
std::string unique_page_name(const std::string& name, const Taken& taken) {
    if (!taken.count(folded_page_key(name))) return name;
    const std::string stem = name.substr(0, name.size() - 5);  // less ".html"
    for (int n = 2;; ++n) {
        std::string other = stem + "~z" + std::to_string(n) + ".html";
        if (!taken.count(folded_page_key(other))) return other;
    }
}

}  // namespace zeb
