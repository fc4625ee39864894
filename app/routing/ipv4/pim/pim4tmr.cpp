// PIM's coarse ten-second tick and its one-second tick.
#include "pim4int.h"
#include "pim4sm.h"

void pim4CoarseTimerTick(uintptr_t elapsed)
{
    pim4SmCoarseTick(static_cast<uint32_t>(elapsed));
    pim4DirectSourcePortCheck();
    utlTimerStart(&pim4Global_g.coarseTimer);
}

void pim4SecondTick(uintptr_t)
{
    pim4SmSecondTick();
    utlTimerStart(&pim4Global_g.secondTimer);
}
