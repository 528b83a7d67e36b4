#include "output/json_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/view.h"
#include "platform/file_io.h"
#include "support/fake_platform.h"

namespace zeb {
namespace {

// The JSON document of a run put together by hand.
std::string json_of(RunContext& ctx) {
    return zebtest::written_by([&](FdWriter& out) {
        const FunctionIndex index = zebtest::finished_index(ctx);
        write_json(ModelView(ctx.model, ctx.settings, index), out);
    });
}

// Calls recorded outside any definition (no run of the readers makes them
// today) are written with a null caller, whether their bare name goes in
// one piece or through the writer's string path.
TEST(JsonCalls, ACallerOutsideEveryDefinitionIsNull) {
    zebtest::FakePlatform platform;
    RunContext ctx(platform);
    ctx.model.files.entries.push_back(FileEntry{false, "a.c"});
    ctx.model.xref.module_uses.assign(1, nullptr);
    ctx.model.xref.module_used_by.assign(1, nullptr);
    ctx.model.calls.record(0, 0, "puts", 3, -1);
    ctx.model.calls.record(0, 0, "caf\xE9", 4, -1);
    const std::string json = json_of(ctx);
    EXPECT_NE(json.find("\"definitions\":[],\"calls\":[[null,\"puts\",0,3,\"call\"],"
                        "[null,\"caf\xEF\xBF\xBD\",0,4,\"call\"]],\"modules\":"),
              std::string::npos)
        << json;
}

// What the calls hold: a name called (a word of a comment or a number before
// a "(" is no name), and a name used as a value only where it is a defined
// function; such a use is a reference.
TEST(JsonCalls, OnlyNamesCalledAndDefinedFunctionsUsedAsValues) {
    zebtest::FakePlatform platform;
    RunContext ctx(platform);
    ctx.model.files.entries.push_back(FileEntry{false, "a.c"});
    ctx.findings.definition_text = "int f(void)";
    zebtest::add_toc_entry(ctx);
    const int f = ctx.findings.current_function_id;
    CallTable& calls = ctx.model.calls;
    calls.record(0, f, "4 pairs", 2, 0);         // the line reader's word: no name
    calls.record(0, f, "320", 3, 0);             // a number
    calls.record(0, f, "puts", 4, 0);            // a library call
    calls.record(0, f, "NULL", 5, 0, true);      // a macro used: no function
    calls.record(0, f, "f", 6, 0, true);         // the defined function as a value
    calls.record(0, f, "f", 7, 0);               // and called
    calls.record(0, f, "_x$1", 8, 0);            // a name as compilers take them
    zebtest::link_calls(ctx);
    const std::string json = json_of(ctx);
    EXPECT_NE(json.find("\"calls\":[[0,\"puts\",0,4,\"call\"],[0,0,0,6,\"reference\"],"
                        "[0,0,0,7,\"call\"],[0,\"_x$1\",0,8,\"call\"]],"),
              std::string::npos)
        << json;
}

}  // namespace
}  // namespace zeb
