// The failure rules of the Ethernet and switch-port loopback rows: a second
// foreign frame within the window in mode 0 halts either; the eleventh
// consecutive loss warns once and goes on (Ethernet) or halts (port).
#include "tmiface.h"

namespace {

constexpr uint32_t LOSSES_BEFORE_WARNING = 10;

}  // namespace

tmLoopActionT tmLoopResultRule(bool port, uint32_t mode, uint32_t code, bool windowOpen, tmLoopRunT &run)
{
    if (code == TM_RESULT_GOOD) {
        run.lossRun = 0;
        return tmLoopActionT::next;
    }
    if (code == TM_RESULT_FOREIGN && mode == 0) {
        if (!windowOpen)
            run.failRun = 0;
        ++run.failRun;
        if (run.failRun == 1)
            return tmLoopActionT::openWindow;
        return tmLoopActionT::haltActiveLan;
    }
    if (code == TM_RESULT_LOST) {
        const bool eleventh = run.lossRun >= LOSSES_BEFORE_WARNING;
        if (run.lossRun < UINT32_MAX)
            ++run.lossRun;
        if (eleventh && port)
            return tmLoopActionT::warnAndHalt;
        if (eleventh && run.lossWarned == 0) {
            run.lossWarned = 1;
            return tmLoopActionT::warnAndNext;
        }
    }
    return tmLoopActionT::next;
}
