// Attaching a port: its data channel opened for one owner, the stored line
// settings applied, the port enabled, the line put in character mode and
// its input started afresh; and detaching it, which closes the channel and
// releases the line.
#include "mono.h"
#include "shim_asyn_int.h"

namespace {

constexpr char SOURCE[] = "shim_asyn";

// The kind of data channel the shim opens.
constexpr uint32_t CHANNEL_KIND = 2;

bool flagValid_f(uint8_t flag) { return flag <= 1; }

// The shim delivers input in the character modes 0 and 1 only.
bool modeValid_f(uint8_t mode) { return mode <= 1; }

bool paramsValid_f(const asynAttachParamsT *params)
{
    return params != nullptr && params->receive != nullptr && flagValid_f(params->event2) &&
           flagValid_f(params->event1) && flagValid_f(params->event4) &&
           modeValid_f(params->mode);
}

bool formatValid_f(const asynConfigT &config)
{
    return config.dataBits <= UART_DATA_BITS_8 && config.parity >= ASYN_PARITY_MIN &&
           config.parity <= ASYN_PARITY_MAX && config.stopBits >= UART_STOP_BITS_1 &&
           config.stopBits <= ASYN_STOP_ONE_ALSO;
}

// Data bits, parity, stop bits and speed, then the commit; TRUE when the
// service took them all. The codes come from the record, which only the
// shim writes: one outside its range is a fault of the shim.
bool configApply_f(const asynPortT *record)
{
    const uint32_t port = record->portNumber;
    const asynConfigT &config = record->config;
    if (!formatValid_f(config)) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
        return false;
    }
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

// Every owner gets the line in the port's stored configuration, whatever
// the owner before it left: the speed, the flow and the DTR and CD modes
// the shim's setters stored. A frame format given with asynLineFormatSet is
// the line's for the present owner only and is not stored, so an owner
// that wants another format sets it after attaching.
bool lineStart_f(asynPortT *record)
{
    const uint32_t port = record->portNumber;
    if (!configApply_f(record))
        return false;
    modesApply_f(record);
    record->inputHeld = false;
    return UartIfacePortStatusSet(port, record->config.enableState) == UART_STATUS_SUCCESS &&
           UartIfaceInputResume(port) == UART_STATUS_SUCCESS &&
           asynUartEscapeSet(port, UART_LINE_MODE_CHARACTER) == UART_STATUS_SUCCESS &&
           UartIfaceInputFlush(&record->channel) == UART_STATUS_SUCCESS;
}

void channelClose_f(asynPortT *record)
{
    UartIfacePortClose(&record->channel);
    record->attached = false;
    record->channel = {};
    asynAttachmentClear(record);
}

}  // namespace

uint32_t asynLineAttach(uint32_t port, const asynAttachParamsT *params)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || !paramsValid_f(params))
        return ASYN_ATTACH_REFUSED;
    // An attached port keeps its channel and changes owner: the service
    // counts opens, and a second one would keep the port open past the
    // detach.
    if (!record->attached) {
        uartPortHandleT channel{};
        if (UartIfacePortOpen(port, CHANNEL_KIND, &channel) != UART_STATUS_SUCCESS)
            return ASYN_ATTACH_REFUSED;
        record->channel = channel;
        record->attached = true;
    }
    record->attachment = {params->owner,  params->context, params->event2,  params->event1,
                          params->event4, params->mode,    params->flag,    params->receive,
                          params->event};
    if (lineStart_f(record))
        return ASYN_OK;
    // A refused owner gets no input: the port is left unattached.
    channelClose_f(record);
    return ASYN_ATTACH_REFUSED;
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
