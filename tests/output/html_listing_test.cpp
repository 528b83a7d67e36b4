/*
 * Sends short C texts through write_listing into a temporary file and compares the bytes read back
 * with the expected HTML. The first test passes no links and checks anchors, highlighting and
 * escaping; the other two pass ListingLink values and check which occurrence of a name becomes the
 * link. They all go through listing(), so a change there reaches every expectation.
 */
#include "output/html_listing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/find_any.h"
#include "support/run_binary.h"

namespace {

using zeb::ListingLink;

// The listing of `text` as write_listing writes it.
std::string listing(const std::string& text, const std::vector<ListingLink>& links = {}) {
    zebtest::TempDir dir;
    const std::string path = dir.file("page");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    // The view passed on below ends at text.size(), so the zero bytes are readable memory behind
    // the text but no part of the listing: "x\n\ny" has size 4 and gives three lines.
    std::string padded = text + std::string(zeb::line_slack, '\0');  // the lexer reads ahead
    {
        // The writer is closed and gone before read_file opens the path, so the comparison sees
        // the finished page.
        zeb::FdWriter out(fd, zeb::Sink::standard_output);
        zeb::write_listing(out, std::string_view(padded.data(), text.size()), links);
        out.close();
    }
    return zebtest::read_file(path);
}

struct Case {
    const char* what;
    std::string text;
    std::string html;
};

TEST(HtmlListing, EachLineAnAnchorAndTheCHighlighted) {
    const Case cases[] = {
        {"keywords and blanks", "int x;\n", "<a id=L1>1</a><b>int</b> x;\n"},
        {"a comment over two lines, each part on its own line", "/* a\n b */ x\n",
         "<a id=L1>1</a><i>/* a</i>\n<a id=L2>2</a><i> b */</i> x\n"},
        {"a preprocessor line and its header name", "#include <a.h>\n",
         "<a id=L1>1</a><span class=p>#include <q>&lt;a.h&gt;</q></span>\n"},
        {"string and character literals, escaped", "s = \"<&>\"; c = '\\'';\n",
         "<a id=L1>1</a>s = <q>\"&lt;&amp;&gt;\"</q>; c = <q>'\\''</q>;\n"},
        {"a carriage return before the newline is left out", "a\r\nb\r\n",
         "<a id=L1>1</a>a\n<a id=L2>2</a>b\n"},
        {"the last line without its newline", "x\n\ny", "<a id=L1>1</a>x\n<a id=L2>2</a>\n<a id=L3>3</a>y\n"},
        {"tabs as they are", "\tif (a)\n", "<a id=L1>1</a>\t<b>if</b> (a)\n"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(listing(c.text), c.html) << c.what;
}

TEST(HtmlListing, NamesBecomeLinksOnTheirLines) {
    const std::string text = "int\nmain(void)\n{\n    g(g(1)); f(2); /* f */\n    // h(3)\n}\n";
    const std::vector<ListingLink> links = {
        {1, 17, "main", "#d0", true},    // the name on the header's second line
        {4, 4, "g", "#L9", false},
        {4, 4, "g", "#L9", false},       // the second call of the line: the second g
        {4, 4, "f", "b.c.html#L2", false},
        {4, 4, "nowhere", "#L1", false}, // not on its line: left out
        {5, 5, "h", "#L3", false},       // in a comment: where the name stands whole
    };
    EXPECT_EQ(listing(text, links),
              "<a id=L1>1</a><b>int</b>\n"
              "<a id=L2>2</a><a class=df href=\"#d0\">main</a>(<b>void</b>)\n"
              "<a id=L3>3</a>{\n"
              "<a id=L4>4</a>    <a href=\"#L9\">g</a>(<a href=\"#L9\">g</a>(1)); "
              "<a href=\"b.c.html#L2\">f</a>(2); <i>/* f */</i>\n"
              "<a id=L5>5</a>    <i>// <a href=\"#L3\">h</a>(3)</i>\n"
              "<a id=L6>6</a>}\n");
}

TEST(HtmlListing, ALinkIsTakenOnlyByTheWholeName) {
    // ff, f_x and xf contain f only as part of a longer name, so the link passes them over and
    // lands on the lone f in the comment.
    const std::vector<ListingLink> links = {{1, 1, "f", "#L5", false}};
    EXPECT_EQ(listing("ff(1); f_x(2); /* xf f */\n", links),
              "<a id=L1>1</a>ff(1); f_x(2); <i>/* xf <a href=\"#L5\">f</a> */</i>\n");
}

}  // namespace
