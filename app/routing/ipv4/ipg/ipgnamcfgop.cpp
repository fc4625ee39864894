// The operations behind ADD, SET and DELETE IP DNS and the name-server
// commands: creating, changing and deleting configurations, with the
// queries and cache entries of a changed or deleted one dropped.
#include <cstdarg>
#include <cstring>

#include "ipg.h"
#include "ipgnamcfgint.h"
#include "utlmsg.h"

namespace {

constexpr const char DEFAULT_TEXT_f[] = "Default name server configuration";
constexpr const char DOMAIN_TEXT_f[] = "Specified domain";
constexpr const char CONFIG_TEXT_f[] = "Specified name server configuration";
constexpr const char INTERFACE_TEXT_f[] = "Specified interface";
constexpr const char SECONDARY_TEXT_f[] = "Cannot set secondary DNS when static primary DNS";
constexpr uint32_t WHICH_PRIMARY_f = 0x1;
constexpr uint32_t WHICH_SECONDARY_f = 0x2;

// The default, or the domain's configuration; message 61 when none.
ipgDnsConfigT *find_f(const char *domain, uint32_t isDefault, uint32_t handle)
{
    ipgDnsConfigT *config = isDefault ? ipgDnsConfig_g.defaultConfig : ipgDnsConfigDomainFind(domain);
    if (config == nullptr)
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_NOT_FOUND, isDefault ? DEFAULT_TEXT_f : CONFIG_TEXT_f);
    return config;
}

uint32_t addRefused_f(const char *domain, uint32_t isDefault, uint32_t handle)
{
    if (isDefault) {
        const ipgDnsConfigT *existing = ipgDnsConfig_g.defaultConfig;
        if (existing == nullptr)
            return 0;
        if (existing->dynamic)
            ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_DYNAMIC_FIRST);
        else
            ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_EXISTS, DEFAULT_TEXT_f);
        return 1;
    }
    if (ipgDnsConfigDomainFind(domain) != nullptr) {
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_EXISTS, DOMAIN_TEXT_f);
        return 1;
    }
    if (ipgDnsConfig_g.defaultConfig == nullptr) {
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_DEFAULT_FIRST);
        return 1;
    }
    if (ipgDnsConfig_g.domainCount >= IP_DNS_DOMAIN_CONFIG_MAX) {
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_DOMAIN_MAX);
        return 1;
    }
    return 0;
}

void unbind_f(ipgDnsConfigT *config)
{
    config->ifId = 0;
    config->logNumber = 0;
    config->ifIndex = 0;
}

}  // namespace

void ipgDnsMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, IP_MODULE_ID, number), arguments);
    va_end(arguments);
}

void ipgDnsBindMsg(uint32_t handle, uint32_t status)
{
    if (status == IP_DNS_BIND_NO_VLAN)
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_UNAVAILABLE, "VLAN");
    else
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_NOT_FOUND, INTERFACE_TEXT_f);
}

uint32_t ipgDnsConfigAdd(const char *domain, uint32_t isDefault, uint32_t primary, uint32_t secondary,
                         interfaceIdT ifId, uint32_t logNumber, uint32_t handle)
{
    if (domain == nullptr)
        domain = "";
    const auto domainLength = static_cast<uint32_t>(std::strlen(domain));
    if (domainLength >= IP_DNS_NAME_SIZE || (!isDefault && domainLength == 0))
        return 0;
    if (addRefused_f(domain, isDefault, handle))
        return 0;
    ipgDnsConfigT *config = ipgDnsConfigTake();
    std::memcpy(config->domain, domain, domainLength + 1);
    config->domainLength = domainLength;
    if (primary != 0) {
        config->primary = primary;
        config->secondary = secondary;
    } else {
        const uint32_t status = ipgDnsConfigBind(config, ifId, logNumber);
        if (status != IP_DNS_BIND_OK) {
            ipgDnsConfigGive(config);
            ipgDnsBindMsg(handle, status);
            return 0;
        }
    }
    if (isDefault) {
        ipgDnsConfig_g.defaultConfig = config;
    } else {
        utlQueueAppend(&ipgDnsConfig_g.domains, &config->link);
        ++ipgDnsConfig_g.domainCount;
    }
    return 1;
}

uint32_t ipgDnsConfigSet(const char *domain, uint32_t isDefault, uint32_t primary, uint32_t secondary, uint32_t which,
                         interfaceIdT ifId, uint32_t logNumber, uint32_t handle)
{
    ipgDnsConfigT *config = find_f(domain == nullptr ? "" : domain, isDefault, handle);
    if (config == nullptr)
        return 0;
    ipgDnsConfigQueriesFail(config);
    if (which & WHICH_PRIMARY_f) {
        config->primary = primary;
        unbind_f(config);
    }
    if (which & WHICH_SECONDARY_f) {
        config->secondary = secondary;
        unbind_f(config);
    }
    uint32_t done = 1;
    if (ifId != 0) {
        ipgDnsConfigT bound = *config;
        bound.primary = 0;
        bound.secondary = 0;
        const uint32_t status = ipgDnsConfigBind(&bound, ifId, logNumber);
        if (status == IP_DNS_BIND_OK) {
            config->primary = bound.primary;
            config->secondary = bound.secondary;
            config->ifId = bound.ifId;
            config->logNumber = bound.logNumber;
            config->ifIndex = bound.ifIndex;
        } else {
            ipgDnsBindMsg(handle, status);
            done = 0;
        }
    }
    if (config == ipgDnsConfig_g.defaultConfig && config->dynamic) {
        config->dynamic = 0;
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_WARNING, IP_DNS_MSG_DYNAMIC_UNUSED);
    }
    return done;
}

uint32_t ipgDnsConfigDelete(const char *domain, uint32_t isDefault, uint32_t handle)
{
    ipgDnsConfigT *config = find_f(domain == nullptr ? "" : domain, isDefault, handle);
    if (config == nullptr)
        return 0;
    if (isDefault && ipgDnsConfig_g.domainCount != 0) {
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_DEFAULT_NEEDED);
        return 0;
    }
    ipgDnsCacheConfigDelete(config);
    ipgDnsConfigQueriesFail(config);
    const uint32_t wasDynamic = config->dynamic;
    if (isDefault) {
        ipgDnsConfig_g.defaultConfig = nullptr;
    } else {
        utlQueueRemove(&config->link);
        --ipgDnsConfig_g.domainCount;
    }
    ipgDnsConfigGive(config);
    if (wasDynamic)
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_WARNING, IP_DNS_MSG_DYNAMIC_DELETED);
    return 1;
}

uint32_t ipgDnsNameServerSet(uint32_t primary, uint32_t secondary, uint32_t which, uint32_t handle)
{
    if (ipgDnsConfig_g.defaultConfig != nullptr)
        return ipgDnsConfigSet("", 1, primary, secondary, which == 1 ? WHICH_PRIMARY_f : WHICH_SECONDARY_f, 0, 0,
                               handle);
    if (which == 1 && primary != 0)
        return ipgDnsConfigAdd("", 1, primary, 0, 0, 0, handle);
    if (which == 2 && secondary != 0) {
        ipgDnsMsg(handle, UTL_MSG_SEVERITY_ERROR, IP_DNS_MSG_NOT_FOUND, SECONDARY_TEXT_f);
        return 0;
    }
    return 1;
}

uint32_t ipgDnsInterfaceSet(interfaceIdT ifId, uint32_t logNumber, uint32_t stop, uint32_t handle)
{
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (stop) {
        if (config != nullptr && config->ifIndex != 0)
            return ipgDnsConfigDelete("", 1, handle);
        return 1;
    }
    if (config == nullptr)
        return ipgDnsConfigAdd("", 1, 0, 0, ifId, logNumber, handle);
    return ipgDnsConfigSet("", 1, 0, 0, 0, ifId, logNumber, handle);
}

void ipgDnsLearnedServersSet(uint32_t primary, uint32_t secondary, uint32_t ifIndex, interfaceIdT ifId)
{
    if (ifIndex == 0 || ifIndex > IF_INDEX_MAX)
        return;
    ipgDnsLearnedT &row = ipgDnsConfig_g.learned[ifIndex];
    if (primary == 0 && secondary == 0) {
        row.primary = 0;
        row.secondary = 0;
    } else {
        if (primary != 0)
            row.primary = primary;
        if (secondary != 0)
            row.secondary = secondary;
    }
    ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (config == nullptr) {
        // Nothing to create once the lease is gone, nor for an interface id
        // whose index is not the one reported.
        uint32_t derived = 0;
        if ((primary == 0 && secondary == 0) || ipgDnsBindingIndex(ifId, &derived) != IP_DNS_BIND_OK ||
            derived != ifIndex)
            return;
        if (ipgDnsConfigAdd("", 1, 0, 0, ifId, 0, 0))
            ipgDnsConfig_g.defaultConfig->dynamic = 1;
        return;
    }
    if (!config->dynamic || config->ifIndex != ifIndex)
        return;
    if (primary == 0 && secondary == 0) {
        ipgDnsConfigDelete("", 1, 0);
        return;
    }
    config->primary = row.primary;
    config->secondary = row.secondary;
}
