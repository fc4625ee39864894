// The virtual MAC of a Master in the receive-address lists of its VLAN or
// ETH interface and in the switch's forwarding table, the VRRP group
// address joined on the interface, and the advertisement's way onto the
// link.
#include "eth.h"
#include "ip.h"
#include "ipgarppkt.h"
#include "swiprim.h"
#include "vlan.h"
#include "vrrpint.h"

namespace {

constexpr const char *LOG_SOURCE_f = "vrrpmac";
constexpr uint32_t LOG_SEVERITY_f = 6;
constexpr uint8_t GROUP_MAC_f[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x12};
constexpr uint16_t ETHERTYPE_IPV4_f = 0x0800;
// switchMacAdd: a static entry that sends the frames to the CPU.
constexpr absPortNumT CPU_PORT_f = SWITCH_PORT_NONE_1;

bool IsEth(const ipIntT *ipInt)
{
    return ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH;
}

// The receive-address code of adding or deleting the MAC on one slot of
// the interface's ETH unit or VLAN.
uint32_t ReceiveAddressSet(const ipIntT *ipInt, const uint8_t *mac, uint32_t slot, bool add)
{
    const uint32_t number = ipIfIdNumber(ipInt->ifId);
    if (IsEth(ipInt))
        return add ? ethStationAddressAdd(mac, number, slot) : ethStationAddressDelete(mac, number, slot);
    return add ? vlanAttachMacAdd(mac, number, slot) : vlanAttachMacDelete(mac, number, slot);
}

uint32_t IpSlot(const ipIntT *ipInt)
{
    return IsEth(ipInt) ? ipInt->ethIpHandle : ipInt->vlanIpHandle;
}

uint32_t ArpSlot(const ipIntT *ipInt)
{
    return IsEth(ipInt) ? ipInt->ethArpHandle : ipInt->vlanArpHandle;
}

void ReceiveAddressDelete(const ipIntT *ipInt, const uint8_t *mac, uint32_t slot, uint32_t vrid)
{
    const uint32_t code = ReceiveAddressSet(ipInt, mac, slot, false);
    if (code != 0)
        vrrpLog(LOG_SOURCE_f, __LINE__, VRRP_LOG_MASTR, LOG_SEVERITY_f,
                "vrrp%u: Failed to delete virtual MAC from receive address list. code %u", vrid, code);
}

}  // namespace

uint32_t vrrpVirtualMacInstall(const ipIntT *ipInt, uint32_t vrid)
{
    const uint8_t *mac = vrrpVirtualMacGet(vrid);
    const uint32_t code = ReceiveAddressSet(ipInt, mac, IpSlot(ipInt), true);
    if (code != 0 || IsEth(ipInt))
        return code;
    if (switchMacAdd(mac, ipIfIdNumber(ipInt->ifId), CPU_PORT_f, 1, 0, 0) != 0)
        vrrpLog(LOG_SOURCE_f, __LINE__, VRRP_LOG_MASTR, LOG_SEVERITY_f,
                "vrrp%u: Failed to add virtual MAC to switch L3 tables", vrid);
    return 0;
}

uint32_t vrrpVirtualMacArpInstall(const ipIntT *ipInt, uint32_t vrid)
{
    const uint8_t *mac = vrrpVirtualMacGet(vrid);
    return ReceiveAddressSet(ipInt, mac, ArpSlot(ipInt), true);
}

void vrrpVirtualMacIpRemove(const ipIntT *ipInt, uint32_t vrid)
{
    const uint8_t *mac = vrrpVirtualMacGet(vrid);
    ReceiveAddressDelete(ipInt, mac, IpSlot(ipInt), vrid);
    if (!IsEth(ipInt) && switchMacDelete(mac, ipIfIdNumber(ipInt->ifId)) != 0)
        vrrpLog(LOG_SOURCE_f, __LINE__, VRRP_LOG_MASTR, LOG_SEVERITY_f,
                "vrrp%u: Failed to delete virtual MAC from switch tables", vrid);
}

void vrrpVirtualMacRemove(const ipIntT *ipInt, uint32_t vrid)
{
    vrrpVirtualMacIpRemove(ipInt, vrid);
    ReceiveAddressDelete(ipInt, vrrpVirtualMacGet(vrid), ArpSlot(ipInt), vrid);
}

void vrrpGroupMembershipSet(uint32_t join, uint32_t vrid)
{
    const vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr)
        return;
    // The group stays joined while any router over the interface runs: the
    // first to start joins it and the last to stop leaves it.
    for (uint32_t other = 1; other <= VRRP_VRID_MAX; ++other) {
        const vrrpVrT *peer = vrrp_g.vrTable[other];
        if (other != vrid && peer != nullptr && peer->ifType == vr->ifType && peer->ifNumber == vr->ifNumber &&
            peer->state != VRRP_STATE_INITIAL)
            return;
    }
    if (vr->ifType == VRRP_IF_TYPE_ETH) {
        if (join != 0)
            ethMulticastAddressAdd(GROUP_MAC_f, vr->ifNumber);
        else
            ethMulticastAddressDelete(GROUP_MAC_f, vr->ifNumber);
    } else if (vr->ifType == VRRP_IF_TYPE_VLAN) {
        if (join != 0)
            vlanMulticastAddressAdd(GROUP_MAC_f, vr->ifNumber);
        else
            vlanMulticastAddressDelete(GROUP_MAC_f, vr->ifNumber);
    }
}

uint32_t vrrpAdvertisementTransmit(const vrrpVrT *vr, const ipIntT *ipInt, switchPktT *packet, uint32_t length)
{
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    if (IsEth(ipInt))
        arpEthTransmit(ipInt, packet, IpSlot(ipInt), GROUP_MAC_f, vr->virtualMac, ETHERTYPE_IPV4_f);
    else
        arpVlanTransmit(ipInt, packet, IpSlot(ipInt), GROUP_MAC_f, vr->virtualMac, IP_ARP_NO_PORT,
                        ETHERTYPE_IPV4_f);
    return 1;
}
