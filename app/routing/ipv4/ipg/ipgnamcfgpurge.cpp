// The name service back to its defaults (PURGE IP): queries dropped, cache
// emptied and reset, every configuration freed; learned servers stay.
#include "ipgnamcfgint.h"

namespace {

constexpr uint32_t DEFAULT_MINUTES_f = IP_DNS_CACHE_TIMEOUT_DEFAULT / 60;

}  // namespace

void ipgDnsConfigFreeAll()
{
    while (ipgDnsConfig_g.domains.next != &ipgDnsConfig_g.domains) {
        auto *config = reinterpret_cast<ipgDnsConfigT *>(ipgDnsConfig_g.domains.next);
        utlQueueRemove(&config->link);
        ipgDnsConfigGive(config);
    }
    ipgDnsConfig_g.domainCount = 0;
    if (ipgDnsConfig_g.defaultConfig != nullptr) {
        ipgDnsConfigGive(ipgDnsConfig_g.defaultConfig);
        ipgDnsConfig_g.defaultConfig = nullptr;
    }
}

void ipgDnsPurge()
{
    // Queries first: they point at the configurations about to be freed.
    ipgDnsQueriesPurge();
    ipgDnsCacheFlush();
    ipgDnsConfigFreeAll();
    ipgDnsCacheSet(0, DEFAULT_MINUTES_f);
}
