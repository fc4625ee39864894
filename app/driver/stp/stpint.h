// The spanning-tree module's own operations: the 802.1D procedures, the
// timers, the BPDU transmit path and the helpers the module's files share.
#pragma once

#include "stp.h"

// Big-endian fields of BPDUs.
inline uint16_t stpGet16(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t stpGet32(const uint8_t *p)
{
    return (static_cast<uint32_t>(stpGet16(p)) << 16) | stpGet16(p + 2);
}
inline void stpPut16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void stpPut32(uint8_t *p, uint32_t v)
{
    stpPut16(p, v >> 16);
    stpPut16(p + 2, v);
}

// The module's assertion, naming the source file stem and line.
[[noreturn]] void stpAssertFail(const char *stem, uint32_t line);

// Timer arguments of per-port timers: (STP index << 16) | port.
constexpr uintptr_t stpPortTimerArg(uint32_t stpIndex, absPortNumT port)
{
    return (static_cast<uintptr_t>(stpIndex) << 16) | port;
}
// The STP timer queue (tick queue 0) and the second one (tick queue 3).
extern utlTimerQueueT stpTimerQueue_g;
extern utlTimerQueueT stpFlushQueue_g;

// Iterates the ports (switch scope 3) that have a record in the instance.
// Returns 1 with the next port after *cursor (SWITCH_PORT_START first).
uint32_t stpInstancePortNext(const stpInstanceT *instance, absPortNumT *cursor, stpPortT **record);
// Initialises the per-port timers of a record for the instance.
void stpPortTimersInit(stpInstanceT *instance, stpPortT *record);
// The port's identifiers, cost and start-up values (record zeroed by the caller).
void stpPortRecordInit(stpInstanceT *instance, stpPortT *record, absPortNumT port);
stpPortT *stpPortRecordAlloc();

// Bridge identifiers compared as two u32 words; < 0, 0, > 0.
int32_t stpBridgeIdCompare(const uint8_t *a, const uint8_t *b);

// 802.1D predicates and procedures.
bool stpRootBridge(const stpInstanceT *instance);
bool stpDesignatedPort(const stpInstanceT *instance, const stpPortT *record);
bool stpDesignatedForSomePort(const stpInstanceT *instance);
void stpTransmitConfig(stpInstanceT *instance, stpPortT *record);
void stpConfigBpduGeneration(stpInstanceT *instance);
void stpTransmitTcn(stpInstanceT *instance);
void stpConfigurationUpdate(stpInstanceT *instance);
void stpBecomeDesignatedPort(stpInstanceT *instance, stpPortT *record);
void stpPortStateSelection(stpInstanceT *instance);
void stpTopologyChangeDetection(stpInstanceT *instance);
void stpTopologyChangeAcknowledged(stpInstanceT *instance);
void stpAcknowledgeTopologyChange(stpInstanceT *instance, stpPortT *record);
void stpReceivedConfigBpdu(stpInstanceT *instance, stpPortT *record, const uint8_t *bpdu);
void stpReceivedTcnBpdu(stpInstanceT *instance, stpPortT *record);
// The message age timeout in ticks for a received message age (1/256 s).
uint32_t stpMessageAgeTimeout(uint16_t maxAgeInUse, uint16_t messageAge);
// The new-root actions after a change that may have made this bridge the root.
void stpBecameRootActions(stpInstanceT *instance, bool wasRoot);
// A state change with its debug line (events of the state table).
void stpPortStateChange(stpInstanceT *instance, stpPortT *record, uint32_t event, uint32_t state);
inline constexpr uint32_t STP_EVENT_MGMT_ENABLE = 0;
inline constexpr uint32_t STP_EVENT_MGMT_DISABLE = 1;
inline constexpr uint32_t STP_EVENT_ALGORITHM = 2;
inline constexpr uint32_t STP_EVENT_FORWARD_TIMER = 4;
// Initialises a port of an 802.1D instance (state Blocking).
void stpInitialisePort(stpInstanceT *instance, stpPortT *record);
// An 802.1D port whose link went down leaves the tree at once (state
// Disabled): its information is discarded and root and port state selection
// run again, so that an alternate path takes over without waiting for max
// age. Nothing happens in a disabled instance, under MSTP or for a port
// already off.
void stpPortLinkLost(stpInstanceT *instance, stpPortT *record);
void stpInstanceTimersInit(stpInstanceT *instance);
// Enables an instance and its ports, leaving the switch's BPDU forwarding as it is.
void stpInstanceEnablePorts(stpInstanceT *instance, utlPrintHandleT out);
void stpInstanceTimersStop(stpInstanceT *instance);
// The bridge part of instance initialisation in either mode: defaults for
// creation and purge, the bridge identifier's priority for the mode, the
// bridge as root with its own times, topology change state and timers
// cleared, the counters cleared unless the instance is being enabled.
void stpInstanceBridgeReset(stpInstanceT *instance, uint32_t kind);
void stpPortTimersStop(stpPortT *record);
// The address ageing: fast (the larger of seconds and 10, in tens, at most 630) while on.
void stpFastAgeingSet(stpInstanceT *instance, uint32_t seconds, uint32_t on);
// Ends fast ageing when no instance is still in a topology change.
void stpNormalAgeingRestore(stpInstanceT *instance);

// GARP's view of a state handed on: 1 for a forwarding state (4 or 5), 0
// for a non-master trunk member, whose frames go through its master.
uint32_t stpGarpForwarding(const stpPortT *record, uint32_t state);
// 1 when a forwarding state must show as Learning in the hardware: the
// port is managed by LACP and does not collect yet.
bool stpLacpHoldsAtLearning(absPortNumT port, uint32_t state);

// Sends a BPDU body on the port; 1 when it went out.
uint32_t stpBpduSend(stpInstanceT *instance, absPortNumT port, const uint8_t *body, uint32_t bodyLength);
