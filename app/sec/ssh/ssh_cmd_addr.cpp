// The host address parameter of the SSH commands: an IPv6 address with an
// optional "%" zone naming its interface, a dotted IPv4 address, or a name
// of the IPv4 host table, then of the IPv6 host table, matched whole and
// with case.
#include <cstring>
#include <string>

#include "cmd.h"
#include "ip.h"
#include "ipghostint.h"
#include "ipv6.h"
#include "ipv6host.h"
#include "ssh_cmd.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint32_t COMMON_MSG_BAD_INTERFACE = 4;
constexpr uint32_t COMMON_MSG_NOT_ENABLED = 49;
constexpr uint32_t IPV6_HOST_NO_INTERFACE = 0xFFFF;
constexpr char ZONE_SEPARATOR = '%';

sshCmdParamsT own_f;

void message_f(const cmdContextT *context, uint32_t severity, uint32_t number)
{
    sshMessagesInstall();
    utlMsgPrint(context->handle, utlMsgCodeMake(severity, SSH_MODULE_ID, number));
}

int32_t moduleOff_f(const cmdContextT *context, uint32_t severity, uint32_t module)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(severity, SSH_MODULE_ID, COMMON_MSG_NOT_ENABLED), module);
    return 0;
}

// The IPv6 interface the zone names: SSH_IPV6_INTERFACE_NONE when it names
// no interface or one without IPv6 addresses.
uint32_t zoneInterface_f(const std::string &zone)
{
    const utlTokenT token{zone.c_str(), static_cast<uint32_t>(zone.size())};
    uint32_t id = 0;
    uint32_t logical = 0;
    if (zone.empty() || utlCmdInterfaceGet(&token, &id, &logical, true) == 0)
        return SSH_IPV6_INTERFACE_NONE;
    return ipv6IfIndexToInterface(id);
}

int32_t ipv6Answer_f(const cmdContextT *context)
{
    if (ipv6Enabled_g == 0)
        return moduleOff_f(context, UTL_MSG_SEVERITY_WARNING, SSH_FAMILY_IPV6);
    return 1;
}

void ipv4Store_f(sshCmdParamsT *block, uint32_t address)
{
    block->family = SSH_FAMILY_IPV4;
    block->address[0] = static_cast<uint8_t>(address >> 24);
    block->address[1] = static_cast<uint8_t>(address >> 16);
    block->address[2] = static_cast<uint8_t>(address >> 8);
    block->address[3] = static_cast<uint8_t>(address);
}

const ipv6HostT *ipv6HostFind_f(const std::string &name)
{
    for (const ipv6HostT *host = ipv6HostTable_g; host != nullptr; host = host->next) {
        if (name == host->name)
            return host;
    }
    return nullptr;
}

// The whole text, not an IPv6 address: dotted IPv4, or a host name.
int32_t nameOrIpv4_f(const cmdContextT *context, sshCmdParamsT *block, const std::string &text)
{
    const utlTokenT token{text.c_str(), static_cast<uint32_t>(text.size())};
    uint32_t address = 0;
    if (utlCmdIpAddrGet(&token, &address) != 0) {
        if (ipIsEnabled() == 0)
            return moduleOff_f(context, UTL_MSG_SEVERITY_ERROR, SSH_FAMILY_IPV4);
        ipv4Store_f(block, address);
        return 1;
    }
    if (const ipHostEntryT *host = ipHostEntryFind(text.c_str(), 1); host != nullptr) {
        if (ipIsEnabled() == 0)
            return moduleOff_f(context, UTL_MSG_SEVERITY_ERROR, SSH_FAMILY_IPV4);
        ipv4Store_f(block, host->address);
        return 1;
    }
    if (const ipv6HostT *host = ipv6HostFind_f(text); host != nullptr) {
        block->family = SSH_FAMILY_IPV6;
        std::memcpy(block->address, host->address, sizeof block->address);
        if (host->ifIndex != IPV6_HOST_NO_INTERFACE)
            block->ipv6Interface = ipv6IfIndexToInterface(host->ifIndex);
        return ipv6Answer_f(context);
    }
    message_f(context, UTL_MSG_SEVERITY_ERROR, SSH_MSG_BAD_HOST);
    return 0;
}

}  // namespace

int32_t sshCmdIpAddressParse(cmdContextT *context, const utlCmdRecordT *, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    sshCmdParamsT *block = cmdValuesOf(context, &own_f);
    if (!utlCmdParamOnce(context, param, &block->given[SSH_PARAM_IPADDRESS]))
        return 0;
    block->valued[SSH_PARAM_IPADDRESS] = 1;
    block->family = SSH_FAMILY_NONE;
    std::memset(block->address, 0, sizeof block->address);
    block->ipv6Interface = SSH_IPV6_INTERFACE_NONE;

    const utlTokenT &token = param->id == SSH_PARAM_IPADDRESS ? item->value : item->par;
    const std::string text(token.strPt != nullptr ? token.strPt : "", token.strPt != nullptr ? token.length : 0);
    const size_t separator = text.find(ZONE_SEPARATOR);
    const std::string address = text.substr(0, separator);
    std::string zone;
    if (separator != std::string::npos) {
        for (size_t i = separator + 1; i < text.size(); ++i) {
            if (text[i] != ZONE_SEPARATOR)
                zone += text[i];
        }
    }

    if (ipv6AddrFromString(address.c_str(), block->address) == 0) {
        std::memset(block->address, 0, sizeof block->address);
        return nameOrIpv4_f(context, block, text);
    }
    block->family = SSH_FAMILY_IPV6;
    if (separator != std::string::npos) {
        block->ipv6Interface = zoneInterface_f(zone);
        if (block->ipv6Interface == SSH_IPV6_INTERFACE_NONE) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_BAD_INTERFACE);
            return 0;
        }
    }
    return ipv6Answer_f(context);
}
