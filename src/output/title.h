// The name of the whole document, as the PDF and the site show it.
#pragma once

#include <string>

namespace zeb {

class ModelView;

// The first line of the header text without the blanks at its ends, else
// the first input as it was named (a directory, or the first file; "."
// by the current directory's own name), else the first file's name.
std::string document_title(const ModelView& view);

}  // namespace zeb
