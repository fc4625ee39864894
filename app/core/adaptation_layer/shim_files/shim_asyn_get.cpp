// What a port's line is set to: the line settings read back from the UART
// service, and the enable and change values the shim keeps itself.
#include "shim_asyn_int.h"

namespace {

// Most values the service reports are small codes; each getter narrows
// one to its byte.
uint8_t narrow_f(uint32_t value) { return static_cast<uint8_t>(value); }

}  // namespace

uint32_t asynLineSpeedGet(uint32_t port, uint8_t *speed)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    uint32_t current = UART_SPEED_AUTOBAUD;
    if (record->config.autobaudActive == 0 &&
        UartIfaceSpeedGet(port, &current) != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    if (speed != nullptr)
        *speed = narrow_f(current);
    return ASYN_OK;
}

uint32_t asynLineFormatGet(uint32_t port, uint8_t *parity, uint8_t *dataBits, uint8_t *stop)
{
    if (asynPortGet(port) == nullptr)
        return ASYN_BAD_PORT;
    uint32_t parityCode = 0;
    uint32_t dataBitsCode = 0;
    uint32_t stopCode = 0;
    if (UartIfaceParityGet(port, &parityCode) != UART_STATUS_SUCCESS ||
        UartIfaceDataBitsGet(port, &dataBitsCode) != UART_STATUS_SUCCESS ||
        UartIfaceStopBitsGet(port, &stopCode) != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    if (parity != nullptr)
        *parity = narrow_f(parityCode);
    if (dataBits != nullptr)
        *dataBits = narrow_f(dataBitsCode);
    if (stop != nullptr)
        *stop = narrow_f(stopCode);
    return ASYN_OK;
}

uint32_t asynLineFlowModesGet(uint32_t port, uint8_t *inFlow, uint8_t *outFlow)
{
    if (asynPortGet(port) == nullptr)
        return ASYN_BAD_PORT;
    uint32_t in = 0;
    uint32_t out = 0;
    if (asynUartInFlowGet(port, &in) != UART_STATUS_SUCCESS ||
        asynUartOutFlowGet(port, &out) != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    if (inFlow != nullptr)
        *inFlow = narrow_f(in);
    if (outFlow != nullptr)
        *outFlow = narrow_f(out);
    return ASYN_OK;
}

uint32_t asynLineDtrCdModesGet(uint32_t port, uint8_t *dtrMode, uint8_t *cdMode)
{
    if (asynPortGet(port) == nullptr)
        return ASYN_BAD_PORT;
    uint32_t dtr = 0;
    uint32_t cd = 0;
    if (UartIfaceDtrModeGet(port, &dtr) != UART_STATUS_SUCCESS ||
        UartIfaceRtsModeGet(port, &cd) != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    if (dtrMode != nullptr)
        *dtrMode = narrow_f(dtr);
    if (cdMode != nullptr)
        *cdMode = narrow_f(cd);
    return ASYN_OK;
}

uint32_t asynLineEnableStateGet(uint32_t port, uint8_t *state)
{
    if (state != nullptr)
        *state = ASYN_DISABLED;
    if (asynPortGet(port) == nullptr)
        return ASYN_BAD_PORT;
    uint32_t status = 0;
    if (UartIfacePortStatusGet(port, &status) != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    if (state != nullptr)
        *state = narrow_f(status);
    return ASYN_OK;
}

uint32_t asynLineEnableModeGet(uint32_t port, uint8_t *mode)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (mode != nullptr)
        *mode = record->config.enableMode;
    return ASYN_OK;
}

uint32_t asynLineEnableTimeLeftGet(uint32_t port, uint32_t *left)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (left != nullptr)
        *left = utlTimerRemainingGet(&record->enableTimer);
    return ASYN_OK;
}

uint32_t asynLineModeGet(uint32_t port, uint8_t *mode)
{
    if (asynPortGet(port) == nullptr)
        return ASYN_BAD_PORT;
    uint32_t escape = UART_LINE_MODE_CHARACTER;
    const bool read = asynUartEscapeGet(port, &escape) == UART_STATUS_SUCCESS;
    if (mode != nullptr) {
        *mode = read && escape == UART_LINE_MODE_FRAMED ? ASYN_LINE_MODE_FRAMED
                                                        : ASYN_LINE_MODE_TERMINAL;
    }
    return read ? ASYN_OK : ASYN_UART_FAILED;
}

uint32_t asynLineLastChangeGet(uint32_t port, uint32_t *seconds)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (seconds != nullptr)
        *seconds = record->lastChange;
    return ASYN_OK;
}
