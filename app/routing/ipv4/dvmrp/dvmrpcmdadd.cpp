// ADD DVMRP: the shared checks of the interface, the key free of PIM and
// DVMRP, and the new DVMRP interface with its metric. Every refusal prints
// its one message, changes nothing and answers 0, so that scripts and the
// GUI see it refused.
#include "dvmrpint.h"
#include "dvmrpcmd.h"
#include "ipgcmd.h"
#include "ipgip.h"
#include "pim.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
// The IP module's messages.
constexpr uint32_t MSG_ALREADY_EXISTS_f = 264;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ADDED_f = 275;
// The common message "%s already exists", under PIM's module id.
constexpr uint32_t MSG_COMMON_ALREADY_EXISTS_f = 63;

constexpr const char *TEXT_PIM_INTERFACE_f = "PIM interface";
constexpr const char *TEXT_DVMRP_INTERFACE_f = "DVMRP interface";

}  // namespace

int32_t dvmrpCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const dvmrpCmdParamsT *params = dvmrpCmdParams(context);
    dvmrpCmdKeyT key{};
    if (dvmrpCmdKeyGet(context, params, &key) == 0)
        return 0;
    if (pim4InterfaceFind(key.ifIndex, key.logIntNumber, key.dlci) != nullptr) {
        utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                    utlMsgCodeMake(ERROR_f, PIM4_MODULE_ID, MSG_COMMON_ALREADY_EXISTS_f), TEXT_PIM_INTERFACE_f);
        return 0;
    }
    if (dvmrpInterfaceFind(key.ifIndex, key.logIntNumber, key.dlci) != nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_EXISTS_f, TEXT_DVMRP_INTERFACE_f);
        return 0;
    }
    dvmrpInterfaceT *added = dvmrpInterfaceAdd(key.ifIndex, key.logIntNumber, key.dlci);
    if (added == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_MORE_f, TEXT_DVMRP_INTERFACE_f);
        return 0;
    }
    ipgCmdMsg(context, INFO_f, MSG_ADDED_f, TEXT_DVMRP_INTERFACE_f);
    if (params->given[DVMRP_P_METRIC] != 0)
        added->metric = static_cast<uint8_t>(params->metric);
    dvmrpLocalRouteAdd(added);
    return 1;
}
