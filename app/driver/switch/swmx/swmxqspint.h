// What the storm protection files share: the trace tags and the trace
// line, the VLAN set of a record, the restore timer's "none" timeout, and
// the single-port steps of the actions and of their reversal.
#pragma once

#include <array>
#include <cstdint>

#include "swmxqsp.h"
#include "switrace.h"

inline constexpr char SWMX_QSP_SOURCE[] = "driver/switch/swmx/swmxqsp";
// The name a storm protection log record gives as its source file.
inline constexpr char SWMX_QSP_LOG_SOURCE[] = "swmxqsp";

// The trace filter is matched against these tags, not the message text.
inline constexpr char SWMX_QSP_TAG_POLL[] = "swmxQspPoll";
inline constexpr char SWMX_QSP_TAG_POLL_DATA[] = "swmxQspPollData";
inline constexpr char SWMX_QSP_TAG_LIMIT[] = "swmxQspLimit";
inline constexpr char SWMX_QSP_TAG_STATE[] = "swmxQspState";
inline constexpr char SWMX_QSP_TAG_TIMEOUT[] = "swmxQspTimeout";
inline constexpr char SWMX_QSP_TAG_TRUNK[] = "swmxQspTrunk";
inline constexpr char SWMX_QSP_TAG_CONFIGURE[] = "swmxQspConfigure";

// A VLAN action for a traffic class that the port's policy lacks.
inline constexpr int32_t SWMX_QSP_CLASS_NOT_ATTACHED = -199;

// The highest VID the restore puts a port back into.
inline constexpr uint32_t SWMX_QSP_VID_LAST = 4094;

template <typename... A> void swmxQspTrace(const char *tag, const char *format, A... arguments)
{
    switchTraceKeyLine(SWMX_QSP_SOURCE, tag, format, arguments...);
}

// A new record (zero-filled, watching, its timers made on the switch
// layer's 100 ms tick queue) at the tail of the list; null for no memory (or no list).
swmxQspConfigT *swmxQspConfigCreate(swmxDynT *mxDynPt, uint32_t trafCondId, int32_t trafClassId, absPortNumT port);
// Takes the record out of the list and frees it, its timers stopped.
void swmxQspConfigRemove(swmxQspConfigT *record);

// A 64-bit count as the decimal text the trace lines print with "%s".
struct swmxQspCountTextT {
    std::array<char, 21> digits;
    const char *text() const { return digits.data(); }
};
swmxQspCountTextT swmxQspCountText(uint64_t count);

// The VIDs 1..4096 a record took ports out of; VID 0 is never in the set.
bool swmxQspVlanIsSet(const swmxQspConfigT *record, uint32_t vid);
// Adds a VID not yet in the set (counting it); true when it was added.
bool swmxQspVlanAdd(swmxQspConfigT *record, uint32_t vid);
// Takes a VID out of the set (counting it); true when it was there.
bool swmxQspVlanRemove(swmxQspConfigT *record, uint32_t vid);
void swmxQspVlansClear(swmxQspConfigT *record);

// The restore timer's timeout in ticks; 0 means the ports stay as the
// action left them (the timer module counts a timeout of 0 as one tick, so
// the record keeps 0 itself).
void swmxQspRestoreTicksSet(swmxQspConfigT *record, uint32_t ticks);
bool swmxQspRestoreConfigured(const swmxQspConfigT *record);

// The ports sharing the port's QoS settings (its trunk's or QoS port
// group's members), the port alone when it is in neither (shared 0); 0, or
// the lookup's negative result.
int32_t swmxQspSharedPortsGet(absPortNumT port, switchPortMapT *map, uint32_t *shared);

// Watching again after an action ended: samples and baseline cleared and
// the poll timer started, so its first poll takes a new baseline.
void swmxQspPollRestart(swmxQspConfigT *record);

// The single-port steps. Disable: the port taken down (with its link when
// linkDown is set); 0, or -195 when a link down finds no port record.
int32_t swmxQspPortDisable(absPortNumT port, uint32_t linkDown);
// The port taken out of every VLAN a classifier of the traffic class
// matches; 0 (single rules that fail are reported and passed over), -194
// for a default traffic class, -195 for a port without a record, device or
// policy, -199 for a traffic class the port's policy lacks.
int32_t swmxQspFindVlanAndDisable(absPortNumT port, int32_t trafClassId);
// The port taken out of one VLAN for the record of the conditioner; 0, or
// -194 when no record has that conditioner.
int32_t swmxQspPortDisableVlan(absPortNumT port, uint32_t vid, uint32_t trafCondId);
// The port brought back up; 0, or -200 when the switch layer refused.
int32_t swmxQspPortEnable(absPortNumT port);
// The port put back into every VLAN of the record's set; 0, or -200 when
// any VLAN failed.
int32_t swmxQspFindVlanAndEnable(swmxQspConfigT *record, absPortNumT port);
// The port put back into one VLAN; 0, or -200 when the switch layer refused.
int32_t swmxQspPortEnableVlan(absPortNumT port, uint32_t vid);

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
