// The CMP transport's records and its sending side: finding or making the
// connection of a server, the pending chain of its requests, framing and
// the send queue.
#include <cstring>

#include "ipgnam.h"
#include "mono.h"
#include "pki.h"
#include "pkimcmp.h"
#include "pkimtcpint.h"

pkimtcpGlobalsT pkimtcp_g = {};

namespace {

template <typename RecordT>
void listUnlink_f(RecordT **head, RecordT *record)
{
    if (record->prev != nullptr)
        record->prev->next = record->next;
    else if (*head == record)
        *head = record->next;
    if (record->next != nullptr)
        record->next->prev = record->prev;
    record->next = nullptr;
    record->prev = nullptr;
}

template <typename RecordT>
void listPush_f(RecordT **head, RecordT *record)
{
    record->prev = nullptr;
    record->next = *head;
    if (*head != nullptr)
        (*head)->prev = record;
    *head = record;
}

void pendingUnlink_f(pkimtcpRequestT *request)
{
    pkimtcpConnectionT *connection = request->connection;
    if (connection == nullptr)
        return;
    for (pkimtcpRequestT **link = &connection->pending; *link != nullptr; link = &(*link)->pendingNext) {
        if (*link == request) {
            *link = request->pendingNext;
            break;
        }
    }
    request->pendingNext = nullptr;
}

bool isPending_f(const pkimtcpRequestT *request)
{
    for (const pkimtcpRequestT *walk = request->connection->pending; walk != nullptr; walk = walk->pendingNext)
        if (walk == request)
            return true;
    return false;
}

void pendingAppend_f(pkimtcpRequestT *request)
{
    pkimtcpRequestT **link = &request->connection->pending;
    while (*link != nullptr)
        link = &(*link)->pendingNext;
    *link = request;
    request->pendingNext = nullptr;
}

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// A framed copy of the request's value in the connection's framing (an
// unknown version frames as 10); nullptr when the pool ran out.
switchPktT *framed_f(const pkimtcpConnectionT *connection, const pkimtcpRequestT *request)
{
    const uint32_t valueLength = pkimtcpChainLength(request->value);
    uint8_t header[PKIMTCP_LENGTH_BYTES + PKIMTCP_HEADER_10];
    uint32_t headerLength = 0;
    if (connection->version == PKIMTCP_VERSION_9) {
        put32_f(header, valueLength + PKIMTCP_HEADER_9);
        header[4] = request->type;
        headerLength = PKIMTCP_LENGTH_BYTES + PKIMTCP_HEADER_9;
    } else {
        put32_f(header, valueLength + PKIMTCP_HEADER_10);
        header[4] = PKIMTCP_VERSION_10;
        header[5] = 0;
        header[6] = request->type;
        headerLength = PKIMTCP_LENGTH_BYTES + PKIMTCP_HEADER_10;
    }
    switchPktT *frame = nullptr;
    bool made = pkimtcpChainAppend(&frame, header, headerLength);
    for (const switchPktT *piece = request->value; made && piece != nullptr; piece = piece->nextBuffer)
        made = pkimtcpChainAppend(&frame, piece->data, piece->length);
    if (!made && frame != nullptr) {
        monoAppBufferChainFree(frame);
        frame = nullptr;
    }
    return frame;
}

bool tcpOpen_f(pkimtcpConnectionT *connection)
{
    uint32_t local = 0;
    uint32_t remote = connection->address;
    connection->tcb = TCP_Open(0, &local, connection->port, &remote, PKIMTCP_WINDOW, PKI_MODULE_ID, pkimtcpReceive,
                               pkimtcpTxReady, pkimtcpStateChange, connection, PKIMTCP_OPEN_FLAGS);
    return connection->tcb != nullptr;
}

pkimtcpConnectionT *connectionFind_f(const pkiLocationT *location, uint32_t port)
{
    for (pkimtcpConnectionT *connection = pkimtcp_g.connections; connection != nullptr;
         connection = connection->next) {
        if (connection->port != port)
            continue;
        if (location->addressType == PKI_ADDR_NAME && connection->hostName[0] != '\0' &&
            std::strcmp(connection->hostName, location->address.text) == 0)
            return connection;
        if (location->addressType == PKI_ADDR_IPV4 && connection->hostName[0] == '\0' &&
            connection->address == location->address.ipv4)
            return connection;
    }
    return nullptr;
}

// A name look-up for the connection's first request. The resolver may
// answer before it returns, and that answer may destroy the connection:
// nothing of it is touched after the call.
bool resolve_f(pkimtcpConnectionT *connection, pkimtcpRequestT *request, const char *name)
{
    if (std::strlen(name) > PKIMTCP_HOST_NAME_MAX)
        return false;
    std::strcpy(connection->hostName, name);
    if (ipgDnsServerGet() == 0)
        return false;
    request->dnsReference = pkimtcp_g.nextDnsReference++;
    if (pkimtcp_g.nextDnsReference == 0)
        pkimtcp_g.nextDnsReference = 1;
    ipDnsRequestT lookup{};
    lookup.handle = request->dnsReference;
    lookup.module = PKI_MODULE_ID;
    lookup.callback = pkimtcpDnsCallback;
    lookup.kind = IP_DNS_KIND_NAME;
    lookup.queryType = IP_DNS_TYPE_A;
    lookup.name = connection->hostName;
    pendingAppend_f(request);
    return ipDnsResolve(&lookup) != 0;
}

}  // namespace

void pkimtcpReport(switchPktT *chain, uint32_t event)
{
    const pkimtcpReceiverT receiver = pkimtcp_g.receiver != nullptr ? pkimtcp_g.receiver : messageRecv;
    receiver(chain, event);
}

void pkimtcpReceiverSet(pkimtcpReceiverT receiver) { pkimtcp_g.receiver = receiver; }

void pkimtcpInit()
{
    while (pkimtcp_g.connections != nullptr)
        pkimtcpConnectionDestroy(pkimtcp_g.connections);
    while (pkimtcp_g.requests != nullptr)
        pkimtcpRequestFree(pkimtcp_g.requests);
    if (pkimtcp_g.connectionRecords.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&pkimtcp_g.connectionRecords, sizeof(pkimtcpConnectionT));
    if (pkimtcp_g.requestRecords.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&pkimtcp_g.requestRecords, sizeof(pkimtcpRequestT));
    if (pkimtcp_g.pollTimers.tag == UTL_TIMER_TAG)
        utlTimerQueueDestroy(&pkimtcp_g.pollTimers);
    utlTimerQueueInit(&pkimtcp_g.pollTimers, UTL_TIMER_TICK_100MS, pkimtcpPollTimeout, 0);
    pkimtcp_g.nextDnsReference = 1;
}

pkimtcpRequestT *pkimtcpRequestNew(pkimtcpConnectionT *connection, uint8_t type, switchPktT *value)
{
    auto *request = static_cast<pkimtcpRequestT *>(utlFreeListGetZeroed(&pkimtcp_g.requestRecords));
    if (request == nullptr)
        return nullptr;
    request->connection = connection;
    request->type = type;
    request->value = value;
    utlTimerInitInQueue(&request->pollTimer, &pkimtcp_g.pollTimers, nullptr, 0);
    listPush_f(&pkimtcp_g.requests, request);
    return request;
}

void pkimtcpRequestFree(pkimtcpRequestT *request)
{
    listUnlink_f(&pkimtcp_g.requests, request);
    pendingUnlink_f(request);
    utlTimerStop(&request->pollTimer);
    if (request->value != nullptr)
        monoAppBufferChainFree(request->value);
    utlFreeListPut(&pkimtcp_g.requestRecords, request);
}

bool pkimtcpConnectionListed(const pkimtcpConnectionT *connection)
{
    for (const pkimtcpConnectionT *walk = pkimtcp_g.connections; walk != nullptr; walk = walk->next)
        if (walk == connection)
            return true;
    return false;
}

pkimtcpConnectionT *pkimtcpConnectionOf(const tcpTcbT *tcb)
{
    for (pkimtcpConnectionT *connection = pkimtcp_g.connections; connection != nullptr;
         connection = connection->next)
        if (connection == tcb->userData && connection->tcb == tcb)
            return connection;
    return nullptr;
}

pkimtcpConnectionT *pkimtcpConnectionNew(uint32_t port)
{
    auto *connection = static_cast<pkimtcpConnectionT *>(utlFreeListGetZeroed(&pkimtcp_g.connectionRecords));
    if (connection == nullptr)
        return nullptr;
    connection->port = port;
    listPush_f(&pkimtcp_g.connections, connection);
    return connection;
}

void pkimtcpBuffersFree(pkimtcpConnectionT *connection)
{
    while (connection->sendQueue != nullptr) {
        switchPktT *frame = connection->sendQueue;
        connection->sendQueue = frame->next;
        frame->next = nullptr;
        monoAppBufferChainFree(frame);
    }
    if (connection->frame != nullptr)
        monoAppBufferChainFree(connection->frame);
    connection->frame = nullptr;
    connection->lengthHave = 0;
    connection->frameLength = 0;
    connection->frameHave = 0;
}

void pkimtcpConnectionDestroy(pkimtcpConnectionT *connection)
{
    for (pkimtcpRequestT *request = pkimtcp_g.requests; request != nullptr;) {
        pkimtcpRequestT *next = request->next;
        if (request->connection == connection)
            pkimtcpRequestFree(request);
        request = next;
    }
    if (connection->tcb != nullptr) {
        tcpTcbT *tcb = connection->tcb;
        connection->tcb = nullptr;
        tcb->userData = nullptr;
        TCP_Close(tcb);
    }
    pkimtcpBuffersFree(connection);
    listUnlink_f(&pkimtcp_g.connections, connection);
    utlFreeListPut(&pkimtcp_g.connectionRecords, connection);
}

void pkimtcpFlush(pkimtcpConnectionT *connection)
{
    while (connection->sendQueue != nullptr && connection->tcb != nullptr) {
        switchPktT *frame = connection->sendQueue;
        connection->sendQueue = frame->next;
        frame->next = nullptr;
        if (TCP_SendPacket(connection->tcb, frame) <= 0) {
            frame->next = connection->sendQueue;
            connection->sendQueue = frame;
            return;
        }
    }
}

bool pkimtcpFirstSend(pkimtcpConnectionT *connection)
{
    pkimtcpRequestT *first = connection->pending;
    if (first == nullptr || connection->address == 0)
        return true;
    if (connection->tcb == nullptr && !tcpOpen_f(connection)) {
        pkimtcpConnectionDestroy(connection);
        return false;
    }
    switchPktT *frame = framed_f(connection, first);
    if (frame != nullptr) {
        frame->next = nullptr;
        switchPktT **tail = &connection->sendQueue;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = frame;
    }
    ++connection->sendsSinceReceive;
    pkimtcpFlush(connection);
    return true;
}

bool pkimtcpRequestSend(pkimtcpRequestT *request)
{
    if (!isPending_f(request))
        pendingAppend_f(request);
    return pkimtcpFirstSend(request->connection);
}

uint32_t pkimtcpSend(switchPktT *message, const pkiLocationT *location)
{
    if (location == nullptr ||
        (location->addressType != PKI_ADDR_IPV4 && location->addressType != PKI_ADDR_NAME)) {
        if (message != nullptr)
            monoAppBufferChainFree(message);
        return 1;
    }
    const uint32_t port = location->port != 0 ? location->port : PKIMTCP_PORT;
    pkimtcpConnectionT *connection = connectionFind_f(location, port);
    const bool fresh = connection == nullptr;
    if (fresh)
        connection = pkimtcpConnectionNew(port);
    pkimtcpRequestT *request =
        connection != nullptr ? pkimtcpRequestNew(connection, PKIMTCP_TYPE_REQUEST, message) : nullptr;
    if (request == nullptr) {
        if (message != nullptr)
            monoAppBufferChainFree(message);
        if (fresh && connection != nullptr)
            pkimtcpConnectionDestroy(connection);
        return 1;
    }
    if (fresh && location->addressType == PKI_ADDR_NAME) {
        if (!resolve_f(connection, request, location->address.text)) {
            pkimtcpConnectionDestroy(connection);
            return 1;
        }
        return 0;
    }
    if (fresh)
        connection->address = location->address.ipv4;
    // A refused open on the caller's own send is its answer, not a report.
    return pkimtcpRequestSend(request) ? 0 : 1;
}
