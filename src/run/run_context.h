// The state of one run. Every subsystem keeps its fields in one of the plain
// structs below; a RunContext owns one of each and is passed by reference, so
// a test can build as many independent runs as it likes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_text.h"
#include "platform/file_io.h"
#include "platform/platform.h"

namespace zeb {

class CReader;
class FunctionTreeBuilder;
struct FileReadAhead;
struct RunContext;

// Settings changed by the command-line switches.
struct ListingOptions {
    int page_number = 1;
    int section_number = 1;
    int page_length = 60;
    int page_width = 132;
    int one_function_per_page = 0;
    int number_lines = 0;
    int sort_by_name = 1;
    int printer_index = 2;
    int use_sections = 0;
    int printer_codes = 1;
    int strike_mode = 1;
    int extra_lines = 0;
    int toc_mode = 0;  // 0 everything, 1 no listing (-t), -1 no table (-t-)
};

// Settings of the long options (--modern, the outputs besides the text).
struct ModeOptions {
    bool modern = false;   // --modern: C read as it is written today
    bool verbose = false;  // --verbose
    std::optional<std::string> json_file;         // --json=FILE ("-": standard output)
    std::optional<std::string> dot_file;          // --dot=FILE
    std::optional<std::string> dot_modules_file;  // --dot-modules=FILE
    std::optional<std::string> pdf_file;          // --pdf=FILE
    std::string paper;                            // --paper=a4|letter; empty: the system's
    bool highlight = true;                        // --no-highlight clears it
};

constexpr int max_files = 400;


// One input: a file name, or standard input (known by the flag, never by text).
struct FileEntry {
    bool is_stdin = false;
    std::string name;
    // What the listing found, for the outputs besides the text.
    bool listed = false;
    uint64_t bytes = 0;
    int lines = 0;       // physical lines
    int first_page = 0;  // the page number of its first listing page
    int section = 0;     // its section number with -q, else 0
};

struct FileList {
    std::vector<FileEntry> entries;
    // A directory stood among the inputs: an empty list then means it held
    // no sources, not that standard input is to be read.
    bool directory_named = false;
    int file_count() const { return static_cast<int>(entries.size()); }
};

const std::string& display_name(const FileEntry& entry);

struct PrinterProfile;

// The driver's run state, the page bookkeeping and the output stream.
struct RunState {
    std::string program_name = "zeb";
    std::string run_timestamp;
    LineReader* in = nullptr;
    // the file about to be listed when it was read ahead: then `in` is unused
    FileReadAhead* ahead = nullptr;
    FdWriter* out = nullptr;
    std::string page_title;
    int file_index = 0;
    std::optional<std::string> current_function;
    int current_function_id = 0;
    int page_limit = 0;
    const PrinterProfile* profile = nullptr;
    size_t input_buffer_size = 0;
    // the reader of the named files: one buffer serves them all
    std::unique_ptr<LineReader> file_reader;

    // page layout
    int line_count = 0;
    std::string header_text;
    int header_line_count = 0;

    // a named input could not be listed (or not to its end): the run still
    // writes the whole document, then ends with status 1
    bool input_failed = false;

    // a statistics line held back for the next write to the error stream
    std::string held_progress;

    // spool file: none until open_spool
    std::optional<std::string> spool_name;
    std::unique_ptr<FdWriter> spool_out;
};

// Tracking state of the listing of one file.
struct ListingState {
    // whether brace_depth, list_in_comment and list_in_string are kept
    bool tracking = true;
    int brace_depth = 0;
    int list_in_comment = 0;
    int list_in_string = 0;
    int after_function = 0;
    int line_number = 1;
    int file_line = 0;  // the physical line of the file being listed, from 1
    int printing_line = 0;  // the file_line whose printing has begun
    TextBuffer whole_text;  // a file read whole, kept for the next one
    std::string expanded;  // reused buffer of expand_tabs
    // "[%4d]  " of the number number_text_of, kept to count on from
    char number_text[24] = {};
    size_t number_text_size = 0;
    int number_text_of = -1;
};

// Function definitions and the table of contents.
struct XrefNode {
    XrefNode* next = nullptr;
    int value = 0;
};

struct FunctionInfo {
    std::string name;
    int file_index = 0;
    int id = 0;
    bool is_static = false;  // known only in the file of file_index
    XrefNode* calls = nullptr;
    XrefNode* called_by = nullptr;
};

struct FunctionNode {
    FunctionInfo* info = nullptr;
    FunctionNode* left = nullptr;
    FunctionNode* right = nullptr;
    // The name's first eight bytes, the first the most significant: most
    // steps down the tree are decided by it, without a visit to the name.
    uint64_t name_prefix = 0;
};

struct TocEntry {
    std::string text;
    int page = 0;
    int function_id = 0;
    // For definitions: where the header's first line stands, its number
    // among the run's definitions in the order found (-1 for a module
    // heading), and whether it is known only in its own file.
    int file_index = 0;
    int line = 0;
    int definition = -1;
    bool is_static = false;
    // Where the name starts in text; name_from_text: where name_start finds it.
    static constexpr size_t name_from_text = static_cast<size_t>(-1);
    size_t name_offset = name_from_text;
};

constexpr int max_toc_entries = 1024;

struct TocState {
    std::string definition_text;
    std::vector<TocEntry> entries;  // toc_count() in use, at most 1024
    int toc_count() const { return static_cast<int>(entries.size()); }
    FunctionNode* function_tree = nullptr;
    // growing function_tree on its own thread, when the run's rule says so
    std::unique_ptr<FunctionTreeBuilder> tree_builder;
    int function_id_count = 0;
    int definition_count = 0;   // definitions found so far
    int current_definition = -1;  // the one whose body is being listed
};

// Call references recorded while listing.
// Millions of these in a large project: six numbers, the callee's name
// stands once in ScanState::name_numbers (ScanState::callee_of).
struct CallRef {
    int file_index = 0;
    int caller_id = 0;
    int line = 0;                // the physical line that holds it
    int caller_definition = -1;  // TocEntry::definition of the caller
    int name = 0;       // the callee's number in ScanState::name_numbers
    int callee_id = 0;  // set by the linking: the function it leads to, 0 none
};

constexpr int max_call_refs = 6143;

// Text kept for the whole run in blocks that never move, so that the views
// of it stay valid: thousands of short names cost one allocation a block.
class TextStore {
public:
    std::string_view keep(std::string_view text);

private:
    static constexpr size_t block_size = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
};

// Numbers the distinct callee names in the order first met: an
// open-addressed table of the numbers, each slot with the name's hash.
class NameNumbers {
public:
    // The number of name, kept in store when it is new.
    int number_of(std::string_view name, TextStore& store);
    // The same with the name's hash_of known.
    int number_of(std::string_view name, uint64_t hash, TextStore& store);
    static uint64_t hash_of(std::string_view name);
    // The number of name, or -1 when it has none.
    int find(std::string_view name) const;
    const std::vector<std::string_view>& names() const { return names_; }

private:
    struct Slot {
        uint64_t hash = 0;
        int number = -1;
    };
    void grow();
    std::vector<Slot> slots_;
    std::vector<std::string_view> names_;
};

// The recorded calls, and (CallScanFlags) where the lines so far leave the
// call scan.
struct ScanState : CallScanFlags {
    TextStore names;  // the callee names, each kept once
    NameNumbers name_numbers;
    std::vector<CallRef> call_refs;
    // Records a reference; its name is numbered when first met, so that the
    // linking resolves each distinct name once.
    void record(int file_index, int caller_id, std::string_view name, int line,
                int caller_definition);
    // The same for a name numbered already.
    void record_numbered(int file_index, int caller_id, int number, int line,
                         int caller_definition);
    int ref_count() const { return static_cast<int>(call_refs.size()); }
    // The name a reference uses.
    std::string_view callee_of(const CallRef& ref) const {
        return name_numbers.names()[static_cast<size_t>(ref.name)];
    }
};

// Module relations built by the cross-reference linking.
class CalleeLookup;
class FunctionIndex;
struct XrefState {
    // one list per module; grown to the file count by the linking
    std::vector<XrefNode*> module_uses = std::vector<XrefNode*>(max_files);
    std::vector<XrefNode*> module_used_by = std::vector<XrefNode*>(max_files);
    // How a recorded use finds the function it names, as the mode decides;
    // none: every name is known in every file, letter case ignored.
    std::unique_ptr<CalleeLookup> (*make_callee_lookup)(RunContext&, const FunctionIndex&) = nullptr;
};

// The outputs besides the text document (--json, --dot, --dot-modules):
// their files, opened before the listing, and the switches as they stood then.
struct OutputFile {
    const char* kind = "";  // "JSON" or "DOT", for the messages
    std::string name;
    std::unique_ptr<FdWriter> writer;  // none when the output was not asked for
    bool to_standard_output = false;   // "-": the descriptor is not ours to close
};

struct OutputState {
    OutputFile json;
    OutputFile dot;
    OutputFile dot_modules;
    ListingOptions switches;
};

// Owns every record of a run that is never freed before its end: tree nodes,
// function records and relation-list elements. Deques allocate in blocks and
// never move what they hold.
class Arena {
public:
    template <class T>
    T* make() {
        auto& pool = std::get<std::deque<T>>(pools_);
        pool.emplace_back();
        return &pool.back();
    }

private:
    std::tuple<std::deque<XrefNode>, std::deque<FunctionNode>, std::deque<FunctionInfo>> pools_;
};

// Where the document's pages and its linked names stand, recorded while it is
// written when a PDF is asked for (--pdf). Offsets count the bytes of one
// stream: the front sections go to standard output, the listing to the
// spool, whose bytes follow the front ones in the finished document.
enum class DocStream : uint8_t { front, spool };
enum class PagePart : uint8_t { toc, module_map, procedure_map, listing };

struct PageMark {
    DocStream stream = DocStream::front;
    uint64_t offset = 0;       // where the page (its heading) starts
    uint64_t body_offset = 0;  // where the text under the heading starts
    uint64_t title_offset = 0; // the title in the heading, printed bold
    uint32_t title_length = 0; // 0: no title shown (-c)
    PagePart part = PagePart::listing;
    int file_index = 0;  // listing pages: the file listed
    int first_line = 0;  // listing pages: the first line that starts on it
};

// A printed name that stands for something: a definition (target: its
// TocEntry::definition), a function (its id), or a module (its number).
enum class SpanKind : uint8_t { definition, function, module };

struct SpanMark {
    DocStream stream = DocStream::front;
    uint64_t offset = 0;
    uint32_t length = 0;
    SpanKind kind = SpanKind::definition;
    int target = 0;
    bool bold = false;
};

struct DocumentMarks {
    bool enabled = false;
    PagePart part = PagePart::listing;  // what the next heading starts
    std::vector<PageMark> pages;
    std::vector<SpanMark> spans;
};

// The run of --pdf: the text document goes to a private temporary file,
// from which the PDF is made at the end.
struct PdfRun {
    int document_fd = -1;     // the text document (standard output of the run)
    int real_stdout_fd = -1;  // where --pdf=- writes
    int pdf_fd = -1;          // the temporary PDF beside the named file
    std::string temp_name;    // its name; removed unless the PDF is finished
    void* module = nullptr;   // the PDF writer (dlopen), kept to the end of the process
    void* render = nullptr;   // its PdfRender
};

// What a mode decides, set once by choose_mode (run/mode.cpp) before the file
// names are read; the rest of the program reads these values and never asks
// which mode it is in.
struct RunRules {
    static constexpr size_t unlimited = SIZE_MAX;
    size_t file_limit = max_files;    // names in the file list
    size_t toc_limit = max_toc_entries;   // table-of-contents entries
    size_t call_ref_limit = max_call_refs;  // call references recorded
    size_t call_refs_reserved = max_call_refs;  // room for them made at the start
    size_t header_limit = 500;        // bytes of header text
    // Response files: false, the first word of each piece of at most 79
    // characters; true, each whole line (less trailing blanks and CR) is a name.
    bool response_whole_lines = false;
    // A directory among the inputs stands for the C sources under it.
    bool directories_expand = false;
    // Maps: names never cut, a page after each function name, statics
    // marked with their file.
    bool map_names_whole = false;
    bool map_pages = false;
    bool map_static_marks = false;
    // Page headings: what stands between a numbered page's title and its
    // date when the title leaves no room for a tab (a tab, or blanks that
    // keep at least two columns free).
    const char* long_title_gap = "\t";
    // Manners: whether the banner, the progress lines and the statistics are
    // written, whether each of them is a line of its own, whether the screen
    // is cleared first.
    bool show_progress = true;
    bool progress_as_lines = false;
    bool clear_screen = true;
    // Where the spool file is made; empty: the current directory.
    std::string spool_directory;
    // Whether the spool is written by a thread of its own while the listing
    // goes on (a failed write is then reported at the next buffer).
    bool spool_in_background = false;
    // Whether the tree of function names grows on a thread of its own while
    // the listing goes on (a hash of the names gives their ids meanwhile).
    bool function_tree_in_background = false;
    // Threads the linking may add to its own for the parts of its work that
    // divide (none: all on the run's thread).
    unsigned linking_threads = 0;
    // Whether a file read ahead of its turn is opened again at its turn, and
    // its text used only when it is still the same file: the file the run
    // lists is the one that stood under its name at its turn.
    bool files_at_their_turn = true;
    // Whether the first file may be read ahead too (by the listing itself,
    // in one read); else it is read the usual way.
    bool first_file_ahead = false;
};

struct RunContext {
    explicit RunContext(Platform& p);
    ~RunContext();

    Platform& platform;
    int stdin_fd = 0;
    int stdout_fd = 1;
    int stderr_fd = 2;

    ListingOptions options;
    ModeOptions mode;
    RunRules rules;
    FileList files;
    RunState run;
    ListingState listing;
    TocState toc;
    ScanState scan;
    XrefState xref;
    OutputState outputs;
    Arena arena;
    DocumentMarks marks;
    PdfRun pdf;
    // how C is read; the line-by-line reader unless the driver chooses another
    std::unique_ptr<CReader> reader;

    std::unique_ptr<FdWriter> std_out;  // standard output, made on first use
    FdWriter& standard_output();
};

}  // namespace zeb
