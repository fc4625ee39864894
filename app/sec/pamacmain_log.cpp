// MAC-based authentication's log records (type PORTAUTH, subtype MACB, the
// module's message texts), the authentication events with their
// notifications, the MAC's text form and the machines' state names.
#include <cstdarg>
#include <cstring>

#include "if_table.h"
#include "log.h"
#include "pamacint.h"
#include "utlmsg.h"
#include "utlsprint.h"

const char *const pamacAuthStateNames_g[PAMAC_AUTH_STATES] = {
    "", "INITIALISE", "DISCONNECTED", "AUTHENTICATING", "AUTHENTICATED", "ABORTING", "HELD", "FORCEAUTH", "FORCEUNAUTH"};
const char *const pamacBackendStateNames_g[PAMAC_BACKEND_STATES] = {"",        "REQUEST", "SUCCESS",   "FAIL",
                                                                     "TIMEOUT", "IDLE",    "INITIALISE"};

namespace {

void messageV_f(uint32_t line, uint32_t subtype, uint32_t severity, uint32_t number, va_list arguments)
{
    const char *format = utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, PA_MODULE_ID, number));
    logMessageGenerateV("pamacmain", line, PA_MODULE_ID, PA_LOG_TYPE, subtype, severity, nullptr, 0, 0, format,
                        arguments);
}

void event_f(const pamacSuppT *supp, uint32_t message, uint32_t kind)
{
    const ifRecordT *interface = supp->interface;
    pamacLogMessage(__LINE__, PAMAC_LOG_SUBTYPE, 3, message, interface->ifName, interface->ifNameLength, supp->mac,
                    pamacVlanNameGet(supp->preVlan), pamacVlanNameGet(supp->postVlan), paReasonText(supp->reason));
    pamacTrapSend(supp, kind);
}

}  // namespace

void pamacLogMessage(uint32_t line, uint32_t subtype, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(line, subtype, severity, number, arguments);
    va_end(arguments);
}

void pamacInternalError(uint32_t line, uint32_t number)
{
    pamacLogMessage(line, PAMAC_LOG_SUBTYPE, 7, PA_MSG_INTERNAL_ERROR, number);
}

void pamacLogAuthSuccess(const pamacSuppT *supp)
{
    event_f(supp, PAMAC_MSG_AUTH_SUCCESS, PAMAC_TRAP_AUTHORISED);
}

void pamacLogAuthFailure(const pamacSuppT *supp)
{
    event_f(supp, PAMAC_MSG_AUTH_FAILURE, PAMAC_TRAP_FAILED);
}

void pamacLogUnauth(const pamacSuppT *supp)
{
    event_f(supp, PAMAC_MSG_UNAUTH, PAMAC_TRAP_UNAUTHORISED);
}

void pamacMacText(const uint8_t *mac, char out[PAMAC_MAC_TEXT_SIZE])
{
    utlSnprint(out, PAMAC_MAC_TEXT_SIZE, "%E", mac);
}

const char *pamacAuthStateName(uint32_t state)
{
    return state < PAMAC_AUTH_STATES ? pamacAuthStateNames_g[state] : "";
}

const char *pamacBackendStateName(uint32_t state)
{
    return state < PAMAC_BACKEND_STATES ? pamacBackendStateNames_g[state] : "";
}
