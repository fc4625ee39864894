// The chip QoS update: every QoS change the QoS module makes reaches the
// chips as one request (swiqos.h), checked, resolved to its port and the
// port's policy, and dispatched by action and parameter id.
#pragma once

#include <cstdint>

#include "swi.h"
#include "swiqos.h"

// Parameter ids the update handles.
inline constexpr uint32_t SWMX_QOS_PID_POLICY = 10;
inline constexpr uint32_t SWMX_QOS_PID_DTC_MARK_VALUE = 17;
inline constexpr uint32_t SWMX_QOS_PID_DTC_PREMARKING = 26;
inline constexpr uint32_t SWMX_QOS_PID_DTC_METER = 28;
inline constexpr uint32_t SWMX_QOS_PID_DTC_COUNTERS = 29;
inline constexpr uint32_t SWMX_QOS_PID_DTC_ACTION = 30;
inline constexpr uint32_t SWMX_QOS_PID_DTC_STORM = 31;
inline constexpr uint32_t SWMX_QOS_PID_TC = 100;
inline constexpr uint32_t SWMX_QOS_PID_TC_MARK_VALUE = 112;
inline constexpr uint32_t SWMX_QOS_PID_TC_PREMARKING = 123;
inline constexpr uint32_t SWMX_QOS_PID_TC_METER = 125;
inline constexpr uint32_t SWMX_QOS_PID_TC_COUNTERS = 126;
inline constexpr uint32_t SWMX_QOS_PID_TC_ACTION = 127;
inline constexpr uint32_t SWMX_QOS_PID_TC_STORM = 128;
inline constexpr uint32_t SWMX_QOS_PID_FG = 200;
inline constexpr uint32_t SWMX_QOS_PID_FG_MARK_VALUE = 204;
inline constexpr uint32_t SWMX_QOS_PID_CLASSIFIER = 205;
inline constexpr uint32_t SWMX_QOS_PID_FG_PREMARKING = 206;
inline constexpr uint32_t SWMX_QOS_PID_FG_ACTION = 207;
inline constexpr uint32_t SWMX_QOS_PID_RED_CURVE = 300;
// RED drop profiles: parameters 305..314 (first and last) change one
// field of one queue's profile of a curve.
inline constexpr uint32_t SWMX_QOS_PID_RED_FIRST = 305;
inline constexpr uint32_t SWMX_QOS_PID_RED_LAST = 314;
// Class-of-service maps, switch-wide.
inline constexpr uint32_t SWMX_QOS_PID_TC_TO_PRIORITY = 900;
inline constexpr uint32_t SWMX_QOS_PID_PRIORITY_TO_TC = 950;
inline constexpr uint32_t SWMX_QOS_PID_TC_DP_PRIORITY = 1000;
inline constexpr uint32_t SWMX_QOS_PID_DSCP_NEW_DSCP = 1100;
inline constexpr uint32_t SWMX_QOS_PID_DSCP_NEW_BW_CLASS = 1101;
inline constexpr uint32_t SWMX_QOS_PID_DSCP_NEW_QUEUE = 1102;
inline constexpr uint32_t SWMX_QOS_PID_DSCP_NEW_PRIORITY = 1103;
// A port's queues.
inline constexpr uint32_t SWMX_QOS_PID_PORT_DEFAULT_QUEUE = 1200;
inline constexpr uint32_t SWMX_QOS_PID_PORT_QUEUE_OVERRIDE = 1201;
inline constexpr uint32_t SWMX_QOS_PID_PORT_RED = 1202;
inline constexpr uint32_t SWMX_QOS_PID_QUEUE_LENGTH = 1300;
inline constexpr uint32_t SWMX_QOS_PID_QUEUE_MAX_BANDWIDTH = 1301;
inline constexpr uint32_t SWMX_QOS_PID_QUEUE_SCHEDULER = 1302;
inline constexpr uint32_t SWMX_QOS_PID_QUEUE_WRR_WEIGHT = 1303;
inline constexpr uint32_t SWMX_QOS_PID_QUEUE_LENGTHS = 1304;  // GET
inline constexpr uint32_t SWMX_QOS_PID_TRUNK_PORT = 1350;
// Fabric QoS: SET the scheduler of a fabric priority, its weight and the
// traffic-class map; GET 1400 whether the fabric supports fabric QoS.
inline constexpr uint32_t SWMX_QOS_PID_FABRIC_SCHEDULER = 1400;
inline constexpr uint32_t SWMX_QOS_PID_FABRIC_WEIGHT = 1401;
inline constexpr uint32_t SWMX_QOS_PID_FABRIC_TC_MAP = 1402;

// Results besides 0 and 2 (nothing done on this instance).
inline constexpr int32_t SWMX_QOS_DONE = 0;
inline constexpr int32_t SWMX_QOS_NOT_HERE = 2;
inline constexpr int32_t SWMX_QOS_NO_POLICY_MEMORY = -191;
inline constexpr int32_t SWMX_QOS_NO_HW_ROOM = -193;
inline constexpr int32_t SWMX_QOS_BAD_PORT = -195;
inline constexpr int32_t SWMX_QOS_BAD_ARGUMENT = -198;
inline constexpr int32_t SWMX_QOS_CONFLICT = -200;
inline constexpr int32_t SWMX_QOS_NO_MEMORY = -299;
inline constexpr int32_t SWMX_QOS_KIT_FAILED = -300;
inline constexpr int32_t SWMX_QOS_NOT_FOUND = -393;
inline constexpr int32_t SWMX_QOS_ALREADY = -395;
inline constexpr int32_t SWMX_QOS_OUT_OF_RANGE = -396;
inline constexpr int32_t SWMX_QOS_NOT_HANDLED = -397;
inline constexpr int32_t SWMX_QOS_BAD_RED_CURVE = -398;

// The update of one switch instance: the slot SWITCH_SLOT_QOS_UPDATE.
int32_t swmxQosUpdate(switchInstanceT *switchInstPt, swmxQosInfoT *infoPt);
// RED curve set 1..4 to the device's drop-profile set 0..3; 0, or -198
// with the word unchanged.
int32_t swmxQosRedCurveSetConvert(uint32_t redCurveSet, uint32_t *profileSet);
// Clears the trunk and port-group policy tables; at the chip layer's start.
void swmxQosInitialise();
