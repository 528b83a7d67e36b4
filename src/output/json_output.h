// The run as one JSON document, in the format of doc/zeb.schema.json.
#pragma once

namespace zeb {

struct RunContext;
struct OutputModel;
class FdWriter;

// Streams the document to `out` as it goes; nothing of it is built whole.
void write_json(RunContext& ctx, const OutputModel& model, FdWriter& out);

}  // namespace zeb
