// The communication processor's SPI model. The registers and the
// dual-port RAM are byte arrays read and written big-endian; writes with a
// side effect act at once on the writing thread: a start command runs the
// whole transfer before the write returns, so a driver polling its buffer
// descriptors finds them done.
#include <array>
#include <mutex>

#include "board_model_int.h"
#include "board_model_spi.h"

namespace {

// Buffer descriptor: status, length (16 bits each), then the buffer's bus
// address.
constexpr uint16_t SPI_BD_READY = 0x8000;  // transmit: ready; receive: empty
constexpr uint16_t SPI_BD_LAST = 0x0800;
constexpr uint32_t SPI_BD_LENGTH = 2;
constexpr uint32_t SPI_BD_POINTER = 4;
// Parameter area: receive and transmit descriptor offsets, then (after the
// two function codes) the maximum receive buffer length.
constexpr uint32_t SPI_PARAM_RBASE = 0;
constexpr uint32_t SPI_PARAM_TBASE = 2;
constexpr uint32_t SPI_PARAM_MRBLR = 6;
constexpr uint32_t SPI_PARAM_SIZE = 0x38;
// Events a finished transfer raises: a transmit buffer and a receive buffer
// closed.
constexpr uint8_t SPI_EVENT_TXB = 0x02;
constexpr uint8_t SPI_EVENT_RXB = 0x01;
constexpr uint32_t CPM_COMMAND_FLAG = 0x00010000;

constexpr uint32_t SPI_REG_FIRST = BOARD_SPI_MODE;
constexpr uint32_t SPI_REG_SIZE = 0x10;
constexpr uint32_t PORTD_FIRST = BOARD_PORTD_DIRECTION;
constexpr uint32_t PORTD_SIZE = BOARD_PORTD_DATA + 4 - BOARD_PORTD_DIRECTION;
constexpr uint32_t CPM_COMMAND_SIZE = 4;
constexpr uint32_t SPI_CHIP_SELECTS = 1;

struct boardSpiT {
    std::mutex lock;
    BOOL mapped;
    std::array<uint8_t, BOARD_CPM_DPRAM_SIZE> dpram;
    std::array<uint8_t, SPI_REG_SIZE> registers;
    std::array<uint8_t, PORTD_SIZE> portD;
    std::array<uint8_t, CPM_COMMAND_SIZE> cpmCommand;
    std::array<boardModelSpiDeviceT, SPI_CHIP_SELECTS> devices;
    std::array<BOOL, SPI_CHIP_SELECTS> attached;
    uint32_t transmitErrors;  // injected: transfers still to fail
};

boardSpiT boardSpi_s;

// A field of the dual-port RAM at a byte offset; reads past its end give
// all ones and writes there are dropped, as the bus does.
uint32_t boardSpiDpramLoad_f(uint32_t offset, uint32_t width)
{
    if (offset > BOARD_CPM_DPRAM_SIZE - width)
        return 0xFFFFFFFF;
    return boardModelBytesLoad(&boardSpi_s.dpram[offset], width);
}

void boardSpiDpramStore_f(uint32_t offset, uint32_t width, uint32_t value)
{
    if (offset <= BOARD_CPM_DPRAM_SIZE - width)
        boardModelBytesStore(&boardSpi_s.dpram[offset], width, value);
}

BOOL boardSpiChipSelected_f()
{
    const uint32_t data = boardModelBytesLoad(&boardSpi_s.portD[BOARD_PORTD_DATA - PORTD_FIRST], 4);
    return (data & BOARD_PORTD_SPI_SELECT) == 0;
}

// One byte on the wire: what the selected device answers, or the idle
// line's 0xFF.
uint8_t boardSpiExchange_f(uint8_t out)
{
    const boardModelSpiDeviceT &device = boardSpi_s.devices[0];
    if (!boardSpi_s.attached[0] || !boardSpiChipSelected_f() || device.exchange == nullptr)
        return 0xFF;
    return device.exchange(device.context, out);
}

// The buffer a descriptor points at as a dual-port RAM offset, when all
// `length` bytes of it lie inside the dual-port RAM.
BOOL boardSpiBufferOffset_f(uint32_t descriptor, uint32_t length, uint32_t *offset)
{
    const uint32_t pointer = boardSpiDpramLoad_f(descriptor + SPI_BD_POINTER, 4);
    if (pointer < BOARD_CPM_DPRAM_BASE || pointer - BOARD_CPM_DPRAM_BASE > BOARD_CPM_DPRAM_SIZE ||
        length > BOARD_CPM_DPRAM_SIZE - (pointer - BOARD_CPM_DPRAM_BASE))
        return FALSE;
    *offset = pointer - BOARD_CPM_DPRAM_BASE;
    return TRUE;
}

// A start command: sends the ready transmit buffer and, when the receive
// descriptor is empty, keeps the answer (up to the maximum receive length);
// without an empty receive buffer the answer is lost and the busy event
// raised. A transmit buffer outside the dual-port RAM fails the transfer.
uint8_t boardSpiTransfer_f()
{
    const uint32_t parameters =
        boardSpiDpramLoad_f(BOARD_SPI_PARAMETER_POINTER - BOARD_CPM_DPRAM_BASE, 2);
    if (parameters > BOARD_CPM_DPRAM_SIZE - SPI_PARAM_SIZE)
        return BOARD_SPI_EVENT_TXE;
    const uint32_t txBd = boardSpiDpramLoad_f(parameters + SPI_PARAM_TBASE, 2);
    const uint32_t rxBd = boardSpiDpramLoad_f(parameters + SPI_PARAM_RBASE, 2);
    const uint32_t receiveMax = boardSpiDpramLoad_f(parameters + SPI_PARAM_MRBLR, 2);
    const uint32_t txStatus = boardSpiDpramLoad_f(txBd, 2);
    if ((txStatus & SPI_BD_READY) == 0)
        return 0;
    const uint32_t length = boardSpiDpramLoad_f(txBd + SPI_BD_LENGTH, 2);
    uint32_t txOffset = 0;
    if (!boardSpiBufferOffset_f(txBd, length, &txOffset) || boardSpi_s.transmitErrors > 0) {
        if (boardSpi_s.transmitErrors > 0)
            boardSpi_s.transmitErrors--;
        boardSpiDpramStore_f(txBd, 2, txStatus & ~SPI_BD_READY);
        return BOARD_SPI_EVENT_TXE | SPI_EVENT_TXB;
    }
    const uint32_t rxStatus = boardSpiDpramLoad_f(rxBd, 2);
    const uint32_t kept = length < receiveMax ? length : receiveMax;
    uint32_t rxOffset = 0;
    const BOOL receiving =
        (rxStatus & SPI_BD_READY) != 0 && boardSpiBufferOffset_f(rxBd, kept, &rxOffset);
    for (uint32_t index = 0; index < length; index++) {
        const uint8_t in = boardSpiExchange_f(boardSpi_s.dpram[txOffset + index]);
        if (receiving && index < kept)
            boardSpi_s.dpram[rxOffset + index] = in;
    }
    boardSpiDpramStore_f(txBd, 2, txStatus & ~SPI_BD_READY);
    if (!receiving)
        return SPI_EVENT_TXB | BOARD_SPI_EVENT_BSY;
    boardSpiDpramStore_f(rxBd + SPI_BD_LENGTH, 2, kept);
    boardSpiDpramStore_f(rxBd, 2, (rxStatus & ~SPI_BD_READY) | SPI_BD_LAST);
    return SPI_EVENT_TXB | SPI_EVENT_RXB;
}

uint32_t boardSpiDpramRead_f(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(boardSpi_s.lock);
    return boardSpiDpramLoad_f(offset, width);
}

void boardSpiDpramWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardSpi_s.lock);
    boardSpiDpramStore_f(offset, width, value);
}

uint32_t boardSpiRegisterRead_f(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(boardSpi_s.lock);
    return boardModelBytesLoad(&boardSpi_s.registers[offset], width);
}

// Event bits written as 1 are cleared; a start command runs a transfer
// when the controller is enabled.
void boardSpiRegisterWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardSpi_s.lock);
    constexpr uint32_t eventOffset = BOARD_SPI_EVENT - SPI_REG_FIRST;
    constexpr uint32_t commandOffset = BOARD_SPI_COMMAND - SPI_REG_FIRST;
    std::array<uint8_t, 4> bytes {};
    boardModelBytesStore(bytes.data(), width, value);
    for (uint32_t index = 0; index < width; index++) {
        const uint32_t at = offset + index;
        uint8_t &reg = boardSpi_s.registers[at];
        if (at == eventOffset) {
            reg &= static_cast<uint8_t>(~bytes[index]);
            continue;
        }
        if (at != commandOffset) {
            reg = bytes[index];
            continue;
        }
        const uint32_t mode = boardModelBytesLoad(&boardSpi_s.registers[0], 2);
        if ((bytes[index] & BOARD_SPI_COMMAND_START) != 0 && (mode & BOARD_SPI_MODE_ENABLE) != 0)
            boardSpi_s.registers[eventOffset] |= boardSpiTransfer_f();
    }
}

uint32_t boardSpiPortRead_f(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(boardSpi_s.lock);
    return boardModelBytesLoad(&boardSpi_s.portD[offset], width);
}

// The attached device hears its chip select change.
void boardSpiPortWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardSpi_s.lock);
    const BOOL before = boardSpiChipSelected_f();
    boardModelBytesStore(&boardSpi_s.portD[offset], width, value);
    const BOOL after = boardSpiChipSelected_f();
    const boardModelSpiDeviceT &device = boardSpi_s.devices[0];
    if (before != after && boardSpi_s.attached[0] && device.select != nullptr)
        device.select(device.context, after);
}

uint32_t boardSpiCommandRead_f(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(boardSpi_s.lock);
    return boardModelBytesLoad(&boardSpi_s.cpmCommand[offset], width);
}

// Commands complete at once: the busy flag reads clear.
void boardSpiCommandWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardSpi_s.lock);
    boardModelBytesStore(&boardSpi_s.cpmCommand[offset], width, value);
    const uint32_t command = boardModelBytesLoad(boardSpi_s.cpmCommand.data(), 4);
    boardModelBytesStore(boardSpi_s.cpmCommand.data(), 4, command & ~CPM_COMMAND_FLAG);
}

}  // namespace

BOOL BoardModelSpiInitialise()
{
    std::lock_guard guard(boardSpi_s.lock);
    if (boardSpi_s.mapped)
        return TRUE;
    boardModelBytesStore(&boardSpi_s.portD[BOARD_PORTD_DATA - PORTD_FIRST], 4,
                         BOARD_PORTD_SPI_SELECT);
    const std::array<boardModelDeviceT, 4> devices {{
        {"cpm-dpram", BOARD_CPM_DPRAM_BASE, BOARD_CPM_DPRAM_BASE + BOARD_CPM_DPRAM_SIZE - 1,
         boardSpiDpramRead_f, boardSpiDpramWrite_f, nullptr},
        {"cpm-port-d", PORTD_FIRST, PORTD_FIRST + PORTD_SIZE - 1, boardSpiPortRead_f,
         boardSpiPortWrite_f, nullptr},
        {"cpm-command", BOARD_CPM_COMMAND, BOARD_CPM_COMMAND + CPM_COMMAND_SIZE - 1,
         boardSpiCommandRead_f, boardSpiCommandWrite_f, nullptr},
        {"cpm-spi", SPI_REG_FIRST, SPI_REG_FIRST + SPI_REG_SIZE - 1, boardSpiRegisterRead_f,
         boardSpiRegisterWrite_f, nullptr},
    }};
    for (const boardModelDeviceT &device : devices)
        if (!BoardBusDeviceAdd(&device))
            return FALSE;
    boardSpi_s.mapped = TRUE;
    return TRUE;
}

BOOL BoardModelSpiDeviceAttach(uint32_t chipSelect, const boardModelSpiDeviceT *device)
{
    if (chipSelect >= SPI_CHIP_SELECTS || !BoardModelSpiInitialise())
        return FALSE;
    std::lock_guard guard(boardSpi_s.lock);
    boardSpi_s.attached[chipSelect] = device != nullptr;
    boardSpi_s.devices[chipSelect] = device != nullptr ? *device : boardModelSpiDeviceT {};
    return TRUE;
}

void BoardModelSpiTransmitErrorInject(uint32_t count)
{
    std::lock_guard guard(boardSpi_s.lock);
    boardSpi_s.transmitErrors = count;
}
