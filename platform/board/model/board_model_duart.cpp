// The DUART's registers: two 16550-compatible channels of eight byte
// registers each, the divisor latch behind LCR's DLAB, the interrupt
// identification by priority and the one interrupt request line both
// channels share. Both channels are mapped with the board.
#include <array>

#include "board_model_duart.h"

// The receive trigger levels of FCR bits 6-7.
constexpr std::array<uint32_t, 4> BOARD_DUART_TRIGGER_LEVELS {1, 4, 8, 14};
constexpr uint32_t BOARD_DUART_SAMPLES_PER_BIT = 16;

boardDuartT &boardDuartState()
{
    static boardDuartT &duart = *[] {
        auto *state = new boardDuartT;
        for (uint32_t index = 0; index < BOARD_DUART_CHANNELS; index++) {
            boardDuartChannelT &channel = state->channels[index];
            channel.index = index;
            channel.msr = BOARD_DUART_INPUT_CTS | BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD;
        }
        return state;
    }();
    return duart;
}

static bool boardDuartFifosOn_f(const boardDuartChannelT &channel)
{
    return (channel.fcr & BOARD_DUART_FCR_FIFO_ENABLE) != 0;
}

uint32_t boardDuartDepthOf(const boardDuartChannelT &channel)
{
    return boardDuartFifosOn_f(channel) ? BOARD_DUART_FIFO_DEPTH : 1;
}

uint32_t boardDuartSpeedOf(const boardDuartChannelT &channel)
{
    const uint32_t divisor = static_cast<uint32_t>(channel.divisorHigh) << 8 | channel.divisorLow;
    return divisor == 0 ? 0 : boardDuartState().clockHz / (BOARD_DUART_SAMPLES_PER_BIT * divisor);
}

static uint8_t boardDuartTopErrors_f(const boardDuartChannelT &channel)
{
    return channel.receiveCount == 0 ? 0 : channel.receive[channel.receiveFirst].errors;
}

// The highest-priority cause the enabled interrupts let through, as IIR's
// low four bits.
static uint8_t boardDuartCauseOf_f(const boardDuartChannelT &channel)
{
    if ((channel.ier & BOARD_DUART_IER_LINE_STATUS) != 0 &&
        (channel.overrun || boardDuartTopErrors_f(channel) != 0))
        return BOARD_DUART_IIR_LINE_STATUS;
    if ((channel.ier & BOARD_DUART_IER_RECEIVED) != 0 && channel.receiveCount > 0) {
        // Bytes arrive at once, so the line is already idle when fewer than
        // the trigger level wait: that is a character time-out.
        const uint32_t trigger =
            BOARD_DUART_TRIGGER_LEVELS[channel.fcr >> BOARD_DUART_FCR_TRIGGER_SHIFT];
        return !boardDuartFifosOn_f(channel) || channel.receiveCount >= trigger
                   ? BOARD_DUART_IIR_RECEIVED
                   : BOARD_DUART_IIR_TIMEOUT;
    }
    if ((channel.ier & BOARD_DUART_IER_TRANSMIT_EMPTY) != 0 && channel.transmitEmptyPending)
        return BOARD_DUART_IIR_TRANSMIT_EMPTY;
    if ((channel.ier & BOARD_DUART_IER_MODEM_STATUS) != 0 &&
        (channel.msr & BOARD_DUART_MSR_DELTAS) != 0)
        return BOARD_DUART_IIR_MODEM_STATUS;
    return BOARD_DUART_IIR_NONE_PENDING;
}

void boardDuartInterruptUpdate()
{
    bool asserted = false;
    for (const boardDuartChannelT &channel : boardDuartState().channels)
        asserted = asserted || boardDuartCauseOf_f(channel) != BOARD_DUART_IIR_NONE_PENDING;
    BoardInterruptLineSet(BOARD_DUART_VECTOR, asserted ? TRUE : FALSE);
}

static uint8_t boardDuartIdentifyRead_f(boardDuartChannelT &channel)
{
    const uint8_t cause = boardDuartCauseOf_f(channel);
    if (cause == BOARD_DUART_IIR_TRANSMIT_EMPTY)
        channel.transmitEmptyPending = false;
    return boardDuartFifosOn_f(channel) ? cause | BOARD_DUART_IIR_FIFOS_ON : cause;
}

static uint8_t boardDuartDataRead_f(boardDuartChannelT &channel)
{
    if (channel.receiveCount == 0)
        return 0;
    const uint8_t byte = channel.receive[channel.receiveFirst].byte;
    channel.receiveFirst = (channel.receiveFirst + 1) % BOARD_DUART_FIFO_DEPTH;
    channel.receiveCount--;
    boardDuartState().receiveRoom.notify_all();
    return byte;
}

// The errors of the byte at the head of the FIFO show once: reading LSR
// clears them and the overrun.
static uint8_t boardDuartLineStatusRead_f(boardDuartChannelT &channel)
{
    uint8_t status = boardDuartTopErrors_f(channel);
    if (channel.receiveCount > 0)
        status |= BOARD_DUART_LSR_DATA_READY;
    if (channel.overrun)
        status |= BOARD_DUART_ERROR_OVERRUN;
    if (channel.transmit.empty())
        status |= BOARD_DUART_LSR_HOLDING_EMPTY | BOARD_DUART_LSR_TRANSMITTER_EMPTY;
    for (uint32_t index = 0; index < channel.receiveCount; index++)
        if (boardDuartFifosOn_f(channel) &&
            channel.receive[(channel.receiveFirst + index) % BOARD_DUART_FIFO_DEPTH].errors != 0)
            status |= BOARD_DUART_LSR_FIFO_ERROR;
    channel.overrun = false;
    if (channel.receiveCount > 0)
        channel.receive[channel.receiveFirst].errors = 0;
    return status;
}

static uint8_t boardDuartModemStatusRead_f(boardDuartChannelT &channel)
{
    const uint8_t status = channel.msr;
    channel.msr &= BOARD_DUART_MSR_INPUTS;
    return status;
}

static uint8_t boardDuartRegisterRead_f(boardDuartChannelT &channel, uint32_t offset)
{
    const bool dlab = (channel.lcr & BOARD_DUART_LCR_DLAB) != 0;
    switch (offset) {
    case BOARD_DUART_DATA:
        return dlab ? channel.divisorLow : boardDuartDataRead_f(channel);
    case BOARD_DUART_IER:
        return dlab ? channel.divisorHigh : channel.ier;
    case BOARD_DUART_IIR_FCR:
        return boardDuartIdentifyRead_f(channel);
    case BOARD_DUART_LCR:
        return channel.lcr;
    case BOARD_DUART_MCR:
        return channel.mcr;
    case BOARD_DUART_LSR:
        return boardDuartLineStatusRead_f(channel);
    case BOARD_DUART_MSR:
        return boardDuartModemStatusRead_f(channel);
    default:
        return channel.scratch;
    }
}

// Turning the FIFOs on or off empties both, as do the reset bits.
static void boardDuartFifoControlWrite_f(boardDuartChannelT &channel, uint8_t value)
{
    const bool switched = ((channel.fcr ^ value) & BOARD_DUART_FCR_FIFO_ENABLE) != 0;
    channel.fcr = value & static_cast<uint8_t>(BOARD_DUART_FCR_FIFO_ENABLE | 0xC0);
    if (switched || (value & BOARD_DUART_FCR_RECEIVE_RESET) != 0) {
        channel.receiveFirst = 0;
        channel.receiveCount = 0;
        boardDuartState().receiveRoom.notify_all();
    }
    if (switched || (value & BOARD_DUART_FCR_TRANSMIT_RESET) != 0) {
        channel.transmit.clear();
        channel.lineFreeNs = 0;
    }
}

// A byte for the transmitter; a full FIFO drops it.
static void boardDuartDataWrite_f(boardDuartChannelT &channel, uint8_t byte)
{
    channel.transmitEmptyPending = false;
    if (channel.transmit.size() < boardDuartDepthOf(channel))
        channel.transmit.push_back(static_cast<char>(byte));
}

// Writes that may let held bytes go append them to out.
static void boardDuartRegisterWrite_f(boardDuartChannelT &channel, uint32_t offset, uint8_t byte,
                                      std::string &out)
{
    const bool dlab = (channel.lcr & BOARD_DUART_LCR_DLAB) != 0;
    switch (offset) {
    case BOARD_DUART_DATA:
        if (dlab) {
            channel.divisorLow = byte;
            boardDuartOutputsPublish(channel);
        } else {
            boardDuartDataWrite_f(channel, byte);
        }
        break;
    case BOARD_DUART_IER:
        if (dlab) {
            channel.divisorHigh = byte;
            boardDuartOutputsPublish(channel);
            break;
        }
        // Enabling the transmit-empty interrupt with the transmitter empty
        // raises it at once.
        channel.ier = byte & 0x0F;
        if ((byte & BOARD_DUART_IER_TRANSMIT_EMPTY) != 0 && channel.transmit.empty())
            channel.transmitEmptyPending = true;
        break;
    case BOARD_DUART_IIR_FCR:
        boardDuartFifoControlWrite_f(channel, byte);
        break;
    case BOARD_DUART_LCR:
        channel.lcr = byte;
        boardDuartTraceAdd(channel, boardDuartTraceWhatT::Lcr, byte);
        boardDuartOutputsPublish(channel);
        break;
    case BOARD_DUART_MCR:
        channel.mcr = byte;
        boardDuartTraceAdd(channel, boardDuartTraceWhatT::Mcr, byte);
        boardDuartOutputsPublish(channel);
        boardDuartLoopbackInputs(channel);
        break;
    case BOARD_DUART_LSR:
    case BOARD_DUART_MSR:
        break;
    default:
        channel.scratch = byte;
        break;
    }
    boardDuartTransmitDrain(channel, out);
}

// The byte registers take byte accesses only.
static uint32_t boardDuartRead_f(void *context, uint32_t offset, uint32_t width)
{
    if (width != 1)
        return 0xFFFFFFFF;
    auto &channel = *static_cast<boardDuartChannelT *>(context);
    std::unique_lock guard(boardDuartState().lock);
    std::string out;
    boardDuartPaceDue(channel, out);
    const uint8_t value = boardDuartRegisterRead_f(channel, offset);
    boardDuartInterruptUpdate();
    boardDuartDeliverInOrder(channel, guard, out);
    return value;
}

static void boardDuartWrite_f(void *context, uint32_t offset, uint32_t width, uint32_t value)
{
    if (width != 1)
        return;
    auto &channel = *static_cast<boardDuartChannelT *>(context);
    std::string out;
    std::unique_lock guard(boardDuartState().lock);
    boardDuartPaceDue(channel, out);
    boardDuartRegisterWrite_f(channel, offset, static_cast<uint8_t>(value), out);
    boardDuartInterruptUpdate();
    boardDuartDeliverInOrder(channel, guard, out);
}

BOOL boardDuartChannelMap(uint32_t channel)
{
    static std::mutex lock;
    if (channel >= BOARD_DUART_CHANNELS)
        return FALSE;
    std::lock_guard guard(lock);
    boardDuartChannelT &state = boardDuartState().channels[channel];
    if (state.mapped)
        return TRUE;
    static constexpr std::array<const char *, BOARD_DUART_CHANNELS> names {"duart0", "duart1"};
    const boardModelDeviceT device {names[channel], BoardDuartBase(channel),
                                    BoardDuartBase(channel) + BOARD_DUART_REGISTERS - 1,
                                    boardDuartRead_f, boardDuartWrite_f, &state};
    state.mapped = BoardBusDeviceAdd(&device);
    return state.mapped;
}

BOOL boardModelDuartMap(uint32_t clockHz)
{
    boardDuartState().clockHz = clockHz;
    return boardDuartChannelMap(0) && boardDuartChannelMap(1) ? TRUE : FALSE;
}
