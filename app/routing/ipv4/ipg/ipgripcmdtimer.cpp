// SET and SHOW IP RIPTIMER: the update, invalid, holddown and flush times
// shared by every RIP neighbour.
#include "ipg.h"
#include "ipgripcmd.h"
#include "ipgripint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_MISSING_f = 7;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr const char *NEED_FLUSH_f = "Flush time greater than or equal to the sum of Invalid and Holddown times";

constexpr uint32_t DASHES_f = 33;

}  // namespace

int32_t ipRipTimerSetCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRipCmdParamsT &p = ipRipCmd_g;
    const bool update = ipRipCmdValued(IP_RIP_P_UPDATE);
    const bool any = update || ipRipCmdValued(IP_RIP_P_INVALID) || ipRipCmdValued(IP_RIP_P_HOLDDOWN) ||
                     ipRipCmdValued(IP_RIP_P_FLUSH);
    if (!any) {
        ipRipCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    const uint32_t invalid = ipRipCmdValued(IP_RIP_P_INVALID) ? p.invalid : ipRip_g.invalid;
    const uint32_t holddown = ipRipCmdValued(IP_RIP_P_HOLDDOWN) ? p.holddown : ipRip_g.holddown;
    const uint32_t flush = ipRipCmdValued(IP_RIP_P_FLUSH) ? p.flush : ipRip_g.flush;
    if (static_cast<uint64_t>(flush) < static_cast<uint64_t>(invalid) + holddown) {
        ipRipCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, NEED_FLUSH_f);
        return 0;
    }
    // The routes' running counters keep their values: new times apply from
    // each route's next refresh.
    ipRip_g.invalid = invalid;
    ipRip_g.holddown = holddown;
    ipRip_g.flush = flush;
    if (update) {
        ipRip_g.update = p.update;
        // Every neighbour sends at once and restarts its timer with the new
        // interval; a demand circuit has no periodic updates.
        if (ipRip_g.running != 0)
            for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
                if (n->demand == 0)
                    ipRipUpdate(n);
            }
    }
    ipRipCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t ipRipTimerShowCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "\r\nIP RIP timers\r\nTimer name    Default     Current\r\n%r\r\n", '-', DASHES_f);
    utlPrint(out, "Update        %U  %u\r\n", IP_RIP_UPDATE_DEFAULT, -10, ipRip_g.update);
    utlPrint(out, "Invalid       %U  %u\r\n", IP_RIP_INVALID_DEFAULT, -10, ipRip_g.invalid);
    utlPrint(out, "Holddown      %U  %u\r\n", IP_RIP_HOLDDOWN_DEFAULT, -10, ipRip_g.holddown);
    utlPrint(out, "Flush         %U  %u\r\n", IP_RIP_FLUSH_DEFAULT, -10, ipRip_g.flush);
    utlPrint(out, "%r\r\n", '-', DASHES_f);
    return 1;
}
