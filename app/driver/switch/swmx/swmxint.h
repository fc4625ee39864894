// The chip layer's own records: the per-device record of each packet
// processor, the table of them by kit device number, the layer's global
// state and the deferred hardware route queue.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "swmx.h"
#include "swmxvlantab.h"
#include "switchkit_sl.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlqueue.h"

inline constexpr uint32_t SWMX_MAX_DEVICES = 128;
inline constexpr uint32_t SWMX_INTR_COUNTERS = 32;
inline constexpr uint32_t SWMX_CPU_QUEUES = 8;
inline constexpr uint32_t SWMX_MAC_COUNTERS = 31;
// The policy-rule management instance of a device without one.
inline constexpr uint32_t SWMX_PCL_NO_MGMT_INST = 4;

// The interrupt counters of a device, by position in intrCounters.
enum swmxIntrCounterT : uint32_t {
    SWMX_INTR_PP_C2C_DATA_ERROR, SWMX_INTR_PP_MSG_TIMEOUT, SWMX_INTR_PP_W_ECC_DATA, SWMX_INTR_PP_W_ECC_HEADER,
    SWMX_INTR_PP_W_RX_FIFO, SWMX_INTR_PP_N_ECC_DATA, SWMX_INTR_PP_N_ECC_HEADER, SWMX_INTR_PP_N_RX_FIFO,
    SWMX_INTR_PP_W_FAR_END_UP, SWMX_INTR_PP_N_FAR_END_UP,
    SWMX_INTR_FA_C2C_DATA_ERROR, SWMX_INTR_FA_MSG_TIMEOUT, SWMX_INTR_FA_W_ECC_DATA, SWMX_INTR_FA_W_ECC_HEADER,
    SWMX_INTR_FA_N_ECC_DATA, SWMX_INTR_FA_N_ECC_HEADER, SWMX_INTR_FA_ILLEGAL_MGMT, SWMX_INTR_FA_DST_DISABLED,
    SWMX_INTR_FA_CAUGHT, SWMX_INTR_FA_IGNORED, SWMX_INTR_FA_REAL,
    SWMX_INTR_XBAR_CAUGHT, SWMX_INTR_XBAR_IGNORED, SWMX_INTR_XBAR_REAL,
    SWMX_INTR_METER,
    SWMX_INTR_PP_CAUGHT, SWMX_INTR_PP_IGNORED, SWMX_INTR_PP_REAL,
    SWMX_INTR_ADDRESS_LEARN, SWMX_INTR_RX_PACKET, SWMX_INTR_TX_PACKET,
};

struct swmxQosPolicyT;
struct swmxTcMeteringCounterT;
inline constexpr uint32_t SWMX_QOS_DEVICE_PORTS = 64;
// The traffic conditioners of a device in counting mode, and otherwise.
inline constexpr uint32_t SWMX_TC_ENTRIES_COUNTING = 682;
inline constexpr uint32_t SWMX_TC_ENTRIES = 256;

// The chip layer's record of one packet processor, made by the device
// initialisation and kept for the life of the system.
struct swmxDynT {
    switchInstanceT *switchInstPt;
    switchDevConfigT *cfgPt;
    uint32_t unitNum;
    uint32_t devNum;
    uint32_t devInitialised;
    uint32_t boardType;
    uint32_t ppHasD2Silicon;
    uint32_t pclMgmtInst;
    uint32_t maxVid;
    utlListT assocRuleTable;
    uint32_t subnetEntryCount;
    uint32_t protocolEntryCount;
    std::array<swmxProtocolEntryT, SWMX_CLASS_ENTRIES> protocolEntries;
    std::array<swmxSubnetEntryT, SWMX_CLASS_ENTRIES> subnetEntries;
    std::array<swmxVlanEntryT, SWMX_VLAN_ENTRIES> vlanTable;
    std::array<uint32_t, 2> linkUpdatePorts;
    std::array<uint32_t, 2> modeBit4Ports;
    uint32_t l2VidxCapacity;
    uint32_t l2VidxInUse;
    uint32_t l2VidxSlots;  // the entries of each shadow
    // By multicast group number: its device port mask and untagged mask
    // (ports 32..63, 0..31), and 1 when the CPU is a member.
    uint32_t (*vidxPortMapShadow)[2];
    uint32_t (*vidxUntaggedPortMapShadow)[2];
    uint8_t *vidxCpuShadow;
    std::array<uint32_t, SWMX_INTR_COUNTERS> intrCounters;
    // Each device port's MAC counters as accumulated from the clear-on-read registers.
    std::array<std::array<uint64_t, SWMX_MAC_COUNTERS>, SWITCH_DEV_PORT_MAX> macCounters;
    // Per receive queue: held back while the CPU's receive backlog is long,
    // and a resource error seen and not yet recovered.
    std::array<uint8_t, SWMX_CPU_QUEUES> rxThrottled;
    std::array<uint8_t, SWMX_CPU_QUEUES> rxErrInterrupt;
    uint8_t txIdle;
    // Received packets waiting for slot 25 (a ring through next and prev;
    // empty links until the first packet).
    utlQueueT rxList;
    uint32_t queryReply;
    // The device's 10-gigabit port (SWMX_NO_XG_PORT: none).
    uint32_t xgPort;
    kitSlListT *ip4IntfList;     // the hardware IP interfaces (swmxIp4IntfEntryT)
    kitSlListT *ip4McGroupList;  // the downstream interfaces of the IPv4 multicast routes (swmxIp4McDsEntryT)
    kitIdGenT *ip4McIdGen;       // the ids of their out-lifs
    // QoS: each device port's policy (the members of a trunk or port group
    // share one record), the kit device number of the conditioner calls,
    // the counting mode (1: a counter record per conditioner id), the
    // number of conditioners, and the counter records by conditioner id
    // (tcEntries + 1 slots; null on a device not in counting mode).
    std::array<swmxQosPolicyT *, SWMX_QOS_DEVICE_PORTS> qosPolicyByPort;
    uint32_t tcDevNum;
    uint32_t tcCountingMode;
    uint32_t tcEntries;
    swmxTcMeteringCounterT **tcMeteringCounter;
    // 1 on the one device whose start-up did the kit's system-wide set-up
    // (the first started after the global initialisation): the switch-wide
    // QoS tables are written through it alone. 0 on every other device.
    uint32_t globalConfigOwner;
};
inline constexpr uint32_t SWMX_NO_XG_PORT = 0xFFFFFFFF;

// Each packet processor's record by its kit device number.
extern std::array<swmxDynT *, SWMX_MAX_DEVICES> swmxDevTable;
// The record of a kit device number; null for none.
inline swmxDynT *swmxDevDyn(uint32_t device)
{
    return device < SWMX_MAX_DEVICES ? swmxDevTable[device] : nullptr;
}

// The chip layer's global state, reset by the global initialisation.
struct swmxGlobalsT {
    uint8_t hwInitialised;
    uint32_t enhancedMode;
    uint32_t pclMgmtInstCount;
    uint32_t pclRuleTotal;
};
extern swmxGlobalsT swmxGlobals_g;

// One queued IPv4 route change (swmxip4defer.cpp), and its bytes.
struct swmxIp4RouteDeferEntryT;
inline constexpr uint32_t SWMX_IP4_DEFER_ENTRY_SIZE = 40;

// The queue of IPv4 route changes held back for the hardware. Its entries
// link through themselves (first out at the head), so that queuing a change
// takes one unit of the entry list and nothing else; the entry list stops
// at the pool's record floor, and a change that finds it there is carried
// out at once (atFloor counts those).
struct swmxIp4RouteDeferQueueT {
    swmxIp4RouteDeferEntryT *head;
    swmxIp4RouteDeferEntryT *tail;
    uint32_t count;
    uint32_t atFloor;
    // Refusals of the current drain run logged one by one, and those past
    // them, logged as one line when the queue is empty again.
    uint32_t refusalsLogged;
    uint32_t refusalsUnlogged;
    utlFreeListT entryFreeList;
    uint32_t batchSize;
    uint32_t defaultAllocation;
    uint32_t allocation;
    uint32_t maxAllocation;
    uint32_t peakCount;
    uint32_t remaining;
    uint32_t processing;
    uint32_t lastQueuedTime;
};
extern swmxIp4RouteDeferQueueT swmxIp4RouteDeferQueue_f;

// The chip's VID range: the highest VLAN id the chip configuration allows.
inline constexpr uint32_t SWMX_VID_RANGE = 4095;

// Gives every queued change back to the entry list unapplied (the driver
// start, before it makes the queue afresh).
void swmxIp4RouteDeferDiscard();
void swmxIp4RouteDeferDefaultSet(uint32_t n);
void swmxIp4RouteDeferLimitSet(uint32_t n);
void swmxIp4RouteDeferMaxSet(uint32_t n);
// The interrupt part's global initialiser; 0.
int32_t swmxIntrGlobalInitialise();
// Registers the chip layer's kit event callbacks; 0.
int32_t swmxRegisterDefaultEventCallbacks();
// 1 when the kit's record of the device reports device family 6 (the
// 10-gigabit devices); 0 otherwise and for no record.
uint32_t swmxDeviceIsFamily6(const swmxDynT *dyn);
// Sets up the device's port logical interfaces and binds them to virtual
// router 0; 0 or the failing kit result.
int32_t swmxInLifInitialise(swmxDynT *dyn);

// Puts a routine into numbered slot n of a driver function table (the
// table is a run of SWITCH_DRIVER_SLOTS routine pointers).
template <typename FnT>
void swmxSlotSet(switchDriverFuncsT *funcs, uint32_t n, FnT function)
{
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof *funcs);
    std::memcpy(slots, funcs, sizeof slots);
    slots[n] = reinterpret_cast<void *>(function);
    std::memcpy(funcs, slots, sizeof slots);
}
