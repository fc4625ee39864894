// VRRP as the switch and ARP reach it: the virtual router MAC addresses
// (00-00-5E-00-01 and any last byte); no virtual router runs yet.
#include <cstring>

#include "ip.h"

uint32_t vrrpMacIsVirtual(const uint8_t *mac)
{
    constexpr uint8_t VRRP_PREFIX[] = {0x00, 0x00, 0x5E, 0x00, 0x01};
    return std::memcmp(mac, VRRP_PREFIX, sizeof VRRP_PREFIX) == 0 ? 1 : 0;
}

namespace {

uint32_t vrrpEnabled_f = 0;

// One adopted address of a Master virtual router (address 0: a free slot).
struct adoptedT {
    uint32_t address;
    uint32_t interfaceIndex;
    uint32_t type;
};
constexpr uint32_t ADOPTED_MAX_f = 255;  // one per virtual router id
adoptedT adopted_f[ADOPTED_MAX_f];

adoptedT *adoptedFind_f(uint32_t address)
{
    for (adoptedT &slot : adopted_f) {
        if (slot.address == address)
            return &slot;
    }
    return nullptr;
}

}  // namespace

uint32_t vrrpAdoptedAddressSet(uint32_t address, uint32_t interfaceIndex, uint32_t type, uint32_t adopted)
{
    if (address == 0)
        return 0;
    adoptedT *slot = adoptedFind_f(address);
    if (adopted == 0) {
        if (slot == nullptr)
            return 0;
        *slot = adoptedT{};
        return 1;
    }
    if (slot == nullptr)
        slot = adoptedFind_f(0);
    if (slot == nullptr)
        return 0;
    *slot = adoptedT{address, interfaceIndex, type};
    return 1;
}

uint32_t vrrpAdoptedAddressFind(uint32_t address, uint32_t *interfaceIndex, uint32_t *type)
{
    const adoptedT *slot = address != 0 ? adoptedFind_f(address) : nullptr;
    if (slot == nullptr)
        return 0;
    if (interfaceIndex != nullptr)
        *interfaceIndex = slot->interfaceIndex;
    if (type != nullptr)
        *type = slot->type;
    return 1;
}

uint32_t vrrpIsEnabled() { return vrrpEnabled_f; }

void vrrpEnabledSet(uint32_t enabled) { vrrpEnabled_f = enabled != 0 ? 1 : 0; }

uint32_t vrrpArpReceive(switchPktT *, const ipIntT *, const ipLogIntT *, uint32_t, uint32_t)
{
    return 0;
}

uint32_t vrrpMasterFind(uint32_t, uint32_t)
{
    return 0;
}

const uint8_t *vrrpVirtualMacGet(uint32_t router)
{
    static uint8_t mac[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x00};
    mac[5] = static_cast<uint8_t>(router);
    return mac;
}

void vrrpArpProxyReply(const uint8_t *, const ipIntT *, uint32_t, uint32_t) {}
