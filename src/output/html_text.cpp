#include "output/html_text.h"

#include <bit>
#include <cstring>

#include "output/pdf_text.h"
#include "platform/file_io.h"
#include "platform/find_any.h"

namespace zeb {

namespace {

// What becomes of one byte of ASCII in a page: 0 nothing, it stands as it is.
constexpr unsigned char needs_work = 1;
struct AsciiTable {
    unsigned char of[128] = {};
    constexpr AsciiTable() {
        for (int c = 0; c < 0x20; ++c) of[c] = needs_work;
        of[0x7f] = needs_work;
        of['\t'] = of['\f'] = 0;
        of['&'] = of['<'] = of['>'] = needs_work;
    }
};
constexpr AsciiTable ascii_table;

bool stands_as_it_is(unsigned char c) { return c < 0x80 && ascii_table.of[c] == 0; }

// How many bytes from p on stand as they are; sixteen at a time, as a
// page is mostly such runs.
size_t plain_run(const char* p, size_t n) {
    size_t i = 0;
#ifdef __SSE2__
    for (; n - i >= 16; i += 16) {
        const __m128i b = load16(p + i);
        // (a byte of 0x80 or more is below ' ' as a signed byte)
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(b, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7f))),
            _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('&')),
                         _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('<')), _mm_cmpeq_epi8(b, _mm_set1_epi8('>')))));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\f')));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(blank, special))))
            return i + static_cast<size_t>(std::countr_zero(mask));
    }
#endif
    while (i < n && stands_as_it_is(static_cast<unsigned char>(p[i]))) ++i;
    return i;
}

bool is_noncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// What stands in the page for the character at text[i] (not one that
// stands as it is); advances i past it.
template <class Put>
void put_special(std::string_view text, size_t& i, Put put) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        ++i;
        switch (c) {
        case '&': put("&amp;"); return;
        case '<': put("&lt;"); return;
        case '>': put("&gt;"); return;
        case 0x7f: put("\xE2\x90\xA1"); return;  // U+2421
        default: {
            // U+2400 + c: E2 90 80+c
            const char picture[3] = {'\xE2', '\x90', static_cast<char>(0x80 + c)};
            put(std::string_view(picture, 3));
            return;
        }
        }
    }
    const size_t from = i;
    const char32_t ch = decode_character(text, i);
    if (ch < 0xA0 || is_noncharacter(ch)) {
        put("\xEF\xBF\xBD");
    } else if (i - from > 1) {
        put(text.substr(from, i - from));  // well-formed already
    } else {
        std::string utf8;
        append_utf8(utf8, ch);
        put(utf8);
    }
}

template <class Put>
void html_pieces(std::string_view text, Put put) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t plain = i + plain_run(text.data() + i, text.size() - i);
        if (plain > i) put(text.substr(i, plain - i));
        i = plain;
        if (i < text.size()) put_special(text, i, put);
    }
}

}  // namespace

void append_html(std::string& out, std::string_view text) {
    html_pieces(text, [&](std::string_view piece) { out.append(piece); });
}

void write_html(FdWriter& out, std::string_view text) {
    html_pieces(text, [&](std::string_view piece) { out.write(piece); });
}

void append_js_string(std::string& out, std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<') {
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x80) {
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
            ++i;
        } else {
            append_utf8(out, decode_character(text, i));
        }
    }
}

std::string page_name_of(std::string_view input_name, int number) {
    static constexpr char digits[] = "0123456789abcdef";
    // A name longer than this is cut: with its number and ".html" it stays
    // within the 255 bytes of a name that file systems allow.
    constexpr size_t most = 200;
    std::string name;
    size_t whole = 0;  // the bytes of the input's characters taken whole
    for (size_t i = 0; i < input_name.size() && name.size() <= most; ++i) {
        whole = name.size();
        const unsigned char c = static_cast<unsigned char>(input_name[i]);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '+' || c == '-' || (c == '.' && i > 0);
        if (kept) {
            name += static_cast<char>(c);
        } else if (c == '/') {
            name += "~~";
        } else {
            name += '~';
            name += digits[c >> 4];
            name += digits[c & 15];
        }
    }
    if (name.size() > most) {
        name.resize(whole);  // (no escape cut in two)
        name += "~t" + std::to_string(number);
    }
    return name + ".html";
}

std::string folded_page_key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool is_site_file_name(std::string_view name) {
    for (std::string_view own : site_own_files)
        if (name == own) return true;
    const std::string folder = std::string(site_pages_folder) + "/";
    constexpr std::string_view suffix = ".html";
    if (name.size() <= folder.size() + suffix.size() || name.substr(0, folder.size()) != folder ||
        name.substr(name.size() - suffix.size()) != suffix || name[folder.size()] == '.')
        return false;
    for (char c : name.substr(folder.size())) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '+' || c == '-' || c == '.' || c == '~';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace zeb
