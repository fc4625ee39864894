// The global PORTAUTH commands: 802.1X on and off for the whole system,
// the supplicant credentials every port uses that has none of its own,
// the EAP identifier toggle, and debugging of ports.
#include <cstring>

#include "if_table.h"
#include "pacmdint.h"
#include "pamacint.h"

namespace {

// Enables (1) or disables (0) the system; the messages of the two mirrors.
uint32_t systemSet_f(cmdContextT *context, uint32_t enable)
{
    const uint32_t wanted = enable != 0 ? PA_SYSTEM_ENABLED : PA_SYSTEM_DISABLED;
    if (paModule_g.systemAuthControl == wanted) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, enable != 0 ? PA_MSG_ALREADY_ENABLED : PA_MSG_ALREADY_DISABLED,
                 "802.1X");
        return 0;
    }
    if (paSystemAuthControlSet(enable) == 0)
        return 0;
    paLogMessage("pacmd", __LINE__, PA_LOG_SUBTYPE_PAE, PA_CMD_LOG_SEVERITY, PA_MSG_PORTAUTH_STATE,
                 enable != 0 ? "enabled" : "disabled");
    paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, enable != 0 ? PA_CMN_ENABLED : PA_CMN_DISABLED, "802.1X");
    return 1;
}

uint8_t debugBits_f(uint8_t flags, uint32_t bits, bool set)
{
    return static_cast<uint8_t>(set ? flags | bits : flags & ~bits);
}

// The DEBUG bits into (set) or out of a port's flags and those of the
// supplicants attached to it now.
uint32_t debugSet_f(cmdContextT *context, const paCmdParamsT *block, bool set)
{
    const bool known = paCmdEachPort(block, [&](uint32_t, paPortT *port) {
        if (port != nullptr)
            return true;
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    });
    if (!known || !paCmdPortRequired(context, block))
        return 0;
    const uint32_t bits = paCmdValue(block, PA_P_DEBUG) & (PA_DEBUG_PACKET | PA_DEBUG_STATE);
    paCmdEachPort(block, [&](uint32_t, paPortT *port) {
        port->debugFlags = debugBits_f(port->debugFlags, bits, set);
        if (port->mode == PA_MODE_MULTI) {
            paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
                attached->debugFlags = debugBits_f(attached->debugFlags, bits, set);
            });
        }
        return true;
    });
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}

}  // namespace

void paCmdDisabledNote(const cmdContextT *context)
{
    if (paModule_g.systemAuthControl != PA_SYSTEM_ENABLED)
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, PA_MSG_NOT_ENABLED, "802.1X");
}

bool paCmdMacBased(const paCmdParamsT *block)
{
    return paCmdValue(block, PA_P_PORTAUTH) == PA_SELECT_MACBASED;
}

bool paCmdPortRequired(const cmdContextT *context, const paCmdParamsT *block)
{
    if (paCmdGiven(block, PA_P_PORT))
        return true;
    paCmdError(context, PA_MSG_NOT_SPECIFIED, "PORT");
    return false;
}

void paCmdConfigLog(uint32_t ifIndex, const char *what)
{
    const ifRecordT *record = ifRecordGet(ifIndex);
    const char *name = record != nullptr ? record->ifName : "";
    const int32_t width = record != nullptr ? static_cast<int32_t>(record->ifNameLength) : 0;
    paLogMessage("pacmd", __LINE__, PA_LOG_SUBTYPE_PAE, PA_CMD_LOG_SEVERITY, PA_MSG_CONFIG_CHANGE, name, width,
                 what);
}

uint32_t paCmdEnable(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdEnable(context, block);
    return systemSet_f(context, 1);
}

uint32_t paCmdDisable(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdDisable(context, block);
    return systemSet_f(context, 0);
}

uint32_t paCmdSetGlobalUser(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdValue(block, PA_P_PORTAUTH) == PA_SELECT_MACBASED) {
        paCmdError(context, PA_MSG_NOT_MAC_BASED, "USERNAME");
        return 0;
    }
    if (!paCmdGiven(block, PA_P_USERNAME) || !paCmdGiven(block, PA_P_PASSWORD)) {
        paCmdError(context, PA_CMN_REQUIRED, "USERNAME or PASSWORD");
        return 0;
    }
    // The password's length rule, then ENCRYPTION only with OTP.
    const uint32_t stored = paModule_g.suppPasswordMethod;
    if (!paCmdCredentialsMethodCheck(context, block, stored, true) ||
        !paCmdCredentialsMethodCheck(context, block, stored, false))
        return 0;
    if (paCmdGiven(block, PA_P_ENCRYPTION))
        paModule_g.suppOtpEncryption = static_cast<uint8_t>(paCmdValue(block, PA_P_ENCRYPTION));
    if (paCmdGiven(block, PA_P_METHOD))
        paModule_g.suppPasswordMethod = static_cast<uint8_t>(paCmdValue(block, PA_P_METHOD));
    std::memcpy(paModule_g.suppUserName, block->userName, sizeof paModule_g.suppUserName);
    std::memcpy(paModule_g.suppPassword, block->password, sizeof paModule_g.suppPassword);
    paCmdSuccess(context);
    return 1;
}

uint32_t paCmdSetIdToggle(cmdContextT *context, paCmdParamsT *block)
{
    if (!paCmdGiven(block, PA_P_IDTOGGLE)) {
        paCmdError(context, PA_CMN_REQUIRED, "IDTOGGLE");
        return 0;
    }
    paModule_g.idToggle = paCmdValue(block, PA_P_IDTOGGLE);
    paCmdSuccess(context);
    return 1;
}

uint32_t paCmdEnableDebug(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdDebugEnable(context, block);
    return debugSet_f(context, block, true);
}

uint32_t paCmdDisableDebug(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdDebugDisable(context, block);
    return debugSet_f(context, block, false);
}
