// Static address entries and trunk groups as transmit reaches them.
#include "swistatic.h"

#include "swiidle.h"
#include "switrunk.h"

uint32_t switchStaticAddressCountGet()
{
    return 0;
}

const switchStaticEntryT *switchStaticLookup(const uint8_t *, uint32_t)
{
    return nullptr;
}

namespace {

// The trunk's master port: the chip's answer, else its first member.
bool trunkMaster_f(switchTrunkT *trunk, absPortNumT *master)
{
    absPortNumT first = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    if (switchPortMapGetNextPort(&trunk->memberMap, &cursor) != 0)
        return false;
    first = cursor;
    const switchPortT *record = switchPortGet(first);
    switchInstanceT *instance = record != nullptr ? record->switchInstPt : nullptr;
    if (instance != nullptr && instance->rtn.trunkGetMasterPort != nullptr &&
        instance->rtn.trunkGetMasterPort(instance, trunk, master) >= 0)
        return true;
    *master = first;
    return true;
}

}  // namespace

void switchTrunkReduceToMasters(switchPortMapT *map)
{
    if (switchTrunkList_g == nullptr)
        return;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        auto *trunk = reinterpret_cast<switchTrunkT *>(utlListIterNext(&walk));
        if (trunk == nullptr)
            break;
        if (switchPortMapIntersects(map, &trunk->memberMap) == 0)
            continue;
        absPortNumT master = 0;
        if (!trunkMaster_f(trunk, &master))
            continue;
        switchPortMapSubtract(&trunk->memberMap, map);
        switchPortMapAddPort(map, master);
    }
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
