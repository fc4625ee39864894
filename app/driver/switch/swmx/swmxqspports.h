// What the switch layer's hooks share: the ports that share a port's QoS
// settings, the records that cover a port, the walk over the records, and
// the trace line under a storm protection tag.
#pragma once

#include <cstdint>

#include "swiprim.h"
#include "swmxqsp.h"
#include "switrace.h"

inline constexpr char SWMX_QSP_SOURCE[] = "driver/switch/swmx/swmxqsp";

// A trace line printed when the trace filter occurs in the tag.
template <typename... A> void swmxQspTraceTag(const char *tag, const char *format, A... arguments)
{
    switchTraceKeyLine(SWMX_QSP_SOURCE, tag, format, arguments...);
}

// The ports sharing the port's QoS settings: its trunk's or its QoS port
// group's members (shared 1), or the port alone (shared 0). A failed
// lookup prints "<who>: (line)\r\n  Failed to get aggregate port map for
// port %P\r\n" and answers false.
bool swmxQspSharedPortsGet(absPortNumT port, const char *who, uint32_t line, uint32_t *shared, switchPortMapT *map);

// A record covers a port when its own port shares the port's settings or
// the port left its trunk during the action, unless another agent took
// the port over.
bool swmxQspRecordCovers(const swmxQspConfigT *record, const switchPortMapT *shared, absPortNumT port);

// Whether VID (1..4096) is in the record's set of VLANs the port was taken out of.
inline bool swmxQspVlanHeld(const swmxQspConfigT *record, uint32_t vid)
{
    return vid >= 1 && vid <= SWMX_QSP_VLAN_WORDS * 32 &&
           (record->disabledVlans[(vid - 1) / 32] & (1u << ((vid - 1) % 32))) != 0;
}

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
