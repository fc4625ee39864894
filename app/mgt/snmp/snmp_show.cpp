// SHOW SNMP and SHOW SNMP COMMUNITY=name: the agent's settings, the
// communities, the engine's identity and the agent's counters.
#include <cstring>

#include "cmd.h"
#include "snmp_agent.h"
#include "snmp_cmd_int.h"
#include "snmp_engine.h"
#include "snmp_names.h"
#include "snmp_show.h"
#include "snmp_stats.h"
#include "snmp_usm.h"
#include "snmp_v3.h"
#include "utllayout.h"

namespace {

const char *enabled_f(uint32_t on)
{
    return on != 0 ? "Enabled" : "Disabled";
}

void communitySettings_f(utlPrintHandleT out, uint32_t level, const snmpCommunityT *community)
{
    snmpShowItem(out, level, "Access", "%s", snmpAccessName(community->access));
    snmpShowItem(out, level, "Status", "%s", enabled_f(community->status));
    snmpShowItem(out, level, "Traps", "%s", enabled_f(community->traps));
    snmpShowItem(out, level, "Open access", "%s", community->open != 0 ? "Yes" : "No");
}

void hosts_f(utlPrintHandleT out, const char *label, utlListT hosts)
{
    for (uintptr_t host = utlListGetFirst(hosts); host != 0; host = utlListGetNext(hosts))
        snmpShowItem(out, 1, label, "%I", static_cast<uint32_t>(host), 0u);
}

void engine_f(utlPrintHandleT out)
{
    printMLineLabelVar(out, 0, "SNMPv3 engine information");
    const uint8_t *id = nullptr;
    uint32_t length = 0;
    if (snmpEngineIdGet(&id, &length) == 0 && id != nullptr && length != 0)
        snmpShowItem(out, 2, "snmpEngineID", "%h", reinterpret_cast<uintptr_t>(id), length);
    else
        snmpShowItem(out, 2, "snmpEngineID", "%s", "corrupt value");
    snmpShowItem(out, 2, "snmpEngineBoots", "%u", snmpEngineBootsGet());
    snmpShowItem(out, 2, "snmpEngineTime", "%u", snmpEngineTimeGet());
}

void v3Counters_f(utlPrintHandleT out)
{
    const struct {
        uint32_t column;
        const char *label;
        uint32_t value;
    } cells[] = {
        {1, "UnsupportedSecLevels", usmStats_g.unsupportedSecLevels},
        {2, "UnknownSecModels", snmpUnknownSecurityModelsGet()},
        {1, "NotInTimeWindows", usmStats_g.notInTimeWindows},
        {2, "InvalidMsgs", snmpInvalidMsgsGet()},
        {1, "UnknownUserNames", usmStats_g.unknownUserNames},
        {2, "UnknownPDUHandlers", snmpUnknownPduHandlersGet()},
        {1, "UnknownEngineIDs", usmStats_g.unknownEngineIds},
        {1, "WrongDigests", usmStats_g.wrongDigests},
        {1, "DecryptionErrors", usmStats_g.decryptionErrors},
    };
    printMLineLabelVar(out, 0, "SNMPv3 counters");
    for (const auto &cell : cells)
        printCounterVar(out, cell.column, 1, nullptr, cell.label, "%u", cell.value);
}

}  // namespace

void snmpShowItem(utlPrintHandleT out, uint32_t level, const char *label, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printMLine(out, level, SNMP_SHOW_COLUMN, label, format, arguments);
    va_end(arguments);
}

void snmpCommunityListShow(utlPrintHandleT out)
{
    for (uint32_t slot = 0; slot < SNMP_COMMUNITY_SLOTS; ++slot) {
        const snmpCommunityT *community = snmpCommunityAtSlot(slot);
        if (community == nullptr)
            continue;
        snmpShowItem(out, 1, "Community", "%s", community->name);
        communitySettings_f(out, 2, community);
    }
}

int32_t snmpCmdShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = SNMP_MODULE_ID;
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    printMLineLabelVar(out, 0, "SNMP configuration");
    snmpShowItem(out, 1, "Status", "%s", enabled_f(snmpAgent_g.enabled));
    snmpShowItem(out, 1, "Authentication failure traps", "%s",
                 enabled_f(snmpCounters_g.snmpEnableAuthenTraps == SNMP_AUTHEN_TRAPS_ENABLED));
    constexpr struct {
        uint32_t version;
        const char *label;
    } LOCALS[] = {{SNMP_VERSION_1, "Local Interface SNMPv1"},
                  {SNMP_VERSION_2C, "Local Interface SNMPv2"},
                  {SNMP_VERSION_3, "Local Interface SNMPv3"}};
    for (const auto &local : LOCALS) {
        if (snmpSourceInterfaceIsSet(local.version) != 0)
            snmpShowItem(out, 1, local.label, "local%u", snmpSourceInterfaceLocalGet(local.version));
        else
            snmpShowItem(out, 1, local.label, "%s", "Not Set");
    }
    snmpCommunityListShow(out);
    printNewLines(out, 1);
    engine_f(out);
    printNewLines(out, 1);
    snmpCountersShow(out);
    printNewLines(out, 1);
    v3Counters_f(out);
    printNewLines(out, 1);
    return 1;
}

int32_t snmpCmdShowCommunity(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    const snmpCommunityT *community = snmpCommunityFind(area->community.name);
    if (community == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_NOT_FOUND, area->community.name);
        return 0;
    }
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    printMLineLabelVar(out, 0, "SNMP community information");
    snmpShowItem(out, 1, "Name", "%s", community->name);
    communitySettings_f(out, 1, community);
    for (uintptr_t item = utlListGetFirst(community->managers); item != 0;
         item = utlListGetNext(community->managers)) {
        const auto *manager = reinterpret_cast<const snmpManagerT *>(item);
        if (manager->prefixLength == SNMP_MANAGER_HOST)
            snmpShowItem(out, 1, "Manager", "%I", manager->address, 0u);
        else
            snmpShowItem(out, 1, "Manager", "%I/%u", manager->address, 0u, manager->prefixLength);
    }
    hosts_f(out, "Trap host", community->trapHosts);
    hosts_f(out, "V2c Trap host", community->v2cTrapHosts);
    printNewLines(out, 1);
    return 1;
}
