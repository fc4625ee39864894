// The hardware parameters' own helpers, shared by the qosdata files.
#pragma once

#include <cstdint>

#include "qosdata.h"

// The storm part of a parameter record that leaves the settings alone.
inline constexpr uint32_t QOS_STORM_STATUS_NOT_GIVEN = 2;
inline constexpr uint32_t QOS_STORM_ACTION_NOT_GIVEN = 3;
void qosStormNotGivenSet(qosStormT *storm);
bool qosStormGiven(const qosStormT &storm);
// Any of FORWARD, DISCARD, SENDMIRROR, SENDVLANPORT set.
bool qosActionGiven(const qosActionT &action);

// The message actions and the port word of a per-port message.
inline constexpr uint32_t QOS_ACTION_SET = 1;
inline constexpr uint32_t QOS_ACTION_ENABLE = 3;
inline constexpr uint32_t QOS_ACTION_DISABLE = 4;
inline constexpr uint32_t QOS_ACTION_QUERY = 6;
constexpr uint32_t qosPortWord(uint32_t port)
{
    return port | QOS_KEY_BIT;
}

// One global setting: action 1, port and every index -3.
int32_t qosGlobalSend(uint32_t ctx, uint32_t parameter, const void *value);

inline constexpr uint32_t QOS_QUEUEING_MODE_QOS = 1;
inline constexpr uint32_t QOS_BW_CLASSES = 3;
inline constexpr uint32_t QOS_DSCP_COUNT = 64;

// Parameter ids of the hardware settings.
inline constexpr uint32_t QOS_PID_QUEUEING = 400;
inline constexpr uint32_t QOS_PID_EGRESS_USER = 401;  // 401..405: the five rows
inline constexpr uint32_t QOS_PID_EGRESS_L2_PREC = 406;
inline constexpr uint32_t QOS_PID_EGRESS_L3_PREC = 407;
inline constexpr uint32_t QOS_PID_EGRESS_TOS = 408;
inline constexpr uint32_t QOS_PID_REGEN = 500;
inline constexpr uint32_t QOS_PID_REGEN_USER = 501;  // 501..505
inline constexpr uint32_t QOS_PID_REGEN_L2_PREC = 506;
inline constexpr uint32_t QOS_PID_REGEN_L3_PREC = 507;
inline constexpr uint32_t QOS_PID_REGEN_TOS = 508;
inline constexpr uint32_t QOS_PID_SCHEDULER_MODE = 600;
inline constexpr uint32_t QOS_PID_PRIORITY_MAP = 700;
inline constexpr uint32_t QOS_PID_COSQ_MAX_PACKETS = 800;
inline constexpr uint32_t QOS_PID_COSQ_MAX_LATENCY = 801;
inline constexpr uint32_t QOS_PID_QUEUE_TO_PRIO = 900;
inline constexpr uint32_t QOS_PID_PRIO_TO_QUEUE = 950;
inline constexpr uint32_t QOS_PID_QUEUE_REMARK = 1000;
inline constexpr uint32_t QOS_PID_DSCP_FIELD = 1100;     // 1100..1103: DSCP, class, queue, priority
inline constexpr uint32_t QOS_PID_PORT_QUEUE = 1200;     // default queue
inline constexpr uint32_t QOS_PID_PORT_FORCE = 1201;     // force default queue
inline constexpr uint32_t QOS_PID_PORT_RED = 1202;       // RED curve
inline constexpr uint32_t QOS_PID_EGRESS_QUEUE = 1300;   // 1300..1303: length, bandwidth, scheduler, weight
inline constexpr uint32_t QOS_PID_FABRIC_WEIGHT = 1401;
inline constexpr uint32_t QOS_PID_FABRIC_QUEUE_MAP = 1402;

// The object parameter setters' shared steps.
// A single-word parameter of an object and the field that carries it.
template <typename paramsT>
struct qosWordFieldT {
    uint32_t parameter;
    uint32_t paramsT::*field;
};
// An object's sender: (handle, key, parameter, value); 0 when not applied.
using qosObjectSendFnT = int32_t (*)(uint32_t ctx, uint32_t key, uint32_t parameter, uintptr_t value);
// The meter fields' names in the rounding reports: maximum and minimum
// bandwidth, maximum and minimum burst size.
struct qosMeterNamesT {
    const char *maxBandwidth;
    const char *minBandwidth;
    const char *maxBurstSize;
    const char *minBurstSize;
};
bool qosMeterAnyGiven(const qosMeterT &meter);
// Stores the given meter words into the record's meter, refuses a minimum
// above the maximum (message 264, meter back to the snapshot, -99) and
// takes over what the token bucket rounds, each change reported; 0.
int32_t qosMeterStore(uint32_t ctx, qosMeterT *record, const qosMeterT &given, const qosMeterT &snapshot,
                      const qosMeterNamesT &names);
inline constexpr int32_t QOS_METER_REFUSED = -99;
// A description copied whole and always ended.
void qosDescriptionCopy(char (&to)[QOS_DESCRIPTION_SIZE], const char (&from)[QOS_DESCRIPTION_SIZE]);
// The given storm words (status not 2, action not 3, the others not -3)
// stored into the record's settings.
void qosStormStore(qosStormT *storm, const qosStormT &given);
