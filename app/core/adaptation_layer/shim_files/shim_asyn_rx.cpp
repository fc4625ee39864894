// Received data: on the service's notification the port's queued input is
// read into pool buffers, one read per buffer, and each buffer goes to the
// port's owner; input restarts a running enable timer. Input that nobody
// may take is counted as one discard and dropped. While the owner has its
// input stopped nothing is read: the notification stays answered until
// the resume reads again.
#include <cstring>

#include "mono.h"
#include "shim_asyn_int.h"
#include "sys.h"

namespace {

bool deliverable_f(const asynPortT *record)
{
    return (record->shellServer != 0 || record->sessionWord != 0) &&
           record->attachment.receive != nullptr;
}

asynRxBufferT *bufferTake_f(const asynPortT *record)
{
    auto *buffer = static_cast<asynRxBufferT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->packet.data = reinterpret_cast<uint8_t *>(buffer) + ASYN_RX_DATA_OFFSET;
    buffer->ownerContext = record->attachment.context;
    buffer->receiveTime = sysMicrosecondsGet();
    // Attach takes the character modes 0 and 1 only.
    buffer->kind = ASYN_RX_KIND_CHARACTERS;
    return buffer;
}

// Reads until the service has nothing more for the channel. A failed read
// ends the drain; the service notifies again after the next read. The
// owner's receive routine may detach the port (a command typed on it), so
// every read first checks that the port still has a channel and an owner.
void drain_f(asynPortT *record)
{
    static_assert(sizeof(asynRxBufferT) <= ASYN_RX_DATA_OFFSET);
    static_assert(ASYN_RX_DATA_OFFSET + ASYN_RX_DATA_MAX <= MONO_APP_BUFFER_USER_SIZE);
    uint32_t more = 1;
    while (more != 0 && !record->inputHeld && record->attached &&
           record->attachment.receive != nullptr) {
        asynRxBufferT *buffer = bufferTake_f(record);
        uint32_t length = 0;
        more = 0;
        const uartStatusT status = UartIfaceDataRead(&record->channel, ASYN_RX_DATA_MAX,
                                                     buffer->packet.data, &length, &more);
        if (status != UART_STATUS_SUCCESS || length == 0) {
            if (status != UART_STATUS_SUCCESS && length != 0)
                ++record->counters.receiveDiscards;
            monoAppBufferFree(buffer);
            return;
        }
        buffer->packet.length = static_cast<uint16_t>(length);
        ++record->counters.inBuffers;
        record->attachment.receive(record->attachment.context, &buffer->packet);
    }
}

// Input nobody may take is read and dropped: the service tells of new
// input only once what it holds has been read.
void dropQueued_f(const asynPortT *record)
{
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    uint32_t more = 1;
    while (more != 0) {
        uint32_t length = 0;
        more = 0;
        if (UartIfaceDataRead(&record->channel, ASYN_RX_DATA_MAX, buffer, &length, &more) !=
                UART_STATUS_SUCCESS ||
            length == 0)
            break;
    }
    monoAppBufferFree(buffer);
}

}  // namespace

void asynReceiveNotified(svrHandleT, const uartPortHandleT *channel, const uint8_t *, uint32_t,
                         void *)
{
    asynPortT *record = asynPortByChannel(channel);
    if (record == nullptr)
        return;
    if (!deliverable_f(record)) {
        ++record->counters.receiveDiscards;
        dropQueued_f(record);
        return;
    }
    asynReceiveDrain(record);
}

void asynReceiveDrain(asynPortT *record)
{
    if (record->inputHeld || !deliverable_f(record))
        return;
    drain_f(record);
    // Input keeps a port in enable mode break from being disabled.
    if (record->config.enableMode == ASYN_ENABLE_MODE_BREAK &&
        utlTimerIsRunning(&record->enableTimer) != 0)
        utlTimerStart(&record->enableTimer);
}
