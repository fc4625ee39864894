// Attaching a port: its data channel opened for one owner, the stored line
// settings applied, the port enabled, the line put in character mode and
// its input started afresh; and detaching it, which closes the channel and
// releases the line.
#include "shim_asyn_int.h"

namespace {

// The kind of data channel the shim opens.
constexpr uint32_t CHANNEL_KIND = 2;

bool flagValid_f(uint8_t flag) { return flag <= 1; }

bool paramsValid_f(const asynAttachParamsT *params)
{
    return params != nullptr && params->receive != nullptr && flagValid_f(params->event2) &&
           flagValid_f(params->event1) && flagValid_f(params->event4);
}

// Data bits, parity, stop bits and speed, then the commit; TRUE when the
// service took them all.
bool configApply_f(const asynPortT *record)
{
    const uint32_t port = record->portNumber;
    const asynConfigT &config = record->config;
    return UartIfaceDataBitsSet(port, config.dataBits) == UART_STATUS_SUCCESS &&
           UartIfaceParitySet(port, config.parity) == UART_STATUS_SUCCESS &&
           UartIfaceStopBitsSet(port, asynStopBitsOf(config.stopBits)) == UART_STATUS_SUCCESS &&
           UartIfaceSpeedConfigure(port, config.speed) == UART_STATUS_SUCCESS &&
           UartIfaceLineApply(port) == UART_STATUS_SUCCESS;
}

// The flow and DTR and CD modes the port was given. A mode the line cannot
// have (hardware flow without modem lines) stays as the line has it; the
// attach goes on.
void modesApply_f(const asynPortT *record)
{
    const uint32_t port = record->portNumber;
    const asynConfigT &config = record->config;
    asynUartInFlowSet(port, config.inFlow);
    asynUartOutFlowSet(port, config.outFlow);
    UartIfaceDtrModeSet(port, config.dtrMode);
    UartIfaceRtsModeSet(port, config.cdMode);
}

}  // namespace

uint32_t asynLineAttach(uint32_t port, const asynAttachParamsT *params)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || !paramsValid_f(params))
        return ASYN_ATTACH_REFUSED;
    uartPortHandleT channel{};
    bool good = UartIfacePortOpen(port, CHANNEL_KIND, &channel) == UART_STATUS_SUCCESS;
    if (good) {
        record->channel = channel;
        record->attached = true;
    }
    record->attachment = {params->owner,  params->context, params->event2,  params->event1,
                          params->event4, params->mode,    params->flag,    params->receive,
                          params->event};
    good = good && configApply_f(record);
    if (good)
        modesApply_f(record);
    good = good &&
           UartIfacePortStatusSet(port, record->config.enableState) == UART_STATUS_SUCCESS &&
           UartIfaceInputResume(port) == UART_STATUS_SUCCESS;
    if (good && params->mode <= 1)
        good = asynUartEscapeSet(port, UART_LINE_MODE_CHARACTER) == UART_STATUS_SUCCESS;
    if (good)
        good = UartIfaceInputFlush(&record->channel) == UART_STATUS_SUCCESS;
    return good ? ASYN_OK : ASYN_ATTACH_REFUSED;
}

uint32_t asynLineDetach(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || !record->attached ||
        UartIfacePortClose(&record->channel) != UART_STATUS_SUCCESS)
        return ASYN_DETACH_REFUSED;
    record->attached = false;
    record->channel = {};
    asynAttachmentClear(record);
    asynLineSessionRelease(port);
    return ASYN_OK;
}
