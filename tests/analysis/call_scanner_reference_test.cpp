// The scanner against a plain character-by-character statement of the same
// rules, on many random lines: every recorded name and both carried-over
// flags must agree.
#include <gtest/gtest.h>

#include <random>

#include "analysis/call_scanner.h"
#include "listing/list_file.h"
#include "support/fake_platform.h"

namespace {

// The two flags are left set when a line ends inside a comment or a string, and the next call of
// scan goes on from there, so lines must come in order. Skipping is left to the scanner's own
// skip_comment and skip_string; what is stated anew here is how words are built, cleared and
// handed over.
struct Reference {
    int in_comment = 0, in_string = 0;
    std::vector<std::string> words;  // the words handed over at each '('

    // Characters that no branch of scan takes, such as braces and '#', are passed over without
    // clearing the word: "a#b(" hands over "ab".
    static bool restarts(char c) { return std::string_view("!%&)*+,-.:;<=>?[]^|").find(c) != std::string_view::npos; }
    static bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128 ? true : c == '_' || c == ' '; }

    void scan(const std::string& line) {
        std::string word;
        size_t n = line.size();
        for (size_t i = 0; i < n; ++i) {
            if (in_comment) {
                i = zeb::skip_comment(line, i, in_comment);
                if (i >= n) return;
            } else if (in_string) {
                i = zeb::skip_string(line, i, in_string);
                if (i >= n) return;
                // The closing quote must be passed over here; read as code it would open a new
                // string.
                continue;
            }
            char c = line[i];
            if (restarts(c)) {
                word.clear();
            } else if (c == '"') {
                in_string = 1;
                i = zeb::skip_string(line, i + 1, in_string);
                if (i >= n) return;
            } else if (c == '\'') {
                size_t j = i + 1;
                while (j < n && line[j] != '\'') ++j;
                if (j >= n) return;
                // Takes in the last quote of '\'': the search from 0 stops at 2, the escaped
                // quote, and the one at 3 is the real end.
                if (j + 1 < n && line[j + 1] == '\'') ++j;
                i = j;
            } else if (c == '(') {
                words.push_back(word);
                word.clear();
            } else if (c == '/') {
                if (i + 1 < n && line[i + 1] == '*') {
                    in_comment = 1;
                    ++i;
                }
            } else if (word_char(c)) {
                if (word.size() < 99) word.push_back(c);
            } else if (c == '\t' || c == '\n') {
                word.clear();
            }
        }
    }
};

// What record_call keeps of a word: trimmed, not empty, not a keyword.
std::vector<std::string> kept(const std::vector<std::string>& words) {
    std::vector<std::string> names;
    for (std::string w : words) {
        // Cuts the trailing blanks in w itself and gives where the text starts, hence the copy in
        // the loop.
        size_t first = zeb::trim_blanks(w);
        std::string name = w.substr(first);
        if (!name.empty() && !zeb::is_keyword(name)) names.push_back(name);
    }
    return names;
}

TEST(CallScannerReference, AgreesOnRandomLines) {
    const std::string alphabet = "abcXYZ_09  \t\t(()\"\"''\\\\//**{};=,.#\x80\xff";
    std::mt19937 rng(20261222);
    zebtest::FakePlatform platform;
    zeb::RunContext ctx(platform);
    ctx.findings.current_function = std::string("f");
    // the same lines with readable bytes after them, as the listing has them:
    // the scanner then takes its 16-at-a-time paths
    zeb::RunContext with_slack(platform);
    with_slack.findings.current_function = std::string("f");
    // Made once, like both contexts: the flags run on from round to round, so one disagreement
    // would spoil the lines after it.
    Reference ref;
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        size_t len = rng() % 40;
        if (round % 500 == 0) len = 150 + rng() % 100;  // runs longer than the word buffer
        for (size_t k = 0; k < len; ++k) {
            if (round % 500 == 0 && k < 120) line += 'w';
            else line += alphabet[rng() % alphabet.size()];
        }
        // The random letters cannot spell a keyword; this tail brings in "if", and "return foo",
        // which is none.
        if (round % 7 == 0) line += " if (x) return foo (bar);";
        ref.words.clear();
        ref.scan(line);
        const std::string padded = line + std::string(zeb::line_slack, 'x');
        for (zeb::RunContext* c : {&ctx, &with_slack}) {
            const bool slack = c == &with_slack;
            // Only the names go, not the carried flags; emptying the table also keeps it from ever
            // reaching its limit.
            c->model.calls.call_refs.clear();
            zeb::scan_line_for_calls(c->findings, c->doc.listing, std::string_view(padded).substr(0, line.size()), slack);
            std::vector<std::string> got;
            for (const auto& r : c->model.calls.call_refs) got.emplace_back(c->model.calls.callee_of(r));
            ASSERT_EQ(got, kept(ref.words)) << "slack " << slack << ", line: " << line;
            ASSERT_EQ(c->findings.scan.scan_in_comment, ref.in_comment) << "slack " << slack << ", line: " << line;
            ASSERT_EQ(c->findings.scan.scan_in_string, ref.in_string) << "slack " << slack << ", line: " << line;
        }
    }
}

}  // namespace
