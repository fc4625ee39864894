// What the switch layer's hooks share: the ports sharing a port's QoS
// settings with the hooks' error line, the records that cover a port, and
// the walk over the records.
#pragma once

#include <cstdint>

#include "swiprim.h"
#include "swmxqspint.h"

// swmxQspSharedPortsGet, with "<who>: (line)\r\n  Failed to get aggregate
// port map for port %P\r\n" printed when the lookup fails (false).
bool swmxQspHookSharedPorts(absPortNumT port, const char *who, uint32_t line, uint32_t *shared, switchPortMapT *map);

// A record covers a port when its own port shares the port's settings or
// the port left its trunk during the action, unless another agent took
// the port over.
bool swmxQspRecordCovers(const swmxQspConfigT *record, const switchPortMapT *shared, absPortNumT port);

// Calls fn(record) for each record in list order until it answers false.
// The walk keeps its own place, so a lookup in the list from inside fn
// does not disturb it. Nothing happens before the list is made.
template <typename F> void swmxQspEachRecord(F fn)
{
    utlListIterT walk{};
    if (utlListStateGet(swmxQspConfigList_f) == UTL_LIST_STATE_INVALID ||
        utlListIterInit(&walk, swmxQspConfigList_f) != 0)
        return;
    while (utlListIterValid(&walk)) {
        auto *record = reinterpret_cast<swmxQspConfigT *>(utlListIterNext(&walk));
        if (record != nullptr && !fn(record))
            return;
    }
}
