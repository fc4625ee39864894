// What holds a port for input (the shell-server flag, the session word),
// whether its output went out, and the line requests an owner forwards:
// the name, character mode, a break, restarting reception, discarding
// output, and the stamp of the port's last reconfiguration.
#include <algorithm>
#include <cstring>

#include "shim_asyn_int.h"
#include "sys.h"

namespace {

// The longest port name the service keeps.
constexpr uint32_t NAME_MAX = 15;
// A reconfiguration this early in the run is part of start-up.
constexpr uint32_t START_UP_SECONDS = 5;
// The uptime counts 10 ms units.
constexpr uint32_t TICKS_PER_SECOND = 100;

}  // namespace

uint32_t asynLineSessionSet(uint32_t port, uint32_t word)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    record->sessionWord = word;
    return ASYN_OK;
}

uint32_t asynLineSessionClear(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    record->shellServer = 0;
    return ASYN_OK;
}

uint32_t asynLineSessionEnable(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    record->shellServer = 1;
    return ASYN_OK;
}

uint32_t asynLineTxQueued(uint32_t port)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr || !record->attached)
        return 0;
    uint32_t queued = 0;
    if (UartIfaceOutputQueueGet(&record->channel, &queued) != UART_STATUS_SUCCESS)
        return 0;
    return queued;
}

uint32_t asynLineTxEmpty(uint32_t port)
{
    return asynLineTxQueued(port) == 0 ? 1 : 0;
}

void asynLineNameSet(uint32_t port, const char *name)
{
    if (asynPortGet(port) == nullptr)
        return;
    char text[NAME_MAX + 1] = {};
    const uint32_t length =
        name != nullptr ? static_cast<uint32_t>(std::min<size_t>(std::strlen(name), NAME_MAX)) : 0;
    std::memcpy(text, name != nullptr ? name : "", length);
    // The service counts the name's NUL.
    UartIfaceNameSet(port, text, length + 1);
}

void asynLineModeClear(uint32_t port)
{
    if (asynPortGet(port) != nullptr)
        asynUartEscapeSet(port, UART_LINE_MODE_CHARACTER);
}

void asynLineBreakSend(uint32_t port)
{
    if (asynPortGet(port) != nullptr)
        UartIfaceBreakSend(port);
}

void asynLineReceiveRestart(uint32_t port)
{
    const asynPortT *record = asynPortGet(port);
    if (record != nullptr && record->attached)
        UartIfaceInputFlush(&record->channel);
}

void asynLineChannelControl(uint32_t port)
{
    const asynPortT *record = asynPortGet(port);
    if (record != nullptr && record->attached)
        UartIfaceOutputFlush(&record->channel);
}

void asynLineLastChangeStamp(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return;
    const uint32_t seconds = sysUptimeTicksGet() / TICKS_PER_SECOND;
    record->lastChange = seconds < START_UP_SECONDS ? 0 : seconds;
}
