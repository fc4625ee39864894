// The two operations behind the GUI commands that change the resource
// file: the reload of ENABLE and RESET GUI (and of the install commands),
// and the drop of everything the file brought in by DISABLE GUI; with the
// hand-over that keeps the GUI task from building a page meanwhile.
#include "gui.h"
#include "guicfg.h"
#include "guicmd.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "scr.h"
#include "shim_file.h"
#include "shim_thread.h"

namespace {

void pageHistoryClear_f()
{
    if (guiMain_g.pageHistory == nullptr)
        return;
    while (utlListRemoveFirst(guiMain_g.pageHistory) != 0) {
    }
}

}  // namespace

void guiCmdWaitIdle()
{
    // A boot configuration's lines run on the main loop: the GUI task
    // cannot be inside a page then.
    if (scrBootConfigActive_g != 0)
        return;
    guiMain_g.commandPending = 1;
    // Only a thread can wait: on Main (which the GUI task never runs
    // beside) the yield answers FALSE and the wait ends.
    while (guiMain_g.agentBusy != 0 && threadYieldCurrent()) {
    }
}

void guiCmdDone() { guiMain_g.commandPending = 0; }

uint32_t guiResourceFileReload(uint32_t check)
{
    if (!guiIsEnabled())
        return GUI_RESOURCE_DISABLED;
    guiLoggedInClientsClear();
    // The load unloads what was loaded, reads "config.gui" itself and
    // writes it again when it consumes an option word, so none of that is
    // done a second time here (a second read would list every logged-in
    // client twice).
    const uint32_t status = guiResourceFileLoad(check);
    guiMain_g.forceLocalData = 0;
    guiStatisticsClear();
    guiMain_g.lockHeld = 0;
    return status;
}

void guiModuleDisable()
{
    guiLoggedInClientsClear();
    fileDeleteMatching(GUI_CONFIG_FILE_NAME);
    guiResourceUnload();
    pageHistoryClear_f();
    guiStatus_g.resourceStatus = GUI_RESOURCE_DISABLED;
}
