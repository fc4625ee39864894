// The queries other layers ask of the spanning tree: port states and
// forwarding by STP index, VID, port or name, and the instance names and
// indexes. While MSTP runs, each answers with MSTP's twin.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mstp.h"
#include "pa.h"
#include "stpint.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

bool mstp_f()
{
    return mstpApiMstpEnabledGet() != 0;
}

}  // namespace

uint32_t stpPortStateGet(uint32_t stpIndex, absPortNumT port)
{
    const stpInstanceT *instance = stpInstanceFindByIndex(stpIndex);
    if (instance == nullptr)
        return mstpApiPortStateGet(stpIndex, port);
    const stpPortT *record = stpInstancePortGet(instance, port);
    return record != nullptr ? record->state : STP_PORT_STATE_DISABLED;
}

void stpForwardingMapUpdate(uint32_t stpIndex, absPortNumT port, uint32_t add)
{
    stpInstanceT *instance = stpInstanceFindByIndex(stpIndex);
    if (instance == nullptr) {
        mstpApiForwardingMapUpdate(stpIndex, port, add);
        return;
    }
    const stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr || !stpStateForwards(record->state))
        return;
    if (add != 0)
        switchPortMapAddPort(&instance->forwardingMap, port);
    else
        switchPortMapRemovePort(&instance->forwardingMap, port);
}

uint32_t stpPortForwardingGet(uint32_t stpIndex, uint32_t vid, absPortNumT port)
{
    if (mstp_f())
        return mstpApiPortForwardingGet(stpIndex, vid, port);
    const stpInstanceT *instance = stpInstanceFindByIndex(stpIndex);
    if (instance == nullptr)
        return 0;
    if (instance->status != STP_STATUS_ENABLED)
        return 1;
    const stpPortT *record = stpInstancePortGet(instance, port);
    return record != nullptr && (record->state == STP_PORT_STATE_DISABLED || stpStateForwards(record->state)) ? 1
                                                                                                                : 0;
}

uint32_t stpVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map)
{
    if (mstp_f())
        return mstpApiVlanForwardingPortMapApply(vid, map);
    const stpInstanceT *instance = stpInstanceFindByIndex(vlanGetStpIndex(vid));
    if (instance == nullptr)
        return 0;
    if (instance->status == STP_STATUS_ENABLED) {
        switchPortMapT out{};
        switchPortMapAnd(map, &instance->forwardingMap, &out);
        *map = out;
    }
    return 1;
}

uint32_t stpVlanPortForwarding(uint32_t vid, absPortNumT port)
{
    if (mstp_f())
        return mstpApiVlanPortForwardingGet(vid, port);
    const stpPortT *record = stpInstancePortGet(stpInstanceFindByIndex(vlanGetStpIndex(vid)), port);
    return record != nullptr && record->state == STP_PORT_STATE_FORWARDING ? 1 : 0;
}

uint32_t stpPortCanForwardByName(const char *name, absPortNumT port)
{
    const stpInstanceT *instance = stpInstanceFindByName(name);
    if (instance == nullptr)
        return mstpApiTreePortForwardingGet(name, port);
    if (mstp_f())
        return 0;
    const stpPortT *record = stpInstancePortGet(instance, port);
    return record != nullptr && (record->state == STP_PORT_STATE_DISABLED || stpStateForwards(record->state)) ? 1
                                                                                                                : 0;
}

uint32_t stpInstanceEnabledGet(uint32_t stpIndex)
{
    const stpInstanceT *instance = stpInstanceFindByIndex(stpIndex);
    if (instance == nullptr)
        return mstpApiStpIndexActiveGet(stpIndex);
    return instance->status == STP_STATUS_ENABLED ? 1 : 0;
}

uint32_t stpPortStpIndexGet(absPortNumT port, uint32_t first, uint32_t *index)
{
    if (mstp_f())
        return mstpApiStpIndexIterate(port, first, index);
    // The walk goes on from the instance of the index given back last time.
    const stpInstanceT *after = first != 0 ? nullptr : stpInstanceFindByIndex(*index);
    if (first == 0 && after == nullptr)
        return 0;
    const stpInstanceT *next = stpPortNextInstance(port, after);
    if (next == nullptr)
        return 0;
    *index = next->stpIndex;
    return 1;
}

uint32_t stpPortStpNameGet(absPortNumT port, uint32_t first, char *name)
{
    if (mstp_f())
        return mstpApiTreeNameIterate(port, first, name);
    const stpInstanceT *after = first != 0 ? nullptr : stpInstanceFindByName(name);
    if (first == 0 && after == nullptr)
        return 0;
    const stpInstanceT *next = stpPortNextInstance(port, after);
    if (next == nullptr)
        return 0;
    std::snprintf(name, STP_NAME_SIZE, "%s", next->name);
    return 1;
}

stpInstanceT *stpPortFirstInstanceGet(absPortNumT port)
{
    // A port whose last VLAN left the instances has no instance: the
    // caller is told none, never stopped.
    return stpPortNextInstance(port, nullptr);
}

uint32_t stpPortMemberByName(const char *name, absPortNumT port)
{
    if (mstp_f())
        return mstpApiTreePortMemberGet(name, port);
    return stpInstancePortGet(stpInstanceFindByName(name), port) != nullptr ? 1 : 0;
}

uint32_t stpPortActiveAnywhere(absPortNumT port)
{
    for (const stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i))
        if (!stpStateOff(stpInstancePortGet(i, port)->state))
            return 1;
    return 0;
}

uint32_t stpPortHighestState(absPortNumT port)
{
    uint32_t highest = 0;
    for (const stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i))
        highest = std::max(highest, stpInstancePortGet(i, port)->state);
    return highest;
}

uint32_t stpPortStateMaxGet(absPortNumT port)
{
    if (!mstp_f())
        return stpPortHighestState(port);
    uint32_t highest = 0;
    uint32_t index = 0;
    for (uint32_t first = 1; mstpApiStpIndexIterate(port, first, &index) != 0; first = 0)
        highest = std::max(highest, mstpApiPortStateGet(index, port));
    return highest;
}

uint32_t stpPortActiveGet(absPortNumT port)
{
    if (mstp_f())
        return mstpApiPortActiveGet(port);
    for (const stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i)) {
        const uint32_t state = stpInstancePortGet(i, port)->state;
        if (i->status != STP_STATUS_ENABLED || state == STP_PORT_STATE_LEARNING || stpStateForwards(state))
            return 1;
    }
    return 0;
}

uint32_t stpVlanStpIndexGet(uint32_t vid)
{
    if (mstp_f())
        return mstpApiVlanStpIndexGet(vid);
    const stpInstanceT *instance = stpInstanceFindByVid(vid);
    if (instance == nullptr)
        instance = stpDefaultInstance_g;
    return instance != nullptr ? instance->stpIndex : STP_DEFAULT_INSTANCE;
}

uint32_t stpVlanDefaultStpIndexGet(uint32_t vid)
{
    if (mstp_f())
        return mstpApiVlanStpIndexGet(vid);
    return stpDefaultInstance_g != nullptr ? stpDefaultInstance_g->stpIndex : STP_DEFAULT_INSTANCE;
}

void stpIndexNameGet(uint32_t stpIndex, char *name)
{
    const stpInstanceT *instance = stpInstanceFindByIndex(stpIndex);
    if (instance != nullptr)
        std::snprintf(name, STP_NAME_SIZE, "%s", instance->name);
    else if (mstpApiTreeNameGet(stpIndex, name) == 0)
        std::snprintf(name, STP_NAME_SIZE, "None");
}

uint32_t stpInstanceIndexByName(const char *name)
{
    const stpInstanceT *instance = stpInstanceFindByName(name);
    if (instance != nullptr)
        return instance->stpIndex;
    if (mstpApiTreeExists(name) == 0)
        stpAssertFail("stpprim", __LINE__);
    return mstpApiTreeStpIndexGet(name);
}

uint32_t stpInstanceExists(const char *name)
{
    return stpInstanceFindByName(name) != nullptr || mstpApiTreeExists(name) != 0 ? 1 : 0;
}

uint32_t stpNoInstanceEnabled()
{
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i))
        if (i->status == STP_STATUS_ENABLED)
            return 0;
    return 1;
}

uint32_t stpVlanInEnabledInstance(uint32_t vid)
{
    const stpInstanceT *instance = stpInstanceFindByVid(vid);
    if (instance == nullptr)
        instance = stpDefaultInstance_g;
    return instance != nullptr && instance->status == STP_STATUS_ENABLED ? 1 : 0;
}

uint32_t stpPortMapSettingsMatch(const switchPortMapT *ports)
{
    bool seen = false;
    const stpInstanceT *instance = nullptr;
    const stpPortT *first = nullptr;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (ports != nullptr && switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        stpPortT *record = nullptr;
        const stpInstanceT *owner = stpPortFirstInstance(port, &record);
        if (!seen) {
            seen = true;
            instance = owner;
            first = record;
            continue;
        }
        if (owner != instance)
            return 0;
        if (record == nullptr)
            continue;
        if ((record->plain.portId >> 8) != (first->plain.portId >> 8) ||
            record->pathCostSetByUser != first->pathCostSetByUser ||
            (record->pathCostSetByUser != 0 && record->plain.pathCost != first->plain.pathCost))
            return 0;
    }
    return 1;
}

uint32_t stpBpduForwardingBlockerGet(char *buffer, uint32_t size)
{
    if (mstp_f()) {
        std::snprintf(buffer, size, "M");
        return 0;
    }
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i))
        if (i->status == STP_STATUS_ENABLED) {
            std::snprintf(buffer, size, "%s ", i->name);
            return 0;
        }
    if (size != 0)
        buffer[0] = '\0';
    return 1;
}

uint32_t stpInstanceHasAuthPort(const stpInstanceT *instance)
{
    if (instance == nullptr)
        return paAuthenticatorActive();
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const vlanRecordT *vlan = vlanGetVlanPt(reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it))->vid);
        if (vlan == nullptr)
            continue;
        switchPortMapT members{};
        switchPortMapOr(&vlan->untaggedPorts, &vlan->taggedPorts, &members);
        if (paPortMapHasAuthPort(&members) != 0)
            return 1;
    }
    return 0;
}
