// What choose_mode decides: the rules of the default mode and of --modern,
// --modern found wherever it stands, and the free-space checks asked about
// the file system that gets the spool file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "run/mode.h"
#include "run/run_context.h"
#include "run/switches.h"
#include "support/fake_platform.h"

namespace {

// Sets an environment variable for the life of the object.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvSetting() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ModeRules, DefaultModeKeepsItsLimitsAndManners) {
    zebtest::FakePlatform p;
    zeb::RunContext ctx{p};
    zeb::choose_mode(ctx);
    const zeb::RunRules& r = ctx.settings.rules;
    EXPECT_EQ(r.file_limit, 400u);
    EXPECT_EQ(r.toc_limit, 1024u);
    EXPECT_EQ(r.call_ref_limit, 6143u);
    EXPECT_EQ(r.header_limit, 500u);
    EXPECT_FALSE(r.response_whole_lines);
    EXPECT_FALSE(r.directories_expand);
    EXPECT_FALSE(r.map_pages || r.map_static_marks || r.map_rows_filled);
    EXPECT_STREQ(r.long_title_gap, "\t");
    EXPECT_TRUE(r.show_progress);
    EXPECT_FALSE(r.progress_as_lines);
    EXPECT_TRUE(r.clear_screen);
    EXPECT_EQ(r.spool_directory, "");
}

struct SpoolCase {
    const char* tmpdir;  // nullptr: unset
    const char* directory;
};

class ModernSpool : public ::testing::TestWithParam<SpoolCase> {};

TEST_P(ModernSpool, GoesToTmpdirOrTmp) {
    EnvSetting env("TMPDIR", GetParam().tmpdir);
    zebtest::FakePlatform p;
    zeb::RunContext ctx{p};
    ctx.settings.mode.modern = true;
    zeb::choose_mode(ctx);
    EXPECT_EQ(ctx.settings.rules.spool_directory, GetParam().directory);
    EXPECT_EQ(ctx.settings.rules.file_limit, zeb::RunRules::unlimited);
    EXPECT_EQ(ctx.settings.rules.toc_limit, zeb::RunRules::unlimited);
    EXPECT_EQ(ctx.settings.rules.call_ref_limit, zeb::RunRules::unlimited);
    EXPECT_FALSE(ctx.settings.rules.clear_screen);
}

INSTANTIATE_TEST_SUITE_P(Tmpdir, ModernSpool,
                         ::testing::Values(SpoolCase{nullptr, "/tmp"}, SpoolCase{"", "/tmp"},
                                           SpoolCase{"/var/tmp", "/var/tmp"}),
                         [](const auto& info) {
                             // a stable name: the test's name must not hold addresses
                             const char* t = info.param.tmpdir;
                             return std::string(t == nullptr ? "unset" : *t ? "var_tmp" : "empty");
                         });

TEST(ModeRules, ProgressShowsOnATerminalOrWithVerbose) {
    struct Case {
        bool terminal, verbose, shown;
    };
    for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                   Case{true, true, true}}) {
        struct Platform : zebtest::FakePlatform {
            bool terminal = false;
            bool is_terminal(int) override { return terminal; }
        } p;
        p.terminal = c.terminal;
        zeb::RunContext ctx{p};
        ctx.settings.mode.modern = true;
        ctx.settings.mode.verbose = c.verbose;
        zeb::choose_mode(ctx);
        EXPECT_EQ(ctx.settings.rules.show_progress, c.shown) << c.terminal << c.verbose;
    }
}

TEST(ModeRules, ModernAnywhereAmongTheWordsSelectsTheMode) {
    for (auto words : {std::vector<std::string>{"--modern", "a.c"},
                       std::vector<std::string>{"a.c", "-n", "--modern"}}) {
        zebtest::FakePlatform p;
        zeb::RunContext ctx{p};
        zeb::check_long_options(ctx, words);
        EXPECT_TRUE(ctx.settings.mode.modern);
        EXPECT_FALSE(ctx.settings.mode.verbose);
    }
}

// The free-space checks look at the spool's file system: the current
// directory by default, the temporary directory with --modern.
TEST(ModeRules, FreeSpaceIsAskedWhereTheSpoolGoes) {
    EnvSetting env("TMPDIR", nullptr);
    for (bool modern : {false, true}) {
        zebtest::InProcessRun run;
        run.write_file("a.c", "x;\n");
        run.write_file("list.rsp", "a.c\n");
        std::vector<std::string> words = {"-@list.rsp"};
        if (modern) words.push_back("--modern");
        EXPECT_EQ(run.run(words), 0);
        EXPECT_EQ(run.platform.free_space_asked, modern ? "/tmp" : ".");
        EXPECT_NE(run.out().find("x;\n"), std::string::npos);
    }
}

}  // namespace

namespace {

// The mode's rules hold for the names before --modern too: a directory and
// a response file named first are read as --modern reads them.
TEST(ModeRules, NamesBeforeModernAreReadByItsRules) {
    EnvSetting env("TMPDIR", nullptr);
    zebtest::InProcessRun run;
    run.write_file("src/a.c", "alpha()\n{\n}\n");
    run.write_file("my b.c", "bravo()\n{\n}\n");
    run.write_file("list.rsp", "my b.c\n");
    EXPECT_EQ(run.run({"-t", "src", "-@list.rsp", "--modern"}), 0);
    // -@ replaces the names before it, so my b.c alone is listed
    std::string out = run.out();
    EXPECT_NE(out.find("\tModule: my b.c\t\t\t\t\t\n"), std::string::npos) << out;
    EXPECT_EQ(run.run({"-t", "src", "--modern"}), 0);
    out = run.out();
    EXPECT_NE(out.find("\tModule: src/a.c\t\t\t\t\n"), std::string::npos) << out;
}

}  // namespace
