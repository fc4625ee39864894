// The IPv4 route operations over the instances' driver slots.
#include "swiip4.h"

#include <cstring>

#include "swiint.h"

namespace {

template <typename FnT>
FnT Slot(switchInstanceT *instance, uint32_t n)
{
    return reinterpret_cast<FnT>(switchDriverSlotGet(instance, n));
}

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
        FnT slot = Slot<FnT>(instance, n);
        if (slot != nullptr && call(slot, instance) < 0)
            ok = 0;
    }
    return ok;
}

}  // namespace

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
    return ForEachSlot<switchIp4RouteAddFnT>(SWITCH_SLOT_IP4_ROUTE_ADD, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, address, mask, nextHop, mac, flag, hwInterface, port, word, entry);
    });
}

uint32_t switchIp4RouteDelete(uint32_t address, const uint8_t *mac, uint32_t number, absPortNumT port)
{
    return ForEachSlot<switchIp4RouteDeleteFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE,
                                                [&](auto slot, switchInstanceT *instance) {
                                                    return slot(instance, address, mac, number, port);
                                                });
}

uint32_t switchIp4RouteDeleteAllByArpPt(const void *arpEntry)
{
    return ForEachSlot<switchIp4ByPointerFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_ARP,
                                              [&](auto slot, switchInstanceT *instance) { return slot(instance, arpEntry); });
}

uint32_t switchIp4DefDeleteAllByArpPt(const uint8_t *mac)
{
    return ForEachSlot<switchIp4ByPointerFnT>(SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_ARP,
                                              [&](auto slot, switchInstanceT *instance) { return slot(instance, mac); });
}

uint32_t switchIp4RouteDeleteAllByIntf(uint32_t hwInterface)
{
    return ForEachSlot<switchIp4ByValueFnT>(SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_INTF,
                                            [&](auto slot, switchInstanceT *instance) { return slot(instance, hwInterface); });
}

uint32_t switchIp4DefDeleteAllByIntf(uint32_t hwInterface)
{
    return ForEachSlot<switchIp4ByValueFnT>(SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_INTF,
                                            [&](auto slot, switchInstanceT *instance) { return slot(instance, hwInterface); });
}

uint32_t switchIp4DefRouteDelete(uint32_t destination, uint32_t mask, uint32_t nextHop)
{
    return ForEachSlot<switchIp4DefRouteDeleteFnT>(SWITCH_SLOT_IP4_DEF_ROUTE_DELETE,
                                                   [&](auto slot, switchInstanceT *instance) {
                                                       return slot(instance, destination, mask, nextHop);
                                                   });
}

uint32_t switchIp4RouteHitFlagCheck(uint32_t address)
{
    uint32_t hit = 0;
    ForEachSlot<switchIp4ByValueFnT>(SWITCH_SLOT_IP4_ROUTE_HIT_FLAG_CHECK, [&](auto slot, switchInstanceT *instance) {
        const int32_t result = slot(instance, address);
        if (result == SWITCH_IP4_ROUTE_HIT)
            hit = 1;
        return result;
    });
    return hit;
}

void switchVlanMcastPortsExclude(uint32_t vid, switchPortMapT *tagMap, switchPortMapT *portMap)
{
    ForEachSlot<switchVlanMcastPortsGetFnT>(SWITCH_SLOT_VLAN_MCAST_PORTS_GET, [&](auto slot, switchInstanceT *instance) {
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
