// The SNMP module's configuration lines: the agent, the communities and
// the source interfaces, each only where it differs from a fresh agent,
// then the SNMPv3 entries.
#include "snmp_agent.h"
#include "snmp_cmd_v3.h"
#include "snmp_community.h"
#include "snmp_stats.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

void managerLine_f(utlPrintHandleT out, const snmpCommunityT *community, const snmpManagerT *manager)
{
    if (manager->prefixLength == SNMP_MANAGER_HOST)
        utlPrint(out, "add snmp community=%s%s%s manager=%I\r\n", utlCmdQuote(community->name), community->name,
                 utlCmdQuoteClose(community->name), manager->address, 0);
    else
        utlPrint(out, "add snmp community=%s%s%s manager=%I/%u\r\n", utlCmdQuote(community->name), community->name,
                 utlCmdQuoteClose(community->name), manager->address, 0, manager->prefixLength);
}

// The lists put each new item in front: written oldest first, the lines
// rebuild every list in the order it had, save after save.
void hostLines_f(utlPrintHandleT out, const snmpCommunityT *community, utlListT hosts, const char *keyword)
{
    for (uintptr_t host = utlListGetLast(hosts); host != 0; host = utlListGetPrev(hosts))
        utlPrint(out, "add snmp community=%s%s%s %s=%I\r\n", utlCmdQuote(community->name), community->name,
                 utlCmdQuoteClose(community->name), keyword, static_cast<uint32_t>(host), 0);
}

void communityLines_f(utlPrintHandleT out, const snmpCommunityT *community)
{
    snmpCommunityParamsT defaults{};
    snmpCommunityParamsInit(&defaults);
    // A community name may end in "?", which must not end its line bare.
    const char *open = utlCmdQuote(community->name);
    const char *close = utlCmdQuoteClose(community->name);
    utlPrint(out, "create snmp community=%s%s%s", open, community->name, close);
    if (community->access != defaults.access)
        utlPrint(out, " access=%s", community->access == SNMP_COMMUNITY_ACCESS_WRITE ? "write" : "read");
    if (community->open != defaults.open)
        utlPrint(out, " open=%s", community->open != 0 ? "on" : "off");
    utlPrint(out, "\r\n");
    if (community->status == 0)
        utlPrint(out, "%s snmp community=%s%s%s\r\n", "disable", open, community->name, close);
    if (community->traps != 0)
        utlPrint(out, "%s snmp community=%s%s%s trap\r\n", "enable", open, community->name, close);
    for (uintptr_t manager = utlListGetLast(community->managers); manager != 0;
         manager = utlListGetPrev(community->managers))
        managerLine_f(out, community, reinterpret_cast<const snmpManagerT *>(manager));
    hostLines_f(out, community, community->trapHosts, "traphost");
    hostLines_f(out, community, community->v2cTrapHosts, "v2ctraphost");
}

}  // namespace

void snmpConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, SNMP_MODULE_ID);
    if (snmpAgent_g.enabled != 0)
        utlPrint(out, "enable snmp\r\n");
    if (snmpCounters_g.snmpEnableAuthenTraps == SNMP_AUTHEN_TRAPS_ENABLED)
        utlPrint(out, "enable snmp authenticate_trap\r\n");
    for (uint32_t slot = 0; slot < SNMP_COMMUNITY_SLOTS; ++slot)
        if (const snmpCommunityT *community = snmpCommunityAtSlot(slot))
            communityLines_f(out, community);
    constexpr struct {
        uint32_t version;
        const char *name;
    } VERSIONS[] = {{SNMP_VERSION_1, "v1"}, {SNMP_VERSION_2C, "v2"}, {SNMP_VERSION_3, "v3"}};
    for (const auto &version : VERSIONS)
        if (snmpSourceInterfaceIsSet(version.version) != 0)
            utlPrint(out, "set snmp version=%s local=%u\r\n", version.name,
                     snmpSourceInterfaceLocalGet(version.version));
    snmpConfigV3Write(handle);
}
