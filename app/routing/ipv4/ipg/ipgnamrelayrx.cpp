// The DNS relay's side towards the hosts: a query received on port 53 gets
// an entry and a relay ID unique in the list, and goes to the resolver,
// unless its host already has its share of the list waiting; entries whose
// answer never came are forgotten after six minutes.
#include <cstring>

#include "ipg.h"
#include "ipgnamint.h"
#include "mono.h"
#include "sys.h"
#include "utlfree.h"

namespace {

constexpr uint32_t AGE_MS_f = IP_DNS_RELAY_AGE_MINUTES * 60000;
constexpr uint32_t RELAY_ID_MAX_f = 65535;

ipgDnsRelayEntryT *entryOf_f(utlQueueT *link)
{
    return reinterpret_cast<ipgDnsRelayEntryT *>(link);
}

uint32_t relayIdTaken_f(uint16_t id)
{
    for (utlQueueT *at = ipgDnsRelay_g.entries.next; at != &ipgDnsRelay_g.entries; at = at->next)
        if (entryOf_f(at)->relayId == id)
            return 1;
    return 0;
}

// The queries of the host waiting for their answers.
uint32_t sourcePending_f(uint32_t clientAddress)
{
    uint32_t pending = 0;
    for (utlQueueT *at = ipgDnsRelay_g.entries.next; at != &ipgDnsRelay_g.entries; at = at->next)
        pending += entryOf_f(at)->clientAddress == clientAddress ? 1 : 0;
    return pending;
}

// In front of the first entry with a larger relay ID.
void listInsert_f(ipgDnsRelayEntryT *entry)
{
    utlQueueT *at = ipgDnsRelay_g.entries.next;
    while (at != &ipgDnsRelay_g.entries && entryOf_f(at)->relayId < entry->relayId)
        at = at->next;
    utlQueueAppend(at, &entry->link);
    ++ipgDnsRelay_g.count;
}

// The resolver would not take the query: the host hears a failure at once,
// its question echoed so that it takes the answer as the one to its query.
void refusedAnswer_f(uint16_t relayId, uint16_t queryType, const char (&name)[IP_DNS_NAME_SIZE])
{
    ipDnsResultT result{};
    std::memcpy(result.name, name, IP_DNS_NAME_SIZE);
    result.name[IP_DNS_NAME_SIZE - 1] = '\0';
    result.handle = relayId;
    result.module = IP_MODULE_ID;
    const uint32_t ipv6 = queryType == IP_DNS_TYPE_AAAA ? 1 : 0;
    result.status = ipv6 != 0 ? IP_DNS_STATUS_IPV6_FAILED : IP_DNS_STATUS_IPV4_FAILED;
    result.family = ipv6 != 0 ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
    ipgDnsRelayAnswerSend(&result);
}

}  // namespace

uint32_t ipgDnsRelayAge()
{
    const uint32_t now = sysMsOfDay_g;
    uint32_t removed = 0;
    utlQueueT *at = ipgDnsRelay_g.entries.next;
    while (at != &ipgDnsRelay_g.entries) {
        ipgDnsRelayEntryT *entry = entryOf_f(at);
        at = at->next;
        const uint32_t elapsed = now >= entry->timeReceived ? now - entry->timeReceived
                                                            : now + SYS_MS_PER_DAY - entry->timeReceived;
        if (elapsed < AGE_MS_f)
            continue;
        ipDnsCancel(IP_MODULE_ID, entry->relayId);
        utlQueueRemove(&entry->link);
        --ipgDnsRelay_g.count;
        utlFreeListPut(&ipgDnsRelayEntries_g, entry);
        ++removed;
    }
    return removed;
}

uint32_t ipgDnsRelayIdAssign(ipgDnsRelayEntryT *entry)
{
    if (ipgDnsRelay_g.count >= IP_DNS_RELAY_LIST_MAX && ipgDnsRelayAge() == 0)
        return 0;
    if (relayIdTaken_f(entry->clientId) == 0) {
        entry->relayId = entry->clientId;
    } else {
        // The lowest free ID from 1 up.
        uint32_t previous = 0;
        uint32_t found = 0;
        for (utlQueueT *at = ipgDnsRelay_g.entries.next; at != &ipgDnsRelay_g.entries; at = at->next) {
            const uint32_t id = entryOf_f(at)->relayId;
            if (id > previous + 1) {
                found = 1;
                break;
            }
            previous = id;
        }
        if (found == 0 && previous == RELAY_ID_MAX_f)
            return 0;
        entry->relayId = static_cast<uint16_t>(previous + 1);
    }
    entry->timeReceived = sysMsOfDay_g;
    listInsert_f(entry);
    return 1;
}

uint32_t ipgDnsRelayReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *)
{
    if (ipgDnsRelay_g.on == 0)
        return 0;
    ipgDnsRelayCountersT &counters = ipgDnsRelay_g.counters;
    ipDnsRequestT request{};
    char name[IP_DNS_NAME_SIZE] = {};
    // The datagram's length is the UDP length, which the parse holds to the
    // IP total length.
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    if (ipgDnsQueryParse(ipHeader, &request, name) == 0 || datagram.length > IP_DNS_RELAY_QUERY_MAX) {
        ++counters.notRelayable;
        return 0;
    }
    // Dropped, as a query that finds the list full is: an answer would
    // only add to a flood, or reflect it at a forged source.
    if (sourcePending_f(datagram.source) >= IP_DNS_RELAY_SOURCE_MAX) {
        ++counters.overShare;
        return 0;
    }
    auto *copy = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (copy == nullptr) {
        ++counters.noBuffer;
        return 0;
    }
    std::memcpy(copy, datagram.data, datagram.length);
    auto *entry = static_cast<ipgDnsRelayEntryT *>(utlFreeListGetZeroed(&ipgDnsRelayEntries_g));
    if (entry == nullptr) {
        ++counters.noBuffer;
        monoAppBufferFree(copy);
        return 0;
    }
    entry->clientAddress = datagram.source;
    entry->localAddress = datagram.destination;
    entry->clientPort = datagram.sourcePort;
    entry->clientId = static_cast<uint16_t>(request.handle);
    entry->queryType = request.queryType;
    entry->ipIntIndex = ipIntIndex;
    entry->logIntNumber = logIntNumber;
    if (ipgDnsRelayIdAssign(entry) == 0) {
        ++counters.listFull;
        utlFreeListPut(&ipgDnsRelayEntries_g, entry);
        monoAppBufferFree(copy);
        return 0;
    }
    const uint16_t relayId = entry->relayId;
    request.handle = relayId;
    request.module = IP_MODULE_ID;
    request.callback = ipgDnsRelayAnswerSend;
    request.kind = IP_DNS_KIND_NAME;
    request.name = name;
    request.family = request.queryType == IP_DNS_TYPE_AAAA ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
    request.relayQuery = copy;
    request.relayQueryLength = datagram.length;
    if (ipDnsResolve(&request) == 0) {
        ++counters.refused;
        monoAppBufferFree(copy);
        refusedAnswer_f(relayId, request.queryType, name);
    }
    return 1;
}
