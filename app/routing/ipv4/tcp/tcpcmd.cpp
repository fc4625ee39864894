// The TCP commands: their parameter block and records, SHOW TCP with the
// MIB group, counters and connection table or one connection in detail,
// DELETE TCP, and ENABLE / DISABLE TCP DEBUG.
#include "tcpcmd.h"

#include <array>
#include <cstring>

#include "cmd.h"
#include "tcpint.h"
#include "utlmsg.h"

namespace {

constexpr uint8_t EXACT_f = 1;
constexpr uint8_t T_DECIMAL_f = 0;
constexpr uint8_t T_KEYWORD_f = 9;
constexpr uint32_t RANGE_f = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t REQUIRED_f = UTL_CMD_PARAM_VALUE_REQUIRED;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_MISSING_f = 7;
constexpr uint32_t MSG_NO_SESSION_f = 256;
constexpr uint32_t MSG_LISTEN_f = 257;
constexpr const char *TEXTS_f[] = {"The given index does not reference a current TCP session",
                                   "You can't delete a TCP session in listen state"};

// Parameter slots: the connection number, the DEBUG value, the bare TCP keyword.
constexpr uint8_t P_NUMBER_f = 0;
constexpr uint8_t P_DEBUG_f = 1;
constexpr uint8_t P_TCP_f = 2;
struct slotT {
    uint32_t value;
    uint32_t seen;
    uint32_t given;
};
std::array<slotT, 3> params_f{};

constexpr const char *RTO_NAMES_f[] = {"     ???", "   other", "constant", "    rsre", "    vanj"};
constexpr int32_t RULE_f = 70;

void message_f(const cmdContextT *context, uint32_t severity, uint32_t number, const char *argument = nullptr)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, TCP_MODULE_ID, number),
                argument);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = TCP_MODULE_ID;
    for (slotT &slot : params_f) {
        slot.seen = 0;
        slot.given = 0;
    }
    params_f[P_NUMBER_f].value = 0;
    return 1;
}

int32_t item_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
               uint32_t)
{
    slotT &slot = params_f[param->id];
    if (slot.seen != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, param->keyword + 1);
        return 0;
    }
    slot.seen = 1;
    if (present != 0 && value != nullptr && size >= sizeof(uint32_t)) {
        std::memcpy(&slot.value, value, sizeof slot.value);
        slot.given = 1;
    } else if (param->id == P_DEBUG_f) {
        slot.value = 0xFFFFFFFF;
        slot.given = 1;
    }
    return 1;
}

// The summed ticks of the timer entries of one TCB, in list order.
struct timersT {
    const tcpTcbT *tcb;
    utlPrintHandleT handle;
    uint32_t count;
    uint32_t firstEvent;
    uint32_t firstTicks;
};

void timerLine_f(void *context, uint32_t event, const tcpTcbT *tcb, uint32_t tcbId, uint32_t ticksLeft)
{
    auto *timers = static_cast<timersT *>(context);
    if (tcb != timers->tcb || tcbId != tcb->tcbId)
        return;
    if (timers->handle != UTL_PRINT_HANDLE_DISCARD)
        utlPrint(timers->handle, "  %w  %U\r\n", tcpEventName(event), 10, ticksLeft * 2, 10);
    if (timers->count++ == 0) {
        timers->firstEvent = event;
        timers->firstTicks = ticksLeft;
    }
}

void detail_f(utlPrintHandleT out, uint32_t n, tcpTcbT *tcb)
{
    if (tcb->localAddrType == TCP_ADDR_IPV6) {
        utlPrint(out, "\r\n  TCB: %u  Local: %I6,%U", n, tcb->tcpConnLocalAddress_t, tcb->tcpConnLocalPort, 5);
        utlPrint(out, "\r\n          Remote: %I6,%U\r\n", tcb->tcpConnRemAddress_t, tcb->tcpConnRemPort, 5);
    } else {
        utlPrint(out, "\r\n  TCB: %u  Local: %I,%U  Remote: %I,%U\r\n", n, tcb->tcpConnLocalAddress, 0,
                 tcb->tcpConnLocalPort, 5, tcb->tcpConnRemAddress, 0, tcb->tcpConnRemPort, 5);
    }
    utlPrint(out, "  State: %w  O/P State: %w\r\n", tcpStateName(tcb->tcpConnState), 5,
             tcpOutputStateName(tcb->outputState), 5);
    utlPrint(out, "  SND.UNA: %U  SND.NXT: %U  SND.WND: %U\r\n", tcb->sndUna, 10, tcb->sndNxt, 10, tcb->sndWnd, 5);
    utlPrint(out, "  Last Seq: %U  Last Ack: %U\r\n", tcb->sndWl1, 10, tcb->sndWl2, 10);
    utlPrint(out, "  SendCon: %U  DataCount: %U\r\n", tcb->cwnd, 5, tcb->sendCount, 10);
    utlPrint(out, "  RCV.NXT: %U  RCV.WND: %U\r\n", tcb->rcvNxt, 10, tcpReceiveWindow(tcb), 5);
    utlPrint(out, "  Round Trip Time\r\n");
    utlPrint(out, "  SendSrt: %U  Deviation: %U  SendReXmit: %U\r\n", tcb->srtt, 5, tcb->rttDev, 5, tcb->rto, 5);
    if (tcpDebugFlags_g != 0)
        utlPrint(out, "  sendEventQueued: %s\r\n", tcb->sendEventQueued != 0 ? "TRUE" : "FALSE");
    utlPrint(out, "  Timers:\r\n  Event       Time (cs)\r\n");
    timersT timers{tcb, out, 0, 0, 0};
    tcpTimerWalk(timerLine_f, &timers);
    if (timers.count == 0)
        utlPrint(out, "  No events in timer queue\r\n");
    utlPrint(out, "  Fragment list:\r\n  Sequence     Length    End sequence\r\n");
    const tcpFragmentT *fragment = tcb->fragments;
    if (fragment == nullptr)
        utlPrint(out, "  No fragments in fragment list\r\n");
    for (; fragment != nullptr; fragment = tcpFragmentNext(fragment))
        utlPrint(out, "  %U    %U     %U\r\n", tcpFragmentSequence(fragment), 10, tcpFragmentLength(fragment), 5,
                 tcpFragmentSequence(fragment) + tcpFragmentLength(fragment), 10);
}

void table_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\n  TCP MIB parameters, counters and connections\r\n%r\r\n", '-', RULE_f);
    const tcpMibT &mib = tcpMib_g;
    utlPrint(out, "  RTO Algorithm:       %s\r\n", RTO_NAMES_f[mib.tcpRtoAlgorithm < 5 ? mib.tcpRtoAlgorithm : 0]);
    utlPrint(out, "  RTO Min (ms):      %U   RTO Max (ms):    %U\r\n\r\n", mib.tcpRtoMin, 10, mib.tcpRtoMax, 10);
    utlPrint(out, "  Maximum connections:    %U\r\n", mib.tcpMaxConn, 5);
    utlPrint(out, "  Maximum connections\r\n          since restart:  %U\r\n\r\n", tcpHighWater_g, 5);
    utlPrint(out, "  Active Opens:           %U   Passive Opens:        %U\r\n", mib.tcpActiveOpens, 5,
             mib.tcpPassiveOpens, 5);
    utlPrint(out, "  Attempt Fails:          %U   Established Resets:   %U\r\n", mib.tcpAttemptFails, 5,
             mib.tcpEstabResets, 5);
    utlPrint(out, "  Current Established:    %U\r\n\r\n", mib.tcpCurrEstab, 5);
    utlPrint(out, "  In Segs:           %U   In Segs Error:   %U\r\n", mib.tcpInSegs, 10, mib.tcpInErrs, 10);
    utlPrint(out, "  Out Segs:          %U   Out Segs Retran: %U\r\n", mib.tcpOutSegs, 10, mib.tcpRetransSegs, 10);
    utlPrint(out, "  Out Segs With RST: %U\r\n\r\n", mib.tcpOutRsts, 10);
    tcpGuardCountersShow(out);
    tcpHalfOpenCountersShow(out);
    if (tcpDebugFlags_g != 0)
        tcpDebugCountersShow(out);
    utlPrint(out, "  Connection Table:\r\n  Index   Proto   State\r\n          Local port and address\r\n"
                  "          Remote port and address\r\n  %r\r\n",
             '-', RULE_f);
    bool any = false;
    for (uint32_t n = 0; n < TCP_TCB_MAX; ++n) {
        tcpTcbT *tcb = tcpTcbTable_g[n];
        if (tcb == nullptr)
            continue;
        any = true;
        const bool six = tcb->localAddrType == TCP_ADDR_IPV6;
        const char *proto = six ? "IPv6" : "IPv4";
        if (tcpDebugFlags_g != 0) {
            timersT timers{tcb, UTL_PRINT_HANDLE_DISCARD, 0, 0, 0};
            tcpTimerWalk(timerLine_f, &timers);
            utlPrint(out, "  %U   %s   %w ID:%X Nxt_Evnt:%s\tTime:%us\r\n", n, 5, proto, tcpStateName(tcb->tcpConnState),
                     11, tcb->tcbId, 8, tcpEventName(timers.count != 0 ? timers.firstEvent : TCP_EV_NONE),
                     timers.firstTicks / TCP_TICKS_PER_SECOND);
        } else {
            utlPrint(out, "  %U   %s   %w\r\n", n, 5, proto, tcpStateName(tcb->tcpConnState), 11);
        }
        if (six) {
            utlPrint(out, "          %U  %I6\r\n", tcb->tcpConnLocalPort, 5, tcb->tcpConnLocalAddress_t);
            utlPrint(out, "          %U  %I6\r\n", tcb->tcpConnRemPort, 5, tcb->tcpConnRemAddress_t);
        } else {
            utlPrint(out, "          %U  %I\r\n", tcb->tcpConnLocalPort, 5, tcb->tcpConnLocalAddress, 0);
            utlPrint(out, "          %U  %I\r\n", tcb->tcpConnRemPort, 5, tcb->tcpConnRemAddress, 0);
        }
        utlPrint(out, "  %r\r\n", '-', RULE_f);
    }
    if (!any)
        utlPrint(out, "  No active TCP connections found\r\n");
}

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    if (params_f[P_NUMBER_f].given == 0) {
        table_f(out);
        return 1;
    }
    const uint32_t n = params_f[P_NUMBER_f].value;
    tcpTcbT *tcb = n < TCP_TCB_MAX ? tcpTcbTable_g[n] : nullptr;
    if (tcb == nullptr) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_SESSION_f);
        return 0;
    }
    detail_f(out, n, tcb);
    return 1;
}

int32_t delete_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t n = params_f[P_NUMBER_f].value;
    tcpTcbT *tcb = params_f[P_NUMBER_f].given != 0 && n < TCP_TCB_MAX ? tcpTcbTable_g[n] : nullptr;
    if (tcb == nullptr) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_SESSION_f);
        return 0;
    }
    if (tcb->tcpConnState == TCP_STATE_LISTEN) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_LISTEN_f);
        return 0;
    }
    if (tcb->tcpConnState == TCP_STATE_ESTABLISHED)
        TCP_Abort(tcb, TCP_REASON_RESET);
    else
        TCP_Close(tcb);
    return 1;
}

int32_t debug_f(cmdContextT *context, bool enable)
{
    if (params_f[P_DEBUG_f].given == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    const uint32_t value = params_f[P_DEBUG_f].value;
    if (enable) {
        tcpDebugFlags_g |= value;
        tcpDebugHandle_g = static_cast<utlPrintHandleT>(context->handle);
    } else {
        tcpDebugFlags_g &= ~value;
        tcpDebugHandle_g = UTL_PRINT_HANDLE_CONSOLE;
    }
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *)
{
    return debug_f(context, true);
}

int32_t disable_f(cmdContextT *context, const utlCmdRecordT *)
{
    return debug_f(context, false);
}

constexpr utlKeywordT DEBUG_VALUES_f[] = {
    {"\003ALL", EXACT_f, 0, 0xFFFFFFFF}, {"\002IN", EXACT_f, 0, TCP_DEBUG_IN},
    {"\003OUT", EXACT_f, 0, TCP_DEBUG_OUT}, {"\003MAIN", EXACT_f, 0, TCP_DEBUG_MAIN},
    {"\002EVENT", EXACT_f, 0, TCP_DEBUG_EVENT}, {"\003STATE", EXACT_f, 0, TCP_DEBUG_STATE},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {
    {"\003TCP", EXACT_f, 0, T_DECIMAL_f, P_NUMBER_f, RANGE_f, 0, 0, TCP_TCB_MAX - 1,
     "The number of a TCP connection to show in detail", nullptr},
    END_P};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {
    {"\003TCP", EXACT_f, 0, T_DECIMAL_f, P_NUMBER_f, RANGE_f | REQUIRED_f, 0, 0, TCP_TCB_MAX - 1,
     "The number of the TCP connection to delete", nullptr},
    END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {
    {"\003TCP", EXACT_f, 0, T_DECIMAL_f, P_TCP_f, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, "TCP", nullptr},
    {"\003DEBUG", EXACT_f, 0, T_KEYWORD_f, P_DEBUG_f, REQUIRED_f, DEBUG_VALUES_f, 0, 0,
     "The TCP debugging category: ALL, IN, OUT, MAIN, EVENT or STATE", nullptr},
    END_P};

}  // namespace

const utlCmdRecordT tcpShowRecord_g{"SHOW TCP", SHOW_PARAMS_f, begin_f, item_f, show_f, nullptr};
const utlCmdRecordT tcpDeleteRecord_g{"DELETE TCP", DELETE_PARAMS_f, begin_f, item_f, delete_f, nullptr};
const utlCmdRecordT tcpEnableRecord_g{"ENABLE TCP DEBUG", DEBUG_PARAMS_f, begin_f, item_f, enable_f, nullptr};
const utlCmdRecordT tcpDisableRecord_g{"DISABLE TCP DEBUG", DEBUG_PARAMS_f, begin_f, item_f, disable_f, nullptr};

void tcpMessagesInstall()
{
    utlMsgModuleTableSet(TCP_MODULE_ID, utlMsgTableT(TEXTS_f, std::size(TEXTS_f)));
}
