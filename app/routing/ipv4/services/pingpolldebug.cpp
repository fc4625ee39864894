// Ping poll debug as the shell's debug commands see it: SHOW DEBUG lists
// the polls whose debug lines are on, DISABLE DEBUG switches them all off.
#include <cstdio>

#include "pingpollint.h"
#include "shell_cmd_debug.h"

namespace {

uint32_t debugShow_f(uint32_t)
{
    uint32_t shown = 0;
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll) {
        const pingPollT *record = pingPollGet(poll);
        if (record == nullptr || record->debug == 0)
            continue;
        if (shown == 0)
            shellDebugShowStart("Polling Instance", "Debug Enabled");
        char label[12];
        std::snprintf(label, sizeof label, "%u", poll);
        shellDebugShowItem(label, "Yes", 1);
        shown = 1;
    }
    return shown;
}

void debugDisableAll_f()
{
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll)
        pingPollDisable(poll, 1);
}

}  // namespace

void pingPollDebugRegister() { shellDebugModuleRegister(PING_MODULE_ID, debugDisableAll_f, debugShow_f, nullptr); }
