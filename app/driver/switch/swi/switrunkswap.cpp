// Trunks across an instance being taken out and put back: the record that
// stood at the index (switchPrevInst_g) loses the trunks' keys, then their
// hardware places, and the new instance at the index takes those places
// back with the members that lie on it added again.
#include <vector>

#include "swiint.h"
#include "swiprim.h"
#include "switrace.h"
#include "switrunk.h"
#include "utllist.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swi/switrunk";
constexpr uint32_t GROUP_CREATE = 1;

std::vector<switchTrunkT *> trunks_f()
{
    std::vector<switchTrunkT *> trunks;
    if (switchTrunkList_g == nullptr)
        return trunks;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk))
        if (auto *trunk = reinterpret_cast<switchTrunkT *>(utlListIterNext(&walk)); trunk != nullptr)
            trunks.push_back(trunk);
    return trunks;
}

switchInstanceT *saved_f(uint32_t index)
{
    return index < SWITCH_INST_MAX ? switchPrevInst_g[index] : nullptr;
}

bool holds_f(const switchTrunkT *trunk, const switchInstanceT *instance)
{
    for (const switchInstanceT *place : trunk->hwInstances)
        if (place != nullptr && place == instance)
            return true;
    return false;
}

// Takes the trunk's members on the instance out of its records and adds
// them again, so that the instance's hardware group gets them.
uint32_t readd_f(switchTrunkT *trunk, switchInstanceT *instance)
{
    switchPortMapT moved{};
    switchPortMapAnd(&trunk->memberMap, &instance->portMap, &moved);
    if (switchPortMapIsEmpty(&moved) != 0)
        return 1;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&moved, port) == 0)
            continue;
        switchTrunkActiveMemberRemove(trunk, port);
        // The join below counts the port and snapshots its counters again.
        if (const switchPortT *record = switchPortGet(port); record != nullptr)
            switchTrunkMemberSnapshotRelease(trunk, record->ifEntry);
        if (trunk->numPorts != 0)
            --trunk->numPorts;
        if (trunk->hwMemberCount != 0)
            --trunk->hwMemberCount;
    }
    switchPortMapSubtract(&moved, &trunk->memberMap);
    return switchTrunkAddPorts(&moved, trunk);
}

}  // namespace

uint32_t switchTrunkSwapOutTrunkConfig(uint32_t index)
{
    const switchInstanceT *saved = saved_f(index);
    if (saved == nullptr) {
        switchTraceError("switchTrunkSwapOutTrunkConfig [%u] no switchInstPt", index);
        return 0;
    }
    for (switchTrunkT *trunk : trunks_f()) {
        for (const switchInstanceT *place : trunk->hwInstances) {
            if (trunk->tgid != SWITCH_TRUNK_TGID_NONE && place != nullptr && place->index == index) {
                trunk->tgid = SWITCH_TRUNK_TGID_NONE;
                break;
            }
        }
    }
    return 1;
}

uint32_t switchDestroyTrunkConfig(uint32_t index)
{
    const switchInstanceT *saved = saved_f(index);
    if (saved == nullptr) {
        switchTraceError("switchDestroyTrunkConfig [%u] no switchInstPt", index);
        return 0;
    }
    switchTraceLine(SOURCE, "switchDestroyTrunkConfig [%u]", index);
    for (switchTrunkT *trunk : trunks_f()) {
        if (!holds_f(trunk, saved))
            continue;
        bool others = false;
        for (switchInstanceT *&place : trunk->hwInstances) {
            if (place == saved)
                place = nullptr;
            else if (place != nullptr)
                others = true;
        }
        if (!others) {
            switchTrunkListRemove(trunk->name);
            switchTrunkDestroy(trunk);
        }
    }
    return 1;
}

uint32_t switchRestoreTrunkConfig(uint32_t index)
{
    const switchInstanceT *saved = saved_f(index);
    switchInstanceT *instance = index < SWITCH_INST_MAX ? switchInstActiveGet(index) : nullptr;
    if (saved == nullptr || instance == nullptr) {
        switchTraceError("switchRestoreTrunkConfig [%u] no switchInstPt", index);
        return 0;
    }
    switchTraceLine(SOURCE, "switchRestoreTrunkConfig [%u]", index);
    for (switchTrunkT *trunk : trunks_f()) {
        bool had = false;
        for (switchInstanceT *&place : trunk->hwInstances) {
            if (place != nullptr && place->index == saved->index) {
                place = instance;
                had = true;
            }
        }
        // The new chip has no hardware group yet.
        if (had && instance->rtn.trunkGroup != nullptr)
            instance->rtn.trunkGroup(instance, trunk, GROUP_CREATE, &trunk->groupId, 0);
        if (had && readd_f(trunk, instance) == 0)
            return 0;
    }
    return 1;
}
