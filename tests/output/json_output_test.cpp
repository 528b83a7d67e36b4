#include "output/json_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/view.h"
#include "platform/file_io.h"
#include "support/fake_platform.h"

namespace zeb {
namespace {

// The JSON document of a run put together by hand, read back from a
// temporary file.
std::string json_of(RunContext& ctx) {
    std::FILE* f = std::tmpfile();
    {
        FdWriter out(fileno(f), Sink::standard_output);
        const FunctionIndex index = zebtest::finished_index(ctx);
        write_json(ModelView(ctx.model, ctx.settings, index), out);
        out.flush();
    }
    std::rewind(f);
    std::string result;
    int c;
    while ((c = std::fgetc(f)) != EOF) result += static_cast<char>(c);
    std::fclose(f);
    return result;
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
    EXPECT_NE(json.find("\"definitions\":[],\"calls\":[[null,\"puts\",0,3],"
                        "[null,\"caf\xEF\xBF\xBD\",0,4]],\"modules\":"),
              std::string::npos)
        << json;
}

}  // namespace
}  // namespace zeb
