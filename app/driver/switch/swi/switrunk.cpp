// The trunk list, trunk records, the board's trunk limits and the trunk
// accessors.
#include "switrunk.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "if_table.h"
#include "layer2.h"
#include "swiint.h"
#include "swiportop.h"
#include "swmxthrashport.h"
#include "utlfree.h"
#include "switrace.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LIST_NOT_EQUAL = 4;
constexpr uint32_t LACP_PREFIX = 4;
constexpr uint32_t GROUP_DESTROY = 2;
constexpr uint32_t KBIT_PER_MBIT = 1000;
constexpr uint32_t BANDWIDTH[] = {0, 10000, 100000, 1000000, 10000000};

uint32_t maxGroups_f = 0;
uint32_t maxPorts_f = 0;
utlFreeListT records_f{};
bool made_f = false;

uint32_t nameMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *trunk = reinterpret_cast<const switchTrunkT *>(item);
    return strcasecmp(reinterpret_cast<const char *>(key), trunk->name) == 0 ? UTL_LIST_MATCH : LIST_NOT_EQUAL;
}

template <typename PredicateT>
switchTrunkT *find_f(PredicateT predicate)
{
    if (switchTrunkList_g == nullptr)
        return nullptr;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        auto *trunk = reinterpret_cast<switchTrunkT *>(utlListIterNext(&walk));
        if (trunk != nullptr && predicate(trunk))
            return trunk;
    }
    return nullptr;
}

void debug_f(const char *format, const char *name)
{
    if (switchTrunkDebug_g != 0)
        utlPrint(SWITCH_CONSOLE, format, name);
}

}  // namespace

utlListT switchTrunkList_g = nullptr;
uint32_t switchTrunkDebug_g = 0;

void switchTrunkLimitsSet(uint32_t groups, uint32_t ports)
{
    maxGroups_f = groups;
    maxPorts_f = ports;
}

uint32_t switchTrunkMaxGroupsGet()
{
    return maxGroups_f;
}

uint32_t switchTrunkMaxPortsGet()
{
    return maxPorts_f;
}

uint32_t switchTrunkCanCreate()
{
    const uint32_t count = switchTrunkList_g != nullptr ? utlListCountGet(switchTrunkList_g) : 0;
    return count < maxGroups_f ? 1 : 0;
}

void switchTrunkInitialise()
{
    if (!made_f) {
        utlFreeListCreate(&records_f, sizeof(switchTrunkT));
        made_f = true;
    }
    // Trunks of an earlier start are gone with their ports' records.
    if (switchTrunkList_g != nullptr) {
        while (auto *trunk = reinterpret_cast<switchTrunkT *>(utlListRemoveFirst(switchTrunkList_g)))
            utlFreeListPut(&records_f, trunk);
        utlListDestroy(switchTrunkList_g);
    }
    switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nameMatch_f, nullptr);
}

uint32_t switchTrunkIsLacp(const char *name)
{
    constexpr char PREFIX[] = "lacp";
    for (uint32_t i = 0; i < LACP_PREFIX; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != PREFIX[i])
            return 0;
    return 1;
}

void switchTrunkCreate(const char *name, uint32_t speed, uint32_t selection, uint32_t thrashAction,
                       uint32_t thrashTimeout, switchTrunkT **result, uint32_t handle)
{
    debug_f("switchTrunkCreate( %s )\r\n", name);
    if (!made_f)
        switchTrunkInitialise();
    auto *trunk = static_cast<switchTrunkT *>(utlFreeListGetZeroed(&records_f));
    *result = trunk;
    if (trunk == nullptr)
        return;
    std::snprintf(trunk->name, sizeof trunk->name, "%s", name);
    trunk->speed = speed;
    trunk->speedByCommand = speed != 0 ? 1 : 0;
    trunk->selection = selection;
    trunk->tgid = SWITCH_TRUNK_TGID_NONE;
    trunk->tgid16 = SWITCH_TRUNK_TGID_NONE;
    for (absPortNumT &place : trunk->activeMembers)
        place = SWITCH_PORT_NONE_1;
    trunk->qosPolicy = SWITCH_TRUNK_POLICY_NONE;
    ifRecordT *entry = ifCreate();
    if (entry == nullptr || entry->ifIndex == 0) {
        debug_f("switchTrunkCreate( %s ): ifEntryNew returned the safe entry!\r\n", name);
    } else {
        trunk->ifEntry = entry;
        switchTrunkIfEntryInit(trunk);
    }
    trunk->thrashAction = SWITCH_TRUNK_THRASH_LEARNDISABLE;
    trunk->thrashTimeout = thrashTimeout;
    utlTimerInitInQueue(&trunk->thrashTimer, &switchCountersQueue_g, nullptr, reinterpret_cast<uintptr_t>(trunk));
    swmxTrfcThrashActionSet(trunk, thrashAction, handle);
}

void switchTrunkDestroy(switchTrunkT *trunk)
{
    if (trunk == nullptr)
        return;
    for (switchInstanceT *&instance : trunk->hwInstances) {
        if (instance != nullptr && instance->rtn.trunkGroup != nullptr)
            instance->rtn.trunkGroup(instance, trunk, GROUP_DESTROY, &trunk->groupId, 0);
        instance = nullptr;
    }
    if (trunk->ifEntry != nullptr) {
        ifDestroy(trunk->ifEntry);
        trunk->ifEntry = nullptr;
    }
    debug_f("switchTrunkDestroy( %s )\r\n", trunk->name);
    utlTimerStop(&trunk->thrashTimer);
    delete[] trunk->thrashPerVlan;
    trunk->thrashPerVlan = nullptr;
    utlFreeListPut(&records_f, trunk);
    lacpApiTrunkDestroyed();
}

void switchTrunkListAdd(switchTrunkT *trunk)
{
    if (switchTrunkList_g == nullptr)
        switchTrunkInitialise();
    utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(trunk));
}

void switchTrunkListRemove(const char *name)
{
    if (switchTrunkList_g != nullptr)
        utlListFindRemove(switchTrunkList_g, reinterpret_cast<uintptr_t>(name));
}

switchTrunkT *switchTrunkFindByName(const char *name)
{
    return find_f([name](const switchTrunkT *trunk) { return strcasecmp(trunk->name, name) == 0; });
}

switchTrunkT *switchTrunkFindByTgid(uint32_t tgid)
{
    return find_f([tgid](const switchTrunkT *trunk) { return trunk->tgid == tgid; });
}

switchTrunkT *switchTrunkFindByGroupId(uint32_t groupId)
{
    return find_f([groupId](const switchTrunkT *trunk) { return trunk->groupId == groupId; });
}

switchTrunkT *switchPortGetTrunk(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr ? static_cast<switchTrunkT *>(record->trunk) : nullptr;
}

uint32_t switchPortGetTrunkFirstPort(absPortNumT port, absPortNumT *first)
{
    const switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT candidate = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &candidate) != 0) {
        if (switchPortMapIsMember(&trunk->memberMap, candidate) != 0) {
            *first = candidate;
            return 1;
        }
    }
    return 0;
}

int32_t switchPortGetTrunkTgid(absPortNumT port, uint32_t *tgid)
{
    const switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return SWITCH_TRUNK_NOT_FOUND;
    *tgid = trunk->tgid;
    return SWITCH_OK;
}

uint32_t switchPortGetTrunkBandwidth(absPortNumT port)
{
    if (switchPortGet(port) == nullptr)
        return 0;
    const switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return switchPortGetSpeedMbps(port) * KBIT_PER_MBIT;
    return trunk->speed < std::size(BANDWIDTH) ? trunk->hwMemberCount * BANDWIDTH[trunk->speed] : 0;
}

uint32_t switchTrunkGetPortMap(const char *name, switchPortMapT *map)
{
    const switchTrunkT *trunk = switchTrunkFindByName(name);
    if (trunk == nullptr)
        return 0;
    *map = trunk->memberMap;
    return 1;
}

int32_t switchTrunkGetGroupId(uint32_t tgid, uint32_t *groupId)
{
    if (groupId == nullptr)
        return SWITCH_ERR_NO_DEVICE;
    *groupId = 0;
    const switchTrunkT *trunk = switchTrunkFindByTgid(tgid);
    if (trunk == nullptr) {
        switchTraceError("%s, %u - Failed to find trunk for tgid %u\r\n", "switchTrunkGetGroupId", __LINE__, tgid);
        return SWITCH_TRUNK_NOT_FOUND;
    }
    *groupId = trunk->groupId;
    return SWITCH_OK;
}

int32_t switchTrunkGetActiveCount(uint32_t tgid, uint32_t *count)
{
    const switchTrunkT *trunk = switchTrunkFindByTgid(tgid);
    if (trunk == nullptr)
        return SWITCH_TRUNK_NOT_FOUND;
    if (count != nullptr)
        *count = trunk->activeCount;
    return SWITCH_OK;
}

int32_t switchTrunkGetName(uint32_t tgid, char *name)
{
    const switchTrunkT *trunk = switchTrunkFindByTgid(tgid);
    if (trunk == nullptr)
        return SWITCH_TRUNK_NOT_FOUND;
    std::memcpy(name, trunk->name, sizeof trunk->name);
    return SWITCH_OK;
}

int32_t switchTrunkSetQosPolicy(uint32_t tgid, int32_t policy)
{
    switchTrunkT *trunk = switchTrunkFindByTgid(tgid);
    if (trunk == nullptr)
        return SWITCH_TRUNK_NOT_FOUND;
    trunk->qosPolicy = policy;
    return SWITCH_OK;
}

int32_t switchTrunkGetQosPolicy(uint32_t tgid, int32_t *policy)
{
    const switchTrunkT *trunk = switchTrunkFindByTgid(tgid);
    if (trunk == nullptr)
        return SWITCH_TRUNK_NOT_FOUND;
    *policy = trunk->qosPolicy;
    return SWITCH_OK;
}

uint32_t switchTrunkMembersSameGroup(const switchPortMapT *members, const switchTrunkT *trunk)
{
    if (members == nullptr && trunk == nullptr)
        return 0;
    const switchPortMapT &map = members != nullptr ? *members : trunk->memberMap;
    bool first = true;
    uint32_t group = 0;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&map, &port) == 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            continue;
        if (!first && record->portGroup != group)
            return 0;
        group = record->portGroup;
        first = false;
    }
    return 1;
}

void switchMacDeleteAllByTrunk(absPortNumT port, uint32_t flag)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->enabled == 0 || record->trunk == nullptr || record->switchInstPt == nullptr)
        return;
    switchInstanceT *instance = record->switchInstPt;
    if (instance->rtn.macDeleteAllByTrunk != nullptr)
        instance->rtn.macDeleteAllByTrunk(static_cast<switchTrunkT *>(record->trunk), flag);
}
