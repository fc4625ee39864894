// The asyn port shim's start-up: a port record for each of the unit's ports
// with its start values, and the subscriptions to the UART service's
// received-data, line, break and port-status notifications.
#include "shim_asyn_int.h"

#include <algorithm>

#include "mono.h"
#include "shim_board_info.h"
#include "utlfree.h"

std::array<asynPortT *, ASYN_PORT_TABLE_SIZE> asynPortTable_g{};

namespace {

constexpr char SOURCE[] = "shim_asyn";

static_assert(sizeof(asynPortT) <= 2052, "a port record is one unit of its free list");

// The records come from a free list once and are never given back: a
// second start-up (a test's) gives the same records their start values again.
utlFreeListT recordList_f{};
std::array<asynPortT *, ASYN_PORT_TABLE_SIZE> held_f{};
// The service sends every notification to every subscription, so one
// subscription each serves all ports; the channel handle or the port
// number names the port.
svrHandleT receiveRegistration_f = 0;
svrHandleT breakRegistration_f = 0;
svrHandleT lineRegistration_f = 0;
svrHandleT portRegistration_f = 0;

constexpr asynConfigT CONFIG_START = {
    ASYN_ENABLED,         UART_SPEED_9600,    UART_PARITY_NONE,      UART_DATA_BITS_8,
    UART_STOP_BITS_1,     ASYN_FLOW_CHARACTER, ASYN_FLOW_CHARACTER,  ASYN_AUTOBAUD_ENABLED,
    0,                    ASYN_DTR_ON,        ASYN_CD_IGNORE,        ASYN_ENABLE_MODE_BREAK,
    ASYN_ENABLE_TIMEOUT_START};

constexpr uint32_t RS232_PORT_TYPE = 2;
constexpr uint32_t RS232_FLOW_TYPE = 1;
constexpr uint32_t RS232_BITS = 8;

asynSignalEntryT signalStart_f(uint32_t port, uint32_t state)
{
    return asynSignalEntryT{port, 0, state, 0, 0};
}

bool subscribe_f()
{
    if (receiveRegistration_f == 0 &&
        !UartIfaceRxNotifyRegister(asynReceiveNotified, &receiveRegistration_f, nullptr))
        return false;
    if (lineRegistration_f == 0 &&
        !UartIfaceHandleNotifyRegister(asynLineNotified, &lineRegistration_f, nullptr))
        return false;
    if (breakRegistration_f == 0 &&
        !UartIfaceStatusNotifyRegister(asynBreakNotified, &breakRegistration_f, nullptr))
        return false;
    return portRegistration_f != 0 ||
           UartIfacePortNotifyRegister(asynPortNotified, &portRegistration_f, nullptr);
}

}  // namespace

void asynAttachmentClear(asynPortT *record)
{
    record->attachment = asynAttachmentT{};
    record->attachment.context = record->portNumber;
    record->attachment.event1 = 1;
    record->attachment.mode = 1;
    record->attachment.flag = 1;
}

void asynLineRecordInit(asynPortT *record, uint32_t port)
{
    *record = asynPortT{};
    record->portNumber = port;
    record->shellServer = 1;
    record->config = CONFIG_START;
    asynAttachmentClear(record);
    asynEnableTimerInit(record);
    asynRestartTimerInit(record);
    asynResumeTimerInit(record);
    record->rs232Port = {port, RS232_PORT_TYPE, ASYN_IN_SIGNALS, ASYN_OUT_SIGNALS};
    record->rs232InFlowType = RS232_FLOW_TYPE;
    record->rs232OutFlowType = RS232_FLOW_TYPE;
    record->rs232Async = {port, RS232_BITS, 1, UART_PARITY_NONE, ASYN_AUTOBAUD_ENABLED, 0, 0, 0};
    record->inSignals.fill(signalStart_f(port, ASYN_SIGNAL_NONE));
    record->outSignals.fill(signalStart_f(port, ASYN_SIGNAL_OFF));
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

uint32_t asynPortCountGet()
{
    return std::min(boardAsynPortCountGet(), ASYN_PORT_TABLE_SIZE);
}

uint32_t asynShimInitialise()
{
    if (recordList_f.magic == 0)
        utlFreeListCreate(&recordList_f, sizeof(asynPortT));
    asynPortTable_g.fill(nullptr);
    const uint32_t count = asynPortCountGet();
    for (uint32_t port = 0; port < count; ++port) {
        if (held_f[port] == nullptr) {
            held_f[port] = static_cast<asynPortT *>(utlFreeListGet(&recordList_f));
            if (held_f[port] == nullptr) {
                monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
                return ASYN_UART_FAILED;
            }
        } else {
            utlTimerStop(&held_f[port]->enableTimer);
            utlTimerStop(&held_f[port]->restartTimer);
            utlTimerStop(&held_f[port]->resumeTimer);
        }
        asynLineRecordInit(held_f[port], port);
        asynPortTable_g[port] = held_f[port];
    }
    if (UartApiAuxInitialise() != UART_STATUS_SUCCESS || !subscribe_f() ||
        asynServiceOutputLimitSet() != ASYN_OK)
        return ASYN_UART_FAILED;
    return ASYN_OK;
}
