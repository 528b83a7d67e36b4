/*
 * Compares the text helpers of the HTML output with exact expected bytes. Page text and JavaScript
 * strings are built by appending to a string, and page names are derived from source paths. The
 * name tests belong together: what page_name_of makes must also be accepted by is_site_file_name
 * once "src/" is put before it, so a change to the spelling of names has to keep both in step.
 */
#include "output/html_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using zeb::append_html;
using zeb::append_js_string;
using zeb::is_site_file_name;
using zeb::page_name_of;

struct Spelling {
    std::string in;
    std::string out;
};

// U+FFFD, the replacement character, in UTF-8; expected where the input has a character that is
// not to appear in a page.
const std::string fffd = "\xEF\xBF\xBD";

std::string html(const std::string& text) {
    std::string out;
    append_html(out, text);
    return out;
}

// A control byte is shown as the character at U+2400 plus its value, so 0x1B gives U+241B; DEL has
// U+2421 instead. Tab and form feed are exempt. A byte that starts no valid UTF-8 sequence is read
// as Latin-1: 0xC3 before "(" becomes U+00C3, written C3 83.
TEST(HtmlText, EscapesMarkupAndShowsEveryByte) {
    const Spelling cases[] = {
        {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
        {"say \"hi\" 'x'", "say \"hi\" 'x'"},                // no attribute is written with it
        {"\tx\f", "\tx\f"},                                    // tabs and form feeds stay
        {std::string("\0", 1), "\xE2\x90\x80"},                // NUL: its picture U+2400
        {"\x01\x1b", "\xE2\x90\x81\xE2\x90\x9B"},              // U+2401, U+241B
        {"\r", "\xE2\x90\x8D"},
        {"\x7f", "\xE2\x90\xA1"},                              // DEL: U+2421
        {"caf\xC3\xA9", "caf\xC3\xA9"},                        // UTF-8 as it is
        {"caf\xE9", "caf\xC3\xA9"},                            // Latin-1 é, as the PDF shows it
        {"\xFF", "\xC3\xBF"},
        {"\x85", fffd},                                        // Latin-1's C1 control
        {"\xC2\x85", fffd},                                    // a C1 control in UTF-8
        {"\xEF\xBF\xBE", fffd},                                // a noncharacter
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xC3(", "\xC3\x83("},                                // a lead cut off: Latin-1
    };
    for (const Spelling& c : cases) EXPECT_EQ(html(c.in), c.out) << c.in;
}

TEST(HtmlText, JavaScriptStringsHoldNoQuoteBackslashOrMarkup) {
    const Spelling cases[] = {
        {"main", "main"},
        {"a\"b\\c", "a\\u0022b\\u005cc"},
        {"</script>", "\\u003c/script>"},
        {"new\nline", "new\\u000aline"},
        {"caf\xE9", "caf\xC3\xA9"},
    };
    for (const Spelling& c : cases) {
        std::string out;
        append_js_string(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// A slash becomes "~~" and other escaped bytes "~" with two hex digits. The tilde is itself
// escaped, so "a~b.c" cannot collide with a name holding an escape. Long names are cut to at most
// 200 characters and get "~t" and the number passed in, here 7. With 199 letters before a blank,
// its "~20" would reach 202, so the cut falls at 199.
TEST(HtmlText, PageNamesStayInTheFolderAndDiffer) {
    const Spelling cases[] = {
        {"main.c", "main.c.html"},
        {"fs/ext2/acl.c", "fs~~ext2~~acl.c.html"},
        {"../up.c", "~2e.~~up.c.html"},                 // no way out of the folder
        {"/etc/passwd", "~~etc~~passwd.html"},
        {".hidden.c", "~2ehidden.c.html"},              // no hidden page
        {"index", "index.html"},                        // (pages have a folder of their own)
        {"with blank.c", "with~20blank.c.html"},
        {"a~b.c", "a~7eb.c.html"},
        {"caf\xE9.c", "caf~e9.c.html"},
        {"x-y_z+1.c", "x-y_z+1.c.html"},
        {std::string(300, 'a'), std::string(200, 'a') + "~t7.html"},
        // cut before an escape, never inside one
        {std::string(199, 'a') + "   ", std::string(199, 'a') + "~t7.html"},
    };
    // Collects the results so that the size check at the end fails if two inputs share a page
    // name.
    std::set<std::string> names;
    for (const Spelling& c : cases) {
        const std::string name = page_name_of(c.in, 7);
        EXPECT_EQ(name, c.out) << c.in;
        EXPECT_LE(name.size(), 255u);
        EXPECT_TRUE(is_site_file_name("src/" + name)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(cases));
}

// "MAIN.C.html" counts as taken because of "main.c.html", and number 2 is taken as well, so it
// gets 3 while keeping its own capitals. Names that differ only in case would be one file on a
// file system that ignores case.
TEST(HtmlText, ATakenNameGetsTheLowestFreeNumberIgnoringCase) {
    const std::set<std::string> taken = {"main.c.html", "main.c~z2.html"};
    EXPECT_EQ(zeb::unique_page_name("other.c.html", taken), "other.c.html");
    EXPECT_EQ(zeb::unique_page_name("main.c.html", taken), "main.c~z3.html");
    EXPECT_EQ(zeb::unique_page_name("MAIN.C.html", taken), "MAIN.C~z3.html");
}

// Below "src/" a name may have no further slash and no leading dot, and it must end in ".html", so
// a temporary file with a suffix after that is refused.
TEST(HtmlText, OnlyTheSitesOwnNamesAreTakenFromAMarker) {
    const std::pair<const char*, bool> cases[] = {
        {"index.html", true},      {"maps.html", true},        {"style.css", true},
        {"search.js", true},       {"search-index.js", true},  {"src/main.c.html", true},
        {"src/fs~~a.c~z2.html", true},
        {".zeb-site", false},      {"notes.txt", false},       {"src/main.c", false},
        {"src/.x.html", false},    {"src/../x.html", false},   {"../x.html", false},
        {"/etc/x.html", false},    {"src/a/b.html", false},    {"src/.html", false},
        {"src/a.html.tmp-Ab12Cd", false},
    };
    for (const auto& [name, own] : cases) EXPECT_EQ(is_site_file_name(name), own) << name;
}

}  // namespace
