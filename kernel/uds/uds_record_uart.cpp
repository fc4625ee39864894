// The serial ports' component records (class 12): what the UART service
// and its driver need of each channel of the dual UART, written field by
// field at their offsets, big-endian.
//
// Record layout (420 bytes):
//   0    length (420)           4  class-specific word (0)
//   8    instance (the channel) 12 class (12)
//   28   name, NUL-terminated, up to byte 67
//   68   channel type (0: the dual UART's channel operations)
//   72   channel number (0 or 1)
//   76   register base address
//   80   a word the driver does not use (0)
//   84   interrupt vector (the dual UART's, shared by both channels)
//   88   auto flow control (1: the chip paces RTS/CTS itself)
//   92   board flags (bit 1: the port has modem-control lines)
//   96   modem-status interrupts (0: carrier detect is polled every 100 ms)
//   100  speed table, 20 entries of 16 bytes: u32 unused, u32 speed, u8
//        autobaud signature, 3 bytes padding, u32 valid (1 configured).
//        Entry 0 is the autobaud hunting speed, entries 1 to 19 the
//        selectable speeds in the order the board description lists them.
#include <algorithm>

#include "board_model.h"
#include "uds_server_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t uartNameEnd_f = 68;
constexpr uint32_t uartChannelType_f = 68;
constexpr uint32_t uartChannel_f = 72;
constexpr uint32_t uartRegisterBase_f = 76;
constexpr uint32_t uartUnused_f = 80;
constexpr uint32_t uartVector_f = 84;
constexpr uint32_t uartAutoFlow_f = 88;
constexpr uint32_t uartBoardFlags_f = 92;
constexpr uint32_t uartModemInterrupts_f = 96;
constexpr uint32_t uartSpeedTable_f = 100;

constexpr uint32_t speedEntrySize_f = 16;
constexpr uint32_t speedEntries_f = 20;
constexpr uint32_t speedEntrySpeed_f = 4;
constexpr uint32_t speedEntrySignature_f = 8;
constexpr uint32_t speedEntryValid_f = 12;
static_assert(uartSpeedTable_f + speedEntries_f * speedEntrySize_f == UDS_UART_RECORD_SIZE);
static_assert(1 + BOARD_SERIAL_SPEEDS_MAX == speedEntries_f);

constexpr const char *uartNames_f[UDS_UART_PORTS] = {"UART_LIDX_0", "UART_LIDX_1"};

// The one channel-type the driver knows: the dual UART's channels.
constexpr uint32_t channelTypeDuart_f = 0;
// Both channels raise the dual UART's one vector at the interrupt
// controller; the driver installs one handler, with channel 0, that serves
// both.
static_assert(BOARD_DUART_VECTOR < BOARD_PIC_VECTOR_COUNT);
static_assert(UDS_UART_PORTS == BOARD_DUART_CHANNELS);
// Board flags: the port's DTR, DSR and carrier-detect lines are wired.
constexpr uint32_t boardFlagModemLines_f = 0x2;

// The autobaud model: the byte sent, its frame, and how near an edge a
// sample may lie before its level is a matter of timing.
constexpr uint8_t carriageReturn_f = 0x0D;
constexpr uint32_t frameBits_f = 10;           // start, eight data bits, stop
constexpr uint32_t sampleMarginDivisor_f = 8;  // 1/8 of a received bit

// The level of sent bit `bit` of the carriage return's frame; the line
// idles at 1 after the stop bit.
uint32_t sentLevel_f(uint64_t bit)
{
    if (bit == 0)
        return 0;
    if (bit <= 8)
        return (carriageReturn_f >> (bit - 1)) & 1u;
    return 1;
}

void speedEntryPut_f(uint8_t *record, uint32_t entry, uint32_t speed, uint32_t huntSpeed)
{
    uint8_t *at = record + uartSpeedTable_f + entry * speedEntrySize_f;
    UtlWirePutU32(at + speedEntrySpeed_f, speed);
    at[speedEntrySignature_f] = UdsUartSignatureGet(speed, huntSpeed);
    UtlWirePutU32(at + speedEntryValid_f, 1);
}

}  // namespace

// The sampling model (8N1): the sender's frame is a start bit (0), the
// data bits of 0x0D least significant first and a stop bit (1), each
// 1/speed long, then the idle line (1). The receiver starts its bit clock
// at the falling edge of the start bit and samples the middle of each of
// its ten cells, 1/huntSpeed long: cell 0 must read 0 (start bit), cells 1
// to 8 are the data bits, least significant first, and cell 9 must read 1
// (stop bit; else the receiver reports a framing error or a break, no
// byte). A sample closer than 1/8 of a received bit to an edge where the
// sent level changes may read either level, and the byte is then not
// certain. Times are counted in units of 1/(2 x speed x huntSpeed) s, so
// that samples and edges are whole numbers: sample k lies at
// (2k + 1) x speed, sent edge j at 2j x huntSpeed.
uint8_t UdsUartSignatureGet(uint32_t speed, uint32_t huntSpeed)
{
    if (speed == 0 || huntSpeed == 0)
        return 0;
    const uint64_t edgeStep = 2ull * huntSpeed;
    const uint64_t receivedBit = 2ull * speed;
    uint32_t byte = 0;
    for (uint32_t cell = 0; cell < frameBits_f; ++cell) {
        const uint64_t sample = (2ull * cell + 1) * speed;
        const uint64_t bit = sample / edgeStep;
        const uint32_t level = sentLevel_f(bit);
        // The edges on either side of the sample, where the level changes.
        const uint64_t before = sample - bit * edgeStep;
        const uint64_t after = (bit + 1) * edgeStep - sample;
        const BOOL nearBefore =
            bit > 0 && before * sampleMarginDivisor_f < receivedBit &&
                    sentLevel_f(bit - 1) != level
                ? TRUE
                : FALSE;
        const BOOL nearAfter =
            after * sampleMarginDivisor_f < receivedBit && sentLevel_f(bit + 1) != level
                ? TRUE
                : FALSE;
        if (nearBefore || nearAfter)
            return 0;
        if (cell == 0 && level != 0)
            return 0;
        if (cell == frameBits_f - 1)
            return level == 1 ? static_cast<uint8_t>(byte) : 0;
        if (cell > 0)
            byte |= level << (cell - 1);
    }
    return 0;
}

void UdsRecordUartBuild(uint32_t channel, const boardSerialT &serial, udsUartRecordT *record)
{
    uint8_t *at = record->data();
    const uint32_t port = std::min(channel, UDS_UART_PORTS - 1);
    UdsRecordComponentStart(at, UDS_UART_RECORD_SIZE, UDS_CLASS_UART, port, uartNames_f[port],
                            uartNameEnd_f);
    const boardSerialPortT &wiring = serial.ports[port];
    UtlWirePutU32(at + uartChannelType_f, channelTypeDuart_f);
    UtlWirePutU32(at + uartChannel_f, port);
    UtlWirePutU32(at + uartRegisterBase_f, BoardDuartBase(port));
    UtlWirePutU32(at + uartUnused_f, 0);
    UtlWirePutU32(at + uartVector_f, BOARD_DUART_VECTOR);
    UtlWirePutU32(at + uartAutoFlow_f, wiring.autoFlow ? 1 : 0);
    UtlWirePutU32(at + uartBoardFlags_f, wiring.modemLines ? boardFlagModemLines_f : 0);
    UtlWirePutU32(at + uartModemInterrupts_f, wiring.modemInterrupts ? 1 : 0);
    speedEntryPut_f(at, 0, serial.huntSpeed, serial.huntSpeed);
    const uint32_t count = std::min(serial.speedCount, BOARD_SERIAL_SPEEDS_MAX);
    for (uint32_t entry = 0; entry < count; ++entry)
        speedEntryPut_f(at, entry + 1, serial.speeds[entry], serial.huntSpeed);
}
