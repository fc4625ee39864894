// The receive demultiplexer: every frame the switch layer keeps for the
// CPU finds its VLAN by its tag, passes the port, spanning-tree and
// VLAN-disable checks, is counted, finds the attachment that takes its type
// and passes that attachment's destination filter; consecutive frames for
// the same receive callback from the same port are handed over in one call.
// Every frame not delivered is freed here.
#include <cstring>

#include "mono.h"
#include "utlprint.h"
#include "vlanint.h"

namespace {

constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint16_t ETHERTYPE_ARP = 0x0806;
constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint16_t ETHERTYPE_IPV6 = 0x86DD;
constexpr uint32_t VID_MASK = 0x0FFF;
constexpr uint32_t FCS_SIZE = 4;
constexpr uint32_t TAGGED_HEADER = 16;
constexpr uint32_t ETHII_HEADER = 18;
constexpr uint32_t SNAP_HEADER = 26;
constexpr uint32_t ARP_SENDER_END = 36;
constexpr uint16_t LENGTH_MAX = 1500;
constexpr uint16_t LENGTH_MIN = 3;
constexpr uint8_t GVRP_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x21};
constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t BRIDGE_GROUP[5] = {0x01, 0x80, 0xC2, 0x00, 0x00};

uint16_t be16_f(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t be32_f(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void debug_f(const vlanRecordT *vlan, const char *text, uint32_t line)
{
    if (vlan != nullptr && (vlan->debugFlags & VLAN_DEBUG_MISC) != 0)
        utlPrint(vlan->debugOutput, "VLAN Dumping packet for %s (%s:%u)\r\n", text, VLAN_SOURCE, line);
}

bool isIpv4Multicast_f(const uint8_t *da)
{
    return da[0] == 0x01 && da[1] == 0x00 && da[2] == 0x5E && (da[3] & 0x80) == 0;
}

// An IPv4 ARP frame whose sender a subnet rule of a VLAN covers on the
// receiving port moves into that VLAN, and so does its sender's address.
void arpReclassify_f(switchPktT *packet, absPortNumT port)
{
    uint8_t *frame = packet->data;
    if (packet->length < ARP_SENDER_END || be16_f(frame + 16) != ETHERTYPE_ARP || be16_f(frame + 20) != ETHERTYPE_IPV4)
        return;
    const uint32_t sender = be32_f(frame + 32);
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->type != VLAN_TYPE_SUBNET && vlan->type != VLAN_TYPE_MULTIPLE)
            continue;
        for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            if ((sender & rule->rule.mask) != (rule->rule.subnet & rule->rule.mask) || rule->rule.portMap == nullptr ||
                switchPortMapIsMember(rule->rule.portMap, port) == 0)
                continue;
            const uint32_t oldVid = be16_f(frame + 14) & VID_MASK;
            const uint16_t tci = static_cast<uint16_t>((be16_f(frame + 14) & ~VID_MASK) | vlan->vid);
            frame[14] = static_cast<uint8_t>(tci >> 8);
            frame[15] = static_cast<uint8_t>(tci);
            switchMacDelete(frame + 6, oldVid);
            switchMacAdd(frame + 6, vlan->vid, port, 0, 0, 0);
            return;
        }
    }
}

// Moves data past the header and takes the header and the 4 FCS bytes off
// the lengths; the FCS may be spread over the last buffers.
void strip_f(switchPktT *packet, uint32_t headerLength)
{
    packet->data += headerLength;
    packet->length = static_cast<uint16_t>(packet->length - headerLength);
    packet->totalLength -= headerLength + FCS_SIZE;
    uint32_t buffers = 0;
    for (const switchPktT *b = packet; b != nullptr; b = b->nextBuffer)
        ++buffers;
    uint32_t remaining = FCS_SIZE;
    for (uint32_t back = buffers; back-- > 0 && remaining > 0;) {
        switchPktT *buffer = packet;
        for (uint32_t i = 0; i < back; ++i)
            buffer = buffer->nextBuffer;
        const uint32_t take = buffer->length < remaining ? buffer->length : remaining;
        buffer->length = static_cast<uint16_t>(buffer->length - take);
        remaining -= take;
    }
}

uint32_t packetBytes_f(const switchPktT *packet)
{
    uint32_t bytes = 0;
    for (const switchPktT *b = packet; b != nullptr; b = b->nextBuffer)
        bytes += b->length;
    return bytes;
}

vlanDiscrimEntryT *lookup_f(vlanDiscrimT *discrim, uint32_t value, uint16_t protocolId)
{
    if (discrim->lastMatch != nullptr && discrim->lastMatch->used != 0 && discrim->lastMatch->value == value &&
        discrim->lastMatch->protocolId == protocolId)
        return discrim->lastMatch;
    for (vlanDiscrimEntryT &entry : discrim->entries) {
        if (entry.used != 0 && entry.value == value && entry.protocolId == protocolId) {
            discrim->lastMatch = &entry;
            return &entry;
        }
    }
    return nullptr;
}

uint32_t take_f(vlanDiscrimT *discrim, uint32_t value, uint16_t protocolId, uint32_t *slot)
{
    if (vlanDiscrimEntryT *entry = lookup_f(discrim, value, protocolId); entry != nullptr) {
        ++entry->hits;
        *slot = entry->slot;
        return 1;
    }
    *slot = discrim->allSlot;
    return discrim->allFlag;
}

enum class verdictT { deliver, drop, flood };

verdictT filter_f(vlanRecordT *vlan, const vlanAttachmentT *attachment, const uint8_t *da)
{
    ifRecordT *entry = vlan->ifEntry;
    if ((da[0] & 1) != 0) {
        ++entry->ifInNUcastPkts;
        if (std::memcmp(da, BROADCAST, 6) == 0) {
            ++entry->ifInBroadcastPkts;
            return verdictT::deliver;
        }
        ++entry->ifInMulticastPkts;
        if (attachment->promiscuous != 0 ||
            (vlan->acceptAllMcast != 0 && (isIpv4Multicast_f(da) || (da[0] == 0x33 && da[1] == 0x33))))
            return verdictT::deliver;
        if ((vlan->mcastFilter[da[5] / 32] >> (da[5] % 32) & 1) != 0) {
            for (const vlanRxAddrT *addr = vlan->rxAddrList; addr != nullptr; addr = addr->next) {
                const int order = std::memcmp(addr->mac, da, 6);
                if (order == 0)
                    return verdictT::deliver;
                if (order > 0) {
                    debug_f(vlan, "unknown DMAC", __LINE__);
                    return verdictT::drop;
                }
            }
            debug_f(vlan, "undesired multicast", __LINE__);
            return verdictT::drop;
        }
        if (std::memcmp(da, BRIDGE_GROUP, 5) == 0 && (da[5] == 0x10 || (da[5] >= 0x20 && da[5] <= 0x2F)))
            return verdictT::flood;
        debug_f(vlan, "reserved multicast MAC", __LINE__);
        return verdictT::drop;
    }
    ++entry->ifInUcastPkts;
    if (std::memcmp(da, attachment->macAddress, 6) == 0 || attachment->promiscuous != 0)
        return verdictT::deliver;
    if (attachment->secondaryAddrs == nullptr) {
        debug_f(vlan, "non-local DMAC", __LINE__);
        return verdictT::drop;
    }
    for (const vlanAttachMacT *addr = attachment->secondaryAddrs; addr != nullptr; addr = addr->next) {
        if (std::memcmp(addr->mac, da, 6) == 0)
            return verdictT::deliver;
    }
    if ((vlan->debugFlags & VLAN_DEBUG_MISC) != 0)
        utlPrint(vlan->debugOutput, "VLAN Dumping packet for non-local/VRRP DMAC  (%s:%u)\r\n", VLAN_SOURCE,
                 static_cast<uint32_t>(__LINE__));
    return verdictT::drop;
}

// The frames of one pass that go to the same callback from the same port.
struct runT {
    switchPktT *first = nullptr;
    switchPktT *last = nullptr;
    const vlanAttachmentT *attachment = nullptr;
    absPortNumT port = 0;
};

void handOver_f(runT *run, const vlanRecordT *vlan)
{
    if (run->first == nullptr)
        return;
    if (vlan != nullptr && (vlan->debugFlags & VLAN_DEBUG_MISC) != 0)
        utlPrint(vlan->debugOutput, "VLAN Passing packets to protocol handler (%s:%u)\r\n", VLAN_SOURCE,
                 static_cast<uint32_t>(__LINE__));
    run->last->next = nullptr;
    if (run->attachment->chainDelivery != 0) {
        run->attachment->receive(run->first, run->port);
    } else {
        for (switchPktT *packet = run->first; packet != nullptr;) {
            switchPktT *next = packet->next;
            packet->next = nullptr;
            run->attachment->receive(packet, run->port);
            packet = next;
        }
    }
    *run = runT{};
}

void snoopLooks_f(vlanRecordT *vlan, switchPktT *packet, absPortNumT port, uint32_t headerLength)
{
    const uint8_t *payload = packet->data + headerLength;
    // IPv4 to a multicast MAC address, while snooping runs or IGMP traps to the CPU.
    const bool igmp = (igmpSnoopEnabled() != 0 || igmpTrapOn_g != 0) && (packet->dstMac[0] & 1) != 0 &&
                      packet->length > headerLength && (payload[0] >> 4) == 4;
    const bool mld = mldSnoopEnabled_g != 0 && packet->dstMac[0] == 0x33 && packet->dstMac[1] == 0x33 &&
                     headerLength == ETHII_HEADER && be16_f(packet->data + 16) == ETHERTYPE_IPV6;
    if (!igmp && !mld)
        return;
    // The looks see the frame stripped; it is put back whole afterwards.
    constexpr uint32_t BUFFERS_MAX = 64;
    uint16_t lengths[BUFFERS_MAX];
    uint32_t count = 0;
    for (const switchPktT *b = packet; b != nullptr; b = b->nextBuffer) {
        if (count == BUFFERS_MAX)
            return;
        lengths[count++] = b->length;
    }
    const uint32_t total = packet->totalLength;
    strip_f(packet, headerLength);
    if (igmp)
        igmpSnoopReceive(packet, vlan, port);
    if (mld)
        ip6MldSnoopReceive(packet, vlan, port);
    packet->data -= headerLength;
    packet->totalLength = total;
    count = 0;
    for (switchPktT *b = packet; b != nullptr; b = b->nextBuffer)
        b->length = lengths[count++];
}

}  // namespace

uint32_t vlanRxDiscriminate(vlanRecordT *vlan, switchPktT *packet, uint32_t *slot, uint32_t *headerLength)
{
    const uint8_t *frame = packet->data;
    *headerLength = TAGGED_HEADER;
    const uint16_t value = be16_f(frame + 16);
    if (value > LENGTH_MAX) {
        *headerLength = ETHII_HEADER;
        std::memcpy(packet->typeField, frame + 16, 2);
        return take_f(&vlan->ethIIDiscrim, value, 0, slot);
    }
    if (value < LENGTH_MIN)
        return 0;
    const uint8_t dsap = frame[18];
    const uint8_t ssap = frame[19];
    if (dsap == 0xAA) {
        if (packet->length < SNAP_HEADER)
            return 0;
        *headerLength = SNAP_HEADER;
        std::memcpy(packet->typeField, frame + 16, sizeof(packet->typeField));
        if (ssap != 0xAA || frame[20] != 3)
            return 0;
        const uint32_t oui = static_cast<uint32_t>(frame[21]) << 16 | static_cast<uint32_t>(frame[22]) << 8 | frame[23];
        return take_f(&vlan->snapDiscrim, oui, be16_f(frame + 24), slot);
    }
    *headerLength = ETHII_HEADER;
    std::memcpy(packet->typeField, frame + 16, 2);
    if (dsap == 0xFF) {
        if (ssap != 0xFF)
            return 0;
        *slot = vlan->rawSlot;
        return vlan->rawAllFlag;
    }
    return take_f(&vlan->llcDiscrim, dsap, 0, slot);
}

void vlanRxPkt(uint32_t, switchPktT *chain)
{
    runT run{};
    const vlanRecordT *lastVlan = nullptr;
    for (switchPktT *packet = chain; packet != nullptr;) {
        switchPktT *next = packet->next;
        packet->next = nullptr;
        // The switch layer gives the receiving port in its words of the packet.
        const absPortNumT port = switchPktInfo(packet)->port;
        packet->port = port;
        bool keep = false;
        vlanRecordT *vlan = nullptr;
        // A frame too short for its tag and type, or whose header is not in
        // its first buffer, is not looked at.
        if (packet->length >= ETHII_HEADER + FCS_SIZE && packet->totalLength >= packet->length &&
            be16_f(packet->data + 12) == ETHERTYPE_TAG) {
            arpReclassify_f(packet, port);
            std::memcpy(packet->tagCopy, packet->data + 12, sizeof(packet->tagCopy));
            const vlanKeyT key{"", static_cast<uint32_t>(be16_f(packet->data + 14) & VID_MASK)};
            vlan = vlanGetVlanPtByKey(&key);
        }
        if (vlan != nullptr && vlan->ifEntry != nullptr) {
            lastVlan = vlan;
            keep = true;
            if ((vlan->debugFlags & VLAN_DEBUG_PKT) != 0)
                vlanDebugPktDump(vlan, packet, 0);
            if (port == SWITCH_PORT_NONE || (switchPortMapIsMember(&vlan->untaggedPorts, port) == 0 &&
                                             switchPortMapIsMember(&vlan->taggedPorts, port) == 0)) {
                if ((vlan->debugFlags & VLAN_DEBUG_MISC) != 0)
                    utlPrint(vlan->debugOutput, "VLAN Dumping packet for NULL vlan (%s (%u)) or bad port (%u) (%s:%u)\r\n",
                             vlan->name, vlan->vid, port, VLAN_SOURCE, static_cast<uint32_t>(__LINE__));
                keep = false;
            } else if (stpPortForwardingGet(vlan->stpIndex, vlan->vid, port) == 0 &&
                       std::memcmp(packet->data, GVRP_DA, 6) != 0) {
                if ((vlan->debugFlags & VLAN_DEBUG_MISC) != 0)
                    utlPrint(vlan->debugOutput, "VLAN Dumping packet for vlan not set to forwarding (%s:%u)\r\n",
                             VLAN_SOURCE, static_cast<uint32_t>(__LINE__));
                keep = false;
            } else if (switchPktIsL2Control(packet) == 0 && switchPortIsVlanDisabled(port, vlan->vid) != 0) {
                if ((vlan->debugFlags & VLAN_DEBUG_MISC) != 0)
                    utlPrint(vlan->debugOutput, "VLAN Dumping packet because port disabled for vlan (%s:%u)\r\n",
                             VLAN_SOURCE, static_cast<uint32_t>(__LINE__));
                keep = false;
            }
        }
        if (keep) {
            ifRecordT *entry = vlan->ifEntry;
            entry->ifInOctets += packetBytes_f(packet);
            std::memcpy(packet->dstMac, packet->data, 6);
            std::memcpy(packet->srcMac, packet->data + 6, 6);
            uint32_t slot = 0;
            uint32_t headerLength = 0;
            const uint32_t taken = vlanRxDiscriminate(vlan, packet, &slot, &headerLength);
            packet->flagsWord = vlan->vid;
            snoopLooks_f(vlan, packet, port, headerLength);
            const vlanAttachmentT *attachment = taken != 0 && slot < VLAN_SLOT_COUNT ? vlan->protocolSlots[slot] : nullptr;
            if (attachment == nullptr || packet->totalLength < headerLength + FCS_SIZE) {
                debug_f(vlan, "unknown protocol", __LINE__);
                ++entry->ifInDiscards;
                keep = false;
            } else {
                switch (filter_f(vlan, attachment, packet->dstMac)) {
                case verdictT::deliver:
                    strip_f(packet, headerLength);
                    packet->ifWord = attachment->userData;
                    packet->protoWord = 0;
                    packet->flagsWord = vlan->vid;
                    packet->port = slot;
                    if (run.first != nullptr &&
                        (run.attachment->receive != attachment->receive || run.port != port))
                        handOver_f(&run, vlan);
                    if (run.first == nullptr) {
                        run.first = run.last = packet;
                        run.attachment = attachment;
                        run.port = port;
                    } else {
                        run.last->next = packet;
                        run.last = packet;
                    }
                    break;
                case verdictT::flood:
                    vlanRxFloodInVlan(packet, port);
                    keep = false;
                    break;
                case verdictT::drop:
                    ++entry->ifInDiscards;
                    keep = false;
                    break;
                }
            }
        }
        if (!keep)
            monoAppBufferChainFree(packet);
        packet = next;
    }
    handOver_f(&run, lastVlan);
}

void vlanRxFloodInVlan(switchPktT *packet, absPortNumT port)
{
    std::memcpy(packet->tagCopy, packet->data + 12, sizeof(packet->tagCopy));
    vlanRecordT *vlan = vlanGetVlanPt(be16_f(packet->data + 14) & VID_MASK);
    if (vlan == nullptr)
        return;
    if (stpPortForwardingGet(vlan->stpIndex, vlan->vid, port) == 0) {
        if ((vlan->debugFlags & VLAN_DEBUG_PKT) != 0) {
            utlPrint(vlan->debugOutput, "\r\nDiscarding packet: received on an STP non-Forwarding port %P for VLAN %u",
                     port, vlan->vid);
            vlanDebugPktDump(vlan, packet, 1);
        }
        return;
    }
    // The copy leaves without the FCS.
    strip_f(packet, 0);
    switchPktT *copy = switchPktCopy(packet);
    if (copy == nullptr)
        return;
    switchPortMapT tagged = vlan->taggedPorts;
    switchPortMapT untagged = vlan->untaggedPorts;
    switchTrunkReduceToMasters(&tagged);
    switchTrunkReduceToMasters(&untagged);
    switchPortMapT trunk{};
    if (switchPortGetTrunkPortMap(port, &trunk) != 0) {
        switchPortMapSubtract(&trunk, &tagged);
        switchPortMapSubtract(&trunk, &untagged);
    }
    switchPortMapRemovePort(&tagged, port);
    switchPortMapRemovePort(&untagged, port);
    stpVlanForwardingPortMapApply(vlan->vid, &tagged);
    stpVlanForwardingPortMapApply(vlan->vid, &untagged);
    copy->flagsWord = 0x4000;
    *switchPktInfo(copy) = switchPktInfoT{};
    switchPktInfo(copy)->flags = 0x4000;
    if ((vlan->debugFlags & VLAN_DEBUG_PKT) != 0)
        vlanDebugPktDump(vlan, copy, 1);
    switchTxPkt(copy, &tagged, &untagged);
}
