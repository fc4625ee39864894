// The line's timing: how long a character takes at the port's speed and
// framing, and how long the bytes handed to the line keep it busy. Both
// directions are paced by it: output leaves in whole chunks, each followed
// by the time its bytes take on the line (at most a 32-character period),
// and input is taken from the driver a few characters at a time, each
// batch followed by its time, as a real line brings it.
#include "os.h"
#include "uart_server_int.h"

namespace {

// Bits per second by speed index; index 0 (autobaud) paces as 4800.
constexpr uint32_t pacingSpeeds_f[UART_SPEED_COUNT] = {
    4800, 75,    110,   134,   150,   300,   600,   1200,  1800,   2000,
    2400, 4800,  9600,  14400, 19200, 28800, 38400, 57600, 115200, 512000,
};
constexpr uint32_t pacingSpeedIndexDefault_f = UART_SPEED_9600;
constexpr uint32_t pacingCharacters_f = 32;
constexpr uint32_t pacingBitsPerCharacter_f = 11;

// Half bits of a character's frame: the start bit, 5 to 8 data bits (codes
// 0 to 3), a parity bit unless parity is none (codes 0 and 1), and one,
// two (code 2) or one and a half (code 3) stop bits. A code the driver does
// not tell counts as the console's 8 bits, no parity, one stop bit.
constexpr uint32_t dataBitsFewest_f = 5;
constexpr uint32_t parityNoneHighest_f = 1;
constexpr uint32_t stopCodeTwo_f = 2;
constexpr uint32_t stopCodeOneAndHalf_f = 3;

uint32_t codeRead_f(uartPortT *port, uint32_t kind, uint32_t fallback)
{
    uint32_t value = fallback;
    if (UartDeviceRead(port, kind, &value) != SVR_STATUS_SUCCESS)
        value = fallback;
    return value;
}

uint32_t frameHalfBits_f(uartPortT *port)
{
    const uint32_t dataBits =
        dataBitsFewest_f + std::min<uint32_t>(codeRead_f(port, UART_DRV_READ_DATA_BITS, UART_DRV_DATA_BITS_8), 3);
    const uint32_t parityBits =
        codeRead_f(port, UART_DRV_READ_PARITY, UART_DRV_PARITY_NONE) > parityNoneHighest_f ? 1 : 0;
    const uint32_t stopCode = codeRead_f(port, UART_DRV_READ_STOP_BITS, UART_DRV_STOP_BITS_1);
    const uint32_t stopHalfBits = stopCode == stopCodeTwo_f ? 4 : stopCode == stopCodeOneAndHalf_f ? 3 : 2;
    return 2 * (1 + dataBits + parityBits) + stopHalfBits;
}

uint32_t speedOf_f(uartPortT *port)
{
    uint32_t index = pacingSpeedIndexDefault_f;
    if (UartDeviceRead(port, UART_DRV_READ_SPEED_INDEX, &index) != SVR_STATUS_SUCCESS ||
        index >= UART_SPEED_COUNT)
        index = pacingSpeedIndexDefault_f;
    return pacingSpeeds_f[index];
}

constexpr uint64_t NS_PER_S = 1000000000;
constexpr uint64_t NS_PER_US = 1000;
constexpr uint64_t US_PER_MS = 1000;

}  // namespace

uint32_t UartPacingInterval(uartPortT *port)
{
    const uint32_t charactersPerSecond = speedOf_f(port) * 8 / (8 * pacingBitsPerCharacter_f);
    return pacingCharacters_f * 1000 / charactersPerSecond;
}

uint32_t UartCharacterNanoseconds(uartPortT *port)
{
    return static_cast<uint32_t>(uint64_t{frameHalfBits_f(port)} * NS_PER_S / (2 * uint64_t{speedOf_f(port)}));
}

uint64_t UartNowMicroseconds()
{
    const osTimeT now = OsTimeNow();
    return static_cast<uint64_t>(now.seconds) * (NS_PER_S / NS_PER_US) +
           ((uint64_t{now.fraction} * (NS_PER_S / NS_PER_US)) >> 32);
}

uint32_t UartLineCarry(uint64_t *freeUs, uint64_t nowUs, uint32_t bytes, uint32_t characterNs)
{
    *freeUs = std::max(*freeUs, nowUs) + uint64_t{bytes} * characterNs / NS_PER_US;
    return UartLineBusyMilliseconds(*freeUs, nowUs);
}

uint32_t UartLineBusyMilliseconds(uint64_t freeUs, uint64_t nowUs)
{
    return freeUs <= nowUs ? 0 : static_cast<uint32_t>((freeUs - nowUs + US_PER_MS - 1) / US_PER_MS);
}
