// What the kit calls on its host: DMA memory, address translation, interrupt
// hook-up, the interrupt lock, PCI access, the chip layer's event hooks and
// callbacks. The application's kit adaptation fills the table; tests fill it
// with a test host. A routine left null is not called (its effect is lost).
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// An event of a device for the chip layer's hooks: the device family code
// (of its event records) and the kit's cause number.
struct swmxIntEventT {
    uint32_t group;
    uint32_t cause;
};

// Where the host's DMA memory lies: the region "bufferPool", whose first
// `kitAreaSize` bytes are the kit's DMA area and the rest the pool's buffers.
// Bounds are inclusive.
struct switchKitDmaRegionT {
    uintptr_t virtualFirst;
    uintptr_t virtualLast;
    uint32_t physicalFirst;
    uint32_t physicalLast;
    uint32_t kitAreaSize;
};

struct switchKitRxPacketT;

struct switchKitHostT {
    // The bounds the kit checks every descriptor and buffer address against
    // before it asks for a translation.
    GT_STATUS (*dmaRegionGet)(switchKitDmaRegionT *region);
    // DMA memory from the kit's DMA area; null when exhausted.
    void *(*dmaAlloc)(uint32_t size);
    GT_STATUS (*virtToPhys)(uintptr_t address, uint32_t *physical);
    GT_STATUS (*physToVirt)(uint32_t physical, uintptr_t *address);
    // The device's interrupt: connect its service routine, enable it, raise it.
    GT_STATUS (*intConnect)(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter);
    GT_STATUS (*intEnable)(uint32_t vector);
    void (*lineRaise)(uint8_t device);
    // The interrupt lock: mode 0 takes it, 1 gives it back; answers the
    // previous mode.
    uint32_t (*intLockUnlock)(uint32_t mode, uint32_t *key);
    GT_STATUS (*pciFindDevice)(uint16_t vendorId, uint16_t deviceId, uint32_t instance, uint32_t *bus,
                               uint32_t *device, uint32_t *function);
    GT_STATUS (*pciConfigRead)(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
                               uint32_t *value);
    // Hook 5 (packet-processor events), hook 6 (fabric-adapter events), the
    // crossbar's events and the traffic-meter counters after a meter event.
    void (*ppEventHook)(uint8_t device, const swmxIntEventT *event);
    void (*faEventHook)(uint8_t device, const swmxIntEventT *event);
    void (*xbarEventHook)(uint8_t device, const swmxIntEventT *event);
    void (*meterCountersHook)(uint8_t device);
    // `pssVekMeteringEnable`: metering off before a conditioner write, on after.
    void (*meteringEnable)(uint8_t device, uint32_t enable);
    // `pssVekIpTablesInit`: the IP tables of every packet processor, then
    // the binding of the library's operations; 0 or the first failure.
    GT_STATUS (*ipTablesInit)();
    // The traffic conditioner's single-rate and combined-rate calculations.
    void (*tcRateCalc)(uint8_t device, uint32_t unit, uint32_t kind, uint32_t *rate, uint16_t *divisor,
                       uint32_t *base, uint32_t tableIndex);
    GT_STATUS (*tcCombinedRateCalc)(uint8_t device, uint32_t *rate, uint8_t *unit, uint8_t *kind,
                                    uint16_t *divisor, uint32_t *base);
    // `pssVekAuQueryWait`: 0 when the query reply arrived.
    GT_STATUS (*auQueryWait)(uint8_t device);
    // Called after the kit queued a deferred request (or found no room).
    void (*deferredRequestHook)();
    // Called with the database index of an entry the MAC database deleted.
    void (*deletedIndexHook)(uint32_t index);
    // Receive callbacks 0 and 1: a packet the kit delivers to the CPU.
    GT_STATUS (*rxCallback[2])(const switchKitRxPacketT &packet);
};

// A packet the kit's receive delivery hands to the receive callbacks.
struct switchKitRxPacketT {
    uint8_t *const *buffers;
    const uint32_t *lengths;
    uint32_t count;
    uint8_t queue;
    uint8_t device;
    uint8_t sourceDevice;
    uint8_t sourcePort;
    uint16_t vid;
    uint8_t cpuCode;
};

// Registers the host's routines (copied); null clears them.
void SwitchKitHostSet(const switchKitHostT *host);
// The registered routines (all null when none).
const switchKitHostT &SwitchKitHost();
