// The settings of a run: the switches of the command line and the rules of
// the mode chosen. Written only while the command line is handled (src/run:
// check_long_options, choose_mode, handle_arguments); every other part of
// the program is handed a const Settings and never asks which mode it is in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
    std::optional<std::string> pdf_file;          // --pdf=FILE
    std::optional<std::string> html_dir;          // --html=DIR
    std::string paper;                            // --paper=a4|letter; empty: the system's
    bool highlight = true;                        // --no-highlight clears it
};

constexpr int max_files = 400;
constexpr int max_toc_entries = 1024;
constexpr int max_call_refs = 6143;

// How a recorded use finds the function it names (src/xref/callee_lookup.h).
enum class NameScope : uint8_t {
    everywhere_ignoring_case,  // every name is known in every file, A-Z as a-z
    by_file,                   // names exact; a static is known only in its file
};

// What a mode decides, set once by choose_mode before the file names are read.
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
    NameScope name_scope = NameScope::everywhere_ignoring_case;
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
    // The first file or directory named on the command line (empty: none).
    std::string first_name;
};

}  // namespace zeb
