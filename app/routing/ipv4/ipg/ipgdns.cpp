// The resolver's look-ups in progress: a fixed table of slots, each with
// its query id, the name asked, its retry timer and its requester; one UDP
// registration on an ephemeral port while any slot is busy. An answer is
// taken only from the name server's port 53, for a slot's id and question.
#include <array>
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgnam.h"
#include "utl_string.h"
#include "utltimer.h"

namespace {

constexpr char OWNER_f[] = "DNS";
constexpr uint32_t QUERY_SIZE_f = 12 + IP_DNS_NAME_MAX + 2 + 4;

struct slotT {
    uint32_t inUse;
    ipDnsRequestT *request;
    uint16_t id;
    uint32_t server;
    uint32_t queryType;  // of the query on the wire (A for an exchange's address)
    uint32_t tries;
    char name[IP_DNS_NAME_MAX + 1];
    utlTimerT timer;
};

std::array<slotT, IP_DNS_PENDING_MAX> slots_f{};
ipUdpPortT *port_f = nullptr;
uint16_t nextId_f = 0;

uint32_t busyCount_f()
{
    uint32_t busy = 0;
    for (const slotT &slot : slots_f)
        busy += slot.inUse;
    return busy;
}

void release_f(slotT *slot)
{
    utlTimerStop(&slot->timer);
    slot->inUse = 0;
    slot->request = nullptr;
    if (busyCount_f() == 0 && port_f != nullptr) {
        ipUdpClose(port_f);
        port_f = nullptr;
    }
}

// Ends the slot's look-up with its answer to the requester.
void finish_f(slotT *slot, uint32_t address)
{
    ipDnsRequestT *request = slot->request;
    release_f(slot);
    request->result = address != 0 ? 1 : 0;
    request->address = address;
    request->callback(request);
}

// Sends the slot's query (again); 0 when it could not go.
uint32_t send_f(slotT *slot)
{
    uint8_t query[QUERY_SIZE_f];
    const uint32_t length = ipDnsQueryBuild(query, sizeof query, slot->id, slot->name, slot->queryType);
    if (length == 0 || port_f == nullptr)
        return 0;
    ++slot->tries;
    utlTimerStart(&slot->timer);
    return ipUdpSend(query, slot->server, 0, 0, port_f->localPort, IP_DNS_PORT, 0, length, 1, nullptr);
}

// Puts a new query on the slot: a fresh id, the first try.
void ask_f(slotT *slot, const char *name, uint32_t queryType)
{
    UtlStringCopyBounded(slot->name, name, IP_DNS_NAME_MAX);
    slot->queryType = queryType;
    slot->id = static_cast<uint16_t>(++nextId_f * 40503u + utlTimerTickCountGet(UTL_TIMER_TICK_100MS));
    slot->tries = 0;
    send_f(slot);
}

void expiry_f(uintptr_t index)
{
    slotT *slot = &slots_f[index];
    if (slot->inUse == 0)
        return;
    if (slot->tries >= IP_DNS_TRIES || send_f(slot) == 0)
        finish_f(slot, 0);
}

uint32_t receive_f(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    if (datagram.sourcePort != IP_DNS_PORT)
        return 0;
    for (slotT &slot : slots_f) {
        ipDnsAnswerT answer;
        if (slot.inUse == 0 || slot.server != datagram.source ||
            ipDnsAnswerParse(datagram.data, datagram.length, slot.id, slot.name, slot.queryType, &answer) == 0)
            continue;
        if (slot.queryType != IP_DNS_TYPE_MX) {
            finish_f(&slot, answer.rcode == 0 ? answer.address : 0);
        } else if (answer.rcode != 0 || answer.hasExchange == 0) {
            finish_f(&slot, 0);
        } else if (answer.exchangeAddress != 0) {
            finish_f(&slot, answer.exchangeAddress);
        } else {
            // The exchange's address was not given along: ask for it.
            ask_f(&slot, answer.exchange, IP_DNS_TYPE_A);
        }
        return 1;
    }
    return 0;
}

}  // namespace

uint32_t ipgDnsServerGet()
{
    return ipGlobal_g.primaryNameServer;
}

uint32_t ipDnsResolve(ipDnsRequestT *request)
{
    const uint32_t server = ipgDnsServerGet();
    if (request == nullptr || request->callback == nullptr || request->name == nullptr || server == 0 ||
        ipGlobal_g.enabled == 0 ||
        (request->queryType != IP_DNS_TYPE_A && request->queryType != IP_DNS_TYPE_MX))
        return 0;
    uint8_t probe[QUERY_SIZE_f];
    if (ipDnsQueryBuild(probe, sizeof probe, 0, request->name, request->queryType) == 0)
        return 0;
    slotT *slot = nullptr;
    for (slotT &candidate : slots_f) {
        if (candidate.inUse == 0) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr)
        return 0;
    if (port_f == nullptr && (port_f = ipUdpOpen(receive_f, 0, 0, OWNER_f)) == nullptr)
        return 0;
    utlTimerInit(&slot->timer, UTL_TIMER_TICK_1S, expiry_f, static_cast<uintptr_t>(slot - slots_f.data()));
    utlTimerTimeoutSet(&slot->timer, IP_DNS_WAIT_SECONDS);
    slot->inUse = 1;
    slot->request = request;
    slot->server = server;
    request->result = 0;
    request->address = 0;
    ask_f(slot, request->name, request->queryType);
    return 1;
}

void ipDnsCancel(const ipDnsRequestT *request)
{
    for (slotT &slot : slots_f) {
        if (slot.inUse != 0 && slot.request == request)
            release_f(&slot);
    }
}

uint32_t ipDnsPendingCount()
{
    return busyCount_f();
}
