// The model's own state, shared by its files: one record per packet
// processor slot and the system-wide start-up state.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_intr.h"
#include "switchkit_phy.h"
#include "switchkit_ipv4.h"
#include "switchkit_regaddr.h"
#include "switchkit_sdma.h"

struct kitDevRxRingT {
    std::vector<kitSwDescT> descs;
    kitRxQueueCtrlT control{};
    // The last descriptor the engine filled: at the open tail of the chain
    // it looks there again for the next one the CPU has linked since.
    uint32_t lastFilled = 0;
};

struct kitDevTxRingT {
    std::vector<kitSwDescT> descs;
    kitTxQueueCtrlT control{};
};

struct kitDevAuQueueT {
    std::vector<switchKitAuMessageT> slots;
    std::atomic<uint32_t> head{0};  // next to read (consumer)
    std::atomic<uint32_t> tail{0};  // next to write (producer)
};

struct kitDevCpuCountersT {
    std::atomic<uint32_t> rxDelivered{0}, rxResourceErrors{0}, rxBadAddresses{0}, rxQueueDisabled{0},
        rxReconfiguring{0}, txSent{0}, auQueued{0}, auDropped{0}, auReconfiguring{0};
};

struct kitDevStateT {
    bool created = false;
    switchKitDeviceT record{};
    switchKitDeviceOptionsT options{};
    // Where the device's registers lie in the PCI window (its phase-1 record).
    uint32_t registerBase = 0;

    // Registers and memory: kept words; counters in their own window.
    std::mutex regLock;
    std::unordered_map<uint32_t, uint32_t> registers;
    std::unordered_map<uint32_t, uint32_t> memory;
    std::array<std::atomic<uint32_t>, SWITCHKIT_COUNTER_WORDS> counters{};
    std::atomic<uint32_t> rxQueueEnabled{0};  // bit per queue
    std::atomic<uint32_t> txQueueEnabled{0};
    // Receive descriptors still to be withheld (a test's fault): each one the
    // receive path meets is taken as not owned by the chip.
    std::atomic<uint32_t> rxWithheld{0};

    // Interrupt tree: nodes and the cause and mask bits of each cause.
    std::mutex intLock;
    std::vector<kitIntNodeT> nodes;
    std::vector<uint8_t> causeSet;
    std::vector<uint8_t> causeMasked;
    std::vector<kitIntNodeT> faNodes;
    void (*intRoutine)(uintptr_t) = nullptr;
    uintptr_t intParameter = 0;

    // CPU DMA.
    std::mutex rxLock;
    std::array<kitDevRxRingT, SWITCHKIT_CPU_QUEUES> rx;
    std::mutex txLock;
    std::array<kitDevTxRingT, SWITCHKIT_CPU_QUEUES> tx;
    std::vector<uint8_t> txFrame;  // gathered frame of a transmit
    kitDevAuQueueT au;
    kitDevCpuCountersT cpu;

    std::array<uint8_t, SWITCHKIT_DEVICE_PORT_SLOTS> phyAddr{};
    std::map<uint32_t, uint16_t> phyRegisters;  // port << 8 | register (under regLock)
    // The kit's latest 10-gigabit PHY writes, with their ports (under regLock).
    std::deque<std::pair<uint8_t, switchKitPhy10GWriteT>> phy10GWrites;
    // Fabric.
    bool fabricPortEnabled = false;
    bool targetTableEnabled = false;
    std::bitset<4096> targetsWritten;  // target-table indexes written so far
    std::array<std::array<uint8_t, 4>, SWITCHKIT_DEVICE_PORT_SLOTS> laneMap{};
};

struct kitDevLifT {
    kitInLifConfigT config;
    uint32_t vrId;
    uint32_t bridge, ipv4Mc, port;
};

// A next hop as the kit keeps it: its kind and route entries.
struct kitDevNextHopT {
    uint32_t kind;
    uint32_t count;
    std::array<kitNextHopEntryT, SWITCHKIT_ECMP_ENTRIES> entries;
};

struct kitDevModelT {
    std::array<std::unique_ptr<kitDevStateT>, SWITCHKIT_DEVICE_SLOTS> devices;
    switchKitBoardT board{};
    bool boardMade = false;
    std::atomic<bool> reconfiguring{false};
    uint32_t rxBufferSize = 1544;
    kitSysLogicalParamsT sysLogical{};
    uint8_t *workBuffer = nullptr;
    uint32_t workBufferSize = 0;
    GT_STATUS (*devNumChange)(uint8_t, uint8_t) = nullptr;
    std::bitset<static_cast<size_t>(kitLibraryT::Count)> libraries;
    std::map<uint32_t, uint32_t> bridgeSettings;
    std::map<uint32_t, uint32_t> vrEnabled;
    std::map<uint16_t, kitDevLifT> lifs;
    std::map<uint32_t, kitOutLifDescT> outLifs;
    std::map<uint32_t, uint32_t> outLifUses;  // out-lif index -> route entries using it
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> ipInterfaces;  // (vr, address) -> prefix length
    std::map<uint32_t, kitDevNextHopT> nextHops;
    std::map<std::array<uint32_t, 3>, uint32_t> prefixes;  // (vr, address, length) -> next hop
    // Each next hop's prefixes, in the order of `prefixes` (kept with it).
    std::map<uint32_t, std::set<std::array<uint32_t, 3>>> nextHopPrefixes;
    std::array<uint32_t, 2> nhCounterSets{};
    switchKitTransmitRoutineT transmit = nullptr;
};

kitDevModelT &kitDevModel();
// A device created by its phase 1; null otherwise.
kitDevStateT *kitDevState(uint8_t device);
// A device slot, made when first asked for (phase 1 and board creation).
kitDevStateT &kitDevStateSlot(uint8_t device);
// Makes the record of a device created by its phase 1; false for a device
// type the kit does not know.
bool kitDevRecordMake(uint8_t device, uint32_t deviceType);
// Builds the interrupt tree of a device by its PCI device id (phase 2 does
// so for every device; the chip layer then installs its handlers).
GT_STATUS kitDevIntTreeBuild(uint8_t device, uint16_t pciDeviceId);
