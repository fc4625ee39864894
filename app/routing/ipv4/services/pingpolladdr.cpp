// Ping poll addresses: the destination and source as the polls print them,
// the IPADDRESS and SIPADDRESS values of the commands, and the check of a
// destination with its source before a poll takes them.
#include <cstring>

#include "ipgip.h"
#include "ipgsrcaddr.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "pingpollint.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"
#include "utlval.h"

namespace {

constexpr uint32_t COMMON_INTERNAL_f = 1;

bool isLinkLocal_f(const uint8_t *address)
{
    return (ipv6AddrTypeGet(address) & IPV6_ADDR_TYPE_LINK_LOCAL) != 0;
}

bool isZero_f(const pingAddrT &address, uint32_t family)
{
    if (family == PING_ADDR_IPV6)
        return ipv6AddrIsUnspecified(address.ipv6) != 0;
    return address.ipv4 == 0;
}

bool sameAddressOnInterface_f(const ipv6AddressEntryT *entry, const void *address, uint32_t ifIndex)
{
    return ipv6AddrCompare(entry->address, static_cast<const uint8_t *>(address)) == 0 &&
           (ifIndex == 0 || entry->ifIndex == ifIndex);
}

uint32_t refuse_f(uint32_t handle, uint32_t number)
{
    pingPollMsg(handle, UTL_MSG_SEVERITY_ERROR, number);
    return PING_POLL_ADDR_REFUSED;
}

uint32_t sourceCheck_f(uint32_t handle, const pingPollSettingsT *settings)
{
    const pingAddrT &source = settings->source;
    if (settings->family == PING_ADDR_IP) {
        if (ipAddressIsOwn(source.ipv4) == 0) {
            pingPollMsg(handle, UTL_MSG_SEVERITY_ERROR, PING_MSG_BAD_IP_SOURCE, source.ipv4, 0u);
            return PING_POLL_ADDR_REFUSED;
        }
        return PING_POLL_ADDR_OK;
    }
    const uint32_t ifIndex = settings->interface != 0 ? pingPollIpv6IfIndex(settings->interface) : 0;
    if (isLinkLocal_f(source.ipv6) || ipv6AddressFind(sameAddressOnInterface_f, source.ipv6, ifIndex) == nullptr)
        return refuse_f(handle, PING_MSG_BAD_IPV6_SOURCE);
    return PING_POLL_ADDR_OK;
}

uint32_t ipv6WithoutSource_f(uint32_t handle, const pingPollSettingsT *settings)
{
    const uint8_t *destination = settings->destination.ipv6;
    uint8_t source[16] = {};
    if (settings->interface != 0) {
        if (ipv6SourceAddressGet(destination, pingPollIpv6IfIndex(settings->interface), source) == 0)
            return refuse_f(handle, PING_MSG_NO_IPV6_INTERFACES);
        return PING_POLL_ADDR_OK;
    }
    if (isLinkLocal_f(destination))
        return refuse_f(handle, PING_MSG_NO_SOURCE_INTERFACE);
    uint32_t ifIndex = 0;
    uint32_t addrIndex = 0;
    if (ipv6RouteInterfaceGet(destination, &ifIndex, &addrIndex) == 0)
        return PING_POLL_ADDR_NO_ROUTE;
    if (ipv6SourceAddressGet(destination, ifIndex, source) == 0)
        return refuse_f(handle, PING_MSG_NO_IPV6_INTERFACES);
    return PING_POLL_ADDR_OK;
}

}  // namespace

uint32_t pingPollIpv6IfIndex(uint32_t ifId) { return ipIntGetIndexByIfId(ifId); }

bool pingPollIsLinkLocal(const pingPollSettingsT *settings)
{
    return settings->family == PING_ADDR_IPV6 && isLinkLocal_f(settings->destination.ipv6);
}

void pingPollAddressText(char *buffer, const pingPollSettingsT *settings)
{
    if (settings->family != PING_ADDR_IPV6) {
        utlSnprint(buffer, PING_POLL_ADDRESS_TEXT, "%I", settings->destination.ipv4, 0u);
        return;
    }
    if (pingPollIsLinkLocal(settings) && settings->interface != 0) {
        utlSnprint(buffer, PING_POLL_ADDRESS_TEXT, "%I6%%%i", settings->destination.ipv6, settings->interface, 0);
        return;
    }
    utlSnprint(buffer, PING_POLL_ADDRESS_TEXT, "%I6", settings->destination.ipv6);
}

void pingPollAddressPrint(uint32_t handle, const pingPollSettingsT *settings)
{
    char text[PING_POLL_ADDRESS_TEXT];
    pingPollAddressText(text, settings);
    utlPrint(handle, "%s", text);
}

void pingPollSourceText(char *buffer, const pingPollSettingsT *settings)
{
    if (settings->sourceGiven == 0)
        utlSnprint(buffer, PING_POLL_ADDRESS_TEXT, "-");
    else if (settings->family == PING_ADDR_IPV6)
        utlSnprint(buffer, PING_POLL_ADDRESS_TEXT, "%I6", settings->source.ipv6);
    else
        utlSnprint(buffer, PING_POLL_ADDRESS_TEXT, "%I", settings->source.ipv4, 0u);
}

uint32_t pingPollAddrParse(const char *text, uint32_t length, pingPollAddrValueT *value)
{
    *value = pingPollAddrValueT{};
    char buffer[IPV6_ADDRESS_TEXT_MAX + 1];
    const char *percent = static_cast<const char *>(std::memchr(text, '%', length));
    const uint32_t addressLength = percent != nullptr ? static_cast<uint32_t>(percent - text) : length;
    const utlTokenT address{text, addressLength};
    if (percent == nullptr && utlCmdIpAddrGet(&address, &value->address.ipv4) != 0) {
        value->family = PING_ADDR_IP;
        return 1;
    }
    if (addressLength == 0 || addressLength > IPV6_ADDRESS_TEXT_MAX)
        return 0;
    std::memcpy(buffer, text, addressLength);
    buffer[addressLength] = '\0';
    if (ipv6AddrFromString(buffer, value->address.ipv6) == 0)
        return 0;
    value->family = PING_ADDR_IPV6;
    if (percent == nullptr)
        return 1;
    // Only a link-local address names its interface.
    const utlTokenT name{percent + 1, length - addressLength - 1};
    uint32_t logical = 0;
    if (!isLinkLocal_f(value->address.ipv6) || name.length == 0 ||
        utlCmdInterfaceGet(&name, &value->interface, &logical, true) == 0)
        return 0;
    return 1;
}

uint32_t pingPollAddrResolve(uint32_t handle, const pingPollSettingsT *settings, uint32_t sourceFamily)
{
    const uint32_t family = settings->family;
    if (family != PING_ADDR_IP && family != PING_ADDR_IPV6) {
        pingPollMsg(handle, UTL_MSG_SEVERITY_ERROR, COMMON_INTERNAL_f);
        return PING_POLL_ADDR_REFUSED;
    }
    if (settings->sourceGiven != 0 && !isZero_f(settings->source, sourceFamily)) {
        if (sourceFamily != family)
            return refuse_f(handle, PING_MSG_INCOMPATIBLE_TYPES);
        return sourceCheck_f(handle, settings);
    }
    if (family == PING_ADDR_IPV6)
        return ipv6WithoutSource_f(handle, settings);
    uint32_t source = 0;
    if (ipSourceAddressGet(settings->destination.ipv4, 0, &source) == 0)
        return refuse_f(handle, PING_MSG_NO_SOURCE_INTERFACE);
    return PING_POLL_ADDR_OK;
}
