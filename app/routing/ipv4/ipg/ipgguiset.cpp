// GUI object type 1: the IP module's settings, with the name servers in use.
#include "ipg.h"
#include "ipgarp.h"
#include "ipgguiint.h"
#include "ipgnamint.h"
#include "ipgroute.h"

namespace {

// The default name-server configuration when it is bound to an interface,
// else nullptr.
const ipgDnsConfigT *boundConfig_f()
{
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    return config != nullptr && config->ifId != 0 ? config : nullptr;
}

// The servers in use: the configured pair, or the pair learned by DHCP on
// the interface a configuration is bound to.
void serversInUse_f(uint32_t *primary, uint32_t *secondary)
{
    *primary = 0;
    *secondary = 0;
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    if (config == nullptr)
        return;
    *primary = config->primary;
    *secondary = config->secondary;
    ipLogIntT *logInt = nullptr;
    if (config->ifId != 0 && config->ifIndex <= IF_INDEX_MAX &&
        ipLogIntGetByIfId(config->ifId, config->logNumber, &logInt) != 0 && logInt->dhcp != 0) {
        *primary = ipgDnsConfig_g.learned[config->ifIndex].primary;
        *secondary = ipgDnsConfig_g.learned[config->ifIndex].secondary;
    }
}

// A server address with its octets; an address 0 leaves the octets empty.
void serverFields_f(uint32_t field, uint32_t address, uint32_t firstOctet)
{
    guiAddAddress(field, address);
    for (uint32_t octet = 0; octet < 4; ++octet) {
        if (address == 0)
            guiAddText(firstOctet + octet, "");
        else
            guiAddNumberByte(firstOctet + octet, (address >> (24 - 8 * octet)) & 0xFF);
    }
}

}  // namespace

void ipGuiSettingsBuild()
{
    guiStartObject(IP_MODULE_ID, 1);
    ipGuiRow(1);
    const ipgDnsConfigT *bound = boundConfig_f();
    if (bound != nullptr) {
        guiAddInterface(1, bound->ifId, bound->logNumber);
        guiAddNumber(2, bound->logNumber);
    } else {
        guiAddText(1, "-");
        guiAddText(2, "-");
    }
    const uint32_t icmpOff = ipGlobal_g.icmpOff;
    guiAddFlag(189, ipGlobal_g.enabled != 0);
    guiAddFlag(4, ipGlobal_g.dnsRelay != 0);
    guiAddFlag(5, ipGlobal_g.echoReply != 0);
    guiAddFlag(245, (icmpOff & IP_ICMP_OFF_NET) == 0);
    guiAddFlag(246, (icmpOff & IP_ICMP_OFF_HOST) == 0);
    guiAddFlag(247, (icmpOff & IP_ICMP_OFF_REDIRECT) == 0);
    guiAddFlagByte(248, ipArpLoggingGet() != 0);
    guiAddFlag(6, ipGlobal_g.forwarding == 1);
    guiAddFlag(7, ipGlobal_g.foFilter != 0);
    guiAddFlag(19, ipRouteSettings_g.byteCounting != 0);
    guiAddFlag(243, ipGlobal_g.remoteAssign != 0);
    guiAddFlag(8, ipGuiIgmpEnabled());
    uint32_t primary = 0;
    uint32_t secondary = 0;
    serversInUse_f(&primary, &secondary);
    serverFields_f(9, primary, 10);
    serverFields_f(14, secondary, 15);
    guiAddFlag(244, ipgDnsConfig_g.defaultConfig != nullptr);
    guiEndObject();
}
