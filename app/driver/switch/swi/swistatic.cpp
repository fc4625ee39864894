// Static address entries of ports, and trunk groups as transmit reaches them.
#include "swistatic.h"

#include <array>
#include <cstring>

#include "swiidle.h"
#include "swiint.h"
#include "swiportop.h"
#include "swiprim.h"
#include "swistaticlist.h"
#include "switrunk.h"

namespace {

constexpr uint32_t VID_MASK = 0xFFF;
constexpr uint32_t LEARN_NORMAL = 0;

switchStaticEntryT found_f{};

// Takes an entry out of the port's list and the forwarding databases: 0
// (the entry kept) when an instance refused.
uint32_t entryDelete_f(switchPortT *record, switchStaticAddrT *entry)
{
    if (switchMacDelete(entry->mac, entry->vid & VID_MASK) != SWITCH_OK)
        return 0;
    switchPortStaticListUnlink(record, entry);
    if (entry->counted != 0) {
        if (record->learnedCount != 0)
            --record->learnedCount;
        switchPortCountedNodeRemove(record, entry->mac, static_cast<uint16_t>(entry->vid));
    }
    switchStaticEntryGive(entry);
    return 1;
}

// After deletes: the port learns again when it fell below its limit.
void afterDelete_f(switchPortT *record)
{
    record->security[0] = 0;
    switchPortStaticListRenumber(record);
    if (record->learnedCount >= record->learnLimit || record->learnLocked == 0)
        return;
    record->learnLocked = 0;
    record->lockedByCommand = 0;
    switchInstanceT *instance = record->switchInstPt;
    if (instance != nullptr && instance->rtn.portSetLearnMode != nullptr)
        instance->rtn.portSetLearnMode(instance, record, LEARN_NORMAL);
}

template <typename MatchT>
uint32_t deleteMatching_f(absPortNumT port, MatchT match)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    switchStaticAddrT *entry = record->staticList;
    while (entry != nullptr) {
        switchStaticAddrT *next = entry->next;
        if (match(entry))
            entryDelete_f(record, entry);
        entry = next;
    }
    afterDelete_f(record);
    return 1;
}

}  // namespace

uint32_t switchStaticMacAdd(uint32_t index, const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t kind,
                            uint32_t counted, uint32_t wordA, uint32_t wordB)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->staticListCount >= SWITCH_STATIC_LIST_MAX)
        return 0;
    switchStaticAddrT *entry = switchStaticEntryTake();
    if (entry == nullptr)
        return 0;
    if (switchMacAdd(mac, vid & VID_MASK, port, wordB, kind == SWITCH_STATIC_DISCARD ? 1 : 0, 0) != SWITCH_OK) {
        switchStaticEntryGive(entry);
        return 0;
    }
    if (counted != 0) {
        // A port without a learn limit only counts: nothing to lock or raise.
        ++record->learnedCount;
        if (record->learnLimit != 0 && record->learnedCount == record->learnLimit && record->learnLocked == 0)
            switchPortLearnLock(port);
        if (record->learnLimit != 0 && record->learnedCount > record->learnLimit)
            record->learnLimit = record->learnedCount;
        switchPortCountedNodeAdd(record, mac, static_cast<uint16_t>(vid));
    }
    entry->index = index;
    std::memcpy(entry->mac, mac, sizeof entry->mac);
    entry->vid = vid;
    entry->port = port;
    entry->kind = kind;
    entry->counted = counted;
    entry->passThrough[0] = wordA;
    entry->passThrough[1] = wordB;
    switchPortStaticListInsert(record, entry);
    return 1;
}

uint32_t switchStaticMacDeleteFlagged(const uint8_t *flags, absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    uint32_t result = 1;
    for (uint32_t index = 0; index < SWITCH_STATIC_FLAGS && result != 0; ++index) {
        if (flags[index] == 0)
            continue;
        switchStaticAddrT *entry = switchPortStaticListFind(record, index);
        if (entry == nullptr || entryDelete_f(record, entry) == 0)
            result = 0;
    }
    afterDelete_f(record);
    return result;
}

uint32_t switchStaticMacDeleteByMac(absPortNumT port, const uint8_t *mac)
{
    return deleteMatching_f(port, [mac](const switchStaticAddrT *entry) {
        return mac == nullptr || std::memcmp(entry->mac, mac, sizeof entry->mac) == 0;
    });
}

uint32_t switchStaticMacDeleteByMacKey(absPortNumT port, const uint8_t *mac, uint32_t vid)
{
    return deleteMatching_f(port, [mac, vid](const switchStaticAddrT *entry) {
        return std::memcmp(entry->mac, mac, sizeof entry->mac) == 0 && (entry->vid & VID_MASK) == (vid & VID_MASK);
    });
}

uint32_t switchStaticMacFind(const uint8_t *mac, uint32_t vid, absPortNumT *port)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT candidate = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &candidate) != 0) {
        const switchPortT *record = switchPortGet(candidate);
        for (const switchStaticAddrT *entry = record != nullptr ? record->staticList : nullptr; entry != nullptr;
             entry = entry->next) {
            if ((entry->vid & VID_MASK) == (vid & VID_MASK) && std::memcmp(entry->mac, mac, sizeof entry->mac) == 0) {
                *port = candidate;
                found_f = {candidate, entry->kind};
                return 1;
            }
        }
    }
    return 0;
}

uint32_t switchStaticMacCounted(const switchPortT *record, uint32_t given)
{
    if (given != 0)
        return 1;
    return record != nullptr && record->security[1] == 0 ? 1 : 0;
}

const switchStaticEntryT *switchStaticLookup(const uint8_t *mac, uint32_t vid)
{
    absPortNumT port = 0;
    return switchStaticMacFind(mac, vid, &port) != 0 ? &found_f : nullptr;
}
uint32_t switchTrunkReduceToMasters(switchPortMapT *map)
{
    if (switchTrunkList_g == nullptr)
        return 0;
    uint32_t replaced = 0;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        auto *trunk = reinterpret_cast<switchTrunkT *>(utlListIterNext(&walk));
        if (trunk == nullptr)
            break;
        switchInstanceT *instance = trunk->hwInstances[0];
        if (switchPortMapIsEmpty(&trunk->memberMap) != 0 || switchPortMapIntersects(map, &trunk->memberMap) == 0 ||
            instance == nullptr || instance->rtn.trunkGetMasterPort == nullptr)
            continue;
        absPortNumT master = 0;
        if (instance->rtn.trunkGetMasterPort(instance, trunk, &master) != SWITCH_OK)
            continue;
        switchPortMapSubtract(&trunk->memberMap, map);
        switchPortMapAddPort(map, master);
        replaced = 1;
    }
    return replaced;
}

uint32_t switchPortGetTrunkPortMap(absPortNumT port, switchPortMapT *map)
{
    switchPortMapClear(map);
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->trunkMember == 0 || record->trunk == nullptr)
        return 0;
    switchPortMapCopy(&static_cast<const switchTrunkT *>(record->trunk)->memberMap, map);
    return 1;
}

void switchPortMapTxPkt(switchPktT *packet, absPortNumT source, const switchPortMapT *untagged,
                        const switchPortMapT *map)
{
    constexpr uint32_t INSTANCE_WORDS = 2 * SWITCH_INST_MAX;
    switchPortMapT reduced = *map;
    switchTrunkReduceToMasters(&reduced);
    if (source != SWITCH_PORT_NONE && source != SWITCH_PORT_NONE_1) {
        switchPortMapT trunk{};
        if (switchPortGetTrunkPortMap(source, &trunk) != 0)
            switchPortMapSubtract(&trunk, &reduced);
        switchPortMapRemovePort(&reduced, source);
    }
    switchPortMapT tagged{};
    switchPortMapT untaggedOut{};
    for (uint32_t w = 0; w < INSTANCE_WORDS; ++w) {
        tagged.word[w] = reduced.word[w] & ~untagged->word[w];
        untaggedOut.word[w] = reduced.word[w] & untagged->word[w];
    }
    packet->switchOrigin = 1;
    switchPktInfo(packet)->flags = SWITCH_PKT_PORT_MAP;
    switchTxPkt(packet, &tagged, &untaggedOut);
}
