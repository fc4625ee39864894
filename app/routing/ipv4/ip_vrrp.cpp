// The VRRP virtual router MAC addresses: 00-00-5E-00-01 and any last byte.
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
