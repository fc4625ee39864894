// PIM dense mode's lists: the groups and the sources with their counts.
// They stay empty until dense mode's state machines fill them; the dense
// interface commands and the dense-mode displays read them.
#pragma once

#include <cstdint>

#include "utllist.h"

struct pim4DmStateT {
    utlListT starGList;  // groups, ascending by group and mask
    uint32_t starGCount;
    utlListT sourceList;  // sources, ascending by address
    uint32_t sourceCount;
    uint32_t interopActive;
};
extern pim4DmStateT pim4Dm_g;

// Module start: the lists made empty.
void pim4DmInit();
