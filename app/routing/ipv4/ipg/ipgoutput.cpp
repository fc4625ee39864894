// IPv4 header building, the Internet checksum sum and the output of the
// router's own datagrams (with a capture of them that tests turn on).
#include "ipgoutput.h"

#include <cstring>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipghelp.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"
#include "vrrp.h"

namespace {

ipOutputSinkT sink_f = nullptr;
uint16_t identification_f = 0;
// A test's capture of the datagrams handed to IP output.
constexpr size_t CAPTURE_KEPT_f = 256;
bool captureOn_f = false;
// Made on first use: a test binary turns the capture on while starting.
std::vector<std::vector<uint8_t>> &captured_f()
{
    static std::vector<std::vector<uint8_t>> captured;
    return captured;
}

uint32_t Drop(switchPktT *packet, uint32_t *counter)
{
    ++*counter;
    monoAppBufferChainFree(packet);
    return 0;
}

uint32_t ownSubnetBroadcast_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->address != 0 && logInt->mask != 0xFFFFFFFF &&
                   ((logInt->address & logInt->mask) | ~logInt->mask) == address
               ? 1
               : 0;
}

}  // namespace

uint32_t ipChecksumAdd(uint32_t sum, const uint8_t *data, uint32_t length)
{
    uint32_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    if (i < length)
        sum += static_cast<uint32_t>(data[i]) << 8;
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return sum;
}

void ipHeaderBuild(uint8_t *header, uint32_t totalLength, uint32_t protocol, uint32_t source,
                   uint32_t destination, uint32_t tos, uint32_t ttl)
{
    std::memset(header, 0, 20);
    header[0] = 0x45;
    // The DSCP override marks every header the router builds itself.
    header[1] = static_cast<uint8_t>(ipGlobal_g.dscpOverrideOn != 0 ? ipGlobal_g.dscpOverride << 2 : tos);
    ipPut16(header + 2, totalLength);
    ipPut16(header + 4, ++identification_f);
    // A datagram of the router's own gets the default TTL that management set.
    if (ttl == 0)
        ttl = ipGlobal_g.defaultTtl != 0 ? ipGlobal_g.defaultTtl : IP_TTL_DEFAULT;
    header[8] = static_cast<uint8_t>(ttl);
    header[9] = static_cast<uint8_t>(protocol);
    ipPut32(header + 12, source);
    ipPut32(header + 16, destination);
    ipPut16(header + 10, ipChecksum(header, 20));
}

void ipHeaderBuildRouterAlert(uint8_t *header, uint32_t totalLength, uint32_t protocol, uint32_t source,
                              uint32_t destination, uint32_t tos, uint32_t ttl)
{
    ipHeaderBuild(header, totalLength, protocol, source, destination, tos, ttl);
    header[0] = 0x46;
    header[1] = static_cast<uint8_t>(tos);
    header[10] = header[11] = 0;
    header[20] = 0x94;  // Router Alert, copied in every fragment
    header[21] = 4;
    header[22] = header[23] = 0;
    ipPut16(header + 10, ipChecksum(header, 24));
}

uint32_t ipPktOutputIntSet(switchPktT *packet, uint32_t source)
{
    interfaceIdT ifId = 0;
    uint32_t number = 0;
    uint32_t index = 0;
    if (ipLogIntFindByAddressIds(source, &ifId, &number, &index) == 0) {
        // A virtual router's address leaves by the logical interface whose
        // subnet holds it.
        const ipLogIntT *subnet = vrrpAddressOwnerFind(source) != 0 ? ipLogIntMatch(source) : nullptr;
        if (subnet == nullptr || subnet->ipInt == nullptr)
            return 0;
        index = subnet->ipInt->index;
        number = subnet->number;
    }
    ipPktInfo(packet)->txIpIndex = index;
    ipPktInfo(packet)->txLogInt = number;
    return 1;
}

uint32_t ipPacketOutput(switchPktT *packet, uint32_t destination)
{
    if (captureOn_f && packet->length <= packet->totalLength) {
        std::vector<std::vector<uint8_t>> &captured = captured_f();
        if (captured.size() >= CAPTURE_KEPT_f)
            captured.erase(captured.begin());
        captured.emplace_back(packet->data, packet->data + packet->length);
    }
    if (sink_f != nullptr) {
        sink_f(packet);
        return 1;
    }
    if (ipIsEnabled() == 0)
        return Drop(packet, &ipCounters_g.outDiscards);
    const uint8_t *ip = packet->data;
    if (packet->length < 20 || ip[8] == 0)
        return Drop(packet, &ipCounters_g.inHdrErrors);
    // Source 0.0.0.0 belongs to a host without an address: only the helper
    // passes such datagrams on; otherwise they leave only as limited broadcasts.
    if (ipHdrSource(ip) == 0 && destination != IP_ADDRESS_BROADCAST && ipgHelperEnabled() == 0) {
        if (ipLogIntT *local = ipLocalLogIntGet(); local != nullptr)
            ++local->counters[IP_CNT_IN_DISCARDS];
        monoAppBufferChainFree(packet);
        return 0;
    }
    ipPktInfoT *info = ipPktInfo(packet);
    info->flags |= IP_PKT_OWN;
    // To the router itself: in again through the local pseudo interface.
    // The limited broadcast has the loopback pattern's bits too, but leaves.
    const bool loopback = destination != IP_ADDRESS_BROADCAST && (destination & 0x7F000001) == 0x7F000001;
    if (ipAddressIsOwn(destination) != 0 || loopback) {
        info->rxLogInt = 0;
        ipRxEnqueue(packet, IP_INT_LOCAL_INDEX, 0, IP_L2_UNICAST);
        return 1;
    }
    const ipLogIntT *requested = ipLogIntGet(info->txIpIndex, info->txLogInt);
    const bool broadcast = destination == 0xFFFFFFFF || ipLogIntFind(ownSubnetBroadcast_f, destination, 0) != nullptr;
    if (requested != nullptr && (broadcast || ipIsMulticast(destination))) {
        // An own broadcast leaves by the interface the sender named.
        ipRouteT direct{};
        direct.dest = destination;
        direct.mask = 0xFFFFFFFF;
        direct.ipIntIndex = requested->ipInt->index;
        direct.logIntNumber = requested->number;
        direct.type = IP_ROUTE_DIRECT;
        ipPacketSend(packet, &direct, IP_KIND_BROADCAST);
        return 1;
    }
    const ipRouteT *route = ipRouteLookup(destination, IP_TOS_ANY, 0);
    if (route == nullptr || route->type == IP_ROUTE_BLACKHOLE)
        return Drop(packet, &ipCounters_g.outNoRoutes);
    ipPacketSend(packet, route, broadcast ? IP_KIND_BROADCAST : IP_KIND_UNICAST);
    return 1;
}

void ipOutputCaptureSet(uint32_t on)
{
    captureOn_f = on != 0;
    captured_f().clear();
}

std::vector<std::vector<uint8_t>> ipOutputCaptureTake()
{
    std::vector<std::vector<uint8_t>> taken;
    taken.swap(captured_f());
    return taken;
}

void ipOutputSinkSet(ipOutputSinkT sink)
{
    sink_f = sink;
}

switchPktT *ipPktFromData(const uint8_t *data, uint32_t length)
{
    constexpr uint32_t room = 100;
    switchPktT *packet = length <= MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - room ? ipPktNew(room) : nullptr;
    if (packet == nullptr) {
        ++ipCounters_g.outDiscards;
        return nullptr;
    }
    std::memcpy(packet->data, data, length);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    ipPktInfo(packet)->rxIpIndex = IP_INT_LOCAL_INDEX;
    ipPktInfo(packet)->flags = IP_PKT_OWN;
    return packet;
}

uint32_t ipOutputNoRoutesGet()
{
    return ipCounters_g.outNoRoutes;
}
