// The interface table: one record per interface that SNMP and the operator
// can see, indexed by its MIB interface index (ifIndex 1..4500). The owning
// layers create and destroy records, keep their counters and operational
// status, and claim an interface to be told of its link changes. The table
// sends the link traps (limited per interface per minute) and keeps the
// rates and averages of the traffic counters, refreshed every 4 seconds.
#pragma once

#include <cstdint>

#include "utllist.h"
#include "utl_types.h"

inline constexpr uint32_t IF_INDEX_MAX = 4500;
inline constexpr uint32_t IF_PORT_TABLE_SIZE = 193;
inline constexpr uint32_t IF_TEXT_MAX = 256;
inline constexpr uint32_t IF_PHYS_ADDRESS_MAX = 16;
inline constexpr uint32_t IF_SPECIFIC_MAX = 16;
inline constexpr uint32_t IF_BITS_PER_MBIT = 1000000;

// ifType values the table tells apart.
inline constexpr uint32_t IF_TYPE_OTHER = 1;
inline constexpr uint32_t IF_TYPE_ETHERNET_CSMACD = 6;
inline constexpr uint32_t IF_TYPE_ISO88023 = 7;
inline constexpr uint32_t IF_TYPE_L2VLAN = 135;

// ifAdminStatus and ifOperStatus.
inline constexpr uint32_t IF_STATUS_UP = 1;
inline constexpr uint32_t IF_STATUS_DOWN = 2;
inline constexpr uint32_t IF_STATUS_TESTING = 3;
inline constexpr uint32_t IF_STATUS_UNKNOWN = 4;
inline constexpr uint32_t IF_STATUS_DORMANT = 5;
inline constexpr uint32_t IF_STATUS_NOT_PRESENT = 6;

// Truth values of the MIB (ifLinkUpDownTrapEnable and the like).
inline constexpr uint32_t IF_ENABLED = 1;
inline constexpr uint32_t IF_DISABLED = 2;

inline constexpr uint32_t IF_TRAP_LIMIT_MIN = 1;
inline constexpr uint32_t IF_TRAP_LIMIT_MAX = 60;
inline constexpr uint32_t IF_TRAP_LIMIT_DEFAULT = 20;

// The owner's link-change callback: (new status, old status, ifIndex, 0).
using ifOwnerCallbackT = void (*)(uint32_t newStatus, uint32_t oldStatus, uint32_t ifIndex,
                                  uint32_t reserved);
// The owner's function that applies an SNMP change of ifAdminStatus.
using ifAdminStatusFunctionT = void (*)(uint32_t ifIndex);

// A 64-bit counter kept as a high word then a low word.
struct ifCounter64T {
    uint32_t high;
    uint32_t low;
};

// The MAU and auto-negotiation values, in the order the MAU tables serve them.
struct ifMauT {
    uint32_t present;  // nonzero when the interface has a MAU
    uint32_t index;
    uint32_t type;
    uint32_t status;
    uint32_t mediaAvailable;
    uint32_t mediaAvailableStateExits;
    uint32_t jabberState;
    uint32_t jabberingStateEnters;
    uint32_t falseCarriers;
    uint32_t typeList;
    uint32_t defaultType;
    uint32_t autoNegSupported;
    uint32_t jackIndex;
    uint32_t jackType;
    uint32_t owner[3];
    uint32_t autoNegAdminStatus;
    uint32_t autoNegRemoteSignaling;
    uint32_t autoNegCapability;
    uint32_t autoNegCapAdvertised;
    uint32_t autoNegCapReceived;
    uint32_t autoNegRestart;
    uint32_t autoNegCapabilityBits;
};

// The four traffic quantities the statistics keep.
enum : uint32_t { IF_RATE_IN_BITS, IF_RATE_OUT_BITS, IF_RATE_IN_PACKETS, IF_RATE_OUT_PACKETS,
                  IF_RATE_COUNT };

// The eleven counters a counter reset takes a baseline of, in this order.
inline constexpr uint32_t IF_BASELINE_COUNT = 11;

struct ifRecordT {
    uint32_t ifIndex;
    char ifDescr[IF_TEXT_MAX];
    uint32_t ifDescrLength;
    uint32_t ifType;
    uint32_t ifMtu;
    uint32_t ifSpeed;
    // Mbit/s of an interface faster than ifSpeed can count (ifSpeed then
    // 4294967295); 0 when ifSpeed / 1000000 gives it.
    uint32_t ifHighSpeed;
    uint8_t ifPhysAddress[IF_PHYS_ADDRESS_MAX];
    uint32_t ifPhysAddressLength;
    uint32_t ifAdminStatus;
    uint32_t ifOperStatus;
    uint32_t ifLastChange;
    uint32_t ifInOctets;
    uint32_t ifInUcastPkts;
    uint32_t ifInNUcastPkts;
    uint32_t ifInDiscards;
    uint32_t ifInErrors;
    uint32_t ifInUnknownProtos;
    uint32_t ifOutOctets;
    uint32_t ifOutUcastPkts;
    uint32_t ifOutNUcastPkts;
    uint32_t ifOutDiscards;
    uint32_t ifOutErrors;
    uint32_t ifOutQLen;
    uint32_t ifSpecific[IF_SPECIFIC_MAX];
    uint32_t ifSpecificLength;
    char ifName[IF_TEXT_MAX];
    uint32_t ifNameLength;
    uint32_t ifLinkUpDownTrapEnable;
    uint32_t trapLimit;
    uint32_t trapCount;
    ifAdminStatusFunctionT adminStatusFunction;
    uint32_t ifInMulticastPkts;
    uint32_t ifInBroadcastPkts;
    uint32_t ifOutMulticastPkts;
    uint32_t ifOutBroadcastPkts;
    ifCounter64T ifHCInOctets;
    ifCounter64T ifHCInUcastPkts;
    ifCounter64T ifHCInMulticastPkts;
    ifCounter64T ifHCInBroadcastPkts;
    ifCounter64T ifHCOutOctets;
    ifCounter64T ifHCOutUcastPkts;
    ifCounter64T ifHCOutMulticastPkts;
    ifCounter64T ifHCOutBroadcastPkts;
    uint32_t ifPromiscuousMode;
    uint32_t ifConnectorPresent;
    utlListT higherLayers;  // stack entries in which this interface is the higher layer
    utlListT lowerLayers;   // stack entries in which it is the lower layer
    ifMauT mau;
    uint32_t ownerModule;
    ifOwnerCallbackT ownerCallback;
    uint32_t claimCount;
    uint32_t baselines[IF_BASELINE_COUNT];
    uint32_t averageRates[IF_RATE_COUNT];
    uint32_t peakRates[IF_RATE_COUNT];
    uint64_t lastSamples[IF_RATE_COUNT];  // 64-bit where the owner keeps 64-bit counters
    uint32_t currentRates[IF_RATE_COUNT];
    uint32_t utilisation;
    uint32_t peakUtilisation;
    int32_t remainders[IF_RATE_COUNT];
};

// An ifStackTable row; ordered by (higher, lower) in both interfaces' lists.
struct ifStackEntryT {
    uint32_t higher;
    uint32_t lower;
    uint32_t status;  // 1 active
    uint32_t used;    // 1
};

// Slot 0 holds the placeholder record (ifIndex 0); slots 1..4500 live
// records or nullptr.
extern ifRecordT *ifTable[IF_INDEX_MAX + 1];
// The number of live records (the MIB's ifNumber).
extern uint32_t ifNumber;
// The switch ports' system-only records by their interface index; slot 0
// the placeholder. The switch layer fills the other slots; no layer does so
// yet, so they stay nullptr.
extern ifRecordT *ifPortTable[IF_PORT_TABLE_SIZE];

// The link-trap settings of dynamically created interfaces.
struct ifDynamicTrapT {
    uint32_t enable;  // IF_ENABLED or IF_DISABLED
    uint32_t limit;
    uint32_t count;
};
extern ifDynamicTrapT ifDynamicTrap_g;

// Clears the tables and the receive-address table, creates the free lists,
// puts the placeholder into slot 0 and starts the statistics timer.
void ifTableInit();
// A new record at the lowest free ifIndex; the placeholder when none is free.
ifRecordT *ifCreate();
// Removes a live record, its stack entries and its slot.
void ifDestroy(ifRecordT *record);
// The lowest free ifIndex, 0 when none.
uint32_t ifIndexFreeGet();
// The live record of an ifIndex, nullptr for an empty slot or an index
// outside 1..4500.
ifRecordT *ifRecordGet(uint32_t ifIndex);
uint32_t ifTypeGet(uint32_t ifIndex);
uint32_t ifOperStatusGet(uint32_t ifIndex);
// The display name of an ifAdminStatus or ifOperStatus ("Up", "Down",
// "Testing", "Unknown", "Dormant", "Swapped out"); "" for any other value.
const char *ifOperStatusName(uint32_t status);
uint32_t ifSpeedGet(uint32_t ifIndex);
// The record's speed in Mbit/s (ifHighSpeed of the MIB).
uint32_t ifHighSpeedOf(const ifRecordT *record);
// The record's speed in bits per second, also beyond 32 bits.
uint64_t ifLineRateOf(const ifRecordT *record);
// Sets ifSpeed from a speed in bits per second; beyond 32 bits ifSpeed is
// 4294967295 and ifHighSpeed carries the speed in Mbit/s.
void ifSpeedSet(ifRecordT *record, uint64_t bitsPerSecond);
BOOL ifMtuGet(uint32_t ifIndex, uint32_t *mtu);
// The next ifIndex above the given one of ifType 6 or 7; 0 when none.
uint32_t ifEthernetNextGet(uint32_t ifIndex);
ifStackEntryT *ifStackAdd(uint32_t higher, uint32_t lower);
void ifStackRemove(uint32_t higher, uint32_t lower);
BOOL ifOwnerClaim(uint32_t ifIndex, uint32_t module, ifOwnerCallbackT callback);
BOOL ifOwnerRelease(uint32_t ifIndex, uint32_t module);
void ifOperStatusSet(uint32_t ifIndex, uint32_t status);
void ifPortOperStatusSet(uint32_t portIndex, uint32_t status);
// Renumbers the switch ports' records in port order.
void ifPortsSort();
// Clears every live record's trap count and the dynamic trap count.
void ifTableMinuteReset();
// One statistics sweep (the statistics timer's callback, every 4 seconds).
void ifStatsUpdate();
// Formats an up time in 10 ms ticks: "         23:59:59" under one day,
// "  1 days 00:00:00" from one day on.
void sysUptimeFormat(uint32_t ticks, char *buffer);
// The INTERFACE module's configuration writer.
void intConfigWrite(uint16_t handle, uint8_t pass);
