// The pace of long displays: CLI_Shell waits, with the main loop running,
// while the session a display prints to has no room for more output. Lines
// of other sessions run meanwhile, nested in the wait, so that a display
// held at --More-- holds up only its own session.
#include <array>

#include "cmd.h"
#include "curcomm.h"
#include "shim_thread.h"
#include "tty.h"

namespace {

// The most displays that wait one inside another; a display deeper than
// that waits without running other sessions' lines.
constexpr size_t WAITING_MAX_f = 8;

// The TTYs whose displays wait, outermost first; the last one is the one
// CLI_Shell waits for while `waitingCount_f` is nonzero.
std::array<uint32_t, WAITING_MAX_f> waiting_f{};
size_t waitingCount_f = 0;
bool yielded_f = false;

bool holds_f(uint32_t tty)
{
    return ttyOutputBacklogGet(tty) != 0 && ttyOutputQuitGet(tty) == 0;
}

}  // namespace

uint32_t cmdOutputPace(uint32_t handle)
{
    const bool session = ttySessionExists(handle);
    if (cmdThreadRecord_g != nullptr && threadIsCurrent(cmdThreadRecord_g) != FALSE && holds_f(handle) &&
        waitingCount_f < WAITING_MAX_f) {
        waiting_f[waitingCount_f++] = handle;
        while (holds_f(handle)) {
            if (cmdQueuedCommandT *other = curcommQueuedOther(waiting_f.data(), waitingCount_f)) {
                curcommQueuedRun(other);
                continue;
            }
            yielded_f = true;
            threadYield(cmdThreadRecord_g);
            yielded_f = false;
        }
        --waitingCount_f;
    }
    if (session && !ttySessionExists(handle))
        return 0;
    return ttyOutputQuitGet(handle) == 0 ? 1 : 0;
}

bool cmdThreadRunnable()
{
    if (cmdPending_g == 0)
        return false;
    // A display that waits goes on once its session has room, or when a
    // line of another session is queued (the wait runs it).
    return !yielded_f || !holds_f(waiting_f[waitingCount_f - 1]) ||
           curcommQueuedOther(waiting_f.data(), waitingCount_f) != nullptr;
}
