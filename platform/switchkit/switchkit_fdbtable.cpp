// The forwarding table the board's devices share: 16-byte entries in fixed
// hash buckets with a lock each, learning of source addresses and the
// ageing sweep.
#include <mutex>

#include "switchkit_fdb.h"
#include "switchkit_pathint.h"

namespace {

skFdbTableT table_f;

bool keyMatches(const skFdbWordsT &words, const skMacT &mac, uint16_t vid, bool vlanKeyed)
{
    if (!(words[0] & SK_FDB_W0_VALID)) {
        return false;
    }
    uint32_t w0 = (uint32_t{mac[4]} << 24) | (uint32_t{mac[5]} << 16);
    uint32_t w1 = (uint32_t{mac[0]} << 24) | (uint32_t{mac[1]} << 16) | (uint32_t{mac[2]} << 8) |
                  mac[3];
    if (words[1] != w1 || (words[0] & 0xFFFF0000u) != w0) {
        return false;
    }
    return !vlanKeyed || ((words[0] >> 4) & 0xFFF) == vid;
}

}  // namespace

skFdbTableT &skFdb()
{
    return table_f;
}

skFdbWordsT skFdbEncode(const skFdbEntryT &e)
{
    skFdbWordsT w{};
    w[0] = SK_FDB_W0_VALID | (e.aging ? SK_FDB_W0_AGING : 0) | (e.trunk ? SK_FDB_W0_TRUNK : 0) |
           (uint32_t{e.vid} & 0xFFF) << 4 | uint32_t{e.mac[5]} << 16 | uint32_t{e.mac[4]} << 24;
    w[1] = uint32_t{e.mac[0]} << 24 | uint32_t{e.mac[1]} << 16 | uint32_t{e.mac[2]} << 8 | e.mac[3];
    w[2] = (uint32_t{e.device} & 0x7F) | (uint32_t{e.portOrTrunk} & 0x3F) << 8 |
           (uint32_t{e.vidx} & 0x3FFF) << 16;
    w[3] = (e.daCommand & SK_FDB_W3_DACMD_MASK) | (uint32_t{e.saCommand} & 7) << SK_FDB_W3_SACMD_SHIFT |
           (e.isStatic ? SK_FDB_W3_STATIC : 0) | ((e.mac[0] & 1) ? SK_FDB_W3_GROUP : 0) |
           (e.daRoute ? SK_FDB_W3_DAROUTE : 0) | (uint32_t{e.srcTc} & 7) << SK_FDB_W3_SRCTC_SHIFT |
           (uint32_t{e.dstTc} & 7) << SK_FDB_W3_DSTTC_SHIFT;
    return w;
}

skFdbEntryT skFdbDecode(const skFdbWordsT &w)
{
    skFdbEntryT e{};
    e.mac = {uint8_t(w[1] >> 24), uint8_t(w[1] >> 16), uint8_t(w[1] >> 8), uint8_t(w[1]),
             uint8_t(w[0] >> 24), uint8_t(w[0] >> 16)};
    e.vid = (w[0] >> 4) & 0xFFF;
    e.aging = w[0] & SK_FDB_W0_AGING;
    e.trunk = w[0] & SK_FDB_W0_TRUNK;
    e.device = w[2] & 0x7F;
    e.portOrTrunk = (w[2] >> 8) & 0x3F;
    e.vidx = (w[2] >> 16) & 0x3FFF;
    e.isStatic = w[3] & SK_FDB_W3_STATIC;
    e.daCommand = w[3] & SK_FDB_W3_DACMD_MASK;
    e.saCommand = (w[3] >> SK_FDB_W3_SACMD_SHIFT) & 7;
    e.daRoute = w[3] & SK_FDB_W3_DAROUTE;
    e.srcTc = (w[3] >> SK_FDB_W3_SRCTC_SHIFT) & 7;
    e.dstTc = (w[3] >> SK_FDB_W3_DSTTC_SHIFT) & 7;
    return e;
}

uint32_t skFdbBucketOf(const skMacT &mac, uint16_t vid)
{
    uint64_t key = 0;
    for (uint8_t byte : mac) {
        key = key << 8 | byte;
    }
    if (table_f.vlanKeyed.load(std::memory_order_relaxed)) {
        key |= uint64_t{vid & 0xFFFu} << 48;
    }
    key *= 0x9E3779B97F4A7C15ull;
    return uint32_t(key >> 54) & (SK_FDB_BUCKETS - 1);
}

bool skFdbFind(const skMacT &mac, uint16_t vid, skFdbSlotT *slot)
{
    uint32_t b = skFdbBucketOf(mac, vid);
    bool vlanKeyed = table_f.vlanKeyed.load(std::memory_order_relaxed);
    uint32_t length = table_f.lookupLength.load(std::memory_order_relaxed);
    skFdbBucketT &bucket = table_f.buckets[b];
    std::lock_guard<skSpinLockT> guard(bucket.lock);
    for (uint32_t i = 0; i < length; i++) {
        if (keyMatches(bucket.entries[i], mac, vid, vlanKeyed)) {
            slot->index = b * SK_FDB_BUCKET_SIZE + i;
            slot->entry = skFdbDecode(bucket.entries[i]);
            return true;
        }
    }
    return false;
}

GT_STATUS skFdbWrite(const skFdbEntryT &entry, uint32_t *index)
{
    uint32_t b = skFdbBucketOf(entry.mac, entry.vid);
    bool vlanKeyed = table_f.vlanKeyed.load(std::memory_order_relaxed);
    uint32_t length = table_f.lookupLength.load(std::memory_order_relaxed);
    skFdbBucketT &bucket = table_f.buckets[b];
    std::lock_guard<skSpinLockT> guard(bucket.lock);
    uint32_t freePlace = SK_FDB_BUCKET_SIZE;
    for (uint32_t i = 0; i < length; i++) {
        if (keyMatches(bucket.entries[i], entry.mac, entry.vid, vlanKeyed)) {
            freePlace = i;
            break;
        }
        if (freePlace == SK_FDB_BUCKET_SIZE && !(bucket.entries[i][0] & SK_FDB_W0_VALID)) {
            freePlace = i;
        }
    }
    if (freePlace == SK_FDB_BUCKET_SIZE) {
        return GT_NO_RESOURCE;
    }
    bucket.entries[freePlace] = skFdbEncode(entry);
    *index = b * SK_FDB_BUCKET_SIZE + freePlace;
    return GT_OK;
}

bool skFdbRemove(const skMacT &mac, uint16_t vid, skFdbSlotT *removed)
{
    uint32_t b = skFdbBucketOf(mac, vid);
    bool vlanKeyed = table_f.vlanKeyed.load(std::memory_order_relaxed);
    skFdbBucketT &bucket = table_f.buckets[b];
    std::lock_guard<skSpinLockT> guard(bucket.lock);
    // The whole bucket: an entry written before the look-up length shrank
    // still goes.
    for (uint32_t i = 0; i < SK_FDB_BUCKET_SIZE; i++) {
        if (keyMatches(bucket.entries[i], mac, vid, vlanKeyed)) {
            removed->index = b * SK_FDB_BUCKET_SIZE + i;
            removed->entry = skFdbDecode(bucket.entries[i]);
            bucket.entries[i] = {};
            return true;
        }
    }
    return false;
}

skFdbWordsT skFdbWordsAt(uint32_t index)
{
    skFdbBucketT &bucket = table_f.buckets[(index / SK_FDB_BUCKET_SIZE) % SK_FDB_BUCKETS];
    std::lock_guard<skSpinLockT> guard(bucket.lock);
    return bucket.entries[index % SK_FDB_BUCKET_SIZE];
}

bool skFdbAt(uint32_t index, skFdbEntryT *entry)
{
    if (index >= SWITCHKIT_FDB_ENTRIES) {
        return false;
    }
    skFdbWordsT words = skFdbWordsAt(index);
    if (!(words[0] & SK_FDB_W0_VALID)) {
        return false;
    }
    *entry = skFdbDecode(words);
    return true;
}

void skFdbClear()
{
    skFdbRemoveWhere([](const skFdbEntryT &) { return true; },
                     [](uint32_t, const skFdbEntryT &) {});
}

void skFdbTableReset()
{
    skFdbClear();
    table_f.lookupLength.store(SK_FDB_BUCKET_SIZE);
    table_f.vlanKeyed.store(true);
}

bool skAuOffer(skDeviceT &device, const switchKitAuMessageT &message)
{
    const switchKitDeviceSideT *side = skDeviceSide();
    bool taken = false;
    if (side != nullptr && side->auMessagePush != nullptr) {
        std::lock_guard<skSpinLockT> guard(device.auLock);
        taken = side->auMessagePush(message) == GT_OK;
    }
    if (!taken) {
        device.counters.auDropped.fetch_add(1, std::memory_order_relaxed);
    }
    return taken;
}

void skAuPush(skDeviceT &device, const switchKitAuMessageT &message)
{
    if (!skAuOffer(device, message)) {
        // The database has missed an update: catch up on the main loop.
        gfdbDeferredRequestAdd(device.number);
    }
}

namespace {

switchKitAuMessageT auMessage(switchKitAuKindT kind, uint8_t device, const skFdbEntryT &entry,
                              bool found, const skFdbWordsT &words)
{
    switchKitAuMessageT m{};
    m.kind = kind;
    m.device = device;
    m.entryFound = found;
    m.mac = entry.mac;
    m.vid = entry.vid;
    m.trunk = entry.trunk;
    m.portOrTrunk = entry.portOrTrunk;
    m.vidx = entry.vidx;
    m.isStatic = entry.isStatic;
    m.entryWords = {words[2], words[3]};
    m.command = entry.daCommand;
    return m;
}

}  // namespace

void skFdbLearn(skDeviceT &device, uint8_t port, uint8_t trunk, const skMacT &mac, uint16_t vid, bool reportOnly)
{
    skGlobalT &g = skGlobal();
    skFdbEntryT learnt{};
    learnt.mac = mac;
    learnt.vid = vid;
    // A station behind a trunk is learnt on the trunk, whichever member it used.
    learnt.trunk = trunk != 0;
    learnt.device = trunk != 0 ? 0 : device.number;
    learnt.portOrTrunk = trunk != 0 ? trunk : port;
    switchKitAuKindT kind = g.secureLearning.load(std::memory_order_relaxed) ? switchKitAuKindT::SA
                                                                           : switchKitAuKindT::NA;
    bool controlled = reportOnly || g.controlledLearning.load(std::memory_order_relaxed);

    uint32_t b = skFdbBucketOf(mac, vid);
    bool vlanKeyed = table_f.vlanKeyed.load(std::memory_order_relaxed);
    uint32_t length = table_f.lookupLength.load(std::memory_order_relaxed);
    skFdbBucketT &bucket = table_f.buckets[b];
    bool notify = false;
    bool found = false;
    bool failed = false;
    skFdbWordsT written{};
    {
        std::lock_guard<skSpinLockT> guard(bucket.lock);
        uint32_t freePlace = SK_FDB_BUCKET_SIZE;
        for (uint32_t i = 0; i < length; i++) {
            skFdbWordsT &words = bucket.entries[i];
            if (keyMatches(words, mac, vid, vlanKeyed)) {
                skFdbEntryT known = skFdbDecode(words);
                bool samePlace = known.trunk == learnt.trunk && known.device == learnt.device &&
                                 known.portOrTrunk == learnt.portOrTrunk;
                if (samePlace) {
                    words[0] &= ~SK_FDB_W0_AGING;  // the station is alive
                } else if (!known.isStatic) {
                    // The station moved: it is found on its new port.
                    known.trunk = learnt.trunk;
                    known.device = learnt.device;
                    known.portOrTrunk = learnt.portOrTrunk;
                    known.aging = false;
                    if (!controlled) {
                        words = skFdbEncode(known);
                    }
                    learnt = known;
                    notify = true;
                    found = true;
                }
                written = words;
                freePlace = SK_FDB_BUCKET_SIZE + 1;
                break;
            }
            if (freePlace == SK_FDB_BUCKET_SIZE && !(words[0] & SK_FDB_W0_VALID)) {
                freePlace = i;
            }
        }
        if (freePlace < SK_FDB_BUCKET_SIZE) {
            written = skFdbEncode(learnt);
            if (!controlled) {
                bucket.entries[freePlace] = written;
            }
            notify = true;
        } else if (freePlace == SK_FDB_BUCKET_SIZE) {
            failed = true;
            if (controlled) {
                written = skFdbEncode(learnt);
                notify = true;
            }
        }
    }
    if (failed) {
        device.counters.learnFailed.fetch_add(1, std::memory_order_relaxed);
    }
    if (notify) {
        skAuPush(device, auMessage(kind, device.number, learnt, found, written));
    }
}

bool skFdbMoveReport(skDeviceT &device, const skFdbEntryT &entry)
{
    const switchKitAuKindT kind = skGlobal().secureLearning.load(std::memory_order_relaxed) ? switchKitAuKindT::SA
                                                                                          : switchKitAuKindT::NA;
    return skAuOffer(device, auMessage(kind, device.number, entry, true, skFdbEncode(entry)));
}

void skFdbAgeSweep(skDeviceT &device)
{
    // An entry that saw no traffic since the last sweep goes (AA); the rest
    // are marked so the next sweep finds them unless their station speaks.
    for (uint32_t b = 0; b < SK_FDB_BUCKETS; b++) {
        skFdbBucketT &bucket = table_f.buckets[b];
        std::array<switchKitAuMessageT, SK_FDB_BUCKET_SIZE> aged;
        uint32_t agedCount = 0;
        {
            std::lock_guard<skSpinLockT> guard(bucket.lock);
            for (skFdbWordsT &words : bucket.entries) {
                if (!(words[0] & SK_FDB_W0_VALID) || (words[3] & SK_FDB_W3_STATIC) ||
                    (words[0] & SK_FDB_W0_SKIP) || (words[2] & 0x7F) != device.number) {
                    continue;
                }
                if (words[0] & SK_FDB_W0_AGING) {
                    aged[agedCount++] = auMessage(switchKitAuKindT::AA, device.number,
                                                  skFdbDecode(words), true, words);
                    words = {};
                } else {
                    words[0] |= SK_FDB_W0_AGING;
                }
            }
        }
        for (uint32_t i = 0; i < agedCount; i++) {
            skAuPush(device, aged[i]);
        }
    }
}
