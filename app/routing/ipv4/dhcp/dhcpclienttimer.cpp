// The DHCP client's timers: retransmission of the DISCOVER or REQUEST with
// a doubling wait, and the lease's T1 (renew from the granting server), T2
// (rebind with any server) and end.
#include <algorithm>

#include "dhcpint.h"

namespace {

dhcpClientT *clientOf_f(uintptr_t argument)
{
    auto *client = reinterpret_cast<dhcpClientT *>(argument);
    return client != nullptr && client->tag == DHCP_CLIENT_TAG ? client : nullptr;
}

// The lease timer's next wait: at least a second, so that a server's T2
// before T1, or past the lease, still moves the client on.
void leaseTimerRun_f(dhcpClientT *client, uint32_t from, uint32_t to)
{
    utlTimerTimeoutSet(&client->leaseTimer, to > from ? to - from : 1);
    utlTimerStart(&client->leaseTimer);
}

// T1 or T2 reached: a new exchange (xid one higher) in the next state, its
// REQUEST sent.
void requestAgain_f(dhcpClientT *client, uint32_t state)
{
    client->retransmitTimeout = DHCP_CLIENT_RETRANSMIT_FIRST;
    client->state = state;
    ++client->xid;
    dhcpClientSend(client, DHCP_REQUEST);
}

}  // namespace

void dhcpClientRetransmit(uintptr_t argument)
{
    dhcpClientT *client = clientOf_f(argument);
    if (client == nullptr)
        return;
    client->retransmitTimeout = std::min(client->retransmitTimeout * 2, DHCP_CLIENT_RETRANSMIT_MAX);
    const bool discovering = client->state == DHCP_CLIENT_REFUSED || client->state == DHCP_CLIENT_SELECTING;
    dhcpClientSend(client, discovering ? DHCP_DISCOVER : DHCP_REQUEST);
}

void dhcpClientLeaseTimeout(uintptr_t argument)
{
    dhcpClientT *client = clientOf_f(argument);
    if (client == nullptr)
        return;
    utlTimerStop(&client->retransmitTimer);
    // The state tells the phase: the lease timer runs only while BOUND
    // (towards T1), RENEWING (towards T2) and REBINDING (towards the end),
    // and T1 may equal T2.
    if (client->state == DHCP_CLIENT_BOUND) {
        requestAgain_f(client, DHCP_CLIENT_RENEWING);
        dhcpDebugPrint("DHCP Client - renewing lease at T1 %I\r\n", client->serverId, 0u);
        leaseTimerRun_f(client, client->renewalTime, client->rebindingTime);
        return;
    }
    if (client->state == DHCP_CLIENT_RENEWING) {
        requestAgain_f(client, DHCP_CLIENT_REBINDING);
        dhcpDebugPrint("DHCP Client - rebinding at T2 %I\r\n", client->serverId, 0u);
        leaseTimerRun_f(client, client->rebindingTime, client->leaseTime);
        return;
    }
    dhcpDebugPrint("DHCP Client - lease expiry, interface invalid\r\n");
    dhcpClientLeaseDrop(client);
    dhcpClientInitState(client);
}
