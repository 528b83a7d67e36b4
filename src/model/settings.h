// The settings of a run: the switches of the command line and the rules of
// the mode chosen. Written only while the command line is handled (src/run:
// check_long_options, choose_mode, handle_arguments); every other part of
// the program is handed a const Settings and never asks which mode it is in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeb {

// The switches of the listing (-l, -p, -w, ...). page_number and
// section_number are where the document starts; the pages count on from
// them in the listing's own state.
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

// The long options (--modern, the outputs besides the text).
struct ModeOptions {
    bool modern = false;   // --modern: C read as it is written today
    bool verbose = false;  // --verbose
    std::optional<std::string> json_file;         // --json=FILE ("-": standard output)
    std::optional<std::string> dot_file;          // --dot=FILE
    std::optional<std::string> dot_modules_file;  // --dot-modules=FILE
    // The call graph drawn from these functions only (--dot-root=NAME, any
    // number), at most dot_depth steps (--dot-depth=N; -1: no limit), to
    // what they call or, with --dot-callers, from what calls them.
    std::vector<std::string> dot_roots;
    int dot_depth = -1;
    bool dot_callers = false;
    std::optional<std::string> pdf_file;          // --pdf=FILE
    std::optional<std::string> html_dir;          // --html=DIR
    std::string paper;                            // --paper=a4|letter; empty: the system's
    int tab_size = 0;                             // --tab-size=N (1 to 16); 0: the mode's
    bool highlight = true;                        // --no-highlight clears it
};

constexpr int max_files = 400;
constexpr int max_toc_entries = 1024;
constexpr int max_call_refs = 6143;

// How a recorded use finds the function it names (src/xref/callee_lookup.h).
enum class NameScope : uint8_t {
    everywhere_ignoring_case,  // every name is known in every file, A-Z as a-z
    by_file,                   // names exact; a static is known only in its file
    nearest_file,              // names exact; each file's functions its own, a use in
                               // another file the nearest directory's (xref/callee_lookup.h)
};

// What a mode decides, set once by choose_mode before the file names are read.
struct RunRules {
    static constexpr size_t unlimited = SIZE_MAX;
    size_t file_limit = max_files;    // names in the file list
    size_t toc_limit = max_toc_entries;   // table-of-contents entries
    size_t call_ref_limit = max_call_refs;  // call references recorded
    size_t call_refs_reserved = max_call_refs;  // room for them made at the start
    // and more for so many a file once the files are known (address space
    // only: a page of the table is made when it is first written)
    size_t call_refs_reserved_a_file = 0;
    size_t toc_entries_reserved_a_file = 0;  // the same for the table of contents
    size_t header_limit = 500;        // bytes of header text
    // Response files: false, the first word of each piece of at most 79
    // characters; true, each whole line (less trailing blanks and CR) is a name.
    bool response_whole_lines = false;
    // A directory among the inputs stands for the C sources under it.
    bool directories_expand = false;
    NameScope name_scope = NameScope::everywhere_ignoring_case;
    // Whether a module's use of its own functions is a module relation.
    bool modules_use_themselves = true;
    // Functions of the same name in different files are different functions
    // (else a name is one function, a static one more in each of its files).
    bool functions_by_file = false;
    // Maps: a page after each function name, statics marked (xref/maps.h),
    // a function's file named where another function of the run shares its
    // name, rows filled to the page width in columns as wide as the labels
    // of the map need, names never cut (else the fixed columns of 20, names
    // cut at 19), and a line under a procedure map's heading that says what
    // the marks mean.
    bool map_pages = false;
    bool map_static_marks = false;
    bool map_files_when_shared = false;
    bool map_rows_filled = false;
    // Tab stops of the listing: every tab_stops columns (1 to 16).
    size_t tab_stops = 3;
    // The table of contents: the pages at the right margin after dots (else
    // after dots to column 68).
    bool toc_pages_at_margin = false;
    // Page headings and module headings fit the page width: a long title
    // loses its start.
    bool titles_fit_width = false;
    // The PDF: its type as large as the page width (-w) allows, the same
    // for every document (else as large as its widest line allows); the
    // listing's calls linked to the lines of their definitions, and each
    // definition's name to its row in the map of callers.
    bool pdf_type_for_page_width = false;
    bool listing_links = false;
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
    // Whether the spool leaves out the stretches of lines that a file read
    // ahead has ready as they print, keeping only where they go: they are
    // made again from the file when the spool is copied out, so that a
    // project's listing is not written twice. (Not where the spool's bytes
    // are read for more than copying: a PDF's.)
    bool listing_by_reference = false;
    // Whether the callee names are numbered where the files are read
    // ahead, on their threads, in no set order (NameNumbers::share).
    bool names_numbered_apart = false;
    // The files from which a run is large enough for those two to pay:
    // with fewer, a spool holds its lines and the names are numbered in turn.
    size_t large_project_files = SIZE_MAX;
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
    // Whether the messages of failed system calls that the default texts
    // word ("Can't open file", "Can't open temp file!") end with the
    // system's reason.
    bool reasons_in_messages = false;
    // Whether a directory walk names, on the error stream, each entry it
    // skips: a FIFO, a socket, a device, a broken symlink, a loop.
    bool name_skipped_entries = false;
    // A zero byte in a source: none, it ends the line it is in (the line is
    // printed up to it, and what follows it on the line is not read); else
    // it is read as a blank and shown as this text, in the listing and in
    // every text taken from the source.
    const char* nul_mark = nullptr;
};

// The folder the spool file is made in, as the system is to be asked of it.
inline std::string spool_folder(const RunRules& rules) {
    return rules.spool_directory.empty() ? std::string(".") : rules.spool_directory;
}

struct Settings {
    ListingOptions options;
    ModeOptions mode;
    RunRules rules;
    // The header file (-h): the text printed under every page heading, and
    // the newlines of every header file read.
    std::string header_text;
    int header_line_count = 0;
};

}  // namespace zeb
