// DUART channel 0: eight byte registers for polled output. Every register
// keeps what was written; the transmitter is always empty, and a byte
// written to the transmit holding register goes to serial port 0. A run
// of bytes a thread writes between RunBegin and RunEnd reaches the port in
// one write, so no other writer's bytes come between them.
#include <array>
#include <mutex>
#include <string>

#include "board_model_int.h"
#include "os_console.h"

constexpr uint32_t BOARD_DUART_REGISTERS = 8;
// Register offsets (the divisor latch replaces 0 and 1 while LCR's DLAB is set).
constexpr uint32_t BOARD_DUART_THR = 0;
constexpr uint32_t BOARD_DUART_DLM = 1;
constexpr uint32_t BOARD_DUART_IIR_FCR = 2;
constexpr uint32_t BOARD_DUART_LCR = 3;
constexpr uint32_t BOARD_DUART_LSR = 5;
constexpr uint8_t BOARD_DUART_LCR_DLAB = 0x80;
constexpr uint8_t BOARD_DUART_LSR_TRANSMITTER_EMPTY = 0x60;
constexpr uint8_t BOARD_DUART_IIR_NONE_PENDING = 0x01;
constexpr uint8_t BOARD_DUART_IIR_FIFOS_ON = 0xC0;
constexpr uint8_t BOARD_DUART_FCR_FIFO_ENABLE = 0x01;
// A run longer than this goes out in pieces of this size.
constexpr size_t BOARD_DUART_RUN_LIMIT = 4096;

struct boardDuartT {
    std::mutex lock;
    std::array<uint8_t, BOARD_DUART_REGISTERS> registers;
    uint8_t fcr;
    uint8_t divisorLow;
    uint8_t divisorHigh;
};

// The calling thread's run: how deep its RunBegin calls nest, and the
// bytes collected so far.
struct boardDuartRunT {
    uint32_t depth;
    std::string bytes;
};

static boardDuartT boardDuart_s;
static thread_local boardDuartRunT boardDuartRun_t;

static void boardDuartRunFlush_f()
{
    if (!boardDuartRun_t.bytes.empty())
        OsConsoleWrite(boardDuartRun_t.bytes.data(), boardDuartRun_t.bytes.size());
    boardDuartRun_t.bytes.clear();
}

static void boardDuartTransmit_f(uint8_t byte)
{
    if (boardDuartRun_t.depth == 0) {
        const char character = static_cast<char>(byte);
        OsConsoleWrite(&character, 1);
        return;
    }
    boardDuartRun_t.bytes.push_back(static_cast<char>(byte));
    if (boardDuartRun_t.bytes.size() >= BOARD_DUART_RUN_LIMIT)
        boardDuartRunFlush_f();
}

void BoardModelConsoleRunBegin()
{
    boardDuartRun_t.depth++;
}

void BoardModelConsoleRunEnd()
{
    if (boardDuartRun_t.depth == 0)
        return;
    if (--boardDuartRun_t.depth == 0)
        boardDuartRunFlush_f();
}

// The byte registers take byte accesses only.
static uint32_t boardDuartRead_f(void *, uint32_t offset, uint32_t width)
{
    if (width != 1)
        return 0xFFFFFFFF;
    std::lock_guard guard(boardDuart_s.lock);
    const bool dlab = (boardDuart_s.registers[BOARD_DUART_LCR] & BOARD_DUART_LCR_DLAB) != 0;
    switch (offset) {
    case BOARD_DUART_THR:
        return dlab ? boardDuart_s.divisorLow : 0;
    case BOARD_DUART_DLM:
        return dlab ? boardDuart_s.divisorHigh : boardDuart_s.registers[offset];
    case BOARD_DUART_IIR_FCR:
        return (boardDuart_s.fcr & BOARD_DUART_FCR_FIFO_ENABLE) != 0
                   ? BOARD_DUART_IIR_FIFOS_ON | BOARD_DUART_IIR_NONE_PENDING
                   : BOARD_DUART_IIR_NONE_PENDING;
    case BOARD_DUART_LSR:
        return BOARD_DUART_LSR_TRANSMITTER_EMPTY;
    default:
        return boardDuart_s.registers[offset];
    }
}

static void boardDuartWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    if (width != 1)
        return;
    const auto byte = static_cast<uint8_t>(value);
    bool transmit = false;
    {
        std::lock_guard guard(boardDuart_s.lock);
        const bool dlab = (boardDuart_s.registers[BOARD_DUART_LCR] & BOARD_DUART_LCR_DLAB) != 0;
        if (offset == BOARD_DUART_THR && dlab)
            boardDuart_s.divisorLow = byte;
        else if (offset == BOARD_DUART_DLM && dlab)
            boardDuart_s.divisorHigh = byte;
        else if (offset == BOARD_DUART_IIR_FCR)
            boardDuart_s.fcr = byte;
        else if (offset == BOARD_DUART_THR)
            transmit = true;
        else
            boardDuart_s.registers[offset] = byte;
    }
    if (transmit)
        boardDuartTransmit_f(byte);
}

BOOL boardModelDuartMap()
{
    const boardModelDeviceT device {"duart0", BOARD_DUART0_BASE,
                                    BOARD_DUART0_BASE + BOARD_DUART_REGISTERS - 1,
                                    boardDuartRead_f, boardDuartWrite_f, nullptr};
    return BoardBusDeviceAdd(&device);
}
