// The modern analysis of a C file: which file-scope statements are function
// definitions, their table-of-contents text and name, the calls and other
// uses in their bodies, and the shortening of a long header.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/modern_analysis.h"

namespace {

// The definitions found, one "name|text" (with "|static" for statics) each.
std::vector<std::string> definitions_of(std::string_view source) {
    std::vector<std::string> out;
    for (const zeb::FoundDefinition& d : zeb::analyse_c(source).definitions) {
        // Ties name_offset to the text: the name must stand in it at exactly that place. The
        // shortening of headers relies on this to keep the name.
        EXPECT_EQ(d.text.substr(d.name_offset, d.name.size()), d.name) << d.text;
        out.push_back(d.name + "|" + d.text + (d.is_static ? "|static" : ""));
    }
    return out;
}

// The calls and uses found, one "caller>callee" or "caller~name" (a use
// without a call) each.
std::vector<std::string> calls_of(std::string_view source) {
    // The result is kept in a variable because each call refers to its definition by an index into
    // the other list of the same result. The callees are turned into strings of their own before
    // it goes away.
    const zeb::CAnalysis found = zeb::analyse_c(source);
    std::vector<std::string> out;
    for (const zeb::FoundCall& c : found.calls) {
        // at() throws on an index out of range, so a call charged to a definition that does not
        // exist fails the test instead of reading past the list.
        out.push_back(found.definitions.at(c.definition).name + (c.is_call ? ">" : "~") +
                      std::string(c.callee));
    }
    return out;
}

// The form of the expected strings depends on the helper the test uses: definitions_of, calls_of
// or calls_by_definition.
struct Case {
    const char* what;
    const char* source;
    std::vector<std::string> expected;
};

using List = std::vector<std::string>;

TEST(ModernAnalysis, AcceptedFormsOfDefinitions) {
    // In the expected text a line break with its indentation becomes one blank, and a comment
    // vanishes while the blank before it stays, hence "int a , int b". What follows the parameter
    // list, such as old-style declarations, attributes or annotation macros, is left out. A macro
    // with one argument in front of the real list gives that argument as the name:
    // "PREFIX(extract_number) (int *dest)" is extract_number. With two arguments, as in "CONCAT
    // (access, N) (void)", or with no second list, the macro's own name is taken.
    const Case cases[] = {
        {"brace on the header line", "int f(void) {\n}\n", {"f|int f(void)"}},
        {"brace on a later line", "int f(void)\n\n{\n}\n", {"f|int f(void)"}},
        {"GNU header over two lines", "static int\nfoo (int a)\n{\n}\n",
         {"foo|static int foo (int a)|static"}},
        {"parameters over lines", "int m(int a,\n      int b)\n{}\n", {"m|int m(int a, int b)"}},
        {"K&R parameter declarations",
         "int\nmain (argc, argv)\n     int argc;\n     char **argv;\n{\n}\n",
         {"main|int main (argc, argv)"}},
        {"K&R with register and no type", "f(a, b) register a; char *b; {}",
         {"f|f(a, b)"}},
        {"array parameters", "void g(int a[10], char b[][4]) {}",
         {"g|void g(int a[10], char b[][4])"}},
        {"variadic", "int pr(const char *fmt, ...) {}", {"pr|int pr(const char *fmt, ...)"}},
        {"function-pointer parameters", "void reg(void (*cb)(int), int (*cmp)(void *)) {}",
         {"reg|void reg(void (*cb)(int), int (*cmp)(void *))"}},
        {"comment inside the parameter list", "int c(int a /* first */, int b) {}",
         {"c|int c(int a , int b)"}},
        {"comments between header and body", "int cm(void) /* x */\n// y\n{}",
         {"cm|int cm(void)"}},
        {"__attribute__ before", "__attribute__((noinline)) static int h(void) {}",
         {"h|__attribute__((noinline)) static int h(void)|static"}},
        {"[[attribute]] before", "[[nodiscard]] int k(void) {}", {"k|[[nodiscard]] int k(void)"}},
        {"__declspec before", "__declspec(dllexport) int w(void) {}",
         {"w|__declspec(dllexport) int w(void)"}},
        {"annotation macros before the name",
         "static int __init setup(char *s) {}\nasmlinkage long sys_x(void) {}",
         {"setup|static int __init setup(char *s)|static", "sys_x|asmlinkage long sys_x(void)"}},
        {"annotation macros after the parameter list",
         "int nn(char *p) __nonnull (1) {}\nint th(void) __THROW\n{}\n"
         "void rel(struct s *p)\n\t__releases(p->lock)\n{}\n"
         "int at(void) __attribute__((cold)) [[gnu::hot]] {}",
         {"nn|int nn(char *p)", "th|int th(void)", "rel|void rel(struct s *p)",
          "at|int at(void)"}},
        {"a name in parentheses", "int (paren) (int x) {}", {"paren|int (paren) (int x)"}},
        {"a macro call inside the parameter list", "int mu(int ARG_UNUSED (x)) {}",
         {"mu|int mu(int ARG_UNUSED (x))"}},
        {"static inline and _Noreturn", "static inline _Noreturn void die(void) {}",
         {"die|static inline _Noreturn void die(void)|static"}},
        {"a function returning a function pointer", "static void (*get(int s))(int) {}",
         {"get|static void (*get(int s))(int)|static"}},
        {"pointer return types", "static struct pid **task_pid_ptr(struct task *t) {}",
         {"task_pid_ptr|static struct pid **task_pid_ptr(struct task *t)|static"}},
        {"a macro in the return type", "static ElfW(Addr)\nmake(ElfW(Addr) ip) {}",
         {"make|static ElfW(Addr) make(ElfW(Addr) ip)|static"}},
        {"a name made by a macro", "SYSCALL_DEFINE1(close, unsigned int, fd)\n{\n}\n"
                                   "int CONCAT (access, N) (void) {}",
         {"SYSCALL_DEFINE1|SYSCALL_DEFINE1(close, unsigned int, fd)",
          "CONCAT|int CONCAT (access, N) (void)"}},
        {"a macro that makes the name of its one argument",
         "size_t __XL_NPP(wcsxfrm)(wchar_t *ws1, size_t n)\n{\n}\n"
         "static void\nPREFIX(extract_number) (int *dest)\n{\n}\n",
         {"wcsxfrm|size_t __XL_NPP(wcsxfrm)(wchar_t *ws1, size_t n)",
          "extract_number|static void PREFIX(extract_number) (int *dest)|static"}},
        {"a type before a name in parentheses", "size_t\n(htab_size) (htab_t htab)\n{\n}\n",
         {"htab_size|size_t (htab_size) (htab_t htab)"}},
        {"K&R declarations of parameters that are functions",
         "static void\ntrecurse(root, action, level)\n\tconst node_t *root;\n"
         "\tvoid (*action)(const void *, VISIT, int);\n\tint level;\n{\n}\n"
         "int sorted(a, cmp) char *a; int cmp(const void *, const void *); {}",
         {"trecurse|static void trecurse(root, action, level)|static",
          "sorted|int sorted(a, cmp)"}},
        {"inside extern \"C\"", "extern \"C\" {\nint ec(void) {}\n}\nint next(void) {}",
         {"ec|int ec(void)", "next|int next(void)"}},
        {"after a struct and an initialiser",
         "struct s { int (*f)(void); };\nint a[] = { 1, 2 };\nint after(void) {}",
         {"after|int after(void)"}},
    };
    // Whole lists are compared, so a definition too many, one missing or a changed order fails as
    // well as a wrong text.
    for (const Case& c : cases) EXPECT_EQ(definitions_of(c.source), c.expected) << c.what;
}

TEST(ModernAnalysis, RejectedStatements) {
    // Each row has something that looks like a header or a body but must not count: a list ended
    // by ';', braces after '=' or after a struct tag, or a body inside a #define, which reaches
    // over its continued lines. The row with a function inside a body expects the outer one alone.
    const Case cases[] = {
        {"a prototype", "int f(void);", {}},
        {"a prototype whose ')' comes later", "int f(int a,\n      int b);", {}},
        {"a prototype with attributes", "int f(const char *, ...) __attribute__((format(printf, 1, 2)));", {}},
        {"function-pointer variables", "void (*fp)(int);\nint (*gp)(int) = g;", {}},
        {"a file-level macro call with ';'", "EXPORT_SYMBOL(f);\nDEFINE_MUTEX(lock);", {}},
        {"a file-level macro call without ';'", "weak_alias (a, b)\n", {}},
        {"initialisers", "struct ops o = { .f = g, .h = k(1) };\nint a[] = { f(1) };", {}},
        {"a #define body", "#define F(x) int x(void) { return 0; }\n#define G(x) \\\n  int x(void) \\\n  { }\n", {}},
        {"declarations and types",
         "int x;\nstruct s { int (*f)(void); };\ntypedef int (*fn)(int);\nenum e { A, B };", {}},
        {"a definition inside a body", "int f(void) {\n  int g(void) { }\n}\n", {"f|int f(void)"}},
        {"a union or struct whose tag a macro makes",
         "union PREFIX(fail_stack_elt)\n{\n  long int integer;\n};\nstruct E(link_map) {\n  int l;\n};", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(definitions_of(c.source), c.expected) << c.what;
}

TEST(ModernAnalysis, AMacroCallWithoutSemicolonDoesNotSwallowTheDefinitionAfterIt) {
    const zeb::CAnalysis found =
        zeb::analyse_c("weak_alias (a, b)\nint\nreal (void)\n{\n}\n"
                       "libc_hidden_def (x)\nlibc_freeres_fn (free_mem)\n{\n}\n");
    // This must stop the test on failure, because the lines below index both definitions.
    ASSERT_EQ(found.definitions.size(), 2u);
    EXPECT_EQ(found.definitions[0].name, "real");
    EXPECT_EQ(found.definitions[0].text, "int real (void)");
    // "weak_alias (a, b)" has 17 characters and its newline is the 18th, so counting from 0 the
    // 'int' stands at 18.
    EXPECT_EQ(found.definitions[0].offset, 18u);  // the 'int' on the second line
    EXPECT_EQ(found.definitions[1].name, "libc_freeres_fn");
    EXPECT_EQ(found.definitions[1].text, "libc_freeres_fn (free_mem)");
}

TEST(ModernAnalysis, OffsetAndNameOffset) {
    const std::string source = "/* c */\n\nstatic struct pid **\ntask_pid_ptr (struct t *t)\n{}\n";
    const zeb::CAnalysis found = zeb::analyse_c(source);
    ASSERT_EQ(found.definitions.size(), 1u);
    const zeb::FoundDefinition& d = found.definitions[0];
    // This offset counts in the source and skips the comment in front of the header, while
    // name_offset counts in the tidied text. They cannot be used for one another.
    EXPECT_EQ(d.offset, source.find("static"));
    EXPECT_EQ(d.text, "static struct pid ** task_pid_ptr (struct t *t)");
    // "static " takes 7 characters, "struct " 7, "pid " 4 and "** " 3, where the last blank stands
    // for the line break: 21 in all.
    EXPECT_EQ(d.name_offset, 21u);
    EXPECT_TRUE(d.is_static);
}

TEST(ModernAnalysis, ConditionalCompilation) {
    // Every branch starts again at the depth its #if had. With "int t(void) {" in both branches
    // the depth after the #endif is therefore 1, not 2, and a single '}' ends the body. What makes
    // a definition is a header with its body: two headers sharing one body give one entry with the
    // text of the first, one header with a body in each branch also gives one, but a header and
    // body in each branch give two. In the loop rows the branches end at depths 2 and 1, and the
    // '}' after done(n) must still end rx, or tx would be lost in its body.
    const Case cases[] = {
        {"#if 0 is not read", "#if 0\nint dead(void) {}\n#endif\nint live(void) {}",
         {"live|int live(void)"}},
        {"the #else of #if 0 counts", "#if 0\nint dead(void) {}\n#else\nint alive(void) {}\n#endif",
         {"alive|int alive(void)"}},
        {"#elif 0 is not read", "#ifdef A\nint a(void) {}\n#elif 0\nint z(void) {}\n#endif",
         {"a|int a(void)"}},
        {"two headers of one function give one entry",
         "#ifdef X\nint two(int a)\n#else\nint two(int a, int b)\n#endif\n{\n}\nint after(void) {}",
         {"two|int two(int a)", "after|int after(void)"}},
        {"braces opened in both branches do not shift the depth",
         "#ifdef X\nint t(void) {\n#else\nint t(void) {\n#endif\n  return 0;\n}\nint after(void) {}",
         {"t|int t(void)", "after|int after(void)"}},
        {"an if opened in both branches of a body",
         "int f(int a) {\n#ifdef X\n  if (a) {\n#else\n  if (!a) {\n#endif\n  }\n}\nint g(void) {}",
         {"f|int f(int a)", "g|int g(void)"}},
        {"definitions of other branches are found too",
         "#ifdef A\nint a1(void) {}\n#elif defined(B)\nint a2(void) {}\n#else\nint a3(void) {}\n#endif",
         {"a1|int a1(void)", "a2|int a2(void)", "a3|int a3(void)"}},
        {"nested conditionals",
         "#if A\n#if 0\nint x(void) {}\n#else\nint y(void) {}\n#endif\n#else\nint z(void) {}\n#endif",
         {"y|int y(void)", "z|int z(void)"}},
        {"a body and a stub in two branches are two definitions",
         "#ifdef CONFIG_A\nint stub(int a)\n{\n  return real(a);\n}\n#else\n"
         "static inline int stub(int a) { return 0; }\n#endif\nint after(void) {}",
         {"stub|int stub(int a)", "stub|static inline int stub(int a)|static", "after|int after(void)"}},
        {"one copy for each system",
         "#if defined(__linux__)\nint now(void) {}\n#elif defined(_WIN32)\nint now(void) {}\n"
         "#else\nint now(void) {}\n#endif\n",
         {"now|int now(void)", "now|int now(void)", "now|int now(void)"}},
        {"names made by one macro in two branches are two functions",
         "#ifdef WANT_WIDE\nsize_t __XL_NPP(wcsxfrm)(wchar_t *d)\n{\n}\n#else\n"
         "size_t __XL_NPP(strxfrm)(char *d)\n{\n}\n#endif\n",
         {"wcsxfrm|size_t __XL_NPP(wcsxfrm)(wchar_t *d)", "strxfrm|size_t __XL_NPP(strxfrm)(char *d)"}},
        {"a loop closed in the #else branch only",
         "static void rx(int n)\n{\n\tfor (x = 0; x < n; x++) {\n#ifdef REFERENCE\n\t\tget(x);\n"
         "#else\n\t\tif (x) {\n\t\t\tput(x);\n\t\t}\n\t}\n#endif\n\tdone(n);\n}\n\n"
         "static void tx(void)\n{\n}\n",
         {"rx|static void rx(int n)|static", "tx|static void tx(void)|static"}},
        {"a loop closed in the #if branch only",
         "static void rx(int n)\n{\n\tfor (x = 0; x < n; x++) {\n#ifndef REFERENCE\n"
         "\t\tput(x);\n\t}\n#else\n\t\tget(x);\n#endif\n\tdone(n);\n}\n\n"
         "static void tx(void)\n{\n}\n",
         {"rx|static void rx(int n)|static", "tx|static void tx(void)|static"}},
        {"a body that only the #else branch leaves open",
         "#if X\nvoid f(void) {\n  a();\n}\n#else\nvoid f(void) {\n#endif\n  b();\n}\nint g(void) {}",
         {"f|void f(void)", "f|void f(void)", "g|int g(void)"}},
        {"a header written once with a body in each branch is one definition",
         "int f(void)\n#ifdef A\n{\n  a();\n}\n#else\n{\n  b();\n}\n#endif\nint g(void) {}",
         {"f|int f(void)", "g|int g(void)"}},
        {"a header begun before an #if and given a body in a later branch stands in the order of the text",
         "int f(void)\n#ifdef A\n;\nint g(void) {}\n#else\n{\n}\n#endif\n",
         {"f|int f(void)", "g|int g(void)"}},
        {"#if without #endif", "#ifdef A\nint a(void) {}\n", {"a|int a(void)"}},
        {"#endif and #else without #if", "#endif\n#else\nint a(void) {}\n", {"a|int a(void)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(definitions_of(c.source), c.expected) << c.what;
}

TEST(ModernAnalysis, CallsAndUses) {
    // Calls are reported each time, but a name used without a call only once in a body, so handler
    // appears once beside two calls of register_cb. Names the function declares itself, its
    // labels, tags and members are left out. "x = a * b;" is a product and not a declaration, so
    // all three names are uses. Unlike definitions, calls under #if 0 are reported, and they keep
    // their place in the order of the text.
    const Case cases[] = {
        {"return f(x) records f", "int m(void) { return f(x); }", {"m>f", "m~x"}},
        {"blanks and comments before the '('", "int m(void) { g /* c */\n (1); h\t(2); }",
         {"m>g", "m>h"}},
        {"keywords never count",
         "int m(int a) { if (a) while (a) return sizeof(a) + _Alignof(int) + "
         "__builtin_offsetof(struct s, a); }",
         {}},
        {"members are not functions", "int m(struct s *p) { p->fn(1); p->q.gn(2); }", {}},
        {"only inside bodies", "int a[] = { f(1) };\nint m(void) {}\nint b = g(2);", {}},
        {"not in preprocessor lines",
         "int m(void) {\n#if defined(X) && F(1)\n#define M() foo()\n#endif\n  bar();\n}",
         {"m>bar"}},
        {"a name used without a call, reported once",
         "int m(void) { register_cb(handler); register_cb(handler); }",
         {"m>register_cb", "m~handler", "m>register_cb"}},
        {"parameters, locals, labels, gotos and tags are not uses",
         "int m(int a, char *b[]) {\n  int count = 0, *p = &count, n;\n  struct s *q;\n"
         "out:\n  goto out;\n  return a + count;\n}",
         {}},
        {"names passed in a declaration's initialiser are uses",
         "int m(void) {\n  char *s = once(&p, make, drop), *t = 0, u;\n  x = a * b;\n}",
         {"m>once", "m~p", "m~make", "m~drop", "m~x", "m~a", "m~b"}},
        {"a local prototype is not a call", "int m(void) { int helper(int); }", {}},
        {"a function pointer stored in a local",
         "int m(void) { int (*fp)(void) = target; fp = other; }", {"m~target", "m~other"}},
        {"calls in a branch that is not read", "int m(void) {\n#if 0\n  old();\n#endif\n}",
         {"m>old"}},
        {"calls in other branches", "int m(void) {\n#ifdef A\n  a();\n#else\n  b();\n#endif\n}",
         {"m>a", "m>b"}},
        {"a use just before an #if 0 comes before the calls in it, as in the text",
         "int m(void) {\n  n = x\n#if 0\n  + old()\n#endif\n  ;\n}", {"m~n", "m~x", "m>old"}},
        {"a K&R body", "int m(a) int a; { return g(a); }", {"m>g"}},
        {"a function named by a macro is called through it, and its name is a use",
         "int m(char *s) { return __XL_NPP(_stdlib_strto_ll)(s, 0); }",
         {"m>__XL_NPP", "m~_stdlib_strto_ll"}},
    };
    for (const Case& c : cases) EXPECT_EQ(calls_of(c.source), c.expected) << c.what;
}

// The calls found, one "definition>callee" each: the definition by its
// index, so that copies of one name are told apart.
std::vector<std::string> calls_by_definition(std::string_view source) {
    const zeb::CAnalysis found = zeb::analyse_c(source);
    std::vector<std::string> out;
    for (const zeb::FoundCall& c : found.calls) {
        // Uses without a call are dropped here; this view is only about which copy of a function a
        // call is charged to.
        if (c.is_call) out.push_back(std::to_string(c.definition) + ">" + std::string(c.callee));
    }
    // The number of definitions is added at the end, so that a definition without any call, or one
    // split in two, shows in the comparison too.
    out.push_back(std::to_string(found.definitions.size()) + " definitions");
    return out;
}

TEST(ModernAnalysis, TheCallsOfEachCopyAreItsOwn) {
    // The index is the place in the final list of definitions, which follows the headers in the
    // text. In the row where g stands between the header of f and its body, f is 0 and g is 1
    // although the body of g is met first, so the calls read "1>a" and then "0>b". Code after the
    // #endif belongs to the copy whose body is still open: b() goes to definition 1 when only the
    // #else branch left one open, and both(a) to the one definition its two headers share.
    const Case cases[] = {
        {"a body and a stub",
         "#ifdef A\nint f(int a)\n{\n  return real(a);\n}\n#else\nint f(int a)\n{\n  return fake(a);\n}\n"
         "#endif\nint g(void) { h(); }",
         {"0>real", "1>fake", "2>h", "3 definitions"}},
        {"two headers of one body are one definition with the calls of both",
         "#ifdef W\nint f(long a) {\n  wide(a);\n#else\nint f(int a) {\n  narrow(a);\n#endif\n"
         "  both(a);\n}\nint g(void) { h(); }",
         {"0>wide", "0>narrow", "0>both", "1>h", "2 definitions"}},
        {"after a loop closed in the #else branch only",
         "static void rx(int n)\n{\n\tfor (x = 0; x < n; x++) {\n#ifdef REFERENCE\n\t\tget(x);\n"
         "#else\n\t\tif (x) {\n\t\t\tput(x);\n\t\t}\n\t}\n#endif\n\tdone(n);\n}\n\n"
         "static void tx(void)\n{\n\tsend();\n}\n",
         {"0>get", "0>put", "0>done", "1>send", "2 definitions"}},
        {"the bodies of a header written once before the #if",
         "int f(void)\n#ifdef A\n{\n  a();\n}\n#else\n{\n  b();\n}\n#endif\nint g(void) { c(); }",
         {"0>a", "0>b", "1>c", "2 definitions"}},
        {"calls follow their definition when it is listed in the order of the text",
         "int f(void)\n#ifdef A\n;\nint g(void) { a(); }\n#else\n{\n  b();\n}\n#endif\n",
         {"1>a", "0>b", "2 definitions"}},
        {"a body that only the #else branch leaves open goes on in that copy",
         "#if X\nvoid f(void) {\n  a();\n}\n#else\nvoid f(void) {\n#endif\n  b();\n}\n"
         "int g(void) { c(); }",
         {"0>a", "1>b", "2>c", "3 definitions"}},
    };
    for (const Case& c : cases) EXPECT_EQ(calls_by_definition(c.source), c.expected) << c.what;
}

TEST(ModernAnalysis, CallOffsetsAndDefinitions) {
    const std::string source = "int a(void) { x(); }\nstatic int b(void)\n{\n  return  y (1);\n}\n";
    const zeb::CAnalysis found = zeb::analyse_c(source);
    ASSERT_EQ(found.calls.size(), 2u);
    // The offset is that of the first letter of the name, not of the '(', which may stand apart
    // from it as in "y (1)".
    EXPECT_EQ(found.calls[0].offset, source.find("x("));
    EXPECT_EQ(found.calls[0].definition, 0u);
    EXPECT_EQ(found.calls[1].offset, source.find("y ("));
    EXPECT_EQ(found.calls[1].definition, 1u);
    // The pointers are compared, not the letters: a callee is a view into the source, so the
    // source has to outlive the analysis.
    EXPECT_EQ(found.calls[1].callee.data(), source.data() + source.find("y ("));
    EXPECT_TRUE(found.calls[1].is_call);
}

TEST(ModernAnalysis, BadInputEndsWithoutHarm) {
    // Unclosed comments, strings, brackets and conditionals must end with the text. The rows of 1
    // << 20 brackets would exhaust the stack of a reader that called itself once for each bracket.
    std::vector<std::string> inputs = {
        "}}}}{{{{ int f(void) {",
        "/* never closed\nint f(void) {}",
        "int f(void) { s = \"never closed\n g(); }",
        "#if A\n#if B\nint f(void) {",
        "int f(((((((((((((((void) {}",
        "))))) int f(void) {}",
        std::string(1 << 20, '('),
        std::string(1 << 20, '{') + std::string(1 << 20, '}'),
    };
    // Each of the 100000 groups might be the parameter list of the final "{}". Looking back
    // through all of them from each one would take time growing with the square of their number.
    std::string many_groups;
    for (int i = 0; i < 100000; ++i) many_groups += "a(int)";
    inputs.push_back(many_groups + "{}");
    // Kept without its body, because the string is used again below, where the result itself is
    // checked.
    std::string knr = "f(a)";
    for (int i = 0; i < 10000; ++i) knr += " int a;";
    inputs.push_back(knr + "{}");
    // 100000 conditionals that are never closed, each of which also leaves a function body open.
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "#ifdef A\nint a" + std::to_string(i) + "(void) {\n";
    inputs.push_back(nested);
    std::string uneven = "int f(void) {\n";  // branches of other depths, no '}' to end on
    for (int i = 0; i < 100000; ++i) uneven += "#ifdef A\n {\n#else\n#endif\n x;\n";
    inputs.push_back(uneven);
    std::string guarded;  // a long statement, and many #if inside it
    // If each #if saved a copy of the statement so far, 3000 words times 100000 conditionals would
    // make 300 million copied words.
    for (int i = 0; i < 3000; ++i) guarded += "x ";
    for (int i = 0; i < 100000; ++i) guarded += "\n#ifdef A\n#endif\n";
    inputs.push_back(guarded);
    // The standard fixes the numbers this generator gives for a seed, so the same 65536 bytes,
    // zero bytes among them, are read on each run.
    std::mt19937 random(7);
    std::string binary(1 << 16, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    inputs.push_back(binary);
    // What is found in such texts is left open; only the promises to callers are checked. Each
    // offset lies inside the text, each name inside its header and each callee inside the source,
    // and every call has a definition to belong to.
    for (const std::string& text : inputs) {
        const zeb::CAnalysis found = zeb::analyse_c(text);
        for (const zeb::FoundDefinition& d : found.definitions) {
            EXPECT_LT(d.offset, text.size());
            EXPECT_LE(d.name_offset + d.name.size(), d.text.size());
        }
        for (const zeb::FoundCall& c : found.calls) {
            EXPECT_LT(c.definition, found.definitions.size());
            EXPECT_LE(c.offset + c.callee.size(), text.size());
        }
    }
    // Stray ')' at the start are passed over and must not hide the definition after them. The list
    // type is written out because a bare braced list gives the macro no type to deduce.
    EXPECT_EQ(definitions_of("))))) int f(void) {}"), List{"f|int f(void)"});
    // The number of old-style declarations has no limit that this reaches: 10000 of them still
    // lead from the header to its body.
    EXPECT_EQ(definitions_of(knr + "{}"), List{"f|f(a)"});
}

struct ShortenCase {
    const char* text;
    // The greatest length wanted, the closing "...)" included; a text of exactly this length is
    // left alone.
    size_t width;
    const char* shortened;
};

TEST(ModernAnalysis, ShorteningInsideTheParameterList) {
    // With width 30, "int function_name(" takes 18 and "...)" takes 4, which leaves 8 for "int
    // alph". With width 37 there is room for 15, but the 15th is a blank and is dropped, so the
    // result has 36. The part up to the '(' of the last list is never cut: at width 10 "static int
    // long_name(...)" still has 25 characters, so a caller cannot count on the width being kept.
    const ShortenCase cases[] = {
        {"int f(void)", 11, "int f(void)"},
        {"int f(void)", 80, "int f(void)"},
        {"int function_name(int alpha, int beta)", 30, "int function_name(int alph...)"},
        {"int function_name(int alpha, int beta)", 37, "int function_name(int alpha, int...)"},
        {"int f(int a, int b)", 12, "int f(in...)"},
        {"static int long_name(int a)", 10, "static int long_name(...)"},
        {"static void (*get(int s))(int)", 20, "static void (*get(int s))(...)"},
    };
    for (const ShortenCase& c : cases) {
        EXPECT_EQ(zeb::shorten_definition_text(c.text, c.width), c.shortened)
            << c.text << " " << c.width;
    }
}

TEST(ModernAnalysis, ShorteningAFoundDefinitionKeepsItsName) {
    const zeb::CAnalysis found =
        zeb::analyse_c("static void (*get(int s))(int first, int second) {}\n"
                       "int (paren) (int x, int y) {}\n");
    ASSERT_EQ(found.definitions.size(), 2u);
    // The list cut is the last one, not the "(int s)" that belongs to get: 26 characters lead up
    // to it, "int fi" adds 6 and "...)" 4, which makes 36.
    EXPECT_EQ(zeb::shorten_definition_text(found.definitions[0], 36),
              "static void (*get(int s))(int fi...)");
    // Here the first group holds only the name and must stay whole: 13 characters, then "int" and
    // "...)" make 20.
    EXPECT_EQ(zeb::shorten_definition_text(found.definitions[1], 20), "int (paren) (int...)");
    // A text whose last group holds the name is kept whole.
    zeb::FoundDefinition odd{0, "int (x(a, b) + name(c))", 13, "name", false};
    // The name matters more than the width: 23 characters come back although 10 were asked for.
    EXPECT_EQ(zeb::shorten_definition_text(odd, 10), odd.text);
}

}  // namespace
