// SHOW IP DNS without CACHE (the relay's block is its own), and the
// name-server values of SHOW IP.
#include "ipgnamcfgint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE_WIDTH_f = 80;
constexpr uint32_t DOMAIN_COLUMN_f = 27;
constexpr uint32_t STATUS_COLUMN_f = 13;
constexpr uint32_t REQUESTS_WIDTH_f = 8;
constexpr uint32_t PAD_f = 1;
constexpr uint32_t SECONDS_PER_MINUTE_f = 60;

void rule_f(utlPrintHandleT out) { utlPrint(out, "%r\r\n", '-', RULE_WIDTH_f); }

// The interface, status, servers and request columns of one configuration.
void columns_f(utlPrintHandleT out, const ipgDnsConfigT *config)
{
    uint32_t primary = config->primary;
    uint32_t secondary = config->secondary;
    if (config->ifIndex != 0) {
        const uint32_t up = ipgDnsInterfaceUp(config->ifIndex);
        char text[64];
        const uint32_t length =
            utlSnprint(text, sizeof text, "%j/%s", config->ifId, config->logNumber, 0, up ? "Up" : "Down");
        utlPrint(out, "%s%r", text, ' ', length < STATUS_COLUMN_f ? STATUS_COLUMN_f - length : 1);
        if (up) {
            primary = ipgDnsConfig_g.learned[config->ifIndex].primary;
            secondary = ipgDnsConfig_g.learned[config->ifIndex].secondary;
        } else {
            primary = 0;
            secondary = 0;
        }
    } else {
        utlPrint(out, "No%r", ' ', 11);
    }
    utlPrint(out, "%I %I %U\r\n", primary, PAD_f, secondary, PAD_f, config->requests, REQUESTS_WIDTH_f);
}

void cacheBlock_f(utlPrintHandleT out)
{
    const ipgDnsCacheT &cache = ipgDnsCache_g;
    utlPrint(out, "\r\nCache:\r\n");
    utlPrint(out, "  Maximum entries %r %u\r\n", '.', 19, cache.maximum);
    utlPrint(out, "  Current entries %r %u (%u bytes)\r\n", '.', 19, cache.count,
             cache.count * IP_DNS_CACHE_ENTRY_BYTES);
    utlPrint(out, "  Timeout (minutes) %r %u\r\n", '.', 17, cache.timeout / SECONDS_PER_MINUTE_f);
    utlPrint(out, "  Cache hits %r %u\r\n", '.', 24, cache.hits);
}

// One server of SHOW IP: which 1 the primary, 2 the secondary.
void serverShow_f(uint32_t handle, uint32_t which)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (config == nullptr) {
        utlPrint(out, "Not Set\r\n");
        return;
    }
    if (config->ifIndex == 0) {
        utlPrint(out, "%I\r\n", which == 1 ? config->primary : config->secondary, 0);
        return;
    }
    if (ipgDnsInterfaceUp(config->ifIndex)) {
        const ipgDnsLearnedT &row = ipgDnsConfig_g.learned[config->ifIndex];
        utlPrint(out, "%I ", which == 1 ? row.primary : row.secondary, 0);
    }
    utlPrint(out, "(%j)\r\n", config->ifId, config->logNumber, 0);
}

}  // namespace

void ipgDnsConfigShow(uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    utlPrint(out, "\r\nDNS Server Configuration\r\n");
    rule_f(out);
    utlPrint(out, "Domain%rInt/Status%rPrimary%rSecondary%rRequests\r\n", ' ', 21, ' ', 3, ' ', 9, ' ', 7);
    rule_f(out);
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (config == nullptr) {
        utlPrint(out, "No info to display\r\n");
    } else {
        utlPrint(out, "ANY%c%r", config->dynamic ? '*' : ' ', ' ', 23);
        columns_f(out, config);
        for (const utlQueueT *link = ipgDnsConfig_g.domains.next; link != &ipgDnsConfig_g.domains;
             link = link->next) {
            const auto *domain = reinterpret_cast<const ipgDnsConfigT *>(link);
            if (domain->domainLength < DOMAIN_COLUMN_f)
                utlPrint(out, "%s%r", domain->domain, ' ', DOMAIN_COLUMN_f - domain->domainLength);
            else
                utlPrint(out, "%s\r\n%r", domain->domain, ' ', DOMAIN_COLUMN_f);
            columns_f(out, domain);
        }
    }
    rule_f(out);
    cacheBlock_f(out);
    ipgDnsRelayShow(handle);
}

void ipgDnsPrimaryShow(uint32_t handle) { serverShow_f(handle, 1); }

void ipgDnsSecondaryShow(uint32_t handle) { serverShow_f(handle, 2); }
