// The run as one JSON document, in the format of doc/zeb.schema.json.
#pragma once

namespace zeb {

class ModelView;
class FdWriter;

// Streams the document to `out` as it goes; nothing of it is built whole.
void write_json(const ModelView& view, FdWriter& out);

}  // namespace zeb
