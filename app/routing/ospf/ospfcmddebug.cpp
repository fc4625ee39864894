// OSPF debugging: ENABLE and DISABLE OSPF DEBUG, the time-out that switches
// debugging off, and the debug display and switch-off the shell calls.
#include "cmd.h"
#include "ospfcmd.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "utlmsg.h"

namespace {

void timeoutFired_f(uintptr_t, uintptr_t) { ospfCmdDebugOff(); }

void timeoutCancel_f() { ospfEventCancel(OSPF_EV_DEBUGTIMEOUT, 0, timeoutFired_f); }

// The bits an option switches on without DETAIL (or off), by the option's value.
uint32_t optionBits_f(uint32_t option)
{
    switch (option) {
    case OSPF_CMD_DEBUG_STATE: return OSPF_DEBUG_STATE;
    case OSPF_DEBUG_PACKET: return OSPF_DEBUG_PACKET;
    case OSPF_CMD_DEBUG_ALL: return 0xFFFFFFFFu;
    default: return option;
    }
}

const char *detailText_f(uint32_t bits)
{
    if ((bits & OSPF_DEBUG_PKT_HEADER) != 0)
        return "header\r\n";
    if ((bits & OSPF_DEBUG_PKT_BRIEF) != 0)
        return "brief\r\n";
    if ((bits & OSPF_DEBUG_PKT_LSASUMMARY) != 0)
        return "lsa summary\r\n";
    if ((bits & OSPF_DEBUG_PKT_LSAFULL) != 0)
        return "lsa full\r\n";
    return "not specified\r\n";
}

}  // namespace

int32_t ospfCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    const uint32_t option = p.debugBits;
    uint32_t bits = ospf_g.debugBits;
    const uint32_t withoutDetail = bits & ~OSPF_DEBUG_PKT_DETAIL;
    if (ospfCmdParamPresent(OSPF_CMD_P_DETAIL)) {
        if (option == OSPF_CMD_DEBUG_ALL) {
            bits = withoutDetail | 0x6b | OSPF_CMD_DEBUG_ALL | p.detailBits;
        } else if (option == OSPF_DEBUG_PACKET) {
            bits = withoutDetail | OSPF_DEBUG_PACKET | p.detailBits;
        } else {
            ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_NEEDS, "DETAIL", "DEBUG=PACKET|ALL");
            return 0;
        }
    } else if (option == OSPF_DEBUG_PACKET) {
        bits = withoutDetail | OSPF_DEBUG_PKT_HEADER | OSPF_DEBUG_PACKET;
    } else if (option == OSPF_CMD_DEBUG_ALL) {
        bits = withoutDetail | OSPF_DEBUG_ALL;
    } else {
        bits |= optionBits_f(option);
    }
    ospfCmdPause();
    ospf_g.debugBits = bits;
    if (ospfCmdParamPresent(OSPF_CMD_P_TIMEOUT)) {
        timeoutCancel_f();
        if (p.debugTimeout != 0)
            ospfEventAdd(OSPF_EV_DEBUGTIMEOUT, p.debugTimeout * OSPF_TICKS_PER_SECOND, 0, timeoutFired_f);
    }
    ospf_g.debugHandle = context->handle;
    ospfCmdResume();
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}

int32_t ospfCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (ospf_g.debugBits == 0) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_MSG_ALREADY_DISABLED, "DEBUG");
        return 0;
    }
    const uint32_t option = ospfCmdParams_g.debugBits;
    uint32_t clear = optionBits_f(option);
    if (option == OSPF_DEBUG_PACKET)
        clear |= OSPF_DEBUG_PKT_DETAIL;
    ospfCmdPause();
    ospf_g.debugBits &= ~clear;
    ospf_g.debugHandle = OSPF_DEBUG_HANDLE_DEFAULT;
    if (ospf_g.debugBits == 0)
        timeoutCancel_f();
    ospfCmdResume();
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}

void ospfCmdDebugOff()
{
    ospf_g.debugBits = 0;
    ospf_g.debugHandle = OSPF_DEBUG_HANDLE_DEFAULT;
    timeoutCancel_f();
}

void ospfCmdDebugShow(uint32_t output)
{
    const uint32_t bits = ospf_g.debugBits;
    if (bits == 0)
        return;
    utlPrint(output, "\r\n  OSPF\r\n  %r\r\n    Debug Options Enabled        Detail\r\n    %r\r\n", '-', 76, '-', 68);
    if ((bits & OSPF_DEBUG_ALL) == OSPF_DEBUG_ALL) {
        utlPrint(output, "    all                          %s", detailText_f(bits));
        return;
    }
    struct lineT {
        uint32_t bits;
        const char *text;
    };
    static constexpr lineT lines_f[] = {
        {OSPF_DEBUG_AUTOCOST, "    autocost                     n/a\r\n"},
        {OSPF_DEBUG_IF_STATE, "    if state                     n/a\r\n"},
        {OSPF_DEBUG_NBR_STATE, "    nbr state                    n/a\r\n"},
        {OSPF_DEBUG_NSSA, "    nssa                         n/a\r\n"},
        {OSPF_DEBUG_STATE, "    state                        n/a\r\n"},
        {OSPF_DEBUG_PACKET, nullptr},
        {OSPF_DEBUG_SPF, "    spf                          n/a\r\n"},
        {OSPF_DEBUG_LSU, "    lsu                          n/a\r\n"},
        {OSPF_DEBUG_NRL, "    retransmission list          n/a\r\n"},
    };
    for (const lineT &line : lines_f) {
        if ((bits & line.bits) == 0)
            continue;
        if (line.text != nullptr)
            utlPrint(output, "%s", line.text);
        else
            utlPrint(output, "    packet                       %s", detailText_f(bits));
    }
}
