// A query on the wire and its answer: the datagram sent to a server, and
// the answer matched to its query (its port, one of its servers' port 53,
// its ID) before it is read.
#include <cstring>

#include "ip.h"
#include "ipgnamint.h"
#include "mono.h"

namespace {

constexpr uint32_t ROOM_f = MONO_APP_BUFFER_USER_SIZE - IP_UDP_DATA_OFFSET;

uint16_t get16_f(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

ipgDnsQueryT *queryOfPort_f(uint16_t port)
{
    utlQueueT *active = &ipgDnsResolver_g.active;
    for (utlQueueT *at = active->next; at != active; at = at->next) {
        auto *query = reinterpret_cast<ipgDnsQueryT *>(at);
        if (query->udp != nullptr && query->localPort == port)
            return query;
    }
    return nullptr;
}

bool taken_f(const ipDnsResultT &result)
{
    if (result.status == IP_DNS_STATUS_IPV4_OK)
        return result.ipv4 != 0;
    if (result.status != IP_DNS_STATUS_IPV6_OK)
        return false;
    for (uint8_t byte : result.ipv6) {
        if (byte != 0)
            return true;
    }
    return false;
}

}  // namespace

uint32_t ipgDnsQuerySend(ipgDnsQueryT *query, uint32_t server, uint16_t localPort)
{
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return 0;
    uint8_t *message = buffer + IP_UDP_DATA_OFFSET;
    uint32_t length = 0;
    if (query->relayQuery != nullptr) {
        if (query->relayQueryLength >= IP_DNS_HEADER_SIZE && query->relayQueryLength <= ROOM_f &&
            query->relayQueryLength <= IP_UDP_DATA_MAX) {
            std::memcpy(message, query->relayQuery, query->relayQueryLength);
            message[0] = static_cast<uint8_t>(query->id >> 8);
            message[1] = static_cast<uint8_t>(query->id);
            length = query->relayQueryLength;
        }
    } else {
        length = ipgDnsQueryBuild(query, message, ROOM_f);
    }
    if (length == 0) {
        monoAppBufferFree(buffer);
        return 0;
    }
    ipgDnsDebug("sending DNS packet\r\n");
    if (ipUdpSendPkt(buffer, server, localPort, IP_DNS_PORT, length, 0, nullptr, nullptr) == 0)
        return 0;
    monoAppBufferFree(buffer);
    return 1;
}

uint32_t ipgDnsResponseReceive(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    ipgDnsDebug("received packet\r\n");
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    ipgDnsQueryT *query = queryOfPort_f(datagram.destinationPort);
    if (query == nullptr || datagram.sourcePort != IP_DNS_PORT || datagram.length < IP_DNS_HEADER_SIZE ||
        (datagram.source != query->firstServer && datagram.source != query->secondServer) ||
        get16_f(datagram.data) != query->id)
        return 0;
    if (query->relayQuery != nullptr) {
        // The relay passes the server's whole answer on to its client.
        auto *copy = static_cast<uint8_t *>(datagram.length <= MONO_APP_BUFFER_USER_SIZE ? monoAppBufferTryGet() : nullptr);
        if (copy == nullptr) {
            ipgDnsQueryFail(query);
            return 1;
        }
        std::memcpy(copy, datagram.data, datagram.length);
        query->result.relayResponse = copy;
        query->result.relayResponseLength = datagram.length;
    }
    const uint32_t read = ipgDnsAnswerRead(query, datagram.data, datagram.length);
    if (read == IP_DNS_READ_FOREIGN) {
        // Records of other names only: not the answer to this query, which
        // waits on for the server's own.
        if (query->result.relayResponse != nullptr) {
            monoAppBufferFree(query->result.relayResponse);
            query->result.relayResponse = nullptr;
            query->result.relayResponseLength = 0;
        }
        return 0;
    }
    if (read == IP_DNS_READ_EXCHANGE && query->queryType == IP_DNS_TYPE_MX && query->relayQuery == nullptr) {
        // Only the exchange's name came: its address is asked of the same
        // server, from the same port with the same ID.
        const uint32_t length = static_cast<uint32_t>(strnlen(query->exchange, IP_DNS_QUERY_NAME_MAX));
        std::memcpy(query->name, query->exchange, length);
        query->name[length] = '\0';
        query->nameLength = length;
        std::memcpy(query->result.name, query->name, length + 1);
        query->kind = IP_DNS_KIND_NAME;
        query->queryType = IP_DNS_TYPE_A;
        ipgDnsQuerySend(query, datagram.source, query->localPort);
        return 1;
    }
    if (read == IP_DNS_READ_TAKEN && taken_f(query->result))
        ipgDnsRequestFinish(query);
    else
        ipgDnsQueryFail(query);
    return 1;
}
