// Transmit: the CPU's frames leave through a VLAN with the link header the
// sending attachment asks for (addresses, the 802.1Q tag and the type,
// length or LLC/SNAP header), to one port, to the VLAN's members or to a
// given set of ports; the switch layer takes the tag off on untagged ports.
#include <cstring>

#include "mono.h"
#include "swiidle.h"
#include "vlanint.h"

namespace {

constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint32_t BUFFERS_MAX = 8;
constexpr uint32_t SNAP_EXTRA = 8;
constexpr uint32_t ADDRESSES_AND_TAG = 16;
constexpr uint32_t TX_FLAGS = 0x4000;

void put16_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void refuse_f(switchPktT *packet)
{
    if (packet->releaseOnTx != 0)
        monoAppBufferChainFree(packet);
}

void count_f(ifRecordT *entry, const uint8_t *da)
{
    constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if ((da[0] & 1) == 0) {
        ++entry->ifOutUcastPkts;
        return;
    }
    ++entry->ifOutNUcastPkts;
    ++(std::memcmp(da, BROADCAST, 6) == 0 ? entry->ifOutBroadcastPkts : entry->ifOutMulticastPkts);
}

// Checks, counts and builds the frame; the attachment, or nullptr when refused.
const vlanAttachmentT *prepare_f(switchPktT *packet, vlanRecordT *vlan, uint32_t slot)
{
    ifRecordT *entry = vlan->ifEntry;
    count_f(entry, packet->dstMac);
    const vlanAttachmentT *attachment = slot < VLAN_SLOT_COUNT ? vlan->protocolSlots[slot] : nullptr;
    if (attachment == nullptr) {
        ++entry->ifOutDiscards;
        return nullptr;
    }
    const bool snap = attachment->buildHeader != 0 && attachment->encapsulation == VLAN_ENCAP_SNAP;
    uint32_t payload = 0;
    uint32_t buffers = 0;
    for (const switchPktT *b = packet; b != nullptr; b = b->nextBuffer) {
        if (b->length == 0)
            continue;
        if (++buffers > BUFFERS_MAX) {
            ++entry->ifOutDiscards;
            return nullptr;
        }
        payload += b->length;
    }
    if (snap)
        payload += SNAP_EXTRA;
    entry->ifOutOctets += payload;
    if (attachment->buildHeader == 0)
        return attachment;

    uint8_t *at = packet->data;
    switch (attachment->encapsulation) {
    case VLAN_ENCAP_ETHII:
        at -= 2;
        if (attachment->allTypes != 0)
            std::memcpy(at, packet->typeField, 2);
        else
            put16_f(at, attachment->discrimEntry != nullptr ? attachment->discrimEntry->value : 0);
        break;
    case VLAN_ENCAP_SNAP:
        if (attachment->allTypes != 0) {
            at -= sizeof(packet->typeField);
            std::memcpy(at, packet->typeField, sizeof(packet->typeField));
        } else {
            at -= 10;
            put16_f(at, payload);
            at[2] = 0xAA;
            at[3] = 0xAA;
            at[4] = 0x03;
            const uint32_t oui = attachment->discrimEntry != nullptr ? attachment->discrimEntry->value : 0;
            at[5] = static_cast<uint8_t>(oui >> 16);
            at[6] = static_cast<uint8_t>(oui >> 8);
            at[7] = static_cast<uint8_t>(oui);
            put16_f(at + 8, attachment->discrimEntry != nullptr ? attachment->discrimEntry->protocolId : 0);
        }
        break;
    default:  // 802.2 and NetWare raw: the length of the payload
        at -= 2;
        put16_f(at, payload);
        break;
    }
    at -= 4;
    put16_f(at, ETHERTYPE_TAG);
    put16_f(at + 2, vlan->vid);
    at -= 12;
    std::memcpy(at, packet->dstMac, 6);
    std::memcpy(at + 6, attachment->ownSourceAddress != 0 ? attachment->macAddress : packet->srcMac, 6);
    const uint32_t header = static_cast<uint32_t>(packet->data - at);
    packet->data = at;
    packet->length = static_cast<uint16_t>(packet->length + header);
    packet->totalLength += header;
    return attachment;
}

void handOff_f(switchPktT *packet, vlanRecordT *vlan)
{
    if ((vlan->debugFlags & VLAN_DEBUG_PKT) != 0)
        vlanDebugPktDump(vlan, packet, 1);
    packet->releaseOnTx = 1;
    packet->flagsWord = TX_FLAGS;
    *switchPktInfo(packet) = switchPktInfoT{};
    switchPktInfo(packet)->flags = SWITCH_PKT_PORT_MAP;
}

}  // namespace

void vlanTxPkt(switchPktT *packet, absPortNumT port)
{
    vlanRecordT *vlan = vlanGetVlanPt(packet->ifWord);
    if (vlan == nullptr || vlan->ifEntry == nullptr) {
        refuse_f(packet);
        return;
    }
    if (prepare_f(packet, vlan, packet->txSlot) == nullptr) {
        refuse_f(packet);
        return;
    }
    handOff_f(packet, vlan);
    if (port != SWITCH_PORT_NONE_1) {
        switchTxPktToPort(packet, port, switchPortMapIsMember(&vlan->taggedPorts, port) != 0 ? 0 : 1);
        return;
    }
    switchPortMapT tagged = vlan->taggedPorts;
    switchPortMapT untagged = vlan->untaggedPorts;
    switchTrunkReduceToMasters(&tagged);
    switchTrunkReduceToMasters(&untagged);
    switchTxPkt(packet, &tagged, &untagged);
}

void vlanTxPktToPortMap(switchPktT *packet, uint32_t vid, uint32_t slot, const switchPortMapT *untagged,
                        const switchPortMapT *ports)
{
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan == nullptr || vlan->ifEntry == nullptr || prepare_f(packet, vlan, slot) == nullptr) {
        refuse_f(packet);
        return;
    }
    handOff_f(packet, vlan);
    switchPortMapT tagged = *ports;
    switchTrunkReduceToMasters(&tagged);
    switchPortMapSubtract(untagged, &tagged);
    switchTxPkt(packet, &tagged, untagged);
}

void vlanTxPktOnPorts(switchPktT *packet, uint32_t vid, absPortNumT ingress, const switchPortMapT *untagged,
                      const switchPortMapT *ports, const uint8_t *srcMac, const uint8_t *dstMac, uint16_t type)
{
    switchPortMapT targets = *ports;
    switchTrunkReduceToMasters(&targets);
    if (ingress != SWITCH_PORT_NONE_1 && ingress != SWITCH_PORT_NONE) {
        switchPortMapT trunk{};
        if (switchPortGetTrunkPortMap(ingress, &trunk) != 0)
            switchPortMapSubtract(&trunk, &targets);
        switchPortMapRemovePort(&targets, ingress);
    }
    switchPortMapT taggedTargets = targets;
    switchPortMapSubtract(untagged, &taggedTargets);
    switchPortMapT untaggedTargets{};
    switchPortMapAnd(&targets, untagged, &untaggedTargets);
    packet->releaseOnTx = 1;
    packet->data -= ADDRESSES_AND_TAG + 2;
    packet->length = static_cast<uint16_t>(packet->length + ADDRESSES_AND_TAG + 2);
    packet->totalLength = packet->length;
    std::memcpy(packet->data, dstMac, 6);
    std::memcpy(packet->data + 6, srcMac, 6);
    put16_f(packet->data + 12, ETHERTYPE_TAG);
    put16_f(packet->data + 14, vid);
    put16_f(packet->data + 16, type);
    packet->ifWord = vid;
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan != nullptr && (vlan->debugFlags & VLAN_DEBUG_PKT) != 0)
        vlanDebugPktDump(vlan, packet, 1);
    packet->flagsWord = TX_FLAGS;
    *switchPktInfo(packet) = switchPktInfoT{};
    switchPktInfo(packet)->flags = SWITCH_PKT_PORT_MAP;
    switchTxPkt(packet, &taggedTargets, &untaggedTargets);
}
