// ARP's frames on VLAN interfaces.
#include "ipgarppkt.h"
#include "vlan.h"

void arpVlanTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t slot, const uint8_t *dstMac,
                     const uint8_t *srcMac, absPortNumT port, uint16_t type, uint32_t txClass)
{
    const uint32_t vid = arpIdNumber(arpIntId(ipInt));
    const vlanRecordT *vlan = vid < VLAN_VID_LIMIT ? vlanTable_g[vid] : nullptr;
    const vlanAttachmentT *attachment = vlan != nullptr && slot < VLAN_SLOT_COUNT ? vlan->protocolSlots[slot] : nullptr;
    if (attachment != nullptr && attachment->buildHeader == 0)
        arpLinkHeaderBuild(packet, dstMac, srcMac, vid, type);
    packet->ifWord = vid;
    packet->txSlot = static_cast<uint8_t>(slot);
    packet->releaseOnTx = 1;
    packet->txClass = static_cast<uint16_t>(txClass);
    std::memcpy(packet->dstMac, dstMac, 6);
    std::memcpy(packet->srcMac, srcMac, 6);
    vlanTxPkt(packet, port);
}

uint32_t arpPortInVlan(uint32_t vid, absPortNumT port)
{
    return vlanIsPortTagged(vid, port) != 0 || vlanIsPortUntagged(vid, port) != 0 ? 1 : 0;
}
