// The routing step of the data path: an IPv4 frame to the router's MAC
// from a routing port is checked, looked up in virtual router 0's
// prefixes, sent by its next hop's route entry (an ECMP group's member by
// the addresses' hash) with the next hop's MAC, the router's MAC, the
// outLif's VLAN and port or trunk and its TTL one less; anything the
// hardware cannot route goes to the CPU.
#include <cstring>

#include "switchkit_ipv4.h"
#include "switchkit_reg.h"
#include "switchkit_routeint.h"
#include "switchkit_trunk.h"
#include "switchkit_trunkint.h"
#include "switchkit_vlan.h"

namespace {

// The CPU codes of frames the router traps.
constexpr uint8_t CPU_CODE_IP_HEADER = 160;  // a bad header, options
constexpr uint8_t CPU_CODE_TTL = 161;        // TTL 1 or 0
constexpr uint8_t CPU_CODE_ROUTE = 162;      // no route, a trap next hop, a next hop deleted
constexpr uint8_t CPU_CODE_MTU = 163;        // above the route entry's MTU
constexpr uint8_t CPU_CODE_ROUTER_IP = 164;  // to one of the router's addresses

constexpr uint32_t ADDRESS_BYTES = 12;
constexpr uint32_t IP_OFFSET = 2;  // after the EtherType
constexpr uint32_t IP_HEADER = 20;
constexpr uint32_t IP_TTL = 8;
constexpr uint32_t IP_CHECKSUM = 10;

constexpr uint32_t OUTLIF_KIND_PORT = 2;
constexpr uint32_t OUTLIF_KIND_TRUNK = 3;
constexpr uint32_t GLOBAL_COUNTS = SK_IPV4_SETS;

uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void count(std::atomic<uint64_t> &counter, uint64_t n = 1)
{
    counter.fetch_add(n, std::memory_order_relaxed);
}

void trap(skDeviceT &device, const skFrameT &f, uint8_t code)
{
    count(device.ipv4[GLOBAL_COUNTS].traps);
    skPathCpuSend(device, f, code);
}

// A header the router forwards: IPv4 without options, its lengths within
// the frame and its checksum right.
bool headerSound(const skFrameT &f, uint32_t *totalLength)
{
    if (f.payloadLength < IP_OFFSET + IP_HEADER) {
        return false;
    }
    const uint8_t *ip = f.payload + IP_OFFSET;
    uint32_t total = uint32_t(ip[2]) << 8 | ip[3];
    if (ip[0] != 0x45 || total < IP_HEADER || IP_OFFSET + total > f.payloadLength) {
        return false;
    }
    *totalLength = total;
    return skIpv4Checksum(ip, IP_HEADER) == 0;
}

}  // namespace

void skRouteFrame(skDeviceT &device, const skFrameT &f)
{
    skIpv4CountsT &all = device.ipv4[GLOBAL_COUNTS];
    const auto &registers = SwitchKitRegAddr().ipv4Regs;
    count(all.packets);
    SwitchKitCounterAdd(device.number, registers.glRcvPckt, 1);
    uint32_t total = 0;
    if (!headerSound(f, &total)) {
        trap(device, f, CPU_CODE_IP_HEADER);
        return;
    }
    count(all.octets, total);
    SwitchKitCounter64Add(device.number, registers.glRcvOctetLow, total);
    const uint8_t *ip = f.payload + IP_OFFSET;
    uint32_t destination = be32(ip + 16);
    if (skRouterAddress(destination)) {
        trap(device, f, CPU_CODE_ROUTER_IP);
        return;
    }
    if (ip[IP_TTL] <= 1) {
        trap(device, f, CPU_CODE_TTL);
        return;
    }
    uint16_t id = SK_NEXT_HOP_TRAP;
    skNextHopViewT nextHop{};
    if (!skPrefixLookup(destination, &id) || id == SK_NEXT_HOP_TRAP || !skNextHopRead(id, &nextHop)) {
        trap(device, f, CPU_CODE_ROUTE);
        return;
    }
    const skRouteEntryT &entry =
        nextHop.entries[nextHop.count == 1 ? 0 : skFrameHash(f, SWITCHKIT_TRUNK_HASH_IPBOTH) % nextHop.count];
    skNextHopHit(id);
    skIpv4CountsT &set = device.ipv4[entry.counterSet % SK_IPV4_SETS];
    count(set.packets);
    count(set.octets, total);
    SwitchKitCounterAdd(device.number, registers.ipCounSet[entry.counterSet % SK_IPV4_SETS].rcvPckt, 1);
    switch (entry.command) {
    case SWITCHKIT_ROUTE_CMD_ROUTE:
        break;
    case SWITCHKIT_ROUTE_CMD_DROP:
        count(set.discards);
        count(all.discards);
        SwitchKitCounterAdd(device.number, registers.glDiscPckt, 1);
        return;
    default:
        count(set.traps);
        trap(device, f, CPU_CODE_ROUTE);
        return;
    }
    if (total > entry.mtu) {
        count(set.traps);
        trap(device, f, CPU_CODE_MTU);
        return;
    }

    // The frame as it leaves: the next hop's MAC to, the router's from.
    skFrameT routed = skRoutedFrame(device, f, entry.mac.data(), f.addresses, uint16_t((entry.outLif >> 16) & 0xFFF));
    if (!entry.ttlDecrement) {
        // Put back what the rewrite took off.
        uint8_t *outIp = device.routed.data() + ADDRESS_BYTES + IP_OFFSET;
        outIp[IP_TTL]++;
        outIp[IP_CHECKSUM] = 0;
        outIp[IP_CHECKSUM + 1] = 0;
        uint16_t sum = skIpv4Checksum(outIp, IP_HEADER);
        outIp[IP_CHECKSUM] = uint8_t(sum >> 8);
        outIp[IP_CHECKSUM + 1] = uint8_t(sum);
    }
    std::array<uint32_t, SK_VLAN_WORDS> vlan;
    skVlanRead(device, routed.vid, &vlan);
    uint32_t kind = entry.outLif >> 28;
    if (kind == OUTLIF_KIND_TRUNK) {
        skPathTrunkOut(device, routed, vlan, uint8_t(entry.outLif & 0x3F));
    } else if (kind == OUTLIF_KIND_PORT) {
        skPathPortOut(device, routed, vlan, uint8_t((entry.outLif >> 8) & 0x7F), uint8_t(entry.outLif));
    } else {
        count(set.traps);
        trap(device, f, CPU_CODE_ROUTE);
    }
}

skFrameT skRoutedFrame(skDeviceT &device, const skFrameT &in, const uint8_t *destination, const uint8_t *source,
                       uint16_t vid)
{
    uint8_t *out = device.routed.data();
    std::memmove(out + ADDRESS_BYTES, in.payload, in.payloadLength);
    std::memmove(out + 6, source, 6);
    std::memmove(out, destination, 6);
    uint8_t *outIp = out + ADDRESS_BYTES + IP_OFFSET;
    outIp[IP_TTL]--;
    outIp[IP_CHECKSUM] = 0;
    outIp[IP_CHECKSUM + 1] = 0;
    uint16_t sum = skIpv4Checksum(outIp, IP_HEADER);
    outIp[IP_CHECKSUM] = uint8_t(sum >> 8);
    outIp[IP_CHECKSUM + 1] = uint8_t(sum);
    skFrameT routed{};
    routed.addresses = out;
    routed.payload = out + ADDRESS_BYTES;
    routed.payloadLength = in.payloadLength;
    routed.vid = vid;
    routed.cos = in.cos;
    routed.priorityMarked = in.priorityMarked;
    routed.sourcePort = SWITCHKIT_CPU_PORT;
    routed.tpid = in.tpid;
    routed.scratch = &device.routeScratch;
    skPathScratchReset(device.routeScratch);
    return routed;
}
