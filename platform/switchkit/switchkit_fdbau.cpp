// The kit's processing of address-update messages into its MAC database,
// address queries, and the deferred requests that bring the database back
// into step with the table after an update was lost.
#include <cstring>
#include <mutex>

#include "switchkit_fdb.h"
#include "switchkit_pathint.h"

namespace {

constexpr uint32_t SLOT_FREE = 0xFF;
constexpr uint32_t SLOT_USED = 1;

// A deferred request as the kit lays it out: 24 bytes.
struct deferredSlotT {
    uint32_t state;
    uint8_t device;
    uint8_t kind;
    uint16_t value0;
    uint16_t value1;
    uint8_t reserved[14];
};
static_assert(sizeof(deferredSlotT) == 24);

struct deferredT {
    std::mutex lock;
    std::array<deferredSlotT, GT_FDB_DEFERRED_SLOTS> slots;
    uint32_t used = 0;
    uint32_t devices = 0;  // a bit per device whose database is behind
    deferredT()
    {
        for (deferredSlotT &slot : slots) {
            slot = {};
            slot.state = SLOT_FREE;
        }
    }
};

deferredT deferred_f;
std::atomic<void (*)()> deferredHook_f{nullptr};

std::mutex queryLock_f;
bool replyWaiting_f = false;
switchKitAuMessageT reply_f{};

GT_STATUS learnProcess(const switchKitAuMessageT &m)
{
    if (m.portOrTrunk == SWITCHKIT_AU_PORT_NONE) {
        return GT_OK;
    }
    skFdbEntryT entry{};
    entry.mac = m.mac;
    entry.vid = m.vid;
    entry.trunk = m.trunk;
    entry.device = m.trunk ? 0 : m.device;
    entry.portOrTrunk = m.portOrTrunk;
    entry.vidx = m.vidx;
    entry.isStatic = m.isStatic;
    entry.daCommand = m.command & SK_FDB_W3_DACMD_MASK;
    uint32_t destination = m.trunk ? (SWITCHKIT_TRUNK_FLAG | m.portOrTrunk)
                                   : skLogicalPort(m.device, m.portOrTrunk);
    // The table may already hold it (the chip learnt it) or not (controlled
    // learning, or aged since): either way it holds it afterwards.
    skFdbSlotT slot{};
    if (skFdbFind(entry.mac, entry.vid, &slot) && slot.entry.isStatic) {
        return GT_OK;
    }
    return skFdbStore(entry, destination, m.entryWords);
}

// The database record of a device port entry the table no longer holds.
bool staleOnDevice(const gfdbMacDbRecordT &record, const void *context)
{
    uint8_t device = *static_cast<const uint8_t *>(context);
    if ((record.destination & SWITCHKIT_TRUNK_FLAG) || record.isStatic ||
        ((record.destination >> 8) & 0xFF) != device) {
        return false;
    }
    skFdbSlotT slot{};
    skMacT mac;
    std::memcpy(mac.data(), record.macAddr, 6);
    return !skFdbFind(mac, record.vid, &slot);
}

// Whether the table holds a device port entry elsewhere than its database
// record names (the record's unit byte is the caller's own and is not compared).
bool movedFrom(const gfdbMacDbRecordT &record, const skFdbEntryT &entry)
{
    return (record.destination & SWITCHKIT_TRUNK_FLAG) ||
           (record.destination & 0xFFFF) != (uint32_t{entry.device} << 8 | entry.portOrTrunk);
}

// Brings the database of one device into step with the table. A station
// the table holds on another port than the database moved while its
// update was lost: the move is reported again, so that the database and
// whoever acts on moves see it as the chip learnt it. With the queue full
// still, the database takes the table's port itself: a report that made a
// request again would have the catch-up chase itself.
void databaseCatchUp(skDeviceT &chip)
{
    uint8_t device = chip.number;
    skMacDbRemoveWhere(staleOnDevice, &device, nullptr);
    for (uint32_t index = 0; index < SWITCHKIT_FDB_ENTRIES; index++) {
        skFdbEntryT entry{};
        if (!skFdbAt(index, &entry) || entry.trunk || entry.isStatic || entry.device != device) {
            continue;
        }
        gfdbMacDbRecordT record{};
        if (skMacDbFind(entry.vid, entry.mac.data(), &record)) {
            if (record.isStatic == 0 && movedFrom(record, entry) && !skFdbMoveReport(chip, entry)) {
                skMacDbPut(skMacDbRecordOf(entry, index, skLogicalPort(entry.device, entry.portOrTrunk),
                                           record.entryWords));
            }
            continue;
        }
        record = skMacDbRecordOf(entry, index, skLogicalPort(entry.device, entry.portOrTrunk),
                                 {0, 0});
        skMacDbPut(record);
    }
}

}  // namespace

GT_STATUS gfdbAuMsgProcess(const switchKitAuMessageT *message)
{
    if (!SwitchKitPathKitInitialised()) {
        return GT_MAC_DB_NOT_INITIALISED;
    }
    if (message == nullptr || skDevice(message->device) == nullptr) {
        return GT_FAIL;
    }
    const switchKitAuMessageT &m = *message;
    gfdbMacDbRecordT record{};
    switch (m.kind) {
    case switchKitAuKindT::NA:
    case switchKitAuKindT::SA:
        return learnProcess(m);
    case switchKitAuKindT::TA: {
        skFdbSlotT slot{};
        skFdbRemove(m.mac, m.vid, &slot);
        skMacDbRemove(m.vid, m.mac.data(), &record);
        return GT_OK;
    }
    case switchKitAuKindT::AA:
        skMacDbRemove(m.vid, m.mac.data(), &record);
        return GT_OK;
    case switchKitAuKindT::QR:
    case switchKitAuKindT::QI: {
        std::lock_guard<std::mutex> guard(queryLock_f);
        reply_f = m;
        replyWaiting_f = true;
        return GT_OK;
    }
    case switchKitAuKindT::QA:
    case switchKitAuKindT::FA:
        return GT_OK;
    }
    return GT_BAD_PARAM;
}

GT_STATUS gfdbQueryMacEntry(uint8_t device, uint16_t vid, const uint8_t *mac)
{
    skDeviceT *d = skDevice(device);
    if (d == nullptr || mac == nullptr || vid > 0xFFF) {
        return GT_BAD_PARAM;
    }
    skFdbSlotT slot{};
    skMacT key;
    std::memcpy(key.data(), mac, 6);
    switchKitAuMessageT m{};
    m.kind = switchKitAuKindT::QR;
    m.device = device;
    m.mac = key;
    m.vid = vid;
    m.portOrTrunk = SWITCHKIT_AU_PORT_NONE;
    if (skFdbFind(key, vid, &slot)) {
        skFdbWordsT words = skFdbEncode(slot.entry);
        m.entryFound = true;
        m.trunk = slot.entry.trunk;
        m.portOrTrunk = slot.entry.portOrTrunk;
        m.vidx = slot.entry.vidx;
        m.isStatic = slot.entry.isStatic;
        m.entryWords = {words[2], words[3]};
        m.command = slot.entry.daCommand;
    }
    skAuPush(*d, m);
    return GT_OK;
}

GT_STATUS gfdbQueryReplyGet(switchKitAuMessageT *reply)
{
    std::lock_guard<std::mutex> guard(queryLock_f);
    if (!replyWaiting_f) {
        return GT_NO_MORE;
    }
    *reply = reply_f;
    replyWaiting_f = false;
    return GT_OK;
}

void SwitchKitFdbDeferredHookSet(void (*hook)())
{
    deferredHook_f.store(hook);
}

GT_STATUS gfdbDeferredRequestAdd(uint8_t device)
{
    GT_STATUS status = GT_FAIL;
    {
        std::lock_guard<std::mutex> guard(deferred_f.lock);
        if (device < SWITCHKIT_MAX_DEVICES) {
            deferred_f.devices |= 1u << device;
        }
        for (deferredSlotT &slot : deferred_f.slots) {
            if (slot.state == SLOT_FREE) {
                slot = {};
                slot.state = SLOT_USED;
                slot.device = device;
                deferred_f.used++;
                status = GT_OK;
                break;
            }
        }
    }
    void (*hook)() = deferredHook_f.load();
    if (hook != nullptr) {
        hook();
    }
    return status;
}

int32_t gfdbDeferredRequestTake()
{
    uint32_t devices = 0;
    {
        std::lock_guard<std::mutex> guard(deferred_f.lock);
        if (deferred_f.used == 0) {
            return 0;
        }
        for (deferredSlotT &slot : deferred_f.slots) {
            if (slot.state == SLOT_USED) {
                slot.state = SLOT_FREE;
                deferred_f.used--;
                break;
            }
        }
        devices = deferred_f.devices;
        deferred_f.devices = 0;
    }
    int32_t result = 0;
    for (uint8_t device = 0; device < SWITCHKIT_MAX_DEVICES; device++) {
        if (!(devices & (1u << device))) {
            continue;
        }
        skDeviceT *chip = skDevice(device);
        if (chip == nullptr) {
            result = -1;
            continue;
        }
        databaseCatchUp(*chip);
    }
    return result;
}

uint32_t gfdbDeferredRequestCount()
{
    std::lock_guard<std::mutex> guard(deferred_f.lock);
    return deferred_f.used;
}

void skDeferredReset()
{
    {
        std::lock_guard<std::mutex> guard(deferred_f.lock);
        for (deferredSlotT &slot : deferred_f.slots) {
            slot = {};
            slot.state = SLOT_FREE;
        }
        deferred_f.used = 0;
        deferred_f.devices = 0;
    }
    std::lock_guard<std::mutex> guard(queryLock_f);
    replyWaiting_f = false;
}
