// ENABLE, DISABLE and PURGE PORTAUTH=MACBASED PORT: an interface starts
// or stops authenticating the MAC addresses it sees. Every listed port is
// checked before any is changed, so a refused command changes no port.
#include <cstring>

#include "if_table.h"
#include "lacp.h"
#include "pamaccmdint.h"
#include "swiportop.h"
#include "vlan.h"

namespace {

constexpr uint32_t SWITCH_MSG_LACP_DISABLED = 376;

bool systemEnabled_f() { return pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED; }

void portLog_f(const pamacPortT *port, const char *what)
{
    const ifRecordT *record = port->interface;
    pamacLogMessage(__LINE__, PAMAC_LOG_SUBTYPE, PA_CMD_LOG_SEVERITY, PAMAC_MSG_PORT,
                    record != nullptr ? record->ifName : "",
                    record != nullptr ? static_cast<int32_t>(record->ifNameLength) : 0, what);
}

bool lacpManaged_f(const pamacPortT *port)
{
    if (port->isEth != 0 || lacpApiLacpEnabledGet() == 0)
        return false;
    const switchPortT *record = switchPortGet(port->portNumber);
    return record != nullptr && lacpApiPortManagedByLacpGet(record) != 0;
}

bool enableCheck_f(const cmdContextT *context, const paCmdParamsT *block, uint32_t ifIndex, const pamacPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->enabled != 0) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_EXISTS, "MAC Based Authentication PAE",
                 "\r\nPlease use the SET command to modify this port's PAE");
        return false;
    }
    if (pamacCmdPortCheck(ifIndex, context->handle) == 0)
        return false;
    // VLAN assignment is on unless the line switches it off.
    return pamacCmdVlanParamsCheck(context, block, port, paCmdValue(block, PA_P_VLANASSIGNMENT) == PA_ON);
}

void enableApply_f(const paCmdParamsT *block, uint32_t ifIndex, pamacPortT *port, switchPortMapT *lacpPorts)
{
    if (lacpManaged_f(port)) {
        lacpApiToggleInPortAuth(port->portNumber, 1);
        switchPortMapAddPort(lacpPorts, port->portNumber);
    }
    pamacPortParamsApply(port, block);
    port->enabled = 1;
    if (port->isEth == 0) {
        // From now on the port passes only the sources it authorised.
        if (systemEnabled_f()) {
            pamacPortAddrFlush(port->portNumber);
            pamacPortAuthSet(port, 0, 1, nullptr);
        }
        if (port->vlanAssignment == PA_ON)
            pamacCmdVlanAssignOn(port);
    }
    ifOwnerClaim(ifIndex, PA_MODULE_ID, pamacIfStateChange);
    portLog_f(port, "enabled");
}

// What DISABLE and PURGE share: the supplicants go, a switch port is open
// again and leaves VLAN assignment, the port takes its defaults, and the
// interface and LACP get it back.
void release_f(uint32_t ifIndex, pamacPortT *port)
{
    const bool wasEnabled = port->enabled != 0;
    pamacPortSuppRemoveAll(port);
    if (wasEnabled && pamacCmdFlushes(port)) {
        pamacPortAddrFlush(port->portNumber);
        pamacPortAuthSet(port, 1, 1, nullptr);
    }
    if (port->isEth == 0 && port->vlanAssignEnabledHere != 0) {
        vlanAssignPortDisable(port->portNumber);
        port->vlanAssignEnabledHere = 0;
    }
    pamacPortDefaultsSet(port);
    if (!wasEnabled)
        return;
    // Only a port this module claimed: 802.1X may own the others.
    ifOwnerRelease(ifIndex, PA_MODULE_ID);
    portLog_f(port, "disabled");
    if (lacpManaged_f(port))
        lacpApiToggleInPortAuth(port->portNumber, 0);
}

bool suppAuthenticated_f(const pamacPortT *port)
{
    for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
        if (supp->authPaeState == PAMAC_AUTH_AUTHENTICATED)
            return true;
    }
    return false;
}

bool suppConfigured_f(const pamacPortT *port)
{
    for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
        if (supp->configured != 0)
            return true;
    }
    return false;
}

bool disableCheck_f(const cmdContextT *context, const paCmdParamsT *block, const pamacPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->enabled == 0) {
        if (block->allGiven != 0)
            return true;
        paCmdError(context, PA_CMN_ALREADY_DISABLED);
        return false;
    }
    if (suppConfigured_f(port)) {
        paCmdError(context, PA_MSG_SUPP_CONFIGS, PAMAC_CMD_NAME);
        utlPrint(context->handle, "Please use command \"SET PORTAUTH PORT DEFAULT\" to remove.\r\n");
        return false;
    }
    if (suppAuthenticated_f(port)) {
        paCmdError(context, PA_MSG_AUTHENTICATED);
        utlPrint(context->handle, "Please use the \"SET PORTAUTH=MAC PORT\" command first with\r\n");
        utlPrint(context->handle, "\"CONTROL=UNAUTHORISED\" parameter to allow removal of currently\r\n");
        utlPrint(context->handle, "authenticated supplicants.\r\n");
        return false;
    }
    return true;
}

}  // namespace

uint32_t pamacCmdEnablePort(cmdContextT *context, paCmdParamsT *block)
{
    if (pamacCmdDot1xOnlyGiven(block, false)) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (!pamacCmdEachPort(block, [&](uint32_t ifIndex, const pamacPortT *port) {
            return enableCheck_f(context, block, ifIndex, port);
        }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    switchPortMapT lacpPorts{};
    pamacCmdEachPort(block, [&](uint32_t ifIndex, pamacPortT *port) {
        enableApply_f(block, ifIndex, port, &lacpPorts);
        return true;
    });
    switchPortMapT none{};
    if (std::memcmp(&lacpPorts, &none, sizeof none) != 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        switchMakePortString(&lacpPorts, text, sizeof text);
        switchMsg(context->handle, UTL_MSG_SEVERITY_WARNING, SWITCH_MSG_LACP_DISABLED, text);
    }
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}

uint32_t pamacCmdDisablePort(cmdContextT *context, paCmdParamsT *block)
{
    if (!pamacCmdEachPort(block,
                          [&](uint32_t, const pamacPortT *port) { return disableCheck_f(context, block, port); }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    pamacCmdEachPort(block, [&](uint32_t ifIndex, pamacPortT *port) {
        if (port->enabled != 0)
            release_f(ifIndex, port);
        return true;
    });
    paCmdSuccess(context);
    return 1;
}

uint32_t pamacCmdPurgePort(cmdContextT *context, paCmdParamsT *block)
{
    if (!pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) {
            if (port == nullptr) {
                paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
                return false;
            }
            if (block->allGiven == 0 && port->enabled == 0) {
                paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
                return false;
            }
            return true;
        }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    pamacCmdEachPort(block, [&](uint32_t ifIndex, pamacPortT *port) {
        release_f(ifIndex, port);
        return true;
    });
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}
