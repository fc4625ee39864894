// The asyn port shim's start-up: the port records with their start values
// and the subscriptions to the UART service's received-data, break and
// line notifications.
#include "shim_asyn_int.h"

std::array<asynPortT *, ASYN_PORT_TABLE_SIZE> asynPortTable_g{};

namespace {

std::array<asynPortT, ASYN_PORT_COUNT> ports_f{};
// The service sends every notification to every subscription, so one
// subscription serves all ports; the channel handle names the port.
svrHandleT receiveRegistration_f = 0;
svrHandleT breakRegistration_f = 0;
svrHandleT lineRegistration_f = 0;

constexpr asynConfigT CONFIG_START = {1, UART_SPEED_9600, UART_PARITY_NONE, UART_DATA_BITS_8,
                                      UART_STOP_BITS_1, ASYN_AUTOBAUD_ENABLED, 0};

void recordInit_f(asynPortT *record, uint32_t port)
{
    *record = asynPortT{};
    record->portNumber = port;
    record->shellServer = 1;
    record->config = CONFIG_START;
    asynAttachmentClear(record);
    asynRestartTimerInit(record);
}

}  // namespace

void asynAttachmentClear(asynPortT *record)
{
    record->attachment = asynAttachmentT{};
    record->attachment.context = record->portNumber;
    record->attachment.event1 = 1;
    record->attachment.mode = 1;
}

asynPortT *asynPortGet(uint32_t port)
{
    return port < ASYN_PORT_TABLE_SIZE ? asynPortTable_g[port] : nullptr;
}

asynPortT *asynPortByChannel(const uartPortHandleT *channel)
{
    if (channel == nullptr)
        return nullptr;
    for (asynPortT *record : asynPortTable_g) {
        if (record != nullptr && record->attached && record->channel.word[0] == channel->word[0] &&
            record->channel.word[1] == channel->word[1])
            return record;
    }
    return nullptr;
}

uint32_t asynShimInitialise()
{
    asynPortTable_g.fill(nullptr);
    for (uint32_t port = 0; port < ASYN_PORT_COUNT; ++port) {
        recordInit_f(&ports_f[port], port);
        asynPortTable_g[port] = &ports_f[port];
    }
    if (UartApiAuxInitialise() != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    if (receiveRegistration_f == 0 &&
        !UartIfaceRxNotifyRegister(asynReceiveNotified, &receiveRegistration_f, nullptr))
        return ASYN_UART_FAILED;
    if (breakRegistration_f == 0 &&
        !UartIfaceStatusNotifyRegister(asynBreakNotified, &breakRegistration_f, nullptr))
        return ASYN_UART_FAILED;
    if (lineRegistration_f == 0 &&
        !UartIfaceHandleNotifyRegister(asynLineNotified, &lineRegistration_f, nullptr))
        return ASYN_UART_FAILED;
    return ASYN_OK;
}
