// The kit's MAC database: its software copy of the forwarding table, one
// record per table index, ordered by VID then MAC for the walks.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "switchkit_fdb.h"
#include "switchkit_pathint.h"

namespace {

// The one instance has static storage, zero before its constructor runs:
// the records have no initialiser, so the constructor writes none of their
// 1.1 MB and a record's memory is first touched when an entry lands there.
struct macDbT {
    std::mutex lock;
    std::array<gfdbMacDbRecordT, SWITCHKIT_FDB_ENTRIES> records;
    std::array<bool, SWITCHKIT_FDB_ENTRIES> used{};
    std::map<uint64_t, uint32_t> byKey;
};

macDbT &db()
{
    static macDbT instance;
    return instance;
}

uint64_t keyOf(uint16_t vid, const uint8_t *mac)
{
    uint64_t key = uint64_t{vid & 0xFFFu} << 48;
    for (int i = 0; i < 6; i++) {
        key |= uint64_t{mac[i]} << (40 - 8 * i);
    }
    return key;
}

}  // namespace

void skMacDbPut(const gfdbMacDbRecordT &record)
{
    macDbT &d = db();
    std::lock_guard<std::mutex> guard(d.lock);
    uint32_t index = record.index % SWITCHKIT_FDB_ENTRIES;
    uint64_t key = keyOf(record.vid, record.macAddr);
    auto known = d.byKey.find(key);
    if (known != d.byKey.end() && known->second != index) {
        d.used[known->second] = false;
        d.byKey.erase(known);
    }
    if (d.used[index]) {
        const gfdbMacDbRecordT &old = d.records[index];
        uint64_t oldKey = keyOf(old.vid, old.macAddr);
        if (oldKey != key) {
            d.byKey.erase(oldKey);
        }
    }
    d.records[index] = record;
    d.records[index].index = index;
    d.used[index] = true;
    d.byKey[key] = index;
}

bool skMacDbFind(uint16_t vid, const uint8_t *mac, gfdbMacDbRecordT *record)
{
    macDbT &d = db();
    std::lock_guard<std::mutex> guard(d.lock);
    auto found = d.byKey.find(keyOf(vid, mac));
    if (found == d.byKey.end()) {
        return false;
    }
    *record = d.records[found->second];
    return true;
}

bool skMacDbRemove(uint16_t vid, const uint8_t *mac, gfdbMacDbRecordT *record)
{
    macDbT &d = db();
    std::lock_guard<std::mutex> guard(d.lock);
    auto found = d.byKey.find(keyOf(vid, mac));
    if (found == d.byKey.end()) {
        return false;
    }
    *record = d.records[found->second];
    d.used[found->second] = false;
    d.byKey.erase(found);
    return true;
}

bool skMacDbAt(uint32_t index, gfdbMacDbRecordT *record)
{
    macDbT &d = db();
    std::lock_guard<std::mutex> guard(d.lock);
    if (index >= SWITCHKIT_FDB_ENTRIES || !d.used[index]) {
        return false;
    }
    *record = d.records[index];
    return true;
}

bool skMacDbNext(bool haveKey, uint16_t vid, const uint8_t *mac, skMacDbChooseT choose,
                 const void *context, gfdbMacDbRecordT *record)
{
    macDbT &d = db();
    std::lock_guard<std::mutex> guard(d.lock);
    auto at = haveKey ? d.byKey.upper_bound(keyOf(vid, mac)) : d.byKey.begin();
    for (; at != d.byKey.end(); ++at) {
        const gfdbMacDbRecordT &candidate = d.records[at->second];
        if (choose == nullptr || choose(candidate, context)) {
            *record = candidate;
            return true;
        }
    }
    return false;
}

uint32_t skMacDbRemoveWhere(skMacDbChooseT choose, const void *context,
                            void (*done)(const gfdbMacDbRecordT &record))
{
    std::vector<gfdbMacDbRecordT> removed;
    {
        macDbT &d = db();
        std::lock_guard<std::mutex> guard(d.lock);
        for (auto at = d.byKey.begin(); at != d.byKey.end();) {
            const gfdbMacDbRecordT &candidate = d.records[at->second];
            if (choose(candidate, context)) {
                removed.push_back(candidate);
                d.used[at->second] = false;
                at = d.byKey.erase(at);
            } else {
                ++at;
            }
        }
    }
    if (done != nullptr) {
        for (const gfdbMacDbRecordT &record : removed) {
            done(record);
        }
    }
    return uint32_t(removed.size());
}

void skMacDbReset()
{
    macDbT &d = db();
    std::lock_guard<std::mutex> guard(d.lock);
    d.used.fill(false);
    d.byKey.clear();
}

gfdbMacDbRecordT skMacDbRecordOf(const skFdbEntryT &entry, uint32_t index, uint32_t destination,
                                 const std::array<uint32_t, 2> &words)
{
    gfdbMacDbRecordT record{};
    std::memcpy(record.macAddr, entry.mac.data(), 6);
    record.destination = destination;
    record.vid = entry.vid;
    record.srcTc = entry.srcTc;
    record.dstTc = entry.dstTc;
    record.isStatic = entry.isStatic;
    record.daCommand = entry.daCommand;
    record.daRoute = entry.daRoute;
    record.index = index;
    record.usage = entry.vid == 0xFFF ? GT_FDB_USAGE_ARP : GT_FDB_USAGE_MAC;
    record.entryWords = words;
    return record;
}

GT_STATUS skFdbStore(const skFdbEntryT &entry, uint32_t destination,
                     const std::array<uint32_t, 2> &words)
{
    uint32_t index = 0;
    if (skFdbWrite(entry, &index) != GT_OK) {
        return GT_NO_RESOURCE;
    }
    skMacDbPut(skMacDbRecordOf(entry, index, destination, words));
    return GT_OK;
}
