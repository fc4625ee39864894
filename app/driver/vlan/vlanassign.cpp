// VLAN port assignment: port authentication moves an authenticated port
// into another VLAN and back again. Each switch port records whether
// assignment is enabled on it, the VLAN it is configured in and the VLAN it
// is assigned to (0 for none); membership changes by configuration move a
// port's configured VLAN and leave an assigned port where it is.
#include <array>

#include "utlmsg.h"
#include "vlanint.h"

namespace {

inline constexpr uint32_t MSG_STILL_ASSIGNED = 404;
inline constexpr uint32_t MSG_CANNOT_ENABLE = 406;
// Records by absolute port number: instance in bits 8-11, port below.
inline constexpr uint32_t RECORD_COUNT = 4096;

struct recordT {
    uint8_t present;
    uint32_t enabled;
    uint32_t configuredVid;
    uint32_t assignedVid;
};

std::array<recordT, RECORD_COUNT> records_f{};

recordT *record_f(absPortNumT port)
{
    return port < RECORD_COUNT && records_f[port].present != 0 ? &records_f[port] : nullptr;
}

// Calls fn(port, record) for every switch port with a record (dormant
// instances' ports included).
template <typename Fn>
void forEachRecord_f(Fn fn)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (recordT *record = record_f(port); record != nullptr)
            fn(port, *record);
    }
}

switchPortMapT onePort_f(absPortNumT port)
{
    switchPortMapT map{};
    switchPortMapAddPort(&map, port);
    return map;
}

// Moves the port out of VLAN `from` into VLAN `to`: 1, or 0 when a
// membership step failed (after a failed add the port is back in `from`).
uint32_t move_f(uint32_t to, uint32_t from, absPortNumT port)
{
    if (to == from)
        return 1;
    vlanRecordT *fromVlan = vlanGetValidVlanPt(from);
    vlanRecordT *toVlan = vlanGetValidVlanPt(to);
    if (fromVlan == nullptr || toVlan == nullptr)
        return 0;
    const switchPortMapT ports = onePort_f(port);
    // Leaving a VLAN other than the default returns the port to the default.
    if (from != VLAN_DEFAULT_VID && vlanDeletePorts(fromVlan, &ports, VLAN_SILENT, 1, 1) == 0)
        return 0;
    if (to == VLAN_DEFAULT_VID)
        return 1;
    if (vlanAddPorts(toVlan, &ports, 0, 0, VLAN_SILENT, 1, 1) != 0)
        return 1;
    if (from != VLAN_DEFAULT_VID)
        vlanAddPorts(fromVlan, &ports, 0, 0, VLAN_SILENT, 1, 1);
    return 0;
}

uint32_t refused_f(absPortNumT port, uint32_t out, const char *reason)
{
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, MSG_CANNOT_ENABLE, switchPortGetDisplayNum(port), reason);
    return 0;
}

}  // namespace

void vlanAssignPortInit()
{
    records_f = {};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (port < RECORD_COUNT)
            records_f[port] = recordT{1, 0, VLAN_DEFAULT_VID, 0};
    }
}

uint32_t vlanAssignPortIsEnabled(absPortNumT port)
{
    const recordT *record = record_f(port);
    return record != nullptr ? record->enabled : 0;
}

uint32_t vlanAssignPortGetAssignedVlan(absPortNumT port)
{
    const recordT *record = record_f(port);
    return record != nullptr ? record->assignedVid : 0;
}

uint32_t vlanAssignPortGetDefaultVlan(absPortNumT port)
{
    const recordT *record = record_f(port);
    return record != nullptr ? record->configuredVid : 0;
}

uint32_t vlanAssignPortGetVlan(absPortNumT port)
{
    const recordT *record = record_f(port);
    if (record == nullptr)
        return 0;
    return record->enabled != 0 && record->assignedVid != 0 ? record->assignedVid : record->configuredVid;
}

void vlanAssignPortConfiguredMap(uint32_t vid, switchPortMapT *map)
{
    forEachRecord_f([&](absPortNumT port, const recordT &record) {
        if (record.assignedVid == 0)
            return;
        if (record.configuredVid == vid)
            switchPortMapAddPort(map, port);
        else
            switchPortMapRemovePort(map, port);
    });
}

void vlanAssignPortEnable(absPortNumT port)
{
    if (recordT *record = record_f(port); record != nullptr)
        record->enabled = 1;
}

void vlanAssignPortDisable(absPortNumT port)
{
    recordT *record = record_f(port);
    if (record == nullptr)
        return;
    if (record->enabled != 0 && record->assignedVid != 0)
        vlanAssignPortRevert(port);
    record->enabled = 0;
}

uint32_t vlanAssignPortAssign(absPortNumT port, uint32_t vid)
{
    recordT *record = record_f(port);
    if (record == nullptr || record->enabled == 0 || vid == 0)
        return 0;
    if (move_f(vid, vlanAssignPortGetVlan(port), port) == 0)
        return 0;
    record->assignedVid = vid;
    return 1;
}

uint32_t vlanAssignPortRevert(absPortNumT port)
{
    recordT *record = record_f(port);
    if (record == nullptr || record->enabled == 0)
        return 0;
    if (record->assignedVid == 0)
        return 1;
    if (move_f(record->configuredVid, record->assignedVid, port) == 0)
        return 0;
    record->assignedVid = 0;
    return 1;
}

void vlanAssignPortConfigure(uint32_t vid, switchPortMapT *ports, uint32_t out)
{
    switchPortMapT held{};
    forEachRecord_f([&](absPortNumT port, recordT &record) {
        if (switchPortMapIsMember(ports, port) == 0)
            return;
        record.configuredVid = vid;
        if (record.enabled != 0 && record.assignedVid != 0) {
            switchPortMapRemovePort(ports, port);
            switchPortMapAddPort(&held, port);
        }
    });
    if (switchPortMapIsEmpty(&held) != 0)
        return;
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&held, text, sizeof text);
    vlanMsg(out, UTL_MSG_SEVERITY_WARNING, MSG_STILL_ASSIGNED, text);
}

uint32_t vlanIsPortClassificationOnly(uint32_t vid)
{
    const vlanRecordT *vlan = vlanGetValidVlanPt(vid);
    if (vlan == nullptr)
        return 0;
    return vlan->type == VLAN_TYPE_PORT || (vlan->protocolRules == nullptr && vlan->subnetRules == nullptr) ? 1 : 0;
}

uint32_t vlanAssignPortCheckEnable(absPortNumT port, uint32_t out)
{
    const recordT *record = record_f(port);
    if (record == nullptr || record->enabled != 0)
        return 0;
    const vlanRecordT *first = nullptr;
    uint32_t count = 0;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        const switchPortMapT members = vlanMembers(vlan);
        if (switchPortMapIsMember(&members, port) == 0)
            continue;
        if (first == nullptr)
            first = vlan;
        ++count;
    }
    if (count > 1)
        return refused_f(port, out, "in multiple VLANs");
    if (first == nullptr)
        return refused_f(port, out, "not in a VLAN");
    if (switchPortMapIsMember(&first->taggedPorts, port) != 0)
        return refused_f(port, out, "tagged");
    if (first->isPrivate != 0 && switchPortMapIsMember(&first->uplinkPorts, port) != 0)
        return refused_f(port, out, "an uplink port");
    if (first->isNested != 0)
        return refused_f(port, out, "in a nested VLAN");
    if (vlanIsPortClassificationOnly(first->vid) == 0)
        return refused_f(port, out, "in a VLAN that is not port classification");
    if (switchPortIsMirrorPort(port) != 0)
        return refused_f(port, out, "a mirror port");
    if (garpPortGvrpEnabledGet(port) != 0)
        return refused_f(port, out, "enabled for GVRP");
    return 1;
}
