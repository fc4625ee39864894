// The IPv4 routing interface and network route operations over the
// instances' driver slots.
#include "swiip4intf.h"

#include "swiip4.h"
#include "swiint.h"

namespace {

// Calls `call` with every active instance whose slot n is filled; 1 when
// none answered below 0.
template <typename FnT, typename CallT>
uint32_t ForEachSlot(uint32_t n, CallT call)
{
    uint32_t ok = 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        auto slot = reinterpret_cast<FnT>(switchDriverSlotGet(instance, n));
        if (slot != nullptr && call(slot, instance) < 0)
            ok = 0;
    }
    return ok;
}

}  // namespace

uint32_t switchIp4IntfAdd(uint32_t *hwInterface, const uint8_t *mac, uint32_t vid, uint32_t address, uint32_t mask)
{
    const uint32_t ok =
        ForEachSlot<switchIp4IntfAddFnT>(SWITCH_SLOT_IP4_INTF_ADD, [&](auto slot, switchInstanceT *instance) {
            return slot(instance, hwInterface, mac, vid, address, mask);
        });
    if (hwInterface != nullptr)
        *hwInterface = vid;
    return ok;
}

uint32_t switchIp4IntfDelete(uint32_t address)
{
    return ForEachSlot<switchIp4IntfDeleteFnT>(SWITCH_SLOT_IP4_INTF_DELETE, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, address);
    });
}

uint32_t switchIp4RouteDeleteAllDynamic()
{
    return ForEachSlot<switchIp4NoArgumentFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_DYNAMIC,
                                               [](auto slot, switchInstanceT *instance) { return slot(instance); });
}

uint32_t switchIp4DefRouteAdd(uint32_t destination, uint32_t mask, uint32_t nextHop, const uint8_t *mac,
                              uint8_t prefixLength, uint32_t vid, absPortNumT port, uint8_t toCpu, uint32_t word,
                              const void *route)
{
    return ForEachSlot<switchIp4DefRouteAddFnT>(
        SWITCH_SLOT_IP4_DEF_ROUTE_ADD, [&](auto slot, switchInstanceT *instance) {
            return slot(instance, destination, mask, nextHop, mac, prefixLength, vid, port, toCpu, word, route);
        });
}
