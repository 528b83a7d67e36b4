#include <gtest/gtest.h>

#include "run/exit.h"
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
    p.options = run.ctx.options;
    p.files = run.ctx.files.entries;
    return p;
}

TEST(Switches, NumberForms) {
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
    EXPECT_EQ(parse({"-p", "0"}).options.page_number, 0);
}

TEST(Switches, BadValuesShowTheUsageScreen) {
    for (auto words : std::vector<std::vector<std::string>>{
             {"-l"}, {"-lx"}, {"-l", "x"}, {"-l", "-5"}, {"-l40000"}, {"-w", "32768"},
             {"-p99999999999999999999"}, {"-q"}, {"-?"}, {"--"}, {"-z"}, {"-l", ""}}) {
        EXPECT_EQ(parse(words).status, 1) << words[0];
    }
}

TEST(Switches, FlagsIgnoreTrailingCharactersAndFoldCase) {
    Parsed p = parse({"-nx", "-C", "-Dfoo", "-o", "-S", "-X", "-d"});
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.options.number_lines, 1);
    EXPECT_EQ(p.options.printer_codes, 0);
    EXPECT_EQ(p.options.strike_mode, 3);
    EXPECT_EQ(p.options.one_function_per_page, 1);
    EXPECT_EQ(p.options.sort_by_name, 0);
    EXPECT_EQ(p.options.extra_lines, 1);
}

TEST(Switches, TableOfContentsModes) {
    EXPECT_EQ(parse({"-t"}).options.toc_mode, 1);
    EXPECT_EQ(parse({"-tz"}).options.toc_mode, 1);
    EXPECT_EQ(parse({"-t-"}).options.toc_mode, -1);
    EXPECT_EQ(parse({"-T-"}).options.toc_mode, -1);
    EXPECT_EQ(parse({"-t-", "-t"}).options.toc_mode, 1);
}

TEST(Switches, SectionsComeOnlyWithQ) {
    Parsed q = parse({"-q5"});
    EXPECT_EQ(q.options.section_number, 5);
    EXPECT_EQ(q.options.use_sections, 1);
    Parsed p = parse({"-p5"});
    EXPECT_EQ(p.options.page_number, 5);
    EXPECT_EQ(p.options.use_sections, 0);
}

TEST(Switches, FileNamesAndStandardInput) {
    Parsed p = parse({"a.c", "-", "b.c", "-"});
    ASSERT_EQ(p.files.size(), 4u);
    EXPECT_EQ(p.files[0].name, "a.c");
    EXPECT_TRUE(p.files[1].is_stdin);
    EXPECT_FALSE(p.files[2].is_stdin);
    EXPECT_TRUE(p.files[3].is_stdin);
}

TEST(Switches, FourHundredNamesAndNoMore) {
    std::vector<std::string> words(400, "x.c");
    Parsed ok = parse(words);
    EXPECT_EQ(ok.status, -1);
    EXPECT_EQ(ok.files.size(), 400u);
    for (const char* extra : {"y.c", "-"}) {
        zebtest::InProcessRun run;
        std::vector<std::string> more = words;
        more.push_back(extra);
        try {
            zeb::handle_arguments(run.ctx, more);
            FAIL();
        } catch (const zeb::RunExit& e) {
            EXPECT_EQ(e.status, 1);
        }
        EXPECT_EQ(run.err(), "zeb: too many files\n");
    }
}

TEST(UsageScreen, ExactTextWithTrailingBlanksAndConstantValues) {
    zebtest::InProcessRun run;
    run.ctx.run.program_name = "zeb";
    run.ctx.options.page_length = 20;  // the screen shows the defaults whatever is set
    try {
        zeb::show_usage(run.ctx);
        FAIL();
    } catch (const zeb::RunExit& e) {
        EXPECT_EQ(e.status, 1);
    }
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
