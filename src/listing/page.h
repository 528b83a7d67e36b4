// Pages: the page-start rule, the heading, the spacing after a function body
// and the header file.
#pragma once

#include <string>

namespace zeb {

struct RunContext;

int compute_page_limit(int page_length);
void begin_page(RunContext& ctx);
void print_heading(RunContext& ctx);
void separate_function(RunContext& ctx);
void read_header_file(RunContext& ctx, const std::string& word);

}  // namespace zeb
