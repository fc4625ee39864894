// PIM dense mode's lists, made empty at module start.
#include "pim4dm.h"

pim4DmStateT pim4Dm_g{};

void pim4DmInit()
{
    if (pim4Dm_g.starGList == nullptr)
        pim4Dm_g.starGList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    if (pim4Dm_g.sourceList == nullptr)
        pim4Dm_g.sourceList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    pim4Dm_g.starGCount = 0;
    pim4Dm_g.sourceCount = 0;
    pim4Dm_g.interopActive = 0;
}
