// The IPv4 routing interface and network route operations over the
// instances' driver slots.
#include "swiip4intf.h"

#include "swiip4.h"
#include "swiint.h"
#include "swislot.h"

uint32_t switchIp4IntfAdd(uint32_t *hwInterface, const uint8_t *mac, uint32_t vid, uint32_t address, uint32_t mask)
{
    const uint32_t ok =
        switchForEachSlot<switchIp4IntfAddFnT>(SWITCH_SLOT_IP4_INTF_ADD, [&](auto slot, switchInstanceT *instance) {
            return slot(instance, hwInterface, mac, vid, address, mask);
        });
    if (hwInterface != nullptr)
        *hwInterface = vid;
    return ok;
}

uint32_t switchIp4IntfDelete(uint32_t address)
{
    return switchForEachSlot<switchIp4IntfDeleteFnT>(SWITCH_SLOT_IP4_INTF_DELETE, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, address);
    });
}

uint32_t switchIp4IntfAddressChange(uint32_t oldAddress, uint32_t oldMask, uint32_t address, uint32_t mask,
                                    uint32_t ipIntIndex)
{
    const switchIp4IntfConfigT config{address, mask, ipIntIndex};
    return switchForEachSlot<switchIp4IntfAddressChangeFnT>(
        SWITCH_SLOT_IP4_INTF_ADDRESS_CHANGE,
        [&](auto slot, switchInstanceT *instance) { return slot(instance, oldAddress, oldMask, &config); });
}

uint32_t switchIp4RouteDeleteAllDynamic()
{
    return switchForEachSlot<switchIp4NoArgumentFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_DYNAMIC,
                                               [](auto slot, switchInstanceT *instance) { return slot(instance); });
}

uint32_t switchIp4DefRouteAdd(uint32_t destination, uint32_t mask, uint32_t nextHop, const uint8_t *mac,
                              uint8_t prefixLength, uint32_t vid, absPortNumT port, uint8_t toCpu, uint32_t word,
                              const void *route)
{
    return switchForEachSlot<switchIp4DefRouteAddFnT>(
        SWITCH_SLOT_IP4_DEF_ROUTE_ADD, [&](auto slot, switchInstanceT *instance) {
            return slot(instance, destination, mask, nextHop, mac, prefixLength, vid, port, toCpu, word, route);
        });
}
