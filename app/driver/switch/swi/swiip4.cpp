// The IPv4 route operations over the instances' driver slots.
#include "swiip4.h"

#include <cstring>

#include "swiint.h"
#include "swislot.h"

void *switchDriverSlotGet(switchInstanceT *instance, uint32_t n)
{
    if (instance == nullptr || n >= SWITCH_DRIVER_SLOTS)
        return nullptr;
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof instance->rtn);
    std::memcpy(slots, &instance->rtn, sizeof slots);
    return slots[n];
}

uint32_t switchIp4RouteAdd(uint32_t address, uint32_t mask, uint32_t nextHop, const uint8_t *mac, uint8_t flag,
                           uint32_t hwInterface, absPortNumT port, uint32_t word, const void *entry)
{
    return switchForEachSlot<switchIp4RouteAddFnT>(SWITCH_SLOT_IP4_ROUTE_ADD, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, address, mask, nextHop, mac, flag, hwInterface, port, word, entry);
    });
}

uint32_t switchIp4RouteDelete(uint32_t address, const uint8_t *mac, uint32_t number, absPortNumT port)
{
    return switchForEachSlot<switchIp4RouteDeleteFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE,
                                                [&](auto slot, switchInstanceT *instance) {
                                                    return slot(instance, address, mac, number, port);
                                                });
}

uint32_t switchIp4RouteDeleteAllByArpPt(const void *arpEntry)
{
    return switchForEachSlot<switchIp4ByPointerFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_ARP,
                                              [&](auto slot, switchInstanceT *instance) { return slot(instance, arpEntry); });
}

uint32_t switchIp4DefDeleteAllByArpPt(const uint8_t *mac)
{
    return switchForEachSlot<switchIp4ByPointerFnT>(SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_ARP,
                                              [&](auto slot, switchInstanceT *instance) { return slot(instance, mac); });
}

uint32_t switchIp4RouteDeleteAllByIntf(uint32_t hwInterface)
{
    return switchForEachSlot<switchIp4ByValueFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_INTF,
                                            [&](auto slot, switchInstanceT *instance) { return slot(instance, hwInterface); });
}

uint32_t switchIp4DefDeleteAllByIntf(uint32_t hwInterface)
{
    return switchForEachSlot<switchIp4ByValueFnT>(SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_INTF,
                                            [&](auto slot, switchInstanceT *instance) { return slot(instance, hwInterface); });
}

uint32_t switchIp4DefRouteDelete(uint32_t destination, uint32_t mask, uint32_t nextHop)
{
    return switchForEachSlot<switchIp4DefRouteDeleteFnT>(SWITCH_SLOT_IP4_DEF_ROUTE_DELETE,
                                                   [&](auto slot, switchInstanceT *instance) {
                                                       return slot(instance, destination, mask, nextHop);
                                                   });
}

uint32_t switchIp4RouteMtuSet(uint32_t vid, uint32_t mtu)
{
    return switchForEachSlot<switchIp4RouteMtuSetFnT>(
        SWITCH_SLOT_IP4_ROUTE_MTU_SET, [&](auto slot, switchInstanceT *instance) { return slot(instance, vid, mtu); });
}

uint32_t switchIp4RouteHitFlagCheck(uint32_t address)
{
    uint32_t hit = 0;
    switchForEachSlot<switchIp4ByValueFnT>(SWITCH_SLOT_IP4_ROUTE_HIT_FLAG_CHECK, [&](auto slot, switchInstanceT *instance) {
        const int32_t result = slot(instance, address);
        if (result == SWITCH_IP4_ROUTE_HIT)
            hit = 1;
        return result;
    });
    return hit;
}

void switchVlanMcastPortsExclude(uint32_t vid, switchPortMapT *tagMap, switchPortMapT *portMap)
{
    switchForEachSlot<switchVlanMcastPortsGetFnT>(SWITCH_SLOT_VLAN_MCAST_PORTS_GET, [&](auto slot, switchInstanceT *instance) {
        uint32_t pair[2] = {0, 0};
        const int32_t result = slot(instance, vid, pair);
        if (result < 0)
            return result;
        for (uint32_t w = 0; w < 2; ++w) {
            tagMap->word[2 * instance->index + w] &= ~pair[w];
            portMap->word[2 * instance->index + w] &= ~pair[w];
        }
        return result;
    });
}
