// The factory test manager as the main loop and the 100 ms step drive it:
// the module initialiser, the rebuild on a card change, and the work
// service that hands queued received data to the rows' receive checks.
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

void tmInit()
{
    tmCmdMessagesInstall();
    tmBoardCountsT counts{};
    tmBoardCountsRead(&counts);
    tmRowsBuild(counts);
    tmRxQueueFlush();
    tmStressInit();
    tmWork_g = TM_WORK_AUTO | TM_WORK_RESUME;
}

void tmReinit()
{
    for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
        tmTestStop(n, 1);
    tmRxQueueFlush();
    tmWork_g = 0;
    tmRowsFree();
    tmInit();
}
