// The name-server configurations and cache settings as configuration lines.
#include "ipgnamcfgint.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

// Keywords as the command tables spell them (count byte = minimum abbreviation).
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_INTERFACE_f = kw_f("\003INTERFACE");
const uint8_t *const K_PRIMARY_f = kw_f("\004PRIMARY");
const uint8_t *const K_SECONDARY_f = kw_f("\004SECONDARY");
const uint8_t *const K_SIZE_f = kw_f("\002SIZE");
const uint8_t *const K_TIMEOUT_f = kw_f("\003TIMEOUT");
constexpr uint32_t SECONDS_PER_MINUTE_f = 60;

void servers_f(utlPrintHandleT out, const ipgDnsConfigT *config)
{
    if (config->ifIndex != 0) {
        utlPrint(out, "%k=%Q", K_INTERFACE_f, config->ifId, config->logNumber, 0);
    } else {
        utlPrint(out, "%k=%I ", K_PRIMARY_f, config->primary, 0);
        if (config->secondary != 0)
            utlPrint(out, "%k=%I", K_SECONDARY_f, config->secondary, 0);
    }
    utlPrint(out, "\r\n");
}

}  // namespace

void ipgDnsConfigWrite(uint32_t handle)
{
    // Before the name service has started there is nothing to write.
    if (ipgDnsConfig_g.domains.next == nullptr)
        return;
    const auto out = static_cast<utlPrintHandleT>(handle);
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (config != nullptr && !config->dynamic) {
        utlPrint(out, "add ip dns ");
        servers_f(out, config);
    }
    for (const utlQueueT *link = ipgDnsConfig_g.domains.next; link != &ipgDnsConfig_g.domains; link = link->next) {
        const auto *domain = reinterpret_cast<const ipgDnsConfigT *>(link);
        const char *quote = utlCmdQuote(domain->domain);
        utlPrint(out, "add ip dns domain=%s%s%s ", quote, domain->domain, quote);
        servers_f(out, domain);
    }
    const uint32_t minutes = ipgDnsCache_g.timeout / SECONDS_PER_MINUTE_f;
    const uint32_t defaultMinutes = IP_DNS_CACHE_TIMEOUT_DEFAULT / SECONDS_PER_MINUTE_f;
    if (ipgDnsCache_g.maximum != 0 || minutes != defaultMinutes) {
        utlPrint(out, "set ip dns cache ");
        if (ipgDnsCache_g.maximum != 0)
            utlPrint(out, "%k=%u ", K_SIZE_f, ipgDnsCache_g.maximum);
        if (minutes != defaultMinutes)
            utlPrint(out, "%k=%u", K_TIMEOUT_f, minutes);
        utlPrint(out, "\r\n");
    }
}
