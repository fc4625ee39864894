// The pieces every 802.1X display is built of: labelled lines, titles, the
// checks on the listed ports and the setting lines of an instance.
#include <array>
#include <cstdarg>
#include <cstring>

#include "pashowint.h"

namespace {

constexpr std::array<const char *, 4> CONTROL_SHOWN_f = {"", "forceUnauthorised", "Auto", "forceAuthorised"};
constexpr std::array<const char *, 4> CONTROL_WRITTEN_f = {"", "unauthorised", "auto", "authorised"};
constexpr std::array<const char *, 4> TYPE_WRITTEN_f = {"", "authenticator", "supplicant", "both"};
constexpr std::array<const char *, 5> TRAP_SHOWN_f = {"", "Success", "Failure", "Both", "None"};

template <size_t count>
const char *named_f(const std::array<const char *, count> &table, uint32_t value)
{
    return value < count ? table[value] : "";
}

}  // namespace

const char *paShowControlName(uint32_t control) { return named_f(CONTROL_SHOWN_f, control); }
const char *paCfgControlName(uint32_t control) { return named_f(CONTROL_WRITTEN_f, control); }
const char *paCfgTypeName(uint32_t role) { return named_f(TYPE_WRITTEN_f, role); }
const char *paShowTrapName(uint32_t trap) { return named_f(TRAP_SHOWN_f, trap); }

void paShowLine(utlPrintHandleT handle, uint32_t width, const char *label, const char *format, ...)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(label));
    utlPrint(handle, "%s%r", label, '.', static_cast<int32_t>(length < width ? width - length : 0));
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(handle, format, arguments);
    va_end(arguments);
}

void paShowTitle(utlPrintHandleT handle, const char *title)
{
    utlPrint(handle, "%s%r\r\n", title, '-', PA_SHOW_RULE_WIDTH);
}

void paShowTypeLine(utlPrintHandleT handle, uint32_t width, uint32_t role)
{
    if (role == PA_ROLE_BOTH)
        paShowLine(handle, width, "  PAE Type", " %s\r\n\n", "Both");
    else
        paShowLine(handle, width, "  PAE Type", " %s\r\n", role == PA_ROLE_SUPPLICANT ? "Supplicant" : "Authenticator");
}

uint32_t paShowPortsCheck(const cmdContextT *context, const paCmdParamsT *block)
{
    if (!paCmdGiven(block, PA_P_PORT) || block->ifIndexes[0] == 0) {
        paCmdError(context, PA_MSG_NOT_SPECIFIED, "PORT");
        return 0;
    }
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i) {
        if (paPortGet(block->ifIndexes[i]) == nullptr) {
            paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
            return 0;
        }
    }
    return 1;
}

uint32_t paShowNoneMsg(const cmdContextT *context, const char *what)
{
    paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, PA_CMN_NONE_CONFIGURED, what);
    return 0;
}

void paShowSecureVlanLine(utlPrintHandleT handle, uint32_t setting)
{
    paShowLine(handle, PA_SHOW_INSTANCE_WIDTH, "          secureVlan", " %s\r\n", setting == PA_ON ? "On" : "Off");
}

void paShowTrapLine(utlPrintHandleT handle, uint32_t trap)
{
    paShowLine(handle, PA_SHOW_INSTANCE_WIDTH, "          trap", " %s\r\n", paShowTrapName(trap));
}

void paShowEnabledLine(utlPrintHandleT handle, const char *label, uint32_t setting)
{
    paShowLine(handle, PA_SHOW_INSTANCE_WIDTH, label, " %s\r\n", setting == PA_ON ? "Enabled" : "Disabled");
}
