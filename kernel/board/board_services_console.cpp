// The board's polled console on DUART channel 0: set up at 9600 baud 8N1 on
// first use, one character at a time once the transmitter is ready. One lock
// keeps the set-up and every character sequence whole against other writers.
#include <mutex>

#include "board_model.h"
#include "board_services.h"
#include "board_services_int.h"

namespace {

// Channel 0's registers (offsets from its base). With the divisor latch
// access bit set in LCR, offsets 0 and 1 are the divisor's low and high byte.
constexpr uint32_t duartThr_f = BOARD_DUART0_BASE + 0;
constexpr uint32_t duartDivisorLow_f = BOARD_DUART0_BASE + 0;
constexpr uint32_t duartDivisorHigh_f = BOARD_DUART0_BASE + 1;
constexpr uint32_t duartFcr_f = BOARD_DUART0_BASE + 2;
constexpr uint32_t duartLcr_f = BOARD_DUART0_BASE + 3;
constexpr uint32_t duartMcr_f = BOARD_DUART0_BASE + 4;
constexpr uint32_t duartLsr_f = BOARD_DUART0_BASE + 5;

// Both FIFOs cleared, then FIFOs on; receive trigger level 8 bytes in both.
constexpr uint8_t fcrReset_f = 0x86;
constexpr uint8_t fcrEnable_f = 0x81;
// Divisor latch on with 8 data bits; then 8 data bits, no parity, 1 stop bit.
constexpr uint8_t lcrDivisorLatch_f = 0x83;
constexpr uint8_t lcrEightNoneOne_f = 0x03;
// DTR, RTS and both user outputs on.
constexpr uint8_t mcrLinesOn_f = 0x0F;
// Transmit holding register empty.
constexpr uint8_t lsrThrEmpty_f = 0x20;
constexpr uint32_t pollsMax_f = 1000000;

// 9600 baud at the platform clock of PLL ratio 8 (266.664 MHz) and of the
// board's other ratio (333.33 MHz).
constexpr uint32_t divisorRatio8_f = 0x06C8;
constexpr uint32_t divisorOther_f = 0x087A;
constexpr uint32_t divisorRatio_f = 8;

std::mutex lock_f;
bool ready_f = false;

void setUp_f()
{
    const uint32_t divisor =
        boardPllRatioRead() == divisorRatio_f ? divisorRatio8_f : divisorOther_f;
    BoardBusWrite8(duartFcr_f, fcrReset_f);
    BoardBusWrite8(duartLcr_f, lcrDivisorLatch_f);
    BoardBusWrite8(duartDivisorLow_f, static_cast<uint8_t>(divisor & 0xFF));
    BoardBusWrite8(duartDivisorHigh_f, static_cast<uint8_t>(divisor >> 8));
    BoardBusWrite8(duartLcr_f, lcrEightNoneOne_f);
    BoardBusWrite8(duartMcr_f, mcrLinesOn_f);
    BoardBusWrite8(duartFcr_f, fcrEnable_f);
    ready_f = true;
}

// Waits (bounded) for the transmitter, then sends the character anyway.
void put_f(char character)
{
    if (!ready_f)
        setUp_f();
    for (uint32_t poll = 0; poll < pollsMax_f; ++poll)
        if ((BoardBusRead8(duartLsr_f) & lsrThrEmpty_f) != 0)
            break;
    BoardBusWrite8(duartThr_f, static_cast<uint8_t>(character));
}

}  // namespace

void BoardConsoleInitialise()
{
    const std::lock_guard guard(lock_f);
    setUp_f();
}

void BoardConsolePutChar(char character)
{
    const std::lock_guard guard(lock_f);
    put_f(character);
}

void BoardConsoleWrite(const char *text, uint32_t length)
{
    const std::lock_guard guard(lock_f);
    if (!ready_f)
        setUp_f();
    BoardModelConsoleRunBegin();
    for (uint32_t index = 0; index < length; ++index)
        put_f(text[index]);
    BoardModelConsoleRunEnd();
}
