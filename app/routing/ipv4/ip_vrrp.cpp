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

}  // namespace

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
