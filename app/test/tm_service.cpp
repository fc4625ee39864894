// The factory test manager as the main loop and the 100 ms step drive it:
// the module initialiser, the rebuild on a card change, and the work
// service that hands queued received data to the rows' receive checks.
#include "mono.h"
#include "tm.h"
#include "tmauto.h"
#include "tmcmd.h"
#include "tmqueueint.h"
#include "tmrowint.h"
#include "tmstress.h"

volatile uint32_t tmWork_g = 0;

void tmService()
{
    const uint32_t work = tmWork_g;
    tmWork_g = 0;
    if ((work & TM_WORK_AUTO) != 0)
        tmAutoStep(work);
    tmRxTakenT taken{};
    if (tmRxQueueTake(&taken)) {
        tmTestT *test = tmTestRowGet(taken.row);
        const tmProcedureT *procedure = test != nullptr ? tmRowProcedure(test) : nullptr;
        // Data that arrives after its row stopped is dropped.
        if (procedure != nullptr && procedure->receive != nullptr && test->running != 0)
            procedure->receive(taken.row, test, taken.data, taken.length);
        tmRxQueueRelease(&taken);
    }
    // One buffer per pass: the main loop comes back for the next.
    if (tmRxQueuePending())
        tmWork_g = tmWork_g | TM_WORK_RX;
}

namespace {

// The rows for the unit's boards as they are now, an empty received-data
// queue and cleared stress records.
void tmBuild()
{
    tmCmdMessagesInstall();
    tmBoardCountsT counts{};
    tmBoardCountsRead(&counts);
    tmRowsBuild(counts);
    tmRxQueueFlush();
    tmStressInit();
}

}  // namespace

void tmInit()
{
    tmBuild();
    tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
}

// A card change is no start-up: the burn-in's pending steps (a BIST still
// polling, the restart its interface test asked for) stay asked for, and
// its start-up resume check is not run again, which would count the
// start-up's restart cause a second time and start the run's next phase
// anew. Only the queued data goes, with the rows it was for.
void tmReinit()
{
    for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
        tmTestStop(n, 1);
    tmRxQueueFlush();
    monoAppIntLock();
    tmWork_g = tmWork_g & ~TM_WORK_RX;
    monoAppIntUnlock();
    tmRowsFree();
    tmBuild();
}
