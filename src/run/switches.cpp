/*
 * Turns the words of the command line into settings and a list of input files, and builds the
 * usage and help text. It works in two passes: check_long_options goes first and takes the
 * "--name" words through the long_options table into the mode options, then handle_arguments takes
 * the one-letter switches and file names and passes over the long ones. Each long option's value
 * is checked before its table row stores it. Words that cannot be accepted end the run with status
 * 1, through show_usage for the one-letter switches and through fail_option or fail_argument for
 * the long options.
 */
#include "run/switches.h"

#include <string_view>
#include <utility>

#include "input/directory.h"
#include "input/gathering.h"
#include "input/response_file.h"
#include "input/wildcard.h"
#include "listing/page.h"
#include "platform/file_io.h"
#include "run/run_context.h"
#include "version.h"

namespace zeb {

namespace {

// Bounds the numbers of -l, -p, -q and -w; read_number ends the run with the usage screen above
// it.
constexpr long max_value = 32767;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

Gathering gathering(RunContext& ctx) {
    return Gathering{ctx.platform, ctx.settings.rules, ctx.messages, ctx.model.files};
}

// The limit is tested before the entry goes in, so with file_limit 400 the 400th entry is taken
// and the 401st ends the run.
void append_entry(RunContext& ctx, FileEntry entry) {
    std::vector<FileEntry>& entries = ctx.model.files.entries;
    if (entries.size() >= ctx.settings.rules.file_limit) {
        report(ctx.messages, format("%s: too many files\n", ctx.messages.program_name.c_str()));
        end_run(1);
    }
    entries.push_back(std::move(entry));
}

// A file name, or a directory that stands for the sources under it.
void append_name(RunContext& ctx, const std::string& name) {
    FileList& files = ctx.model.files;
    // Remembers the name as typed, before a directory is replaced by its sources. If that
    // directory yields none, the list is still empty and the next name takes its place.
    if (files.entries.empty()) files.first_named = name;
    if (ctx.settings.rules.directories_expand && ctx.platform.is_directory(name)) {
        Gathering g = gathering(ctx);
        for (FoundFile& f : sources_under(g, name))
            append_entry(ctx, FileEntry{false, std::move(f.name)});
        return;
    }
    append_entry(ctx, FileEntry{false, name});
}

// The leading digits of text; a value that does not fit the field is refused.
int read_number(RunContext& ctx, const std::string& text, size_t from) {
    long value = 0;
    // Reading stops at the first character that is not a digit, so "66x" gives 66; both callers
    // have made sure that there is at least one digit.
    for (size_t i = from; i < text.size() && is_digit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after every digit, so value never grows past 327679 and cannot overflow however
        // long the word is. For "32768" it goes from 3276 to 32768 and is refused.
        if (value > max_value) show_usage(ctx);
    }
    return static_cast<int>(value);
}

// The value of -l, -p, -q or -w: attached (-l66) or the next word (-l 66).
int switch_value(RunContext& ctx, const std::vector<std::string>& words, size_t& i) {
    const std::string& word = words[i];
    if (word.size() > 2) {
        // An attached value must start with a digit, so "-l-5" shows the usage screen. That call
        // does not return.
        if (!is_digit(word[2])) show_usage(ctx);
        return read_number(ctx, word, 2);
    }
    if (i + 1 >= words.size() || words[i + 1].empty() || !is_digit(words[i + 1][0]))
        show_usage(ctx);
    // i is the caller's loop index: moving it on uses up the number's word, which handle_arguments
    // would otherwise take for a file name.
    ++i;
    return read_number(ctx, words[i], 0);
}

// The bare "--" is too short to count, which leaves it free to mark the end of the options.
bool is_long_option(const std::string& word) {
    return word.size() > 2 && word.compare(0, 2, "--") == 0;
}

// The long options: what each takes, what it sets, and its line in --help.
enum class Takes { nothing, file, dir, paper, tab_size, name, depth, help, version };

using Apply = void (*)(ModeOptions& m, const std::string& value);

// One row serves both parsing and --help. A new kind of value also needs its check in
// take_long_option and its "=..." suffix in long_options_text.
struct LongOption {
    const char* name;
    Takes takes;
    Apply apply;  // none for --help and --version
    const char* help;
};

// Help lists the rows in this order. The std::stoi calls here have no checks of their own: they
// rely on take_long_option having refused text that is not a short run of digits. A repeated
// option overwrites its earlier value, except --dot-root, which adds to a list.
const LongOption long_options[] = {
    {"--modern", Takes::nothing, [](ModeOptions& m, const std::string&) { m.modern = true; },
     "read C as it is written today (definitions, calls, statics)"},
    {"--verbose", Takes::nothing, [](ModeOptions& m, const std::string&) { m.verbose = true; },
     "with --modern: the banner and progress even off a terminal"},
    {"--json", Takes::file, [](ModeOptions& m, const std::string& v) { m.json_file = v; },
     "write the run's model as JSON to FILE"},
    {"--dot", Takes::file, [](ModeOptions& m, const std::string& v) { m.dot_file = v; },
     "write the procedure graph for Graphviz to FILE"},
    {"--dot-modules", Takes::file,
     [](ModeOptions& m, const std::string& v) { m.dot_modules_file = v; },
     "write the module graph for Graphviz to FILE"},
    {"--dot-root", Takes::name,
     [](ModeOptions& m, const std::string& v) { m.dot_roots.push_back(v); },
     "--dot draws only what NAME reaches (repeatable)"},
    {"--dot-depth", Takes::depth, [](ModeOptions& m, const std::string& v) { m.dot_depth = std::stoi(v); },
     "with --dot-root: at most N calls away"},
    {"--dot-callers", Takes::nothing, [](ModeOptions& m, const std::string&) { m.dot_callers = true; },
     "with --dot-root: draw what reaches NAME instead"},
    {"--pdf", Takes::file, [](ModeOptions& m, const std::string& v) { m.pdf_file = v; },
     "write the document as PDF to FILE"},
    {"--html", Takes::dir, [](ModeOptions& m, const std::string& v) { m.html_dir = v; },
     "write the run as a cross-referenced web site into DIR"},
    {"--paper", Takes::paper, [](ModeOptions& m, const std::string& v) { m.paper = v; },
     "the PDF's paper size"},
    {"--tab-size", Takes::tab_size,
     [](ModeOptions& m, const std::string& v) { m.tab_size = std::stoi(v); },
     "tab stops every N columns, 1 to 16 (--modern: 8, else 3)"},
    {"--no-highlight", Takes::nothing,
     [](ModeOptions& m, const std::string&) { m.highlight = false; }, "no highlighting in the PDF"},
    {"--help", Takes::help, nullptr, "show this screen and exit"},
    {"--version", Takes::version, nullptr, "show the version and exit"},
};

// A number of at most `digits` digits, no sign.
bool is_number_within(const std::string& value, size_t digits) {
    // The test for empty is needed because find_first_not_of finds nothing in an empty string
    // either. The limit on digits keeps a later std::stoi within int.
    return !value.empty() && value.size() <= digits && value.find_first_not_of("0123456789") == std::string::npos;
}

// An option's value that is none of those it takes (`valid` says which).
[[noreturn]] void fail_argument(RunContext& ctx, const std::string& value, const std::string& option,
                                const char* valid) {
    const char* prog = ctx.messages.program_name.c_str();
    report(ctx.messages, format("%s: invalid argument '%s' for '%s'\nValid arguments are: %s.\n"
                                "Try '%s --help' for more information.\n",
                                prog, value.c_str(), option.c_str(), valid, prog));
    end_run(1);
}

[[noreturn]] void fail_option(RunContext& ctx, const std::string& message) {
    const char* name = ctx.messages.program_name.c_str();
    report(ctx.messages, format("%s: %s\nTry '%s --help' for more information.\n", name, message.c_str(),
                       name));
    end_run(1);
}

std::string long_options_text() {
    // usage_text ends without a newline, so the first one here closes its last line and the second
    // leaves a blank line.
    std::string s = "\n\nLong options (FILE may be \"-\", standard output):\n";
    for (const LongOption& o : long_options) {
        std::string shown = o.name;
        if (o.takes == Takes::file) shown += "=FILE";
        if (o.takes == Takes::dir) shown += "=DIR";
        if (o.takes == Takes::paper) shown += "=a4|letter";
        if (o.takes == Takes::tab_size || o.takes == Takes::depth) shown += "=N";
        if (o.takes == Takes::name) shown += "=NAME";
        // Pads the option to 20 columns so the help texts line up; the longest now,
        // "--dot-modules=FILE", takes 18.
        s += format("      %-20s%s\n", shown.c_str(), o.help);
    }
    s += format("      %-20s%s\n", "--", "every later word is a file name");
    return s;
}

// --help and --version: the text on standard output, status 0.
[[noreturn]] void print_and_end(RunContext& ctx, const std::string& text) {
    // Status 0 is reached only once the whole text is written; a failed write leaves by the
    // exception instead.
    if (!write_all(ctx.doc.stdout_fd, text.data(), text.size())) throw WriteFailure{Sink::standard_output};
    end_run(0);
}

void take_long_option(RunContext& ctx, const std::string& word) {
    // Splits at the first "=", so a value may contain more of them: "--json=a=b" gives the name
    // "--json" and the value "a=b". Without "=", eq is npos and substr returns the whole word.
    size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    const LongOption* found = nullptr;
    // Names must match in full: "--dot" does not select "--dot-root", and shortened names are
    // unknown options.
    for (const LongOption& o : long_options)
        if (name == o.name) found = &o;
    if (found == nullptr) fail_option(ctx, "unrecognized option '" + word + "'");
    const bool has_value = eq != std::string::npos;
    const std::string value = has_value ? word.substr(eq + 1) : std::string();
    if (found->takes == Takes::file || found->takes == Takes::dir || found->takes == Takes::paper ||
        found->takes == Takes::tab_size || found->takes == Takes::name || found->takes == Takes::depth) {
        // Catches both "--json" and "--json=". The value has to be attached, as the next word is
        // not looked at.
        if (value.empty()) fail_option(ctx, "option '" + name + "' requires an argument");
    } else if (has_value) {
        fail_option(ctx, "option '" + name + "' doesn't allow an argument");
    }
    // Checks the value before apply runs, so a refused value never reaches the mode options.
    switch (found->takes) {
    case Takes::help:
        // No break is needed, since print_and_end does not return. That also keeps these two rows,
        // whose apply is null, away from the call after the switch.
        print_and_end(ctx, usage_text(ctx) + long_options_text());
    case Takes::version:
        // the program's name, not the path it was called by
        print_and_end(ctx, "zeb " ZEB_VERSION "\n");
    case Takes::paper:
        if (value != "a4" && value != "letter") fail_argument(ctx, value, name, "'a4', 'letter'");
        break;
    case Takes::tab_size:
        // The order matters: is_number_within must pass before std::stoi sees the text. "8" and
        // "16" are taken, "0" and "17" fail the range, and "100" fails on its length.
        if (!is_number_within(value, 2) || std::stoi(value) < 1 || std::stoi(value) > 16)
            fail_argument(ctx, value, name, "1 to 16");
        break;
    case Takes::depth:
        // Six digits allow 0 to 999999.
        if (!is_number_within(value, 6)) fail_argument(ctx, value, name, "0 and up");
        break;
    case Takes::dir:
        if (value == "-") fail_option(ctx, "option '" + name + "' writes a directory, not to '-'");
        break;
    case Takes::name:
    case Takes::file:
    case Takes::nothing:
        break;
    }
    found->apply(ctx.settings.mode, value);
}

}  // namespace

void check_long_options(RunContext& ctx, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        // Later words are file names even if they begin with "--"; handle_arguments stops looking
        // for options at the same word.
        if (word == "--") break;
        if (is_long_option(word)) take_long_option(ctx, word);
    }
    // Standard output holds one document: two outputs there would mix.
    const ModeOptions& m = ctx.settings.mode;
    int to_standard_output = 0;
    // Counted after all the words are read, so only the final value of each option matters.
    // "--json=- --pdf=-" counts 2 and is refused, while "--json=- --json=x" counts 0. --html is
    // left out because take_long_option refuses "-" for it.
    for (const auto* file : {&m.json_file, &m.dot_file, &m.dot_modules_file, &m.pdf_file})
        if (*file && **file == "-") ++to_standard_output;
    if (to_standard_output > 1)
        fail_option(ctx, "only one of --json, --dot, --dot-modules and --pdf may write to '-'");
}

void handle_arguments(RunContext& ctx, const std::vector<std::string>& words) {
    ListingOptions& o = ctx.settings.options;
    bool names_only = false;  // after "--"
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!names_only && word == "--") {
            names_only = true;
            continue;
        }
        // the long options were taken by check_long_options
        if (!names_only && is_long_option(word)) continue;
        // Testing for an empty word first protects word[0]. After "--", "-n" and even a second
        // "--" are file names, but a lone "-" falls through to the standard input case below.
        if (word.empty() || word[0] != '-' || (names_only && word.size() > 1)) {
            append_name(ctx, word);
            continue;
        }
        if (word.size() == 1) {
            append_entry(ctx, FileEntry{true, std::string()});
            continue;
        }
        char letter = word[1];
        // Makes the switches ignore case, so "-l66" and "-L66" are the same; '@' is unchanged.
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        switch (letter) {
        case '@': {
            Gathering g = gathering(ctx);
            read_response_file(g, word);
            break;
        }
        case 'A': {
            Gathering g = gathering(ctx);
            read_wildcard_files(g, word);
            break;
        }
        case 'C':
            o.printer_codes = 0;
            break;
        case 'D':
            o.strike_mode = 3;
            break;
        case 'H': {
            HeaderFile header = read_header_file(ctx.messages, ctx.settings.rules.header_limit, word);
            // Records the header's path without its leading "-h".
            ctx.model.files.also_read.push_back(word.substr(2));
            ctx.settings.header_text = std::move(header.text);
            ctx.settings.header_line_count += header.newlines;
            break;
        }
        case 'L':
            o.page_length = switch_value(ctx, words, i);
            break;
        case 'N':
            o.number_lines = 1;
            break;
        case 'O':
            o.one_function_per_page = 1;
            break;
        case 'P':
            o.page_number = switch_value(ctx, words, i);
            break;
        case 'Q':
            o.section_number = switch_value(ctx, words, i);
            // Set only once the number has been accepted, since switch_value does not return for a
            // bad one.
            o.use_sections = 1;
            break;
        case 'S':
            o.sort_by_name = 0;
            break;
        case 'T':
            // "-t-" gives -1; "-t" alone, or followed by anything else, gives 1.
            o.toc_mode = (word.size() > 2 && word[2] == '-') ? -1 : 1;
            break;
        case 'W':
            o.page_width = switch_value(ctx, words, i);
            break;
        case 'X':
            o.extra_lines = 1;
            break;
        default:
            show_usage(ctx);
        }
    }
}

std::string usage_text(RunContext& ctx) {
    std::string s;
    s += format("\nUsage: %s SWITCHES filename [...]", ctx.messages.program_name.c_str());
    s += format("\n----------------------------- VERSION %d.%d SWITCHES ------------------------\n",
                3, 3);
    s += "           -@*    Replace * with Response Filename (1 filename per line    )\n";
    s += "           -a*    Replace * with Drive Wildcard\n";
    s += "           -c     Printer Codes/Dates/Page #'s off (default is Enabled     )\n";
    s += "           -d     Double Strike Printing Enabled   (default is Disabled    )\n";
    s += "           -h*    Replace * with Header Filename\n";
    // "%3d" sets 60 as " 60", in line with the 132 of -w. The figures in this text are literals,
    // so changing a rule such as file_limit or header_limit does not change what is printed.
    s += format("           -l##   Replace ## with PageLength       (default = %3d          )\n", 60);
    s += "           -n     Numbers Source Lines             (Resets to 1 w/each file)\n";
    s += "           -o     Places 1 function on a Page      (default is multiple    )\n";
    s += "           -p*    Replace * with starting Page Number\n";
    s += "           -q*    Replace * with starting Section Number\n";
    s += "           -s     Sort Table of Contents by Page # (default is Func. Name  )\n";
    s += "           -t     Print Table of Contents Only     (-t- suppress's Table   )\n";
    s += format("           -w##   Replace ## with Width            (default = %3d          )\n", 132);
    s += "           -x     Enables Extra Lines after Functions (default is Disabled )\n";
    s += "          [...]   Means multiple filenames may be listed\n\n";
    s += format("               Response Files should have 1 filename per line up to %d      \n", 49);
    s += format("         characters followed by 1 CRLF and may contain up to %d filenames.  \n\n",
                400);
    s += "               Header Files contain the Strings to Print at the top of      \n";
    s += format("         every page of the listing, entire file can be up to %d bytes.", 500);
    return s;
}

void show_usage(RunContext& ctx) {
    if (ctx.settings.rules.clear_screen) ctx.platform.clear_screen(ctx.messages.fd);
    report(ctx.messages, usage_text(ctx));
    end_run(1);
}

}  // namespace zeb
