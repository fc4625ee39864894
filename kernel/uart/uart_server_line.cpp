// The UART service's line control (primitives 17 to 51, by port number).
// The host lines have no modem or flow-control wires: DTR and RTS are
// recorded, CD and CTS read as on and RNG as off; the line settings reach
// the host line where it carries them (UartHostLineApply).
#include <cstring>

#include "svr_timer.h"
#include "uart_server_int.h"

namespace {

const svrMsgBlockV2T &messages() { return uartSvrApiPt_g->messages; }

// What a line request answers after its status.
struct lineReplyT {
    std::vector<uint32_t> values;
    const char *name;  // the port's name after the values, nullptr for none
};

using lineOpT = uartStatusT (*)(uartPortT *port, svrHandleT request, lineReplyT *reply);

uartStatusT argumentTake(svrHandleT request, uint32_t *value)
{
    return UartRequestValue(request, value) ? UART_STATUS_SUCCESS : UART_STATUS_FAILURE;
}

// ---------------------------------------------------------------- plain settings

// A setting that is stored as asked when it lies within [lowest, highest];
// set 0 for one whose set is an operation below.
struct lineSettingT {
    uint16_t get;
    uint16_t set;
    uint32_t uartLineT::*field;
    uint32_t lowest;
    uint32_t highest;
};

constexpr lineSettingT settings_f[] = {
    {UART_PRIM_DATA_BITS_GET, UART_PRIM_DATA_BITS_SET, &uartLineT::dataBits, UART_DATA_BITS_5,
     UART_DATA_BITS_8},
    {UART_PRIM_DTR_MODE_GET, UART_PRIM_DTR_MODE_SET, &uartLineT::dtrMode, 0, UART_CAP_DTR_MODE},
    {UART_PRIM_LINE_MODE_GET, UART_PRIM_LINE_MODE_SET, &uartLineT::lineMode,
     UART_LINE_MODE_CHARACTER, UART_LINE_MODE_FRAMED},
    {UART_PRIM_PARITY_GET, UART_PRIM_PARITY_SET, &uartLineT::parity, UART_PARITY_NONE,
     UART_PARITY_SPACE},
    {UART_PRIM_STOP_BITS_GET, UART_PRIM_STOP_BITS_SET, &uartLineT::stopBits, UART_STOP_BITS_1,
     UART_STOP_BITS_3},
    {UART_PRIM_RTS_MODE_GET, 0, &uartLineT::rtsMode, 0, 0},
    {UART_PRIM_IN_FLOW_MODE_GET, 0, &uartLineT::inFlow, 0, 0},
    {UART_PRIM_OUT_FLOW_MODE_GET, 0, &uartLineT::outFlow, 0, 0},
    {UART_PRIM_SPEED_GET, 0, &uartLineT::speed, 0, 0},
};

// TRUE when the primitive is a plain setting's get or set; *status says how it went.
BOOL settingServe(uint16_t primitive, uartPortT *port, svrHandleT request, lineReplyT *reply,
                  uartStatusT *status)
{
    for (const lineSettingT &setting : settings_f) {
        if (primitive == setting.get) {
            reply->values = {port->line.*setting.field};
            *status = UART_STATUS_SUCCESS;
            return TRUE;
        }
        if (primitive == setting.set) {
            uint32_t value = 0;
            *status = argumentTake(request, &value);
            if (*status == UART_STATUS_SUCCESS &&
                (value < setting.lowest || value > setting.highest))
                *status = UART_STATUS_OUT_OF_RANGE;
            if (*status == UART_STATUS_SUCCESS)
                port->line.*setting.field = value;
            if (setting.field == &uartLineT::lineMode)
                port->escapePending = FALSE;  // framing starts afresh
            return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------- timers

// Runs the port's one-shot timer afresh (made at its first use).
uartStatusT timerRun(svrHandleT *timer, uint64_t milliseconds, svrTimerCallbackT expiry,
                     const uartPortT *port)
{
    const svrTimerBlockT &timers = uartSvrApiPt_g->timers;
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (*timer == 0)
        status = timers.TimerCreate(milliseconds, FALSE, expiry, port->number, timer);
    else
        status = timers.TimerStop(*timer);
    if (status == SVR_STATUS_SUCCESS)
        status = timers.TimerStart(*timer);
    return UartStatusFromSvr(status);
}

void hangUpEnd(svrHandleT, uintptr_t port) { uartPorts_g[port].line.dtr = UART_SIGNAL_ON; }

void breakEnd(svrHandleT, uintptr_t port) { UartHostBreakSet(static_cast<uint32_t>(port), FALSE); }

// ---------------------------------------------------------------- operations

// Input flow: XOFF (stop) or XON, or RTS off or on for hardware flow
// control, which also holds the host input unread.
uartStatusT inputFlowSet(uartPortT *port, BOOL stop)
{
    if (port->line.inFlow == UART_FLOW_XON_XOFF) {
        const uint8_t byte = stop ? UART_XOFF : UART_XON;
        if (UartHostWrite(port->number, &byte, 1) != 1)
            return UART_STATUS_FAILURE;
    } else if (port->line.inFlow == UART_FLOW_HARDWARE) {
        port->line.rts = stop ? UART_SIGNAL_OFF : UART_SIGNAL_ON;
    } else {
        return UART_STATUS_SUCCESS;
    }
    port->inputStopped = stop;
    UartWatchUpdate(port);
    return UART_STATUS_SUCCESS;
}

uartStatusT InputStop(uartPortT *port, svrHandleT, lineReplyT *) { return inputFlowSet(port, TRUE); }

uartStatusT InputResume(uartPortT *port, svrHandleT, lineReplyT *)
{
    return inputFlowSet(port, FALSE);
}

uartStatusT LineHangUp(uartPortT *port, svrHandleT, lineReplyT *)
{
    port->autobaud = UART_AUTOBAUD_IDLE;
    port->line.dtr = UART_SIGNAL_OFF;
    return timerRun(&port->hangUpTimer, UART_HANG_UP_MS, hangUpEnd, port);
}

uartStatusT NameGet(uartPortT *port, svrHandleT, lineReplyT *reply)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(port->name));
    reply->values = {length == 0 ? 0 : length + 1};
    reply->name = length == 0 ? nullptr : port->name;
    return UART_STATUS_SUCCESS;
}

// A name that does not fit UART_NAME_SIZE answers 6 and changes nothing.
uartStatusT NameSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    uint32_t length = 0;
    char name[UART_NAME_SIZE] = "";
    if (!UartRequestValue(request, &length))
        return UART_STATUS_FAILURE;
    if (length != 0) {
        const svrStatusT status = messages().MsgRemoveStringBounded(request, name, sizeof name);
        if (status == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
            return UART_STATUS_OUT_OF_RANGE;
        if (status != SVR_STATUS_SUCCESS)
            return UART_STATUS_FAILURE;
    }
    std::memcpy(port->name, name, sizeof name);
    return UART_STATUS_SUCCESS;
}

uartStatusT PortStatusGet(uartPortT *port, svrHandleT, lineReplyT *reply)
{
    reply->values = {port->portStatus};
    return UART_STATUS_SUCCESS;
}

// 0 stops output and turns DTR off; 1 lets output run and sets DTR by the
// DTR mode (CD, which mode connect follows, is always on here); 2 stops
// output; 3 is recorded only.
uartStatusT PortStatusSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    uint32_t status = 0;
    if (!UartRequestValue(request, &status))
        return UART_STATUS_FAILURE;
    if (status > UART_PORT_STATUS_RECORDED)
        return UART_STATUS_OUT_OF_RANGE;
    if (status == port->portStatus)
        return UART_STATUS_SUCCESS;
    const uint32_t former = port->portStatus;
    port->portStatus = status;
    if (status == UART_PORT_STATUS_STOPPED_DTR_OFF)
        port->line.dtr = UART_SIGNAL_OFF;
    else if (status == UART_PORT_STATUS_RUNNING)
        port->line.dtr = port->line.dtrMode == UART_DTR_MODE_OFF ? UART_SIGNAL_OFF : UART_SIGNAL_ON;
    UartOutputPump(port);
    UartPortStatusNotify(port->number, former, status);
    return UART_STATUS_SUCCESS;
}

uartStatusT CountersGet(uartPortT *port, svrHandleT, lineReplyT *reply)
{
    reply->values.assign(port->counters, port->counters + UART_COUNTER_COUNT);
    return UART_STATUS_SUCCESS;
}

uartStatusT CountersClear(uartPortT *port, svrHandleT request, lineReplyT *)
{
    uint8_t unused = 0;
    if (messages().MsgRemoveByte(request, &unused) != SVR_STATUS_SUCCESS)
        return UART_STATUS_FAILURE;
    std::memset(port->counters, 0, sizeof port->counters);
    return UART_STATUS_SUCCESS;
}

// A host line carries bytes at any rate: detection finds the rate with the
// first byte received.
uartStatusT AutobaudStateGet(uartPortT *port, svrHandleT, lineReplyT *reply)
{
    reply->values = {port->autobaud};
    return UART_STATUS_SUCCESS;
}

// Primitives 29 and 30: index 0 starts autobaud detection at 4800 bit/s;
// the current index answers 0 at once; another is set on the line.
uartStatusT SpeedSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    uint32_t speed = 0;
    if (!UartRequestValue(request, &speed))
        return UART_STATUS_FAILURE;
    if (speed >= UART_SPEED_COUNT)
        return UART_STATUS_OUT_OF_RANGE;
    if (speed == port->line.speed)
        return UART_STATUS_SUCCESS;
    port->autobaud = speed == UART_SPEED_AUTOBAUD ? UART_AUTOBAUD_SEARCHING : UART_AUTOBAUD_IDLE;
    port->line.speed = speed == UART_SPEED_AUTOBAUD ? UART_SPEED_4800 : speed;
    return UartHostLineApply(port->number, &port->line) ? UART_STATUS_SUCCESS : UART_STATUS_FAILURE;
}

uartStatusT BreakSend(uartPortT *port, svrHandleT, lineReplyT *)
{
    if (!UartHostBreakSet(port->number, TRUE))
        return UART_STATUS_FAILURE;
    return timerRun(&port->breakTimer, UART_BREAK_MS, breakEnd, port);
}

// Modes other than 0 need flow-control lines, which no host line has.
uartStatusT RtsModeSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    uint32_t mode = 0;
    if (!UartRequestValue(request, &mode))
        return UART_STATUS_FAILURE;
    if (mode == UART_RTS_MODE_UNCHANGED || mode == port->line.rtsMode)
        return UART_STATUS_SUCCESS;
    if (mode > UART_RTS_MODE_UNCHANGED)
        return UART_STATUS_OUT_OF_RANGE;
    if (mode != UART_RTS_MODE_IGNORE)
        return UART_STATUS_NO_FLOW_LINES;
    port->line.rtsMode = mode;
    return UART_STATUS_SUCCESS;
}

// A new input flow mode ends a stop asked under the old one; leaving
// XON/XOFF output releases output an XOFF held.
uartStatusT flowModeSet(uartPortT *port, svrHandleT request, BOOL output)
{
    uint32_t mode = 0;
    if (!UartRequestValue(request, &mode))
        return UART_STATUS_FAILURE;
    if (mode > UART_FLOW_HARDWARE)
        return UART_STATUS_OUT_OF_RANGE;
    uint32_t &current = output ? port->line.outFlow : port->line.inFlow;
    if (mode == current)
        return UART_STATUS_SUCCESS;
    current = mode;
    if (output && mode != UART_FLOW_XON_XOFF) {
        UartOutputHoldSet(port, FALSE);
    } else if (!output) {
        port->inputStopped = FALSE;
        UartWatchUpdate(port);
    }
    return UART_STATUS_SUCCESS;
}

uartStatusT InFlowModeSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    return flowModeSet(port, request, FALSE);
}

uartStatusT OutFlowModeSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    return flowModeSet(port, request, TRUE);
}

uartStatusT FlowStateGet(uartPortT *port, svrHandleT, lineReplyT *reply)
{
    reply->values = {port->inputStopped ? 1U : 0U, port->outputStopped ? 1U : 0U};
    return UART_STATUS_SUCCESS;
}

uartStatusT SignalGet(uartPortT *port, svrHandleT request, lineReplyT *reply)
{
    uint32_t index = 0;
    if (!UartRequestValue(request, &index))
        return UART_STATUS_FAILURE;
    switch (index) {
    case UART_SIGNAL_DTR:
        reply->values = {port->line.dtr};
        return UART_STATUS_SUCCESS;
    case UART_SIGNAL_RTS:
        reply->values = {port->line.rts};
        return UART_STATUS_SUCCESS;
    case UART_SIGNAL_CD:
    case UART_SIGNAL_CTS:
        reply->values = {UART_SIGNAL_ON};
        return UART_STATUS_SUCCESS;
    case UART_SIGNAL_RNG:
        reply->values = {UART_SIGNAL_OFF};
        return UART_STATUS_SUCCESS;
    default:
        return UART_STATUS_OUT_OF_RANGE;
    }
}

uartStatusT SignalSet(uartPortT *port, svrHandleT request, lineReplyT *)
{
    uint32_t which = 0;
    uint32_t state = 0;
    if (!UartRequestValue(request, &which) || !UartRequestValue(request, &state))
        return UART_STATUS_FAILURE;
    if (which > UART_SIGNAL_RTS || state > UART_SIGNAL_OFF)
        return UART_STATUS_OUT_OF_RANGE;
    (which == UART_SIGNAL_DTR ? port->line.dtr : port->line.rts) = state;
    return UART_STATUS_SUCCESS;
}

// The stored settings go to the host line; the recorded DTR and RTS states
// stand as they are.
uartStatusT LineApply(uartPortT *port, svrHandleT, lineReplyT *)
{
    return UartHostLineApply(port->number, &port->line) ? UART_STATUS_SUCCESS : UART_STATUS_FAILURE;
}

struct lineEntryT {
    uint16_t primitive;
    lineOpT op;
};

constexpr lineEntryT operations_f[] = {
    {UART_PRIM_INPUT_STOP, InputStop},
    {UART_PRIM_INPUT_RESUME, InputResume},
    {UART_PRIM_LINE_HANG_UP, LineHangUp},
    {UART_PRIM_NAME_GET, NameGet},
    {UART_PRIM_NAME_SET, NameSet},
    {UART_PRIM_PORT_STATUS_GET, PortStatusGet},
    {UART_PRIM_PORT_STATUS_SET, PortStatusSet},
    {UART_PRIM_COUNTERS_GET, CountersGet},
    {UART_PRIM_COUNTERS_CLEAR, CountersClear},
    {UART_PRIM_AUTOBAUD_STATE_GET, AutobaudStateGet},
    {UART_PRIM_SPEED_CONFIGURE, SpeedSet},
    {UART_PRIM_SPEED_SET, SpeedSet},
    {UART_PRIM_BREAK_SEND, BreakSend},
    {UART_PRIM_RTS_MODE_SET, RtsModeSet},
    {UART_PRIM_IN_FLOW_MODE_SET, InFlowModeSet},
    {UART_PRIM_OUT_FLOW_MODE_SET, OutFlowModeSet},
    {UART_PRIM_FLOW_STATE_GET, FlowStateGet},
    {UART_PRIM_SIGNAL_GET, SignalGet},
    {UART_PRIM_SIGNAL_SET, SignalSet},
    {UART_PRIM_LINE_APPLY, LineApply},
};

uartStatusT lineRequestServe(uint16_t primitive, uartPortT *port, svrHandleT request,
                             lineReplyT *reply)
{
    uartStatusT status = UART_STATUS_FAILURE;
    if (settingServe(primitive, port, request, reply, &status))
        return status;
    for (const lineEntryT &entry : operations_f) {
        if (entry.primitive == primitive)
            return entry.op(port, request, reply);
    }
    return UART_STATUS_FAILURE;
}

// The status, then (on success) the values and the name.
void lineReplySend(svrHandleT transaction, uartStatusT status, const lineReplyT &contents)
{
    uartBuildT reply = UartBuildStart();
    UartBuildValue(&reply, status);
    if (status == UART_STATUS_SUCCESS) {
        for (uint32_t value : contents.values)
            UartBuildValue(&reply, value);
        if (contents.name != nullptr)
            UartBuildString(&reply, contents.name);
    }
    UartReplySend(transaction, &reply);
}

}  // namespace

void UartLineRequestHandle(svrHandleT transaction, svrHandleT request)
{
    svrMsgTransHeaderT header{};
    uint32_t number = 0;
    uartStatusT status = UART_STATUS_FAILURE;
    lineReplyT reply{{}, nullptr};
    if (SvrMsgTransHeaderGet(request, &header) == SVR_STATUS_SUCCESS &&
        UartRequestValue(request, &number)) {
        uartPortT *port = UartPortByNumber(number);
        status = port == nullptr ? UART_STATUS_NO_PORT
                                 : lineRequestServe(header.primitive, port, request, &reply);
    }
    messages().MsgClose(request);
    lineReplySend(transaction, status, reply);
}
