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
