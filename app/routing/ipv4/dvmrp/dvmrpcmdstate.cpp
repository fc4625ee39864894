// ENABLE, DISABLE and PURGE DVMRP: the module switched on and off, and the
// debug options of an interface with the session that receives them.
#include "dvmrpcmd.h"
#include "dvmrpint.h"
#include "ipgcmd.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_ALREADY_ENABLED_f = 283;
constexpr uint32_t MSG_ALREADY_DISABLED_f = 284;
constexpr const char *TEXT_DVMRP_f = "DVMRP";
constexpr const char *TEXT_DEBUG_f = "DEBUG";

bool anyDebug_f()
{
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
        if (interface->debugOptions != 0)
            return true;
    }
    return false;
}

// ENABLE or DISABLE DVMRP DEBUG=option INTERFACE=...: the options on or off.
int32_t debugSet_f(cmdContextT *context, bool on)
{
    dvmrpInterfaceT *interface = dvmrpCmdInterfaceGet(context);
    if (interface == nullptr)
        return 0;
    const uint32_t options = dvmrpCmdParams(context)->debugFlags & DVMRP_DEBUG_ALL;
    if (on) {
        interface->debugOptions |= options;
        dvmrp_g.debugOut = static_cast<utlPrintHandleT>(context->handle);
    } else {
        interface->debugOptions &= ~options;
        if (!anyDebug_f())
            dvmrp_g.debugOut = 0;
    }
    dvmrpCmdDone(context);
    return 1;
}

enum formT { FORM_MODULE, FORM_DEBUG, FORM_REFUSED };

// DEBUG names the debug form; the module form takes no interface.
formT formOf_f(cmdContextT *context)
{
    const dvmrpCmdParamsT *params = dvmrpCmdParams(context);
    if (params->given[DVMRP_P_DEBUG] != 0)
        return FORM_DEBUG;
    if (params->given[DVMRP_P_INTERFACE] == 0 && params->given[DVMRP_P_DLC] == 0)
        return FORM_MODULE;
    ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, TEXT_DEBUG_f);
    return FORM_REFUSED;
}

}  // namespace

int32_t dvmrpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const formT form = formOf_f(context);
    if (form != FORM_MODULE)
        return form == FORM_DEBUG ? debugSet_f(context, true) : 0;
    if (dvmrpEnabled_g != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_ENABLED_f, TEXT_DVMRP_f);
        return 0;
    }
    dvmrpEnable();
    dvmrpCmdDone(context);
    return 1;
}

int32_t dvmrpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const formT form = formOf_f(context);
    if (form != FORM_MODULE)
        return form == FORM_DEBUG ? debugSet_f(context, false) : 0;
    if (dvmrpEnabled_g == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_DISABLED_f, TEXT_DVMRP_f);
        return 0;
    }
    dvmrpDisable();
    dvmrpCmdDone(context);
    return 1;
}

int32_t dvmrpCmdPurge(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    dvmrpPurge();
    dvmrpCmdDone(context);
    return 1;
}
