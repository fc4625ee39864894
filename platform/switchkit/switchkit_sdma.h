// The CPU DMA of the model's packet processors: eight receive and eight
// transmit descriptor rings per device in the host's DMA memory, the
// per-device address-update queue, and the device side that the data path
// hands CPU frames, address updates and events to.
#pragma once

#include <cstdint>

#include "switchkit_host.h"
#include "switchkit_seam.h"
#include "switchkit_status.h"

// Hardware descriptor: four 32-bit words, little-endian in memory.
constexpr uint32_t SWITCHKIT_DESC_SIZE = 16;
constexpr uint32_t SWITCHKIT_DESC_OWNED = 1u << 31;
constexpr uint32_t SWITCHKIT_DESC_GIVEN_BACK = 1u << 29;  // set with bit 31 when given back
constexpr uint32_t SWITCHKIT_DESC_RESOURCE_ERROR = 1u << 28;
constexpr uint32_t SWITCHKIT_DESC_FIRST = 1u << 27;
constexpr uint32_t SWITCHKIT_DESC_LAST = 1u << 26;
constexpr uint32_t SWITCHKIT_RX_CLASS_SHIFT = 23;
constexpr uint32_t SWITCHKIT_RX_SOURCE_DEVICE_SHIFT = 16;
constexpr uint32_t SWITCHKIT_RX_SOURCE_PORT_SHIFT = 10;
constexpr uint32_t SWITCHKIT_RX_CPU_CODE_SHIFT = 2;
constexpr uint32_t SWITCHKIT_RX_BUFFER_SIZE_MASK = 0x3FF8;  // word 1 bits 3-13, in bytes
constexpr uint32_t SWITCHKIT_RX_BYTE_COUNT_SHIFT = 16;      // word 1 bits 16-29
constexpr uint32_t SWITCHKIT_TX_COMMAND_SHIFT = 16;         // word 0 bits 16-18
constexpr uint8_t SWITCHKIT_TX_COMMAND_RELAY = 7;          // the kit relays the frame itself
// Received data starts this far into each buffer.
constexpr uint32_t SWITCHKIT_RX_DATA_OFFSET = 2;
constexpr uint32_t SWITCHKIT_RX_CRC_SIZE = 4;
constexpr uint32_t SWITCHKIT_RX_TRAILER_SIZE = 8;

// A word of a hardware descriptor, in host order (the model keeps the
// descriptor's memory little-endian whatever the host).
uint32_t SwitchKitDescWordGet(const void *descriptor, uint32_t word);
void SwitchKitDescWordSet(void *descriptor, uint32_t word, uint32_t value);

// The kit's software descriptor, one per hardware descriptor.
struct kitSwDescT {
    uint8_t *hwDesc;
    uint32_t physical;
    kitSwDescT *next;
    uint32_t word0;  // copies in host order, for the handlers
    uint32_t word1;
    void *cookie;  // transmit: what the sender gave
};

struct kitRxQueueCtrlT {
    kitSwDescT *next;  // next descriptor to take
    uint32_t dmaOwnedCount;
    uint32_t bufferOffset;
    uint32_t drain;
    uint32_t total;
    kitSwDescT *first;
};

struct kitTxQueueCtrlT {
    kitSwDescT *nextToComplete;
    kitSwDescT *nextFree;
    uint32_t freeCount;
    uint32_t total;
    kitSwDescT *first;
};

GT_STATUS coreRxQueueCtrlGet(uint8_t device, uint8_t queue, kitRxQueueCtrlT **control);
// The CPU's word that it gave a queue's descriptors back: an engine stopped
// at the open end of the chain takes up the descriptors linked there, and
// the frames that met the full (or stopped) ring and wait in the device go
// onto it, in arrival order, as far as it takes them. GT_BAD_PARAM for a
// bad device or queue.
GT_STATUS coreRxQueueResume(uint8_t device, uint8_t queue);
GT_STATUS coreTxQueueCtrlGet(uint8_t device, uint8_t queue, kitTxQueueCtrlT **control);

// CPU transmit: the sender's cookie, class in flag bits 8-10 (the transmit
// queue), one port or a member mask with a tagged bit per port, the VID; the
// command field of the descriptors (7: the kit relays the frame itself, it
// goes to no port).
constexpr uint32_t SWITCHKIT_TX_CLASS_SHIFT = 8;
struct kitTxParamsT {
    void *cookie;
    uint8_t device;
    uint32_t flags;
    bool usePortMask;
    uint8_t port;
    uint64_t memberMask;
    uint64_t taggedMask;
    uint16_t vid;
    uint8_t command;
};
// Puts the packet's buffers on the class's transmit ring and sends it:
// GT_NO_RESOURCE when the ring has too few free descriptors, GT_BAD_PARAM
// for a bad device, count or buffer address.
GT_STATUS coreTxPacketSend(const kitTxParamsT &params, uint8_t *const *buffers, const uint32_t *lengths,
                           uint32_t count);
// The chip layer's word that a packet's transmission ended: releases its
// cookie from the ring's descriptors.
GT_STATUS coreTxEndNotify(uint8_t device, uint32_t family, uint32_t cause, void *cookie, uint8_t queue);

// The next message of a device's address-update queue; GT_NO_MORE when empty.
GT_STATUS coreAuMsgGet(uint8_t device, switchKitAuMessageT *message);

// Counters of the CPU path, for tests and displays.
struct switchKitCpuCountersT {
    uint32_t rxDelivered;
    uint32_t rxResourceErrors;  // frames dropped: no ring could take them, nor the device's wait
    uint32_t rxBadAddresses;  // of the resource errors: a stray descriptor or buffer address
    uint32_t rxQueueDisabled;  // frames that met a stopped queue (they wait as on a full ring)
    uint32_t rxReconfiguring;
    uint32_t rxHeld;           // frames that met a full or stopped ring and waited in the device
    uint32_t rxWaiting;        // of those, still waiting now
    uint32_t txSent;
    uint32_t auQueued;
    uint32_t auDropped;
    uint32_t auReconfiguring;
};
switchKitCpuCountersT SwitchKitCpuCountersGet(uint8_t device);

// A fault for tests and the control socket: the device's next count receive
// descriptors are withheld, as if the CPU had not given them back. Each
// frame for the CPU that meets one is dropped as a resource error (the
// rx-error cause, the queue's resource-error counter), leaving the
// descriptor as it is; 0 ends it. GT_BAD_PARAM for a device not created.
GT_STATUS SwitchKitRxDescriptorsWithhold(uint8_t device, uint32_t count);

// The device side's routines for the data path.
const switchKitDeviceSideT *SwitchKitDeviceSideGet();

// Where the device side hands frames from its transmit rings.
using switchKitTransmitRoutineT = GT_STATUS (*)(uint8_t device, const uint8_t *frame, uint32_t length,
                                                const switchKitTxTargetT &target);
void SwitchKitDevTransmitRoutineSet(switchKitTransmitRoutineT routine);

// Builds the rings of a device from the areas of its phase 2 (used by the
// kit's phase 2).
struct kitPpPhase2ParamsT;
GT_STATUS SwitchKitSdmaBuild(uint8_t device, const kitPpPhase2ParamsT &params);

// The kit's receive delivery: hands a packet to receive callback 0 of the
// host table; GT_NOT_INITIALIZED when none is registered, else its answer.
GT_STATUS coreRxPacketDeliver(const switchKitRxPacketT &packet);
// Whether a packet with CPU code 21 from this source is wanted: no, unless
// a test says so (SwitchKitCpuCode21WantedSet).
uint32_t coreRxCpuCode21Wanted(uint8_t device, uint8_t sourceDevice, uint8_t sourcePort, uint8_t queue);
void SwitchKitCpuCode21WantedSet(bool wanted);
