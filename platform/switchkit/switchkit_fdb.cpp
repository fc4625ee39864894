// The kit's forwarding-database entry calls: add, delete, flush, the
// database walks and reads, and the entry write.
#include <atomic>
#include <cstring>

#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_pathint.h"
#include "switchkit_routeint.h"

namespace {

std::atomic<void (*)(uint32_t)> deletedIndexHook_f{nullptr};

constexpr uint8_t CPU_DEVICE_ANY = 0;

skMacT macOf(const uint8_t *mac)
{
    skMacT m;
    std::memcpy(m.data(), mac, 6);
    return m;
}

// The table entry a logical port word names; false when it names nothing
// the table can hold.
bool destinationDecode(uint32_t word, skFdbEntryT *entry)
{
    if (word & SWITCHKIT_TRUNK_FLAG) {
        uint32_t trunk = word & 0xFFFF;
        if (trunk > 0x3F) {
            return false;
        }
        entry->trunk = true;
        entry->device = 0;
        entry->portOrTrunk = uint8_t(trunk);
        return true;
    }
    uint32_t device = (word >> 8) & 0xFF;
    uint32_t port = word & 0xFF;
    if (device >= SWITCHKIT_MAX_DEVICES || port >= SWITCHKIT_MAX_PORTS) {
        return false;
    }
    entry->trunk = false;
    entry->device = uint8_t(device);
    entry->portOrTrunk = uint8_t(port);
    return true;
}

void entryRead(const gfdbMacDbRecordT &record, gfdbEntryT *entry)
{
    std::memcpy(entry->macAddr, record.macAddr, 6);
    entry->vid = record.vid;
    if (record.destination & SWITCHKIT_TRUNK_FLAG) {
        entry->target = record.destination;
    } else {
        entry->target = record.destination & 0xFFFF;
    }
    entry->status = record.isStatic ? 1 : 0;
    entry->daRoute = record.daRoute;
}

bool sameDestination(const gfdbMacDbRecordT &record, const void *context)
{
    uint32_t wanted = *static_cast<const uint32_t *>(context);
    if ((wanted | record.destination) & SWITCHKIT_TRUNK_FLAG) {
        return wanted == record.destination;
    }
    // Port words: the unit byte is not part of the device's own view.
    return (wanted & 0xFFFF) == (record.destination & 0xFFFF);
}

bool inVlan(const gfdbMacDbRecordT &record, const void *context)
{
    return record.vid == *static_cast<const uint16_t *>(context);
}

struct vlanFlushT {
    uint16_t vid;
    uint16_t mask;
    bool statics;
};

bool flushChooses(uint16_t vid, bool isStatic, const vlanFlushT &flush)
{
    return (vid & flush.mask) == (flush.vid & flush.mask) && (!isStatic || flush.statics);
}

bool flushRecord(const gfdbMacDbRecordT &record, const void *context)
{
    return flushChooses(record.vid, record.isStatic, *static_cast<const vlanFlushT *>(context));
}

}  // namespace

void SwitchKitFdbDeletedIndexHookSet(void (*hook)(uint32_t index))
{
    deletedIndexHook_f.store(hook);
}

GT_STATUS gfdbAddMacEntry(const gtMacEntryT *entry, uint32_t isStatic)
{
    switchKitCallScope call("gfdbAddMacEntry", {isStatic}, SwitchKitBytesAt(entry, sizeof(gtMacEntryT)));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_NOT_INITIALIZED);
    }
    if (entry == nullptr || entry->vid > 0xFFF || entry->daCommand > GT_MAC_CMD_CONTROL) {
        return call.answer(GT_BAD_PARAM);
    }
    skFdbEntryT e{};
    e.mac = macOf(entry->macAddr);
    e.vid = entry->vid;
    uint32_t destination = entry->destination;
    if (destination == 0 && entry->daCommand == GT_MAC_CMD_CPU) {
        destination = uint32_t{CPU_DEVICE_ANY} << 8 | SWITCHKIT_CPU_PORT;
    }
    if (!destinationDecode(destination, &e)) {
        return call.answer(GT_BAD_PARAM);
    }
    e.isStatic = isStatic != 0;
    e.daCommand = uint8_t(entry->daCommand);
    e.saCommand = uint8_t(entry->saCommand & 7);
    e.daRoute = entry->daRoute != 0;
    e.srcTc = entry->srcTc;
    e.dstTc = entry->dstTc;
    const GT_STATUS status = skFdbStore(e, destination, {0, 0});
    // A routed entry names the router's own MAC address.
    if (status == GT_OK && e.daRoute)
        skRouterMacSet(e.mac);
    return call.answer(status);
}

GT_STATUS gtFdbDelMacEntry(uint16_t vid, const uint8_t *mac, uint32_t *wasStatic, uint32_t allDevices)
{
    switchKitCallScope call("gtFdbDelMacEntry", {vid, allDevices}, SwitchKitBytesAt(mac, 6));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_NOT_INITIALIZED);
    }
    if (mac == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    skFdbSlotT slot{};
    bool inTable = skFdbRemove(macOf(mac), vid, &slot);
    gfdbMacDbRecordT record{};
    bool inDatabase = skMacDbRemove(vid, mac, &record);
    if (!inTable && !inDatabase) {
        return call.answer(GT_NO_MORE);
    }
    if (wasStatic != nullptr) {
        *wasStatic = inDatabase ? record.isStatic : slot.entry.isStatic;
    }
    void (*hook)(uint32_t) = deletedIndexHook_f.load();
    if (hook != nullptr) {
        hook(inDatabase ? record.index : slot.index);
    }
    return call.answer(GT_OK);
}

GT_STATUS gfdbSetStaticDelEnable(uint32_t enable)
{
    switchKitCallScope call("gfdbSetStaticDelEnable", {enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (enable > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    skGlobal().staticDelete.store(enable == 1);
    return call.answer(GT_OK);
}

GT_STATUS gfdbFlushVlan(uint16_t vid, uint16_t vidMask)
{
    switchKitCallScope call("gfdbFlushVlan", {vid, vidMask});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_NOT_INITIALIZED);
    }
    vlanFlushT flush{uint16_t(vid & 0xFFF), uint16_t(vidMask & 0xFFF),
                     skGlobal().staticDelete.load()};
    skFdbRemoveWhere(
        [&flush](const skFdbEntryT &entry) {
            return flushChooses(entry.vid, entry.isStatic, flush);
        },
        [](uint32_t, const skFdbEntryT &) {});
    skMacDbRemoveWhere(flushRecord, &flush, nullptr);
    return call.answer(GT_OK);
}

GT_STATUS gfdbMacDbGetFirstByDest(uint32_t destination, uint16_t *vid, uint8_t *mac,
                                  uint32_t *isStatic)
{
    switchKitCallScope call("gfdbMacDbGetFirstByDest", {destination});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    gfdbMacDbRecordT record{};
    if (!skMacDbNext(false, 0, nullptr, sameDestination, &destination, &record)) {
        return call.answer(GT_NO_MORE);
    }
    *vid = record.vid;
    std::memcpy(mac, record.macAddr, 6);
    *isStatic = record.isStatic;
    return call.answer(GT_OK);
}

GT_STATUS gfdbMacDbGetNextByDest(uint32_t destination, uint16_t lastVid, const uint8_t *lastMac,
                                 uint16_t *vid, uint8_t *mac, uint32_t *isStatic)
{
    switchKitCallScope call("gfdbMacDbGetNextByDest", {destination, lastVid}, SwitchKitBytesAt(lastMac, 6));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    gfdbMacDbRecordT record{};
    if (!skMacDbNext(true, lastVid, lastMac, sameDestination, &destination, &record)) {
        return call.answer(GT_NO_MORE);
    }
    *vid = record.vid;
    std::memcpy(mac, record.macAddr, 6);
    *isStatic = record.isStatic;
    return call.answer(GT_OK);
}

GT_STATUS gfdbMacDbLookup(uint16_t vid, const uint8_t *mac, gfdbMacDbRecordT *record)
{
    switchKitCallScope call("gfdbMacDbLookup", {vid}, SwitchKitBytesAt(mac, 6));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    return call.answer(skMacDbFind(vid, mac, record) ? GT_OK : GT_NO_MORE);
}

GT_STATUS gtLkupMacEntry(uint16_t vid, const uint8_t *mac, uint32_t *index)
{
    switchKitCallScope call("gtLkupMacEntry", {vid}, SwitchKitBytesAt(mac, 6));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised() || mac == nullptr || index == nullptr) {
        return call.answer(GT_FAIL);
    }
    gfdbMacDbRecordT record{};
    if (!skMacDbFind(vid, mac, &record)) {
        return call.answer(GT_NO_MORE);
    }
    *index = record.index;
    return call.answer(GT_OK);
}

GT_STATUS gfdbMacDbGetEntry(uint32_t index, gfdbMacDbRecordT *record)
{
    switchKitCallScope call("gfdbMacDbGetEntry", {index});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    if (index >= SWITCHKIT_FDB_ENTRIES) {
        return call.answer(GT_BAD_PARAM);
    }
    return call.answer(skMacDbAt(index, record) ? GT_OK : GT_NO_MORE);
}

GT_STATUS gfdbMacEntryWrite(const gfdbMacEntryWriteT *write)
{
    switchKitCallScope call("gfdbMacEntryWrite", {}, SwitchKitBytesAt(write, sizeof(gfdbMacEntryWriteT)));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_NOT_INITIALIZED);
    }
    if (write == nullptr || write->vid > 0xFFF) {
        return call.answer(GT_BAD_PARAM);
    }
    uint32_t set = 0;
    uint8_t command = 0;
    for (uint8_t i = 0; i < write->commands.size(); i++) {
        if (write->commands[i]) {
            set++;
            command = i;
        }
    }
    skFdbEntryT e{};
    if (set != 1 || !destinationDecode(write->logicalPort, &e)) {
        return call.answer(GT_BAD_PARAM);
    }
    e.mac = macOf(write->macAddr);
    e.vid = write->vid;
    e.isStatic = write->isStatic != 0;
    e.daCommand = command;
    e.srcTc = write->srcPriority & 7;
    e.dstTc = write->dstPriority & 7;
    return call.answer(skFdbStore(e, write->logicalPort, write->entryWords));
}

GT_STATUS gfdbGetEntry(uint32_t mode, uint16_t vid, const uint8_t *mac, gfdbEntryT *entry)
{
    switchKitCallScope call("gfdbGetEntry", {mode, vid}, SwitchKitBytesAt(mac, 6));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    if (entry == nullptr || (mode != GT_FDB_READ_FIRST && mac == nullptr)) {
        return call.answer(GT_BAD_PARAM);
    }
    gfdbMacDbRecordT record{};
    bool found = false;
    switch (mode) {
    case GT_FDB_READ_EXACT:
        found = skMacDbFind(vid, mac, &record);
        break;
    case GT_FDB_READ_NEXT:
        found = skMacDbNext(true, vid, mac, nullptr, nullptr, &record);
        break;
    case GT_FDB_READ_FIRST:
        found = skMacDbNext(false, 0, nullptr, nullptr, nullptr, &record);
        break;
    default:
        return call.answer(GT_BAD_PARAM);
    }
    if (!found) {
        return call.answer(GT_NO_MORE);
    }
    entryRead(record, entry);
    return call.answer(GT_OK);
}

GT_STATUS gfdbGetVlanFirst(uint16_t vid, gfdbEntryT *entry)
{
    switchKitCallScope call("gfdbGetVlanFirst", {vid});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    gfdbMacDbRecordT record{};
    static constexpr uint8_t before[6] = {};
    // The walk starts just before (vid, 00-00-00-00-00-00).
    if (!skMacDbFind(vid, before, &record) &&
        !skMacDbNext(true, vid, before, inVlan, &vid, &record)) {
        return call.answer(GT_NO_MORE);
    }
    if (record.vid != vid) {
        return call.answer(GT_NO_MORE);
    }
    entryRead(record, entry);
    return call.answer(GT_OK);
}

GT_STATUS gfdbGetVlanNext(uint16_t vid, const uint8_t *mac, gfdbEntryT *entry)
{
    switchKitCallScope call("gfdbGetVlanNext", {vid}, SwitchKitBytesAt(mac, 6));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    gfdbMacDbRecordT record{};
    if (!skMacDbNext(true, vid, mac, nullptr, nullptr, &record) || record.vid != vid) {
        return call.answer(GT_NO_MORE);
    }
    entryRead(record, entry);
    return call.answer(GT_OK);
}

GT_STATUS gfdbGetEntryByIndex(uint32_t index, uint32_t *usage, gfdbEntryT *entry)
{
    switchKitCallScope call("gfdbGetEntryByIndex", {index});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_MAC_DB_NOT_INITIALISED);
    }
    if (index >= SWITCHKIT_FDB_ENTRIES) {
        return call.answer(GT_NO_MORE);
    }
    gfdbMacDbRecordT record{};
    if (!skMacDbAt(index, &record)) {
        *usage = GT_FDB_USAGE_UNUSED;
        *entry = {};
        return call.answer(GT_OK);
    }
    *usage = record.usage;
    entryRead(record, entry);
    return call.answer(GT_OK);
}

GT_STATUS gfdbGetTableSize(uint32_t *size)
{
    switchKitCallScope call("gfdbGetTableSize", {});
    if (call.faulted()) {
        return call.faultStatus();
    }
    *size = SWITCHKIT_FDB_ENTRIES;
    return call.answer(GT_OK);
}
