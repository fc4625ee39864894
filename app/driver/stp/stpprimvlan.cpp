// The VLAN layer's events: VLANs created and destroyed, ports joining and
// leaving a VLAN, and the moving of ports between instances when a VLAN
// changes instance.
#include <cstdio>
#include <cstring>

#include "layer2.h"
#include "mstp.h"
#include "stpint.h"
#include "swiprim.h"
#include "utlstr.h"
#include "vlan.h"

stpVlanEntryT *stpVlanEntryAlloc(const char *name, uint32_t vid);
void stpVlanEntryRelease(stpVlanEntryT *entry);

namespace {

constexpr char SOURCE[] = "stpprimvlan";

stpInstanceT *instanceOfVlanName_f(const char *vlanName)
{
    stpVlanEntryT key{};
    std::snprintf(key.name, sizeof(key.name), "%s", vlanName);
    for (stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i))
        if (utlListFindMatch(i->vlanList, reinterpret_cast<uintptr_t>(&key)) != 0)
            return i;
    return nullptr;
}

// The instance a VLAN's port change goes to: by name, or under MSTP the one holding the VLAN.
stpInstanceT *portsInstance_f(const char *vlanName, const char *instanceName)
{
    stpInstanceT *instance = nullptr;
    if (mstpApiMstpEnabledGet() != 0) {
        mstpApiTreePortsRefresh(instanceName);
        instance = instanceOfVlanName_f(vlanName);
    } else {
        instance = stpInstanceFindByName(instanceName);
    }
    if (instance == nullptr)
        stpAssertFail(SOURCE, __LINE__);
    return instance;
}

// Hands a port record over from one instance to another (the port carries
// no other VLAN of the source): its BPDU buffers and timers go with it.
void handOver_f(stpInstanceT *destination, stpInstanceT *source, absPortNumT port)
{
    stpDisablePort(source, port);
    stpPortT *record = source->ports[port];
    if (stpStateForwards(record->state))
        switchPortMapRemovePort(&source->forwardingMap, port);
    source->ports[port] = nullptr;
    destination->ports[port] = record;
    const uintptr_t argument = stpPortTimerArg(destination->stpIndex, port);
    for (utlTimerT *timer : {&record->messageAgeTimer, &record->forwardDelayTimer, &record->holdTimer,
                             &record->rapidTickTimer, &record->debugTimer})
        utlTimerArgSet(timer, argument);
    record->pathCostSetByUser = 0;
    stpPortPriorityReset(destination, port);
    if (stpStateForwards(record->state))
        switchPortMapAddPort(&destination->forwardingMap, port);
}

}  // namespace

void stpVlanCreated(const vlanRecordT *vlan)
{
    if (stpDefaultInstance_g == nullptr || vlan == nullptr)
        return;
    utlListAdd(stpDefaultInstance_g->vlanList, reinterpret_cast<uintptr_t>(stpVlanEntryAlloc(vlan->name, vlan->vid)));
}

void stpVlanDestroyed(const char *instanceName, const vlanKeyT *key)
{
    stpVlanEntryT match{};
    std::snprintf(match.name, sizeof(match.name), "%s", key->name);
    match.vid = key->vid;
    stpInstanceT *instance =
        mstpApiMstpEnabledGet() != 0 ? stpInstanceFindByVid(key->vid) : stpInstanceFindByName(instanceName);
    if (instance == nullptr)
        return;
    auto *entry = reinterpret_cast<stpVlanEntryT *>(
        utlListFindRemove(instance->vlanList, reinterpret_cast<uintptr_t>(&match)));
    if (entry != nullptr)
        stpVlanEntryRelease(entry);
}

void stpVlanPortsJoin(const char *vlanName, const char *instanceName, const switchPortMapT *ports, uint32_t count)
{
    stpInstanceT *instance = portsInstance_f(vlanName, instanceName);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0 || port >= STP_PORTS_MAX)
            continue;
        if (stpPortT *record = stpInstancePortGet(instance, port); record != nullptr) {
            if (count != 0)
                ++record->vlanCount;
        } else {
            stpPortAdd(instance, port);
        }
    }
    if (mstpApiMstpEnabledGet() == 0)
        switchStpAddPorts(instance->stpIndex, vlanGetVidByName(vlanName), ports);
}

void stpVlanPortsLeave(const char *vlanName, const char *instanceName, const switchPortMapT *ports)
{
    stpInstanceT *instance = portsInstance_f(vlanName, instanceName);
    if (mstpApiMstpEnabledGet() == 0)
        switchStpDeletePorts(instance->stpIndex, vlanGetVidByName(vlanName), ports);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        stpPortT *record = stpInstancePortGet(instance, port);
        if (switchPortMapIsMember(ports, port) == 0 || record == nullptr)
            continue;
        if (record->vlanCount > 0)
            --record->vlanCount;
        if (record->vlanCount == 0)
            stpPortRecordFree(instance, port);
    }
}

void stpVlanMove(uint32_t vid, const char *instanceName, const switchPortMapT *ports, uint32_t join)
{
    stpInstanceT *named = nullptr;
    if (mstpApiMstpEnabledGet() != 0) {
        mstpApiTreePortsVlanMoveRefresh(instanceName);
        named = stpInstanceFindByVid(vid);
    } else {
        named = stpInstanceFindByName(instanceName);
    }
    if (named == nullptr || stpDefaultInstance_g == nullptr)
        return;
    if (join != 0)
        stpMovePorts(named, stpDefaultInstance_g, ports, vid, 0, join);
    else
        stpMovePorts(stpDefaultInstance_g, named, ports, vid, 0, 0);
}

uint32_t stpVlanAddByName(const char *instanceName, const vlanKeyT *key)
{
    if (mstpApiMstpEnabledGet() != 0)
        return 1;
    stpInstanceT *instance = stpInstanceFindByName(instanceName);
    if (instance == nullptr || vlanExists(key) == 0)
        return 0;
    vlanSetStp(instance->name, key, instance->stpIndex);
    stpInstanceVlanJoin(instance, key);
    return 1;
}

void stpMovePorts(stpInstanceT *destination, stpInstanceT *source, const switchPortMapT *ports, uint32_t vid,
                  uint32_t notifyGarp, uint32_t create)
{
    if (ports == nullptr || switchPortMapIsEmpty(ports) != 0)
        return;
    switchPortMapT removed{};
    switchPortMapT added{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0 || port >= STP_PORTS_MAX)
            continue;
        const uint32_t s = stpPortInstanceVlanCount(source, port);
        const uint32_t d = stpPortInstanceVlanCount(destination, port);
        stpPortT *inSource = stpInstancePortGet(source, port);
        stpPortT *inDestination = stpInstancePortGet(destination, port);
        if (destination == source) {
            if (inSource != nullptr)
                stpDisablePort(source, port);
            if (stpLimitEnabled_g == 0)
                continue;
            if (inDestination == nullptr && create != 0)
                inDestination = stpPortAdd(destination, port);
            if (s == 0 && inSource != nullptr) {
                stpPortRecordFree(source, port);
                inDestination = nullptr;
            }
            if (inDestination != nullptr)
                inDestination->vlanCount = d;
            continue;
        }
        if (inSource == nullptr && inDestination == nullptr) {
            inDestination = stpPortAdd(destination, port);
            switchPortMapAddPort(&added, port);
        } else if (inSource != nullptr && inDestination == nullptr) {
            if (s == 0) {
                handOver_f(destination, source, port);
                inDestination = destination->ports[port];
                inSource = nullptr;
                switchPortMapAddPort(&removed, port);
            } else {
                inDestination = stpPortAdd(destination, port);
            }
            switchPortMapAddPort(&added, port);
        } else if (inSource != nullptr && s == 0) {
            stpDisablePort(source, port);
            stpPortRecordFree(source, port);
            inSource = nullptr;
            switchPortMapAddPort(&removed, port);
        }
        if (inSource != nullptr)
            inSource->vlanCount = s;
        if (inDestination != nullptr)
            inDestination->vlanCount = d;
    }
    if (notifyGarp != 0 && mstpApiMstpEnabledGet() == 0)
        garpGvrStpMovePorts(source->name, destination->name, &removed, &added);
    if (mstpApiMstpEnabledGet() == 0) {
        if (switchPortMapIsEmpty(&removed) == 0)
            switchStpDeletePorts(source->stpIndex, vid, &removed);
        if (switchPortMapIsEmpty(&added) == 0)
            switchStpAddPorts(destination->stpIndex, vid, &added);
    }
    if (destination->status == STP_STATUS_ENABLED) {
        cursor = SWITCH_PORT_START;
        while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
            stpPortT *record = stpInstancePortGet(destination, port);
            if (switchPortMapIsMember(ports, port) == 0 || record == nullptr)
                continue;
            if (record->disableReasons == 0)
                stpEnablePort(destination, port);
            else
                switchPortMapAddPort(&destination->forwardingMap, port);
        }
    }
    cursor = SWITCH_PORT_START;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0)
        if (switchPortMapIsMember(ports, port) != 0)
            lacpApiKeyChanged(port);
}
