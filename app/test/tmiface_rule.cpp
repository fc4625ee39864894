// The failure rules of the Ethernet and switch-port loopback rows: a second
// foreign frame within the window in mode 0 halts either; the eleventh
// consecutive loss warns once and goes on (Ethernet) or halts (port).
#include "tmiface.h"
#include "tmiface_msg.h"
#include "tmrowint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t LOSSES_BEFORE_WARNING = 10;

}  // namespace

tmLoopActionT tmLoopResultRule(bool port, tmTestT &row, uint32_t code)
{
    if (code == TM_RX_GOOD) {
        row.lossRun = 0;
        return tmLoopActionT::next;
    }
    if (code == TM_RX_FOREIGN && row.mode == 0) {
        if (row.slots[TM_SLOT_FAILURES] == TM_SLOT_IDLE)
            row.failureRun = 0;
        tmCount(row.failureRun);
        return row.failureRun == 1 ? tmLoopActionT::openWindow : tmLoopActionT::haltActiveLan;
    }
    if (code == TM_RX_NO_REPLY) {
        const bool eleventh = row.lossRun >= LOSSES_BEFORE_WARNING;
        tmCount(row.lossRun);
        if (eleventh && port)
            return tmLoopActionT::warnAndHalt;
        if (eleventh && row.lossWarned == 0) {
            row.lossWarned = 1;
            return tmLoopActionT::warnAndNext;
        }
    }
    return tmLoopActionT::next;
}

void tmLoopCount(tmTestT &row, uint32_t code)
{
    tmModeStatsT &stats = row.modes[row.mode < TM_MODES_MAX ? row.mode : 0];
    tmCountAdd(stats.time, row.elapsed);
    row.elapsed = 0;
    switch (code) {
    case TM_RX_GOOD:
        tmCount(stats.good);
        return;
    case TM_RX_WRONG_CONTENTS:
        tmCount(stats.wrongContents);
        break;
    case TM_RX_FOREIGN:
        tmCount(stats.foreign);
        break;
    default:
        tmCount(stats.noReply);
        break;
    }
    tmCount(stats.bad);
}

bool tmLoopResultApply(uint32_t rowNumber, tmTestT &row, bool port, uint32_t code)
{
    tmLoopCount(row, code);
    switch (tmLoopResultRule(port, row, code)) {
    case tmLoopActionT::openWindow:
        row.slots[TM_SLOT_FAILURES] = TM_FAILURE_WINDOW;
        tmTickActivate();
        return true;
    case tmLoopActionT::haltActiveLan:
        tmTestAnnounce(rowNumber, TM_MSG_ACTIVE_LAN);
        tmTestStop(rowNumber, 0);
        return false;
    case tmLoopActionT::warnAndNext:
    case tmLoopActionT::warnAndHalt:
        // The warning is no halt message: it goes to the terminal whatever its kind.
        tmRowMessage(row.handle, UTL_MSG_SEVERITY_INFO, TM_MSG_LOSS_WARNING, rowNumber);
        if (port)
            tmTestStop(rowNumber, 0);
        return !port;
    case tmLoopActionT::next:
        return true;
    }
    return true;
}
