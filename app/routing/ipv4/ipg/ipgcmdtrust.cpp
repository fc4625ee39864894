// ADD, DELETE and SHOW IP TRUSTED: the routers whose routing information is
// accepted.
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgroute.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NO_MATCH_f = 268;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ADDED_f = 275;

// TRUSTED with a usable address; 0 after the message.
uint32_t addressGiven_f(const cmdContextT *context)
{
    if (!ipCmdValued(IP_P_TRUSTED)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "TRUSTED");
        return 0;
    }
    return ipgCmdAddressUsable(context, ipCmd_g.address);
}

}  // namespace

int32_t ipCmdAddTrustedPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (addressGiven_f(context) == 0)
        return 0;
    if (ipTrustedIs(ipCmd_g.address) != 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS_f, "Trusted host entry");
        return 0;
    }
    if (ipTrustedAdd(ipCmd_g.address) == 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MORE_f, "trusted routers");
        return 0;
    }
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ADDED_f, "Trusted entry");
    return 1;
}

int32_t ipCmdDeleteTrustedPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (addressGiven_f(context) == 0)
        return 0;
    if (ipTrustedIs(ipCmd_g.address) == 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, "trusted host entry");
        return 0;
    }
    ipTrustedDelete(ipCmd_g.address);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_DELETED_f, "trusted entry");
    return 1;
}

int32_t ipCmdShowTrustedHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (ipTrustedCount() == 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NO_MATCH_f, "trusted entries");
        return 1;
    }
    ipTrustedShow(context->handle);
    return 1;
}
