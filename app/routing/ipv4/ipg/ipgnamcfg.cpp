// Name-server configurations: the default and the domain-specific records,
// the learned-server table, binding a record to an interface, the choice of
// a configuration for a look-up and the default server as callers test it.
#include <cstring>
#include <strings.h>

#include "ipgnamcfgint.h"
#include "shim_board_info.h"
#include "utlfree.h"

ipgDnsConfigStateT ipgDnsConfig_g;

namespace {

utlFreeListT records_f;
bool created_f = false;

}  // namespace

void ipgDnsConfigInit()
{
    // A second start (the module set up again) gives the old records back.
    if (created_f) {
        ipgDnsConfigFreeAll();
    } else {
        utlFreeListCreate(&records_f, sizeof(ipgDnsConfigT));
        created_f = true;
    }
    ipgDnsConfig_g.defaultConfig = nullptr;
    utlQueueInitNoLock(&ipgDnsConfig_g.domains);
    ipgDnsConfig_g.domainCount = 0;
    std::memset(ipgDnsConfig_g.learned, 0, sizeof ipgDnsConfig_g.learned);
}

ipgDnsConfigT *ipgDnsConfigTake() { return static_cast<ipgDnsConfigT *>(utlFreeListGetZeroed(&records_f)); }

void ipgDnsConfigGive(ipgDnsConfigT *config) { utlFreeListPut(&records_f, config); }

ipgDnsConfigT *ipgDnsConfigDomainFind(const char *domain)
{
    for (utlQueueT *link = ipgDnsConfig_g.domains.next; link != &ipgDnsConfig_g.domains; link = link->next) {
        auto *config = reinterpret_cast<ipgDnsConfigT *>(link);
        if (std::strcmp(config->domain, domain) == 0)
            return config;
    }
    return nullptr;
}

uint32_t ipgDnsInterfaceUp(uint32_t ifIndex) { return ifOperStatusGet(ifIndex) == IP_DNS_IF_OPER_UP ? 1 : 0; }

uint32_t ipgDnsBindingIndex(interfaceIdT ifId, uint32_t *ifIndex)
{
    const uint32_t type = ipIfIdType(ifId);
    if (type == IP_IF_TYPE_VLAN && !boardIsSwitch())
        return IP_DNS_BIND_NO_VLAN;
    if (type != IP_IF_TYPE_ETH && type != IP_IF_TYPE_VLAN)
        return IP_DNS_BIND_NOT_FOUND;
    uint32_t index = 0;
    if (ipIfIdToIfIndex(ifId, &index) != 0 || index == 0 || index > IF_INDEX_MAX)
        return IP_DNS_BIND_NOT_FOUND;
    *ifIndex = index;
    return IP_DNS_BIND_OK;
}

uint32_t ipgDnsConfigBind(ipgDnsConfigT *config, interfaceIdT ifId, uint32_t logNumber)
{
    uint32_t ifIndex = 0;
    const uint32_t status = ipgDnsBindingIndex(ifId, &ifIndex);
    if (status != IP_DNS_BIND_OK)
        return status;
    config->ifId = ifId;
    config->logNumber = logNumber;
    config->ifIndex = ifIndex;
    if (ipgDnsInterfaceUp(ifIndex)) {
        config->primary = ipgDnsConfig_g.learned[ifIndex].primary;
        config->secondary = ipgDnsConfig_g.learned[ifIndex].secondary;
    }
    return IP_DNS_BIND_OK;
}

uint32_t ipgDnsConfigRefresh(ipgDnsConfigT *config)
{
    if (config == nullptr)
        return 0;
    if (config->ifIndex == 0)
        return 1;
    if (!ipgDnsInterfaceUp(config->ifIndex))
        return 0;
    const ipgDnsLearnedT &row = ipgDnsConfig_g.learned[config->ifIndex];
    if (row.primary == 0 && row.secondary == 0)
        return 0;
    config->primary = row.primary;
    config->secondary = row.secondary;
    return 1;
}

uint32_t ipgDnsDomainMatches(const char *name, uint32_t nameLength, const ipgDnsConfigT *config)
{
    // The domain serves the name itself and names below it: the suffix must
    // start a label, so b.test serves a.b.test but not xb.test.
    const uint32_t length = config->domainLength;
    if (length == 0 || length > nameLength)
        return 0;
    const char *tail = name + (nameLength - length);
    if (strncasecmp(tail, config->domain, length) != 0)
        return 0;
    return nameLength == length || tail[-1] == '.' ? 1 : 0;
}

ipgDnsConfigT *ipgDnsConfigForName(const char *name, uint32_t isReverse)
{
    if (isReverse)
        return ipgDnsConfig_g.defaultConfig;
    if (name == nullptr)
        return nullptr;
    const uint32_t nameLength = static_cast<uint32_t>(std::strlen(name));
    ipgDnsConfigT *best = nullptr;
    for (utlQueueT *link = ipgDnsConfig_g.domains.next; link != &ipgDnsConfig_g.domains; link = link->next) {
        auto *config = reinterpret_cast<ipgDnsConfigT *>(link);
        if (ipgDnsDomainMatches(name, nameLength, config) &&
            (best == nullptr || config->domainLength > best->domainLength))
            best = config;
    }
    if (best == nullptr)
        best = ipgDnsConfig_g.defaultConfig;
    if (best != nullptr)
        ++best->requests;
    return best;
}

uint32_t ipgDnsServerGet()
{
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (config == nullptr)
        return 0;
    if (config->ifIndex == 0)
        return config->primary;
    if (!ipgDnsInterfaceUp(config->ifIndex))
        return 1;
    return ipgDnsConfig_g.learned[config->ifIndex].primary;
}
