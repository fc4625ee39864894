// The power-supply bays' change interrupt. A thread follows the board page's
// hardware changes and compares the bays' status byte (what the board logic
// shows at BOARD_PLD_BAY_STATUS) with the last one it saw: a difference
// raises BOARD_VECTOR_PSB, and the line stays up, however many changes
// follow, until the kernel writes the acknowledge register. The status
// when the watch starts counts as seen, so a kernel starting with supplies
// in place is not interrupted for them.
#include "board_model_bay_irq.h"

#include <cstdint>
#include <mutex>
#include <thread>

#include "board_model.h"
#include "board_page.h"
#include "board_page_pld.h"

namespace {

struct bayInterruptT {
    std::mutex lock;
    bool watching = false;
    uint8_t seen = 0;
};

bayInterruptT bayInterrupt_s;

// Raises the line when the bays' status moved away from the last seen.
void StatusCompare(boardPageT *page)
{
    const uint8_t status = BoardPageBayStatus(page);
    std::lock_guard guard(bayInterrupt_s.lock);
    if (status == bayInterrupt_s.seen)
        return;
    bayInterrupt_s.seen = status;
    BoardInterruptLineSet(BOARD_VECTOR_PSB, TRUE);
}

// Runs for the life of the process.
void Follow(boardPageT *page, uint32_t changes)
{
    for (;;) {
        changes = BoardPageHardwareChangeWait(page, changes);
        StatusCompare(page);
    }
}

}  // namespace

BOOL BoardModelBayInterruptAttach()
{
    std::lock_guard guard(bayInterrupt_s.lock);
    if (bayInterrupt_s.watching)
        return TRUE;
    boardPageT *page = BoardPageAttach();
    // The count is taken before the status, so a change between the two is
    // compared again by the thread rather than lost.
    const uint32_t changes = page->hardwareChanges.load();
    bayInterrupt_s.seen = BoardPageBayStatus(page);
    std::thread(Follow, page, changes).detach();
    bayInterrupt_s.watching = true;
    return TRUE;
}

void BoardModelBayInterruptAcknowledge()
{
    BoardInterruptLineSet(BOARD_VECTOR_PSB, FALSE);
}
