// The seams of the switch-chip model: what its layer-2 data path, its device
// side (kit calls, registers, interrupts, CPU rings and address-update
// queues) and its port attachments ask of each other. Each side registers a
// table of routines, so either can be driven alone by a test.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

// The 31 MAC counters each port keeps, in their register order (a port's
// counter registers are one word each, 4 apart from its macCounterBase);
// the data path's counter indices are the same list.
enum class switchKitMacCounterT : uint8_t {
    GoodOctetsRcv,
    BadOctetsRcv,
    MacTxError,
    GoodPktsRcv,
    BadPktsRcv,
    BroadcastPktsRcv,
    MulticastPktsRcv,
    Pkts64,
    Pkts65To127,
    Pkts128To255,
    Pkts256To511,
    Pkts512To1023,
    Pkts1024ToMax,
    GoodOctetsSent,
    GoodPktsSent,
    ExcessiveCollisions,
    MulticastPktsSent,
    BroadcastPktsSent,
    UnrecogMacCtrlRcv,
    FcSent,
    FcReceived,
    DropEvents,
    UndersizePkts,
    FragmentsPkts,
    OversizePkts,
    JabberPkts,
    MacRcvError,
    BadCrc,
    Collisions,
    LateCollisions,
    Reserved,
};

constexpr uint32_t SWITCHKIT_MAC_COUNTERS = 31;
static_assert(static_cast<uint32_t>(switchKitMacCounterT::Reserved) + 1 == SWITCHKIT_MAC_COUNTERS);

// Port numbers on a device: 0..63; these two are the chip's own.
constexpr uint8_t SWITCHKIT_CPU_PORT = 63;
constexpr uint8_t SWITCHKIT_DROP_PORT = 62;

// A frame the data path sends to the CPU: tagged with its VID and priority
// as the pipeline left it, without CRC or trailer (the device side adds
// both when it writes the receive descriptors).
struct switchKitCpuFrameT {
    uint8_t device;
    uint8_t sourcePort;
    uint8_t cpuCode;
    uint8_t queue;
    uint16_t vid;
    uint8_t priority;
    const uint8_t *data;
    uint32_t length;
};

// Address-update message kinds of a device's queue.
enum class switchKitAuKindT : uint8_t { NA, QA, QR, AA, TA, SA, QI, FA };

constexpr uint8_t SWITCHKIT_AU_PORT_NONE = 0xFF;

struct switchKitAuMessageT {
    switchKitAuKindT kind;
    uint8_t device;
    bool entryFound;
    std::array<uint8_t, 6> mac;
    uint16_t vid;
    bool trunk;
    uint8_t portOrTrunk;  // SWITCHKIT_AU_PORT_NONE when none
    uint16_t vidx;
    bool isStatic;
    std::array<uint32_t, 2> entryWords;
    uint8_t command;
};

// What the data path calls on the device side. Each routine may be null
// (nothing registered: the frame or message is dropped and counted).
struct switchKitDeviceSideT {
    // A frame for the CPU; GT_OK when taken into a receive ring, else
    // dropped (the device side counts the resource error).
    GT_STATUS (*cpuFrameDeliver)(const switchKitCpuFrameT &frame);
    // An address update onto the device's queue; GT_NO_RESOURCE when full.
    GT_STATUS (*auMessagePush)(const switchKitAuMessageT &message);
    // An event of the chip: the device side sets the cause and raises the
    // device's interrupt line when it is unmasked.
    void (*causeRaise)(uint8_t device, uint32_t cause);
};

// Registers the device side's routines with the data path (null clears).
void SwitchKitDeviceSideSet(const switchKitDeviceSideT *side);

// Where a CPU-sent frame goes: one port, or a member mask of ports (a bit
// per port and a tagged bit per port), with the VID and class to use.
struct switchKitTxTargetT {
    bool usePortMask;
    uint8_t port;
    uint64_t memberMask;
    uint64_t taggedMask;
    uint16_t vid;
    uint8_t trafficClass;
};

// The device side hands a frame from its transmit ring to the data path,
// which sends it out of the target ports as the chip would.
GT_STATUS SwitchKitPathCpuTransmit(uint8_t device, const uint8_t *frame, uint32_t length,
                                   const switchKitTxTargetT &target);

// What a port attachment calls on the data path and what the data path
// calls on it: a frame in from the wire, the link following the attached
// interface, and the egress routine the data path calls per frame out.
GT_STATUS SwitchKitPortFrameIn(uint8_t device, uint8_t port, const uint8_t *frame,
                               uint32_t length);
GT_STATUS SwitchKitPortLinkSet(uint8_t device, uint8_t port, bool up);

using switchKitEgressRoutineT = void (*)(void *context, const uint8_t *frame, uint32_t length);
GT_STATUS SwitchKitPortEgressSet(uint8_t device, uint8_t port, switchKitEgressRoutineT routine,
                                 void *context);

// The most frames one frame read from a wire is cut into: a TCP
// super-frame of 64 KB at the 512-byte segments of the smallest path MTU
// a host takes, or a UDP one at the host's own limit of 128 datagrams.
// A super-frame that would give more is dropped whole.
inline constexpr uint32_t SWITCHKIT_WIRE_SEGMENTS_MAX = 128;

// A port's whole wire as the device's own data-path thread drives it when
// the model runs on its threads: the thread waits on the wire's
// descriptors with its own input, reads a descriptor only when it is
// readable and runs each frame in through the pipeline at once (no other
// thread between the wire and the pipeline), queues the frames out with
// egress and sends them with one flush a pass, and adds what the host
// dropped before the wire was read to the port's drop counts. In step mode
// nothing waits on the descriptors; frames come through
// SwitchKitPortFrameIn and leave with the flush at the end of each step.
struct switchKitWireT {
    switchKitEgressRoutineT egress;
    // Sends what egress queued; the number of frames that could not leave.
    uint32_t (*flush)(void *context);
    // Hands waiting frames to SwitchKitPortFrameIn while fewer than budget
    // were handed on; their number, each frame read counting at least one.
    // A host's super-frame comes in as the frames it is cut into, so the
    // last frame read may bring up to SWITCHKIT_WIRE_SEGMENTS_MAX: a call
    // hands on at most budget - 1 + SWITCHKIT_WIRE_SEGMENTS_MAX.
    uint32_t (*framesReceive)(void *context, uint32_t budget);
    // Takes the link messages that wait (to SwitchKitPortLinkSet).
    void (*linkReceive)(void *context);
    // The frames the host dropped before the wire read them, since the last call.
    uint64_t (*overrunsTake)(void *context);
    int framesFd;  // readable when frames wait; -1 none
    int linkFd;    // readable when link messages wait; -1 none
    void *context;
};
// Puts the wire on the port (null takes it away). It returns once the
// device's data path no longer uses the wire it had, so that wire may be
// closed then. GT_BAD_PARAM for a port the device lacks, GT_FAIL when the
// host refused to watch a descriptor.
GT_STATUS SwitchKitPortWireSet(uint8_t device, uint8_t port, const switchKitWireT *wire);

// What the kit calls when a port's forced link-down changes: the port's
// wire drops its carrier while the link is forced down and gets it back
// after, so the far end sees the link go. Null (the default) calls nothing.
using switchKitCarrierRoutineT = void (*)(uint8_t device, uint8_t port, bool up);
void SwitchKitPortCarrierRoutineSet(switchKitCarrierRoutineT routine);
