// The QoS switch message: every hardware change the QoS module makes
// leaves it as one message to the switch layer, which offers it to the
// chip QoS code of every switch instance. Also the module's start, its
// purge back to the start-up state and its debug options.
#pragma once

#include <cstdint>

#include "qos.h"
#include "swiqos.h"

// The message is the chip layer's request record.
using qosSwitchMsgT = swmxQosInfoT;

// Parameter ids the object model and the activation send.
inline constexpr uint32_t QOS_PID_POLICY = 10;
inline constexpr uint32_t QOS_PID_DTC_PERCENT = 14;
inline constexpr uint32_t QOS_PID_DTC_METER = 28;
inline constexpr uint32_t QOS_PID_DTC_ACTION = 30;
inline constexpr uint32_t QOS_PID_DTC_STORM = 31;
inline constexpr uint32_t QOS_PID_TRAFFIC_CLASS = 100;
inline constexpr uint32_t QOS_PID_TC_METER = 125;
inline constexpr uint32_t QOS_PID_TC_ACTION = 127;
inline constexpr uint32_t QOS_PID_TC_STORM = 128;
inline constexpr uint32_t QOS_PID_FLOW_GROUP = 200;
inline constexpr uint32_t QOS_PID_CLASSIFIER = 205;
inline constexpr uint32_t QOS_PID_FG_ACTION = 207;
inline constexpr uint32_t QOS_PID_RED = 300;
inline constexpr uint32_t QOS_PID_EGRESS_COUNTERS = 1304;
inline constexpr uint32_t QOS_PID_TRUNK_PORT = 1350;
inline constexpr uint32_t QOS_PID_FABRIC = 1400;

// Debug options of module 99 and the one handle all debug output goes to.
inline constexpr uint32_t QOS_DEBUG_TRACE = 0x1;
inline constexpr uint32_t QOS_DEBUG_DETAIL = 0x2;
inline constexpr uint32_t QOS_DEBUG_COMMAND = 0x4;
extern uint32_t qosDebugFlags_g;
extern uint32_t qosDebugOutput_g;
// A session closes: when it holds the debug output, debugging stops, so
// that no later session of that number receives the lines.
void qosDebugOutputClose(uint32_t handle);
// Prints to the debug output while the option is on (printf-like with the
// print engine's conversions, %P among them).
void qosTrace(uint32_t option, const char *format, ...);

// 1 once the module's start-up has sent its defaults; the chip QoS code
// reads it before calling into QoS.
extern uint32_t qosInitialised_g;

// Builds, traces and sends one message (port: a port key or plain port,
// bit 31 is cleared; -3 none). 0 when the switch layer answers 0 or 2,
// -99 for -193, else -100. For parameter 1350 value is the trunk group id.
// For parameter 14 the value's percentage becomes kbit/s of the port.
int32_t qosSwitchMessageSend(uint32_t ctx, uint32_t action, uint32_t port, uint32_t position,
                             uint32_t trafficClass, uint32_t flowGroup, uint32_t classifier, uint32_t redId,
                             uint32_t parameter, uintptr_t value);

// Thin senders.
int32_t qosRedCurveHwAdd(uint32_t ctx, uint32_t redKey);
int32_t qosRedCurveHwRemove(uint32_t ctx, uint32_t redKey);
int32_t qosRedCurveHwUpdate(uint32_t ctx, uint32_t redKey, uint32_t parameter, uintptr_t value);
int32_t qosTrunkPortJoinSend(uint32_t tgid, uint32_t portKey);
int32_t qosTrunkPortLeaveSend(uint32_t tgid, uint32_t portKey);
int32_t qosPortQuery(uint32_t ctx, absPortNumT port, uint32_t parameter, uintptr_t value);
// The driver's answer to the fabric query, 0 when there is no fabric.
uint32_t qosFabricPresent(uint32_t ctx);

// The module table's initialiser and purge of module 99.
void qosModuleInit();
void qosModulePurge();
// Start-up: 1 done, 0 when the default RED curves could not be made.
uint32_t qosInit();
// Back to the start-up state: 0 or -100.
int32_t qosPurge(uint32_t ctx);
// The SHOW DEBUG lines of the module.
int32_t qosDebugShow(uint32_t handle);
