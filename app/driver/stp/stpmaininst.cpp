// Instance management: destroy, VLAN joins and leaves, enable, disable,
// reset and purge of an instance, and spanning tree enabled and disabled
// on ports by command.
#include <cstring>

#include "layer2.h"
#include "mstp.h"
#include "pa.h"
#include "stpint.h"
#include "swiprim.h"
#include "swiprimflush.h"
#include "utlmsg.h"
#include "utlstr.h"
#include "vlan.h"

stpVlanEntryT *stpVlanEntryAlloc(const char *name, uint32_t vid);
void stpVlanEntryRelease(stpVlanEntryT *entry);
void stpInstanceRecordPut(stpInstanceT *instance);

namespace {

// Message numbers of this module's table.
constexpr uint32_t MSG_NO_SUCH_STP = 260;
constexpr uint32_t MSG_ENABLE_FIRST = 273;
constexpr uint32_t MSG_PORT_SWITCH_DISABLED = 277;
constexpr uint32_t MSG_NOT_A_MEMBER = 278;
constexpr uint32_t MSG_AUTH_PORT = 284;
constexpr uint32_t MSG_NON_MASTER = 285;
constexpr uint32_t MSG_FORWARDING_OFF = 287;
constexpr uint32_t MSG_RING_PORT = 293;

void message_f(utlPrintHandleT out, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(out, utlMsgCodeMake(severity, STP_MODULE_ID, number), arguments);
    va_end(arguments);
}

bool mstp_f()
{
    return mstpApiMstpEnabledGet() != 0;
}

uint32_t vidOfKey_f(const vlanKeyT *key)
{
    return key->vid != 0 ? key->vid : vlanGetVidByName(key->name);
}

void vlanListMove_f(stpInstanceT *from, stpInstanceT *to, const vlanKeyT *key)
{
    stpVlanEntryT match{};
    std::snprintf(match.name, sizeof(match.name), "%s", key->name);
    match.vid = key->vid;
    auto *entry = reinterpret_cast<stpVlanEntryT *>(
        utlListFindRemove(from->vlanList, reinterpret_cast<uintptr_t>(&match)));
    if (entry == nullptr) {
        const vlanRecordT *vlan = vlanGetVlanPtByKey(key);
        entry = stpVlanEntryAlloc(vlan != nullptr ? vlan->name : key->name, vidOfKey_f(key));
    }
    utlListAdd(to->vlanList, reinterpret_cast<uintptr_t>(entry));
}

// The instances a port operation acts on for one port.
uint32_t chosen_f(const char *name, absPortNumT port, stpInstanceT **out)
{
    uint32_t count = 0;
    if (stpLimitEnabled_g != 0 && utlStrCaseCmp(name, "ALL") != 0) {
        if (stpInstanceT *named = stpInstanceFindByName(name); named != nullptr)
            out[count++] = named;
        return count;
    }
    for (stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i)) {
        out[count++] = i;
        if (stpLimitEnabled_g == 0)
            break;
    }
    return count;
}

bool named_f(const char *name)
{
    return stpLimitEnabled_g != 0 && utlStrCaseCmp(name, "ALL") != 0;
}

// The checks shared by enabling and disabling ports; false after a message.
bool portsCheck_f(const char *name, const switchPortMapT *ports, utlPrintHandleT out, bool enabling)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        if (named_f(name)) {
            const stpInstanceT *instance = stpInstanceFindByName(name);
            if (instance == nullptr) {
                message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_NO_SUCH_STP);
                return false;
            }
            if (instance->status != STP_STATUS_ENABLED) {
                message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_ENABLE_FIRST, switchPortGetDisplayNum(port));
                return false;
            }
            const stpPortT *record = stpInstancePortGet(instance, port);
            if (record == nullptr) {
                message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_NOT_A_MEMBER, switchPortGetDisplayNum(port), instance->name);
                return false;
            }
            if (enabling && (record->disableReasons & STP_DISABLED_TRUNK_MEMBER) != 0) {
                message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_NON_MASTER, switchPortGetDisplayNum(port));
                return false;
            }
            continue;
        }
        stpInstanceT *instances[STP_INSTANCE_MAX];
        const uint32_t count = chosen_f(name, port, instances);
        for (uint32_t n = 0; n < count; ++n) {
            if (instances[n]->status != STP_STATUS_ENABLED) {
                message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_ENABLE_FIRST, switchPortGetDisplayNum(port));
                return false;
            }
            const stpPortT *record = stpInstancePortGet(instances[n], port);
            if (enabling && record != nullptr && (record->disableReasons & STP_DISABLED_TRUNK_MEMBER) != 0) {
                message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_NON_MASTER, switchPortGetDisplayNum(port));
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void stpInstanceVlanJoin(stpInstanceT *instance, const vlanKeyT *key)
{
    stpInstanceT *base = stpDefaultInstance_g;
    const uint32_t vid = vidOfKey_f(key);
    switchPortMapT ports{};
    vlanGetAllPorts(key, &ports);
    const bool some = switchPortMapIsEmpty(&ports) == 0;
    if (some && !mstp_f())
        garpStpDeregisterAttribute(base->name, vid, &ports);
    vlanListMove_f(base, instance, key);
    vlanGetAllPorts(key, &ports);
    stpMovePorts(instance, base, &ports, vid, 1, 1);
    if (some && !mstp_f())
        garpStpRegisterAttribute(instance->name, vid, &ports);
}

void stpInstanceVlanLeave(stpInstanceT *instance, const vlanKeyT *key)
{
    stpInstanceT *base = stpDefaultInstance_g;
    const uint32_t vid = vidOfKey_f(key);
    switchPortMapT ports{};
    vlanGetAllPorts(key, &ports);
    if (switchPortMapIsEmpty(&ports) == 0 && !mstp_f())
        garpStpDeregisterAttribute(instance->name, vid, &ports);
    vlanListMove_f(instance, base, key);
    stpMovePorts(base, instance, &ports, vid, 1, 0);
}

void stpInstanceDestroy(stpInstanceT *instance, uint32_t force)
{
    if (instance == nullptr || (force == 0 && utlListCountGet(instance->vlanList) != 0))
        return;
    uint32_t vids[4096];
    uint32_t count = 0;
    while (utlListCountGet(instance->vlanList) != 0) {
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListGetFirst(instance->vlanList));
        vlanKeyT key{};
        std::snprintf(key.name, sizeof(key.name), "%s", entry->name);
        key.vid = entry->vid;
        vids[count++] = entry->vid;
        stpInstanceVlanLeave(instance, &key);
        if (!mstp_f())
            vlanSetStp(stpDefaultInstance_g->name, &key, stpDefaultInstance_g->stpIndex);
    }
    if (!mstp_f())
        for (uint32_t n = count; n-- > 0;) {
            vlanKeyT key{};
            key.vid = vids[n];
            switchPortMapT ports{};
            if (vlanGetAllPorts(&key, &ports) != 0 && switchPortMapIsEmpty(&ports) == 0)
                garpStpRegisterAttribute(stpDefaultInstance_g->name, vids[n], &ports);
        }
    utlListDestroy(instance->vlanList);
    instance->vlanList = nullptr;
    stpInstanceTimersStop(instance);
    for (absPortNumT port = 0; port < STP_PORTS_MAX; ++port)
        stpPortRecordFree(instance, port);
    instance->topologyChange = 0;
    stpNormalAgeingRestore(instance);
    utlTimerStop(&instance->arpFlushTimer);
    garpGvrStpDestroy(instance->name);
    switchStpDestroy(instance->stpIndex);
    stpIndexFree(instance->stpIndex);
    stpInstanceTable_g[instance->stpIndex] = nullptr;
    stpInstanceRecordPut(instance);
}

void stpInstanceEnablePorts(stpInstanceT *instance, utlPrintHandleT out)
{
    if (instance->status != STP_STATUS_ENABLED) {
        instance->status = STP_STATUS_ENABLED;
        stpInstanceInitialise(instance, STP_INIT_ENABLE);
        // In 802.1D a port with no link leaves the tree (Disabled) until
        // its link comes up.
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (instance->protocolMode != STP_MODE_RAPID && stpInstancePortNext(instance, &cursor, &record) != 0)
            if (switchPortIsLinkUp(cursor) == 0)
                stpPortLinkLost(instance, record);
        utlListIterT it{};
        utlListIterInit(&it, instance->vlanList);
        while (utlListIterValid(&it))
            switchMacDeleteAllByVlan(reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it))->vid);
    } else {
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(instance, &cursor, &record) != 0) {
            if (!stpStateOff(record->state))
                continue;
            if (switchPortIsEnabled(cursor) == 0)
                message_f(out, UTL_MSG_SEVERITY_WARNING, MSG_PORT_SWITCH_DISABLED, switchPortGetDisplayNum(cursor));
            record->disableReasons &= ~STP_DISABLED_BY_COMMAND;
            if ((record->disableReasons & STP_DISABLED_TRUNK_MEMBER) != 0) {
                message_f(out, UTL_MSG_SEVERITY_WARNING, MSG_NON_MASTER, switchPortGetDisplayNum(cursor));
                continue;
            }
            stpEnablePort(instance, cursor);
            switchStpDeleteFDBPerPort(cursor);
        }
    }
}

void stpInstanceEnable(stpInstanceT *instance, utlPrintHandleT out)
{
    stpInstanceEnablePorts(instance, out);
    if (switchStpBpduForwardingGet() != 0) {
        switchStpBpduForwardingClear();
        message_f(out, UTL_MSG_SEVERITY_INFO, MSG_FORWARDING_OFF);
    }
}

void stpInstanceDisable(stpInstanceT *instance)
{
    instance->status = STP_STATUS_DISABLED;
    instance->topologyChangeCount = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        stpDisablePort(instance, cursor);
    stpInstanceTimersStop(instance);
    instance->topologyChange = 0;
    instance->topologyChangeDetected = 0;
    stpNormalAgeingRestore(instance);
}

void stpInstanceReset(stpInstanceT *instance)
{
    switchPortMapT disabled{};
    const bool enabled = instance->status == STP_STATUS_ENABLED;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    // Ports kept out of spanning tree stay out; every other port starts
    // over, and one with no link leaves the tree again (Disabled) until its
    // link comes up.
    while (enabled && stpInstancePortNext(instance, &cursor, &record) != 0)
        if (record->state == STP_PORT_STATE_STP_DISABLED)
            switchPortMapAddPort(&disabled, cursor);
    stpInstanceInitialise(instance, STP_INIT_RESET);
    cursor = SWITCH_PORT_START;
    while (enabled && stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (switchPortMapIsMember(&disabled, cursor) != 0)
            stpDisablePort(instance, cursor);
        else if (instance->protocolMode != STP_MODE_RAPID && switchPortIsLinkUp(cursor) == 0)
            stpPortLinkLost(instance, record);
    }
}

void stpPurge()
{
    for (stpInstanceT *i = stpInstanceNext(stpDefaultInstance_g); i != nullptr;
         i = stpInstanceNext(stpDefaultInstance_g)) {
        stpInstanceListRemove(i);
        stpInstanceDestroy(i, 1);
    }
    stpInstanceT *base = stpDefaultInstance_g;
    base->status = STP_STATUS_DISABLED;
    base->protocolMode = STP_MODE_STANDARD;
    stpInstanceInitialise(base, STP_INIT_PURGE);
}

uint32_t stpPortsEnable(const char *name, const switchPortMapT *ports, utlPrintHandleT out)
{
    if (paPortMapHasAuthPort(ports) != 0) {
        message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_AUTH_PORT);
        return 0;
    }
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0)
        if (switchPortMapIsMember(ports, port) != 0 && zoltApiIsRingPort(port) != 0) {
            message_f(out, UTL_MSG_SEVERITY_ERROR, MSG_RING_PORT, switchPortGetDisplayNum(port));
            return 0;
        }
    if (!portsCheck_f(name, ports, out, true))
        return 0;
    cursor = SWITCH_PORT_START;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        stpInstanceT *instances[STP_INSTANCE_MAX];
        const uint32_t count = chosen_f(name, port, instances);
        for (uint32_t n = 0; n < count; ++n) {
            stpPortT *record = stpInstancePortGet(instances[n], port);
            if (record == nullptr || !stpStateOff(record->state) || instances[n]->status != STP_STATUS_ENABLED)
                continue;
            if (switchPortIsEnabled(port) == 0)
                message_f(out, UTL_MSG_SEVERITY_WARNING, MSG_PORT_SWITCH_DISABLED, switchPortGetDisplayNum(port));
            stpEnablePort(instances[n], port);
            record->disableReasons &= ~STP_DISABLED_BY_COMMAND;
            switchStpDeleteFDBPerPort(port);
        }
    }
    return 1;
}

uint32_t stpPortsDisable(const char *name, const switchPortMapT *ports, utlPrintHandleT out)
{
    if (!portsCheck_f(name, ports, out, false))
        return 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        stpInstanceT *instances[STP_INSTANCE_MAX];
        const uint32_t count = chosen_f(name, port, instances);
        for (uint32_t n = 0; n < count; ++n) {
            const stpPortT *record = stpInstancePortGet(instances[n], port);
            if (record != nullptr && (record->disableReasons & STP_DISABLED_BY_COMMAND) == 0)
                stpPortDisableByCommand(instances[n], port);
        }
    }
    return 1;
}

uint32_t stpAnyInstanceEnabled()
{
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i))
        if (i->ownerModule == STP_MODULE_ID && i->status == STP_STATUS_ENABLED)
            return 1;
    return 0;
}

uint32_t stpTopologyChangeActiveGet()
{
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i))
        if (i->topologyChange != 0)
            return 1;
    return 0;
}
