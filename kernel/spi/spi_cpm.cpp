// The CPM SPI: port D set-up, the parameter area and buffer descriptors,
// the clock dividers and the chip select of device 0.
#include "board_model.h"
#include "spi_int.h"

namespace {

constexpr uint32_t SPI_PORTD_PINS = 0xF000;
constexpr uint32_t SPI_PORTD_ASSIGNED = 0xE000;  // clock, data out, data in to the SPI
constexpr uint32_t SPI_OPEN_CLOCK_KHZ = 400;
constexpr uint32_t SPI_PARAMETER_AREA_SIZE = 0x38;
// Parameter area: descriptor bases, function codes, maximum receive length.
constexpr uint32_t SPI_PARAM_RBASE = 0;
constexpr uint32_t SPI_PARAM_TBASE = 2;
constexpr uint32_t SPI_PARAM_RFCR = 4;
constexpr uint32_t SPI_PARAM_TFCR = 5;
constexpr uint32_t SPI_PARAM_MRBLR = 6;
constexpr uint8_t SPI_FUNCTION_CODE = 0x10;
constexpr uint32_t SPI_CP_INIT_RX_TX = 0x25410000;
// Clock idle high, clock phase, most significant bit first, master,
// enabled, 8-bit characters.
constexpr uint16_t SPI_MODE_OPERATING = 0x3770;
constexpr uint16_t SPI_MODE_KEEP_ON_CLOCK_SET = 0xF7F0;
constexpr uint16_t SPI_MODE_DISABLE = 0xFEFF;
constexpr uint32_t SPI_DIVIDER_MAX = 64;
constexpr uint32_t SPI_NS_PER_BYTE_KHZ = 8000000;

void spiRegisterUpdate32_f(uint32_t address, uint32_t clear, uint32_t set)
{
    BoardBusWrite32(address, (BoardBusRead32(address) & ~clear) | set);
}

// A dual-port RAM address as the CPM's 16-bit offset.
uint16_t spiDpramOffset_f(const spiCpmStateT &state, uint32_t address)
{
    return static_cast<uint16_t>(address - (state.registerBase + SPI_CPM_DPRAM));
}

// The parameter area with its descriptors and buffers must lie inside the
// dual-port RAM.
BOOL spiParameterAreaValid_f(uint32_t registerBase, uint32_t parameterArea)
{
    const uint64_t first = static_cast<uint64_t>(registerBase) + SPI_CPM_DPRAM;
    return parameterArea >= first &&
           parameterArea + static_cast<uint64_t>(SPI_CPM_AREA_SIZE) <= first + SPI_CPM_DPRAM_SIZE;
}

// A chip-select mask names chip 0 only, or every chip.
BOOL spiMaskValid_f(uint32_t mask)
{
    return mask <= SPI_CHIP_0 || mask == SPI_CHIP_ALL;
}

spiStatusT spiCpmChipSelect_f(spiDeviceT *device, uint32_t mask, BOOL active)
{
    if (!spiMaskValid_f(mask))
        return SPI_FAILED;
    if ((mask & SPI_CHIP_0) != 0)
        spiRegisterUpdate32_f(device->state.registerBase + SPI_CPM_PORTD_DATA,
                              active ? SPI_PORTD_SELECT : 0, active ? 0 : SPI_PORTD_SELECT);
    return SPI_OK;
}

spiStatusT spiCpmSelect_f(spiDeviceT *device, uint32_t mask)
{
    return spiCpmChipSelect_f(device, mask, TRUE);
}

spiStatusT spiCpmDeselect_f(spiDeviceT *device, uint32_t mask)
{
    return spiCpmChipSelect_f(device, mask, FALSE);
}

// The divider d reaching at most kHz from f: ceil(f / kHz), or from f / 16
// when that is above 64; FALSE when even that is above 64.
BOOL spiDividerFind_f(uint32_t inputKHz, uint32_t kHz, uint32_t *divider, BOOL *prescaled)
{
    const uint64_t direct = (static_cast<uint64_t>(inputKHz) + kHz - 1) / kHz;
    *prescaled = direct > SPI_DIVIDER_MAX;
    const uint64_t d =
        *prescaled ? ((inputKHz >> 4) + static_cast<uint64_t>(kHz) - 1) / kHz : direct;
    *divider = static_cast<uint32_t>(d);
    return d <= SPI_DIVIDER_MAX;
}

spiStatusT spiCpmClockSet_f(spiDeviceT *device, uint32_t kHz, uint32_t *actualKHz)
{
    const uint32_t mode = device->state.registerBase + SPI_CPM_MODE;
    const uint16_t old = BoardBusRead16(mode);
    BoardBusWrite16(mode, old & SPI_MODE_DISABLE);
    uint32_t divider = 0;
    BOOL prescaled = FALSE;
    if (kHz == 0 || !spiDividerFind_f(device->config.inputClockKHz, kHz, &divider, &prescaled)) {
        BoardBusWrite16(mode, old);
        *actualKHz = 0;
        return SPI_FAILED;
    }
    const uint32_t pm = ((divider - 1) >> 2) & SPI_MODE_PM;
    const uint32_t inputKHz = device->config.inputClockKHz;
    const uint32_t input = prescaled ? inputKHz >> 4 : inputKHz;
    device->clockKHz = input / ((pm + 1) * 4);
    device->nsPerByte = device->clockKHz == 0 ? 0 : SPI_NS_PER_BYTE_KHZ / device->clockKHz;
    BoardBusWrite16(mode, static_cast<uint16_t>((old & SPI_MODE_KEEP_ON_CLOCK_SET) |
                                                (prescaled ? SPI_MODE_DIV16 : 0) | pm));
    *actualKHz = device->clockKHz;
    return SPI_OK;
}

void spiCpmPortSetUp_f(uint32_t base)
{
    spiRegisterUpdate32_f(base + SPI_CPM_PORTD_DIRECTION, SPI_PORTD_PINS, SPI_PORTD_SELECT);
    spiRegisterUpdate32_f(base + SPI_CPM_PORTD_ASSIGNMENT, SPI_PORTD_PINS, SPI_PORTD_ASSIGNED);
    spiRegisterUpdate32_f(base + SPI_CPM_PORTD_SPECIAL, 0, SPI_PORTD_PINS);
    spiRegisterUpdate32_f(base + SPI_CPM_PORTD_OPEN_DRAIN, SPI_PORTD_PINS, 0);
}

void spiCpmParametersSetUp_f(const spiCpmStateT &state)
{
    for (uint32_t offset = 0; offset < SPI_PARAMETER_AREA_SIZE; offset++)
        BoardBusWrite8(state.parameterArea + offset, 0);
    BoardBusWrite16(state.registerBase + SPI_CPM_PARAMETER_POINTER,
                    spiDpramOffset_f(state, state.parameterArea));
    BoardBusWrite16(state.parameterArea + SPI_PARAM_RBASE,
                    spiDpramOffset_f(state, state.receiveDescriptor));
    BoardBusWrite16(state.parameterArea + SPI_PARAM_TBASE,
                    spiDpramOffset_f(state, state.transmitDescriptor));
    BoardBusWrite8(state.parameterArea + SPI_PARAM_RFCR, SPI_FUNCTION_CODE);
    BoardBusWrite8(state.parameterArea + SPI_PARAM_TFCR, SPI_FUNCTION_CODE);
    BoardBusWrite16(state.parameterArea + SPI_PARAM_MRBLR, SPI_TRANSFER_MAX);
}

// The operating mode keeps the divider the clock set chose, prescaler
// included, so the card starts at the slow identification clock.
spiStatusT spiCpmOpen_f(spiDeviceT *device)
{
    const spiConfigT &config = device->config;
    if (!spiParameterAreaValid_f(config.registerBase, config.parameterArea))
        return SPI_FAILED;
    spiCpmStateT &state = device->state;
    state.registerBase = config.registerBase;
    state.parameterArea = config.parameterArea;
    state.receiveDescriptor = config.parameterArea + SPI_CPM_RX_DESCRIPTOR;
    state.transmitDescriptor = config.parameterArea + SPI_CPM_TX_DESCRIPTOR;
    state.receiveBuffer = config.parameterArea + SPI_CPM_RX_BUFFER;
    state.transmitBuffer = config.parameterArea + SPI_CPM_TX_BUFFER;
    device->stateValid = TRUE;
    spiCpmPortSetUp_f(state.registerBase);
    spiCpmDeselect_f(device, SPI_CHIP_ALL);
    uint32_t actual = 0;
    const spiStatusT clock = spiCpmClockSet_f(device, SPI_OPEN_CLOCK_KHZ, &actual);
    spiCpmParametersSetUp_f(state);
    BoardBusWrite32(state.registerBase + SPI_CPM_CP_COMMAND, SPI_CP_INIT_RX_TX);
    BoardBusWrite8(state.registerBase + SPI_CPM_EVENT, SPI_EVENT_ALL);
    const uint32_t mode = state.registerBase + SPI_CPM_MODE;
    const uint16_t divider = BoardBusRead16(mode) & (SPI_MODE_DIV16 | SPI_MODE_PM);
    BoardBusWrite16(mode, static_cast<uint16_t>(divider | SPI_MODE_OPERATING));
    return clock;
}

spiStatusT spiCpmClose_f(spiDeviceT *device)
{
    device->stateValid = FALSE;
    device->state = {};
    return SPI_OK;
}

}  // namespace

const spiOpsT spiCpmOps {spiCpmOpen_f,     spiCpmClose_f, spiCpmClockSet_f, spiCpmSelect_f,
                         spiCpmDeselect_f, spiCpmWrite,   spiCpmRead};
