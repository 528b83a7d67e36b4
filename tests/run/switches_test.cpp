/*
 * Feeds word lists to the two argument readers and compares the settings, file entries and
 * messages they leave behind. The helper parse calls handle_arguments for the one-letter switches
 * and file names, and parse_long calls check_long_options for the words with two dashes; each uses
 * a fresh run, so no setting carries over from one case to the next. Both readers report an early
 * end by throwing RunExit, whose status the helpers store, with -1 kept for a normal return. The
 * usage screen is tested by calling show_usage directly.
 */
#include <gtest/gtest.h>

#include "model/messages.h"
#include "run/switches.h"
#include "support/fake_platform.h"

namespace {

struct Parsed {
    int status = -1;  // -1: returned normally
    zeb::ListingOptions options;
    std::vector<zeb::FileEntry> files;
};

Parsed parse(const std::vector<std::string>& words) {
    zebtest::InProcessRun run;
    Parsed p;
    try {
        zeb::handle_arguments(run.ctx, words);
    } catch (const zeb::RunExit& e) {
        p.status = e.status;
    }
    // The copies are taken after the try block, so they also hold what was set before a RunExit,
    // and they must be taken here because run ends with this function.
    p.options = run.ctx.settings.options;
    p.files = run.ctx.model.files.entries;
    return p;
}

TEST(Switches, NumberForms) {
    // A number may be joined to its letter or be the next word. Reading stops at the first
    // character that is no digit, so -l66x gives 66; leading zeros do not make it octal or
    // invalid, and of two equal switches the later wins. 32767 is the largest value accepted.
    struct Case {
        std::vector<std::string> words;
        int page_length;
    } cases[] = {
        {{"-L66"}, 66}, {{"-l66"}, 66}, {{"-l", "66"}, 66}, {{"-l66x"}, 66},
        {{"-l50", "-l70"}, 70}, {{"-l32767"}, 32767}, {{"-l", "007"}, 7},
    };
    for (auto& c : cases) {
        Parsed p = parse(c.words);
        EXPECT_EQ(p.status, -1) << c.words[0];
        EXPECT_EQ(p.options.page_length, c.page_length) << c.words[0];
        EXPECT_TRUE(p.files.empty());  // a separate value is not a file name
    }
    EXPECT_EQ(parse({"-w80cols"}).options.page_width, 80);
    // Zero is a valid page number and not taken for a missing value.
    EXPECT_EQ(parse({"-p", "0"}).options.page_number, 0);
}

TEST(Switches, BadValuesShowTheUsageScreen) {
    // The rows cover a missing value, one without digits, a negative one, an empty word, unknown
    // letters, and numbers too large: 32768 is just one past the limit, and the twenty nines would
    // overflow even 64 bits.
    for (auto words : std::vector<std::vector<std::string>>{
             {"-l"}, {"-lx"}, {"-l", "x"}, {"-l", "-5"}, {"-l40000"}, {"-w", "32768"},
             {"-p99999999999999999999"}, {"-q"}, {"-?"}, {"-z"}, {"-l", ""}}) {
        EXPECT_EQ(parse(words).status, 1) << words[0];
    }
}

TEST(Switches, FlagsIgnoreTrailingCharactersAndFoldCase) {
    // Letters count in either case and the rest of the word is dropped, so -Dfoo is the same
    // switch as -d. Giving it twice still leaves strike_mode at 3, so a repeat neither toggles nor
    // adds up.
    Parsed p = parse({"-nx", "-C", "-Dfoo", "-o", "-S", "-X", "-d"});
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.options.number_lines, 1);
    EXPECT_EQ(p.options.printer_codes, 0);
    EXPECT_EQ(p.options.strike_mode, 3);
    EXPECT_EQ(p.options.one_function_per_page, 1);
    // This switch clears its option, as -C does, because sorting by name and printer codes are on
    // by default.
    EXPECT_EQ(p.options.sort_by_name, 0);
    EXPECT_EQ(p.options.extra_lines, 1);
}

TEST(Switches, TableOfContentsModes) {
    // Only a dash directly after the letter turns the table off with -1; another character, as in
    // -tz, is ignored and selects mode 1. The last such switch decides, so -t- followed by -t
    // gives 1.
    EXPECT_EQ(parse({"-t"}).options.toc_mode, 1);
    EXPECT_EQ(parse({"-tz"}).options.toc_mode, 1);
    EXPECT_EQ(parse({"-t-"}).options.toc_mode, -1);
    EXPECT_EQ(parse({"-T-"}).options.toc_mode, -1);
    EXPECT_EQ(parse({"-t-", "-t"}).options.toc_mode, 1);
}

TEST(Switches, SectionsComeOnlyWithQ) {
    // One -q sets both the number and the flag, whereas -p sets the page number and leaves
    // sections off.
    Parsed q = parse({"-q5"});
    EXPECT_EQ(q.options.section_number, 5);
    EXPECT_EQ(q.options.use_sections, 1);
    Parsed p = parse({"-p5"});
    EXPECT_EQ(p.options.page_number, 5);
    EXPECT_EQ(p.options.use_sections, 0);
}

TEST(Switches, FileNamesAndStandardInput) {
    // Each lone dash makes an entry of its own, in the order of the words, even when standard
    // input is named twice.
    Parsed p = parse({"a.c", "-", "b.c", "-"});
    ASSERT_EQ(p.files.size(), 4u);
    EXPECT_EQ(p.files[0].name, "a.c");
    EXPECT_TRUE(p.files[1].is_stdin);
    EXPECT_FALSE(p.files[2].is_stdin);
    EXPECT_TRUE(p.files[3].is_stdin);
}

TEST(Switches, AfterTwoDashesEveryWordIsAFileName) {
    // Before the two dashes --modern is passed over here, being neither a fault nor a file name.
    // The first -- is dropped and ends the switches; the second is an ordinary name, which makes
    // five entries.
    Parsed p = parse({"-n", "--modern", "--", "-c", "-", "--json=x", "--", "b.c"});
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.options.number_lines, 1);
    EXPECT_EQ(p.options.printer_codes, 1);  // "-c" after "--" names a file
    ASSERT_EQ(p.files.size(), 5u);
    EXPECT_EQ(p.files[0].name, "-c");
    EXPECT_TRUE(p.files[1].is_stdin);  // a lone "-" is still standard input
    EXPECT_EQ(p.files[2].name, "--json=x");
    EXPECT_EQ(p.files[3].name, "--");
    EXPECT_EQ(p.files[4].name, "b.c");
    EXPECT_TRUE(parse({"--"}).files.empty());
}

struct LongParse {
    int status = -1;
    zeb::ModeOptions mode;
    std::string out, err;
};

LongParse parse_long(const std::vector<std::string>& words) {
    zebtest::InProcessRun run;
    LongParse p;
    try {
        // Only the long options are read by this call; one-letter switches and file names in the
        // list pass without effect on the mode.
        zeb::check_long_options(run.ctx, words);
    } catch (const zeb::RunExit& e) {
        p.status = e.status;
    }
    p.mode = run.ctx.settings.mode;
    p.out = run.out();
    p.err = run.err();
    return p;
}

TEST(LongOptions, FillTheModeOptionsAnywhereBeforeTwoDashes) {
    LongParse p = parse_long({"a.c", "--modern", "-n", "--verbose", "--json=-", "--dot=g.dot",
                              "--dot-modules=m.dot", "--pdf=out.pdf", "--paper=letter",
                              "--no-highlight", "--", "--help"});
    // The --help after the two dashes is not acted on; otherwise the status would be 0 and the
    // help text would be in out.
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_TRUE(p.mode.modern);
    EXPECT_TRUE(p.mode.verbose);
    EXPECT_EQ(p.mode.json_file, "-");
    EXPECT_EQ(p.mode.dot_file, "g.dot");
    EXPECT_EQ(p.mode.dot_modules_file, "m.dot");
    EXPECT_EQ(p.mode.pdf_file, "out.pdf");
    EXPECT_EQ(p.mode.paper, "letter");
    EXPECT_FALSE(p.mode.highlight);
    LongParse none = parse_long({"a.c", "-", "-n"});
    EXPECT_FALSE(none.mode.modern);
    // The file options are optional values, so an option not given differs from one given as a
    // dash, which is stored as it stands.
    EXPECT_FALSE(none.mode.json_file.has_value());
    EXPECT_TRUE(none.mode.paper.empty());
    EXPECT_TRUE(none.mode.highlight);
    EXPECT_EQ(parse_long({"--paper=a4"}).mode.paper, "a4");
}

TEST(LongOptions, TheFirstOfHelpVersionOrAFaultDecides) {
    const std::string try_help = "Try 'zeb --help' for more information.\n";
    // Words are judged from left to right and the first decisive one ends the reading: --version
    // before --bogus gives status 0, the other way round status 1. In the row with --dot and
    // --help the second word is not taken as the missing value, nor does it bring up the help.
    // Names must match in case, so --Modern is unknown.
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string out_start, err;
    } cases[] = {
        {{"--version"}, 0, "zeb 3.4.0\n", ""},
        {{"-n", "--version", "--help"}, 0, "zeb 3.4.0\n", ""},
        {{"--help", "--version"}, 0, "\nUsage: zeb SWITCHES", ""},
        {{"--version", "--bogus"}, 0, "zeb 3.4.0\n", ""},
        {{"--bogus", "--version"}, 1, "", "zeb: unrecognized option '--bogus'\n" + try_help},
        {{"--modern=yes"}, 1, "", "zeb: option '--modern' doesn't allow an argument\n" + try_help},
        {{"--json"}, 1, "", "zeb: option '--json' requires an argument\n" + try_help},
        {{"--pdf="}, 1, "", "zeb: option '--pdf' requires an argument\n" + try_help},
        {{"--dot", "--help"}, 1, "", "zeb: option '--dot' requires an argument\n" + try_help},
        {{"--paper=a3"}, 1, "",
         "zeb: invalid argument 'a3' for '--paper'\nValid arguments are: 'a4', 'letter'.\n" +
             try_help},
        {{"--Modern"}, 1, "", "zeb: unrecognized option '--Modern'\n" + try_help},
        {{"--", "--bogus", "--version"}, -1, "", ""},
    };
    for (const Case& c : cases) {
        LongParse p = parse_long(c.words);
        EXPECT_EQ(p.status, c.status) << c.words[0];
        EXPECT_EQ(p.out.substr(0, c.out_start.size()), c.out_start) << c.words[0];
        // An empty out_start matches any output in the prefix comparison above, so these rows need
        // their own check that nothing was printed.
        if (c.out_start.empty()) {
            EXPECT_EQ(p.out, "") << c.words[0];
        }
        EXPECT_EQ(p.err, c.err) << c.words[0];
    }
}

TEST(Switches, FourHundredNamesAndNoMore) {
    // The same name 400 times counts as 400 files, since duplicates are not merged.
    std::vector<std::string> words(400, "x.c");
    Parsed ok = parse(words);
    EXPECT_EQ(ok.status, -1);
    EXPECT_EQ(ok.files.size(), 400u);
    // The 401st entry is refused whether it is a name or standard input, so both count towards the
    // limit.
    for (const char* extra : {"y.c", "-"}) {
        zebtest::InProcessRun run;
        std::vector<std::string> more = words;
        more.push_back(extra);
        try {
            zeb::handle_arguments(run.ctx, more);
            // Reached only if no RunExit was thrown; without it, a missing limit would go
            // unnoticed until the message is compared.
            FAIL();
        } catch (const zeb::RunExit& e) {
            EXPECT_EQ(e.status, 1);
        }
        EXPECT_EQ(run.err(), "zeb: too many files\n");
    }
}

TEST(UsageScreen, ExactTextWithTrailingBlanksAndConstantValues) {
    zebtest::InProcessRun run;
    run.ctx.messages.program_name = "zeb";
    run.ctx.settings.options.page_length = 20;  // the screen shows the defaults whatever is set
    try {
        zeb::show_usage(run.ctx);
        FAIL();
    } catch (const zeb::RunExit& e) {
        EXPECT_EQ(e.status, 1);
    }
    // The pieces join into one string in which blanks before a newline count, and no newline
    // follows the last sentence. The page length shown stays 60 although 20 was set above.
    const std::string want =
        "\nUsage: zeb SWITCHES filename [...]"
        "\n----------------------------- VERSION 3.3 SWITCHES ------------------------\n"
        "           -@*    Replace * with Response Filename (1 filename per line    )\n"
        "           -a*    Replace * with Drive Wildcard\n"
        "           -c     Printer Codes/Dates/Page #'s off (default is Enabled     )\n"
        "           -d     Double Strike Printing Enabled   (default is Disabled    )\n"
        "           -h*    Replace * with Header Filename\n"
        "           -l##   Replace ## with PageLength       (default =  60          )\n"
        "           -n     Numbers Source Lines             (Resets to 1 w/each file)\n"
        "           -o     Places 1 function on a Page      (default is multiple    )\n"
        "           -p*    Replace * with starting Page Number\n"
        "           -q*    Replace * with starting Section Number\n"
        "           -s     Sort Table of Contents by Page # (default is Func. Name  )\n"
        "           -t     Print Table of Contents Only     (-t- suppress's Table   )\n"
        "           -w##   Replace ## with Width            (default = 132          )\n"
        "           -x     Enables Extra Lines after Functions (default is Disabled )\n"
        "          [...]   Means multiple filenames may be listed\n\n"
        "               Response Files should have 1 filename per line up to 49      \n"
        "         characters followed by 1 CRLF and may contain up to 400 filenames.  \n\n"
        "               Header Files contain the Strings to Print at the top of      \n"
        "         every page of the listing, entire file can be up to 500 bytes.";
    EXPECT_EQ(run.err(), want);
    EXPECT_EQ(run.platform.clears, 1);
}

}  // namespace
