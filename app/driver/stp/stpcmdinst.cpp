// The instance commands: CREATE, DESTROY, ADD and DELETE STP (VLANs in and
// out of an instance), PURGE and RESET STP.
#include <cstdio>
#include <cstring>

#include "layer2.h"
#include "mstp.h"
#include "stp.h"
#include "stpcmdint.h"
#include "swiprim.h"
#include "user.h"
#include "utllist.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

constexpr uint32_t DEFAULT_VID = 1;

// The VLANs DELETE STP VLAN=ALL takes out of an instance, in list order.
vlanKeyT leaving_f[STP_CMD_VID_MAX];

// The VLAN keys of the instance's list, in list order; their number.
uint32_t vlanKeys_f(const stpInstanceT *instance, vlanKeyT *keys, uint32_t room)
{
    uint32_t count = 0;
    utlListIterT iterator{};
    utlListIterInit(&iterator, instance->vlanList);
    while (utlListIterValid(&iterator) && count < room) {
        const uintptr_t item = utlListIterNext(&iterator);
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(item);
        keys[count] = vlanKeyT{};
        std::snprintf(keys[count].name, sizeof keys[count].name, "%s", entry->name);
        keys[count].vid = entry->vid;
        ++count;
    }
    return count;
}

// The instance whose VLAN list holds the VLAN (the default one for a VLAN
// in no other), or null for an unknown VLAN.
stpInstanceT *holder_f(const vlanKeyT *key)
{
    return stpInstanceFindByVid(key->vid);
}

bool hasVlans_f(const stpInstanceT *instance)
{
    return utlListCountGet(instance->vlanList) != 0;
}

vlanKeyT keyOf_f(const stpCmdParamsT *params)
{
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "%s", params->vlanName);
    key.vid = params->vid;
    return key;
}

bool isDefaultVlan_f(const vlanKeyT *key)
{
    return key->vid == DEFAULT_VID || utlStringCaseCompare(key->name, "default") == 0;
}

// The opening checks ADD and DELETE share: VLAN= given, a user instance
// that exists, not the default VLAN. The instance, or null after a message.
stpInstanceT *vlanCommandOpen_f(const cmdContextT *context, const stpCmdParamsT *params, const char *verb)
{
    if (!stpCmdGiven(params, STP_P_VLAN)) {
        stpCmdError(context, STP_MSG_PARAM_REQUIRED, "VLAN");
        return nullptr;
    }
    if (utlStringCaseCompare(params->name, "default") == 0) {
        stpCmdError(context, STP_MSG_DEFAULT, "modify");
        return nullptr;
    }
    stpInstanceT *instance = stpInstanceFindByName(params->name);
    if (instance == nullptr) {
        stpCmdError(context, STP_MSG_NO_STP);
        return nullptr;
    }
    const vlanKeyT key = keyOf_f(params);
    if (isDefaultVlan_f(&key)) {
        stpCmdError(context, STP_MSG_DEFAULT_VLAN, verb);
        return nullptr;
    }
    return instance;
}

// With the STP limit off a VLAN may not share a port with another VLAN of
// the instance it comes from or goes to; 1 when none does.
bool sharesNoPort_f(const cmdContextT *context, const stpInstanceT *instance, const vlanKeyT *key)
{
    if (stpLimitEnabled_g != 0)
        return true;
    switchPortMapT ports{};
    vlanGetAllPorts(key, &ports);
    utlListIterT iterator{};
    utlListIterInit(&iterator, instance->vlanList);
    while (utlListIterValid(&iterator)) {
        const uintptr_t item = utlListIterNext(&iterator);
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(item);
        if (entry->vid == key->vid || utlStringCaseCompare(entry->name, key->name) == 0)
            continue;
        vlanKeyT other{};
        std::snprintf(other.name, sizeof other.name, "%s", entry->name);
        other.vid = entry->vid;
        if (vlanHasPortInMap(&other, &ports) != 0) {
            stpCmdError(context, STP_MSG_DUPLICATED);
            return false;
        }
    }
    return true;
}

// The VLAN back in the default instance at the VLAN layer.
void vlanToDefault_f(const vlanKeyT *key)
{
    if (mstpApiMstpEnabledGet() == 0)
        vlanSetStp(stpDefaultInstance_g->name, key, stpDefaultInstance_g->stpIndex);
}

void registerWithDefault_f(const vlanKeyT *key)
{
    switchPortMapT ports{};
    vlanGetAllPorts(key, &ports);
    if (mstpApiMstpEnabledGet() == 0 && switchPortMapIsEmpty(&ports) == 0)
        garpStpRegisterAttribute(stpDefaultInstance_g->name, key->vid, &ports);
}

}  // namespace

int32_t stpCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (stpInstanceFindByName(params->name) != nullptr) {
        stpCmdError(context, STP_MSG_EXISTS);
        return 0;
    }
    if (utlStringCaseCompare(params->name, "ALL") == 0) {
        stpCmdError(context, STP_MSG_NAME_ALL);
        return 0;
    }
    if (stpInstanceCount() >= switchStpGetMaxInstances() || stpIndexAllUsed() != 0) {
        stpCmdError(context, STP_MSG_MAX_STPS);
        return 0;
    }
    stpInstanceT *instance = stpInstanceCreate(params->name, STP_MODULE_ID);
    stpInstanceListAppend(instance);
    return stpCmdSuccess(context);
}

int32_t stpCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (utlStringCaseCompare(params->name, "default") == 0) {
        stpCmdError(context, STP_MSG_DEFAULT, "destroy");
        return 0;
    }
    if (utlStringCaseCompare(params->name, "ALL") != 0) {
        stpInstanceT *instance = stpInstanceFindByName(params->name);
        if (instance == nullptr) {
            stpCmdError(context, STP_MSG_NO_STP);
            return 0;
        }
        if (hasVlans_f(instance)) {
            stpCmdInfo(context, STP_MSG_HAS_VLANS, instance->name);
            return 0;
        }
        stpInstanceListRemove(instance);
        stpInstanceDestroy(instance, 0);
        return stpCmdSuccess(context);
    }
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdInstances(instances);
    if (count <= 1) {
        stpCmdInfo(context, STP_MSG_NONE_TO_DESTROY);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!stpCmdIsDefault(instances[i]) && hasVlans_f(instances[i])) {
            stpCmdInfo(context, STP_MSG_HAS_VLANS, instances[i]->name);
            return 0;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (stpCmdIsDefault(instances[i]))
            continue;
        stpInstanceListRemove(instances[i]);
        stpInstanceDestroy(instances[i], 0);
    }
    return stpCmdSuccess(context);
}

int32_t stpCmdAddVlan(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    stpInstanceT *instance = vlanCommandOpen_f(context, params, "ADD");
    if (instance == nullptr)
        return 0;
    const vlanKeyT key = keyOf_f(params);
    const stpInstanceT *holder = holder_f(&key);
    if (holder != nullptr && !stpCmdIsDefault(holder)) {
        stpCmdError(context, STP_MSG_VLAN_ASSOCIATED, holder == instance ? "this" : "another");
        return 0;
    }
    if (holder == nullptr) {
        stpCmdError(context, STP_MSG_NO_VLAN);
        return 0;
    }
    if (!sharesNoPort_f(context, stpDefaultInstance_g, &key))
        return 0;
    if (instance->status == STP_STATUS_ENABLED) {
        switchPortMapT ports{};
        vlanGetAllPorts(&key, &ports);
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
            if (switchPortMapIsMember(&ports, port) != 0 && zoltApiIsRingPort(port) != 0) {
                stpCmdError(context, STP_MSG_RING_PORT, switchPortGetDisplayNum(port));
                return 0;
            }
        }
    }
    if (mstpApiMstpEnabledGet() == 0)
        vlanSetStp(instance->name, &key, instance->stpIndex);
    stpInstanceVlanJoin(instance, &key);
    return stpCmdSuccess(context);
}

int32_t stpCmdDeleteVlan(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    stpInstanceT *instance = vlanCommandOpen_f(context, params, "DELETE");
    if (instance == nullptr)
        return 0;
    const vlanKeyT key = keyOf_f(params);
    if (utlStringCaseCompare(params->vlanName, "ALL") != 0) {
        if (holder_f(&key) != instance) {
            stpCmdError(context, STP_MSG_VLAN_NOT_ASSOCIATED);
            return 0;
        }
        if (!sharesNoPort_f(context, instance, &key))
            return 0;
        stpInstanceVlanLeave(instance, &key);
        vlanToDefault_f(&key);
        registerWithDefault_f(&key);
        return stpCmdSuccess(context);
    }
    // Every VLAN leaves from the front of the list; their attributes are
    // registered with the default instance afterwards, last first.
    vlanKeyT *keys = leaving_f;
    const uint32_t count = vlanKeys_f(instance, keys, STP_CMD_VID_MAX);
    for (uint32_t i = 0; i < count; ++i) {
        stpInstanceVlanLeave(instance, &keys[i]);
        vlanToDefault_f(&keys[i]);
    }
    for (uint32_t i = count; i > 0; --i)
        registerWithDefault_f(&keys[i - 1]);
    return stpCmdSuccess(context);
}

int32_t stpCmdPurge(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    stpPurge();
    return stpCmdSuccess(context);
}

int32_t stpCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdChosen(context, params, instances);
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        stpInstanceReset(instances[i]);
    return stpCmdSuccess(context);
}
