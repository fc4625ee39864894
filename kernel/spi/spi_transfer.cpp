// The CPM SPI's transfers: one transmit and one receive buffer descriptor,
// a start command, then a wait for the descriptor to turn over. Waits at
// least as long as the sleep threshold sleep; shorter ones poll.
#include "board_model.h"
#include "os.h"
#include "spi_int.h"

namespace {

// A transfer the controller has not finished within this many seconds has
// failed (the hardware never takes that long for 512 bytes).
constexpr int32_t SPI_WAIT_LIMIT_SECONDS = 2;
constexpr uint32_t SPI_NS_PER_WAIT_UNIT = 4000;
constexpr uint32_t SPI_SETTLE_DIVISOR = 333;
constexpr uint8_t SPI_IDLE_BYTE = 0xFF;

void spiDescriptorSet_f(uint32_t descriptor, uint16_t status, uint16_t length, uint32_t buffer)
{
    BoardBusWrite32(descriptor + SPI_BD_POINTER, buffer);
    BoardBusWrite16(descriptor + SPI_BD_LENGTH, length);
    BoardBusWrite16(descriptor, status);
}

// The expected time of a transfer of length bytes, in the driver's wait
// unit.
uint32_t spiExpectedWait_f(const spiDeviceT *device, uint32_t length)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(device->nsPerByte) * length /
                                 SPI_NS_PER_WAIT_UNIT);
}

// Starts the transfer of the prepared transmit buffer of length bytes into
// an empty receive buffer.
void spiTransferStart_f(const spiCpmStateT &state, uint32_t length)
{
    spiDescriptorSet_f(state.receiveDescriptor, SPI_BD_RX_EMPTY_WRAP, 0, state.receiveBuffer);
    spiDescriptorSet_f(state.transmitDescriptor, SPI_BD_TX_READY_WRAP_LAST,
                       static_cast<uint16_t>(length), state.transmitBuffer);
    BoardBusWrite8(state.registerBase + SPI_CPM_EVENT, SPI_EVENT_ALL);
    BoardBusWrite8(state.registerBase + SPI_CPM_COMMAND, SPI_COMMAND_START);
}

// Waits while the descriptor's ready/empty bit stays set and no event in
// `stop` shows; FALSE when the time limit passed first.
BOOL spiTransferWait_f(const spiDeviceT *device, uint32_t descriptor, uint8_t stop, uint32_t wait)
{
    const uint32_t event = device->state.registerBase + SPI_CPM_EVENT;
    const osTimeT start = OsTimeNow();
    while ((BoardBusRead16(descriptor) & SPI_BD_READY) != 0 && (BoardBusRead8(event) & stop) == 0) {
        if (OsTimeNow().seconds - start.seconds > SPI_WAIT_LIMIT_SECONDS)
            return FALSE;
        if (wait >= device->config.sleepThresholdUs && wait > 0)
            OsSleepMicroseconds(wait);
    }
    return TRUE;
}

}  // namespace

spiStatusT spiCpmWrite(spiDeviceT *device, const uint8_t *data, uint32_t length)
{
    if (length > SPI_TRANSFER_MAX || (data == nullptr && length > 0))
        return SPI_FAILED;
    const spiCpmStateT &state = device->state;
    const uint32_t wait = spiExpectedWait_f(device, length);
    for (uint32_t index = 0; index < length; index++)
        BoardBusWrite8(state.transmitBuffer + index, data[index]);
    spiTransferStart_f(state, length);
    const BOOL finished = spiTransferWait_f(device, state.transmitDescriptor, SPI_EVENT_TXE, wait);
    const uint8_t events = BoardBusRead8(state.registerBase + SPI_CPM_EVENT);
    const BOOL failed = !finished || (events & SPI_EVENT_TXE) != 0;
    OsSleepMicroseconds(device->nsPerByte / SPI_SETTLE_DIVISOR + 1);
    return failed ? SPI_FAILED : SPI_OK;
}

spiStatusT spiCpmRead(spiDeviceT *device, uint8_t *buffer, uint32_t length)
{
    if (length > SPI_TRANSFER_MAX || (buffer == nullptr && length > 0))
        return SPI_FAILED;
    const spiCpmStateT &state = device->state;
    const uint32_t wait = spiExpectedWait_f(device, length);
    for (uint32_t index = 0; index < length; index++)
        BoardBusWrite8(state.transmitBuffer + index, SPI_IDLE_BYTE);
    spiTransferStart_f(state, length);
    const uint8_t stop = SPI_EVENT_BSY | SPI_EVENT_TXE;
    if (!spiTransferWait_f(device, state.receiveDescriptor, stop, wait) ||
        (BoardBusRead8(state.registerBase + SPI_CPM_EVENT) & stop) != 0)
        return SPI_FAILED;
    for (uint32_t index = 0; index < length; index++)
        buffer[index] = BoardBusRead8(state.receiveBuffer + index);
    return BoardBusRead16(state.receiveDescriptor + SPI_BD_LENGTH) == length ? SPI_OK : SPI_FAILED;
}
