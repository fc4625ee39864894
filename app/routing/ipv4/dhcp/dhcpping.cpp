// The pings of the address probes: each under an owner handle of the
// server's own band, taken in turn so that a handle comes back only long
// after its ping ended, and the outcome read from the session by handle
// (a cancelled ping has none).
#include "dhcpint.h"
#include "ping.h"

namespace {

constexpr uint32_t ECHO_LENGTH_f = 24;
constexpr uint32_t REQUESTS_CHECK_f = 2;
constexpr uint32_t REQUESTS_RECLAIM_f = 3;
constexpr uint32_t WAIT_KNOWN_f = 1;    // seconds per request, the address's interface known
constexpr uint32_t WAIT_UNKNOWN_f = 2;  // not known

uint32_t nextOwner_f = 0;

bool ownBand_f(uint32_t owner)
{
    return owner >= DHCP_PING_OWNER_FIRST && owner < DHCP_PING_OWNER_FIRST + DHCP_PING_OWNERS;
}

// The next handle of the band no session holds; 0 when all are taken.
uint32_t ownerTake_f()
{
    for (uint32_t tried = 0; tried < DHCP_PING_OWNERS; ++tried) {
        const uint32_t owner = DHCP_PING_OWNER_FIRST + nextOwner_f;
        nextOwner_f = (nextOwner_f + 1) % DHCP_PING_OWNERS;
        if (pingSessionGet(owner, nullptr) == nullptr)
            return owner;
    }
    return 0;
}

}  // namespace

uint32_t dhcpPingStart(uint32_t address, uint32_t interfaceKnown, uint32_t reclaim)
{
    const uint32_t owner = ownerTake_f();
    if (owner == 0)
        return 0;
    pingAddrT destination{};
    destination.ipv4 = address;
    const uint32_t requests = reclaim != 0 ? REQUESTS_RECLAIM_f : REQUESTS_CHECK_f;
    const uint32_t wait = interfaceKnown != 0 ? WAIT_KNOWN_f : WAIT_UNKNOWN_f;
    pingProbeCallbackT callback = reclaim != 0 ? dhcpReclaimCallBack : dhcpCheckCallBack;
    const int32_t started = pingProbeStart(owner, PING_ADDR_IP, nullptr, &destination, requests, ECHO_LENGTH_f, wait,
                                           0, 1, 0, callback, PING_ROUTE_MODE_ACTIVE);
    return started == 1 ? owner : 0;
}

uint32_t dhcpPingOutcomeTake(uintptr_t result, uint32_t *owner, uint32_t *address, uint32_t *replies)
{
    auto *probe = reinterpret_cast<pingProbeT *>(result);
    *owner = probe->owner;
    *address = probe->destination.ipv4;
    *replies = 0;
    pingSessionT *session = pingSessionGet(probe->owner, nullptr);
    // A session of the handle for another destination is not this ping's.
    if (session != nullptr && session->destination.ipv4 != *address)
        session = nullptr;
    if (session != nullptr) {
        *replies = session->result != nullptr ? session->result->received : 0;
        pingSessionFree(session);
    }
    pingProbeFree(probe);
    return session != nullptr ? 1 : 0;
}

void dhcpPingCancel(uint32_t address)
{
    utlQueueT *at = pingSessions_g.next;
    while (at != nullptr && at != &pingSessions_g) {
        utlQueueT *next = at->next;
        auto *session = reinterpret_cast<pingSessionT *>(at);
        if (ownBand_f(session->owner) && session->destination.ipv4 == address)
            pingSessionFree(session);
        at = next;
    }
}
