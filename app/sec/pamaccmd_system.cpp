// ENABLE and DISABLE PORTAUTH=MACBASED for the whole system, and the
// state-change debugging of MAC-based ports and their supplicants.
#include "pamaccmdint.h"

namespace {

uint32_t systemSet_f(cmdContextT *context, uint32_t enable)
{
    const uint32_t wanted = enable != 0 ? PA_SYSTEM_ENABLED : PA_SYSTEM_DISABLED;
    if (pamacModule_g.systemAuthControl == wanted) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, enable != 0 ? PA_MSG_ALREADY_ENABLED : PA_MSG_ALREADY_DISABLED,
                 PAMAC_CMD_NAME);
        return 0;
    }
    if (pamacSystemAuthControlSet(enable) == 0)
        return 0;
    pamacLogMessage(__LINE__, PAMAC_LOG_SUBTYPE, PA_CMD_LOG_SEVERITY, PAMAC_MSG_SYSTEM,
                    enable != 0 ? "enabled" : "disabled");
    paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, enable != 0 ? PA_CMN_ENABLED : PA_CMN_DISABLED, PAMAC_CMD_NAME);
    return 1;
}

// Only the state bit means anything here: DEBUG=PACKET is refused, ALL
// stores both bits as 802.1X does.
uint32_t debugSet_f(cmdContextT *context, const paCmdParamsT *block, bool set)
{
    if (!pamacCmdPortsKnown(context, block))
        return 0;
    const uint32_t bits = paCmdValue(block, PA_P_DEBUG);
    if ((bits & PA_DEBUG_STATE) == 0) {
        paCmdError(context, PA_MSG_NOT_SPECIFIED, "DEBUG");
        return 0;
    }
    if (!paCmdPortRequired(context, block))
        return 0;
    const auto change = [&](uint32_t flags) { return set ? flags | bits : flags & ~bits; };
    pamacCmdEachPort(block, [&](uint32_t, pamacPortT *port) {
        port->debugFlags = change(port->debugFlags);
        pamacCmdEachSupp(port, [&](pamacSuppT *supp) { supp->debugFlags = change(supp->debugFlags); });
        return true;
    });
    if (set)
        pamacModule_g.debugHandle = context->handle;
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}

}  // namespace

uint32_t pamacCmdEnable(cmdContextT *context, paCmdParamsT *)
{
    return systemSet_f(context, 1);
}

uint32_t pamacCmdDisable(cmdContextT *context, paCmdParamsT *)
{
    return systemSet_f(context, 0);
}

uint32_t pamacCmdDebugEnable(cmdContextT *context, paCmdParamsT *block)
{
    return debugSet_f(context, block, true);
}

uint32_t pamacCmdDebugDisable(cmdContextT *context, paCmdParamsT *block)
{
    return debugSet_f(context, block, false);
}
