// Line settings: the autobaud setting, the character format, the
// configured and the current speed, the flow modes and the DTR and CD
// modes, each forwarded to the UART service.
#include "shim_asyn_int.h"

namespace {

bool parityValid_f(uint8_t parity) { return parity >= ASYN_PARITY_MIN && parity <= ASYN_PARITY_MAX; }
bool dataBitsValid_f(uint8_t dataBits) { return dataBits <= ASYN_DATA_BITS_MAX; }
bool stopValid_f(uint8_t stop) { return stop >= ASYN_STOP_MIN && stop <= ASYN_STOP_ONE_ALSO; }

// Out-flow may also come as a bit: 4, 8 and 16 for none, XON/XOFF and hardware.
constexpr uint8_t OUT_FLOW_BIT_NONE = 4;
constexpr uint8_t OUT_FLOW_BIT_CHARACTER = 8;
constexpr uint8_t OUT_FLOW_BIT_HARDWARE = 16;
// A flow mode no caller may give.
constexpr uint8_t FLOW_INVALID = 0xFF;

uint8_t outFlowOf_f(uint8_t value)
{
    switch (value) {
    case ASYN_FLOW_NONE:
    case OUT_FLOW_BIT_NONE:
        return ASYN_FLOW_NONE;
    case ASYN_FLOW_CHARACTER:
    case OUT_FLOW_BIT_CHARACTER:
        return ASYN_FLOW_CHARACTER;
    case ASYN_FLOW_HARDWARE:
    case OUT_FLOW_BIT_HARDWARE:
        return ASYN_FLOW_HARDWARE;
    default:
        return FLOW_INVALID;
    }
}

}  // namespace

const char *const asynSpeedNames_g[ASYN_SPEED_NAME_COUNT] = {
    "Auto", "75",    "110",   "134.5", "150",   "300",   "600",    "1200",   "1800",   "2000", "2400",
    "4800", "9600",  "14400", "19200", "28800", "38400", "57600",  "115200", "512000", "Timer"};

uint32_t asynLineAutobaudGet(uint32_t port, uint8_t *setting)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (setting != nullptr)
        *setting = record->config.autobaud;
    return ASYN_OK;
}

uint32_t asynLineAutobaudSet(uint32_t port, uint8_t setting)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (setting == ASYN_AUTOBAUD_ENABLED || setting == ASYN_AUTOBAUD_DISABLED) {
        record->config.autobaud = setting;
        record->rs232Async.autobaud = setting;
    }
    return ASYN_OK;
}

void asynLineFormatSet(uint32_t port, uint8_t parity, uint8_t dataBits, uint8_t stop)
{
    if (asynPortGet(port) == nullptr || !parityValid_f(parity))
        return;
    UartIfaceParitySet(port, parity);
    if (!dataBitsValid_f(dataBits))
        return;
    UartIfaceDataBitsSet(port, dataBits);
    if (!stopValid_f(stop))
        return;
    UartIfaceStopBitsSet(port, asynStopBitsOf(stop));
    UartIfaceLineApply(port);
}

uint32_t asynLineSpeedConfigure(uint32_t port, uint32_t speed)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (speed > ASYN_SPEED_SETTABLE_MAX ||
        UartIfaceSpeedConfigure(port, speed) != UART_STATUS_SUCCESS)
        return ASYN_SPEED_REFUSED;
    if (speed == UART_SPEED_AUTOBAUD) {
        record->config.autobaud = ASYN_AUTOBAUD_ENABLED;
        record->rs232Async.autobaud = ASYN_AUTOBAUD_ENABLED;
        record->config.autobaudActive = 1;
    } else {
        record->config.speed = static_cast<uint8_t>(speed);
        record->config.autobaudActive = 0;
    }
    UartIfaceLineApply(port);
    return ASYN_OK;
}

uint32_t asynLineSpeedSet(uint32_t port, uint32_t speed)
{
    if (speed > ASYN_SPEED_SETTABLE_MAX || UartIfaceSpeedSet(port, speed) != UART_STATUS_SUCCESS)
        return ASYN_SPEED_REFUSED;
    return ASYN_OK;
}

void asynLineFlowModesSet(uint32_t port, uint8_t inFlow, uint8_t outFlow)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return;
    if (inFlow <= ASYN_FLOW_HARDWARE && asynUartInFlowSet(port, inFlow) == UART_STATUS_SUCCESS)
        record->config.inFlow = inFlow;
    const uint8_t out = outFlowOf_f(outFlow);
    if (out != FLOW_INVALID && asynUartOutFlowSet(port, out) == UART_STATUS_SUCCESS)
        record->config.outFlow = out;
}

uint32_t asynLineDsrModeSet(uint32_t port, uint8_t mode)
{
    if (asynPortGet(port) == nullptr || mode > ASYN_DSR_LINE)
        return ASYN_BAD_PORT;
    return UartIfaceDsrModeSet(port, mode == ASYN_DSR_LINE ? UART_DSR_MODE_LINE : UART_DSR_MODE_IGNORE) ==
                   UART_STATUS_SUCCESS
               ? ASYN_OK
               : ASYN_UART_FAILED;
}

void asynLineDtrCdModesSet(uint32_t port, uint8_t dtrMode, uint8_t cdMode)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || dtrMode > ASYN_MODE_SAME || cdMode > ASYN_MODE_SAME)
        return;
    if (dtrMode != ASYN_MODE_SAME && UartIfaceDtrModeSet(port, dtrMode) == UART_STATUS_SUCCESS)
        record->config.dtrMode = dtrMode;
    // The service calls the carrier-detect mode its RTS mode.
    if (cdMode != ASYN_MODE_SAME && UartIfaceRtsModeSet(port, cdMode) == UART_STATUS_SUCCESS)
        record->config.cdMode = cdMode;
}
