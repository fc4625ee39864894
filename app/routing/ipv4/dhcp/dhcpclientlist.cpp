// The DHCP client's records: the client list in (IP interface index,
// logical interface number, switch port) order, its search and walk, the
// module's client state at start-up and on a second start, and the state
// names the display prints.
#include "dhcpint.h"
#include "ip.h"

namespace {

// Client states 0 to 8 as SHOW DHCP names them.
constexpr const char *STATE_TEXTS_f[] = {"init",      "selecting", "requesting", "reboot",  "rebooting",
                                         "rebinding", "bound",     "renewing",   "unknown"};
constexpr uint32_t STATE_TEXT_COUNT_f = sizeof STATE_TEXTS_f / sizeof STATE_TEXTS_f[0];

const dhcpClientT *of_f(uintptr_t item) { return reinterpret_cast<const dhcpClientT *>(item); }

}  // namespace

uint32_t dhcpClientMatch(uintptr_t key, uintptr_t client)
{
    return dhcpClientCompare(key, client) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 4;
}

uint32_t dhcpClientCompare(uintptr_t a, uintptr_t b)
{
    const dhcpClientT *x = of_f(a);
    const dhcpClientT *y = of_f(b);
    const uint32_t left[] = {x->ipIntIndex, x->logIntNumber, x->port};
    const uint32_t right[] = {y->ipIntIndex, y->logIntNumber, y->port};
    for (uint32_t k = 0; k < 3; ++k) {
        if (left[k] != right[k])
            return left[k] > right[k] ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    }
    return UTL_LIST_ORDER_EQUAL;
}

dhcpClientT *dhcpClientFind(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    if (dhcp_g.clients == nullptr)
        return nullptr;
    dhcpClientT key{};
    key.ipIntIndex = ipIntIndex;
    key.logIntNumber = logIntNumber;
    key.port = port;
    return reinterpret_cast<dhcpClientT *>(utlListFindMatch(dhcp_g.clients, reinterpret_cast<uintptr_t>(&key)));
}

const dhcpClientT *dhcpClientNext(const dhcpClientT *after)
{
    utlListIterT walk{};
    if (dhcp_g.clients == nullptr || utlListIterInit(&walk, dhcp_g.clients) != 0)
        return nullptr;
    while (utlListIterValid(&walk)) {
        const uintptr_t item = utlListIterNext(&walk);
        if (after == nullptr || dhcpClientCompare(reinterpret_cast<uintptr_t>(after), item) == UTL_LIST_ORDER_BEFORE)
            return of_f(item);
    }
    return nullptr;
}

const char *dhcpClientStateText(uint32_t state)
{
    return STATE_TEXTS_f[state < STATE_TEXT_COUNT_f ? state : STATE_TEXT_COUNT_f - 1];
}

void dhcpClientInit()
{
    dhcp_g.clientCount = 0;
    dhcp_g.clientPort = nullptr;
    utlFreeListCreate(&dhcp_g.clientList, sizeof(dhcpClientT));
    dhcp_g.clients = utlListCreate(UTL_LIST_SORTED, dhcpClientMatch, dhcpClientCompare);
    utlTimerQueueInit(&dhcp_g.clientLeaseTimers, UTL_TIMER_TICK_1S, dhcpClientLeaseTimeout, 0);
    utlTimerQueueInit(&dhcp_g.clientRetransmitTimers, UTL_TIMER_TICK_1S, dhcpClientRetransmit, 0);
}

void dhcpClientRestart()
{
    if (dhcp_g.clients != nullptr) {
        while (auto *client = reinterpret_cast<dhcpClientT *>(utlListRemoveFirst(dhcp_g.clients))) {
            utlTimerStop(&client->leaseTimer);
            utlTimerStop(&client->retransmitTimer);
            client->tag = 0;
            utlFreeListPut(&dhcp_g.clientList, client);
        }
        utlListDestroy(dhcp_g.clients);
        dhcp_g.clients = nullptr;
    }
    utlTimerQueueDestroy(&dhcp_g.clientLeaseTimers);
    utlTimerQueueDestroy(&dhcp_g.clientRetransmitTimers);
    if (dhcp_g.clientPort != nullptr)
        ipUdpClose(dhcp_g.clientPort);
    dhcp_g.clientPort = nullptr;
    dhcp_g.clientCount = 0;
}
