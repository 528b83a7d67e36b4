// --html=DIR: the run as a static site. index.html holds the title, the
// files and the table of contents; maps.html the module interaction map
// and the procedure cross-reference map; src/ one page for each input, its
// listing with every call that leads to a definition a link; style.css,
// search.js and search-index.js serve every page; .zeb-site marks the
// folder as a site of ours and lists the files it holds.
#pragma once

#include <string>
#include <vector>

namespace zeb {

class ModelView;
struct FileList;
struct Messages;

struct SiteOutput {
    std::string dir;  // empty: no site asked for
    std::vector<std::string> old_files;  // what the marker of a site before listed
};

// The marker's name, in DIR.
constexpr const char* site_marker = ".zeb-site";

// Before the listing: DIR is made when it is missing; one that is neither
// empty nor a site of ours, or that holds an input, ends the run with
// "%s: Can't write HTML site \"%s\": %s\n".
void open_site(SiteOutput& site, const std::string& dir, const FileList& inputs, Messages& messages);

// Writes every file of the site (each whole or not at all) and removes the
// files of the site before that it no longer has; a failed write ends the
// run with the same message.
void write_site(SiteOutput& site, const ModelView& view, Messages& messages);

}  // namespace zeb
