// The layer-2 pipeline of one device: ingress checks and VLAN
// classification, spanning-tree state, MAC-filter traps, learning,
// forwarding by the shared table, flooding over the fabric, egress tagging
// and padding, and frames to the CPU. Nothing here allocates: a frame is
// built at most once per tagging variant in the device's scratch buffers.
#include <cstring>

#include "switchkit_cos.h"
#include "switchkit_fdb.h"
#include "switchkit_mcgroupint.h"
#include "switchkit_mcrouteint.h"
#include "switchkit_pathint.h"
#include "switchkit_pcepathint.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"
#include "switchkit_routeint.h"
#include "switchkit_trunkint.h"
#include "switchkit_vlan.h"

namespace {

// Why a frame went to the CPU (the receive descriptor's CPU code).
constexpr uint8_t CPU_CODE_ADDRESS = 1;    // a table entry sends its address to the CPU
constexpr uint8_t CPU_CODE_MAC_FILTER = 2; // a MAC filter traps it
constexpr uint8_t CPU_CODE_FLOODED = 3;    // a broadcast or unregistered multicast
constexpr uint8_t CPU_CODE_MIRRORED = 4;   // forwarded and copied to the CPU
constexpr uint8_t CPU_CODE_IPV4_MULTICAST = 154;
constexpr uint8_t CPU_CODE_ROUTER_MAC = 5;  // to the router's MAC, not routed
constexpr uint8_t CPU_CODE_POLICY = 6;      // a policy rule traps or copies it
constexpr uint8_t CPU_CODE_IGMP = 7;        // IGMP snooping
constexpr uint8_t CPU_CODE_TEST = 8;        // received on a port in test mode
constexpr uint8_t CPU_CODE_ARP = 248;

constexpr uint16_t ETHERTYPE_ARP = 0x0806;
constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint8_t IP_PROTOCOL_IGMP = 2;
constexpr uint32_t HEADER_BYTES = 14;
constexpr uint32_t ADDRESS_BYTES = 12;
constexpr uint32_t TAG_BYTES = 4;
constexpr uint32_t CRC_BYTES = 4;

// MAC counter indices (their register order).
constexpr uint32_t MC_RX_OCTETS = static_cast<uint32_t>(switchKitMacCounterT::GoodOctetsRcv);
constexpr uint32_t MC_RX_UNICAST = static_cast<uint32_t>(switchKitMacCounterT::GoodPktsRcv);
constexpr uint32_t MC_RX_BROADCAST = static_cast<uint32_t>(switchKitMacCounterT::BroadcastPktsRcv);
constexpr uint32_t MC_RX_MULTICAST = static_cast<uint32_t>(switchKitMacCounterT::MulticastPktsRcv);
constexpr uint32_t MC_SIZE_64 = static_cast<uint32_t>(switchKitMacCounterT::Pkts64);
constexpr uint32_t MC_TX_OCTETS = static_cast<uint32_t>(switchKitMacCounterT::GoodOctetsSent);
constexpr uint32_t MC_TX_UNICAST = static_cast<uint32_t>(switchKitMacCounterT::GoodPktsSent);
constexpr uint32_t MC_TX_MULTICAST = static_cast<uint32_t>(switchKitMacCounterT::MulticastPktsSent);
constexpr uint32_t MC_TX_BROADCAST = static_cast<uint32_t>(switchKitMacCounterT::BroadcastPktsSent);
constexpr uint32_t MC_DROP_EVENTS = static_cast<uint32_t>(switchKitMacCounterT::DropEvents);
constexpr uint32_t MC_OVERSIZE = static_cast<uint32_t>(switchKitMacCounterT::OversizePkts);
constexpr uint32_t MC_RX_ERROR = static_cast<uint32_t>(switchKitMacCounterT::MacRcvError);

using vlanWordsT = std::array<uint32_t, SK_VLAN_WORDS>;


uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

void count(std::atomic<uint64_t> &counter, uint64_t n = 1)
{
    counter.fetch_add(n, std::memory_order_relaxed);
}

bool isBroadcast(const uint8_t *mac)
{
    static constexpr uint8_t all[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return std::memcmp(mac, all, 6) == 0;
}

uint32_t sizeBin(uint32_t lengthWithCrc)
{
    static constexpr std::array<uint32_t, 5> limits = {64, 127, 255, 511, 1023};
    for (uint32_t i = 0; i < limits.size(); i++) {
        if (lengthWithCrc <= limits[i]) {
            return MC_SIZE_64 + i;
        }
    }
    return MC_SIZE_64 + uint32_t(limits.size());
}

void addressCount(skPortT &port, const uint8_t *destination, uint32_t unicast, uint32_t broadcast,
                  uint32_t multicast)
{
    if (isBroadcast(destination)) {
        count(port.mac[broadcast]);
    } else if (destination[0] & 1) {
        count(port.mac[multicast]);
    } else {
        count(port.mac[unicast]);
    }
}

// The length of a frame's untagged variant: padded to the least frame.
uint32_t untaggedLengthOf(const skFrameT &f)
{
    const uint32_t n = ADDRESS_BYTES + f.payloadLength;
    return n < SK_MIN_FRAME ? SK_MIN_FRAME : n;
}

const uint8_t *untaggedBuild(skScratchT &s, const skFrameT &f, uint32_t *length)
{
    if (!s.untaggedBuilt) {
        const uint32_t n = ADDRESS_BYTES + f.payloadLength;
        s.untaggedLength = untaggedLengthOf(f);
        if (f.payload == f.addresses + ADDRESS_BYTES && n == s.untaggedLength) {
            // Whole where it is (as it came in untagged, or as the router
            // rewrote it): it leaves from there without a copy.
            s.untaggedData = f.addresses;
        } else {
            std::memcpy(s.untagged.data(), f.addresses, ADDRESS_BYTES);
            std::memcpy(s.untagged.data() + ADDRESS_BYTES, f.payload, f.payloadLength);
            std::memset(s.untagged.data() + n, 0, s.untaggedLength - n);
            s.untaggedData = s.untagged.data();
        }
        s.untaggedBuilt = true;
    }
    *length = s.untaggedLength;
    return s.untaggedData;
}

const uint8_t *taggedBuild(skScratchT &s, const skFrameT &f, uint32_t *length)
{
    if (!s.taggedBuilt) {
        const uint16_t tpid = f.tpid != 0 ? f.tpid : SK_TPID;
        const uint16_t tci = uint16_t(skCosEgressPriority(f) << 13 | (f.vid & 0xFFF));
        const uint8_t tag[TAG_BYTES] = {uint8_t(tpid >> 8), uint8_t(tpid), uint8_t(tci >> 8), uint8_t(tci)};
        const uint32_t n = ADDRESS_BYTES + TAG_BYTES + f.payloadLength;
        s.taggedLength = untaggedLengthOf(f) + TAG_BYTES;
        if (f.payload == f.addresses + ADDRESS_BYTES + TAG_BYTES && n == s.taggedLength &&
            std::memcmp(f.addresses + ADDRESS_BYTES, tag, TAG_BYTES) == 0) {
            // It came in with the very tag it leaves with: out from where it is.
            s.taggedData = f.addresses;
        } else {
            std::memcpy(s.tagged.data(), f.addresses, ADDRESS_BYTES);
            std::memcpy(s.tagged.data() + ADDRESS_BYTES, tag, TAG_BYTES);
            std::memcpy(s.tagged.data() + ADDRESS_BYTES + TAG_BYTES, f.payload, f.payloadLength);
            std::memset(s.tagged.data() + n, 0, s.taggedLength - n);
            s.taggedData = s.tagged.data();
        }
        s.taggedBuilt = true;
    }
    *length = s.taggedLength;
    return s.taggedData;
}

void scratchReset(skScratchT &s)
{
    s.untaggedBuilt = false;
    s.taggedBuilt = false;
}

// A frame leaves a port, tagged or not. Its egress queue is asked for room
// before the frame is built, so a frame the queue refuses is never copied.
void portSend(skDeviceT &device, uint8_t number, const skFrameT &f, bool tagged)
{
    skPortT &port = device.ports[number];
    if (!port.enabled.load(std::memory_order_relaxed) ||
        port.forcedDown.load(std::memory_order_relaxed) ||
        !port.linkUp.load(std::memory_order_relaxed)) {
        count(device.counters.egressDropped);
        return;
    }
    const uint32_t length = untaggedLengthOf(f) + (tagged ? TAG_BYTES : 0);
    // The port takes no frame above its receive size (its tag aside).
    if (length > port.maxFrame.load(std::memory_order_relaxed) + (tagged ? TAG_BYTES : 0)) {
        count(device.counters.egressDropped);
        return;
    }
    if (!skEgressAdmit(device, number, f.cos.trafficClass, f.cos.dropPrecedence)) {
        return;
    }
    uint32_t built = 0;
    const uint8_t *data = tagged ? taggedBuild(*f.scratch, f, &built) : untaggedBuild(*f.scratch, f, &built);
    skEgressOut(device, number, data, built, f.cos.trafficClass);
    if (port.txMirror.load(std::memory_order_relaxed)) {
        skMirrorSend(data, built);
    }
}

uint8_t cpuCodeOf(const skFrameT &f)
{
    if (f.payloadLength >= 2 && be16(f.payload) == ETHERTYPE_ARP) {
        return CPU_CODE_ARP;
    }
    if ((f.addresses[0] & 1) && f.payloadLength >= 2 && be16(f.payload) == ETHERTYPE_IPV4) {
        return CPU_CODE_IPV4_MULTICAST;
    }
    return CPU_CODE_FLOODED;
}

bool isIgmp(const skFrameT &f)
{
    // EtherType, then the IPv4 header's protocol at byte 9.
    return f.payloadLength >= 2 + 10 && be16(f.payload) == ETHERTYPE_IPV4 &&
           f.payload[2 + 9] == IP_PROTOCOL_IGMP;
}

}  // namespace

bool skPortRawSend(skDeviceT &device, uint8_t number, const uint8_t *data, uint32_t length)
{
    skPortT &port = device.ports[number];
    if (!port.enabled.load(std::memory_order_relaxed) ||
        port.forcedDown.load(std::memory_order_relaxed) ||
        !port.linkUp.load(std::memory_order_relaxed)) {
        count(device.counters.egressDropped);
        return false;
    }
    // The wire queues the frame; the pass sends its ports' queues at its end.
    if (port.wire.egress == nullptr) {
        count(device.counters.egressDropped);
        return false;
    }
    port.wire.egress(port.wire.context, data, length);
    device.flushPorts |= uint64_t{1} << number;
    count(port.mac[MC_TX_OCTETS], length + CRC_BYTES);
    addressCount(port, data, MC_TX_UNICAST, MC_TX_BROADCAST, MC_TX_MULTICAST);
    count(port.mac[sizeBin(length + CRC_BYTES)]);
    return true;
}

namespace {

// Whether the frame's ingress port may send one more frame to the CPU now;
// counted when not. Frames from the fabric and the CPU were counted against
// their port where they came in.
bool cpuTrapAllowed(skDeviceT &device, const skFrameT &f)
{
    if (f.sourcePort >= device.portCount) {
        return true;
    }
    skPortT &port = device.ports[f.sourcePort];
    if (skBucketTake(port.cpuBucket, skGlobal().cpuTrapRate.load(std::memory_order_relaxed), skClockNow(),
                     SWITCHKIT_CPU_TRAP_HOLD_MS)) {
        return true;
    }
    count(device.counters.cpuRateDropped);
    count(port.mac[MC_DROP_EVENTS]);
    return false;
}

// The frame goes to the CPU tagged with its VID and priority, within its
// ingress port's CPU trap rate.
void cpuSend(skDeviceT &device, const skFrameT &f, uint8_t code)
{
    if (!cpuTrapAllowed(device, f)) {
        return;
    }
    skGlobalT &g = skGlobal();
    uint8_t queue = f.cos.trafficClass;
    if (code == CPU_CODE_MAC_FILTER) {
        queue = g.controlClass.load(std::memory_order_relaxed);
    } else if (code == CPU_CODE_ARP || isIgmp(f)) {
        queue = g.arpIgmpClass.load(std::memory_order_relaxed);
    }
    if (f.classMarked) {
        queue = f.cos.trafficClass;
    }
    int forced = g.forcedCpuCode.load(std::memory_order_relaxed);
    switchKitCpuFrameT frame{};
    frame.device = device.number;
    frame.sourcePort = f.sourcePort;
    frame.cpuCode = forced >= 0 ? uint8_t(forced) : code;
    frame.queue = queue & 7;
    frame.vid = f.vid;
    frame.priority = skCosEgressPriority(f);
    frame.data = taggedBuild(*f.scratch, f, &frame.length);
    count(device.counters.trapped);
    const switchKitDeviceSideT *side = skDeviceSide();
    if (side == nullptr || side->cpuFrameDeliver == nullptr || side->cpuFrameDeliver(frame) != GT_OK) {
        count(device.counters.cpuDropped);
    }
}

// A frame of a port in test mode goes to the CPU as it came off the wire
// (an untagged one takes the port's VID in the CPU's tag), within the
// port's CPU trap rate.
void testCaptureSend(skDeviceT &device, uint8_t portNumber, const uint8_t *frame, uint32_t length)
{
    skFrameT f{};
    f.sourcePort = portNumber;
    if (!cpuTrapAllowed(device, f)) {
        return;
    }
    const bool tagged = be16(frame + ADDRESS_BYTES) == SK_TPID;
    switchKitCpuFrameT out{};
    out.device = device.number;
    out.sourcePort = portNumber;
    out.cpuCode = CPU_CODE_TEST;
    out.vid = tagged ? uint16_t(be16(frame + ADDRESS_BYTES + 2) & 0xFFF)
                     : device.ports[portNumber].pvid.load(std::memory_order_relaxed);
    out.priority = tagged ? uint8_t(frame[ADDRESS_BYTES + 2] >> 5) : 0;
    out.data = frame;
    out.length = length;
    count(device.counters.trapped);
    const switchKitDeviceSideT *side = skDeviceSide();
    if (side == nullptr || side->cpuFrameDeliver == nullptr || side->cpuFrameDeliver(out) != GT_OK) {
        count(device.counters.cpuDropped);
    }
}

uint8_t stateOf(const skDeviceT &device, const vlanWordsT &vlan, uint8_t port)
{
    uint32_t stg = (vlan[0] >> SWITCHKIT_VLAN_STG_SHIFT) & 0xFF;
    return device.stp[stg][port].load(std::memory_order_relaxed);
}

// Whether a flooded frame leaves by this port as far as trunks go: a
// trunk's frames never go back into it, and a trunk takes one copy, by the
// member its selection picks (on whichever device that member is).
bool trunkFloodTakes(const skDeviceT &device, const skFrameT &f, uint8_t port)
{
    uint8_t trunk = skTrunkOfPort(device.number, port);
    if (trunk == 0) {
        return true;
    }
    uint32_t member = 0;
    return trunk != f.sourceTrunk && skTrunkSelect(trunk, f, &member) &&
           (member & 0xFFFF) == (uint32_t{device.number} << 8 | port);
}

// Every forwarding member of the VLAN on this device but the source.
void floodLocal(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, int sourcePort,
                bool unknownUnicast)
{
    for (uint8_t p = 0; p < device.portCount; p++) {
        if (p == sourcePort || !skVlanMember(vlan, p) ||
            stateOf(device, vlan, p) != GT_STP_FORWARDING || !trunkFloodTakes(device, f, p) ||
            !skAuthEgress(device, p, f)) {
            continue;
        }
        if (unknownUnicast && device.ports[p].unknownUnicastFilter.load(std::memory_order_relaxed)) {
            continue;
        }
        portSend(device, p, f, skVlanTagged(vlan, p));
    }
}

void fabricSend(skDeviceT &far, const skFrameT &f, skFabricModeT mode, uint8_t port, uint16_t vidx)
{
    skQueuePut(far, [&](skItemT &item) {
        item.kind = skItemKindT::FABRIC;
        item.mode = mode;
        item.port = port;
        item.vid = f.vid;
        item.priority = skCosEgressPriority(f);
        item.trafficClass = f.cos.trafficClass;
        item.sourceTrunk = f.sourceTrunk;
        item.vidx = vidx;
        item.usePortMask = false;
        std::memcpy(item.data.data(), f.addresses, ADDRESS_BYTES);
        std::memcpy(item.data.data() + ADDRESS_BYTES, f.payload, f.payloadLength);
        item.length = ADDRESS_BYTES + f.payloadLength;
    });
}

// The other devices the fabric reaches, each once.
void floodFabric(skDeviceT &device, const skFrameT &f, skFabricModeT mode)
{
    if (!device.fabric.load(std::memory_order_relaxed)) {
        return;
    }
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        skDeviceT *far = skDevice(d);
        if (far != nullptr && far != &device && far->fabric.load(std::memory_order_relaxed)) {
            fabricSend(*far, f, mode, 0, 0);
        }
    }
}

// A multicast group's ports on this device (the VLAN tags them), with a
// trunk's one copy; never the source port or trunk.
void groupLocal(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint16_t vidx)
{
    uint64_t entry = skGroupRead(device, vidx);
    for (uint8_t p = 0; p < device.portCount; p++) {
        if (p == f.sourcePort || !skGroupEntryHas(entry, p) || stateOf(device, vlan, p) != GT_STP_FORWARDING ||
            !trunkFloodTakes(device, f, p) || !skAuthEgress(device, p, f)) {
            continue;
        }
        portSend(device, p, f, skVlanTagged(vlan, p));
    }
}

// A group's ports on this device and, across the fabric, on the others.
void groupOut(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint16_t vidx)
{
    groupLocal(device, f, vlan, vidx);
    if (!device.fabric.load(std::memory_order_relaxed)) {
        return;
    }
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        skDeviceT *far = skDevice(d);
        if (far != nullptr && far != &device && far->fabric.load(std::memory_order_relaxed)) {
            fabricSend(*far, f, skFabricModeT::GROUP, 0, vidx);
        }
    }
}

// A frame to a group: its ports on every device, and the CPU once (from
// the device it came in by) when the group has it.
void groupSend(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint16_t vidx)
{
    uint64_t entry = skGroupRead(device, vidx);
    if (!(entry & SK_GROUP_IN_USE)) {
        count(device.counters.discarded);
        return;
    }
    if (skGroupEntryCpu(entry)) {
        cpuSend(device, f, cpuCodeOf(f));
    }
    groupOut(device, f, vlan, vidx);
}

void flood(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, bool unknownUnicast)
{
    floodLocal(device, f, vlan, f.sourcePort, unknownUnicast);
    floodFabric(device, f, unknownUnicast ? skFabricModeT::UNKNOWN_FLOOD : skFabricModeT::FLOOD);
}

// A known unicast to a device port: here, or across the fabric.
void unicastSend(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan,
                 const skFdbEntryT &entry)
{
    if (entry.device != device.number) {
        skDeviceT *far = skDevice(entry.device);
        if (far == nullptr || !device.fabric.load(std::memory_order_relaxed) ||
            !far->fabric.load(std::memory_order_relaxed)) {
            count(device.counters.discarded);
            return;
        }
        fabricSend(*far, f, skFabricModeT::PORT, entry.portOrTrunk, 0);
        return;
    }
    uint8_t port = entry.portOrTrunk;
    if (port == f.sourcePort || port >= device.portCount) {
        count(device.counters.discarded);
        return;
    }
    if (stateOf(device, vlan, port) != GT_STP_FORWARDING ||
        (skGlobal().egressFiltering.load(std::memory_order_relaxed) && !skVlanMember(vlan, port))) {
        count(device.counters.stpDropped);
        return;
    }
    if (!skAuthEgress(device, port, f)) {
        count(device.counters.discarded);
        return;
    }
    portSend(device, port, f, skVlanTagged(vlan, port));
}

// A known unicast to a trunk: out of the member the selection picks,
// never back into the trunk it came from.
void trunkSend(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint8_t trunk)
{
    uint32_t member = 0;
    if (trunk == f.sourceTrunk || !skTrunkSelect(trunk, f, &member)) {
        count(device.counters.discarded);
        return;
    }
    skFdbEntryT entry{};
    entry.device = uint8_t(member >> 8);
    entry.portOrTrunk = uint8_t(member);
    unicastSend(device, f, vlan, entry);
}

void forward(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan)
{
    skFdbSlotT slot{};
    skMacT destination;
    std::memcpy(destination.data(), f.addresses, 6);
    bool group = destination[0] & 1;
    // IPv4 multicast from a port routing it: its (source, group) route
    // first, then the bridge.
    const bool mcRouting = group && !isBroadcast(f.addresses) && f.payloadLength >= 2 &&
                           be16(f.payload) == ETHERTYPE_IPV4 && f.sourcePort < device.portCount &&
                           skMcRoutingPort(device.number, f.sourcePort);
    if (mcRouting && skMcRouteFrame(device, f)) {
        return;
    }
    bool known = skFdbFind(destination, f.vid, &slot);
    if (known) {
        const skFdbEntryT &entry = slot.entry;
        // A router MAC: IPv4 from a routing port is routed, the rest trapped.
        if (entry.daRoute && !group) {
            if (skPortRouting(device.number, f.sourcePort) && f.payloadLength >= 2 &&
                be16(f.payload) == ETHERTYPE_IPV4) {
                skRouteFrame(device, f);
            } else {
                cpuSend(device, f, CPU_CODE_ROUTER_MAC);
            }
            return;
        }
        switch (entry.daCommand) {
        case GT_MAC_CMD_DISCARD:
            count(device.counters.discarded);
            return;
        case GT_MAC_CMD_CPU:
        case GT_MAC_CMD_CONTROL:
            cpuSend(device, f, CPU_CODE_ADDRESS);
            return;
        case GT_MAC_CMD_MIRROR_CPU:
            cpuSend(device, f, CPU_CODE_MIRRORED);
            break;
        default:
            break;
        }
        if (!entry.trunk && entry.portOrTrunk == SWITCHKIT_CPU_PORT) {
            cpuSend(device, f, CPU_CODE_ADDRESS);
            return;
        }
        if (!group && entry.trunk) {
            trunkSend(device, f, vlan, entry.portOrTrunk);
            return;
        }
        if (!group) {
            unicastSend(device, f, vlan, entry);
            return;
        }
        if (entry.vidx >= SWITCHKIT_MC_VIDX_FIRST) {
            groupSend(device, f, vlan, entry.vidx);
            return;
        }
        // A group address without a group: the VLAN's members take it.
        flood(device, f, vlan, false);
        return;
    }
    skPortT &port = device.ports[f.sourcePort];
    uint64_t now = skClockNow();
    // IPv4 multicast of no route and no layer-2 entry: the unregistered command.
    if (mcRouting && skMcMissFrame(device, f)) {
        return;
    }
    if (!group) {
        if (!skBucketTake(port.unknownBucket, skGlobal().unknownRate.load(std::memory_order_relaxed), now)) {
            count(device.counters.stormDropped);
            return;
        }
        flood(device, f, vlan, true);
        return;
    }
    // Unregistered multicast, by kind, when the device drops it.
    bool ipv4 = f.payloadLength >= 2 && be16(f.payload) == ETHERTYPE_IPV4;
    if (!isBroadcast(f.addresses) && (ipv4 ? device.dropUnregisteredIpMc.load(std::memory_order_relaxed)
                                           : device.dropUnregisteredNonIpMc.load(std::memory_order_relaxed))) {
        count(device.counters.discarded);
        return;
    }
    if ((isBroadcast(f.addresses) || skGlobal().multicastWithBroadcast.load(std::memory_order_relaxed)) &&
        !skBucketTake(port.broadcastBucket, port.broadcastBucket.rate.load(std::memory_order_relaxed), now)) {
        count(device.counters.stormDropped);
        return;
    }
    // Broadcast ARP reaches the CPU from a port trapping it even when the
    // VLAN does not have the CPU.
    bool arpTrap = port.arpBroadcastTrap.load(std::memory_order_relaxed) && isBroadcast(f.addresses) &&
                   f.payloadLength >= 2 && be16(f.payload) == ETHERTYPE_ARP;
    bool cpuTakes = (vlan[0] & SWITCHKIT_VLAN_CPU) &&
                    !(isBroadcast(f.addresses) && skGlobal().cpuBroadcastFilter.load(std::memory_order_relaxed));
    if (cpuTakes || arpTrap) {
        cpuSend(device, f, cpuCodeOf(f));
    }
    flood(device, f, vlan, false);
}

}  // namespace

void skPathCpuSend(skDeviceT &device, const skFrameT &f, uint8_t code)
{
    cpuSend(device, f, code);
}

void skPathPortOut(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint8_t targetDevice,
                   uint8_t port)
{
    skFdbEntryT entry{};
    entry.device = targetDevice;
    entry.portOrTrunk = port;
    unicastSend(device, f, vlan, entry);
}

void skPathTrunkOut(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint8_t trunk)
{
    trunkSend(device, f, vlan, trunk);
}

void skPathScratchReset(skScratchT &s)
{
    scratchReset(s);
}

void skPathGroupOut(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, uint16_t vidx)
{
    groupOut(device, f, vlan, vidx);
}

namespace {

// The frame's VID and priority from its tag, its subnet or protocol, or
// the port; false when it has none. With nested VLANs a core port's tag
// is the device's tag type, and a customer port's frames are untagged
// whatever they carry (the core tag is pushed on the way out).
bool classify(const skDeviceT &device, uint8_t number, const uint8_t *frame, uint32_t length,
              skFrameT *f)
{
    const skPortT &port = device.ports[number];
    uint16_t tpid = SK_TPID;
    bool nested = skGlobal().nestedVlans.load(std::memory_order_relaxed);
    if (nested) {
        tpid = device.nestedTpid.load(std::memory_order_relaxed);
        f->tpid = tpid;
    }
    bool customer = nested && !port.nestedCore.load(std::memory_order_relaxed);
    f->addresses = frame;
    f->tagged = !customer && length >= HEADER_BYTES + TAG_BYTES && be16(frame + ADDRESS_BYTES) == tpid;
    uint16_t vid = 0;
    if (f->tagged) {
        uint16_t tci = be16(frame + 14);
        vid = tci & 0xFFF;
        f->cos.userPriority = uint8_t(tci >> 13);
        f->payload = frame + ADDRESS_BYTES + TAG_BYTES;
        f->payloadLength = length - ADDRESS_BYTES - TAG_BYTES;
    } else {
        f->cos.userPriority = 0;
        f->payload = frame + ADDRESS_BYTES;
        f->payloadLength = length - ADDRESS_BYTES;
    }
    if (vid == 0 && !f->tagged) {
        vid = skClassVid(device, number, *f);
    }
    if (vid == 0) {
        vid = port.pvid.load(std::memory_order_relaxed);
    }
    f->vid = vid;
    return vid != 0;
}

// A policy action: false when it ends the frame here (dropped by the
// action or by its traffic conditioner, or trapped). Its conditioner
// meters the frame as the port counted it.
bool policyApply(skDeviceT &device, const uint8_t *frame, uint32_t length, const skPceActionT &action, skFrameT &f)
{
    if (action.command == SK_PCE_DROP) {
        count(device.counters.policyDropped);
        return false;
    }
    if (action.copyToAnalyzer) {
        skMirrorSend(frame, length);
    }
    const uint32_t bytes = (length < SK_MIN_FRAME ? SK_MIN_FRAME : length) + CRC_BYTES;
    if (!skCosApply(device, action, bytes, f)) {
        count(device.counters.policyDropped);
        return false;
    }
    if (action.command == SK_PCE_TRAP) {
        cpuSend(device, f, CPU_CODE_POLICY);
        return false;
    }
    if (action.copyToCpu) {
        cpuSend(device, f, CPU_CODE_POLICY);
    }
    return true;
}

// Everything entering a private-edge port goes to its uplink port or
// trunk, wherever its destination is; false when the port has none.
bool privateEdgeSend(skDeviceT &device, const skFrameT &f, const vlanWordsT &vlan, const skPortT &port)
{
    uint32_t edge = port.privateEdge.load(std::memory_order_relaxed);
    if (!(edge & SK_PRIVATE_EDGE_ON) || !skGlobal().privateEdge.load(std::memory_order_relaxed)) {
        return false;
    }
    if (edge & SK_PRIVATE_EDGE_TRUNK) {
        trunkSend(device, f, vlan, uint8_t(edge & 0x3F));
        return true;
    }
    skFdbEntryT entry{};
    entry.device = uint8_t(edge >> 8);
    entry.portOrTrunk = uint8_t(edge);
    unicastSend(device, f, vlan, entry);
    return true;
}

}  // namespace

void skPathWireFrame(skDeviceT &device, uint8_t portNumber, const uint8_t *frame, uint32_t length)
{
    skPortT &port = device.ports[portNumber];
    skCountersT &c = device.counters;
    count(c.framesIn);
    scratchReset(device.scratch);
    if (!port.enabled.load(std::memory_order_relaxed) ||
        port.forcedDown.load(std::memory_order_relaxed) ||
        !port.linkUp.load(std::memory_order_relaxed)) {
        count(port.mac[MC_DROP_EVENTS]);
        return;
    }
    // Too short for its header, or for the tag its EtherType announces.
    if (length < HEADER_BYTES ||
        (be16(frame + ADDRESS_BYTES) == SK_TPID && length < HEADER_BYTES + TAG_BYTES)) {
        count(c.malformed);
        count(port.mac[MC_RX_ERROR]);
        return;
    }
    if (length > port.maxFrame.load(std::memory_order_relaxed) + TAG_BYTES ||
        (length > port.maxFrame.load(std::memory_order_relaxed) &&
         be16(frame + ADDRESS_BYTES) != SK_TPID)) {
        count(c.oversize);
        count(port.mac[MC_OVERSIZE]);
        return;
    }
    uint32_t wireLength = length < SK_MIN_FRAME ? SK_MIN_FRAME : length;
    count(port.mac[MC_RX_OCTETS], wireLength + CRC_BYTES);
    addressCount(port, frame, MC_RX_UNICAST, MC_RX_BROADCAST, MC_RX_MULTICAST);
    count(port.mac[sizeBin(wireLength + CRC_BYTES)]);

    if (port.testCapture.load(std::memory_order_relaxed)) {
        testCaptureSend(device, portNumber, frame, length);
        return;
    }

    // 1. Ingress: VLAN classification and filtering.
    skFrameT f{};
    f.sourcePort = portNumber;
    f.sourceTrunk = skTrunkOfPort(device.number, portNumber);
    f.scratch = &device.scratch;
    skGlobalT &g = skGlobal();
    if (port.rxMirror.load(std::memory_order_relaxed)) {
        skMirrorSend(frame, length);
    }
    if (!classify(device, portNumber, frame, length, &f) ||
        f.vid >= g.vidRange.load(std::memory_order_relaxed)) {
        count(c.vlanDropped);
        return;
    }
    vlanWordsT vlan;
    skVlanRead(device, f.vid, &vlan);
    if (!(vlan[0] & SWITCHKIT_VLAN_VALID)) {
        count(c.vlanDropped);
        return;
    }
    if (!skVlanMember(vlan, portNumber) && port.ingressFilter.load(std::memory_order_relaxed)) {
        count(c.ingressFiltered);
        return;
    }

    // Port authorisation: a port that is not authorised passes only its
    // authorised stations; its EAPOL frames to the authenticator go to the
    // CPU alone, never across the switch.
    switch (skAuthIngress(device, portNumber, f)) {
    case skAuthInT::PASS:
        break;
    case skAuthInT::TO_CPU:
        cpuSend(device, f, CPU_CODE_MAC_FILTER);
        return;
    case skAuthInT::DROP:
        count(c.discarded);
        return;
    }

    // Policy: the engine's action drops the frame, traps it, or lets it go
    // on with its copies and marks; a redirect takes the place of bridging.
    skCosIngressClass(device, f);
    skPceActionT policy{};
    const bool policyMatched = skPceMatch(device, frame, length, f, &policy);
    if (policyMatched && !policyApply(device, frame, length, policy, f)) {
        return;
    }
    // IGMP from a snooping port is the CPU's alone.
    if (port.igmpSnoop.load(std::memory_order_relaxed) && isIgmp(f)) {
        cpuSend(device, f, CPU_CODE_IGMP);
        return;
    }

    // 2, 3. Spanning-tree state; MAC filters trap whatever the state.
    uint8_t state = stateOf(device, vlan, portNumber);
    const uint8_t *source = frame + 6;
    uint32_t command = 0;
    bool filtered = port.macFilter.load(std::memory_order_relaxed) &&
                    skMacFilterMatch(frame, source, &command);
    if (filtered && command == GT_MAC_CMD_CPU) {
        cpuSend(device, f, CPU_CODE_MAC_FILTER);
        return;
    }
    if (state != GT_STP_FORWARDING && state != GT_STP_LEARNING) {
        count(c.stpDropped);
        return;
    }
    if (filtered && command == GT_MAC_CMD_DISCARD) {
        count(c.discarded);
        return;
    }

    // 4. Learning.
    const skLearnModeT learning = skLearnModeOf(device, port);
    if (learning != skLearnModeT::OFF && !(source[0] & 1) &&
        ((vlan[0] & SWITCHKIT_VLAN_LEARN) || learning == skLearnModeT::CONTROLLED ||
         learning == skLearnModeT::REPORT)) {
        skMacT mac;
        std::memcpy(mac.data(), source, 6);
        skFdbLearn(device, portNumber, f.sourceTrunk, mac, f.vid, learning == skLearnModeT::REPORT);
    }
    if (state == GT_STP_LEARNING) {
        count(c.stpDropped);
        return;
    }
    if (filtered && command == GT_MAC_CMD_MIRROR_CPU) {
        cpuSend(device, f, CPU_CODE_MAC_FILTER);
    }

    // 5, 6, 7. Forwarding, egress, the CPU.
    if (policyMatched && policy.redirect) {
        skPceRedirectSend(device, f, policy.outLif);
    } else if (!privateEdgeSend(device, f, vlan, port)) {
        forward(device, f, vlan);
    }
}

namespace {

void fabricRun(skDeviceT &device, const skItemT &item)
{
    if (item.mode == skFabricModeT::RAW) {
        if (item.port < device.portCount) {
            skPortRawSend(device, item.port, item.data.data(), item.length);
        }
        return;
    }
    skFrameT f{};
    f.addresses = item.data.data();
    f.payload = item.data.data() + ADDRESS_BYTES;
    f.payloadLength = item.length - ADDRESS_BYTES;
    f.vid = item.vid;
    // The ingress device settled the frame's class and priority.
    f.cos.userPriority = item.priority;
    f.cos.trafficClass = item.trafficClass;
    f.priorityMarked = true;
    f.sourcePort = SWITCHKIT_CPU_PORT;
    f.sourceTrunk = item.sourceTrunk;
    f.tagged = true;
    f.scratch = &device.scratch;
    if (skGlobal().nestedVlans.load(std::memory_order_relaxed)) {
        f.tpid = device.nestedTpid.load(std::memory_order_relaxed);
    }
    vlanWordsT vlan;
    skVlanRead(device, f.vid, &vlan);
    if (!(vlan[0] & SWITCHKIT_VLAN_VALID)) {
        count(device.counters.vlanDropped);
        return;
    }
    if (item.mode == skFabricModeT::GROUP) {
        groupLocal(device, f, vlan, item.vidx);
        return;
    }
    if (item.mode == skFabricModeT::PORT) {
        skFdbEntryT entry{};
        entry.device = device.number;
        entry.portOrTrunk = item.port;
        unicastSend(device, f, vlan, entry);
        return;
    }
    floodLocal(device, f, vlan, -1, item.mode == skFabricModeT::UNKNOWN_FLOOD);
}

// A frame from the CPU's transmit ring: out of the one port (tagged as the
// VLAN entry says) or the ports of the mask (tagged as the mask says).
void cpuTransmitRun(skDeviceT &device, const skItemT &item)
{
    skFrameT f{};
    const uint8_t *frame = item.data.data();
    f.addresses = frame;
    bool tagged = item.length >= HEADER_BYTES + TAG_BYTES && be16(frame + ADDRESS_BYTES) == SK_TPID;
    uint32_t offset = ADDRESS_BYTES + (tagged ? TAG_BYTES : 0);
    f.payload = frame + offset;
    f.payloadLength = item.length - offset;
    f.vid = item.vid;
    // The CPU gives the frame its class (its queue) and its priority.
    f.cos.userPriority = tagged ? uint8_t(be16(frame + 14) >> 13) : item.priority;
    f.cos.trafficClass = item.trafficClass;
    f.priorityMarked = true;
    f.sourcePort = SWITCHKIT_CPU_PORT;
    f.scratch = &device.txScratch;
    if (f.vid == 0 && tagged) {
        f.vid = be16(frame + 14) & 0xFFF;
    }
    if (item.usePortMask) {
        for (uint8_t p = 0; p < device.portCount; p++) {
            if (item.memberMask >> p & 1) {
                portSend(device, p, f, item.taggedMask >> p & 1);
            }
        }
        return;
    }
    vlanWordsT vlan;
    skVlanRead(device, f.vid, &vlan);
    bool tagOut = (vlan[0] & SWITCHKIT_VLAN_VALID) && skVlanTagged(vlan, item.port);
    portSend(device, item.port, f, tagOut);
}

}  // namespace

void skPathRunItem(skDeviceT &device, const skItemT &item)
{
    switch (item.kind) {
    case skItemKindT::WIRE:
        skPathWireFrame(device, item.port, item.data.data(), item.length);
        return;
    case skItemKindT::FABRIC:
        scratchReset(device.scratch);
        fabricRun(device, item);
        return;
    case skItemKindT::CPU_TX:
        scratchReset(device.txScratch);
        cpuTransmitRun(device, item);
        return;
    }
}
