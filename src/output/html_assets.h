// The files every site holds besides its pages: the style sheet and the
// search script, the same in every run.
#pragma once

#include <string_view>

namespace zeb {

extern const std::string_view site_style_sheet;  // style.css
extern const std::string_view site_search_script;  // search.js

}  // namespace zeb
