// SHOW PORTAUTH=MACBASED: the system's state and supplicant count with
// every Ethernet interface's status, and with PORT (or MULTISUPPLICANT)
// each enabled port's default settings and its supplicants' states and
// settings.
#include "pamaccmdint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t SYSTEM_WIDTH_f = 31;
constexpr uint32_t PORT_WIDTH_f = 27;
constexpr uint32_t SETTING_WIDTH_f = 38;
constexpr uint32_t MAC_WIDTH_f = 35;
constexpr int32_t STATUS_RULE_WIDTH_f = 30;
constexpr int32_t ETH_TIMER_RULE_WIDTH_f = 67;
constexpr int32_t TIMER_RULE_WIDTH_f = 51;
constexpr int32_t TIMER_DIGITS_f = 5;
constexpr char NO_PORTS_f[] = "MAC Based Authentication ports";

const char *enabledName_f(uint32_t value) { return value != 0 ? "Enabled" : "Disabled"; }

// The settings a port's defaults and a supplicant both show, after the control line.
template <typename recordT>
void settingsShow_f(utlPrintHandleT handle, const pamacPortT *port, const recordT &record)
{
    paShowLine(handle, SETTING_WIDTH_f, "        quietPeriod", " %u\r\n", record.quietPeriod);
    paShowLine(handle, SETTING_WIDTH_f, "        reAuthPeriod", " %u\r\n", record.reAuthPeriod);
    paShowLine(handle, SETTING_WIDTH_f, "        reAuthEnabled", " %s\r\n",
               record.reAuthEnabled == PA_TRUE ? "True" : "False");
    if (port->isEth == 0)
        paShowLine(handle, SETTING_WIDTH_f, "        secureVlan", " %s\r\n", record.secureVlan == PA_ON ? "On" : "Off");
    paShowLine(handle, SETTING_WIDTH_f, "        trap", " %s\r\n", paShowTrapName(record.trap));
    paShowLine(handle, SETTING_WIDTH_f, "        mibReset", " %s\r\n", enabledName_f(record.mibReset));
    if (port->isEth == 0)
        paShowLine(handle, SETTING_WIDTH_f, "        vlanAssignment", " %s\r\n", enabledName_f(record.vlanAssignment));
}

void suppShow_f(utlPrintHandleT handle, const pamacPortT *port, const pamacSuppT *supp)
{
    paShowLine(handle, MAC_WIDTH_f, "    MAC Address", " %E\r\n", supp->mac);
    paShowLine(handle, SETTING_WIDTH_f, "        Authenticator PAE State", " %s\r\n",
               pamacAuthStateName(supp->authPaeState));
    paShowLine(handle, SETTING_WIDTH_f, "        Port Status", " %s\r\n",
               supp->authPortStatus == PA_STATUS_AUTHORISED ? "authorised" : "unauthorised");
    paShowLine(handle, SETTING_WIDTH_f, "        Backend Authenticator State", " %s\r\n",
               pamacBackendStateName(supp->backendState));
    paShowLine(handle, SETTING_WIDTH_f, "        AuthControlPortControl", " %s\r\n",
               paShowControlName(supp->portControl));
    settingsShow_f(handle, port, *supp);
    utlPrint(handle, "\r\n");
}

// One listed port: nothing unless it is enabled and, with SUPPLICANTMAC,
// has that supplicant; 1 when shown.
uint32_t portShow_f(utlPrintHandleT handle, const paCmdParamsT *block, const pamacPortT *port)
{
    const bool one = paCmdGiven(block, PA_P_SUPPLICANTMAC);
    const pamacSuppT *only = one ? pamacSuppFind(port, block->suppMac) : nullptr;
    if (port->enabled == 0 || (one && only == nullptr))
        return 0;
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(pamacPortIfIndexGet(port), name);
    utlPrint(handle, "Interface: %w\r\n", name, PA_SHOW_NAME_WIDTH);
    paShowLine(handle, PORT_WIDTH_f, "  PAE Status", " %s\r\n", enabledName_f(port->enabled));
    paShowLine(handle, PORT_WIDTH_f, "  Number of Supplicants", " %u\r\n", utlListCountGet(port->supplicants));
    utlPrint(handle, "  Default Settings\r\n");
    paShowLine(handle, SETTING_WIDTH_f, "        AuthControlPortControl", " %w\r\n",
               paShowControlName(port->portControl), PA_SHOW_STATE_WIDTH);
    settingsShow_f(handle, port, *port);
    utlPrint(handle, "\r\n");
    bool first = true;
    for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
        if (one && supp != only)
            continue;
        if (first)
            utlPrint(handle, "  Attached Supplicant(s)\r\n");
        first = false;
        suppShow_f(handle, port, supp);
    }
    return 1;
}

}  // namespace

uint32_t pamacShowSystem(cmdContextT *context, paCmdParamsT *)
{
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "\r\nMAC Based Authentication System\r\n");
    paShowLine(handle, SYSTEM_WIDTH_f, "  SystemAuthControl", " %s\r\n",
               pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED ? "ENABLED" : "DISABLED");
    paShowLine(handle, SYSTEM_WIDTH_f, "  Number of Supplicants", " %u   (limit %u)\r\n", pamacModule_g.suppCount,
               PAMAC_SUPP_MAX);
    utlPrint(handle, "\n\n\r  Port                PAE Status\r\n");
    utlPrint(handle, "  %r\r\n", '-', STATUS_RULE_WIDTH_f);
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        char name[PA_PORT_NAME_MAX];
        paPortNameGet(pamacPortIfIndexGet(port), name);
        utlPrint(handle, "  %w            ", name, PA_SHOW_NAME_WIDTH);
        utlPrint(handle, "%s\r\n", enabledName_f(port->enabled));
    }
    return 1;
}

uint32_t pamacShowPort(cmdContextT *context, paCmdParamsT *block)
{
    if (!paCmdPortRequired(context, block) || !pamacCmdPortsKnown(context, block))
        return 0;
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "\r\nMAC Based Authentication Configuration\r\n");
    uint32_t shown = 0;
    pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) {
        shown += portShow_f(handle, block, port);
        return true;
    });
    return shown != 0 ? 1 : paShowNoneMsg(context, NO_PORTS_f);
}

uint32_t pamacShowTimers(cmdContextT *context, paCmdParamsT *block)
{
    if (!paCmdPortRequired(context, block))
        return 0;
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "MAC Based Authentication Timers\r\n");
    uint32_t shown = 0;
    pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) {
        if (port == nullptr || port->enabled == 0)
            return true;
        ++shown;
        char name[PA_PORT_NAME_MAX];
        paPortNameGet(pamacPortIfIndexGet(port), name);
        utlPrint(handle, "Interface: %w\r\n\r\n", name, PA_SHOW_NAME_WIDTH);
        const bool eth = port->isEth != 0;
        bool first = true;
        for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr;
             supp = pamacSuppNext(port, supp)) {
            if (first && eth)
                utlPrint(handle, "  Supplicant             quietWhile        reAuthWhen        fdbTimer\r\n  %r\r\n", '-',
                         ETH_TIMER_RULE_WIDTH_f);
            else if (first)
                utlPrint(handle, "  Supplicant             quietWhile        reAuthWhen\r\n  %r\r\n", '-', TIMER_RULE_WIDTH_f);
            first = false;
            utlPrint(handle, "  %E      %d             %d", supp->mac, utlTimerRemainingGet(&supp->quietWhile),
                     TIMER_DIGITS_f, utlTimerRemainingGet(&supp->reAuthWhen), TIMER_DIGITS_f);
            if (eth)
                utlPrint(handle, "             %d", utlTimerRemainingGet(&supp->fdbTimer), TIMER_DIGITS_f);
            utlPrint(handle, "\r\n");
        }
        if (first)
            utlPrint(handle, "  No supplicants\r\n");
        utlPrint(handle, "\r\n");
        return true;
    });
    return shown != 0 ? 1 : paShowNoneMsg(context, NO_PORTS_f);
}
