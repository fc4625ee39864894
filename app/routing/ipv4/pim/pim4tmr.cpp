// PIM's coarse ten-second tick and its one-second tick.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

void pim4CoarseTimerTick(uintptr_t elapsed)
{
    pim4SmCoarseTick(static_cast<uint32_t>(elapsed));
    pim4DirectSourcePortCheck();
    pim4dmTenSecondStep();
    pim4dmDirectSourcePortCheck();
    utlTimerStart(&pim4Global_g.coarseTimer);
}

void pim4SecondTick(uintptr_t)
{
    pim4SmSecondTick();
    pim4dmOneSecondStep();
    utlTimerStart(&pim4Global_g.secondTimer);
}
