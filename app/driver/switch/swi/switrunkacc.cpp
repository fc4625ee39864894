// Trunk accessors that no other part of the switch layer calls: the trunk
// of an interface index, a master's key, slot 61's operation 4, the other
// members of the trunks a port map touches, and link aggregation's thrash
// settings for its own trunks.
#include "if_table.h"
#include "swmxthrashport.h"
#include "switrace.h"
#include "switrunk.h"
#include "utllist.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swi/switrunk";
constexpr uint32_t GROUP_OP4 = 4;
constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr uint32_t PORT_TEXT = 128;

template <typename VisitT>
void forEachTrunk_f(VisitT visit)
{
    if (switchTrunkList_g == nullptr)
        return;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        auto *trunk = reinterpret_cast<switchTrunkT *>(utlListIterNext(&walk));
        if (trunk != nullptr && !visit(trunk))
            return;
    }
}

}  // namespace

switchTrunkT *switchTrunkFindByIfIndex(uint32_t ifIndex)
{
    switchTrunkT *found = nullptr;
    forEachTrunk_f([&](switchTrunkT *trunk) {
        if (trunk->ifEntry != nullptr && trunk->ifEntry->ifIndex == ifIndex)
            found = trunk;
        return found == nullptr;
    });
    return found;
}

uint32_t switchTrunkGetMasterHwKey(const switchPortT *port, uint32_t *key)
{
    absPortNumT master = 0;
    if (port == nullptr || key == nullptr || switchPortGetTrunkMasterPort(port->absPort, &master) == 0)
        return 0;
    // Every member of a hardware group carries the trunk's key.
    const switchTrunkT *trunk = switchPortGetTrunk(master);
    if (trunk == nullptr || trunk->tgid == SWITCH_TRUNK_TGID_NONE)
        return 0;
    *key = trunk->tgid;
    return 1;
}

uint32_t switchTrunkGroupOp4(switchTrunkT *trunk, uint32_t value)
{
    if (trunk == nullptr)
        return 0;
    uint32_t ok = 1;
    for (switchInstanceT *instance : trunk->hwInstances) {
        if (instance == nullptr || instance->rtn.trunkGroup == nullptr)
            continue;
        if (instance->rtn.trunkGroup(instance, trunk, GROUP_OP4, &trunk->groupId, value) < 0)
            ok = 0;
    }
    return ok;
}

void switchTrunkGetPortsInTrunks(const switchPortMapT *map, switchPortMapT *result)
{
    if (map == nullptr || result == nullptr)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (switchPortMapIsMember(map, port) == 0 || record == nullptr || record->trunkMember == 0 ||
            record->trunk == nullptr)
            continue;
        switchPortMapT others = static_cast<const switchTrunkT *>(record->trunk)->memberMap;
        switchPortMapSubtract(map, &others);
        if (switchPortMapIsEmpty(&others) != 0)
            continue;
        switchPortMapMerge(&others, result);
        char text[PORT_TEXT];
        switchMakePortString(&others, text, sizeof text);
        switchTraceLine(SOURCE, "switchTrunkGetPortsInTrunks: Port %P is in a trunk group.\r\nUnspecified port(s) in the trunk: %s \r\n",
                        switchPortGetDisplayNum(port), text);
    }
}

void switchTrunkLacpSetThrashAction(uint32_t action)
{
    forEachTrunk_f([action](switchTrunkT *trunk) {
        if (switchTrunkIsLacp(trunk->name) != 0)
            swmxTrfcThrashActionSet(trunk, action, 0);
        return true;
    });
}

void switchTrunkLacpSetThrashTimeout(uint32_t seconds)
{
    forEachTrunk_f([seconds](switchTrunkT *trunk) {
        if (switchTrunkIsLacp(trunk->name) == 0)
            return true;
        trunk->thrashTimeout = seconds;
        if (seconds == 0) {
            utlTimerStop(&trunk->thrashTimer);
        } else if (swmxTrfcIsAnyConditionActive(trunk) != 0) {
            utlTimerTimeoutSet(&trunk->thrashTimer, seconds * TICKS_PER_SECOND);
            utlTimerStart(&trunk->thrashTimer);
        }
        return true;
    });
}
