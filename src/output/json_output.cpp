#include "output/json_output.h"

// The string writer skips over runs of plain characters sixteen at a time.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/c_lexer.h"
#include "model/settings.h"
#include "model/view.h"
#include "output/utf8_text.h"
#include "platform/file_io.h"
#include "platform/find_any.h"
#include "version.h"

namespace zeb {

namespace {

// Strings are UTF-8 when they reach the writer: every text goes through
// as_utf8 first, so the writer's own check of each byte is not asked for.
// It writes into a buffer that is handed to our writer, and emptied,
// whenever it holds a block: the document is never held whole.
using Json = rapidjson::Writer<rapidjson::StringBuffer>;
// The schema the document follows (doc/zeb.schema.json), by its version.
constexpr const char json_schema_id[] = "https://zeb.invalid/schema/2/zeb.schema.json";
constexpr size_t block_size = 64 * 1024;

class JsonDocument {
public:
    JsonDocument(const ModelView& view, FdWriter& out)
        : view_(view), out_(out), buffer_(nullptr, 2 * block_size),
          json_(buffer_) {}

    void write() {
        json_.StartObject();
        write_run();
        write_files();
        write_definitions();
        write_calls();
        write_modules();
        json_.EndObject();
        // The newline goes straight into the buffer, past the writer, whose document is complete
        // by now. The last hand_over is needed for whatever is still short of a block.
        buffer_.Put('\n');
        hand_over();
    }

private:
    // Can be called in the middle of an array: the writer keeps its nesting and comma state apart
    // from the buffer, so emptying it loses nothing. Clear keeps the memory for the next block.
    void hand_over() {
        out_.write(buffer_.GetString(), buffer_.GetSize());
        buffer_.Clear();
    }
    // After each record: a full block goes out.
    void spill() {
        if (buffer_.GetSize() >= block_size) hand_over();
    }

    // A piece of JSON written as it stands, in the place of a value: the
    // writer puts the comma before it and counts it (a raw value of no
    // bytes), and the bytes go into its buffer in one copy, where the
    // writer's own raw value copies them one by one.
    void raw(const char* json, size_t size, rapidjson::Type type) {
        json_.RawValue(json, 0, type);
        std::memcpy(buffer_.Push(size), json, size);
    }
    // The keys are our own names, plain ASCII that needs no escape: the
    // writer takes each one quoted as it stands, in the place of a key.
    template <size_t N>
    void key(const char (&quoted)[N]) {
        raw(quoted, N - 1, rapidjson::kStringType);
    }
    void text(std::string_view t) {
        if (needs_no_escape(t)) {
            // as the writer would write it: quoted, every byte as it stands
            json_.RawValue(t.data(), 0, rapidjson::kStringType);
            char* to = buffer_.Push(t.size() + 2);
            to[0] = '"';
            std::memcpy(to + 1, t.data(), t.size());
            to[t.size() + 1] = '"';
            return;
        }
        std::string_view valid = as_utf8(t, scratch_);
        json_.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
    // Printable ASCII but for the quote and the backslash: most names and
    // headers.
    static bool needs_no_escape(std::string_view t) {
        const char* p = t.data();
        size_t n = t.size();
#ifdef __SSE2__
        // (a signed byte below ' ' is a control character or no ASCII)
        for (; n >= 16; p += 16, n -= 16) {
            const __m128i b = load16(p);
            const __m128i bad = _mm_or_si128(
                _mm_or_si128(_mm_cmplt_epi8(b, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7f))),
                _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('"')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\\'))));
            if (_mm_movemask_epi8(bad) != 0) return false;
        }
#endif
        for (; n > 0; ++p, --n) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
        }
        return true;
    }
    template <size_t N>
    void number(const char (&name)[N], int value) {
        key(name);
        json_.Int(value);
    }
    template <size_t N>
    void flag(const char (&name)[N], bool value) {
        key(name);
        json_.Bool(value);
    }

    void write_run() {
        const ListingOptions& o = view_.settings.options;
        key("\"zeb\"");
        json_.StartObject();
        key("\"version\"");
        text(ZEB_VERSION);
        key("\"schema\"");
        text(json_schema_id);
        key("\"mode\"");
        text(view_.settings.mode.modern ? "modern" : "default");
        key("\"switches\"");
        json_.StartObject();
        number("\"page_length\"", o.page_length);
        number("\"page_width\"", o.page_width);
        number("\"first_page\"", o.page_number);
        key("\"first_section\"");
        if (o.use_sections) json_.Int(o.section_number);
        else json_.Null();
        flag("\"number_lines\"", o.number_lines != 0);
        flag("\"one_function_per_page\"", o.one_function_per_page != 0);
        flag("\"sort_by_name\"", o.sort_by_name != 0);
        flag("\"printer_codes\"", o.printer_codes != 0);
        flag("\"double_strike\"", o.strike_mode != 1);
        flag("\"extra_lines\"", o.extra_lines != 0);
        key("\"contents\"");
        text(o.toc_mode == 1 ? "table_only" : o.toc_mode == -1 ? "no_table" : "all");
        json_.EndObject();
        json_.EndObject();
    }

    void write_files() {
        key("\"files\"");
        json_.StartArray();
        for (const FileEntry& f : view_.files().entries) {
            json_.StartObject();
            const std::string& name = display_name(f);
            key("\"name\"");
            text(name);
            if (!is_valid_utf8(name)) {
                key("\"name_bytes\"");
                text(hex_bytes(name));
            }
            flag("\"stdin\"", f.is_stdin);
            flag("\"listed\"", f.listed);
            key("\"bytes\"");
            json_.Uint64(f.bytes);
            number("\"lines\"", f.lines);
            number("\"first_page\"", f.first_page);
            number("\"section\"", f.section);
            json_.EndObject();
            spill();
        }
        json_.EndArray();
    }

    // Pieces of JSON put together by hand, for the records written
    // thousands of times: the writer places one value, not each of its
    // parts, and the bytes go straight into its buffer.
    class Piece {
    public:
        explicit Piece(char* to) : begin_(to), p_(to) {}
        void add(std::string_view t) {
            std::memcpy(p_, t.data(), t.size());
            p_ += t.size();
        }
        void add_int(int value) { p_ = std::to_chars(p_, p_ + 12, value).ptr; }
        // a text that needs no escape, as the writer writes it
        void add_text(std::string_view t) {
            *p_++ = '"';
            add(t);
            *p_++ = '"';
        }
        size_t size() const { return static_cast<size_t>(p_ - begin_); }

    private:
        char* begin_;
        char* p_;
    };
    // Room for a piece of at most `most` bytes, in the place of a value.
    Piece begin_piece(size_t most, rapidjson::Type type) {
        json_.RawValue("", 0, type);
        return Piece(buffer_.Push(most));
    }
    void end_piece(const Piece& piece, size_t most) { buffer_.Pop(most - piece.size()); }

    void write_definitions() {
        key("\"definitions\"");
        json_.StartArray();
        for (size_t d = 0; d < view_.definition_count(); ++d) {
            const TocEntry& e = view_.definition(d);
            const std::string_view name = view_.name(d);
            const bool is_static = view_.is_static(d);
            if (needs_no_escape(name) && needs_no_escape(e.text)) {
                const size_t most = name.size() + e.text.size() + 128;
                Piece piece = begin_piece(most, rapidjson::kObjectType);
                piece.add("{\"name\":");
                piece.add_text(name);
                piece.add(",\"file\":");
                piece.add_int(e.file_index);
                piece.add(",\"line\":");
                piece.add_int(e.line);
                piece.add(",\"page\":");
                piece.add_int(e.page);
                piece.add(is_static ? ",\"static\":true" : ",\"static\":false");
                piece.add(",\"text\":");
                piece.add_text(e.text);
                piece.add("}");
                end_piece(piece, most);
                spill();
                continue;
            }
            json_.StartObject();
            key("\"name\"");
            text(name);
            number("\"file\"", e.file_index);
            number("\"line\"", e.line);
            number("\"page\"", e.page);
            flag("\"static\"", is_static);
            key("\"text\"");
            text(e.text);
            json_.EndObject();
            spill();
        }
        json_.EndArray();
    }

    // Each call is [caller, callee, file, line, kind]: thousands of them, so
    // no keys repeated in each. The caller is null outside a definition; the
    // callee is the definition it leads to, or its bare name; the kind says
    // whether the name is called or used as a value. A use that several
    // definitions may answer gives them after the kind.
    void write_calls() {
        key("\"calls\"");
        json_.StartArray();
        for (const CallRef& r : view_.calls()) {
            const int callee = view_.callee_definition(r);
            const std::vector<int>* candidates = view_.candidates(r);
            const std::string_view name = callee < 0 ? view_.callee_name(r) : std::string_view();
            if (!listed(r, callee, candidates, view_.callee_name(r))) continue;
            const std::string_view kind = r.is_reference() ? "\"reference\"" : "\"call\"";
            if (needs_no_escape(name) && candidates == nullptr) {
                // numbers, and a name if any: in one piece
                const size_t most = name.size() + 80;
                Piece piece = begin_piece(most, rapidjson::kArrayType);
                piece.add("[");
                if (r.caller_definition >= 0) piece.add_int(r.caller_definition);
                else piece.add("null");
                piece.add(",");
                if (callee >= 0) piece.add_int(callee);
                else piece.add_text(name);
                piece.add(",");
                piece.add_int(r.file_index);
                piece.add(",");
                piece.add_int(r.line);
                piece.add(",");
                piece.add(kind);
                piece.add("]");
                end_piece(piece, most);
            } else {
                json_.StartArray();
                if (r.caller_definition >= 0) json_.Int(r.caller_definition);
                else json_.Null();
                text(name);
                json_.Int(r.file_index);
                json_.Int(r.line);
                raw(kind.data(), kind.size(), rapidjson::kStringType);
                if (candidates != nullptr) {
                    json_.StartArray();
                    for (int id : *candidates) json_.Int(view_.first_definition(id));
                    json_.EndArray();
                }
                json_.EndArray();
            }
            spill();
        }
        json_.EndArray();
    }

    // What the calls hold: every name called that is a name (the line reader
    // also takes the words of a comment or a number before a "("), and
    // every name used as a value that is a defined function.
    static bool listed(const CallRef& r, int callee, const std::vector<int>* candidates,
                       std::string_view name) {
        if (r.is_reference()) return callee >= 0 || candidates != nullptr;
        return is_identifier(name);
    }
    // A name as C writes one (with the '$' and the bytes from 0x80 up that
    // compilers take in names too).
    static bool is_identifier(std::string_view name) {
        if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
        return std::all_of(name.begin(), name.end(), is_word);
    }

    template <size_t N>
    void module_list(const char (&name)[N], const XrefNode* list) {
        key(name);
        json_.StartArray();
        // An empty list gives [], so both keys are there for each module.
        for (const XrefNode* n = list; n != nullptr; n = n->next) json_.Int(n->value);
        json_.EndArray();
    }

    void write_modules() {
        key("\"modules\"");
        json_.StartArray();
        for (int m = 0; m < view_.file_count(); ++m) {
            json_.StartObject();
            number("\"file\"", m);
            module_list("\"uses\"", view_.uses(m));
            module_list("\"used_by\"", view_.used_by(m));
            json_.EndObject();
            spill();
        }
        json_.EndArray();
    }

    const ModelView& view_;
    FdWriter& out_;
    // Must stay declared before json_, which is built on it: members are constructed in the order
    // of their declarations.
    rapidjson::StringBuffer buffer_;
    Json json_;
    std::string scratch_;
};

}  // namespace

void write_json(const ModelView& view, FdWriter& out) { JsonDocument(view, out).write(); }

}  // namespace zeb
