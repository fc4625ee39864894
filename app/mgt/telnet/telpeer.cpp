// The peers of incoming telnet connections: the address as the lockout and
// failure lists record it, the path a connection came by, and the session
// slots each may take: a few sessions waiting at the login prompt per
// address, and the last free slots kept for the management port, which
// front-port connections cannot take.
#include <cstring>

#include "eth.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "tcp.h"
#include "telint.h"
#include "tty.h"

telnetCountersT telnetCounters_g{};

namespace {

// A session still at the login dialogue: its TTY has nobody logged in.
bool waitsForLogin_f(const telnetSessionT &record)
{
    uint8_t method = 0;
    return record.tty != 0 && ttyLoggedInGet(record.tty, &method) != 0 && method == 0;
}

bool samePeer_f(const tcpTcbT *a, const tcpTcbT *b)
{
    if (a->remAddrType != b->remAddrType)
        return false;
    if (a->remAddrType == TCP_ADDR_IPV6)
        return std::memcmp(a->tcpConnRemAddress_t, b->tcpConnRemAddress_t, 16) == 0;
    return a->tcpConnRemAddress == b->tcpConnRemAddress;
}

// Incoming sessions of the peer's address that wait at the login prompt.
uint32_t waitingOfPeer_f(const tcpTcbT *tcb)
{
    uint32_t count = 0;
    for (const telnetSessionT &record : telnetSessionTable_g) {
        if (record.inUse != 0 && record.serverSide != 0 && record.rtelnetListen == 0 && record.tcb != nullptr &&
            record.tcb != tcb && samePeer_f(record.tcb, tcb) && waitsForLogin_f(record))
            ++count;
    }
    return count;
}

uint32_t freeSlots_f()
{
    uint32_t count = 0;
    for (uint32_t n = 0; n < telnetConfig_g.maxSessions && n < TELNET_SESSION_MAX; ++n)
        count += telnetSessionTable_g[n].inUse == 0 ? 1 : 0;
    return count;
}

}  // namespace

userAddressT telnetPeerAddress(const tcpTcbT *tcb)
{
    userAddressT address{};
    if (tcb->remAddrType == TCP_ADDR_IPV6) {
        address.family = USER_ADDRESS_IPV6;
        std::memcpy(address.bytes, tcb->tcpConnRemAddress_t, 16);
    } else {
        address.family = USER_ADDRESS_IPV4;
        const uint32_t a = tcb->tcpConnRemAddress;
        address.bytes[0] = static_cast<uint8_t>(a >> 24);
        address.bytes[1] = static_cast<uint8_t>(a >> 16);
        address.bytes[2] = static_cast<uint8_t>(a >> 8);
        address.bytes[3] = static_cast<uint8_t>(a);
    }
    return address;
}

uint8_t telnetPeerPathOf(const tcpTcbT *tcb)
{
    // The answers to the peer leave by the route back to it: a peer that
    // completed the handshake is reached through that interface.
    if (tcb->remAddrType == TCP_ADDR_IPV6)
        return TELNET_PEER_FRONT;
    const ipRouteT *route = ipRouteLookup(tcb->tcpConnRemAddress, IP_TOS_ANY, 0);
    if (route == nullptr || ipIfIdType(ipIntGetIfId(route->ipIntIndex)) != IP_IF_TYPE_ETH)
        return TELNET_PEER_FRONT;
    return ethHostForwardSourceIs(tcb->tcpConnRemAddress) != 0 ? TELNET_PEER_FORWARD : TELNET_PEER_MANAGEMENT;
}

uint32_t telnetPeerAdmit(const tcpTcbT *tcb, uint8_t path)
{
    const uint32_t reserved =
        telnetConfig_g.maxSessions > TELNET_MANAGEMENT_SLOTS ? TELNET_MANAGEMENT_SLOTS : 0;
    if (path == TELNET_PEER_FRONT && freeSlots_f() <= reserved) {
        ++telnetCounters_g.refusedReserved;
        return 0;
    }
    // The users of a host forward all share its address: each connection
    // stands for itself.
    if (path != TELNET_PEER_FORWARD && waitingOfPeer_f(tcb) >= TELNET_WAITING_PER_PEER) {
        ++telnetCounters_g.refusedPerPeer;
        return 0;
    }
    return 1;
}

uint8_t telnetSessionPeerPathGet(uint32_t number)
{
    if (number >= TELNET_SESSION_MAX || telnetSessionTable_g[number].inUse == 0)
        return TELNET_PEER_FRONT;
    return telnetSessionTable_g[number].peerPath;
}
