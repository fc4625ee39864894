// UDP port registrations: a fixed table of slots, each local port's chain
// in a hash of 256, and the ephemeral port counter.
#include <array>
#include <cstring>

#include "ip.h"
#include "utlrandom.h"

namespace {

constexpr uint32_t CHAINS_f = 256;
constexpr uint16_t EPHEMERAL_FIRST_f = 2050;

std::array<ipUdpPortT, IP_UDP_REGISTRATION_MAX> slots_f{};
std::array<ipUdpPortT *, CHAINS_f> chains_f{};
uint16_t ephemeral_f = EPHEMERAL_FIRST_f;

uint32_t chainOf_f(uint16_t port) { return ((port >> 8) + (port & 0xFF)) % CHAINS_f; }

bool portUsed_f(uint16_t port)
{
    for (const ipUdpPortT *at = chains_f[chainOf_f(port)]; at != nullptr; at = at->hashNext) {
        if (at->localPort == port)
            return true;
    }
    return false;
}

uint16_t ephemeralNext_f()
{
    do {
        ++ephemeral_f;
        if (ephemeral_f == 0)
            ephemeral_f = EPHEMERAL_FIRST_f;
    } while (portUsed_f(ephemeral_f));
    return ephemeral_f;
}

// A free ephemeral port drawn at random: draws that hit a used port are
// retried, and after a run of them the next free port above the last draw
// is taken, so a crowded registry still yields one.
uint16_t ephemeralRandom_f()
{
    constexpr uint32_t SPAN = 65535u - EPHEMERAL_FIRST_f;
    constexpr uint32_t DRAWS = 32;
    uint16_t port = 0;
    for (uint32_t draw = 0; draw < DRAWS; ++draw) {
        uint8_t bytes[2];
        utlRandomBytesGet(bytes, sizeof bytes);
        port = static_cast<uint16_t>(EPHEMERAL_FIRST_f + 1 + (static_cast<uint32_t>(bytes[0] << 8 | bytes[1]) % SPAN));
        if (!portUsed_f(port))
            return port;
    }
    do {
        port = port == 65535 ? static_cast<uint16_t>(EPHEMERAL_FIRST_f + 1) : static_cast<uint16_t>(port + 1);
    } while (portUsed_f(port));
    return port;
}

ipUdpPortT *freeSlot_f()
{
    for (ipUdpPortT &each : slots_f) {
        if (each.inUse == 0)
            return &each;
    }
    return nullptr;
}

void append_f(ipUdpPortT *slot)
{
    ipUdpPortT **link = &chains_f[chainOf_f(slot->localPort)];
    ipUdpPortT *last = nullptr;
    while (*link != nullptr) {
        last = *link;
        link = &(*link)->hashNext;
    }
    *link = slot;
    slot->hashPrev = last;
    slot->hashNext = nullptr;
}

}  // namespace

ipUdpPortT *ipUdpOpen(ipUdpReceiveT receive, uint16_t remotePort, uint16_t localPort, const char *owner)
{
    if (receive == nullptr)
        return nullptr;
    const char *name = owner != nullptr ? owner : "";
    if (localPort != 0) {
        for (ipUdpPortT *at = chains_f[chainOf_f(localPort)]; at != nullptr; at = at->hashNext) {
            // Registrations for two given remote ports are apart; one for
            // any remote port overlaps every other of its local port.
            if (at->localPort != localPort || (remotePort != 0 && at->remotePort != 0 && at->remotePort != remotePort))
                continue;
            // The same service opening again gets its registration back; a
            // port another service holds is not handed over.
            const bool same = at->receive == receive && std::strncmp(at->owner, name, IP_UDP_OWNER_SIZE - 1) == 0;
            return same ? at : nullptr;
        }
    }
    ipUdpPortT *slot = freeSlot_f();
    if (slot == nullptr)
        return nullptr;
    *slot = ipUdpPortT{};
    slot->remotePort = remotePort;
    slot->receive = receive;
    slot->localPort = localPort != 0 ? localPort : ephemeralNext_f();
    slot->inUse = 1;
    std::strncpy(slot->owner, name, IP_UDP_OWNER_SIZE - 1);
    append_f(slot);
    return slot;
}

ipUdpPortT *ipUdpOpenRandom(ipUdpReceiveT receive, uint16_t remotePort, const char *owner)
{
    ipUdpPortT *slot = receive != nullptr ? freeSlot_f() : nullptr;
    if (slot == nullptr)
        return nullptr;
    *slot = ipUdpPortT{};
    slot->remotePort = remotePort;
    slot->receive = receive;
    slot->localPort = ephemeralRandom_f();
    slot->inUse = 1;
    std::strncpy(slot->owner, owner != nullptr ? owner : "", IP_UDP_OWNER_SIZE - 1);
    append_f(slot);
    return slot;
}

uint32_t ipUdpClose(ipUdpPortT *port)
{
    if (port == nullptr || port < slots_f.data() || port >= slots_f.data() + slots_f.size() || port->inUse == 0)
        return 0;
    if (port->hashPrev != nullptr)
        port->hashPrev->hashNext = port->hashNext;
    else
        chains_f[chainOf_f(port->localPort)] = port->hashNext;
    if (port->hashNext != nullptr)
        port->hashNext->hashPrev = port->hashPrev;
    port->hashNext = port->hashPrev = nullptr;
    port->inUse = 0;
    return 1;
}

ipUdpPortT *ipUdpFindNext(uint32_t address, uint16_t port, uint32_t next)
{
    const uint64_t key = static_cast<uint64_t>(address) << 16 | port;
    ipUdpPortT *best = nullptr;
    uint64_t bestKey = 0;
    for (ipUdpPortT &slot : slots_f) {
        if (slot.inUse == 0)
            continue;
        const uint64_t slotKey = static_cast<uint64_t>(slot.address) << 16 | slot.localPort;
        if (next == 0) {
            if (slotKey == key)
                return &slot;
            continue;
        }
        if (slotKey > key && (best == nullptr || slotKey < bestKey)) {
            best = &slot;
            bestKey = slotKey;
        }
    }
    return best;
}

ipUdpPortT *ipUdpPortFind(uint16_t localPort)
{
    for (ipUdpPortT *at = chains_f[chainOf_f(localPort)]; at != nullptr; at = at->hashNext) {
        if (at->localPort == localPort)
            return at;
    }
    return nullptr;
}

const ipUdpPortT *ipUdpSlotGet(uint32_t index)
{
    if (index >= slots_f.size() || slots_f[index].inUse == 0)
        return nullptr;
    return &slots_f[index];
}

uint32_t ipUdpRegistrationCountGet()
{
    uint32_t count = 0;
    for (const ipUdpPortT &slot : slots_f)
        count += slot.inUse != 0 ? 1 : 0;
    return count;
}
