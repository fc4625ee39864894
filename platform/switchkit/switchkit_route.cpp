// The data path's IPv4 unicast tables: next hops under their sequence
// locks, the prefix table, the router's own addresses and the input LIFs
// that route.
#include <atomic>
#include <bit>

#include "switchkit_ipv4.h"
#include "switchkit_routeint.h"

namespace {

constexpr uint32_t ENTRY_WORDS = 5;  // command | flags, outLif, MTU, MAC high, MAC low
constexpr uint32_t PREFIX_SLOTS_BITS = 19;
constexpr uint32_t PREFIX_SLOTS = 1u << PREFIX_SLOTS_BITS;
constexpr uint32_t ROUTER_ADDRESSES = 256;

// A prefix slot: bit 63 used, bit 62 removed (the probe goes on past it),
// bits 40-55 the next hop, 32-37 the length, 0-31 the address.
constexpr uint64_t SLOT_USED = 1ull << 63;
constexpr uint64_t SLOT_REMOVED = 1ull << 62;

struct nextHopSlotT {
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> count{0};
    std::array<std::array<std::atomic<uint32_t>, ENTRY_WORDS>, SK_ECMP_WIDTH> words{};
    std::atomic<bool> hit{false};
};

std::array<nextHopSlotT, SK_NEXT_HOP_SLOTS> nextHops_f;
std::array<std::atomic<uint64_t>, PREFIX_SLOTS> prefixes_f{};
// How many prefixes of each length are present; a look-up tries only those.
std::array<uint32_t, 33> lengthCount_f{};
std::atomic<uint64_t> lengths_f{0};
std::array<std::atomic<uint32_t>, ROUTER_ADDRESSES> routerAddresses_f{};
std::atomic<uint32_t> routerAddressCount_f{0};
std::array<std::array<std::atomic<bool>, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> routingPorts_f{};
std::atomic<bool> routerOn_f{false};
// The router's MAC address (the source of the frames it sends by multicast
// routes) in the low 48 bits, with a set mark above them; 0 while unknown.
constexpr uint64_t ROUTER_MAC_SET = 1;
std::atomic<uint64_t> routerMac_f{0};

uint32_t maskOf(uint32_t length)
{
    return length == 0 ? 0 : ~0u << (32 - length);
}

uint32_t slotOf(uint32_t address, uint32_t length)
{
    uint64_t key = uint64_t{address} << 6 | length;
    return uint32_t((key * 0x9E3779B97F4A7C15ull) >> (64 - PREFIX_SLOTS_BITS));
}

bool slotIs(uint64_t slot, uint32_t address, uint32_t length)
{
    return (slot & SLOT_USED) && !(slot & SLOT_REMOVED) && uint32_t(slot) == address &&
           ((slot >> 32) & 0x3F) == length;
}

uint64_t slotMake(uint32_t address, uint32_t length, uint16_t nextHop)
{
    return SLOT_USED | uint64_t{nextHop} << 40 | uint64_t{length} << 32 | address;
}

void lengthCountAdd(uint32_t length, int delta)
{
    lengthCount_f[length] = uint32_t(int(lengthCount_f[length]) + delta);
    uint64_t lengths = lengths_f.load(std::memory_order_relaxed);
    lengths = lengthCount_f[length] != 0 ? lengths | 1ull << length : lengths & ~(1ull << length);
    lengths_f.store(lengths, std::memory_order_release);
}

}  // namespace

void skNextHopPublish(uint32_t id, const skNextHopViewT &view)
{
    if (id >= SK_NEXT_HOP_SLOTS) {
        return;
    }
    nextHopSlotT &slot = nextHops_f[id];
    uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    slot.count.store(view.count, std::memory_order_relaxed);
    for (uint32_t i = 0; i < SK_ECMP_WIDTH; i++) {
        const skRouteEntryT &e = view.entries[i];
        std::array<uint32_t, ENTRY_WORDS> w = {
            e.command | (e.ttlDecrement ? 1u << 8 : 0) | (e.counterSet & 3) << 16, e.outLif, e.mtu,
            uint32_t(e.mac[0]) << 24 | uint32_t(e.mac[1]) << 16 | uint32_t(e.mac[2]) << 8 | e.mac[3],
            uint32_t(e.mac[4]) << 8 | e.mac[5]};
        for (uint32_t k = 0; k < ENTRY_WORDS; k++) {
            slot.words[i][k].store(w[k], std::memory_order_relaxed);
        }
    }
    if (view.count == 0) {
        slot.hit.store(false, std::memory_order_relaxed);
    }
    slot.sequence.store(sequence + 2, std::memory_order_release);
}

bool skNextHopRead(uint32_t id, skNextHopViewT *view)
{
    if (id >= SK_NEXT_HOP_SLOTS) {
        return false;
    }
    const nextHopSlotT &slot = nextHops_f[id];
    std::array<std::array<uint32_t, ENTRY_WORDS>, SK_ECMP_WIDTH> w;
    for (;;) {
        uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if (before & 1) {
            continue;
        }
        view->count = slot.count.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < view->count && i < SK_ECMP_WIDTH; i++) {
            for (uint32_t k = 0; k < ENTRY_WORDS; k++) {
                w[i][k] = slot.words[i][k].load(std::memory_order_relaxed);
            }
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) == before) {
            break;
        }
    }
    if (view->count == 0 || view->count > SK_ECMP_WIDTH) {
        view->count = 0;
        return false;
    }
    for (uint32_t i = 0; i < view->count; i++) {
        skRouteEntryT &e = view->entries[i];
        e.command = w[i][0] & 0xFF;
        e.ttlDecrement = (w[i][0] >> 8) & 1;
        e.counterSet = (w[i][0] >> 16) & 3;
        e.outLif = w[i][1];
        e.mtu = w[i][2];
        e.mac = {uint8_t(w[i][3] >> 24), uint8_t(w[i][3] >> 16), uint8_t(w[i][3] >> 8), uint8_t(w[i][3]),
                 uint8_t(w[i][4] >> 8), uint8_t(w[i][4])};
    }
    return true;
}

void skNextHopHit(uint32_t id)
{
    if (id < SK_NEXT_HOP_SLOTS && !nextHops_f[id].hit.load(std::memory_order_relaxed)) {
        nextHops_f[id].hit.store(true, std::memory_order_relaxed);
    }
}

bool skNextHopHitTake(uint32_t id)
{
    return id < SK_NEXT_HOP_SLOTS && nextHops_f[id].hit.exchange(false);
}

std::array<uint32_t, 6> skNextHopWords(uint32_t id)
{
    skNextHopViewT view{};
    if (!skNextHopRead(id, &view)) {
        return {};
    }
    const skRouteEntryT &e = view.entries[0];
    uint32_t ttl = e.ttlDecrement ? 1 : 0;
    // Word 0: command 31-30, counter set 19-18, TTL decrement 17; word 1
    // the MTU in 31-18 (link-layer outLif); word 2 the outLif in 31-2;
    // word 3 the ARP pointer (the next hop's own index); word 5 the TTL
    // decrement in 31-24.
    return {(e.command & 3) << 30 | (e.counterSet & 3) << 18 | ttl << 17, (e.mtu & 0x3FFF) << 18, e.outLif << 2,
            (id & 0x3FFF) << 18, 0, ttl << 24};
}

bool skPrefixWrite(uint32_t address, uint32_t length, uint16_t nextHop)
{
    address &= maskOf(length);
    uint32_t at = slotOf(address, length);
    int reuse = -1;
    for (uint32_t n = 0; n < PREFIX_SLOTS; n++) {
        uint32_t i = (at + n) & (PREFIX_SLOTS - 1);
        uint64_t slot = prefixes_f[i].load(std::memory_order_relaxed);
        if (slotIs(slot, address, length)) {
            prefixes_f[i].store(slotMake(address, length, nextHop), std::memory_order_release);
            return true;
        }
        if ((slot & SLOT_REMOVED) && reuse < 0) {
            reuse = int(i);
        }
        if (!(slot & SLOT_USED)) {
            prefixes_f[reuse >= 0 ? uint32_t(reuse) : i].store(slotMake(address, length, nextHop),
                                                                std::memory_order_release);
            lengthCountAdd(length, 1);
            return true;
        }
    }
    if (reuse >= 0) {
        prefixes_f[uint32_t(reuse)].store(slotMake(address, length, nextHop), std::memory_order_release);
        lengthCountAdd(length, 1);
        return true;
    }
    return false;
}

void skPrefixRemove(uint32_t address, uint32_t length)
{
    address &= maskOf(length);
    uint32_t at = slotOf(address, length);
    for (uint32_t n = 0; n < PREFIX_SLOTS; n++) {
        uint32_t i = (at + n) & (PREFIX_SLOTS - 1);
        uint64_t slot = prefixes_f[i].load(std::memory_order_relaxed);
        if (!(slot & SLOT_USED)) {
            return;
        }
        if (slotIs(slot, address, length)) {
            prefixes_f[i].store(SLOT_USED | SLOT_REMOVED, std::memory_order_release);
            lengthCountAdd(length, -1);
            return;
        }
    }
}

bool skPrefixLookup(uint32_t address, uint16_t *nextHop)
{
    uint64_t lengths = lengths_f.load(std::memory_order_acquire);
    while (lengths != 0) {
        uint32_t length = 63 - uint32_t(std::countl_zero(lengths));
        lengths &= ~(1ull << length);
        uint32_t key = address & maskOf(length);
        uint32_t at = slotOf(key, length);
        for (uint32_t n = 0; n < PREFIX_SLOTS; n++) {
            uint64_t slot = prefixes_f[(at + n) & (PREFIX_SLOTS - 1)].load(std::memory_order_acquire);
            if (!(slot & SLOT_USED)) {
                break;
            }
            if (slotIs(slot, key, length)) {
                *nextHop = uint16_t(slot >> 40);
                return true;
            }
        }
    }
    return false;
}

void skRouterAddressSet(uint32_t address, bool present)
{
    uint32_t count = routerAddressCount_f.load();
    for (uint32_t i = 0; i < count; i++) {
        if (routerAddresses_f[i].load() == address) {
            if (!present) {
                routerAddresses_f[i].store(routerAddresses_f[count - 1].load());
                routerAddressCount_f.store(count - 1);
            }
            return;
        }
    }
    if (present && count < ROUTER_ADDRESSES) {
        routerAddresses_f[count].store(address);
        routerAddressCount_f.store(count + 1, std::memory_order_release);
    }
}

bool skRouterAddress(uint32_t address)
{
    uint32_t count = routerAddressCount_f.load(std::memory_order_acquire);
    for (uint32_t i = 0; i < count && i < ROUTER_ADDRESSES; i++) {
        if (routerAddresses_f[i].load(std::memory_order_relaxed) == address) {
            return true;
        }
    }
    return false;
}

void skPortRoutingSet(uint8_t device, uint8_t port, bool routing)
{
    if (device < SWITCHKIT_MAX_DEVICES && port < SWITCHKIT_MAX_PORTS) {
        routingPorts_f[device][port].store(routing);
    }
}

bool skPortRouting(uint8_t device, uint8_t port)
{
    return routerOn_f.load(std::memory_order_relaxed) && device < SWITCHKIT_MAX_DEVICES &&
           port < SWITCHKIT_MAX_PORTS && routingPorts_f[device][port].load(std::memory_order_relaxed);
}

void skRouterEnable(bool enable)
{
    routerOn_f.store(enable);
}

void skRouterMacSet(const skMacT &mac)
{
    uint64_t word = ROUTER_MAC_SET;
    for (uint8_t byte : mac)
        word = word << 8 | byte;
    routerMac_f.store(word, std::memory_order_release);
}

bool skRouterMac(uint8_t *mac)
{
    uint64_t word = routerMac_f.load(std::memory_order_acquire);
    if ((word & ROUTER_MAC_SET << 48) == 0)
        return false;
    for (int i = 5; i >= 0; --i, word >>= 8)
        mac[i] = uint8_t(word);
    return true;
}

namespace {

// A next hop that reads as the empty one already: no count, no hit and
// every word zero.
bool nextHopEmpty(const nextHopSlotT &slot)
{
    if (slot.count.load(std::memory_order_relaxed) != 0 || slot.hit.load(std::memory_order_relaxed)) {
        return false;
    }
    for (const auto &entry : slot.words) {
        for (const auto &word : entry) {
            if (word.load(std::memory_order_relaxed) != 0) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Only what holds something is written: the tables are 5.4 MB of static
// memory, and a page never written costs nothing, so a clear of the
// tables as they start leaves them untouched.
void skRouteTablesClear()
{
    for (uint32_t id = 0; id < SK_NEXT_HOP_SLOTS; id++) {
        if (!nextHopEmpty(nextHops_f[id])) {
            skNextHopPublish(id, {});
        }
    }
    for (auto &slot : prefixes_f) {
        if (slot.load(std::memory_order_relaxed) != 0) {
            slot.store(0);
        }
    }
    lengthCount_f = {};
    lengths_f.store(0);
    routerAddressCount_f.store(0);
    for (auto &device : routingPorts_f) {
        for (auto &port : device) {
            port.store(false);
        }
    }
    routerOn_f.store(false);
    routerMac_f.store(0);
}
