// The IPv4 interface and route primitives beside those of swiip4 and
// swiip4intf: layer-2 and layer-3 interface properties, VRRP addresses,
// routes on one instance, and the routes through the ports of a map.
#include "swiip4intf.h"
#include "swiprim.h"
#include "swiprimwalk.h"

uint32_t switchIp4IntfSetL2Properties(uint32_t a, uint32_t b, uint32_t c)
{
    return switchWalkAll<switchValue3FnT>(SWITCH_SLOT_IP4_INTF_L2,
                                          [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b, c); });
}

uint32_t switchIp4IntfSetL3Properties(uint32_t a, uint32_t b, uint32_t c)
{
    return switchWalkAll<switchValue3FnT>(SWITCH_SLOT_IP4_INTF_L3,
                                          [&](auto slot, switchInstanceT *instance) { return slot(instance, b, c, a); });
}

uint32_t switchIp4IntfVrrpAdd(uint32_t a, uint32_t b)
{
    return switchWalkAll<switchValue2FnT>(SWITCH_SLOT_IP4_VRRP_ADD,
                                          [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b); });
}

uint32_t switchIp4IntfVrrpDelete(uint32_t a, uint32_t b)
{
    return switchWalkAll<switchValue2FnT>(SWITCH_SLOT_IP4_VRRP_DELETE,
                                          [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b); });
}

uint32_t switchIp4RouteAddOnInstance(uint32_t index, uint32_t address, uint32_t mask, uint32_t nextHop,
                                     const uint8_t *mac, uint8_t flag, uint32_t hwInterface, absPortNumT port,
                                     uint32_t word, const void *entry)
{
    if (port == SWITCH_PORT_NONE_1)
        return 0;
    // A route through a port of that instance goes to every instance.
    const switchPortT *record = switchPortGet(port);
    switchInstanceT *instance = index < SWITCH_INST_MAX ? switchWalkInstance(index) : nullptr;
    if (record != nullptr && record->switchInstPt != nullptr && record->switchInstPt->index == index)
        return switchIp4RouteAdd(address, mask, nextHop, mac, flag, hwInterface, port, word, entry);
    auto slot = switchSlotOf<switchIp4RouteAddFnT>(instance, SWITCH_SLOT_IP4_ROUTE_ADD);
    if (slot == nullptr)
        return 0;
    return slot(instance, address, mask, nextHop, mac, flag, hwInterface, port, word, entry) < 0 ? 0 : 1;
}

uint32_t switchIp4RouteDeleteAllByRoutePt(const void *route)
{
    return switchWalkAll<switchIp4ByPointerFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_ROUTE,
                                                [&](auto slot, switchInstanceT *instance) { return slot(instance, route); });
}

void switchIp4DeleteAllByPortMap(const switchPortMapT *map)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) == 0)
            continue;
        for (uint32_t n : {SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_PORT, SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_PORT})
            switchWalkAll<switchIp4ByValueFnT>(n, [&](auto slot, switchInstanceT *instance) { return slot(instance, port); });
        if (switchNeighbours_g.arpFlush != nullptr)
            switchNeighbours_g.arpFlush(port, 0);
    }
}

uint32_t switchIp4DefRouteAddOnInstance(uint32_t index, uint32_t destination, uint32_t mask, uint32_t nextHop,
                                        const uint8_t *mac, uint8_t prefixLength, uint32_t vid, absPortNumT port,
                                        uint8_t toCpu, uint32_t word, const void *route)
{
    switchInstanceT *instance = index < SWITCH_INST_MAX ? switchWalkInstance(index) : nullptr;
    auto slot = switchSlotOf<switchIp4DefRouteAddFnT>(instance, SWITCH_SLOT_IP4_DEF_ROUTE_ADD);
    if (slot == nullptr)
        return 0;
    return slot(instance, destination, mask, nextHop, mac, prefixLength, vid, port, toCpu, word, route) < 0 ? 0 : 1;
}

uint32_t switchIp4DefRouteChange(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return switchWalkAll<switchValue4FnT>(SWITCH_SLOT_IP4_DEF_ROUTE_CHANGE,
                                          [&](auto slot, switchInstanceT *instance) { return slot(instance, a, b, c, d); });
}

uint32_t switchIp4MulticastSwitchingIsOn()
{
    return switchSettings_g.ip4McSwitching == 1 ? 1 : 0;
}
