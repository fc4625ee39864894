// Helpers of the forwarding path: software floods of multicast frames in
// their VLAN, the switch port of a neighbour, ICMP errors about base
// packets and the IP/MAC disparity setting.
#include "ipgigmp.h"
#include "ipg.h"
#include "ipgarpint.h"
#include "ipgfwd.h"
#include "ipgpkt.h"
#include "mono.h"
#include "swiip4.h"
#include "swistatic.h"

namespace {

// Ethernet header with its VLAN tag: destination, source, tag, type.
constexpr uint32_t TAGGED_HEADER = 6 + 6 + 4 + 2;
constexpr uint32_t ICMP_UNREACHABLE = 3;
constexpr uint32_t ICMP_FRAGMENTATION_NEEDED = 4;

}  // namespace

void ipMcastFloodInVlan(switchPktT *packet, uint32_t vid, absPortNumT ingressPort, const switchPortMapT *tagMap,
                        const switchPortMapT *portMap, const uint8_t *, const uint8_t *, uint32_t kind)
{
    packet->data -= TAGGED_HEADER;
    packet->length = static_cast<uint16_t>(packet->length + TAGGED_HEADER);
    switchPktT *copy = ipPktCopy(packet);
    packet->data += TAGGED_HEADER;
    packet->length = static_cast<uint16_t>(packet->length - TAGGED_HEADER);
    if (copy == nullptr)
        return;
    copy->totalLength = copy->length;
    ipPktInfo(copy)->frameLength = copy->length;
    switchPortMapT tagged = *tagMap;
    switchPortMapT ports = *portMap;
    switchPortMapRemovePort(&tagged, ingressPort);
    switchPortMapRemovePort(&ports, ingressPort);
    if (igmpSnoopDataFilter(packet, kind) != 0)
        switchVlanMcastPortsExclude(vid, &tagged, &ports);
    // The transmit takes the untagged ports: those of the map not to be tagged.
    switchPortMapT untagged{};
    for (uint32_t w = 0; w < SWITCH_PORT_MAP_WORDS; ++w)
        untagged.word[w] = ports.word[w] & ~tagged.word[w];
    switchPortMapTxPkt(copy, ingressPort, &untagged, &ports);
}

int32_t ipArpGetSwitchPort(uint32_t address)
{
    const ipArpEntryT *entry = ipArpFind(address, nullptr);
    if (entry == nullptr)
        return -1;
    return arpIdIsVlan(entry->interfaceId) ? static_cast<int32_t>(entry->port) : 0;
}

void ipIcmpErrorSendBase(const switchPktT *packet, uint32_t value, uint32_t code, uint32_t type)
{
    const ipPktInfoT *info = ipPktInfo(packet);
    if ((info->flags & IP_PKT_HAS_BASE) == 0 || info->base == nullptr) {
        ipIcmpErrorSend(packet, value, code, type);
        return;
    }
    const switchPktT *base = info->base;
    if (type == ICMP_UNREACHABLE && code == ICMP_FRAGMENTATION_NEEDED)
        value -= info->frameLength - ipPktInfo(base)->frameLength;
    ipIcmpErrorSend(base, value, code, type);
}

uint32_t ipMacDisparityEnabled()
{
    return ipGlobal_g.macDisparity != 0 ? 1 : 0;
}
