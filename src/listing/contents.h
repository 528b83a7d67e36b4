// The printed table of contents: a module heading entry for each file as
// its listing begins, and the table, sorted by name within each file
// unless -s, on pages without numbers.
#pragma once

namespace zeb {

struct Document;

// The entry of the file whose listing begins (its page_title).
void add_module_entry(Document& doc);
void sort_toc(Document& doc);
void print_toc(Document& doc);

}  // namespace zeb
