// VLAN records: the table by VID, the list in VID order, creation and
// destruction of a VLAN, and the module's start-up with the default VLAN.
#include <cstdio>
#include <cstring>

#include "shell_cmd_debug.h"
#include "sys.h"
#include "utlfree.h"
#include "utlprint.h"
#include "utlstr.h"
#include "vlanint.h"
#include "vlanmib.h"
#include "vlanrule.h"

vlanRecordT *vlanTable_g[VLAN_VID_LIMIT] = {};
uint32_t vlanRuleIdCounter_g = 0;
uint32_t vlanHwClassifyReady_g = 0;
uint32_t vlanDeleteCount_g = 0;

namespace {

vlanRecordT *list_f = nullptr;
utlFreeListT records_f{};
utlFreeListT portMaps_f{};

bool keyMatches_f(const vlanRecordT *vlan, const vlanKeyT *key)
{
    return (key->name[0] != '\0' && utlStringCaseCompare(vlan->name, key->name) == 0) || vlan->vid == key->vid;
}

}  // namespace

vlanKeyT vlanKeyOf(const vlanRecordT *vlan)
{
    vlanKeyT key{};
    std::memcpy(key.name, vlan->name, sizeof(key.name));
    key.vid = vlan->vid;
    return key;
}

uint32_t vlanListOrderByVid(const vlanRecordT *a, const vlanRecordT *b)
{
    return a->vid > b->vid ? 1 : a->vid < b->vid ? 3 : 2;
}

uint32_t vlanListMatchKey(const vlanRecordT *vlan, const vlanKeyT *key)
{
    return keyMatches_f(vlan, key) ? 2 : 4;
}

vlanRecordT *vlanListFirst()
{
    return list_f;
}

void vlanListAdd(vlanRecordT *vlan)
{
    if (vlan->listed != 0)
        return;
    vlanRecordT **at = &list_f;
    while (*at != nullptr && vlanListOrderByVid(vlan, *at) == 1)
        at = &(*at)->listNext;
    vlan->listNext = *at;
    *at = vlan;
    vlan->listed = 1;
}

vlanRecordT *vlanListFind(const vlanKeyT *key)
{
    for (vlanRecordT *vlan = list_f; vlan != nullptr; vlan = vlan->listNext) {
        if (vlanListMatchKey(vlan, key) == 2)
            return vlan;
    }
    return nullptr;
}

vlanRecordT *vlanListFindRemove(const vlanKeyT *key)
{
    for (vlanRecordT **at = &list_f; *at != nullptr; at = &(*at)->listNext) {
        vlanRecordT *vlan = *at;
        if (vlanListMatchKey(vlan, key) != 2)
            continue;
        *at = vlan->listNext;
        vlan->listNext = nullptr;
        vlan->listed = 0;
        return vlan;
    }
    return nullptr;
}

uint32_t vlanListCount()
{
    uint32_t count = 0;
    for (const vlanRecordT *vlan = list_f; vlan != nullptr; vlan = vlan->listNext)
        ++count;
    return count;
}

vlanRecordT *vlanCreate(const vlanKeyT *key, uint32_t isStatic, uint32_t type, int32_t *status)
{
    if (status == nullptr)
        return nullptr;
    if (type >= VLAN_TYPE_COUNT) {
        *status = VLAN_ERR_PARAMETER;
        return nullptr;
    }
    if (key->vid == 0 || key->vid > VLAN_VID_MAX || vlanTable_g[key->vid] != nullptr) {
        *status = VLAN_ERR_PARAMETER;
        return nullptr;
    }
    // Both records come from tables bounded against the pool: a VLAN that
    // does not fit is refused before anything else is touched.
    auto *vlan = static_cast<vlanRecordT *>(utlFreeListGetZeroed(&records_f));
    auto *portAssocMap = static_cast<switchPortMapT *>(utlFreeListGetZeroed(&portMaps_f));
    if (vlan == nullptr || portAssocMap == nullptr) {
        if (vlan != nullptr)
            utlFreeListPut(&records_f, vlan);
        if (portAssocMap != nullptr)
            utlFreeListPut(&portMaps_f, portAssocMap);
        *status = VLAN_ERR_NO_RECORD;
        return nullptr;
    }
    std::memcpy(vlan->name, key->name, sizeof(vlan->name));
    vlan->name[VLAN_NAME_MAX] = '\0';
    vlan->vid = key->vid;
    vlanTable_g[vlan->vid] = vlan;
    vlan->type = type;

    const vlanKeyT own = vlanKeyOf(vlan);
    const int32_t result = switchVlanCreate(&own, type);
    if (result < 0) {
        if (vlan->vid == VLAN_DEFAULT_VID)
            utlPrint(VLAN_CONSOLE, "Error: failed to create default VLAN in hardware, swiRc=%u\r\n",
                     static_cast<uint32_t>(-result));
        vlanTable_g[vlan->vid] = nullptr;
        utlFreeListPut(&portMaps_f, portAssocMap);
        utlFreeListPut(&records_f, vlan);
        *status = result == VLAN_SWITCH_REFUSED ? VLAN_ERR_HW_REFUSED : VLAN_ERR_FAILED;
        return nullptr;
    }

    vlan->portAssocMap = portAssocMap;
    vlan->portAssocRuleId = vlanRuleIdCounter_g++;
    vlan->assocPresent[VLAN_TYPE_PORT] = 1;

    vlan->stpIndex = stpVlanDefaultStpIndexGet(vlan->vid);
    switchVlanSetStp(vlan->vid, vlan->stpIndex);
    stpIndexNameGet(vlan->stpIndex, vlan->stpName);

    std::memcpy(vlan->macAddress, switchGetMacAddress(), sizeof(vlan->macAddress));
    vlan->debugOutput = VLAN_CONSOLE;
    utlTimerInit(&vlan->debugTimer, 1, vlanDebugTimerExpired, reinterpret_cast<uintptr_t>(vlan));
    vlan->isStatic = isStatic;

    ifRecordT *entry = ifCreate();
    if (entry != nullptr && entry->ifIndex != 0) {
        entry->ifType = IF_TYPE_L2VLAN;
        entry->ifMtu = VLAN_MTU_DEFAULT;
        entry->ifSpeed = 0;
        std::memcpy(entry->ifPhysAddress, vlan->macAddress, sizeof(vlan->macAddress));
        entry->ifPhysAddressLength = sizeof(vlan->macAddress);
        entry->ifAdminStatus = IF_STATUS_UP;
        entry->ifOperStatus = IF_STATUS_DOWN;
        entry->ifDescrLength = static_cast<uint32_t>(std::snprintf(entry->ifDescr, sizeof(entry->ifDescr), "vlan%u", vlan->vid));
        entry->ifNameLength = static_cast<uint32_t>(std::snprintf(entry->ifName, sizeof(entry->ifName), "vlan%u", vlan->vid));
        vlan->ifEntry = entry;
    }
    vlan->createTime = vlan->lastChangeTime = sysUptimeTicksGet();

    stpVlanCreated(vlan);
    garpRegisterVlan(&own);
    igmpSnoopVlanCreate(vlan);
    mldSnoopVlanCreate(vlan);
    *status = VLAN_OK;
    return vlan;
}

void vlanDestroy(vlanRecordT *vlan)
{
    const vlanKeyT key = vlanKeyOf(vlan);
    stpVlanDestroyed(vlan->stpName, &key);
    garpVlanDeregister(&key);
    igmpSnoopVlanDelete(vlan);
    mldSnoopVlanDestroy(vlan);
    vlanTable_g[vlan->vid] = nullptr;
    ++vlanDeleteCount_g;
    for (uint32_t slot = 0; slot < VLAN_SLOT_COUNT; ++slot)
        vlanProtocolDetach(slot, vlan->vid);
    vlanRxAddrListFree(vlan);
    utlTimerStop(&vlan->debugTimer);
    if (vlan->ifEntry != nullptr)
        ifDestroy(vlan->ifEntry);
    if (vlan->portAssocMap != nullptr)
        utlFreeListPut(&portMaps_f, vlan->portAssocMap);
    vlanRulesFree(vlan, VLAN_TYPE_SUBNET);
    vlanRulesFree(vlan, VLAN_TYPE_PROTOCOL);
    switchVlanDestroy(&key, vlan->type);
    utlFreeListPut(&records_f, vlan);
}

uint32_t vlanFindByVid(uint32_t vid, vlanRecordT **record)
{
    vlanRecordT *vlan = vlanGetValidVlanPt(vid);
    if (vlan == nullptr)
        return 0;
    *record = vlan;
    return 1;
}

void vlanInit()
{
    vlanMsgTableInstall();
    vlanMibRegister();
    if (records_f.magic == 0) {
        utlFreeListCreateBounded(&records_f, sizeof(vlanRecordT));
        utlFreeListCreateBounded(&portMaps_f, sizeof(switchPortMapT));
    }
    list_f = nullptr;
    vlanRuleIdCounter_g = 0;
    vlanDefaultTypeAssocDone_g = 0;
    vlanHwClassifyReady_g = switchAnyInstanceDeviceReady();
    std::memset(vlanTable_g, 0, sizeof(vlanTable_g));
    shellDebugModuleRegister(VLAN_MODULE_ID, vlanDebugDisableAll, vlanDebugShow, "DIS VLAN=ALL DEB=ALL");

    vlanAssignPortInit();
    if (switchGetLastPortNum() == 0)
        return;
    vlanKeyT key{};
    std::strcpy(key.name, "default");
    key.vid = VLAN_DEFAULT_VID;
    int32_t status = 0;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    if (vlan == nullptr)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    // The port records count this membership from their creation.
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        switchPortMapAddPort(&vlan->untaggedPorts, port);
    vlan->lastChangeTime = sysUptimeTicksGet();
    switchPortMapMerge(&vlan->untaggedPorts, vlan->portAssocMap);
    vlanListAdd(vlan);
    stpVlanPortsJoin(key.name, vlan->stpName, &vlan->untaggedPorts, 0);
    garpAddVlanPorts(VLAN_DEFAULT_VID, "default", &vlan->untaggedPorts, 1);
    vlanAssocPortT rule{vlan->portAssocMap, vlan->portAssocRuleId};
    const vlanAssocT assoc{VLAN_TYPE_PORT, &rule};
    switchVlanAddAssoc(&key, &assoc);
    switchVlanSetPortMap(&key, &vlan->untaggedPorts, &vlan->taggedPorts);
}

switchPortMapT *vlanPortMapTake()
{
    return static_cast<switchPortMapT *>(utlFreeListGetZeroed(&portMaps_f));
}

void vlanPortMapPut(switchPortMapT *map)
{
    utlFreeListPut(&portMaps_f, map);
}
