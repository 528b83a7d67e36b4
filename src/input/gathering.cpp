#include "input/gathering.h"

#include <optional>

#include "model/messages.h"
#include "model/settings.h"
#include "platform/platform.h"

namespace zeb {

const char wildcard_space_message[] =
    "Insufficient Disk Space!\nMinimum of %lu bytes needed.\n\nYou Have %lu bytes free\n";
const char response_space_message[] =
    "Insufficient Disk Space!\nMinimum of %lu bytes needed.                      \n"
    "You Have %lu bytes free\n";

void check_input_space(const Gathering& g, uint64_t total, const char* message) {
    uint64_t needed = 2 * total;
    // Free space that cannot be told (the spool's folder is gone, for one)
    // is no reason to stop here: making the spool says what is wrong.
    const std::optional<uint64_t> space = g.platform.free_space(spool_folder(g.rules));
    if (!space || needed < *space) return;
    const uint64_t free = *space;
    report(g.messages, format(message, static_cast<unsigned long>(needed),
                              static_cast<unsigned long>(free)));
    end_run(1);
}

}  // namespace zeb
