// SET IP DNS CACHE and the removal of cached entries: the size (a lower one
// keeps the entries nearest their end), the time-out (a lower one clips
// every TTL above it), the entries of one configuration, all entries.
#include "ipgnamint.h"

namespace {

ipgDnsCacheEntryT *first_f()
{
    utlQueueT *first = ipgDnsCache_g.entries.next;
    return first == &ipgDnsCache_g.entries ? nullptr : reinterpret_cast<ipgDnsCacheEntryT *>(first);
}

}  // namespace

void ipgDnsCacheSet(uint32_t size, uint32_t minutes)
{
    if (size <= IP_DNS_CACHE_SIZE_MAX) {
        while (ipgDnsCache_g.count > size)
            ipgDnsCacheEntryDelete(first_f(), 1);
        ipgDnsCache_g.maximum = size;
    }
    if (minutes == 0)
        return;
    const uint32_t timeout = minutes * 60;
    if (timeout < ipgDnsCache_g.timeout) {
        for (utlQueueT *at = ipgDnsCache_g.entries.next; at != &ipgDnsCache_g.entries; at = at->next) {
            auto *entry = reinterpret_cast<ipgDnsCacheEntryT *>(at);
            if (entry->ttl > timeout)
                entry->ttl = timeout;
        }
    }
    ipgDnsCache_g.timeout = timeout;
}

void ipgDnsCacheConfigDelete(const ipgDnsConfigT *config)
{
    utlQueueT *at = ipgDnsCache_g.entries.next;
    while (at != &ipgDnsCache_g.entries) {
        auto *entry = reinterpret_cast<ipgDnsCacheEntryT *>(at);
        at = at->next;
        if (config == nullptr || entry->config == config)
            ipgDnsCacheEntryDelete(entry, 1);
    }
}

void ipgDnsCacheFlush()
{
    ipgDnsCacheConfigDelete(nullptr);
}
