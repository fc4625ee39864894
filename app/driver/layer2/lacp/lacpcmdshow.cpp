// SHOW LACP, SHOW LACP PORT[=list] [COUNTER] and SHOW LACP TRUNK. SHOW
// changes nothing and so needs no security-officer rights.
#include <iterator>

#include "lacp.h"
#include "lacpcmdint.h"
#include "lacpint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE = 78;
constexpr uint32_t WRAP_INDENT = 36;
constexpr const char *THRASH_ACTION_NAMES[] = {"None", "Learn Disable", "Port Disable", "VLAN Disable", "Link Down"};

// "label ...... " then the set as a port list, word-wrapped under the values.
void portSet_f(utlPrintHandleT out, const char *label, uint32_t dots, const switchPortMapT *ports)
{
    utlPrint(out, "%s%r ", label, '.', dots);
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortStringIncDormant(ports, text, sizeof text, SWITCH_SCOPE_PLAIN);
    utlPrintWordWrap(out, text, WRAP_INDENT, UTL_WRAP_COMMA);
}

// The counter line of a port LACP does not manage.
void notManaged_f(utlPrintHandleT out, const char *label, absPortNumT port)
{
    printCounterVar(out, 1, 0, 0, label, "%P", switchPortGetDisplayNum(port));
    utlPrint(out, "\r\n  Not Managed by LACP\r\n");
}

}  // namespace

int32_t lacpCmdShowPostHandler(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdShowPostHandler");
    const utlPrintHandleT out = context->handle;
    uint16_t priority = 0;
    lacpMainSystemPriorityGet(&priority);
    uint8_t mac[6] = {};
    lacpMainSystemMacGet(mac);
    uint32_t action = 0;
    lacpMainThrashActionGet(&action);
    uint32_t timeout = 0;
    lacpMainThrashTimeoutGet(&timeout);
    utlPrint(out, "\r\nLACP Information\r\n%r\r\n", '-', RULE);
    utlPrint(out, "  Status .......................... %s\r\n", lacpMainLacpEnabledGet() != 0 ? "Enabled" : "Disabled");
    utlPrint(out, "  Actor System Priority ........... %u\r\n", priority);
    utlPrint(out, "  Actor System .................... %E\r\n", mac);
    utlPrint(out, "  Address learn thrash action ..... %s\r\n",
             action < std::size(THRASH_ACTION_NAMES) ? THRASH_ACTION_NAMES[action] : "-");
    utlPrint(out, "  Address learn thrash timeout .... ");
    if (timeout == 0)
        utlPrint(out, "None\r\n");
    else
        utlPrint(out, "%u second%s\r\n", timeout, timeout == 1 ? "" : "s");
    switchPortMapT managed{};
    switchPortMapT active{};
    switchPortMapT passive{};
    lacpMainManagedPortsGet(&managed);
    lacpMainActivePortsGet(&active);
    lacpMainPassivePortsGet(&passive);
    portSet_f(out, "  LACP Ports ", 22, &managed);
    portSet_f(out, "    Active ", 24, &active);
    portSet_f(out, "    Passive ", 23, &passive);
    return 1;
}

int32_t lacpCmdShowPortPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdShowPortPostHandler");
    lacpCmdParamsT *params = lacpCmdParams(context);
    const utlPrintHandleT out = context->handle;
    switchPortMapT managed{};
    lacpMainManagedPortsGet(&managed);
    if (params->allPorts != 0) {
        params->ports = managed;
        if (switchPortMapIsEmpty(&params->ports) != 0)
            return lacpCmdError(context, LACP_MSG_NO_PORTS_MANAGED);
    }
    const bool counters = lacpCmdEntered(params, LACP_P_COUNTER);
    const bool dev = lacpDebugEnabledGet(LACP_DEBUG_DEV) != 0;
    utlPrint(out, counters ? "LACP Port Counters\r\n" : "LACP Port Information\r\n");
    utlPrint(out, "%r\r\n", '-', RULE);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&params->ports, port) == 0)
            continue;
        lacpPortT *record = nullptr;
        const bool found = lacpMainPortGet(lacpInstanceOf(port), lacpPortNumberOf(port), &record) == 0;
        const bool isManaged = found && switchPortMapIsMember(&managed, port) != 0;
        if (counters) {
            if (isManaged)
                lacpPortShowCounters(out, record);
            else
                notManaged_f(out, "Port", port);
        } else if (isManaged || (dev && found)) {
            lacpPortShow(out, record);
        } else {
            notManaged_f(out, "Actor Port", port);
        }
    }
    utlPrint(out, "\r\n%r\r\n", '-', RULE);
    return 1;
}

int32_t lacpCmdShowTrunkPostHandler(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdShowTrunkPostHandler");
    lacpAggrShowAll(context->handle);
    return 1;
}
