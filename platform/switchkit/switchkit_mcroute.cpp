// IPv4 multicast routing in the data path: (source, group) routes with
// the RPF VLAN, ahead of any layer-2 group entry of the frame's MAC
// address; a copy per downstream interface to its VIDX's ports in its VLAN
// with the TTL one less; a miss by the unregistered-multicast command.
#include <cstring>
#include <mutex>

#include "switchkit_mcgroupint.h"
#include "switchkit_mcrouteint.h"
#include "switchkit_routeint.h"

namespace {

constexpr uint32_t SLOT_WORDS = 4 + SK_MC_DOWNSTREAM;  // used, group, source, rpf; downstream
constexpr uint32_t IP_OFFSET = 2;
constexpr uint32_t IP_TTL = 8;
constexpr uint8_t CPU_CODE_IPV4_MULTICAST = 154;
constexpr uint8_t CPU_CODE_RPF = 165;

struct slotT {
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint32_t>, SLOT_WORDS> words{};
    // Downstream interfaces' flags: ttl threshold and exclude bit per one.
    std::array<std::atomic<uint32_t>, SK_MC_DOWNSTREAM> flags{};
};

std::mutex writeLock_f;
std::array<slotT, SK_MC_ROUTES> slots_f;
std::atomic<uint32_t> highWater_f{0};
std::array<std::array<std::atomic<bool>, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> routingPorts_f{};
std::array<std::atomic<uint32_t>, SWITCHKIT_MAX_DEVICES> unregCommand_f{};

void slotWrite(slotT &slot, const skMcRouteT *route)
{
    uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    if (route == nullptr) {
        slot.words[0].store(0, std::memory_order_relaxed);
    } else {
        slot.words[0].store(1u << 31 | route->count, std::memory_order_relaxed);
        slot.words[1].store(route->group, std::memory_order_relaxed);
        slot.words[2].store(route->source, std::memory_order_relaxed);
        slot.words[3].store((route->rpfCheck ? 1u << 16 : 0) | route->rpfVid, std::memory_order_relaxed);
        for (uint32_t i = 0; i < route->count; i++) {
            const skMcDownstreamT &d = route->downstream[i];
            slot.words[4 + i].store(uint32_t(d.vid) << 16 | d.vidx, std::memory_order_relaxed);
            slot.flags[i].store(uint32_t(d.ttlThreshold) | (d.excludeSourceVlan ? 1u << 8 : 0),
                                std::memory_order_relaxed);
        }
    }
    slot.sequence.store(sequence + 2, std::memory_order_release);
}

bool slotRead(const slotT &slot, skMcRouteT *route)
{
    for (;;) {
        uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if (before & 1) {
            continue;
        }
        uint32_t head = slot.words[0].load(std::memory_order_relaxed);
        route->count = head & 0xFF;
        route->group = slot.words[1].load(std::memory_order_relaxed);
        route->source = slot.words[2].load(std::memory_order_relaxed);
        uint32_t rpf = slot.words[3].load(std::memory_order_relaxed);
        route->rpfCheck = rpf & (1u << 16);
        route->rpfVid = uint16_t(rpf);
        for (uint32_t i = 0; i < route->count && i < SK_MC_DOWNSTREAM; i++) {
            uint32_t w = slot.words[4 + i].load(std::memory_order_relaxed);
            uint32_t flags = slot.flags[i].load(std::memory_order_relaxed);
            route->downstream[i] = {uint16_t(w >> 16), uint16_t(w), uint8_t(flags), (flags & (1u << 8)) != 0};
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) == before) {
            return (head & (1u << 31)) != 0 && route->count <= SK_MC_DOWNSTREAM;
        }
    }
}

// The slot holding a key, or -1; under the write lock only.
int slotOf(uint32_t group, uint32_t source)
{
    skMcRouteT route{};
    for (uint32_t i = 0; i < highWater_f.load(); i++) {
        if (slotRead(slots_f[i], &route) && route.group == group && route.source == source) {
            return int(i);
        }
    }
    return -1;
}

uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The frame's IPv4 header (no options), or nullptr.
const uint8_t *ipHeader_f(const skFrameT &f)
{
    if (f.payloadLength < IP_OFFSET + 20 || f.payload[IP_OFFSET] != 0x45) {
        return nullptr;
    }
    return f.payload + IP_OFFSET;
}

}  // namespace

void skMcRoutePublish(const skMcRouteT &route)
{
    std::lock_guard guard(writeLock_f);
    int at = slotOf(route.group, route.source);
    if (at < 0) {
        skMcRouteT unused{};
        for (uint32_t i = 0; i < SK_MC_ROUTES && at < 0; i++) {
            if (i >= highWater_f.load() || !slotRead(slots_f[i], &unused)) {
                at = int(i);
            }
        }
        if (at < 0) {
            return;
        }
    }
    slotWrite(slots_f[uint32_t(at)], &route);
    if (uint32_t(at) + 1 > highWater_f.load()) {
        highWater_f.store(uint32_t(at) + 1, std::memory_order_release);
    }
}

void skMcRouteRemove(uint32_t group, uint32_t source)
{
    std::lock_guard guard(writeLock_f);
    int at = slotOf(group, source);
    if (at >= 0) {
        slotWrite(slots_f[uint32_t(at)], nullptr);
    }
}

void skMcRoutesClear()
{
    std::lock_guard guard(writeLock_f);
    for (slotT &slot : slots_f) {
        slotWrite(slot, nullptr);
    }
    highWater_f.store(0);
    for (auto &device : routingPorts_f) {
        for (auto &port : device) {
            port.store(false);
        }
    }
    for (auto &command : unregCommand_f) {
        command.store(SK_UNREG_MC_FLOOD);
    }
}

bool skMcRouteFind(uint32_t group, uint32_t source, skMcRouteT *route)
{
    uint32_t end = highWater_f.load(std::memory_order_acquire);
    for (uint32_t i = 0; i < end; i++) {
        if (slotRead(slots_f[i], route) && route->group == group && route->source == source) {
            return true;
        }
    }
    return false;
}

void skMcRoutingPortSet(uint8_t device, uint8_t port, bool routing)
{
    if (device < SWITCHKIT_MAX_DEVICES && port < SWITCHKIT_MAX_PORTS) {
        routingPorts_f[device][port].store(routing);
    }
}

bool skMcRoutingPort(uint8_t device, uint8_t port)
{
    return device < SWITCHKIT_MAX_DEVICES && port < SWITCHKIT_MAX_PORTS &&
           routingPorts_f[device][port].load(std::memory_order_relaxed);
}

void skUnregMcCommandSet(uint8_t device, uint32_t command)
{
    if (device < SWITCHKIT_MAX_DEVICES) {
        unregCommand_f[device].store(command & 3);
    }
}

uint32_t skUnregMcCommand(uint8_t device)
{
    return device < SWITCHKIT_MAX_DEVICES ? unregCommand_f[device].load(std::memory_order_relaxed) : 0;
}

bool skMcRouteFrame(skDeviceT &device, const skFrameT &f)
{
    const uint8_t *ip = ipHeader_f(f);
    skMcRouteT route{};
    if (ip == nullptr || !skMcRouteFind(be32(ip + 16), be32(ip + 12), &route)) {
        return false;
    }
    if (route.rpfCheck && f.vid != route.rpfVid) {
        skPathCpuSend(device, f, CPU_CODE_RPF);
        return true;
    }
    if (ip[IP_TTL] <= 1) {
        return true;
    }
    // One rewritten frame (the TTL one less) for every copy; each copy
    // takes its downstream VLAN.
    // The copies come from the router's MAC address once it is known.
    uint8_t router[6];
    const uint8_t *source = skRouterMac(router) ? router : f.addresses + 6;
    skFrameT copy = skRoutedFrame(device, f, f.addresses, source, 0);
    bool toCpu = false;
    for (uint32_t i = 0; i < route.count; i++) {
        const skMcDownstreamT &d = route.downstream[i];
        if (ip[IP_TTL] <= d.ttlThreshold || (d.excludeSourceVlan && d.vid == f.vid)) {
            continue;
        }
        // A downstream group holding the CPU gives it the frame (once).
        toCpu = toCpu || skGroupEntryCpu(skGroupRead(device, d.vidx));
        copy.vid = d.vid;
        skPathScratchReset(device.routeScratch);
        std::array<uint32_t, SK_VLAN_WORDS> vlan;
        skVlanRead(device, d.vid, &vlan);
        skPathGroupOut(device, copy, vlan, d.vidx);
    }
    if (toCpu) {
        skPathCpuSend(device, f, CPU_CODE_IPV4_MULTICAST);
    }
    return true;
}

bool skMcMissFrame(skDeviceT &device, const skFrameT &f)
{
    if (ipHeader_f(f) == nullptr) {
        return false;
    }
    switch (skUnregMcCommand(device.number)) {
    case SK_UNREG_MC_DROP:
        device.counters.discarded.fetch_add(1, std::memory_order_relaxed);
        return true;
    case SK_UNREG_MC_CPU:
        skPathCpuSend(device, f, CPU_CODE_IPV4_MULTICAST);
        return true;
    case SK_UNREG_MC_FLOOD_CPU:
        skPathCpuSend(device, f, CPU_CODE_IPV4_MULTICAST);
        return false;
    default:
        return false;
    }
}
