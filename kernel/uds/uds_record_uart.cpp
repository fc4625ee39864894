// The serial ports' component records (class 12): what the UART service
// and its driver need of each channel of the dual UART, written field by
// field at their offsets, big-endian.
//
// Record layout (420 bytes):
//   0    length (420)           4  class-specific word (0)
//   8    instance (the channel; the one assigned once recorded)  12 class (12)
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
//        Entry 0 is the autobaud hunting speed; entries 1 to 19 are the
//        speeds of the serial interface's speed indexes (75 to 512000
//        bit/s), each configured when the board description offers it.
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

void speedEntryPut_f(uint8_t *record, uint32_t entry, uint32_t speed, uint32_t huntSpeed)
{
    uint8_t *at = record + uartSpeedTable_f + entry * speedEntrySize_f;
    UtlWirePutU32(at + speedEntrySpeed_f, speed);
    at[speedEntrySignature_f] = UdsUartSignatureGet(speed, huntSpeed);
    UtlWirePutU32(at + speedEntryValid_f, 1);
}

}  // namespace

uint8_t UdsUartSignatureGet(uint32_t speed, uint32_t huntSpeed)
{
    return BoardDuartCarriageReturnSampled(speed, huntSpeed);
}

void UdsRecordUartBuild(uint32_t channel, const boardSerialT &serial, udsUartRecordT *record)
{
    uint8_t *at = record->data();
    const uint32_t port = std::min(channel, UDS_UART_PORTS - 1);
    record->fill(0);
    static_assert(sizeof "UART_LIDX_0" <= uartNameEnd_f - UDS_TEMPLATE_NAME_OFFSET);
    UdsRecordHeaderWrite(at, UDS_UART_RECORD_SIZE, port, UDS_CLASS_UART, uartNames_f[port],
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
    // Each offered speed at its index; one that no index names cannot be
    // selected and is left out.
    const uint32_t count = std::min(serial.speedCount, BOARD_SERIAL_SPEEDS_MAX);
    for (uint32_t offered = 0; offered < count; ++offered)
        for (uint32_t index = 0; index < BOARD_SERIAL_INDEX_SPEEDS.size(); ++index)
            if (BOARD_SERIAL_INDEX_SPEEDS[index] == serial.speeds[offered])
                speedEntryPut_f(at, index + 1, serial.speeds[offered], serial.huntSpeed);
}
