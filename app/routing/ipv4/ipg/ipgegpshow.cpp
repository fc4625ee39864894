// SHOW IP EGP: the neighbour table.
#include "ipgcmd.h"
#include "ipgegpint.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_NO_MATCH_f = 268;
constexpr uint32_t RULE_WIDTH_f = 79;

const char *stateText_f(uint32_t state)
{
    switch (state) {
    case IP_EGP_STATE_IDLE: return "       idle ";
    case IP_EGP_STATE_ACQUISITION: return "       aqsn ";
    case IP_EGP_STATE_DOWN: return "       down ";
    case IP_EGP_STATE_UP: return "       up   ";
    case IP_EGP_STATE_CEASE: return "       cease";
    default: return "            ";
    }
}

const char *modeText_f(uint32_t mode)
{
    switch (mode) {
    case IP_EGP_MODE_ACTIVE: return "   active ";
    case IP_EGP_MODE_PASSIVE: return "   passive";
    default: return "          ";
    }
}

}  // namespace

int32_t ipEgpCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT out = context->handle;
    bool any = false;
    for (const ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address == 0)
            continue;
        if (!any) {
            utlPrint(out, "\r\n\r\n   Neighbour address     State   Mode     Remote AS   Hello   Poll   Reaches\r\n");
            utlPrint(out, "%r\r\n", '-', RULE_WIDTH_f);
            any = true;
        }
        utlPrint(out, "   %I", n.address, 0u);
        utlPrint(out, "%s%s", stateText_f(n.state), modeText_f(n.mode));
        utlPrint(out, "    %d      %d     %d      %d\r\n", n.remoteAs, 5, n.helloInterval, 3, n.pollInterval, 3,
                 ipEgpReaches(&n), 1);
    }
    if (!any) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NO_MATCH_f, "EGP neighbours");
        return 1;
    }
    utlPrint(out, "%r\r\n", '-', RULE_WIDTH_f);
    return 1;
}
