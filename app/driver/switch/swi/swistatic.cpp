// Static address entries and trunk groups as transmit reaches them.
#include "swistatic.h"

#include "swiidle.h"

const switchStaticEntryT *switchStaticLookup(const uint8_t *, uint32_t)
{
    return nullptr;
}

void switchTrunkReduceToMasters(switchPortMapT *) {}

uint32_t switchPortGetTrunkPortMap(absPortNumT, switchPortMapT *map)
{
    switchPortMapClear(map);
    return 0;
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
