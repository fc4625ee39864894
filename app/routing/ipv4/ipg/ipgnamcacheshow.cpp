// SHOW IP DNS CACHE: the entry count and its bytes, then one line per entry
// in list order (IPv6 entries with their address on a line of its own).
#include <cstring>

#include "ipgnamint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t NAME_COLUMN_f = 49;

void rule_f(uint32_t handle)
{
    utlPrint(handle, "%r\r\n", '-', 80);
}

void entryShow_f(uint32_t handle, const ipgDnsCacheEntryT *entry)
{
    const auto length = static_cast<uint32_t>(std::strlen(entry->name));
    utlPrint(handle, "%s", entry->name);
    if (length > NAME_COLUMN_f - 1)
        utlPrint(handle, "\r\n%r", ' ', NAME_COLUMN_f);
    else
        utlPrint(handle, "%r", ' ', NAME_COLUMN_f - length);
    if (entry->family == IP_DNS_FAMILY_IPV6)
        utlPrint(handle, "---%r", ' ', 14);
    else
        utlPrint(handle, "%I  ", entry->ipv4, 1);
    const uint32_t minutes = entry->ttl / 60 != 0 ? entry->ttl / 60 : 1;
    utlPrint(handle, "%U%r", minutes, 4, ' ', 2);
    utlPrint(handle, "%U\r\n", entry->matches, 8);
    if (entry->family == IP_DNS_FAMILY_IPV6)
        utlPrint(handle, "  %I6\r\n", entry->ipv6);
}

}  // namespace

void ipgDnsCacheShow(uint32_t handle)
{
    utlPrint(handle, "\r\nDNS Cache%rEntries ... %u (%u bytes)\r\n", ' ', 16, ipgDnsCache_g.count,
             ipgDnsCache_g.count * IP_DNS_CACHE_ENTRY_BYTES);
    rule_f(handle);
    utlPrint(handle, "Domain Name%rIP Address%rTTL%rMatches\r\n", ' ', 38, ' ', 8, ' ', 3);
    utlPrint(handle, "  (IPv6 Address)%r(Min)\r\n", ' ', 50);
    rule_f(handle);
    for (utlQueueT *at = ipgDnsCache_g.entries.next; at != &ipgDnsCache_g.entries; at = at->next)
        entryShow_f(handle, reinterpret_cast<const ipgDnsCacheEntryT *>(at));
    if (ipgDnsCache_g.count == 0)
        utlPrint(handle, "No info to display\r\n");
    rule_f(handle);
}
