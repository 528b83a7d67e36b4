// What the readers of C work with while the listing reads a file: the model
// they fill (the table of contents, the function names, the calls), the
// function whose body is being read, and where the listing stands.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "analysis/line_text.h"
#include "model/model.h"
#include "model/settings.h"

namespace zeb {

struct Messages;
class FunctionTreeBuilder;

// Where the listing stands as it hands a line to the reader: the file, the
// physical line (from 1), and the braces, comments and strings of the lines
// before it, as the listing tracks them. The listing keeps it (its
// ListingState is one); the readers only read it.
struct ListingPoint {
    int file_index = 0;
    int file_line = 0;
    int brace_depth = 0;
    int list_in_comment = 0;
    int list_in_string = 0;
};

struct Findings {
    Findings(const Settings& s, Messages& m, Model& md);
    // The tree's thread links nodes of the model's arena: it ends here,
    // before the model (declared before the findings) goes.
    ~Findings();
    Findings(const Findings&) = delete;
    Findings& operator=(const Findings&) = delete;

    const Settings& settings;
    Messages& messages;
    Model& model;

    // The function whose body is being read: the one the calls are charged to.
    std::optional<std::string> current_function;
    int current_function_id = 0;
    int current_definition = -1;  // its TocEntry::definition
    // The header the line detector collected.
    std::string definition_text;
    // Where the lines so far leave the call scan.
    CallScanFlags scan;
    // growing the model's function tree on its own thread, when the rules say so
    std::unique_ptr<FunctionTreeBuilder> tree_builder;

    // Names the listing is to mark where it prints them (the links of the
    // listing in a PDF), kept by the reader when mark_uses is set: each at
    // its byte offset in the file, in no set order.
    struct UseMark {
        size_t offset;
        uint32_t length;
        SpanKind kind;  // a call, or a definition's name in its header
        int target;
    };
    bool mark_uses = false;
    std::vector<UseMark> use_marks;
};

// The tree whole, where it was grown on a thread of its own: what reads it
// calls this first.
void complete_function_tree(Findings& findings);

}  // namespace zeb
