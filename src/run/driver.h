// One complete run: from the command-line words to the exit status.
#pragma once

#include <string>
#include <vector>

namespace zeb {

class FunctionIndex;
class ModelView;
struct RunContext;

// args[0] is the program's invocation name. Returns the exit status; the
// spool file is gone whichever way the run ended.
int run_zeb(RunContext& ctx, const std::vector<std::string>& args);

// The linking of the recorded calls, and with the text document (`text`)
// the four maps on unnumbered pages of standard output after the table:
// the view of the linked model that the maps and every output read.
// `index` is of the finished function tree.
ModelView run_cross_reference(RunContext& ctx, bool text, const FunctionIndex& index);

}  // namespace zeb
