// The ARP commands (ENABLE and DISABLE IP ARP LOG or AGEPOLL) and the
// counters display.
#include "cmd.h"
#include "ipgarpint.h"
#include "ipgcmdint.h"
#include "utllayout.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_MUST_SPECIFY = 257;
constexpr uint32_t MSG_ALREADY_ENABLED = 283;
constexpr uint32_t MSG_ALREADY_DISABLED = 284;
constexpr uint32_t MSG_ENABLED = 287;
constexpr uint32_t MSG_DISABLED = 288;
constexpr const char *LOGGING = "Arp logging";
constexpr const char *AGE_POLLING = "Arp age polling";
constexpr const char *LOG_OR_AGEPOLL = "LOG or AGEPOLL";

void Message(const cmdContextT *context, uint32_t severity, uint32_t number, const char *what)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(severity, IP_ARP_MODULE_ID, number), what);
}

// Switches one flag: 1 done (also when it already was as asked), 0 refused.
uint32_t Switch(cmdContextT *context, bool enable)
{
    ipArpCmdParamsT own{};
    const ipArpCmdParamsT *params = cmdValuesOf(context, &own);
    uint32_t *flag = nullptr;
    const char *what = nullptr;
    if (params->log != 0) {
        flag = &ipArp_g.logging;
        what = LOGGING;
    } else if (params->agePoll != 0) {
        flag = &ipArp_g.agePolling;
        what = AGE_POLLING;
    } else {
        Message(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY, LOG_OR_AGEPOLL);
        return 0;
    }
    if ((*flag != 0) == enable) {
        Message(context, UTL_MSG_SEVERITY_INFO, enable ? MSG_ALREADY_ENABLED : MSG_ALREADY_DISABLED, what);
        return 1;
    }
    *flag = enable ? 1 : 0;
    Message(context, UTL_MSG_SEVERITY_INFO, enable ? MSG_ENABLED : MSG_DISABLED, what);
    return 1;
}

}  // namespace

uint32_t ipArpEnableCmd(cmdContextT *context)
{
    return Switch(context, true);
}

uint32_t ipArpDisableCmd(cmdContextT *context)
{
    return Switch(context, false);
}

void ipArpCountersShow(uint32_t handle)
{
    const ipArpCountersT &c = ipArpCounters_g;
    const ipgCounterRowT rows[] = {
        {"arpRxPkts", c.arpRxPkts, "arpTxPkts", c.arpTxPkts},
        {"arpRxReqPkts", c.arpRxReqPkts, "arpTxReqPkts", c.arpTxReqPkts},
        {"arpRxRespPkts", c.arpRxRespPkts, "arpTxRespPkts", c.arpTxRespPkts},
        {"arpRxDiscPkts", c.arpRxDiscPkts, "arpTxDiscPkts", c.arpTxDiscPkts},
        {"arpPendFullDrops", c.arpPendFullDrops, "arpPendShareDrops", c.arpPendShareDrops},
    };
    ipgCounterRowsShow(handle, "\r\nIP ARP counters\r\n", rows);
    utlPrint(handle, "\r\n");
}

void ipArpCountersClear()
{
    ipArpCounters_g = ipArpCountersT{};
}
