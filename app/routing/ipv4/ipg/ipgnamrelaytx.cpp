// The DNS relay's answers to the hosts: the server's response with the
// host's own ID put back, or the relay's own answer (from the cache, or a
// server failure), sent from port 53 through the interface the query came
// in on.
#include <cstring>

#include "ipg.h"
#include "ipgnamint.h"
#include "mono.h"
#include "utlfree.h"

namespace {

constexpr uint32_t DATA_ROOM_f = MONO_APP_BUFFER_USER_SIZE - IP_UDP_DATA_OFFSET;

ipgDnsRelayEntryT *entryFind_f(uint16_t relayId)
{
    for (utlQueueT *at = ipgDnsRelay_g.entries.next; at != &ipgDnsRelay_g.entries; at = at->next) {
        auto *entry = reinterpret_cast<ipgDnsRelayEntryT *>(at);
        if (entry->relayId == relayId)
            return entry;
        if (entry->relayId > relayId)
            break;
    }
    return nullptr;
}

// The server's response moved behind room for the UDP and IP headers, the
// host's ID in place of the relay's: its length, 0 when it cannot be sent.
uint32_t responsePlace_f(uint8_t *buffer, uint32_t length, uint16_t clientId)
{
    if (length < IP_DNS_HEADER_SIZE || length > DATA_ROOM_f || length > IP_UDP_DATA_MAX)
        return 0;
    std::memmove(buffer + IP_UDP_DATA_OFFSET, buffer, length);
    buffer[IP_UDP_DATA_OFFSET] = static_cast<uint8_t>(clientId >> 8);
    buffer[IP_UDP_DATA_OFFSET + 1] = static_cast<uint8_t>(clientId);
    return length;
}

// Through the arrival interface, from the address the host asked when that
// is another of the unit's own (a broadcast query is answered from the
// interface's): the host takes answers only from the address it asked.
// 1 when handed to UDP; the buffer is freed either way.
uint32_t answerSend_f(const ipgDnsRelayEntryT *entry, uint8_t *buffer, uint32_t length, uint32_t *source)
{
    const ipLogIntT *logInt = ipLogIntLookup(entry->ipIntIndex, entry->logIntNumber);
    if (logInt != nullptr && logInt->address != entry->localAddress && ipAddressPtIsOwn(&entry->localAddress) != 0) {
        const uint32_t sent = ipUdpSend(buffer + IP_UDP_DATA_OFFSET, entry->clientAddress, 0, 0, IP_DNS_PORT,
                                        entry->clientPort, entry->localAddress, length, 0, source);
        monoAppBufferFree(buffer);
        return sent;
    }
    if (ipUdpSendPkt(buffer, entry->clientAddress, IP_DNS_PORT, entry->clientPort, length, 0, logInt, source) == 0)
        return 0;
    monoAppBufferFree(buffer);
    return 1;
}

void entryFree_f(ipgDnsRelayEntryT *entry)
{
    utlQueueRemove(&entry->link);
    --ipgDnsRelay_g.count;
    utlFreeListPut(&ipgDnsRelayEntries_g, entry);
}

}  // namespace

void ipgDnsRelayAnswerSend(const ipDnsResultT *result)
{
    ipgDnsRelayEntryT *entry =
        ipgDnsRelay_g.on != 0 ? entryFind_f(static_cast<uint16_t>(result->handle & 0xFFFF)) : nullptr;
    if (entry == nullptr) {
        if (result->relayResponse != nullptr)
            monoAppBufferFree(result->relayResponse);
        return;
    }
    uint8_t *buffer = result->relayResponse;
    uint32_t length = 0;
    if (buffer != nullptr) {
        length = responsePlace_f(buffer, result->relayResponseLength, entry->clientId);
    } else {
        buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
        if (buffer != nullptr)
            length = ipgDnsRelayAnswerBuild(result, entry->clientId, buffer + IP_UDP_DATA_OFFSET, DATA_ROOM_f);
    }
    if (length != 0) {
        ipgDnsDebug("sending DNS packet\r\n");
        uint32_t source = 0;
        if (answerSend_f(entry, buffer, length, &source) != 0 && ipgDnsRelay_g.udp != nullptr)
            ipgDnsRelay_g.udp->address = source;
    } else if (buffer != nullptr) {
        monoAppBufferFree(buffer);
    }
    entryFree_f(entry);
}
