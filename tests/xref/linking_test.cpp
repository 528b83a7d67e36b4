// Linking the recorded calls to the defined functions: the calls and
// called_by lists, the module lists, the lookups by name and by id, and the
// lists that hold each value once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/toc.h"
#include "listing/profiles.h"
#include "run/run_context.h"
#include "support/fake_platform.h"
#include "xref/linking.h"

namespace {

using Values = std::vector<int>;

// Turns a linked list into a vector, so that one comparison checks both the values and their
// order. A null list comes out as an empty vector.
Values values(const zeb::XrefNode* list) { return zebtest::relation_values(list); }

// One run without input files: define functions, record calls, link, then read the lists. Ids
// start at 1 in order of definition, and a name defined again keeps its first id.
struct LinkRun {
    LinkRun() = default;

    // Defines a function as the table of contents does; returns its id.
    int define(const std::string& name, int file) { return zebtest::define_function(ctx, name, file); }
    // Records the callee by name alone. No list changes until link_calls resolves the name, so
    // functions may be defined before or after their calls are recorded.
    void call(int file, int caller, const std::string& callee) {
        ctx.model.calls.record(file, caller, callee, 0, -1);
    }
    // Compares names exactly, unlike find_function_by_name, so that "foo" and "Foo" can be told
    // apart. A name that was not defined throws, which fails the test at once instead of handing
    // back a null.
    zeb::FunctionInfo& info(const std::string& name) {
        for (int id = 1; id <= ctx.model.toc.function_id_count; ++id) {
            zeb::FunctionInfo* f = zeb::find_function_by_id(ctx.model.toc.function_tree, id);
            if (f != nullptr && f->name == name) return *f;
        }
        throw std::runtime_error("no function " + name);
    }
    // m is a file index and has to lie in 0 to max_files - 1; a negative one would become a huge
    // index in the cast.
    Values uses(int m) const { return values(ctx.model.xref.module_uses[static_cast<size_t>(m)]); }
    Values used_by(int m) const {
        return values(ctx.model.xref.module_used_by[static_cast<size_t>(m)]);
    }
    // Looks at the slots of all max_files modules, not just those a test uses, so that a relation
    // stored under a wrong index shows too.
    bool all_module_lists_empty() const {
        for (size_t m = 0; m < zeb::max_files; ++m)
            if (ctx.model.xref.module_uses[m] != nullptr || ctx.model.xref.module_used_by[m] != nullptr)
                return false;
        return true;
    }

    // Has to stand before ctx: members are initialised in the order of declaration, and ctx is
    // built from platform.
    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
};

TEST(LinkCalls, ModuleListsInCallOrder) {
    LinkRun r;
    int main_id = r.define("main", 0);
    int reader = r.define("reader", 1);
    int util = r.define("util", 0);
    r.call(0, main_id, "reader");
    r.call(0, main_id, "util");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("main").calls), (Values{reader, util}));
    EXPECT_EQ(values(r.info("main").called_by), Values{});
    EXPECT_EQ(values(r.info("reader").called_by), Values{main_id});
    EXPECT_EQ(values(r.info("util").called_by), Values{main_id});
    // reader lies in file 1 and is called first, util lies in file 0 and is called second. A call
    // inside one file makes the module use itself, hence the 0.
    EXPECT_EQ(r.uses(0), (Values{1, 0}));
    EXPECT_EQ(r.uses(1), Values{});
    EXPECT_EQ(r.used_by(1), Values{0});
    EXPECT_EQ(r.used_by(0), Values{0});
}

// Three recorded calls of one function leave a single entry on each side, in the function lists
// and in the module lists.
TEST(LinkCalls, RepeatedCallsListedOnce) {
    LinkRun r;
    int main_id = r.define("main", 0);
    int count = r.define("count", 1);
    for (int i = 0; i < 3; ++i) r.call(0, main_id, "count");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("main").calls), Values{count});
    EXPECT_EQ(values(r.info("count").called_by), Values{main_id});
    EXPECT_EQ(r.uses(0), Values{1});
    EXPECT_EQ(r.used_by(1), Values{0});
}

TEST(LinkCalls, OrderOfFirstMeeting) {
    LinkRun r;
    int a = r.define("a", 0);
    int b = r.define("b", 0);
    int c = r.define("c", 2);
    int d = r.define("d", 1);
    r.call(0, a, "c");
    r.call(0, a, "b");
    r.call(0, a, "d");
    r.call(0, a, "b");
    r.call(0, a, "c");
    r.call(1, d, "a");
    r.call(0, b, "c");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("a").calls), (Values{c, b, d}));
    EXPECT_EQ(values(r.info("c").called_by), (Values{a, b}));
    EXPECT_EQ(values(r.info("a").called_by), Values{d});
    // The callees c, b and d lie in files 2, 0 and 1. The later calls, including the one from b to
    // c, meet modules already in the list and add nothing.
    EXPECT_EQ(r.uses(0), (Values{2, 0, 1}));
    EXPECT_EQ(r.uses(1), Values{0});
    // Module 0 comes first through the call from a to b, module 1 later through the call from d to
    // a.
    EXPECT_EQ(r.used_by(0), (Values{0, 1}));
    EXPECT_EQ(r.used_by(1), Values{0});
    EXPECT_EQ(r.used_by(2), Values{0});
}

TEST(LinkCalls, RecursionListsItselfInBothLists) {
    LinkRun r;
    int fact = r.define("fact", 0);
    r.call(0, fact, "fact");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("fact").calls), Values{fact});
    EXPECT_EQ(values(r.info("fact").called_by), Values{fact});
    EXPECT_EQ(r.uses(0), Values{0});
    EXPECT_EQ(r.used_by(0), Values{0});
}

// "mai" and "mainx" stand one letter to either side of "main", so a match on a common beginning
// would show up here as a call of main by itself.
TEST(LinkCalls, UndefinedNamesLeaveNoTrace) {
    LinkRun r;
    int main_id = r.define("main", 0);
    r.call(0, main_id, "printf");
    r.call(0, main_id, "return foo");
    r.call(0, main_id, "mai");
    r.call(0, main_id, "mainx");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(r.info("main").calls, nullptr);
    EXPECT_EQ(r.info("main").called_by, nullptr);
    EXPECT_TRUE(r.all_module_lists_empty());
}

TEST(LinkCalls, NoReferencesNoLists) {
    LinkRun r;
    r.define("main", 0);
    r.define("other", 1);
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(r.info("main").calls, nullptr);
    EXPECT_EQ(r.info("other").called_by, nullptr);
    EXPECT_TRUE(r.all_module_lists_empty());
}

// Both spellings resolve to the same function, so they also count as one entry.
TEST(LinkCalls, CaseOfTheCallIgnored) {
    LinkRun r;
    int main_id = r.define("main", 0);
    int readdata = r.define("readdata", 1);
    r.call(0, main_id, "ReadData");
    r.call(0, main_id, "READDATA");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("main").calls), Values{readdata});
    EXPECT_EQ(values(r.info("readdata").called_by), Values{main_id});
    EXPECT_EQ(r.uses(0), Values{1});
}

TEST(LinkCalls, SameNameDefinedInTwoFiles) {
    LinkRun r;
    int helper = r.define("helper", 0);
    int main_id = r.define("main", 0);
    int other = r.define("other", 1);
    EXPECT_EQ(r.define("helper", 1), helper);  // the second definition keeps id and module
    EXPECT_EQ(r.info("helper").file_index, 0);
    r.call(0, main_id, "helper");
    r.call(1, helper, "other");  // in the body of the second helper, file 1
    r.call(1, other, "helper");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("main").calls), Values{helper});
    EXPECT_EQ(values(r.info("helper").calls), Values{other});
    EXPECT_EQ(values(r.info("other").calls), Values{helper});
    EXPECT_EQ(values(r.info("helper").called_by), (Values{main_id, other}));
    EXPECT_EQ(values(r.info("other").called_by), Values{helper});
    // The using module is the file recorded with the call, the used one is the file that holds the
    // callee's definition. The call in the second helper's body therefore counts for file 1,
    // though helper itself belongs to file 0.
    EXPECT_EQ(r.uses(0), Values{0});
    EXPECT_EQ(r.uses(1), (Values{1, 0}));
    EXPECT_EQ(r.used_by(0), (Values{0, 1}));
    EXPECT_EQ(r.used_by(1), Values{1});
}

TEST(LinkCalls, SameFileListedTwice) {
    LinkRun r;
    int main_id = r.define("main", 0);
    int work = r.define("work", 0);
    EXPECT_EQ(r.define("main", 1), main_id);
    EXPECT_EQ(r.define("work", 1), work);
    r.call(0, main_id, "work");
    r.call(1, main_id, "work");  // the second listing's calls
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info("main").calls), Values{work});
    EXPECT_EQ(values(r.info("work").called_by), Values{main_id});
    // Both definitions belong to file 0, so the calls of either listing lead there: module 1 uses
    // module 0, and nothing uses module 1.
    EXPECT_EQ(r.uses(0), Values{0});
    EXPECT_EQ(r.uses(1), Values{0});
    EXPECT_EQ(r.used_by(0), (Values{0, 1}));
    EXPECT_EQ(r.used_by(1), Values{});
}

// The tree is ordered by exact spelling but searched without regard to case, so several nodes can
// match and the order of the walk decides. In byte order 'F' (70) comes before '_' (95) and 'f'
// (102) after it, which puts "FOO" left of "_" and "foo" right of it.
TEST(FindFunctionByName, IgnoresCaseAndTakesTheFirstInPreOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // in order of definition: ids 1, 2, ...
        std::string sought;
        int expected_id;  // 0: none
    };
    const Case cases[] = {
        {"exact", {"m", "a", "z"}, "z", 3},
        {"other case", {"m", "a", "z"}, "Z", 3},
        {"none", {"m", "a", "z"}, "q", 0},
        {"longer name", {"m", "a", "z"}, "mm", 0},
        {"shorter name", {"mm"}, "m", 0},
        {"empty tree", {}, "main", 0},
        // "FOO" lies left of the root "foo": the node comes before its left subtree
        {"node before its left subtree", {"foo", "FOO"}, "Foo", 1},
        // "foo" right of "_", "FOO" left of it: the left subtree comes first
        {"left subtree before right subtree", {"_", "foo", "FOO"}, "Foo", 3},
        {"letters fold", {"a_b"}, "A_B", 1},
        // '[' and '{' differ only in the bit that tells a lower-case letter
        {"only letters fold", {"a{b"}, "a[B", 0},
        {"only letters fold, other way", {"a@b"}, "a`b", 0},
        {"empty name", {"m", ""}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case starts the ids at 1 again, so expected_id is the place of the
        // name in the case's list.
        LinkRun r;
        for (const std::string& n : c.names) r.define(n, 0);
        zeb::FunctionInfo* f = zeb::find_function_by_name(r.ctx.model.toc.function_tree, c.sought);
        if (c.expected_id == 0) {
            EXPECT_EQ(f, nullptr);
        } else {
            // Ends the whole test on a null, before the next line would read through it; later
            // cases are then not run.
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->id, c.expected_id);
        }
    }
}

TEST(FindFunctionByName, SameNameInOtherCaseResolvedInLinking) {
    // Foo and foo are two functions; a call of FOO goes to the one the
    // pre-order walk meets first: the root "foo".
    LinkRun r;
    int lower = r.define("foo", 0);
    int upper = r.define("Foo", 1);
    int main_id = r.define("main", 0);
    r.call(0, main_id, "FOO");
    zebtest::link_calls(r.ctx);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(values(r.info("main").calls), Values{lower});
    EXPECT_EQ(r.info("Foo").called_by, nullptr);
    // The two functions lie in different files, so the module list also tells which was taken: foo
    // gives 0, Foo would give 1.
    EXPECT_EQ(r.uses(0), Values{0});
}

// Linking has to choose the same function as find_function_by_name. In the "deeper left subtree"
// case the root "m" has "c" on its left with "READ" below it, and "z" on its right with "read"
// below it. The walk goes m, c, READ, so id 4 is found before id 5.
TEST(LinkCalls, ResolvesLikeThePreOrderLookup) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // ids 1, 2, ...; the calls stand in function 1
        std::string callee;
        Values calls;  // of function 1
    };
    const Case cases[] = {
        {"node before its left subtree", {"foo", "FOO"}, "Foo", {1}},
        {"left subtree before right subtree", {"_", "foo", "FOO"}, "Foo", {3}},
        {"deeper left subtree first", {"m", "z", "c", "READ", "read"}, "Read", {4}},
        {"only letters fold", {"m", "a{b"}, "a[B", {}},
        {"no match", {"m", "a"}, "b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRun r;
        for (const std::string& n : c.names) r.define(n, 0);
        // The caller is id 1, the first name of the case; where the callee resolves to 1 as well,
        // the function lists itself.
        r.call(0, 1, c.callee);
        zebtest::link_calls(r.ctx);
        EXPECT_EQ(values(r.info(c.names[0]).calls), c.calls);
    }
}

// Ids follow the order of definition while the tree is ordered by name, so an id says nothing
// about the side to search. These names fill four levels, with "y" deepest, below m, x and z.
TEST(FindFunctionById, EveryIdAndNoOther) {
    LinkRun r;
    const std::vector<std::string> names = {"m", "c", "x", "a", "d", "z", "y"};
    for (const std::string& n : names) r.define(n, 0);
    for (int id = 1; id <= 7; ++id) {
        SCOPED_TRACE(id);
        zeb::FunctionInfo* f = zeb::find_function_by_id(r.ctx.model.toc.function_tree, id);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->id, id);
        EXPECT_EQ(f->name, names[static_cast<size_t>(id - 1)]);
    }
    // The ids just outside the range 1 to 7, and a negative one, have to give null and not some
    // nearby function.
    EXPECT_EQ(zeb::find_function_by_id(r.ctx.model.toc.function_tree, 0), nullptr);
    EXPECT_EQ(zeb::find_function_by_id(r.ctx.model.toc.function_tree, 8), nullptr);
    EXPECT_EQ(zeb::find_function_by_id(r.ctx.model.toc.function_tree, -1), nullptr);
}

// Zero and negative numbers are values like others here: module 0 is a real module, and an
// ambiguous use is listed as a negated id.
TEST(AddUnique, EachValueOnceInTheOrderFirstAdded) {
    struct Case {
        Values added;
        Values list;
    };
    const Case cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{5, 5}, {5}},
        {{5, 3, 5, 7, 3}, {5, 3, 7}},
        {{0, 0, 1}, {0, 1}},
        {{-1, 2, -1}, {-1, 2}},
    };
    for (const Case& c : cases) {
        LinkRun r;
        // An empty list is a null pointer. add_unique changes this variable itself when it adds
        // the first value.
        zeb::XrefNode* list = nullptr;
        for (int v : c.added) zeb::add_unique(r.ctx.model.arena, list, v);
        EXPECT_EQ(values(list), c.list);
    }
}

TEST(RunCrossReference, PreparesTheMapsAndReports) {
    LinkRun r;
    int out_fd = zebtest::temp_fd();
    int err_fd = zebtest::temp_fd();
    // Sends both streams to temporary files, to be read back after the step has run.
    r.ctx.doc.stdout_fd = out_fd;
    r.ctx.messages.fd = err_fd;
    // The text expected at the end starts with a plain newline. Under profiles[0] a printer reset
    // would come before it.
    r.ctx.doc.page.profile = &zeb::profiles[2];
    r.ctx.doc.page.page_limit = 56;
    // Values as a listing might leave them; a page number other than -1 lets the check below see
    // that the step sets it.
    r.ctx.doc.page.page_number = 7;
    r.ctx.doc.page.line_count = 30;
    int main_id = r.define("main", 0);
    r.define("util", 0);
    r.call(0, main_id, "util");
    zebtest::run_cross_reference(r.ctx);
    // The progress message goes to the error stream, so it does not mix with the maps.
    EXPECT_EQ(zebtest::read_fd_contents(err_fd), "\n\n\tLinking Cross References.....\n\n");
    EXPECT_EQ(r.ctx.doc.page.page_number, -1);
    EXPECT_EQ(r.ctx.doc.page.out, &r.ctx.doc.standard_output());
    // util was defined second and so has id 2, which shows that the step did the linking as well
    // as the printing.
    EXPECT_EQ(values(r.info("main").calls), Values{2});
    EXPECT_EQ(r.uses(0), Values{0});
    // Ends the output stream so that text it still holds reaches the file before the file is read.
    // It also has to happen before out_fd is closed.
    r.ctx.doc.std_out.reset();
    // the maps went to standard output, starting with the first page heading
    std::string out = zebtest::read_fd_contents(out_fd);
    // rfind with position 0 can match at the very start alone, so this checks how the text begins
    // without fixing the rest of the maps.
    EXPECT_EQ(out.rfind("\nMODULE INTERACTION MAP", 0), 0u);
    close(out_fd);
    close(err_fd);
}

}  // namespace
