// Free-list owners and watches: the records their files share.
#pragma once

#include <cstdint>

#include "utlfree.h"
#include "utllist.h"

// One registered owner module.
struct utlFreeOwnerT {
    uint32_t moduleId;
    uint32_t buffersHeld;  // pool buffers held by the owner's lists
    uint32_t percent;      // buffersHeld x 100 / pool buffers
    uint32_t lastChange;   // UTL_FREE_CHANGE_BLOCK_TAKEN or _GIVEN
    utlListT lists;        // the owner's free lists
    utlListT watches;      // the owner's watches
};

struct utlFreeWatchT {
    uint32_t identifier;
    uint32_t active;
    uint32_t type;
    uint32_t threshold;
    uint32_t word;  // 1 at creation
    utlFreeWatchValueFnT value;
    utlFreeWatchAlarmFnT alarm;
};

// The owner record of a module id, or null when it is not registered.
const utlFreeOwnerT *utlFreeOwnerGet(uint32_t moduleId);
