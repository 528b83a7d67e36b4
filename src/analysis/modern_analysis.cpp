// The file analysis of the modern reader. One pass over the tokens:
// - preprocessor lines only steer conditional compilation: one branch of
//   each #if counts for what follows the #endif (the first, or the one after
//   an `#if 0`); the other branches are read from where the #if stands, so
//   their definitions are found, each copy of a function its own, but leave
//   no trace after the #endif. Where the branches leave the braces at
//   different depths, the parse goes on from the one whose braces close
//   where the function's body ends. The body of an `#if 0` is not read,
//   except for its calls;
// - at file scope the tokens since the last ';' or '}' are kept, and at each
//   '{' they are asked whether they are the header of a function;
// - inside a function body each identifier before a '(' is a call, and other
//   identifiers that could name a function are reported once per body.
#include "analysis/modern_analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

#include "analysis/c_lexer.h"
#include "model/hash_table.h"

namespace zeb {

namespace {

// Calls written in the bodies of `#if 0` (and `#elif 0`) are recorded as
// well: a reader of the listing sees them, and cflow, which reads such code
// too, agrees on more pairs so (bench/realworld: 5 more, none it lacks).
constexpr bool record_calls_in_other_branches = true;

// How many parenthesised groups of one file-scope statement are tried as
// the parameter list; bounds the work on input that is not C.
constexpr size_t max_candidates = 64;

// The most tokens a file-scope statement keeps before it is dropped, and
// the most it keeps across an #if.
constexpr size_t max_statement = 1 << 16;
constexpr size_t max_kept_statement = 1024;

// How deep #if nesting is followed; deeper directives are read through.
constexpr size_t max_nesting = 256;

// How far past an #endif the text is read to choose between branches that
// leave the braces at different depths; all such looks of one file together
// read at most twice its size and this.
constexpr size_t max_look_ahead = 1 << 16;

// What the analysis asks of a token again and again, worked out once.
enum TokFlag : unsigned char {
    type_word = 1,    // a keyword that names or qualifies a type
    member_op = 2,    // '.' or '->'
    tag_or_goto = 4,  // struct, union, enum or goto
};

struct Tok {
    size_t begin;
    size_t end;
    size_t gap;  // where the token read before it ended: white space, comments or skipped lines lie between
    TokenKind kind;
    char ch;              // a punctuator of one character; else '\0'
    unsigned char flags;  // TokFlag
    bool space_before() const { return begin > gap; }
};

// What stands before the first token of a body, in place of the tokens
// before it: no name, no keyword, and the '{' a body begins with.
constexpr Tok body_start{0, 0, 0, TokenKind::other, '{', 0};

// A hash of a name that lies in a text ending at `text_end`, 8 bytes at a
// time. The last bytes are read with one load when 8 bytes are left in the
// text; the value is the same either way.
uint64_t hash_name(std::string_view w, const char* text_end) {
    const char* p = w.data();
    size_t n = w.size();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    uint64_t v = 0;
    if (std::endian::native == std::endian::little && text_end - p >= 8) {
        std::memcpy(&v, p, 8);
        v &= (uint64_t{1} << (8 * n)) - 1;  // n < 8
    } else {
        for (size_t i = 0; i < n; ++i) v |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    h = (h ^ v) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

// Whether two names are the same; names are short, so a loop beats a call.
bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// A set of names of the text, each with a number (the definition, or the
// scope, it belongs to).
class NameSet {
public:
    // Room for `count` names before the set grows.
    explicit NameSet(size_t count = 32) : index_(count) { keys_.reserve(count); }
    // `h` is hash_of(name), worked out once for the lookups of one name.
    bool contains(std::string_view name, uint64_t h, size_t tag = 0) const {
        return index_.find(mix(h, tag), [&](uint32_t k) { return keys_[k].tag == tag && same(keys_[k].name, name); }) !=
               nullptr;
    }
    void clear() {
        index_.clear();
        keys_.clear();
    }
    // True when the name was not in the set.
    bool insert(std::string_view name, uint64_t h, size_t tag = 0) {
        bool added;
        uint32_t& k = index_.find_or_add(
            mix(h, tag), [&](uint32_t i) { return keys_[i].tag == tag && same(keys_[i].name, name); }, added);
        if (added) {
            k = static_cast<uint32_t>(keys_.size());
            keys_.push_back({name, tag});
        }
        return added;
    }

private:
    struct Key {
        std::string_view name;
        size_t tag = 0;
    };
    static uint64_t mix(uint64_t h, size_t tag) {
        h = (h ^ (tag * 0x9E3779B97F4A7C15ull)) * 0xff51afd7ed558ccdull;
        return h ^ (h >> 32);
    }
    HashTable<uint32_t, UINT32_MAX> index_;
    std::vector<Key> keys_;
};

// A fixed set of words, looked up by a hash and one compare; in no memory
// of its own.
class WordSet {
public:
    WordSet(std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) {
            index_.add(hash(w), static_cast<uint8_t>(count_));
            words_[count_++] = w;
        }
    }
    bool contains(std::string_view w) const {
        return index_.find(hash(w), [&](uint8_t k) { return words_[k] == w; }) != nullptr;
    }
    template <class F>
    void for_each(F f) const {
        for (size_t k = 0; k < count_; ++k) f(words_[k]);
    }

private:
    static uint64_t hash(std::string_view w) {
        if (w.empty()) return 0;
        return w.size() * 31 + static_cast<unsigned char>(w[0]) * 7 +
               static_cast<unsigned char>(w[w.size() - 1]);
    }
    std::array<std::string_view, 63> words_{};  // at most half of the slots
    size_t count_ = 0;
    HashTable<uint8_t, UINT8_MAX, 128> index_;
};

// Keywords that name or qualify a type: a parameter list holds them, an
// annotation macro's arguments do not.
const WordSet type_keywords{
    "void", "char", "short", "int", "long", "float", "double", "signed", "unsigned", "struct",
    "union", "enum", "const", "volatile", "_Bool", "bool", "register", "restrict",
    "__restrict", "__restrict__", "_Complex", "_Atomic", "__const", "__signed__", "__int128",
    "typeof", "__typeof__", "__typeof", "_BitInt", "__builtin_va_list", "auto", "static",
    "extern", "inline", "__inline", "__inline__"};

// Keywords that cannot stand before a function's name.
const WordSet statement_keywords{
    "return", "if", "else", "while", "for", "do", "switch", "case", "default", "goto", "break",
    "continue", "typedef", "sizeof", "_Static_assert", "static_assert", "true", "false",
    "nullptr"};

// Keywords followed by a parenthesised argument that may stand after a
// parameter list.
const WordSet attribute_keywords{"__attribute__", "__attribute", "__declspec", "asm", "__asm",
                                 "__asm__", "alignas", "_Alignas"};

bool is_type_keyword(std::string_view w) { return type_keywords.contains(w); }

// The TokFlags of each keyword that has some, for one lookup per keyword.
class KeywordFlags {
public:
    KeywordFlags() {
        type_keywords.for_each([this](std::string_view w) { add(w, type_word); });
        for (std::string_view w : {"struct", "union", "enum", "goto"}) add(w, tag_or_goto);
    }
    unsigned char of(std::string_view w) const {
        if (w.size() < 2) return 0;
        const uint16_t* k = index_.find(hash(w), [&](uint16_t i) {
            const std::string_view word = words_[i].word;
            return word.size() == w.size() && std::memcmp(word.data(), w.data(), w.size()) == 0;
        });
        return k != nullptr ? words_[*k].flags : 0;
    }

private:
    struct Word {
        std::string_view word;
        unsigned char flags = 0;
    };
    void add(std::string_view w, unsigned char flag) {
        bool added;
        uint16_t& k = index_.find_or_add(hash(w), [&](uint16_t i) { return words_[i].word == w; }, added);
        if (added) {
            k = count_++;
            words_[k].word = w;
        }
        words_[k].flags |= flag;
    }
    static uint64_t hash(std::string_view w) {
        const size_t n = w.size();
        return n * 97 + static_cast<unsigned char>(w[0]) * 1089 + static_cast<unsigned char>(w[1]) * 33 +
               static_cast<unsigned char>(w[n - 1]);
    }
    std::array<Word, 127> words_{};  // at most half of the slots
    uint16_t count_ = 0;
    HashTable<uint16_t, UINT16_MAX, 256> index_;
};
const KeywordFlags keyword_flags;
bool is_statement_keyword(std::string_view w) { return statement_keywords.contains(w); }
bool is_attribute_keyword(std::string_view w) { return attribute_keywords.contains(w); }

enum class Cond : unsigned char { none, if_, ifdef, elif, elifdef, else_, endif, other };

// Whether the branch a directive opens is the one that counts: the first
// of its #if whose condition is not a lone 0 (an #ifdef's always may be).
bool branch_counts(Cond cond, bool zero, bool taken) {
    return !taken && !(zero && (cond == Cond::if_ || cond == Cond::elif));
}

// One preprocessor line, a token at a time: which directive it is, and
// whether its condition is a lone 0.
class DirectiveLine {
public:
    static bool begins(const CToken& t, std::string_view w) {
        return t.kind == TokenKind::directive && w.size() == 1 && w[0] == '#';
    }
    void begin() {
        pending_ = true;
        named_ = false;
        cond_ = Cond::none;
    }
    // A token after the '#'.
    void take(const CToken& t, std::string_view w) {
        if (!pending_) return;
        if (!named_) {
            named_ = true;
            tokens_ = 0;
            zero_ = false;
            cond_ = t.kind == TokenKind::directive ? cond_of(w) : Cond::other;
            return;
        }
        if (t.kind == TokenKind::comment) return;
        if (tokens_ == 0) zero_ = t.kind == TokenKind::number && w == "0";
        ++tokens_;
    }
    bool pending() const { return pending_; }
    // The line read, once: Cond::none when none is pending.
    Cond finish(bool& zero) {
        if (!pending_) return Cond::none;
        pending_ = false;
        zero = tokens_ == 1 && zero_;
        return cond_;
    }

private:
    static Cond cond_of(std::string_view w) {
        if (w == "if") return Cond::if_;
        if (w == "ifdef" || w == "ifndef") return Cond::ifdef;
        if (w == "elif") return Cond::elif;
        if (w == "elifdef" || w == "elifndef") return Cond::elifdef;
        if (w == "else") return Cond::else_;
        if (w == "endif") return Cond::endif;
        return Cond::other;
    }
    bool pending_ = false;
    bool named_ = false;
    Cond cond_ = Cond::none;
    size_t tokens_ = 0;
    bool zero_ = false;
};

class Analyser {
public:
    explicit Analyser(std::string_view text)
        : text_(text), look_ahead_left_(2 * text.size() + max_look_ahead),
          reported_(std::min<size_t>(text.size() / 64, size_t{1} << 15)) {}
    CAnalysis run();

private:
    // conditional compilation
    void directive_token(const CToken& t);
    void finish_directive(size_t from);
    struct Branch;
    struct ParseState;
    void count_branch(const Branch& b, int sign);
    void end_other_branch(Branch& b);
    void in_text_order();
    void choose_after(Branch& b, size_t from);
    struct BraceRun;
    BraceRun braces_after(size_t from);
    static size_t depth_of(const ParseState& s) { return s.in_body ? s.body_depth : s.aggregate_depth; }
    // file scope
    void file_token(const Tok& t);
    void on_semicolon(const Tok& t);
    void on_open_brace();
    void reset_statement();
    void compute_groups(size_t from, size_t to);
    bool try_header(size_t group, size_t seg_end);
    bool declarator(size_t group, size_t& name, size_t& decl_start, size_t& params_open) const;
    bool prefix_ok(size_t from, size_t to) const;
    bool tail_ok(size_t from, size_t to) const;
    size_t attribute_end(size_t open, size_t to) const;
    bool param_like(size_t open, size_t close) const;
    bool identifier_list(size_t open, size_t close) const;
    bool knr_declaration(size_t from, size_t to) const;
    bool find_knr_header();
    void define(size_t start, size_t name, size_t decl_start, size_t end, size_t params_open,
                size_t params_close);
    // bodies
    void body_token(const Tok& t);
    void other_branch_token(const Tok& t);
    // A call, or a use (`h` is then hash_of(name)) reported once per body.
    void record(size_t offset, std::string_view name, bool is_call, uint64_t h = 0) {
        if (!is_call && !reported_.insert(name, h, ps_.body)) return;
        result_.calls.push_back({offset, ps_.definition, name, is_call});
    }

    Tok make_tok(const CToken& ct, size_t gap) const {
        Tok t{ct.begin, ct.end, gap, ct.kind, '\0', 0};
        const size_t length = ct.end - ct.begin;
        const char* p = text_.data() + ct.begin;
        if (ct.kind == TokenKind::punctuator) {
            if (length == 1) {
                t.ch = p[0];
                if (p[0] == '.') t.flags = member_op;
            } else if (length == 2 && p[0] == '-' && p[1] == '>') {
                t.flags = member_op;
            }
        } else if (ct.kind == TokenKind::keyword) {
            t.flags = keyword_flags.of(std::string_view(p, length));
        }
        return t;
    }
    uint64_t hash_of(std::string_view name) const {
        return hash_name(name, text_.data() + text_.size());
    }
    bool line_before(const Tok& t) const {
        return std::memchr(text_.data() + t.gap, '\n', t.begin - t.gap) != nullptr;
    }
    // Tokens lie inside the text: no bounds check.
    std::string_view word(const Tok& t) const {
        return std::string_view(text_.data() + t.begin, t.end - t.begin);
    }
    static char punct(const Tok& t) { return t.ch; }
    bool is_name(const Tok& t) const { return t.kind == TokenKind::identifier; }
    char punct_at(size_t i) const { return i < ps_.stmt.size() ? punct(ps_.stmt[i]) : '\0'; }

    std::string_view text_;
    CAnalysis result_;

    DirectiveLine line_;  // the preprocessor line being read

    // The state of the parse, kept at each #if so that every branch is read
    // from where the #if stands, and the parse goes on after the #endif from
    // where the branch that counts left it.
    struct ParseState {
        std::vector<Tok> stmt;   // the file-scope statement so far
        size_t paren_depth = 0;
        size_t paren_braces = 0;
        size_t aggregate_depth = 0;
        bool knr = false;
        size_t knr_group = 0;  // index into stmt of the K&R identifier list's '('
        size_t seg_start = 0;  // first token after the last K&R ';'
        bool in_body = false;
        size_t body_depth = 0;
        size_t definition = 0;
        size_t body = 0;       // the body's number, for the uses reported in it
        Tok hist[3]{};         // the last tokens of the body, latest first (body_start before the first)
        bool declaration = false;  // the body's statement begins with a type keyword
        size_t body_parens = 0;    // open parentheses in the body's statement
        bool in_initialiser = false;  // after an '=' of the statement's own level
    };
    ParseState ps_;

    // One level of #if. The branch that counts is the first, or the one after
    // an `#if 0`; the others are read too (their definitions are real in
    // other configurations) but leave no trace in the parse after #endif,
    // unless the braces of the one that counts do not fit the text after it.
    struct Branch {
        bool counts;
        bool taken;  // a branch of this #if has counted
        bool read;   // not the body of an `#if 0` or `#elif 0`
        bool has_after = false;
        ParseState at_if;
        ParseState after;  // where the branch that counts left the parse
        size_t first_definition = 0;     // the first found in the branch being read
        size_t first_call = 0;           // the first call recorded in it
        size_t start = 0;                // where it begins in the text
        std::vector<ParseState> others;  // where other branches left the braces at another depth
    };
    std::vector<Branch> branches_;
    size_t unread_levels_ = 0;  // levels whose branch is not read
    size_t other_levels_ = 0;   // levels whose branch is read but does not count
    size_t deep_levels_ = 0;    // levels nested deeper than max_nesting
    size_t bodies_ = 0;         // bodies begun
    size_t look_ahead_left_;    // bytes that the looks past an #endif may still read
    std::vector<uint32_t> match_;  // for each '(' of ps_.stmt the index of its ')'
    std::vector<std::pair<size_t, size_t>> groups_;
    std::vector<size_t> open_stack_;

    Tok other_prev_{};  // the last two tokens of the branches that are not read
    Tok other_before_{};
    bool other_prev_set_ = false;
    bool other_before_set_ = false;
    NameSet declared_;  // in the definition being read
    NameSet reported_;
};

// --- conditional compilation ---

void Analyser::directive_token(const CToken& t) {
    const std::string_view w(text_.data() + t.begin, t.end - t.begin);
    if (DirectiveLine::begins(t, w)) {
        finish_directive(t.begin);
        line_.begin();
    } else {
        line_.take(t, w);
    }
}

void Analyser::count_branch(const Branch& b, int sign) {
    if (!b.read) {
        unread_levels_ += static_cast<size_t>(sign);
    } else if (!b.counts) {
        other_levels_ += static_cast<size_t>(sign);
    }
}

// A branch read that does not count has ended in ps_; the one that counts
// ended in b.after.
void Analyser::end_other_branch(Branch& b) {
    if (!b.has_after) return;
    const ParseState& after = b.after;
    if (depth_of(ps_) != depth_of(after)) {
        // Which of them the text after the #endif goes on from is known
        // only there.
        if (b.others.size() < max_candidates) b.others.push_back(std::move(ps_));
        return;
    }
    // Both go on in a body, and this branch began it: two headers of the
    // one body after the #endif, as in `#ifdef W / int f(long a) { / #else /
    // int f(int a) { / #endif`. That is one definition, the first; the calls
    // of the second header's lines are its calls.
    const size_t copy = ps_.definition;
    if (ps_.in_body && after.in_body && copy >= b.first_definition &&
        copy + 1 == result_.definitions.size() && after.definition < copy) {
        for (size_t c = b.first_call; c < result_.calls.size(); ++c) {
            if (result_.calls[c].definition == copy) result_.calls[c].definition = after.definition;
        }
        result_.definitions.pop_back();
    }
}

// How the braces run in the text after an #endif, up to the first '}' that
// begins a line, following the branches the parse follows.
struct Analyser::BraceRun {
    bool found = false;   // such a '}' within the text looked at
    long delta = 0;       // the depth it leaves, from the #endif's
    long lowest = LONG_MAX;  // the lowest depth after a '}' before it
    // Whether a parse at brace depth `depth` fits: in a body the '}' is the
    // one that ends it (a function's body ends at the start of a line in
    // every common style), and nothing before it closes the body.
    bool fits(size_t depth) const {
        const long d = static_cast<long>(depth);
        return found && d + delta == 0 && (lowest == LONG_MAX || d + lowest >= (d > 0 ? 1 : 0));
    }
};

Analyser::BraceRun Analyser::braces_after(size_t from) {
    BraceRun run;
    if (from >= text_.size()) return run;
    const size_t length = std::min({text_.size() - from, max_look_ahead, look_ahead_left_});
    CLexer lexer(text_.substr(from, length));
    DirectiveLine line;
    // The #if levels opened after the #endif: whether a branch of each has
    // been taken, and how many are in a branch that is not followed.
    struct Level {
        bool taken;
        bool followed;
    };
    std::array<Level, 64> levels{};
    size_t open = 0, unfollowed = 0;
    long depth = 0;
    size_t end = 0;
    auto directive = [&](Cond cond, bool zero) {
        switch (cond) {
        case Cond::if_:
        case Cond::ifdef: {
            if (open == levels.size()) return false;
            const bool followed = branch_counts(cond, zero, false);
            levels[open++] = {followed, followed};
            if (!followed) ++unfollowed;
            return true;
        }
        case Cond::elif:
        case Cond::elifdef:
        case Cond::else_: {
            if (open == 0) return false;  // the other branch of an enclosing #if
            Level& l = levels[open - 1];
            if (!l.followed) --unfollowed;
            l.followed = branch_counts(cond, zero, l.taken);
            l.taken = l.taken || l.followed;
            if (!l.followed) ++unfollowed;
            return true;
        }
        case Cond::endif:
            if (open > 0 && !levels[--open].followed) --unfollowed;
            return true;
        default:
            return true;
        }
    };
    CToken t;
    while (lexer.next(t)) {
        end = t.end;
        const std::string_view w = text_.substr(from + t.begin, t.end - t.begin);
        if (t.in_directive) {
            if (!DirectiveLine::begins(t, w)) {
                line.take(t, w);
                continue;
            }
            bool zero = false;
            if (line.pending() && !directive(line.finish(zero), zero)) break;
            line.begin();
            continue;
        }
        if (line.pending()) {
            bool zero = false;
            if (!directive(line.finish(zero), zero)) break;
        }
        if (unfollowed > 0 || t.kind != TokenKind::punctuator || w.size() != 1) continue;
        if (w[0] == '{') {
            ++depth;
        } else if (w[0] == '}') {
            --depth;
            const size_t at = from + t.begin;
            if (at == 0 || text_[at - 1] == '\n') {
                run.found = true;
                run.delta = depth;
                break;
            }
            run.lowest = std::min(run.lowest, depth);
        }
    }
    look_ahead_left_ -= std::min(look_ahead_left_, std::max<size_t>(end, 1));
    return run;
}

// At the #endif of branches that left the braces at different depths: the
// parse goes on from the branch that counts (in ps_) unless its braces do
// not fit the text after the #endif and another branch's do. A loop opened
// before the #if and closed in one branch only is read so as the compiler
// reads the branch that closes it.
void Analyser::choose_after(Branch& b, size_t from) {
    if (look_ahead_left_ == 0) return;
    const BraceRun run = braces_after(from);
    if (run.fits(depth_of(ps_))) return;
    for (ParseState& other : b.others) {
        if (run.fits(depth_of(other))) {
            ps_ = std::move(other);
            return;
        }
    }
}

// `from`: where the text after the directive's line begins.
void Analyser::finish_directive(size_t from) {
    bool zero = false;
    const Cond cond = line_.finish(zero);
    switch (cond) {
    case Cond::if_:
    case Cond::ifdef: {
        if (branches_.size() >= max_nesting) {
            ++deep_levels_;  // read straight on, as if the directive were not there
            break;
        }
        // Each #if keeps a copy of the parse: a statement too long to be a
        // header is dropped first, so that copying stays cheap.
        if (ps_.stmt.size() > max_kept_statement) reset_statement();
        const bool counts = branch_counts(cond, zero, false);
        branches_.push_back({counts, counts, counts, false, ps_, {}, result_.definitions.size(),
                             result_.calls.size(), from, {}});
        count_branch(branches_.back(), 1);
        break;
    }
    case Cond::elif:
    case Cond::elifdef:
    case Cond::else_: {
        if (deep_levels_ > 0 || branches_.empty()) break;
        Branch& b = branches_.back();
        if (b.counts) {
            b.after = std::move(ps_);
            b.has_after = true;
        } else if (b.read) {
            end_other_branch(b);
        }
        count_branch(b, -1);
        const bool zero_branch = cond == Cond::elif && zero;
        b.counts = branch_counts(cond, zero, b.taken);
        b.read = !zero_branch;
        b.taken = b.taken || b.counts;
        count_branch(b, 1);
        b.first_definition = result_.definitions.size();
        b.first_call = result_.calls.size();
        b.start = from;
        ps_ = b.at_if;
        break;
    }
    case Cond::endif: {
        if (deep_levels_ > 0) {
            --deep_levels_;
            break;
        }
        if (branches_.empty()) break;
        Branch& b = branches_.back();
        if (!b.counts && b.read) end_other_branch(b);
        count_branch(b, -1);
        if (!b.counts) ps_ = std::move(b.has_after ? b.after : b.at_if);
        if (!b.others.empty()) choose_after(b, from);
        branches_.pop_back();
        break;
    }
    default:
        break;
    }
}

// --- file scope ---

void Analyser::reset_statement() {
    ps_.stmt.clear();
    ps_.paren_depth = 0;
    ps_.paren_braces = 0;
    ps_.knr = false;
    ps_.seg_start = 0;
}

void Analyser::file_token(const Tok& t) {
    const char c = punct(t);
    // No header is this long: text that is not C must not fill the memory.
    if (ps_.stmt.size() >= max_statement) reset_statement();
    if (ps_.aggregate_depth > 0) {
        if (c == '{') ++ps_.aggregate_depth;
        if (c == '}' && --ps_.aggregate_depth == 0) reset_statement();
        return;
    }
    if (ps_.paren_depth > 0) {
        ps_.stmt.push_back(t);
        if (c == '(') ++ps_.paren_depth;
        if (c == ')') --ps_.paren_depth;
        if (c == '{') ++ps_.paren_braces;
        if (c == '}' && ps_.paren_braces > 0) --ps_.paren_braces;
        if (c == ';' && ps_.paren_braces == 0) reset_statement();  // parentheses never closed
        return;
    }
    switch (c) {
    case '(':
        ps_.stmt.push_back(t);
        ++ps_.paren_depth;
        break;
    case ';':
        on_semicolon(t);
        break;
    case '{':
        on_open_brace();
        break;
    case '}':
    case ')':
        reset_statement();  // closes what was never opened, or `extern "C" {`'s brace
        break;
    default:
        ps_.stmt.push_back(t);
    }
}

// The top-level parenthesised groups of ps_.stmt[from, to), and match_ for
// every '(' among them.
void Analyser::compute_groups(size_t from, size_t to) {
    groups_.clear();
    open_stack_.clear();
    if (match_.size() < ps_.stmt.size()) match_.resize(ps_.stmt.size());
    for (size_t i = from; i < to; ++i) {
        char c = punct(ps_.stmt[i]);
        if (c == '(') {
            open_stack_.push_back(i);
            match_[i] = static_cast<uint32_t>(to);  // not closed
        } else if (c == ')' && !open_stack_.empty()) {
            size_t open = open_stack_.back();
            open_stack_.pop_back();
            match_[open] = static_cast<uint32_t>(i);
            if (open_stack_.empty()) groups_.push_back({open, i});
        }
    }
}

bool Analyser::identifier_list(size_t open, size_t close) const {
    if (close <= open + 1) return false;
    for (size_t i = open + 1; i < close; ++i) {
        bool want_name = (i - open) % 2 == 1;
        if (want_name ? !is_name(ps_.stmt[i]) : punct(ps_.stmt[i]) != ',') return false;
    }
    return is_name(ps_.stmt[close - 1]);
}

// A K&R parameter declaration, ps_.stmt[from, to) without its ';': each name it
// declares is one of the identifier list's. match_ holds the ')' of each '('
// in it.
bool Analyser::knr_declaration(size_t from, size_t to) const {
    if (to <= from) return false;
    const Tok& first = ps_.stmt[from];
    if (first.kind != TokenKind::keyword && !is_name(first)) return false;
    size_t close = match_[ps_.knr_group];
    size_t declared = 0;
    // The ')' of the parameter list that opens at `open`, when a parameter
    // declared is a function, or a pointer to one: `void (*action)(const
    // void *, VISIT, int);`, `int cmp(const void *, const void *);`. Its
    // names are not the function's parameters.
    auto parameter_list_end = [&](size_t open) -> size_t {
        if (open == from || punct(ps_.stmt[open]) != '(') return to;
        const size_t end = match_[open];
        if (end >= to) return to;
        const Tok& before = ps_.stmt[open - 1];
        return punct(before) == ')' || (is_name(before) && param_like(open, end)) ? end : to;
    };
    for (size_t i = from; i < to; ++i) {
        char c = punct(ps_.stmt[i]);
        if (c == '=' || c == '{' || c == '}') return false;
        if (c == '(') {
            const size_t end = parameter_list_end(i);
            if (end < to) i = end;
            continue;
        }
        if (!is_name(ps_.stmt[i])) continue;
        char after = i + 1 < to ? punct(ps_.stmt[i + 1]) : ';';
        if (after == '(' && parameter_list_end(i + 1) < to) after = ')';
        if (after != ',' && after != ';' && after != '[' && after != ')') continue;
        bool listed = false;
        for (size_t k = ps_.knr_group + 1; k < close && !listed; k += 2) {
            listed = word(ps_.stmt[k]) == word(ps_.stmt[i]);
        }
        if (!listed) return false;
        ++declared;
    }
    return declared > 0;
}

bool Analyser::find_knr_header() {
    compute_groups(0, ps_.stmt.size());
    size_t tried = 0;
    for (auto [open, close] : groups_) {
        if (++tried > max_candidates) break;
        if (open == 0 || !is_name(ps_.stmt[open - 1]) || !identifier_list(open, close)) continue;
        ps_.knr_group = open;
        if (knr_declaration(close + 1, ps_.stmt.size())) return true;
    }
    return false;
}

void Analyser::on_semicolon(const Tok& t) {
    if (ps_.knr) {
        compute_groups(ps_.seg_start, ps_.stmt.size());
        if (knr_declaration(ps_.seg_start, ps_.stmt.size())) {
            ps_.stmt.push_back(t);
            ps_.seg_start = ps_.stmt.size();
            return;
        }
    } else if (find_knr_header()) {
        ps_.knr = true;
        ps_.stmt.push_back(t);
        ps_.seg_start = ps_.stmt.size();
        return;
    }
    reset_statement();
}

bool Analyser::param_like(size_t open, size_t close) const {
    if (close == open + 1) return true;
    for (size_t i = open + 1; i < close; ++i) {
        const Tok& t = ps_.stmt[i];
        if (t.kind == TokenKind::keyword && is_type_keyword(word(t))) return true;
        if (punct(t) == '*' || word(t) == "...") return true;
        // `type name`, or `MACRO(type) name`
        if (is_name(t) && i + 1 < close && is_name(ps_.stmt[i + 1])) return true;
        if (punct(t) == ')' && i + 1 < close && is_name(ps_.stmt[i + 1])) return true;
    }
    return false;
}

// Specifiers, qualifiers, attributes and annotation macros before a name.
bool Analyser::prefix_ok(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
        const Tok& t = ps_.stmt[i];
        if (t.kind == TokenKind::keyword || is_name(t)) {
            if (t.kind == TokenKind::keyword && is_statement_keyword(word(t))) return false;
            if (i + 1 < to && punct(ps_.stmt[i + 1]) == '(') {
                size_t close = match_[i + 1];
                if (close >= to) return false;
                i = close;
            }
            continue;
        }
        char c = punct(t);
        if (c == '*') continue;
        if (c == '[' && punct_at(i + 1) == '[') {  // [[attribute]]
            i = attribute_end(i, to);
            if (i >= to) return false;
            continue;
        }
        return false;
    }
    return true;
}

// The second ']' of the "[[...]]" that begins at open, or `to` when it does
// not end before it.
size_t Analyser::attribute_end(size_t open, size_t to) const {
    size_t k = open + 2;
    while (k + 1 < to && !(punct(ps_.stmt[k]) == ']' && punct(ps_.stmt[k + 1]) == ']')) ++k;
    return k + 1 < to ? k + 1 : to;
}

// Attributes, asm labels and annotation macros after a parameter list.
bool Analyser::tail_ok(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
        const Tok& t = ps_.stmt[i];
        if (is_name(t) || (t.kind == TokenKind::keyword && is_attribute_keyword(word(t)))) {
            if (punct_at(i + 1) == '(') {
                size_t close = match_[i + 1];
                if (close >= to) return false;
                if (is_name(t) && param_like(i + 1, close)) return false;  // another header
                i = close;
            } else if (t.kind == TokenKind::keyword) {
                return false;
            }
            continue;
        }
        if (punct(t) == '[' && punct_at(i + 1) == '[') {  // [[attribute]]
            i = attribute_end(i, to);
            if (i >= to) return false;
            continue;
        }
        return false;
    }
    return true;
}

// The declarator whose parameter list is groups_[group]: its name, where the
// declarator begins, and the parameter list's '('.
bool Analyser::declarator(size_t group, size_t& name, size_t& decl_start,
                          size_t& params_open) const {
    size_t open = groups_[group].first;
    if (open == 0) return false;
    const Tok& before = ps_.stmt[open - 1];
    if (is_name(before)) {
        name = decl_start = open - 1;
        params_open = open;
        return true;
    }
    if (punct(before) != ')' || group == 0 || groups_[group - 1].second != open - 1) {
        return false;
    }
    // `(name) (params)` or `(*name(params)) (params of the returned function)`
    size_t inner_open = groups_[group - 1].first;
    size_t inner_close = open - 1;
    if (inner_close == inner_open + 2 && is_name(ps_.stmt[inner_open + 1])) {
        // The name in the parentheses is the function's, whatever stands
        // before them: a type (`size_t (htab_size) (htab_t h)`, kept from
        // the macro of that name so), or a macro that makes the name of it
        // (`__XL_NPP(wcsxfrm)(...)`, `PREFIX(fail) (...)`), whose calls
        // name the function in the same parentheses.
        name = inner_open + 1;
        decl_start = inner_open;
        params_open = open;
        return true;
    }
    if (inner_open > 0 && is_name(ps_.stmt[inner_open - 1]) &&
        punct(ps_.stmt[inner_open + 1]) != '*') {
        // `MACRO (a, b) (params)`: a name made by a macro, named by it
        name = decl_start = inner_open - 1;
        params_open = open;
        return true;
    }
    bool pointer = false;
    for (size_t i = inner_open + 1; i < inner_close; ++i) {
        if (punct(ps_.stmt[i]) == '*') {
            pointer = true;
        } else if (is_name(ps_.stmt[i]) && punct(ps_.stmt[i + 1]) == '(') {
            if (!pointer) return false;
            name = i;
            decl_start = inner_open;
            params_open = i + 1;
            return match_[i + 1] < inner_close;
        } else if (ps_.stmt[i].kind != TokenKind::keyword && !is_name(ps_.stmt[i])) {
            return false;
        }
    }
    return false;
}

bool Analyser::try_header(size_t group, size_t seg_end) {
    size_t name = 0, decl_start = 0, params_open = 0;
    if (!declarator(group, name, decl_start, params_open)) return false;
    // A name right after struct, union or enum is a tag: `union
    // PREFIX(fail_stack_elt) {` declares a union.
    if (decl_start > 0 && (ps_.stmt[decl_start - 1].flags & tag_or_goto)) return false;
    size_t end = groups_[group].second;
    if (!prefix_ok(0, decl_start)) return false;
    size_t tail_from = ps_.knr ? ps_.seg_start : end + 1;
    if (!tail_ok(tail_from, seg_end)) return false;
    // A file-level macro call on lines of its own before the header, such
    // as `weak_alias (a, b)` without its ';', is not part of it.
    size_t start = 0;
    while (start + 1 < decl_start && is_name(ps_.stmt[start]) && punct(ps_.stmt[start + 1]) == '(') {
        size_t close = match_[start + 1];
        if (close + 1 > decl_start || !line_before(ps_.stmt[close + 1])) break;
        start = close + 1;
    }
    define(start, name, decl_start, end, params_open, match_[params_open]);
    return true;
}

void Analyser::on_open_brace() {
    const size_t n = ps_.stmt.size();
    bool defined = false;
    if (n == 2 && word(ps_.stmt[0]) == "extern" && ps_.stmt[1].kind == TokenKind::string) {
        reset_statement();  // extern "C" { ... }: still file scope
        return;
    }
    compute_groups(0, n);
    bool initialiser = false;
    for (size_t i = ps_.knr ? ps_.seg_start : 0; i < n; ++i) {
        char c = punct(ps_.stmt[i]);
        if (c == '(') i = match_[i];
        if (c == '=') initialiser = true;
    }
    if (!initialiser && ps_.knr) {
        for (size_t g = 0; g < groups_.size(); ++g) {
            if (groups_[g].first == ps_.knr_group) {
                defined = try_header(g, n);
                break;
            }
        }
    } else if (!initialiser) {
        // A parameter list declares types, or is empty: try those groups
        // first, from the left. A group of bare names is a macro's
        // arguments (a file-level `weak_alias (a, b)`, an annotation's) or
        // the name list of a macro-made function: try those from the right.
        size_t tries = 0;
        for (size_t g = 0; g < groups_.size() && !defined && tries < max_candidates; ++g) {
            if (param_like(groups_[g].first, groups_[g].second)) {
                ++tries;
                defined = try_header(g, n);
            }
        }
        tries = 0;
        for (size_t g = groups_.size(); g-- > 0 && !defined && tries < max_candidates;) {
            if (!param_like(groups_[g].first, groups_[g].second)) {
                ++tries;
                defined = try_header(g, n);
            }
        }
    }
    reset_statement();
    if (defined) {
        ps_.in_body = true;
        ps_.body_depth = 1;
        ps_.hist[0] = ps_.hist[1] = ps_.hist[2] = body_start;
    } else {
        ps_.aggregate_depth = 1;
    }
}

void Analyser::define(size_t start, size_t name, size_t decl_start, size_t end,
                      size_t params_open, size_t params_close) {
    FoundDefinition d;
    size_t length = 0;
    for (size_t i = start; i <= end; ++i) length += ps_.stmt[i].end - ps_.stmt[i].begin + 1;
    d.text.resize(length);  // room for every token and a blank before each
    char* const first = d.text.data();
    char* out = first;
    d.offset = ps_.stmt[start].begin;
    d.is_static = false;
    d.name_offset = 0;
    for (size_t i = start; i <= end; ++i) {
        if (i > start && ps_.stmt[i].space_before()) *out++ = ' ';
        if (i == name) d.name_offset = static_cast<size_t>(out - first);
        const std::string_view w = word(ps_.stmt[i]);
        std::memcpy(out, w.data(), w.size());
        out += w.size();
        if (i < decl_start && w == "static") d.is_static = true;
    }
    d.text.resize(static_cast<size_t>(out - first));
    d.name = std::string(word(ps_.stmt[name]));
    // A function written again in another branch of an #if (a body and a
    // stub, one for each system) is a definition again: a reader of the
    // listing sees each, and the calls of each body are its own. But a
    // header written once before the #if, with a body in each branch, is
    // one definition.
    const size_t name_begin = ps_.stmt[name].begin;
    d.name_at = name_begin;
    ps_.definition = result_.definitions.size();
    if (!branches_.empty() && name_begin < branches_.back().start) {
        for (size_t k = result_.definitions.size(), tried = 0; k-- > 0 && tried < max_candidates; ++tried) {
            if (result_.definitions[k].name_at == name_begin) {
                ps_.definition = k;
                break;
            }
        }
    }
    ps_.body = ++bodies_;
    if (ps_.definition == result_.definitions.size()) result_.definitions.push_back(std::move(d));

    // The parameters' names are not uses of functions.
    declared_.clear();
    for (size_t i = params_open + 1; i < params_close; ++i) {
        if (!is_name(ps_.stmt[i])) continue;
        char after = punct(ps_.stmt[i + 1]);
        if (after == ',' || after == ')' || after == '[') {
            const std::string_view w = word(ps_.stmt[i]);
            declared_.insert(w, hash_of(w));
        }
    }
}

// --- bodies ---

void Analyser::body_token(const Tok& t) {
    const char c = punct(t);
    const Tok* p0 = &ps_.hist[0];  // the token before t
    const Tok* p1 = &ps_.hist[1];
    const Tok* p2 = &ps_.hist[2];
    if (is_name(*p0)) {
        std::string_view name = word(*p0);
        const bool type1 = p1->flags & type_word;
        const bool member = p1->flags & member_op;
        if (c == '(') {
            // `int f(void);` inside a body declares f; it does not call it.
            bool declaration = type1 || is_name(*p1);
            if (!member && !declaration) record(p0->begin, name, true);
        } else if (!member) {
            char c1 = punct(*p1);
            bool type_before =
                type1 || is_name(*p1) ||
                (c1 == '*' && ((p2->flags & type_word) || is_name(*p2) || punct(*p2) == '*'));
            const bool ends_declarator = c == '=' || c == ';' || c == ',' || c == '[';
            // `int a = 0, b, *c;`: the names after the commas of a declaration
            // (not inside the parentheses of a call, nor in an initialiser)
            const bool listed = ps_.declaration && ps_.body_parens == 0 && ends_declarator &&
                                (c1 == ',' || (c1 == '*' && punct(*p2) == ','));
            bool declares = (!ps_.in_initialiser && type_before &&
                             (ends_declarator || c == ')')) ||
                            (listed && !ps_.in_initialiser) ||
                            (c == ')' && c1 == '*' && punct(*p2) == '(');  // (*fp)
            bool label = c == ':' && (c1 == ';' || c1 == '{' || c1 == '}');
            bool tag = p1->flags & tag_or_goto;
            if (declares) {
                declared_.insert(name, hash_of(name));
            } else if (!label && !tag) {
                const uint64_t h = hash_of(name);
                if (!declared_.contains(name, h)) record(p0->begin, name, false, h);
            }
        }
    }
    // A statement that begins with a type keyword declares names.
    const char c0 = punct(*p0);
    if (c0 == ';' || c0 == '{' || c0 == '}') {
        ps_.declaration = t.flags & type_word;
        ps_.body_parens = 0;
        ps_.in_initialiser = false;
    }
    // What follows an '=' outside parentheses is an expression, up to the
    // next ',' of the same level.
    if (c == '(') ++ps_.body_parens;
    if (c == ')' && ps_.body_parens > 0) --ps_.body_parens;
    if (ps_.body_parens == 0 && c == '=') ps_.in_initialiser = true;
    if (ps_.body_parens == 0 && c == ',') ps_.in_initialiser = false;
    if (c == '{') ++ps_.body_depth;
    if (c == '}' && --ps_.body_depth == 0) {
        ps_.in_body = false;
        reset_statement();
        return;
    }
    ps_.hist[2] = ps_.hist[1];
    ps_.hist[1] = ps_.hist[0];
    ps_.hist[0] = t;
}

void Analyser::other_branch_token(const Tok& t) {
    if (ps_.in_body && other_prev_set_ && punct(t) == '(' && is_name(other_prev_)) {
        bool member = other_before_set_ && (other_before_.flags & member_op);
        bool declaration = other_before_set_ &&
                           ((other_before_.flags & type_word) || is_name(other_before_));
        if (!member && !declaration) record(other_prev_.begin, word(other_prev_), true);
    }
    other_before_ = other_prev_;
    other_before_set_ = other_prev_set_;
    other_prev_ = t;
    other_prev_set_ = true;
}

CAnalysis Analyser::run() {
    CLexer lexer(text_);
    CToken batch[256];
    size_t prev_end = 0;
    while (size_t got = lexer.next_tokens(batch, std::size(batch))) {
        for (const CToken& ct : std::span(batch, got)) {
            if (ct.in_directive) {
                directive_token(ct);
                continue;
            }
            if (ct.kind == TokenKind::comment) continue;
            if (line_.pending()) finish_directive(ct.begin);
            if (unread_levels_ > 0) {
                if (record_calls_in_other_branches) other_branch_token(make_tok(ct, ct.begin));
                continue;
            }
            other_prev_set_ = other_before_set_ = false;
            const Tok t = make_tok(ct, prev_end);
            if (ps_.in_body) {
                body_token(t);
            } else {
                file_token(t);
            }
            prev_end = ct.end;
        }
    }
    in_text_order();
    return std::move(result_);
}

// The reader takes the definitions and the calls in the order of the text.
// A use is known for one when the token after its name is read, so a name
// just before an `#if 0` is recorded after the calls inside it; and a
// header begun before an #if, completed in a later branch, begins before
// the definitions of the branches before it.
void Analyser::in_text_order() {
    auto& definitions = result_.definitions;
    auto& calls = result_.calls;
    auto begins_first = [](const FoundDefinition& a, const FoundDefinition& b) { return a.offset < b.offset; };
    if (!std::is_sorted(definitions.begin(), definitions.end(), begins_first)) {
        std::vector<size_t> order(definitions.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return definitions[a].offset < definitions[b].offset;
        });
        std::vector<size_t> place(order.size());
        std::vector<FoundDefinition> sorted;
        sorted.reserve(order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            place[order[k]] = k;
            sorted.push_back(std::move(definitions[order[k]]));
        }
        definitions = std::move(sorted);
        for (FoundCall& c : calls) c.definition = place[c.definition];
    }
    auto call_first = [](const FoundCall& a, const FoundCall& b) { return a.offset < b.offset; };
    if (!std::is_sorted(calls.begin(), calls.end(), call_first))
        std::stable_sort(calls.begin(), calls.end(), call_first);
}

}  // namespace

CAnalysis analyse_c(std::string_view text) { return Analyser(text).run(); }

namespace {
std::string shorten_after(const std::string& text, size_t name_end, size_t width);
}

std::string shorten_definition_text(const std::string& text, size_t width) {
    return shorten_after(text, 0, width);
}

std::string shorten_definition_text(const FoundDefinition& definition, size_t width) {
    return shorten_after(definition.text, definition.name_offset + definition.name.size(), width);
}

namespace {

std::string shorten_after(const std::string& text, size_t name_end, size_t width) {
    if (text.size() <= width) return text;
    // The parameter list is the last top-level group, which the text ends
    // with; literals are passed over, their parentheses do not count.
    size_t depth = 0, open = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '(') {
            if (depth++ == 0) open = i;
        } else if (c == ')' && depth > 0) {
            --depth;
        }
    }
    // Not a header that ends in its parameter list: kept whole, so that the
    // name stays.
    if (open == std::string::npos || open < name_end || depth != 0 || text.back() != ')') {
        return text;
    }
    const size_t close = text.size() - 1;
    const std::string head = text.substr(0, open + 1);
    const size_t fixed = head.size() + 3 + 1;
    const size_t keep = width > fixed ? width - fixed : 0;
    std::string params = text.substr(open + 1, std::min(keep, close - open - 1));
    while (!params.empty() && params.back() == ' ') params.pop_back();
    return head + params + "...)";
}

}  // namespace

}  // namespace zeb
