// The switch ports as the web GUI's port pickers list them, and the
// classification helpers that sort them into valued port maps.
#include "swiguiports.h"

#include "qos.h"
#include "swiint.h"
#include "swiportop.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

// Calls `visit` with every port of the scope that has a record.
template <typename visitT>
void eachPort_f(uint32_t scope, visitT visit)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(scope, &cursor, &port) != 0) {
        if (switchPortT *record = switchPortGet(port); record != nullptr)
            visit(port, record);
    }
}

void add_f(switchPortMapValueT *map, absPortNumT port)
{
    if (map != nullptr)
        switchPortMapAddPort(&map->map, port);
}

void value_f(switchPortMapValueT *map, uint32_t value)
{
    if (map != nullptr)
        map->value = value;
}

// The instance's mirror port, SWITCH_MIRROR_NONE when it has none.
absPortNumT mirrorPort_f(uint32_t index)
{
    const switchInstanceT *instance = index < SWITCH_INST_MAX ? switchInstTable_g[index] : nullptr;
    return instance != nullptr ? static_cast<absPortNumT>(instance->mirrorPort) : SWITCH_MIRROR_NONE;
}

// Walks the instance's ports: its mirror port and any port flagged as a
// mirror port go to `map9`, every other port to `visit`.
template <typename visitT>
void eachInstancePort_f(uint32_t instance, switchPortMapValueT *map9, visitT visit)
{
    const absPortNumT mirror = mirrorPort_f(instance);
    eachPort_f(SWITCH_SCOPE_DENSE, [&](absPortNumT port, const switchPortT *record) {
        if (switchPortIsOnInstance(instance, port) == 0)
            return;
        if (port == mirror || record->mirrorPortFlag != 0)
            add_f(map9, port);
        else
            visit(port, record);
    });
}

}  // namespace

uint32_t switchGuiPortMapsGet(char *text, uint32_t size)
{
    switchPortMapValueT marked{{}, SWITCH_GUI_PORT_MARKED};
    switchPortMapValueT others{{}, 0};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
        switchPortMapAddPort(switchPortIsMirrorPort(port) != 0 ? &marked.map : &others.map, port);
    const switchPortMapValueT *const values[5] = {&marked, &others, nullptr, nullptr, nullptr};
    return switchMakePortValueString(values, text, size);
}

void switchGuiTrunkPortValues(uint32_t instance, const char *trunkName, switchPortMapValueT *map0,
                              switchPortMapValueT *map1, switchPortMapValueT *map9)
{
    value_f(map0, SWITCH_GUI_VALUE_0);
    value_f(map1, SWITCH_GUI_VALUE_1);
    value_f(map9, SWITCH_GUI_VALUE_9);
    eachInstancePort_f(instance, map9, [&](absPortNumT port, const switchPortT *record) {
        if (record->trunkMember == 0)
            add_f(map0, port);
        else if (trunkName != nullptr && trunkName[0] != '\0' && utlStrCaseCmp(record->trunkName, trunkName) == 0)
            add_f(map1, port);
        else
            add_f(map9, port);
    });
}

void switchGuiMirrorPortValues(uint32_t instance, switchPortMapValueT *map0, switchPortMapValueT *map1,
                               switchPortMapValueT *map2, switchPortMapValueT *map3, switchPortMapValueT *map9)
{
    switchPortMapValueT *const bySetting[] = {map0, map1, map2, map3};
    for (uint32_t value = 0; value < 4; ++value)
        value_f(bySetting[value], value);
    value_f(map9, SWITCH_GUI_VALUE_9);
    eachInstancePort_f(instance, map9, [&](absPortNumT port, const switchPortT *record) {
        if (record->mirroring < 4)
            add_f(bySetting[record->mirroring], port);
    });
}

void switchGuiQosPortValues(const qosPolicyT *policy, switchPortMapValueT *map0, switchPortMapValueT *map1,
                            switchPortMapValueT *map9)
{
    value_f(map0, SWITCH_GUI_VALUE_0);
    value_f(map1, SWITCH_GUI_VALUE_1);
    value_f(map9, SWITCH_GUI_VALUE_9);
    eachPort_f(SWITCH_SCOPE_DENSE, [&](absPortNumT port, const switchPortT *) {
        const uint32_t relation = qosPortPolicyRelationGet(policy, port);
        add_f(relation == 0 ? map0 : relation == 1 ? map1 : map9, port);
    });
}

void switchPortMapsByQosPolicy(const qosPolicyT *policy, switchPortMapValueT *map1, switchPortMapValueT *map2,
                               switchPortMapValueT *map3)
{
    constexpr uint32_t NO_POLICY = 0;
    constexpr uint32_t THIS_POLICY = 1;
    constexpr uint32_t OTHER_POLICY = 9;
    eachPort_f(SWITCH_SCOPE_DENSE, [&](absPortNumT port, const switchPortT *) {
        if (switchPortIsOnInstance(0, port) == 0)
            return;
        switch (qosPortPolicyRelationGet(policy, port)) {
        case NO_POLICY: add_f(map1, port); break;
        case THIS_POLICY: add_f(map2, port); break;
        case OTHER_POLICY: add_f(map3, port); break;
        default: break;
        }
    });
    value_f(map1, NO_POLICY);
    value_f(map2, THIS_POLICY);
    value_f(map3, OTHER_POLICY);
}

void switchGuiTwoMapPortValues(const switchPortMapT *a, const switchPortMapT *b, switchPortMapValueT *map0,
                               switchPortMapValueT *map1, switchPortMapValueT *map9)
{
    switchPortMapClear(&map0->map);
    switchPortMapCopy(a, &map1->map);
    switchPortMapCopy(b, &map9->map);
    map0->value = SWITCH_GUI_VALUE_0;
    map1->value = SWITCH_GUI_VALUE_1;
    map9->value = SWITCH_GUI_VALUE_9;
    eachPort_f(SWITCH_SCOPE_PLAIN, [&](absPortNumT port, const switchPortT *) {
        if (switchPortMapIsMember(a, port) == 0 && switchPortMapIsMember(b, port) == 0)
            switchPortMapAddPort(&map0->map, port);
    });
}

void switchGuiMemberPortValues(switchPortMapValueT *map0, switchPortMapValueT *map1, switchPortMapValueT *map9,
                               const switchPortMapT *members)
{
    switchPortMapClear(&map0->map);
    switchPortMapCopy(members, &map1->map);
    map0->value = SWITCH_GUI_VALUE_0;
    map1->value = SWITCH_GUI_VALUE_1;
    map9->value = SWITCH_GUI_VALUE_9;
    eachPort_f(SWITCH_SCOPE_PLAIN, [&](absPortNumT port, const switchPortT *) {
        if (switchPortMapIsMember(members, port) == 0)
            switchPortMapAddPort(&map0->map, port);
    });
}

void switchGuiMirrorPortFlagValues(switchPortMapValueT *map0, switchPortMapValueT *map9)
{
    switchPortMapClear(&map0->map);
    switchPortMapClear(&map9->map);
    map0->value = SWITCH_GUI_VALUE_0;
    map9->value = SWITCH_GUI_VALUE_9;
    eachPort_f(SWITCH_SCOPE_DENSE, [&](absPortNumT port, const switchPortT *record) {
        switchPortMapAddPort(record->mirrorPortFlag != 0 ? &map9->map : &map0->map, port);
    });
}

void switchGuiVlanPortValues(const vlanRecordT *vlan, switchPortMapValueT *map0, switchPortMapValueT *map1,
                             switchPortMapValueT *map2, switchPortMapValueT *map9)
{
    switchPortMapClear(&map0->map);
    switchPortMapClear(&map1->map);
    switchPortMapClear(&map2->map);
    switchPortMapClear(&map9->map);
    map0->value = SWITCH_GUI_VALUE_0;
    map1->value = SWITCH_GUI_VALUE_1;
    map2->value = SWITCH_GUI_VALUE_2;
    map9->value = SWITCH_GUI_VALUE_9;
    if (vlan != nullptr) {
        vlanGetUntaggedPortMap(vlan->vid, &map1->map);
        switchPortMapCopy(&vlan->taggedPorts, &map2->map);
    }
    eachPort_f(SWITCH_SCOPE_PLAIN, [&](absPortNumT port, const switchPortT *) {
        if (switchPortMapIsMember(&map1->map, port) == 0 && switchPortMapIsMember(&map2->map, port) == 0)
            switchPortMapAddPort(&map0->map, port);
    });
}

uint32_t switchGuiMirrorInstanceShown(uint32_t index)
{
    const uint32_t low = switchUnit_g.lowInstance;
    return index < SWITCH_INST_MAX && index >= low && index - low < switchUnit_g.instanceCount &&
                   switchInstTable_g[index] != nullptr && (switchUnit_g.inUse != 0 || index == low)
               ? 1
               : 0;
}

void switchGuiMirrorPortsGet(switchPortMapT *map)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        const absPortNumT mirror = mirrorPort_f(index);
        if (switchGuiMirrorInstanceShown(index) != 0 && mirror != SWITCH_MIRROR_NONE)
            switchPortMapAddPort(map, mirror);
    }
}

uint32_t switchGuiBoardInfoGet(uint32_t boardType, const char **model, const char **description,
                               uint32_t *ports, uint32_t *devices, uint32_t *lastPort)
{
    if (switchBoardDescGet(boardType, model, description, ports, devices, lastPort) != 0)
        return 1;
    *model = "";
    *description = "";
    *ports = 0;
    *devices = 0;
    *lastPort = 0;
    return 0;
}
