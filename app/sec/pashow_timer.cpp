// SHOW PORTAUTH TIMER: the seconds left on each machine timer of the listed
// ports and of their attached supplicants (zeros for a stopped timer).
#include "pamacint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t TYPE_WIDTH_f = 25;
constexpr int32_t SHORT_f = 2;
constexpr int32_t LONG_f = 5;

template <typename recordT>
void authenticatorTimers_f(utlPrintHandleT handle, const recordT &record)
{
    utlPrint(handle, "      aWhile        quietWhile        reAuthWhen        txWhen\r\n");
    utlPrint(handle, "      %d\t    %d             %d             %d\r\n\n", utlTimerRemainingGet(&record.aWhile),
             SHORT_f, utlTimerRemainingGet(&record.quietWhile), LONG_f, utlTimerRemainingGet(&record.reAuthWhen),
             LONG_f, utlTimerRemainingGet(&record.txWhen), LONG_f);
}

void supplicantTimers_f(utlPrintHandleT handle, const paPortT *port)
{
    if (port->role == PA_ROLE_BOTH)
        utlPrint(handle, "  Supplicant\r\n");
    utlPrint(handle, "      authWhile        heldWhile        startWhen\r\n");
    utlPrint(handle, "      %d\t       %d            %d\r\n\n", utlTimerRemainingGet(&port->authWhile), SHORT_f,
             utlTimerRemainingGet(&port->heldWhile), LONG_f, utlTimerRemainingGet(&port->startWhen), SHORT_f);
}

// The timers of one listed port; 0 for a port without a role.
uint32_t portTimers_f(utlPrintHandleT handle, const paPortT *port)
{
    if (port->role == PA_ROLE_NONE)
        return 0;
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    utlPrint(handle, "Interface: %w                  ", name, PA_SHOW_NAME_WIDTH);
    paShowTypeLine(handle, TYPE_WIDTH_f, port->role);
    if (paShowAuthenticator(port->role) && port->mode == PA_MODE_MULTI) {
        for (const paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr;
             attached = paPortAttachedNext(port, attached)) {
            utlPrint(handle, "  Attached Supplicant: %E\r\n", attached->suppMac);
            authenticatorTimers_f(handle, *attached);
        }
    } else if (paShowAuthenticator(port->role)) {
        if (port->role == PA_ROLE_BOTH)
            utlPrint(handle, "  Authenticator\r\n");
        authenticatorTimers_f(handle, *port);
    }
    if (paShowSupplicant(port->role))
        supplicantTimers_f(handle, port);
    return 1;
}

}  // namespace

uint32_t paCmdShowTimers(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacShowTimers(context, block);
    if (paShowPortsCheck(context, block) == 0)
        return 0;
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "802.1X Timers\r\n");
    uint32_t shown = 0;
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i)
        shown += portTimers_f(handle, paPortGet(block->ifIndexes[i]));
    return shown != 0 ? 1 : paShowNoneMsg(context, "PORTAUTH ports");
}
