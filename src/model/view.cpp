/*
 * Builds two lookup tables: definition number to its table-of-contents entry, and function id to
 * its lowest-numbered definition.
 */
#include "model/view.h"

namespace zeb {

ModelView::ModelView(const Model& m, const Settings& s, const FunctionIndex& index)
    : model(m), settings(s), index_(index) {
    const size_t count = static_cast<size_t>(m.toc.definition_count);
    definitions_.assign(count, nullptr);
    for (const TocEntry& entry : m.toc.entries) {
        if (entry.definition < 0 || static_cast<size_t>(entry.definition) >= count) continue;
        // Points into m.toc.entries, so that vector must not be reordered or reallocated
        // afterwards.
        definitions_[static_cast<size_t>(entry.definition)] = &entry;
    }
    first_definition_.assign(static_cast<size_t>(m.toc.function_id_count) + 1, -1);
    for (size_t d = 0; d < count; ++d) {
        if (definitions_[d] == nullptr) continue;
        // A negative id becomes a huge size_t and fails the bounds test.
        const size_t id = static_cast<size_t>(definitions_[d]->function_id);
        if (id < first_definition_.size() && first_definition_[id] < 0)
            first_definition_[id] = static_cast<int>(d);
    }
}

}  // namespace zeb
