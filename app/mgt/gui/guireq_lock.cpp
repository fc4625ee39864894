// The single-user lock of pages of access Single: one client address holds
// it for 600 s from its latest request for such a page; a client whose lock
// ran out while another took it is told so once it asks again.
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "utltimer.h"

namespace {

void lockTimerStart_f()
{
    utlTimerTimeoutSet(&guiMain_g.lockTimer, GUI_LOCK_TICKS);
    utlTimerStart(&guiMain_g.lockTimer);
}

}  // namespace

uint32_t guiCheckPageLock(uint32_t clientAddress, const guiPageT *page)
{
    if (page->access != GUI_PAGE_ACCESS_SINGLE)
        return GUI_LOCK_GO_ON;
    if (guiMain_g.lockHeld == 0) {
        guiMain_g.lockHeld = 1;
        guiMain_g.lockHolder = clientAddress;
        lockTimerStart_f();
        return GUI_LOCK_GO_ON;
    }
    if (guiMain_g.lockHolder == clientAddress) {
        lockTimerStart_f();
        return GUI_LOCK_GO_ON;
    }
    return clientAddress == guiMain_g.lockExpiredHolder ? GUI_LOCK_EXPIRED : GUI_LOCK_TAKEN;
}

void guiExpirePageLock(uintptr_t)
{
    guiMain_g.lockHeld = 0;
    guiMain_g.lockExpiredHolder = guiMain_g.lockHolder;
    guiMain_g.lockHolder = 0;
}

void guiPageLockRelease(uint32_t clientAddress)
{
    if (guiMain_g.lockHeld != 0 && guiMain_g.lockHolder == clientAddress) {
        utlTimerStop(&guiMain_g.lockTimer);
        guiMain_g.lockHeld = 0;
        guiMain_g.lockHolder = 0;
    } else if (guiMain_g.lockExpiredHolder == clientAddress) {
        guiMain_g.lockExpiredHolder = 0;
    }
}
