// ADD DVMRP: the checks of the interface, its key, and the new DVMRP
// interface with its metric. Every refusal prints its one message, changes
// nothing and answers 0, so that scripts and the GUI see it refused.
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
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_PARAMETER_REQUIRED_f = 259;
constexpr uint32_t MSG_PARAMETER_INVALID_f = 260;
constexpr uint32_t MSG_NO_IP_INTERFACE_f = 261;
constexpr uint32_t MSG_ALREADY_EXISTS_f = 264;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_NOT_ATTACHED_f = 286;
// The common message "%s already exists", under PIM's module id.
constexpr uint32_t MSG_COMMON_ALREADY_EXISTS_f = 63;

constexpr const char *TEXT_INTERFACE_f = "INTERFACE";
constexpr const char *TEXT_DLCI_f = " DLCI";
constexpr const char *TEXT_FRAME_RELAY_f = "Frame Relay";
constexpr const char *TEXT_NON_FRAME_RELAY_f = "non Frame Relay";
constexpr const char *TEXT_PIM_INTERFACE_f = "PIM interface";
constexpr const char *TEXT_DVMRP_INTERFACE_f = "DVMRP interface";

// The parameters' own checks, in order; true when they pass.
bool paramsCheck_f(const cmdContextT *context, const dvmrpCmdParamsT *params)
{
    if (params->given[DVMRP_P_INTERFACE] == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, TEXT_INTERFACE_f);
        return false;
    }
    if (params->valueGiven[DVMRP_P_INTERFACE] == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_IP_INTERFACE_f);
        return false;
    }
    const bool frameRelay = ipIfIdType(params->interface[0]) == IP_IF_TYPE_FR;
    const bool dlc = params->given[DVMRP_P_DLC] != 0;
    if (!frameRelay && dlc) {
        ipgCmdMsg(context, ERROR_f, MSG_PARAMETER_INVALID_f, TEXT_DLCI_f, TEXT_NON_FRAME_RELAY_f);
        return false;
    }
    if (frameRelay && !dlc) {
        ipgCmdMsg(context, ERROR_f, MSG_PARAMETER_REQUIRED_f, TEXT_DLCI_f, TEXT_FRAME_RELAY_f);
        return false;
    }
    return true;
}

}  // namespace

int32_t dvmrpCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const dvmrpCmdParamsT *params = dvmrpCmdParams(context);
    if (!paramsCheck_f(context, params))
        return 0;
    const ipLogIntT *logInt = ipLogIntFind(ipLogIntMatchIfIdNumber, params->interface[0], params->interface[1]);
    if (logInt == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_ATTACHED_f);
        return 0;
    }
    const uint32_t ifIndex = logInt->ipInt->index;
    const uint32_t dlci = params->given[DVMRP_P_DLC] != 0 ? params->dlci : 0;
    if (pim4InterfaceFind(ifIndex, logInt->number, dlci) != nullptr) {
        utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                    utlMsgCodeMake(ERROR_f, PIM4_MODULE_ID, MSG_COMMON_ALREADY_EXISTS_f), TEXT_PIM_INTERFACE_f);
        return 0;
    }
    if (dvmrpInterfaceFind(ifIndex, logInt->number, dlci) != nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_EXISTS_f, TEXT_DVMRP_INTERFACE_f);
        return 0;
    }
    dvmrpInterfaceT *added = dvmrpInterfaceAdd(ifIndex, logInt->number, dlci);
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
