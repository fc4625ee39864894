// The kit's forwarding-database calls: entries in the chips' shared hash
// table and in the kit's MAC database (its software copy, keyed by VID then
// MAC), their reads and walks, learning and ageing settings, MAC filters,
// the processing of address-update messages and deferred requests.
//
// Port words: unit << 16 | device << 8 | port; the CPU is port 63; a trunk
// is 0x80000000 | trunk id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "switchkit_seam.h"
#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_TRUNK_FLAG = 0x80000000;

// Destination-address commands of an entry.
constexpr uint32_t GT_MAC_CMD_FORWARD = 0;
constexpr uint32_t GT_MAC_CMD_DISCARD = 1;
constexpr uint32_t GT_MAC_CMD_MIRROR_CPU = 2;
constexpr uint32_t GT_MAC_CMD_CPU = 3;
constexpr uint32_t GT_MAC_CMD_CONTROL = 4;

// The entry a caller adds; 64 bytes, cleared by the caller first.
struct gtMacEntryT {
    uint8_t macAddr[6];
    uint8_t pad0[2];
    uint32_t destination;
    uint16_t vid;
    uint8_t srcTc;
    uint8_t dstTc;
    uint32_t daCommand;
    uint32_t saCommand;
    uint32_t reserved0[4];
    uint32_t daRoute;
    uint32_t multiple;
    uint32_t reserved1[4];
};
static_assert(sizeof(gtMacEntryT) == 64);
static_assert(offsetof(gtMacEntryT, destination) == 8 && offsetof(gtMacEntryT, vid) == 12 &&
              offsetof(gtMacEntryT, srcTc) == 14 && offsetof(gtMacEntryT, dstTc) == 15 &&
              offsetof(gtMacEntryT, daCommand) == 16 && offsetof(gtMacEntryT, saCommand) == 20 &&
              offsetof(gtMacEntryT, daRoute) == 40 && offsetof(gtMacEntryT, multiple) == 44);

// A record of the kit's MAC database; 68 bytes, destination at byte 8.
struct gfdbMacDbRecordT {
    uint8_t macAddr[6];
    uint8_t pad0[2];
    uint32_t destination;  // logical port: trunk word, or hwDev << 16 | dev << 8 | port
    uint16_t vid;
    uint8_t srcTc;
    uint8_t dstTc;
    uint32_t isStatic;
    uint32_t daCommand;
    uint32_t daRoute;
    uint32_t index;        // the entry's index in the forwarding table
    uint32_t usage;
    std::array<uint32_t, 2> entryWords;
    uint32_t reserved[6];
};
static_assert(sizeof(gfdbMacDbRecordT) == 68 && offsetof(gfdbMacDbRecordT, destination) == 8);

// An entry as the FDB reads give it.
constexpr uint32_t GT_FDB_USAGE_UNUSED = 0;
constexpr uint32_t GT_FDB_USAGE_MAC = 1;
constexpr uint32_t GT_FDB_USAGE_MAC_ARP = 2;
constexpr uint32_t GT_FDB_USAGE_ARP = 4;
struct gfdbEntryT {
    uint8_t macAddr[6];
    uint16_t vid;
    uint32_t target;  // bit 31 trunk | id, else device << 8 | port (63 the CPU)
    uint32_t status;  // 1 static, 0 dynamic
    uint32_t daRoute;
};

// What the entry write puts into the table and the database: exactly one of
// the five command flags (forward, discard, mirror to the CPU, CPU, control).
struct gfdbMacEntryWriteT {
    uint32_t logicalPort;
    uint8_t macAddr[6];
    uint16_t vid;
    uint32_t isStatic;
    uint8_t srcPriority;
    uint8_t dstPriority;
    uint8_t secondFlag;
    std::array<uint32_t, 2> entryWords;
    std::array<uint8_t, 5> commands;
};

// Adds an entry to every device and to the MAC database (static: kept by
// ageing and by flushes unless static deletion is on). 18 before the kit is
// initialised, 19 when the entry's hash bucket is full, 4 for a bad
// destination.
GT_STATUS gfdbAddMacEntry(const gtMacEntryT *entry, uint32_t isStatic);
// Deletes an entry (VID, MAC) from every device and the database; tells
// the deleted-index hook the entry's index; 13 when there is none.
GT_STATUS gtFdbDelMacEntry(uint16_t vid, const uint8_t *mac, uint32_t *wasStatic,
                           uint32_t allDevices);
// Static deletion: while 1, the flushes also remove static entries.
GT_STATUS gfdbSetStaticDelEnable(uint32_t enable);
// Removes every entry whose VID matches under the mask.
GT_STATUS gfdbFlushVlan(uint16_t vid, uint16_t vidMask);

// Walk of the database by destination word, in key order; next goes on
// after the entry (lastVid, lastMac). 13 at the end, 17 not initialised.
GT_STATUS gfdbMacDbGetFirstByDest(uint32_t destination, uint16_t *vid, uint8_t *mac,
                                  uint32_t *isStatic);
GT_STATUS gfdbMacDbGetNextByDest(uint32_t destination, uint16_t lastVid, const uint8_t *lastMac,
                                 uint16_t *vid, uint8_t *mac, uint32_t *isStatic);
// The database record of (VID, MAC); 13 none, 17 not initialised.
GT_STATUS gfdbMacDbLookup(uint16_t vid, const uint8_t *mac, gfdbMacDbRecordT *record);
// The index of (VID, MAC) in the database; 13 none, 1 before initialisation.
GT_STATUS gtLkupMacEntry(uint16_t vid, const uint8_t *mac, uint32_t *index);
// The database record at an index; 13 none there, 4 out of range.
GT_STATUS gfdbMacDbGetEntry(uint32_t index, gfdbMacDbRecordT *record);
// Writes an entry into the table and the database; 4 unless exactly one
// command flag is set, 19 bucket full.
GT_STATUS gfdbMacEntryWrite(const gfdbMacEntryWriteT *entry);

// Reads of the database: mode 0 exact (VID, MAC), 1 the entry after it in
// key order, 2 the first entry. 0x0D at the end.
constexpr uint32_t GT_FDB_READ_EXACT = 0;
constexpr uint32_t GT_FDB_READ_NEXT = 1;
constexpr uint32_t GT_FDB_READ_FIRST = 2;
GT_STATUS gfdbGetEntry(uint32_t mode, uint16_t vid, const uint8_t *mac, gfdbEntryT *entry);
// The first entry of a VLAN, and the one after MAC in it.
GT_STATUS gfdbGetVlanFirst(uint16_t vid, gfdbEntryT *entry);
GT_STATUS gfdbGetVlanNext(uint16_t vid, const uint8_t *mac, gfdbEntryT *entry);
// The database entry by table index with its usage word (0 unused).
GT_STATUS gfdbGetEntryByIndex(uint32_t index, uint32_t *usage, gfdbEntryT *entry);
// The number of indices of the forwarding table.
GT_STATUS gfdbGetTableSize(uint32_t *size);

// Learning on a port (learn 1 on). The third argument is the kit's learning
// action: with learning off, SWITCHKIT_LEARN_ACTION_REPORT sends each new
// source to the CPU on the address-update queue without learning it (a
// locked port); any other action (1 from the other callers) lets the port
// learn and report nothing while its learning is off.
constexpr uint32_t SWITCHKIT_LEARN_ACTION_REPORT = 2;
GT_STATUS gfdbPortLearnEnable(uint32_t portWord, uint32_t learn, uint32_t action);
// Controlled learning: the chips learn nothing themselves and send
// new-address messages only; the CPU writes the entries.
GT_STATUS gfdbSetControlledLearning(uint32_t enable);
uint32_t gfdbGetControlledLearning();
// Secure learning: learn messages are SA in place of NA.
GT_STATUS gfdbSetSecureLearning(uint32_t enable);
uint32_t gfdbGetSecureLearning();
// Ageing of a device: option 1 switches it off; the time in seconds.
GT_STATUS gfdbSetDevAgingDisable(uint8_t device, uint32_t off);
GT_STATUS gfdbSetDevAgingTime(uint8_t device, uint32_t seconds);
// The ageing time of every device, in seconds.
GT_STATUS gfdbSetAgingTimeout(uint32_t seconds);
// Mode 1: entries keyed by MAC and VID; 0: by MAC alone (a change empties
// the dynamic entries).
GT_STATUS gfdbSetMacVlMode(uint32_t mode);
// How many places of a hash bucket a look-up and a learn search (1-16).
GT_STATUS gfdbSetMaxLookupLen(uint32_t length);
// A MAC filter: frames whose destination matches under the mask, on ports
// with filters on, take the command (3 trap to the CPU only, 1 drop,
// 2 forward and copy to the CPU, 0 forward). Type 2 matches destination
// addresses, 1 source addresses. 19 when the filter table is full.
GT_STATUS gfdbAddMacFilter(const uint8_t *mac, const uint8_t *mask, uint32_t command,
                           uint32_t type);
GT_STATUS gfdbPortMacFltEnable(uint32_t portWord, uint32_t enable);

// Database processing of an address-update message: NA/SA add or move the
// entry, AA/TA remove it, QR/QI go to the query handler. 1 for an unknown
// device.
GT_STATUS gfdbAuMsgProcess(const switchKitAuMessageT *message);
// Asks a device for (VID, MAC): its reply (QR) comes on the device's
// address-update queue.
GT_STATUS gfdbQueryMacEntry(uint8_t device, uint16_t vid, const uint8_t *mac);
// The query handler's last reply; 13 when none came since the last read.
GT_STATUS gfdbQueryReplyGet(switchKitAuMessageT *reply);

// Deferred requests: 10 slots of 24 bytes (first word 0xFF free). A request
// is queued when a device's address-update queue overflowed, so that the
// database catches up with the table on the main loop.
constexpr uint32_t GT_FDB_DEFERRED_SLOTS = 10;
// Queues a request for a device and calls the deferred-request hook; 1 when
// the table is full (the hook is still called).
GT_STATUS gfdbDeferredRequestAdd(uint8_t device);
// Frees the first used slot and brings the database of every deferred
// device into step with the table: 0, or -1 when that failed for a device.
int32_t gfdbDeferredRequestTake();
uint32_t gfdbDeferredRequestCount();

// Hooks of the host table: the deleted index of gtFdbDelMacEntry and the
// deferred-request hook. Null clears.
void SwitchKitFdbDeletedIndexHookSet(void (*hook)(uint32_t index));
void SwitchKitFdbDeferredHookSet(void (*hook)());
