// The DNS cache's entries: the list by TTL (largest first), the name and
// address tables, look-up, addition, replacement at the maximum and the
// answer a look-up gets from an entry.
#include <cstring>

#include "ipg.h"
#include "ipgnamint.h"
#include "log.h"
#include "mono.h"
#include "sys.h"
#include "utlfree.h"

ipgDnsCacheT ipgDnsCache_g;

namespace {

constexpr uint32_t HASH_BUCKETS_f = 60;  // rounded up to 62 by the table
constexpr char LOG_SOURCE_f[] = "ipgnam";
constexpr uint32_t LOG_LINE_FULL_f = 3509;
constexpr uint32_t LOG_TYPE_f = 52;
constexpr uint32_t LOG_SUBTYPE_f = 1;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr char MSG_FULL_f[] = "The DNS cache is full - %u entries";

utlFreeListT entries_f;

uint32_t familyOf_f(uint32_t family)
{
    return family == IP_DNS_FAMILY_IPV6 ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
}

// The name cut to the room of an entry.
void nameCopy_f(char (&to)[IP_DNS_NAME_SIZE], const char *from)
{
    const size_t length = strnlen(from, IP_DNS_NAME_SIZE - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

uint32_t nameKey_f(const char *name)
{
    return utlHashStringSum(name) % 256;
}

uint32_t addressKey_f(uint32_t family, uint32_t ipv4, const uint8_t *ipv6)
{
    if (family != IP_DNS_FAMILY_IPV6)
        return ipv4;
    return static_cast<uint32_t>(ipv6[12]) << 24 | static_cast<uint32_t>(ipv6[13]) << 16 |
           static_cast<uint32_t>(ipv6[14]) << 8 | ipv6[15];
}

uint32_t nameHash_f(uintptr_t item)
{
    return nameKey_f(reinterpret_cast<const ipgDnsCacheEntryT *>(item)->name);
}

uint32_t addressHash_f(uintptr_t item)
{
    const auto *entry = reinterpret_cast<const ipgDnsCacheEntryT *>(item);
    return addressKey_f(entry->family, entry->ipv4, entry->ipv6);
}

int32_t order_f(int32_t difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// A name, its family and its kind make the key: an A look-up never meets
// an IPv6 entry of the same name, nor the name a reverse look-up found.
int32_t nameCompare_f(uintptr_t entryItem, uintptr_t other)
{
    const auto *entry = reinterpret_cast<const ipgDnsCacheEntryT *>(entryItem);
    const auto *probe = reinterpret_cast<const ipgDnsCacheEntryT *>(other);
    const int32_t byName = order_f(std::strcmp(entry->name, probe->name));
    if (byName != 0)
        return byName;
    if (entry->family != probe->family)
        return entry->family < probe->family ? -1 : 1;
    return order_f(static_cast<int32_t>(entry->reverse) - static_cast<int32_t>(probe->reverse));
}

ipgDnsCacheEntryT *nameFind_f(const char *name, uint32_t family, uint32_t reverse)
{
    ipgDnsCacheEntryT probe{};
    probe.family = familyOf_f(family);
    probe.reverse = reverse;
    nameCopy_f(probe.name, name);
    return reinterpret_cast<ipgDnsCacheEntryT *>(utlHashKeyFind(ipgDnsCache_g.names, nameKey_f(probe.name),
                                                                nameCompare_f, reinterpret_cast<uintptr_t>(&probe)));
}

// Several names may share an address: the chain orders them by family and
// address, then by record, so that each entry has its own place.
int32_t addressOrder_f(const ipgDnsCacheEntryT *entry, const ipgDnsCacheEntryT *probe)
{
    if (entry->family != probe->family)
        return entry->family < probe->family ? -1 : 1;
    if (entry->family == IP_DNS_FAMILY_IPV6)
        return order_f(std::memcmp(entry->ipv6, probe->ipv6, IP_DNS_IPV6_SIZE));
    if (entry->ipv4 != probe->ipv4)
        return entry->ipv4 < probe->ipv4 ? -1 : 1;
    return 0;
}

int32_t addressCompare_f(uintptr_t entryItem, uintptr_t other)
{
    const int32_t byAddress = addressOrder_f(reinterpret_cast<const ipgDnsCacheEntryT *>(entryItem),
                                             reinterpret_cast<const ipgDnsCacheEntryT *>(other));
    if (byAddress != 0 || entryItem == other)
        return byAddress;
    return entryItem < other ? -1 : 1;
}

// Any entry of the probe's family and address.
int32_t addressFind_f(uintptr_t entryItem, uintptr_t other)
{
    return addressOrder_f(reinterpret_cast<const ipgDnsCacheEntryT *>(entryItem),
                          reinterpret_cast<const ipgDnsCacheEntryT *>(other)) == 0
               ? 0
               : 2;
}

int32_t sameRecord_f(uintptr_t entryItem, uintptr_t other)
{
    return entryItem == other ? 0 : 2;
}

void ageTimerStart_f()
{
    utlTimerTimeoutSet(&ipgDnsCache_g.ageTimer, 6);
    utlTimerStart(&ipgDnsCache_g.ageTimer);
}

// Before the first entry whose TTL is not larger than the new one's.
void listInsert_f(ipgDnsCacheEntryT *entry)
{
    utlQueueT *at = ipgDnsCache_g.entries.next;
    while (at != &ipgDnsCache_g.entries && reinterpret_cast<ipgDnsCacheEntryT *>(at)->ttl > entry->ttl)
        at = at->next;
    utlQueueAppend(at, &entry->link);
}

void entryFill_f(ipgDnsCacheEntryT *entry, const ipgDnsQueryT *query)
{
    const ipDnsResultT &result = query->result;
    *entry = ipgDnsCacheEntryT{};
    entry->family = familyOf_f(result.family);
    if (entry->family == IP_DNS_FAMILY_IPV6)
        std::memcpy(entry->ipv6, result.ipv6, IP_DNS_IPV6_SIZE);
    else
        entry->ipv4 = result.ipv4;
    const char *name = query->kind == IP_DNS_KIND_REVERSE ? result.name : reinterpret_cast<const char *>(query->name);
    nameCopy_f(entry->name, name);
    entry->ttl = result.ttl < ipgDnsCache_g.timeout ? result.ttl : ipgDnsCache_g.timeout;
    entry->timeAdded = sysMsOfDay_g;
    entry->config = query->config;
    entry->reverse = query->kind == IP_DNS_KIND_REVERSE ? 1 : 0;
}

// A forward look-up is cached only for the address types: a mail
// exchanger's address is not the address of the name asked.
uint32_t cacheable_f(const ipgDnsQueryT *query)
{
    const uint32_t status = query->result.status;
    if (status != IP_DNS_STATUS_IPV4_OK && status != IP_DNS_STATUS_IPV6_OK)
        return 0;
    if (query->result.ttl == 0)
        return 0;
    if (query->kind == IP_DNS_KIND_REVERSE)
        return query->result.name[0] != '\0';
    return query->askedType == IP_DNS_TYPE_A || query->askedType == IP_DNS_TYPE_AAAA;
}

}  // namespace

void ipgDnsCacheInit()
{
    // A start-up after an earlier one must not leave the timer on its queue.
    if (ipgDnsCache_g.ageTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&ipgDnsCache_g.ageTimer);
    ipgDnsCache_g = ipgDnsCacheT{};
    utlQueueInit(&ipgDnsCache_g.entries);
    utlFreeListCreate(&entries_f, sizeof(ipgDnsCacheEntryT));
    ipgDnsCache_g.names = utlHashCreate(HASH_BUCKETS_f, 0, nameHash_f, nameCompare_f, nullptr);
    ipgDnsCache_g.addresses = utlHashCreate(HASH_BUCKETS_f, 0, addressHash_f, addressCompare_f, addressFind_f);
    utlTimerInit(&ipgDnsCache_g.ageTimer, UTL_TIMER_TICK_10S, ipgDnsCacheAgeTimeout, 0);
    ipgDnsCache_g.maximum = 0;
    ipgDnsCache_g.timeout = IP_DNS_CACHE_TIMEOUT_DEFAULT;
}

ipgDnsCacheEntryT *ipgDnsCacheFind(const char *name, uint32_t family, uint32_t ipv4, const uint8_t *ipv6)
{
    if (ipgDnsCache_g.count == 0)
        return nullptr;
    if (name != nullptr)
        return nameFind_f(name, family, 0);
    ipgDnsCacheEntryT probe{};
    probe.family = familyOf_f(family);
    if (probe.family == IP_DNS_FAMILY_IPV6) {
        if (ipv6 == nullptr)
            return nullptr;
        std::memcpy(probe.ipv6, ipv6, IP_DNS_IPV6_SIZE);
    } else {
        probe.ipv4 = ipv4;
    }
    return reinterpret_cast<ipgDnsCacheEntryT *>(
        utlHashKeyFind(ipgDnsCache_g.addresses, addressKey_f(probe.family, probe.ipv4, probe.ipv6), addressFind_f,
                       reinterpret_cast<uintptr_t>(&probe)));
}

void ipgDnsCacheEntryDelete(ipgDnsCacheEntryT *entry, uint32_t free)
{
    if (entry->link.next == nullptr)
        return;
    utlQueueRemove(&entry->link);
    const auto item = reinterpret_cast<uintptr_t>(entry);
    utlHashDeleteWithFunc(ipgDnsCache_g.names, sameRecord_f, item);
    utlHashDeleteWithFunc(ipgDnsCache_g.addresses, sameRecord_f, item);
    --ipgDnsCache_g.count;
    if (free != 0)
        utlFreeListPut(&entries_f, entry);
    if (ipgDnsCache_g.count == 0)
        utlTimerStop(&ipgDnsCache_g.ageTimer);
}

void ipgDnsCacheAdd(const ipgDnsQueryT *query)
{
    if (ipgDnsCache_g.maximum == 0 || cacheable_f(query) == 0)
        return;
    const ipDnsResultT &result = query->result;
    const char *name = query->kind == IP_DNS_KIND_REVERSE ? result.name : reinterpret_cast<const char *>(query->name);
    if (nameFind_f(name, result.family, query->kind == IP_DNS_KIND_REVERSE ? 1 : 0) != nullptr)
        return;
    ipgDnsCacheEntryT *entry = nullptr;
    const uint32_t replacing = ipgDnsCache_g.count >= ipgDnsCache_g.maximum ? 1 : 0;
    if (replacing != 0) {
        entry = reinterpret_cast<ipgDnsCacheEntryT *>(ipgDnsCache_g.entries.prev);
        ipgDnsCacheEntryDelete(entry, 0);
    } else if (monoAppBufferFreeCountGet() >= monoAppBufferLevel1Get()) {
        entry = static_cast<ipgDnsCacheEntryT *>(utlFreeListGet(&entries_f));
    }
    if (entry == nullptr)
        return;
    const uint32_t wasEmpty = ipgDnsCache_g.count == 0 ? 1 : 0;
    entryFill_f(entry, query);
    listInsert_f(entry);
    const auto item = reinterpret_cast<uintptr_t>(entry);
    utlHashAdd(ipgDnsCache_g.names, item);
    utlHashAdd(ipgDnsCache_g.addresses, item);
    ++ipgDnsCache_g.count;
    if (replacing == 0 && ipgDnsCache_g.count == ipgDnsCache_g.maximum)
        logMessageGenerate(LOG_SOURCE_f, LOG_LINE_FULL_f, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, "",
                           0, 0, MSG_FULL_f, ipgDnsCache_g.maximum);
    if (wasEmpty != 0)
        ageTimerStart_f();
}

void ipgDnsCacheAnswer(ipgDnsCacheEntryT *entry, const ipDnsRequestT *request)
{
    ++entry->matches;
    ++ipgDnsCache_g.hits;
    ipDnsResultT result{};
    result.handle = request->handle;
    result.module = request->module;
    result.family = entry->family;
    result.status = entry->family == IP_DNS_FAMILY_IPV6 ? IP_DNS_STATUS_IPV6_OK : IP_DNS_STATUS_IPV4_OK;
    result.ttl = entry->ttl;
    result.ipv4 = entry->ipv4;
    std::memcpy(result.ipv6, entry->ipv6, IP_DNS_IPV6_SIZE);
    std::memcpy(result.name, entry->name, IP_DNS_NAME_SIZE);
    // The relay's query copy stays the resolver's to free.
    request->callback(&result);
}
