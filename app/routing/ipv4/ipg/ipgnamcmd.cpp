// The post handlers of ADD, SET, DELETE and SHOW IP DNS [CACHE]: the
// combination checks of each command, then the configuration or cache
// operation, which prints its own refusals.
#include <cstring>

#include "ipg.h"
#include "ipgcmd.h"
#include "ipgnamint.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_NOT_RECOGNISED_f = 12;
constexpr uint32_t MSG_EXCLUSIVE_f = 46;
constexpr uint32_t MSG_NEEDS_f = 47;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t WHICH_PRIMARY_f = 0x1;
constexpr uint32_t WHICH_SECONDARY_f = 0x2;
// The most characters of a keyword message 12 shows.
constexpr uint32_t SHOWN_KEYWORD_MAX_f = 32;
constexpr const char EXCLUSIVE_TEXT_f[] = "INTERFACE and PRIMARY/SECONDARY";

uint32_t isDefault_f() { return ipCmd_g.domain[0] == '\0' ? 1 : 0; }

int32_t done_f(cmdContextT *context, uint32_t done)
{
    if (done == 0)
        return 0;
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

// SET IP DNS CACHE: only SIZE and TIMEOUT belong to it.
int32_t cacheSet_f(cmdContextT *context)
{
    struct foreignT {
        uint32_t id;
        const char *keyword;
    };
    constexpr foreignT FOREIGN_f[] = {
        {IP_P_DOMAIN, "DOMAIN"}, {IP_P_INTERFACE, "INTERFACE"}, {IP_P_PRIMARY, "PRIMARY"},
        {IP_P_SECONDARY, "SECONDARY"}};
    for (const foreignT &foreign : FOREIGN_f) {
        if (ipCmdGiven(foreign.id)) {
            ipgCmdMsg(context, ERROR_f, MSG_NOT_RECOGNISED_f, foreign.keyword,
                      static_cast<uint32_t>(std::strlen(foreign.keyword)), SHOWN_KEYWORD_MAX_f);
            return 0;
        }
    }
    if (!ipCmdGiven(IP_P_SIZE) && !ipCmdGiven(IP_P_TIMEOUT)) {
        ipgCmdMsg(context, ERROR_f, MSG_REQUIRED_f, "SIZE or TIMEOUT");
        return 0;
    }
    ipgDnsCacheSet(ipCmd_g.size, ipCmd_g.timeout);
    return done_f(context, 1);
}

}  // namespace

int32_t ipgDnsCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const bool withInterface = ipCmdGiven(IP_P_INTERFACE);
    if (!withInterface && !ipCmdGiven(IP_P_PRIMARY)) {
        ipgCmdMsg(context, ERROR_f, MSG_REQUIRED_f,
                  ipCmdGiven(IP_P_SECONDARY) ? "PRIMARY" : "INTERFACE or PRIMARY");
        return 0;
    }
    if (withInterface && (ipCmdGiven(IP_P_PRIMARY) || ipCmdGiven(IP_P_SECONDARY))) {
        ipgCmdMsg(context, ERROR_f, MSG_EXCLUSIVE_f, EXCLUSIVE_TEXT_f);
        return 0;
    }
    const uint32_t primary = withInterface ? 0 : ipCmd_g.address;
    const uint32_t secondary = withInterface ? 0 : ipCmd_g.secondAddress;
    const uint32_t ifId = withInterface ? ipCmd_g.ifId : 0;
    const uint32_t logNumber = withInterface ? ipCmd_g.logNumber : 0;
    return done_f(context, ipgDnsConfigAdd(ipCmd_g.domain, isDefault_f(), primary, secondary, ifId, logNumber,
                                           context->handle));
}

int32_t ipgDnsCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipCmdGiven(IP_P_CACHE))
        return cacheSet_f(context);
    if (ipCmdGiven(IP_P_SIZE) || ipCmdGiven(IP_P_TIMEOUT)) {
        ipgCmdMsg(context, ERROR_f, MSG_NEEDS_f, ipCmdGiven(IP_P_SIZE) ? "SIZE" : "TIMEOUT", "CACHE");
        return 0;
    }
    const bool withInterface = ipCmdGiven(IP_P_INTERFACE);
    const bool withPrimary = ipCmdGiven(IP_P_PRIMARY);
    const bool withSecondary = ipCmdGiven(IP_P_SECONDARY);
    if (!withInterface && !withPrimary && !withSecondary) {
        ipgCmdMsg(context, ERROR_f, MSG_REQUIRED_f, "INTERFACE or PRIMARY or SECONDARY");
        return 0;
    }
    if (withInterface && (withPrimary || withSecondary)) {
        ipgCmdMsg(context, ERROR_f, MSG_EXCLUSIVE_f, EXCLUSIVE_TEXT_f);
        return 0;
    }
    const uint32_t which = (withPrimary ? WHICH_PRIMARY_f : 0) | (withSecondary ? WHICH_SECONDARY_f : 0);
    const uint32_t ifId = withInterface ? ipCmd_g.ifId : 0;
    const uint32_t logNumber = withInterface ? ipCmd_g.logNumber : 0;
    return done_f(context, ipgDnsConfigSet(ipCmd_g.domain, isDefault_f(), ipCmd_g.address, ipCmd_g.secondAddress,
                                           which, ifId, logNumber, context->handle));
}

int32_t ipgDnsCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return done_f(context, ipgDnsConfigDelete(ipCmd_g.domain, isDefault_f(), context->handle));
}

int32_t ipgDnsCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    if (ipCmdGiven(IP_P_CACHE))
        ipgDnsCacheShow(context->handle);
    else
        ipgDnsConfigShow(context->handle);
    return 1;
}
