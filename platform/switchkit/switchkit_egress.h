// A port's egress: eight queues of packet descriptors (one per frame) by
// traffic class between forwarding and the port's wire, each with a length
// limit, an arbitration group (strict or one of two weighted groups), a
// weight and a shaper, served at the port's speed; the port's descriptor
// limit over all its queues; stopping, flushing and restarting a port's
// queues; the current lengths; the counters of each queue. Ports are named
// by the kit's logical port word (unit << 16 | device << 8 | port).
//
// Strict queues are served first, the highest first; the two weighted
// groups then share the wire equally while both have frames to send, and
// the queues of a group share its part by deficit round robin in bytes (a
// queue's quantum its weight times 256 bytes). The port's rate and the
// shapers count wire bytes and frame bytes as switchkit_egressint.h says.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

inline constexpr uint32_t SWITCHKIT_EGRESS_QUEUES = 8;
// Arbitration groups: the two weighted groups and the strict one.
inline constexpr uint32_t SWITCHKIT_ARB_WRR0 = 0;
inline constexpr uint32_t SWITCHKIT_ARB_WRR1 = 1;
inline constexpr uint32_t SWITCHKIT_ARB_STRICT = 2;

// Scheduling of one queue: its weight in its weighted group, its group.
GT_STATUS gtTxPortQSetWrrProfile(uint32_t port, uint8_t queue, uint8_t weight);
GT_STATUS gtTxPortQSetArbGroup(uint32_t port, uint8_t queue, uint32_t group);
// A queue's shaper: its rate in kbit/s (the kit writes back the rate it
// achieves) at the speed argument (3 up to gigabit, 6 ten-gigabit), and
// the shaper on (1) or off (0).
GT_STATUS gtTxPortQSetShaperProfile(uint32_t port, uint8_t queue, uint32_t speedArgument, uint32_t *rateKbps);
GT_STATUS gtTxPortQShaperEnable(uint32_t port, uint8_t queue, uint32_t enable);
// Enqueueing and transmission of one queue stopped (0) or started (1);
// every frame waiting in a port's queues thrown away.
GT_STATUS gtTxPortQueueTxEnable(uint32_t port, uint8_t queue, uint32_t enable);
GT_STATUS gtTxPortQueuesFlush(uint32_t port);
// Descriptors now queued on the port and in one queue; the limits in
// units of 16 descriptors, as gtTxPortMaxDescNumber and
// gtTxPort4TcMaxDescNumber (switchkit_portlimits.h) set them.
GT_STATUS gtTxPortGetDescNumber(uint32_t port, uint16_t *count);
GT_STATUS gtTxPortQGetDescNumber(uint32_t port, uint8_t queue, uint16_t *count);
GT_STATUS gtTxPortGetMaxDescNumber(uint8_t device, uint32_t portOnDevice, uint16_t *limit);
GT_STATUS gtTxPortQGetMaxDescNumber(uint8_t device, uint32_t portOnDevice, uint8_t queue, uint16_t *limit);

// The counters of one egress queue since the device was made: frames
// queued, dropped at a full queue (or above the port's limit), dropped by
// RED by bandwidth class 1..3 (index 0..2), and sent.
struct switchKitEgressCountersT {
    uint64_t enqueued;
    uint64_t tailDropped;
    std::array<uint64_t, 3> redDropped;
    uint64_t transmitted;
};
GT_STATUS SwitchKitEgressCountersGet(uint8_t device, uint8_t port, uint8_t queue, switchKitEgressCountersT *counters);
