// What the IPv4 core, ARP and the switch layer ask VRRP about virtual
// addresses, virtual MACs and the interfaces the routers run over.
#include <cstring>

#include "ip.h"
#include "ipgbytes.h"
#include "vrrpint.h"

namespace {

constexpr uint8_t VIRTUAL_MAC_PREFIX_f[5] = {0x00, 0x00, 0x5E, 0x00, 0x01};
constexpr uint32_t ANY_INTERFACE_f = 0;
constexpr uint32_t ARP_SENDER_ADDRESS_f = 14;

// The first Master router (VRID order) that owns the address (any address
// for 0), runs over the interface of that type and number (any interface
// for type ANY_INTERFACE_f) and, when `adopting`, adopts its addresses;
// nullptr when none.
const vrrpVrT *MasterFind(uint32_t address, uint32_t type, uint32_t number, bool adopting)
{
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        const vrrpVrT *vr = vrrp_g.vrTable[vrid];
        if (vr == nullptr || vr->state != VRRP_STATE_MASTER || (adopting && vr->adopt == 0))
            continue;
        if (type != ANY_INTERFACE_f && (vr->ifType != type || vr->ifNumber != number))
            continue;
        if (address == 0 || vrrpAddressOwned(vr, address) != 0)
            return vr;
    }
    return nullptr;
}

}  // namespace

uint32_t vrrpIsEnabled()
{
    return vrrp_g.enabled;
}

uint32_t vrrpVrRunsOver(const vrrpVrT *vr, interfaceIdT ifId)
{
    return vrrpInterfaceId(vr->ifType, vr->ifNumber) == ifId ? 1 : 0;
}

uint32_t vrrpMacIsVirtual(const uint8_t *mac)
{
    return std::memcmp(mac, VIRTUAL_MAC_PREFIX_f, sizeof VIRTUAL_MAC_PREFIX_f) == 0 ? 1 : 0;
}

const uint8_t *vrrpVirtualMacGet(uint32_t router)
{
    if (const vrrpVrT *vr = vrrpVrGet(router); vr != nullptr)
        return vr->virtualMac;
    // Every VRID has its MAC, whether or not a router has it now.
    static uint8_t mac[6];
    std::memcpy(mac, VIRTUAL_MAC_PREFIX_f, sizeof VIRTUAL_MAC_PREFIX_f);
    mac[5] = static_cast<uint8_t>(router);
    return mac;
}

uint32_t vrrpVirtualMacMasterGet(const uint8_t *mac)
{
    if (vrrpMacIsVirtual(mac) == 0)
        return 0;
    const vrrpVrT *vr = vrrpVrGet(mac[5]);
    return vr != nullptr && vr->state == VRRP_STATE_MASTER ? vr->vrid : 0;
}

uint32_t vrrpMasterFind(uint32_t address, uint32_t interfaceNumber, uint32_t interfaceType)
{
    const vrrpVrT *vr =
        interfaceType != ANY_INTERFACE_f ? MasterFind(address, interfaceType, interfaceNumber, false) : nullptr;
    return vr != nullptr ? vr->vrid : 0;
}

uint32_t vrrpMasterAddress(uint32_t address)
{
    return address != 0 && MasterFind(address, ANY_INTERFACE_f, 0, false) != nullptr ? 1 : 0;
}

uint32_t vrrpAdoptedAddressFind(uint32_t address, uint32_t *interfaceType, uint32_t *interfaceNumber)
{
    const vrrpVrT *vr = address != 0 ? MasterFind(address, ANY_INTERFACE_f, 0, true) : nullptr;
    if (interfaceType != nullptr)
        *interfaceType = vr != nullptr ? vr->ifType : 0;
    if (interfaceNumber != nullptr)
        *interfaceNumber = vr != nullptr ? vr->ifNumber : 0;
    return vr != nullptr ? 1 : 0;
}

uint32_t vrrpAddressOwnerFind(uint32_t address)
{
    for (uint32_t vrid = 1; address != 0 && vrid <= VRRP_VRID_MAX; ++vrid) {
        const vrrpVrT *vr = vrrp_g.vrTable[vrid];
        if (vr != nullptr && vrrpAddressOwned(vr, address) != 0)
            return vrid;
    }
    return 0;
}

uint32_t vrrpArpSenderIsVirtual(const uint8_t *arp)
{
    return vrrpMasterAddress(ipGet32(arp + ARP_SENDER_ADDRESS_f));
}

uint32_t vrrpInterfaceInUse(interfaceIdT ifId)
{
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        const vrrpVrT *vr = vrrp_g.vrTable[vrid];
        if (vr != nullptr && vrrpVrRunsOver(vr, ifId) != 0)
            return 1;
    }
    return 0;
}

uint32_t vrrpSourceAddressGet(uint32_t vrid)
{
    const vrrpVrT *vr = vrrpVrGet(vrid);
    const ipIntT *ipInt = vr != nullptr ? vrrpIpIntGet(vr) : nullptr;
    const ipLogIntT *primary = ipInt != nullptr ? ipLogIntPrimaryGet(ipInt) : nullptr;
    return primary != nullptr ? primary->address : 0;
}

void vrrpIpAddressChange(uint32_t, uint32_t, uint32_t) {}
