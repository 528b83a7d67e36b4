#include "output/json_output.h"

// Every string is checked to be UTF-8 as it is written (it always is: the
// texts go through as_utf8 first). Set as the default flags, because the
// pretty writer of RapidJSON 1.1 takes its base class with the default ones.
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteValidateEncodingFlag
#include <rapidjson/prettywriter.h>

#include <string>
#include <string_view>

#include "output/run_model.h"
#include "output/utf8_text.h"
#include "platform/file_io.h"
#include "run/run_context.h"

namespace zeb {

namespace {

// RapidJSON's output stream over one of our buffered writers.
class WriterStream {
public:
    using Ch = char;
    explicit WriterStream(FdWriter& out) : out_(out) {}
    void Put(char c) { out_.put(c); }
    void Flush() {}  // the owner of the writer flushes it when it closes it

private:
    FdWriter& out_;
};

using Json = rapidjson::PrettyWriter<WriterStream>;

class JsonDocument {
public:
    JsonDocument(RunContext& ctx, const OutputModel& model, FdWriter& out)
        : ctx_(ctx), model_(model), stream_(out), json_(stream_) {
        json_.SetIndent(' ', 2);
    }

    void write() {
        json_.StartObject();
        write_run();
        write_files();
        write_definitions();
        write_calls();
        write_modules();
        json_.EndObject();
        stream_.Put('\n');
    }

private:
    void key(const char* name) { json_.Key(name); }
    void text(std::string_view t) {
        std::string_view valid = as_utf8(t, scratch_);
        json_.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
    void number(const char* name, int64_t value) {
        key(name);
        json_.Int64(value);
    }
    void flag(const char* name, bool value) {
        key(name);
        json_.Bool(value);
    }

    void write_run() {
        const ListingOptions& o = ctx_.outputs.switches;
        key("zeb");
        json_.StartObject();
        key("version");
        text("3.4.0");
        key("mode");
        text(ctx_.mode.modern ? "modern" : "default");
        key("switches");
        json_.StartObject();
        number("page_length", o.page_length);
        number("page_width", o.page_width);
        number("first_page", o.page_number);
        key("first_section");
        if (o.use_sections) json_.Int(o.section_number);
        else json_.Null();
        flag("number_lines", o.number_lines != 0);
        flag("one_function_per_page", o.one_function_per_page != 0);
        flag("sort_by_name", o.sort_by_name != 0);
        flag("printer_codes", o.printer_codes != 0);
        flag("double_strike", o.strike_mode != 1);
        flag("extra_lines", o.extra_lines != 0);
        key("contents");
        text(o.toc_mode == 1 ? "table_only" : o.toc_mode == -1 ? "no_table" : "all");
        json_.EndObject();
        json_.EndObject();
    }

    void write_files() {
        key("files");
        json_.StartArray();
        for (const FileEntry& f : ctx_.files.entries) {
            json_.StartObject();
            const std::string& name = display_name(f);
            key("name");
            text(name);
            if (!is_valid_utf8(name)) {
                key("name_bytes");
                text(hex_bytes(name));
            }
            flag("stdin", f.is_stdin);
            flag("listed", f.listed);
            number("bytes", static_cast<int64_t>(f.bytes));
            number("lines", f.lines);
            number("first_page", f.first_page);
            number("section", f.section);
            json_.EndObject();
        }
        json_.EndArray();
    }

    void write_definitions() {
        key("definitions");
        json_.StartArray();
        for (size_t d = 0; d < model_.definitions.size(); ++d) {
            const TocEntry& e = *model_.definitions[d];
            json_.StartObject();
            key("name");
            text(model_.names[d]);
            number("file", e.file_index);
            number("line", e.line);
            number("page", e.page);
            flag("static", model_.is_static[d] != 0);
            key("text");
            text(e.text);
            json_.EndObject();
        }
        json_.EndArray();
    }

    void write_calls() {
        key("calls");
        json_.StartArray();
        const auto& refs = ctx_.scan.call_refs;
        for (size_t i = 0; i < refs.size(); ++i) {
            const CallRef& r = refs[i];
            json_.StartObject();
            key("caller");
            if (r.caller_definition >= 0) json_.Int(r.caller_definition);
            else json_.Null();
            key("callee");
            if (model_.callee[i] >= 0) json_.Int(model_.callee[i]);
            else text(r.callee);
            number("file", r.file_index);
            number("line", r.line);
            json_.EndObject();
        }
        json_.EndArray();
    }

    void module_list(const char* name, const XrefNode* list) {
        key(name);
        json_.StartArray();
        for (const XrefNode* n = list; n != nullptr; n = n->next) json_.Int(n->value);
        json_.EndArray();
    }

    void write_modules() {
        key("modules");
        json_.StartArray();
        for (int m = 0; m < ctx_.files.file_count(); ++m) {
            json_.StartObject();
            number("file", m);
            module_list("uses", ctx_.xref.module_uses[static_cast<size_t>(m)]);
            module_list("used_by", ctx_.xref.module_used_by[static_cast<size_t>(m)]);
            json_.EndObject();
        }
        json_.EndArray();
    }

    RunContext& ctx_;
    const OutputModel& model_;
    WriterStream stream_;
    Json json_;
    std::string scratch_;
};

}  // namespace

void write_json(RunContext& ctx, const OutputModel& model, FdWriter& out) {
    JsonDocument(ctx, model, out).write();
}

}  // namespace zeb
