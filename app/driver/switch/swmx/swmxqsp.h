// QoS storm protection: a record per watched traffic conditioner polls the
// conditioner's byte count once a window and, when the rate it measures
// passes the configured rate, takes the link of the port (and of every port
// sharing its QoS settings) down, disables it or takes it out of the VLANs
// its traffic class's classifiers match; after the timeout it restores
// them. The switch layer reports every port and VLAN change made by others,
// which releases the port from the record.
#pragma once

#include <array>
#include <cstdint>

#include "swi.h"
#include "utllist.h"
#include "utltimer.h"

struct swmxDynT;

// The configured action and the action in force.
inline constexpr uint32_t SWMX_QSP_LINK_DOWN = 0;
inline constexpr uint32_t SWMX_QSP_PORT_DISABLE = 1;
inline constexpr uint32_t SWMX_QSP_VLAN_DISABLE = 2;
inline constexpr uint32_t SWMX_QSP_NO_ACTION = 3;  // actionState: watching
// The traffic class id of a policy's default traffic class.
inline constexpr int32_t SWMX_QSP_DTC_CLASS = -5;
inline constexpr uint32_t SWMX_QSP_SAMPLES = 10;
inline constexpr uint32_t SWMX_QSP_VLAN_WORDS = 128;  // VIDs 1..4096
// The switch layer's output handle for the messages of storm protection's
// port and VLAN operations, and its reason and caller kind.
inline constexpr uint32_t SWMX_QSP_OUTPUT_HANDLE = 16;
inline constexpr uint32_t SWMX_QSP_DISABLE_REASON = 4;
inline constexpr uint32_t SWMX_QSP_CALLER_KIND = 3;
// Log events: disabled, disabled from a VLAN, re-enabled, re-enabled for a VLAN.
inline constexpr uint32_t SWMX_QSP_EVENT_DISABLED = 0;
inline constexpr uint32_t SWMX_QSP_EVENT_VLAN_DISABLED = 1;
inline constexpr uint32_t SWMX_QSP_EVENT_ENABLED = 2;
inline constexpr uint32_t SWMX_QSP_EVENT_VLAN_ENABLED = 3;

// The storm protection record of one traffic conditioner, zero-filled
// when made; owned by swmxQspConfigList_f.
struct swmxQspConfigT {
    uint32_t trafCondId;  // the key
    int32_t trafClassId;  // the traffic class's tcIndex; SWMX_QSP_DTC_CLASS
    absPortNumT port;     // the port whose policy holds the conditioner
    swmxDynT *mxDynPt;    // the device that counts for it; never null
    uint64_t rateLimit;   // bits the rate allows in one window
    utlTimerT disabledPortTimer;  // restores the ports; timeout 0: never
    utlTimerT pollTimer;
    uint32_t window;        // milliseconds (100 or more once set)
    uint32_t pollsPer100s;  // windows in 100 s
    uint32_t sampleIndex;
    std::array<uint64_t, SWMX_QSP_SAMPLES> samples;  // bytes counted per poll period
    uint64_t lastCount;                              // the counter at the last poll; 0: no baseline
    uint32_t action;
    uint32_t actionState;
    std::array<uint32_t, SWMX_QSP_VLAN_WORDS> disabledVlans;  // VID v: bit (v-1)%32 of word (v-1)/32
    uint32_t disabledVlanCount;
    switchPortMapT leftPortMap;      // left the trunk during an action: restored too
    switchPortMapT releasedPortMap;  // taken over by another agent: neither acted on nor restored
};

// Every record, appended at the tail; found by conditioner id.
extern utlListT swmxQspConfigList_f;
// Creates the list (at the chip QoS initialisation); 0.
int32_t swmxQspListCreate();
// The list's match: 2 when the key is the record's trafCondId, else 4.
uint32_t swmxQspConfigMatch(uintptr_t key, uintptr_t record);
// The record of a conditioner; null for none.
swmxQspConfigT *swmxQspConfigFind(uint32_t trafCondId);

// Storm settings of a conditioner: five words status (0 remove, 1 enable,
// 2 unchanged), action (3 unchanged), rate kbit/s, timeout s (-1 none),
// window ms (-3: unchanged). 0 done; 2 nothing to do; -191 no memory;
// -194 null arguments or a window below 100 ms; -200 no record and a bad
// status, or a rate without a window.
int32_t swmxQspStormProtectionConfigure(swmxDynT *mxDynPt, uint32_t trafCondId, int32_t trafClassId,
                                        absPortNumT port, const int32_t *values);

// Polling: the poll timer's callback (argument: the record), the average
// in bits over the slots in use, the samples and baseline cleared, and the
// action applied to every sharing port (0, or -200 when some port failed).
void swmxQspStormProtectionPoll(uintptr_t record);
uint64_t swmxQspAverageGet(const swmxQspConfigT *record);
void swmxQspSamplesClear(swmxQspConfigT *record);
int32_t swmxQspActionHandler(swmxQspConfigT *record);

// Actions: the record's action applied to one port (actionState becomes
// the action); its reversal from the old state; the disabled-port timer's
// callback (argument: the record), which restores every port.
int32_t swmxQspActionSet(swmxQspConfigT *record, absPortNumT port);
int32_t swmxQspActionReset(swmxQspConfigT *record, absPortNumT port, uint32_t oldState);
void swmxQspDisabledPortTimeout(uintptr_t record);
void swmxQspLogEvent(absPortNumT port, uint32_t vid, uint32_t event);

// Hooks of the switch layer: another agent disabled (enable 0) or enabled
// (1) the port, in VLAN vid (0: the whole port); whether storm protection
// holds the port down (out of the VLAN; vid 0: any); a port joining its
// trunk gets the action in force (0, or -200 when it failed), one leaving
// it is still restored (0).
void swmxQspStateClearState(absPortNumT port, uint32_t enable, uint32_t vid);
uint32_t swmxQspPortIsDisabled(absPortNumT port);
uint32_t swmxQspPortIsDisabledByVlan(absPortNumT port, uint32_t vid);
int32_t swmxQspUpdateTrunkAddPort(absPortNumT port, const switchPortMapT *members);
int32_t swmxQspUpdateTrunkDeletePort(absPortNumT port, const switchPortMapT *members);
