// The UART service's line control (primitives 17 to 51): every request
// names its port by logical index and becomes status reads and writes of
// the driver's kinds on the port's device channel; the port record keeps
// the settings the service owns. A reply is the status and then each value
// the primitive answers, 0 (or the primitive's default) where none was read.
#include <cstring>

#include "svr_message.h"
#include "uart_server_int.h"

namespace {

const svrMsgBlockV2T &messages() { return uartSvrApiPt_g->messages; }
const svrTimerBlockT &timers() { return uartSvrApiPt_g->timers; }

constexpr uint32_t argumentsMax_f = 2;
constexpr uint32_t valuesMax_f = 5;
constexpr uint32_t nameLengthLimit_f = 255;
constexpr uint32_t modeMax_f = 3;
constexpr uint32_t dtrModeMax_f = 3;
constexpr uint32_t dcdModeUnchanged_f = 3;
constexpr uint32_t flowModeMax_f = 2;
constexpr uint32_t dataBitsMax_f = 3;
constexpr uint32_t signalValueMax_f = 3;
constexpr uint32_t speedIndexDefault_f = UART_SPEED_9600;
constexpr uint32_t dataBitsDefault_f = UART_DATA_BITS_8;

BOOL hasModemLines_f(const uartPortT *port)
{
    return (port->boardFlags & UART_BOARD_FLAG_MODEM_LINES) != 0 ? TRUE : FALSE;
}

uartStatusT deviceWrite_f(uartPortT *port, uint32_t kind, uint32_t value)
{
    return UartStatusFromDevice(UartDeviceWrite(port, kind, value));
}

// A read whose failure leaves `fallback` as the value.
uartStatusT deviceRead_f(uartPortT *port, uint32_t kind, uint32_t *value, uint32_t fallback)
{
    const svrStatusT status = UartDeviceRead(port, kind, value);
    if (status != SVR_STATUS_SUCCESS)
        *value = fallback;
    return UartStatusFromDevice(status);
}

// A one-shot timer that deletes itself after its work.
void oneShotStart_f(uartPortT *port, uint32_t milliseconds, svrTimerCallbackT expiry)
{
    svrHandleT timer = 0;
    if (timers().TimerCreate(milliseconds, FALSE, expiry, reinterpret_cast<uintptr_t>(port),
                             &timer) == SVR_STATUS_SUCCESS)
        timers().TimerStart(timer);
}

// ---------------------------------------------------------------- operations

using lineOpT = uartStatusT (*)(uartPortT *port, const uint32_t *arguments, uint32_t *values);

uartStatusT remoteStop_f(uartPortT *port, const uint32_t *, uint32_t *)
{
    if (port->receiveFlowMode == UART_FLOW_XON_XOFF) {
        const uint8_t xoff = UART_XOFF;
        return UartPortWrite(port, &xoff, 1);
    }
    if (port->receiveFlowMode == UART_FLOW_HARDWARE)
        return UartDeviceWrite(port, UART_DRV_WRITE_RTS, UART_SIGNAL_OFF) == SVR_STATUS_SUCCESS
                   ? UART_STATUS_SUCCESS
                   : UART_STATUS_FAILURE;
    return UART_STATUS_SUCCESS;
}

uartStatusT remoteResume_f(uartPortT *port, const uint32_t *, uint32_t *)
{
    return UartRemoteResume(port);
}

void hangUpExpiry_f(svrHandleT timer, uintptr_t argument)
{
    auto *port = reinterpret_cast<uartPortT *>(argument);
    uint32_t carrier = 0;
    if (port->dtrMode == UART_DTR_MODE_CONNECT) {
        if (UartSignalRead(port, UART_SIGNAL_CD, &carrier) == UART_STATUS_SUCCESS)
            UartSignalWrite(port, UART_SIGNAL_DTR, carrier);
    } else if (port->portMode != UART_MODE_IDLE) {
        UartSignalWrite(port, UART_SIGNAL_DTR, UART_SIGNAL_ON);
    }
    timers().TimerDelete(timer);
}

uartStatusT hangUp_f(uartPortT *port, const uint32_t *, uint32_t *)
{
    UartQueueDiscard(&port->transmitQueue);
    const uartStatusT resumed = UartRemoteResume(port);
    if (resumed != UART_STATUS_SUCCESS)
        return resumed;
    if (port->transmitFlowMode == UART_FLOW_HARDWARE) {
        uint32_t cts = 0;
        if (UartDeviceRead(port, UART_DRV_READ_CTS, &cts) != SVR_STATUS_SUCCESS ||
            UartDeviceWrite(port, UART_DRV_WRITE_RECEIVE_FLOW_SIGNAL, cts) != SVR_STATUS_SUCCESS)
            return UART_STATUS_FAILURE;
    }
    uint32_t dcdMode = 0;
    if (UartDeviceRead(port, UART_DRV_READ_DCD_MODE, &dcdMode) != SVR_STATUS_SUCCESS)
        return UART_STATUS_FAILURE;
    if (dcdMode != UART_DRV_DCD_IGNORED || port->portMode == UART_MODE_IDLE) {
        oneShotStart_f(port, UART_HANG_UP_MS, hangUpExpiry_f);
        if (UartDeviceWrite(port, UART_DRV_WRITE_DTR, UART_SIGNAL_OFF) != SVR_STATUS_SUCCESS)
            return UART_STATUS_FAILURE;
    }
    return UART_STATUS_SUCCESS;
}

uartStatusT modeGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    values[0] = port->portMode;
    return UART_STATUS_SUCCESS;
}

uartStatusT modeSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > modeMax_f)
        return UART_STATUS_OUT_OF_RANGE;
    return UartPortModeSet(port, arguments[0]);
}

// Received, transmitted, overruns, framing errors, parity errors.
uartStatusT countersGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    values[0] = port->receivedBytes;
    values[1] = port->transmittedBytes;
    values[2] = port->overruns;
    values[3] = port->framingErrors;
    values[4] = port->parityErrors;
    return UART_STATUS_SUCCESS;
}

uartStatusT countersClear_f(uartPortT *port, const uint32_t *, uint32_t *)
{
    port->receivedBytes = 0;
    port->transmittedBytes = 0;
    port->overruns = 0;
    port->framingErrors = 0;
    port->parityErrors = 0;
    return UART_STATUS_SUCCESS;
}

uartStatusT speedGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    return deviceRead_f(port, UART_DRV_READ_SPEED_INDEX, &values[0], speedIndexDefault_f);
}

uartStatusT autobaudStateGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    values[0] = port->autobaudState;
    return UART_STATUS_SUCCESS;
}

uartStatusT speedConfigure_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    const uint32_t index = arguments[0];
    if (index >= UART_SPEED_COUNT)
        return UART_STATUS_OUT_OF_RANGE;
    uint32_t current = 0;
    const uartStatusT read = deviceRead_f(port, UART_DRV_READ_SPEED_INDEX, &current, 0);
    if (read != UART_STATUS_SUCCESS)
        return read;
    if (current == index)
        return UART_STATUS_SUCCESS;
    if (index == UART_SPEED_AUTOBAUD)
        return deviceWrite_f(port, UART_DRV_WRITE_AUTOBAUD, 0);
    const uartStatusT status = deviceWrite_f(port, UART_DRV_WRITE_SPEED, index);
    timers().TimerPeriodSet(port->pacingTimer, UartPacingInterval(port));
    return status;
}

uartStatusT speedCheck_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] >= UART_SPEED_COUNT)
        return UART_STATUS_OUT_OF_RANGE;
    return deviceWrite_f(port, UART_DRV_WRITE_SPEED_CHECK, arguments[0]);
}

void breakExpiry_f(svrHandleT timer, uintptr_t argument)
{
    UartDeviceWrite(reinterpret_cast<uartPortT *>(argument), UART_DRV_WRITE_BREAK, 0);
    timers().TimerDelete(timer);
}

uartStatusT breakSend_f(uartPortT *port, const uint32_t *, uint32_t *)
{
    oneShotStart_f(port, UART_BREAK_MS, breakExpiry_f);
    return deviceWrite_f(port, UART_DRV_WRITE_BREAK, UART_SIGNAL_ON);
}

uartStatusT dcdModeGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    return deviceRead_f(port, UART_DRV_READ_DCD_MODE, &values[0], 0);
}

uartStatusT dcdModeSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    const uint32_t mode = arguments[0];
    if (mode > dcdModeUnchanged_f)
        return UART_STATUS_OUT_OF_RANGE;
    uint32_t current = 0;
    const uartStatusT read = deviceRead_f(port, UART_DRV_READ_DCD_MODE, &current, 0);
    if (read != UART_STATUS_SUCCESS)
        return read;
    if (mode == dcdModeUnchanged_f || mode == current)
        return UART_STATUS_SUCCESS;
    if (!hasModemLines_f(port) && mode != UART_DRV_DCD_IGNORED)
        return UART_STATUS_NO_FLOW_LINES;
    const uartStatusT status = deviceWrite_f(port, UART_DRV_WRITE_DCD_MODE, mode);
    if (port->signalPollTimer != 0) {
        if (mode == UART_DRV_DCD_IGNORED)
            timers().TimerStop(port->signalPollTimer);
        else
            timers().TimerStart(port->signalPollTimer);
    }
    return status;
}

uartStatusT dataBitsGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    return deviceRead_f(port, UART_DRV_READ_DATA_BITS, &values[0], dataBitsDefault_f);
}

uartStatusT dataBitsSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > dataBitsMax_f)
        return UART_STATUS_OUT_OF_RANGE;
    uint32_t current = 0;
    const uartStatusT read = deviceRead_f(port, UART_DRV_READ_DATA_BITS, &current, 0);
    if (read != UART_STATUS_SUCCESS)
        return read;
    if (current == arguments[0])
        return UART_STATUS_SUCCESS;
    return deviceWrite_f(port, UART_DRV_WRITE_DATA_BITS, arguments[0]);
}

uartStatusT dtrModeGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    values[0] = port->dtrMode;
    return UART_STATUS_SUCCESS;
}

uartStatusT dtrModeSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > dtrModeMax_f)
        return UART_STATUS_OUT_OF_RANGE;
    if (arguments[0] == UART_DTR_MODE_CONNECT && !hasModemLines_f(port))
        return UART_STATUS_NO_FLOW_LINES;
    port->dtrMode = arguments[0];
    return UART_STATUS_SUCCESS;
}

// The mode is the driver's, which reports a DSR that changed while it was
// not watched once it is watched again.
uartStatusT dsrModeSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > UART_DSR_MODE_LINE)
        return UART_STATUS_OUT_OF_RANGE;
    return deviceWrite_f(port, UART_DRV_WRITE_DSR_MODE,
                         arguments[0] == UART_DSR_MODE_LINE ? UART_DRV_DSR_REPORTS_LINE
                                                            : UART_DRV_DSR_IGNORED);
}

uartStatusT escapeModeGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    values[0] = port->escapeMode;
    return UART_STATUS_SUCCESS;
}

uartStatusT escapeModeSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > 1)
        return UART_STATUS_OUT_OF_RANGE;
    port->escapeMode = arguments[0];
    return UART_STATUS_SUCCESS;
}

// The new mode is stored before the device hears of it.
uartStatusT transmitFlowSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > flowModeMax_f)
        return UART_STATUS_OUT_OF_RANGE;
    if (arguments[0] == port->transmitFlowMode)
        return UART_STATUS_SUCCESS;
    port->transmitFlowMode = arguments[0];
    return deviceWrite_f(port, UART_DRV_WRITE_TRANSMIT_FLOW, arguments[0]);
}

uartStatusT transmitFlowGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    values[0] = port->transmitFlowMode > flowModeMax_f ? 0 : port->transmitFlowMode;
    return UART_STATUS_SUCCESS;
}

uartStatusT receiveFlowSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] > flowModeMax_f)
        return UART_STATUS_OUT_OF_RANGE;
    if (arguments[0] == port->receiveFlowMode)
        return UART_STATUS_SUCCESS;
    port->receiveFlowMode = arguments[0];
    return deviceWrite_f(port, UART_DRV_WRITE_RECEIVE_FLOW, arguments[0]);
}

uartStatusT receiveFlowGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    if (port->receiveFlowMode > flowModeMax_f)
        return UART_STATUS_FAILURE;
    values[0] = port->receiveFlowMode;
    return UART_STATUS_SUCCESS;
}

// The receive-normal flag (1 when it cannot be read), then the transmit-allowed flag.
uartStatusT flowStateGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    const uartStatusT transmit =
        deviceRead_f(port, UART_DRV_READ_TRANSMIT_ALLOWED, &values[1], 1);
    const uartStatusT receive = deviceRead_f(port, UART_DRV_READ_NOT_AUTOBAUDING, &values[0], 1);
    return transmit != UART_STATUS_SUCCESS ? transmit : receive;
}

uartStatusT parityGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    return deviceRead_f(port, UART_DRV_READ_PARITY, &values[0], 0);
}

uartStatusT paritySet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] < UART_PARITY_NONE || arguments[0] > UART_PARITY_SPACE)
        return UART_STATUS_OUT_OF_RANGE;
    return deviceWrite_f(port, UART_DRV_WRITE_PARITY, arguments[0]);
}

uartStatusT signalGet_f(uartPortT *port, const uint32_t *arguments, uint32_t *values)
{
    return UartSignalRead(port, arguments[0], &values[0]);
}

uartStatusT signalSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    return UartSignalWrite(port, arguments[0], arguments[1]);
}

uartStatusT stopBitsGet_f(uartPortT *port, const uint32_t *, uint32_t *values)
{
    return deviceRead_f(port, UART_DRV_READ_STOP_BITS, &values[0], 0);
}

uartStatusT stopBitsSet_f(uartPortT *port, const uint32_t *arguments, uint32_t *)
{
    if (arguments[0] < UART_STOP_BITS_1 || arguments[0] > UART_STOP_BITS_3)
        return UART_STATUS_OUT_OF_RANGE;
    return deviceWrite_f(port, UART_DRV_WRITE_STOP_BITS, arguments[0]);
}

uartStatusT lineApply_f(uartPortT *port, const uint32_t *, uint32_t *)
{
    return UartLineApply(port);
}

// One primitive: its arguments after the index, the values it answers, and
// what a missing port answers.
struct lineEntryT {
    uint16_t primitive;
    uint8_t arguments;
    uint8_t values;
    lineOpT op;
    uartStatusT noPortStatus;
    uint32_t noPortValue;
};

constexpr lineEntryT lineEntries_f[] = {
    {UART_PRIM_INPUT_STOP, 0, 0, remoteStop_f, UART_STATUS_FAILURE, 0},
    {UART_PRIM_INPUT_RESUME, 0, 0, remoteResume_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_LINE_HANG_UP, 0, 0, hangUp_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_PORT_STATUS_GET, 0, 1, modeGet_f, UART_STATUS_NO_PORT, UART_MODE_DATA},
    {UART_PRIM_PORT_STATUS_SET, 1, 0, modeSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_COUNTERS_GET, 0, 5, countersGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_COUNTERS_CLEAR, 0, 0, countersClear_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_SPEED_GET, 0, 1, speedGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_AUTOBAUD_STATE_GET, 0, 1, autobaudStateGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_SPEED_CONFIGURE, 1, 0, speedConfigure_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_SPEED_SET, 1, 0, speedCheck_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_BREAK_SEND, 0, 0, breakSend_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_RTS_MODE_GET, 0, 1, dcdModeGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_RTS_MODE_SET, 1, 0, dcdModeSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_DATA_BITS_GET, 0, 1, dataBitsGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_DATA_BITS_SET, 1, 0, dataBitsSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_DTR_MODE_GET, 0, 1, dtrModeGet_f, UART_STATUS_NO_PORT, UART_DTR_MODE_ON},
    {UART_PRIM_DTR_MODE_SET, 1, 0, dtrModeSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_LINE_MODE_GET, 0, 1, escapeModeGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_LINE_MODE_SET, 1, 0, transmitFlowSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_IN_FLOW_MODE_GET, 0, 1, transmitFlowGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_IN_FLOW_MODE_SET, 1, 0, receiveFlowSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_OUT_FLOW_MODE_GET, 0, 1, receiveFlowGet_f, UART_STATUS_FAILURE, 0},
    {UART_PRIM_OUT_FLOW_MODE_SET, 1, 0, escapeModeSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_FLOW_STATE_GET, 0, 2, flowStateGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_PARITY_GET, 0, 1, parityGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_PARITY_SET, 1, 0, paritySet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_SIGNAL_GET, 1, 1, signalGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_SIGNAL_SET, 2, 0, signalSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_STOP_BITS_GET, 0, 1, stopBitsGet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_STOP_BITS_SET, 1, 0, stopBitsSet_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_LINE_APPLY, 0, 0, lineApply_f, UART_STATUS_NO_PORT, 0},
    {UART_PRIM_DSR_MODE_SET, 1, 0, dsrModeSet_f, UART_STATUS_NO_PORT, 0},
};

const lineEntryT *entryFind_f(uint16_t primitive)
{
    for (const lineEntryT &entry : lineEntries_f)
        if (entry.primitive == primitive)
            return &entry;
    return nullptr;
}

// ---------------------------------------------------------------- the name

void nameGet_f(svrHandleT transaction, uartPortT *port)
{
    const uint32_t length = port == nullptr ? 0 : static_cast<uint32_t>(std::strlen(port->name));
    uartBuildT reply = UartBuildStart();
    UartBuildValue(&reply, port == nullptr ? UART_STATUS_NO_PORT : UART_STATUS_SUCCESS);
    UartBuildValue(&reply, length == 0 ? 0 : length + 1);
    if (length != 0)
        UartBuildString(&reply, port->name);
    UartReplySend(transaction, &reply);
}

// The length counts the name's NUL; no string empties the name.
uartStatusT nameSet_f(svrHandleT request, uartPortT *port)
{
    uint32_t length = 0;
    if (!UartRequestValue(request, &length))
        return UART_STATUS_MALFORMED;
    if (port == nullptr)
        return UART_STATUS_NO_PORT;
    if (length >= nameLengthLimit_f)
        return UART_STATUS_OUT_OF_RANGE;
    char name[UART_NAME_SIZE] = {};
    if (length != 0 &&
        messages().MsgRemoveStringBounded(request, name, sizeof name) != SVR_STATUS_SUCCESS)
        return UART_STATUS_MALFORMED;
    std::memcpy(port->name, name, sizeof name);
    return UART_STATUS_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------- shared with the data path

uartStatusT UartRemoteResume(uartPortT *port)
{
    if (port->receiveFlowMode == UART_FLOW_XON_XOFF) {
        const uint8_t xon = UART_XON;
        return UartPortWrite(port, &xon, 1);
    }
    if (port->receiveFlowMode == UART_FLOW_HARDWARE)
        return UartDeviceWrite(port, UART_DRV_WRITE_RTS, UART_SIGNAL_ON) == SVR_STATUS_SUCCESS
                   ? UART_STATUS_SUCCESS
                   : UART_STATUS_FAILURE;
    return UART_STATUS_SUCCESS;
}

// DTR and RTS answer the values last written: the chip's modem-status
// register tells nothing of its own outputs.
uartStatusT UartSignalRead(uartPortT *port, uint32_t which, uint32_t *value)
{
    static constexpr uint32_t inputKinds[] = {UART_DRV_READ_CARRIER, UART_DRV_READ_CTS,
                                              UART_DRV_READ_RING};
    if (which == UART_SIGNAL_DTR || which == UART_SIGNAL_RTS) {
        *value = which == UART_SIGNAL_DTR ? port->dtrState : port->rtsState;
        return UART_STATUS_SUCCESS;
    }
    if (which - UART_SIGNAL_CD >= std::size(inputKinds))
        return UART_STATUS_OUT_OF_RANGE;
    return deviceRead_f(port, inputKinds[which - UART_SIGNAL_CD], value, 0);
}

uartStatusT UartSignalWrite(uartPortT *port, uint32_t which, uint32_t value)
{
    if (value > signalValueMax_f || which > UART_SIGNAL_RTS)
        return UART_STATUS_OUT_OF_RANGE;
    if (which == UART_SIGNAL_DTR) {
        port->dtrState = value;
        return deviceWrite_f(port, UART_DRV_WRITE_DTR, value);
    }
    port->rtsState = value;
    return deviceWrite_f(port, UART_DRV_WRITE_RTS, value);
}

uartStatusT UartLineApply(uartPortT *port)
{
    uartStatusT status = deviceWrite_f(port, UART_DRV_WRITE_PROGRAM, 0);
    if (status == UART_STATUS_SUCCESS)
        status = deviceWrite_f(port, UART_DRV_WRITE_RTS, port->rtsState);
    if (status == UART_STATUS_SUCCESS)
        status = deviceWrite_f(port, UART_DRV_WRITE_DTR, port->dtrState);
    return status;
}

uartStatusT UartPortModeSet(uartPortT *port, uint32_t mode)
{
    const uint32_t old = port->portMode;
    if (mode == old)
        return UART_STATUS_SUCCESS;
    uartStatusT status = UART_STATUS_SUCCESS;
    if (mode == UART_MODE_IDLE) {
        UartPortTransmitEnable(port, FALSE);
        status = deviceWrite_f(port, UART_DRV_WRITE_DTR, UART_SIGNAL_OFF);
    } else if (mode == UART_MODE_DATA) {
        uint32_t dtr = UART_SIGNAL_OFF;
        if (port->dtrMode == UART_DTR_MODE_ON) {
            dtr = UART_SIGNAL_ON;
        } else if (port->dtrMode == UART_DTR_MODE_CONNECT) {
            const uartStatusT read = deviceRead_f(port, UART_DRV_READ_CARRIER, &dtr, 0);
            if (read != UART_STATUS_SUCCESS)
                return read;
        }
        status = deviceWrite_f(port, UART_DRV_WRITE_DTR, dtr);
        port->dtrState = dtr;
        UartPortTransmitEnable(port, dtr == UART_SIGNAL_ON ? TRUE : FALSE);
    } else if (mode == UART_MODE_TRANSMIT_OFF) {
        UartPortTransmitEnable(port, FALSE);
    }
    port->portMode = mode;
    if (status == UART_STATUS_SUCCESS)
        UartModeNotify(port->logicalIndex, old, mode);
    return status;
}

void UartLineRequestHandle(svrHandleT transaction, svrHandleT request)
{
    svrMsgTransHeaderT header{};
    uint32_t index = 0;
    const BOOL headed = SvrMsgTransHeaderGet(request, &header) == SVR_STATUS_SUCCESS;
    BOOL complete = headed && UartRequestValue(request, &index);
    uartPortT *port = complete ? UartPortByIndex(index) : nullptr;
    if (complete && header.primitive == UART_PRIM_NAME_GET) {
        messages().MsgClose(request);
        nameGet_f(transaction, port);
        return;
    }
    if (complete && header.primitive == UART_PRIM_NAME_SET) {
        const uartStatusT status = nameSet_f(request, port);
        messages().MsgClose(request);
        UartReplyValues(transaction, status);
        return;
    }
    const lineEntryT *entry = headed ? entryFind_f(header.primitive) : nullptr;
    uint32_t arguments[argumentsMax_f] = {};
    if (entry != nullptr && entry->primitive == UART_PRIM_COUNTERS_CLEAR) {
        uint8_t ignored = 0;
        complete = complete && messages().MsgRemoveByte(request, &ignored) == SVR_STATUS_SUCCESS;
    }
    for (uint32_t at = 0; complete && entry != nullptr && at < entry->arguments; ++at)
        complete = UartRequestValue(request, &arguments[at]);
    messages().MsgClose(request);

    uint32_t values[valuesMax_f] = {};
    uartStatusT status = UART_STATUS_MALFORMED;
    if (entry != nullptr && complete && port == nullptr) {
        status = entry->noPortStatus;
        values[0] = entry->noPortValue;
    } else if (entry != nullptr && complete) {
        status = entry->op(port, arguments, values);
    }
    const uint32_t count = entry != nullptr ? entry->values : 0;
    UartReplyValues(transaction, status, std::vector<uint32_t>(values, values + count));
}
