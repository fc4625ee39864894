// The interface checks the DVMRP commands share, and DELETE, SET and RESET
// DVMRP. Every refusal prints its one message, changes nothing and answers
// 0, so that scripts and the GUI see it refused.
#include "dvmrpcmd.h"
#include "dvmrpint.h"
#include "ipgcmd.h"
#include "ipgip.h"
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
constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_NOT_ATTACHED_f = 286;
// The common message "Operation successful".
constexpr uint32_t MSG_OPERATION_SUCCESSFUL_f = 3;

constexpr const char *TEXT_INTERFACE_f = "INTERFACE";
constexpr const char *TEXT_DLCI_f = " DLCI";
constexpr const char *TEXT_FRAME_RELAY_f = "Frame Relay";
constexpr const char *TEXT_NON_FRAME_RELAY_f = "non Frame Relay";
constexpr const char *TEXT_DVMRP_INTERFACE_f = "DVMRP interface";

}  // namespace

uint32_t dvmrpCmdKeyGet(const cmdContextT *context, const dvmrpCmdParamsT *params, dvmrpCmdKeyT *key)
{
    if (params->given[DVMRP_P_INTERFACE] == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, TEXT_INTERFACE_f);
        return 0;
    }
    if (params->valueGiven[DVMRP_P_INTERFACE] == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_IP_INTERFACE_f);
        return 0;
    }
    const bool frameRelay = ipIfIdType(params->interface[0]) == IP_IF_TYPE_FR;
    const bool dlc = params->given[DVMRP_P_DLC] != 0;
    if (!frameRelay && dlc) {
        ipgCmdMsg(context, ERROR_f, MSG_PARAMETER_INVALID_f, TEXT_DLCI_f, TEXT_NON_FRAME_RELAY_f);
        return 0;
    }
    if (frameRelay && !dlc) {
        ipgCmdMsg(context, ERROR_f, MSG_PARAMETER_REQUIRED_f, TEXT_DLCI_f, TEXT_FRAME_RELAY_f);
        return 0;
    }
    const ipLogIntT *logInt = ipLogIntFind(ipLogIntMatchIfIdNumber, params->interface[0], params->interface[1]);
    if (logInt == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_ATTACHED_f);
        return 0;
    }
    key->ifIndex = logInt->ipInt->index;
    key->logIntNumber = logInt->number;
    key->dlci = dlc ? params->dlci : 0;
    return 1;
}

dvmrpInterfaceT *dvmrpCmdInterfaceGet(cmdContextT *context)
{
    dvmrpCmdKeyT key{};
    if (dvmrpCmdKeyGet(context, dvmrpCmdParams(context), &key) == 0)
        return nullptr;
    dvmrpInterfaceT *interface = dvmrpInterfaceFind(key.ifIndex, key.logIntNumber, key.dlci);
    if (interface == nullptr)
        ipgCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, TEXT_DVMRP_INTERFACE_f);
    return interface;
}

void dvmrpCmdDone(const cmdContextT *context)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(INFO_f, context->module, MSG_OPERATION_SUCCESSFUL_f));
}

int32_t dvmrpCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    dvmrpInterfaceT *interface = dvmrpCmdInterfaceGet(context);
    if (interface == nullptr)
        return 0;
    dvmrpInterfaceDelete(interface);
    ipgCmdMsg(context, INFO_f, MSG_DELETED_f, TEXT_DVMRP_INTERFACE_f);
    return 1;
}

int32_t dvmrpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    dvmrpInterfaceT *interface = dvmrpCmdInterfaceGet(context);
    if (interface == nullptr)
        return 0;
    const dvmrpCmdParamsT *params = dvmrpCmdParams(context);
    if (params->given[DVMRP_P_METRIC] != 0) {
        interface->metric = static_cast<uint8_t>(params->metric);
        // Routes learnt on the interface keep their metrics until new
        // reports arrive; the interface's own subnet follows at once.
        dvmrpLocalRouteAdd(interface);
    }
    ipgCmdMsg(context, INFO_f, MSG_UPDATED_f, TEXT_DVMRP_INTERFACE_f);
    return 1;
}

int32_t dvmrpCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    dvmrpInterfaceT *interface = dvmrpCmdInterfaceGet(context);
    if (interface == nullptr)
        return 0;
    dvmrpInterfaceReset(interface);
    dvmrpCmdDone(context);
    return 1;
}
