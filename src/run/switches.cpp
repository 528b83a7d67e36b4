#include "run/switches.h"

#include "input/response_file.h"
#include "input/wildcard.h"
#include "listing/page.h"
#include "run/exit.h"
#include "run/run_context.h"

namespace zeb {

namespace {

constexpr long max_value = 32767;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_entry(RunContext& ctx, FileEntry entry) {
    if (ctx.files.file_count() >= max_files) {
        report(ctx, format("%s: too many files\n", ctx.run.program_name.c_str()));
        end_run(1);
    }
    ctx.files.entries.push_back(std::move(entry));
}

// The leading digits of text; a value that does not fit the field is refused.
int read_number(RunContext& ctx, const std::string& text, size_t from) {
    long value = 0;
    for (size_t i = from; i < text.size() && is_digit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > max_value) show_usage(ctx);
    }
    return static_cast<int>(value);
}

// The value of -l, -p, -q or -w: attached (-l66) or the next word (-l 66).
int switch_value(RunContext& ctx, const std::vector<std::string>& words, size_t& i) {
    const std::string& word = words[i];
    if (word.size() > 2) {
        if (!is_digit(word[2])) show_usage(ctx);
        return read_number(ctx, word, 2);
    }
    if (i + 1 >= words.size() || words[i + 1].empty() || !is_digit(words[i + 1][0]))
        show_usage(ctx);
    ++i;
    return read_number(ctx, words[i], 0);
}

}  // namespace

void handle_arguments(RunContext& ctx, const std::vector<std::string>& words) {
    ListingOptions& o = ctx.options;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty() || word[0] != '-') {
            append_entry(ctx, FileEntry{false, word});
            continue;
        }
        if (word.size() == 1) {
            append_entry(ctx, FileEntry{true, std::string()});
            continue;
        }
        if (word == "--modern") {  // until the long options are parsed in full
            ctx.mode.modern = true;
            continue;
        }
        char letter = word[1];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        switch (letter) {
        case '@':
            read_response_file(ctx, word);
            break;
        case 'A':
            read_wildcard_files(ctx, word);
            break;
        case 'C':
            o.printer_codes = 0;
            break;
        case 'D':
            o.strike_mode = 3;
            break;
        case 'H':
            read_header_file(ctx, word);
            break;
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
            o.use_sections = 1;
            break;
        case 'S':
            o.sort_by_name = 0;
            break;
        case 'T':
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

void show_usage(RunContext& ctx) {
    ctx.platform.clear_screen(ctx.stderr_fd);
    std::string s;
    s += format("\nUsage: %s SWITCHES filename [...]", ctx.run.program_name.c_str());
    s += format("\n----------------------------- VERSION %d.%d SWITCHES ------------------------\n",
                3, 3);
    s += "           -@*    Replace * with Response Filename (1 filename per line    )\n";
    s += "           -a*    Replace * with Drive Wildcard\n";
    s += "           -c     Printer Codes/Dates/Page #'s off (default is Enabled     )\n";
    s += "           -d     Double Strike Printing Enabled   (default is Disabled    )\n";
    s += "           -h*    Replace * with Header Filename\n";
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
    report(ctx, s);
    end_run(1);
}

}  // namespace zeb
