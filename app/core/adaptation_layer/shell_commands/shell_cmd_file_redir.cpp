// The redirection list: every open output redirection to a file is linked
// on it, and its close timer runs on the list's own timer queue.
#include "shell_cmd_file_redir.h"

#include "shim_file.h"
#include "utlmsg.h"
#include "utlqueue.h"
#include "utltimer.h"

namespace {

// Common message when no redirection matches.
constexpr uint32_t MSG_NOTHING_TO_DISPLAY = 60;

utlQueueT redirections_f;
utlTimerQueueT timers_f;

}  // namespace

void redirInit()
{
    utlQueueInit(&redirections_f);
    // Per-record timeouts, on the fastest tick queue, so that a redirection
    // closes soon after its last input ended.
    utlTimerQueueInit(&timers_f, UTL_TIMER_TICK_20MS, nullptr, 0);
}

bool redirShow(uint32_t handle, const char *)
{
    // Only CREATE FILE and ADD FILE link records on the list, and this
    // image has neither: no redirection is ever open to show.
    fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, MSG_NOTHING_TO_DISPLAY);
    return false;
}
