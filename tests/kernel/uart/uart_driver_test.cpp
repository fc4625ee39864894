// The UART driver on a model of one 16550 channel mapped on the board bus:
// the model keeps the registers the driver writes (with the divisor latch
// behind DLAB), a log of the writes, the bytes sent, and takes received
// bytes, line errors and modem signals from the test. Each test drives a
// freshly created port of channel 1 through the driver's operations and
// its interrupt service, and reads what the service would read.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "board_model.h"
#include "os.h"
#include "uart_driver.h"

namespace {

// The fake chip sits where no board model is mapped; the port description
// carries its address to the driver.
constexpr uint32_t channel1Base_f = BOARD_DUART0_BASE + 0x200;
constexpr uint32_t pllRatio_f = 10;

// Register offsets and bits of the chip as the model implements them.
constexpr uint32_t regData = 0, regIer = 1, regIdentify = 2, regLcr = 3, regMcr = 4, regLsr = 5,
                   regMsr = 6;
constexpr uint8_t lcrDlab = 0x80, lcrBreak = 0x40;
constexpr uint8_t ierReceived = 0x01, ierTransmitEmpty = 0x02;
constexpr uint8_t lsrDataReady = 0x01, lsrOverrun = 0x02, lsrParity = 0x04, lsrBreak = 0x10;
constexpr uint8_t lsrTransmitterEmpty = 0x60;
constexpr uint8_t iirNone = 0x01, iirTransmitEmpty = 0x02;
constexpr uint8_t msrCtsChanged = 0x01, msrCarrierChanged = 0x08, msrCts = 0x10, msrCarrier = 0x80;

struct writeT {
    uint32_t offset;
    uint8_t value;
    bool dlab;  // the divisor latch was selected when it was written
    bool operator==(const writeT &) const = default;
};

struct fakeUartT {
    uint8_t ier, lcr, mcr, fcr, dll, dlm, scratch;
    uint8_t iir = iirNone;
    uint8_t msr = 0;
    uint8_t lineErrors = 0;      // reported by the next line-status read
    bool holdingBusy = false;    // the transmitter takes no byte
    std::deque<uint8_t> line;    // received bytes not yet read
    std::vector<uint8_t> sent;
    std::vector<writeT> writes;
};

fakeUartT fake_f;

uint32_t FakeRead(void *context, uint32_t offset, uint32_t width)
{
    auto &uart = *static_cast<fakeUartT *>(context);
    if (width != 1)
        return 0xFF;
    const bool dlab = (uart.lcr & lcrDlab) != 0;
    switch (offset) {
    case regData: {
        if (dlab)
            return uart.dll;
        if (uart.line.empty())
            return 0;
        const uint8_t byte = uart.line.front();
        uart.line.pop_front();
        return byte;
    }
    case regIer:
        return dlab ? uart.dlm : uart.ier;
    case regIdentify:
        return uart.iir;
    case regLcr:
        return uart.lcr;
    case regMcr:
        return uart.mcr;
    case regLsr: {
        const uint8_t status = (uart.line.empty() ? 0 : lsrDataReady) | uart.lineErrors |
                               (uart.holdingBusy ? 0 : lsrTransmitterEmpty);
        uart.lineErrors = 0;
        return status;
    }
    case regMsr: {
        const uint8_t status = uart.msr;
        uart.msr &= 0xF0;  // the change bits clear when read
        return status;
    }
    default:
        return uart.scratch;
    }
}

void FakeWrite(void *context, uint32_t offset, uint32_t width, uint32_t value)
{
    auto &uart = *static_cast<fakeUartT *>(context);
    if (width != 1)
        return;
    const uint8_t byte = static_cast<uint8_t>(value);
    const bool dlab = (uart.lcr & lcrDlab) != 0;
    uart.writes.push_back({offset, byte, dlab});
    switch (offset) {
    case regData:
        if (dlab)
            uart.dll = byte;
        else
            uart.sent.push_back(byte);
        break;
    case regIer:
        (dlab ? uart.dlm : uart.ier) = byte;
        break;
    case regIdentify:
        uart.fcr = byte;
        break;
    case regLcr:
        uart.lcr = byte;
        break;
    case regMcr:
        uart.mcr = byte;
        break;
    default:
        uart.scratch = byte;
        break;
    }
}

// Speeds of the test board: entry 0 hunts at 38400; entry 4 has entry
// 5's signature but is not configured.
uartDrvSpeedTableT SpeedTable()
{
    uartDrvSpeedTableT table{};
    auto set = [&table](uint32_t entry, uint32_t speed, uint8_t signature, uint32_t valid) {
        table[entry].speed = speed;
        table[entry].signature = signature;
        table[entry].valid = valid;
    };
    set(0, 38400, 0, 1);
    set(1, 9600, 0x80, 1);
    set(2, 19200, 0xF8, 1);
    set(3, 38400, 0x0D, 1);
    set(4, 57600, 0x66, 0);
    set(5, 115200, 0x66, 1);
    return table;
}

uint32_t raises_f = 0;
void CountRaise(void *argument) { ++*static_cast<uint32_t *>(argument); }

class UartDrvFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT board{pllRatio_f};
        ASSERT_TRUE(BoardModelInitialise(&board));
        static const BOOL mapped = [] {
            const boardModelDeviceT device{"uart-test", channel1Base_f, channel1Base_f + 7,
                                           FakeRead, FakeWrite, &fake_f};
            return BoardBusDeviceAdd(&device);
        }();
        ASSERT_TRUE(mapped);
        fake_f = fakeUartT{};
        raises_f = 0;
        uartDrvPortDescriptionT description{};
        description.channel = 1;
        description.registerBase = channel1Base_f;
        description.autoFlow = AutoFlow();
        description.speeds = SpeedTable();
        ASSERT_EQ(UartDrvPortCreate(&description, &port), UART_DRV_STATUS_SUCCESS);
        ASSERT_EQ(UartDrvEventHookSet(port, CountRaise, &raises_f), UART_DRV_STATUS_SUCCESS);
    }

    virtual uint32_t AutoFlow() const { return 0; }

    void Program()
    {
        ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_PROGRAM, 0), UART_DRV_STATUS_SUCCESS);
        fake_f.writes.clear();
    }

    // Bytes (and line errors) arrive and the chip interrupts.
    void Receive(std::vector<uint8_t> bytes, uint8_t errors = 0)
    {
        fake_f.line.insert(fake_f.line.end(), bytes.begin(), bytes.end());
        fake_f.lineErrors = errors;
        UartDrvInterrupt();
    }

    std::vector<uint32_t> Events()
    {
        uint32_t codes[16] = {};
        uint32_t moved = 0;
        EXPECT_EQ(UartDrvEventRead(port, UART_DRV_EVENT_READ_CODES, codes, sizeof codes, &moved),
                  UART_DRV_STATUS_SUCCESS);
        return {codes, codes + moved};
    }

    std::vector<uint8_t> Received()
    {
        std::vector<uint8_t> buffer(4 + UART_DRV_FIFO_SIZE);
        EXPECT_EQ(UartDrvBufferRead(port, 0, buffer.data(), buffer.size()),
                  UART_DRV_STATUS_SUCCESS);
        uint32_t count = 0;
        std::memcpy(&count, buffer.data(), 4);
        return {buffer.begin() + 4, buffer.begin() + 4 + count};
    }

    uint32_t Status(uint32_t kind)
    {
        uint32_t value = 0xDEAD;
        EXPECT_EQ(UartDrvStatusRead(port, kind, &value), UART_DRV_STATUS_SUCCESS);
        return value;
    }

    uartDrvStatusT Write(std::vector<uint8_t> bytes)
    {
        return UartDrvBufferWrite(port, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    uint32_t Divisor() const { return fake_f.dll | (fake_f.dlm << 8); }

    uartDrvPortT *port = nullptr;
};

using UartDrvEvents = UartDrvFixture;
using UartDrvChip = UartDrvFixture;
using UartDrvReceive = UartDrvFixture;
using UartDrvTransmit = UartDrvFixture;
using UartDrvStatus = UartDrvFixture;

class UartDrvChipAutoFlow : public UartDrvFixture {
protected:
    uint32_t AutoFlow() const override { return 1; }
};

// ---------------------------------------------------------------- events

TEST_F(UartDrvEvents, NinthPendingEventIsCountedAsOverflowAndDropped)
{
    const uint32_t posted[] = {2, 3, 4, 5, 6, 7, 8, 9};
    for (const uint32_t event : posted)
        UartDrvEventPost(port, event);
    UartDrvEventPost(port, UART_DRV_EVENT_RECEIVE_FULL);
    EXPECT_EQ(port->eventOverflows, 1u);
    EXPECT_EQ(Events(), std::vector<uint32_t>(std::begin(posted), std::end(posted)));
}

TEST_F(UartDrvEvents, ConsecutiveReceivedDataEventsCoalesce)
{
    UartDrvEventPost(port, UART_DRV_EVENT_RECEIVED);
    UartDrvEventPost(port, UART_DRV_EVENT_RECEIVED);
    UartDrvEventPost(port, UART_DRV_EVENT_BREAK);
    UartDrvEventPost(port, UART_DRV_EVENT_RECEIVED);
    UartDrvEventPost(port, UART_DRV_EVENT_RECEIVED);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{1, 2, 1}));
    EXPECT_EQ(port->eventOverflows, 0u);
}

// While the service has not read its events, received data and a drained
// transmitter keep coming in turn (input echoed and paced out); they are
// notices, so the FIFO keeps room for a line change that follows them.
TEST_F(UartDrvEvents, ALineChangeAfterManyDataNoticesIsKept)
{
    struct caseT {
        const char *name;
        std::vector<uint32_t> notices;
        std::vector<uint32_t> read;  // what the service reads, the line change last
    };
    const caseT cases[] = {
        {"received and drained in turn", {1, 9, 1, 9, 1, 9, 1, 9, 1, 9}, {1, 9, 5}},
        {"drained again and again", {9, 9, 9, 9, 9, 9, 9, 9, 9}, {9, 5}},
        {"a break between", {1, 9, 2, 1, 9, 1, 9}, {1, 9, 2, 1, 9, 5}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        for (const uint32_t event : c.notices)
            UartDrvEventPost(port, event);
        UartDrvEventPost(port, UART_DRV_EVENT_LINE_DOWN);
        EXPECT_EQ(Events(), c.read);
    }
    EXPECT_EQ(port->eventOverflows, 0u);
}

// The hook is called once per batch; reading the events re-arms it.
TEST_F(UartDrvEvents, HookIsRaisedOncePerBatchUntilRead)
{
    UartDrvEventPost(port, UART_DRV_EVENT_BREAK);
    UartDrvEventPost(port, UART_DRV_EVENT_RING);
    EXPECT_EQ(raises_f, 1u);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{2, 3}));
    UartDrvEventPost(port, UART_DRV_EVENT_RING);
    EXPECT_EQ(raises_f, 2u);
}

TEST_F(UartDrvEvents, EventReadTakesWhatTheBufferHoldsAndRefusesOtherKinds)
{
    UartDrvEventPost(port, UART_DRV_EVENT_BREAK);
    UartDrvEventPost(port, UART_DRV_EVENT_RING);
    UartDrvEventPost(port, UART_DRV_EVENT_OVERRUN);
    uint32_t codes[2] = {};
    uint32_t moved = 0;
    EXPECT_EQ(UartDrvEventRead(port, 2, codes, sizeof codes, &moved), UART_DRV_STATUS_BAD_OPTION);
    ASSERT_EQ(UartDrvEventRead(port, UART_DRV_EVENT_READ_CODES, codes, 7, &moved),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(codes[0], 2u);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{3, 7}));
}

// ---------------------------------------------------------------- chip programming

TEST_F(UartDrvChip, ProgrammingWritesTheSequenceAndTheDivisor)
{
    EXPECT_EQ(port->clock, pllRatio_f * 33333000u);
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_PROGRAM, 0), UART_DRV_STATUS_SUCCESS);
    // 9600 baud at 10 x 33.333 MHz: (333330000 / 9608) / 16 = 2168.
    EXPECT_EQ(Divisor(), 2168u);
    const std::vector<writeT> expected{
        {regIer, 0x00, false},  {regIdentify, 0x87, false}, {regLcr, 0x80, false},
        {regData, 0x78, true},  {regIer, 0x08, true},       {regLcr, 0x00, true},
        {regLcr, 0x03, false},  {regMcr, 0x00, false},      {regIer, 0x0D, false},
    };
    EXPECT_EQ(fake_f.writes, expected);
}

TEST_F(UartDrvChipAutoFlow, AutoFlowSetsTheModemControlFlowBit)
{
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_PROGRAM, 0), UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(fake_f.mcr, 0x20);
}

TEST_F(UartDrvChip, LineControlFollowsTheCodes)
{
    struct caseT {
        uint32_t dataBits, stopBits, parity;
        uint8_t lcr;
    };
    const caseT cases[] = {
        {0, 0, 0, 0x00}, {1, 1, 1, 0x01}, {2, 2, 2, 0x0E}, {3, 3, 3, 0x1F},
        {3, 1, 4, 0x2B}, {3, 1, 5, 0x3B}, {0, 2, 3, 0x1C},
    };
    for (const caseT &c : cases) {
        UartDrvStatusWrite(port, UART_DRV_WRITE_DATA_BITS, c.dataBits);
        UartDrvStatusWrite(port, UART_DRV_WRITE_STOP_BITS, c.stopBits);
        UartDrvStatusWrite(port, UART_DRV_WRITE_PARITY, c.parity);
        UartDrvStatusWrite(port, UART_DRV_WRITE_PROGRAM, 0);
        EXPECT_EQ(fake_f.lcr, c.lcr) << c.dataBits << c.stopBits << c.parity;
    }
    EXPECT_EQ(Status(UART_DRV_READ_DATA_BITS), 0u);
    EXPECT_EQ(Status(UART_DRV_READ_STOP_BITS), 2u);
    EXPECT_EQ(Status(UART_DRV_READ_PARITY), 3u);
}

// Sending: the bytes go out with the transmit-empty interrupt on; a
// reprogramming keeps it on; the interrupt that finds the FIFO empty
// reports the drain and turns it off.
TEST_F(UartDrvChip, TransmitEmptyInterruptIsOnOnlyWhileSending)
{
    Program();
    fake_f.holdingBusy = true;
    ASSERT_EQ(Write({'a', 'b'}), UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(fake_f.ier, 0x0F);
    EXPECT_TRUE(fake_f.sent.empty());
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_PROGRAM, 0), UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(fake_f.ier, 0x0F);

    fake_f.holdingBusy = false;
    fake_f.iir = iirTransmitEmpty;
    UartDrvInterrupt();
    EXPECT_EQ(fake_f.sent, (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(fake_f.ier, 0x0F);
    UartDrvInterrupt();
    EXPECT_EQ(fake_f.ier, 0x0D);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_DRAINED}));
}

TEST_F(UartDrvChip, UnprogrammedChannelIsNotServed)
{
    fake_f.line = {'x'};
    fake_f.msr = msrCarrierChanged;
    UartDrvInterrupt();
    EXPECT_EQ(fake_f.line.size(), 1u);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(raises_f, 0u);
}

// ---------------------------------------------------------------- reception

TEST_F(UartDrvReceive, BurstOfBytesIsQueuedWithOneEvent)
{
    Program();
    Receive({'h', 'e', 'l', 'l', 'o'});
    Receive({'!'});
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_RECEIVED}));
    EXPECT_EQ(raises_f, 1u);
    EXPECT_EQ(Received(), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '!'}));
}

TEST_F(UartDrvReceive, LineErrorsArePostedBeforeTheByteIsQueued)
{
    Program();
    Receive({'a'}, lsrOverrun | lsrParity);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_OVERRUN,
                                               UART_DRV_EVENT_PARITY_ERROR,
                                               UART_DRV_EVENT_RECEIVED}));
    EXPECT_EQ(Received(), (std::vector<uint8_t>{'a'}));
}

// A byte the full FIFO cannot take waits in the chip, with the receive
// interrupt off, until the service has read the FIFO: nothing is lost.
TEST_F(UartDrvReceive, FullReceiveFifoHoldsTheByteInTheChipUntilTheFifoIsRead)
{
    Program();
    Receive(std::vector<uint8_t>(UART_DRV_FIFO_SIZE, 'x'));
    Events();
    Receive({'y'});
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(fake_f.ier & ierReceived, 0);
    EXPECT_EQ(fake_f.line.size(), 1u);
    Receive({'z'});  // a later interrupt leaves the held bytes where they are
    EXPECT_EQ(fake_f.line.size(), 2u);
    const std::vector<uint8_t> received = Received();
    EXPECT_EQ(received.size(), UART_DRV_FIFO_SIZE);
    EXPECT_EQ(received.back(), 'x');
    EXPECT_EQ(fake_f.ier & ierReceived, ierReceived);
    UartDrvInterrupt();  // the chip interrupts again for the waiting bytes
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_RECEIVED}));
    EXPECT_EQ(Received(), (std::vector<uint8_t>{'y', 'z'}));
}

TEST_F(UartDrvReceive, BufferReadRefusesOtherOptions)
{
    uint8_t buffer[8] = {};
    EXPECT_EQ(UartDrvBufferRead(port, 1, buffer, sizeof buffer), UART_DRV_STATUS_BAD_OPTION);
}

TEST_F(UartDrvReceive, XonXoffStopAndRestartTheTransmitterAndAreNotStored)
{
    Program();
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_TRANSMIT_FLOW, UART_DRV_FLOW_XON_XOFF),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(fake_f.mcr & 0x02, 0x02);  // RTS raised with the new mode
    Receive({0x13});
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 0u);
    ASSERT_EQ(Write({'o', 'k'}), UART_DRV_STATUS_SUCCESS);
    EXPECT_TRUE(fake_f.sent.empty());
    Receive({0x11});
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 1u);
    EXPECT_EQ(fake_f.sent, (std::vector<uint8_t>{'o', 'k'}));
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(UartDrvReceive, WithoutXonXoffModeTheControlBytesAreData)
{
    Program();
    Receive({0x13, 0x11});
    EXPECT_EQ(Received(), (std::vector<uint8_t>{0x13, 0x11}));
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 1u);
}

TEST_F(UartDrvReceive, CarrierGatesReceptionInDcdMode1)
{
    Program();
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_DCD_MODE, UART_DRV_DCD_GATES_RECEIVE),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_DOWN}));
    Receive({'a'});
    EXPECT_TRUE(Received().empty());
    fake_f.msr = msrCarrier | msrCarrierChanged;
    Receive({'b'});
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_UP, UART_DRV_EVENT_RECEIVED}));
    EXPECT_EQ(Received(), (std::vector<uint8_t>{'b'}));
}

// A break reports event 2; a second one hunts at entry 0's speed with the
// transmitter held; a carriage return read as entry 5's signature (entry 4
// has it too but is not configured) selects 115200 and frees the
// transmitter.
TEST_F(UartDrvReceive, SecondBreakHuntsAndCarriageReturnSignatureSelectsTheSpeed)
{
    Program();
    Receive({}, lsrBreak);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_BREAK}));
    EXPECT_EQ(Status(UART_DRV_READ_NOT_AUTOBAUDING), 0u);

    Receive({}, lsrBreak);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(port->speed, 38400u);
    EXPECT_EQ(Divisor(), (pllRatio_f * 33333000u / (38400 + 8)) / 16);
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 0u);

    Receive({0x42});  // no signature: keeps waiting
    EXPECT_EQ(Status(UART_DRV_READ_NOT_AUTOBAUDING), 0u);
    EXPECT_EQ(port->speed, 38400u);

    Receive({0x66});
    EXPECT_EQ(Status(UART_DRV_READ_NOT_AUTOBAUDING), 1u);
    EXPECT_EQ(port->speed, 115200u);
    EXPECT_EQ(Divisor(), (pllRatio_f * 33333000u / (115200 + 8)) / 16);
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 1u);
    EXPECT_EQ(Status(UART_DRV_READ_SPEED_INDEX), 5u);
    EXPECT_TRUE(Received().empty());  // the autobaud bytes are not data
}

// The first byte after a break is its residue and is dropped, whether it
// comes with the break's line status or after it.
TEST_F(UartDrvReceive, ByteAfterABreakIsDroppedAndReceptionResumes)
{
    Program();
    Receive({}, lsrBreak);
    EXPECT_EQ(Status(UART_DRV_READ_NOT_AUTOBAUDING), 0u);
    Receive({'z'});
    EXPECT_EQ(Status(UART_DRV_READ_NOT_AUTOBAUDING), 1u);
    Receive({'a'});
    Receive({0x00}, lsrBreak);
    Receive({'b'});
    EXPECT_EQ(Received(), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_BREAK, UART_DRV_EVENT_RECEIVED,
                                               UART_DRV_EVENT_BREAK, UART_DRV_EVENT_RECEIVED}));
}

// ---------------------------------------------------------------- transmission

TEST_F(UartDrvTransmit, BufferWriteThatDoesNotFitIsRefusedWhole)
{
    Program();
    fake_f.holdingBusy = true;
    EXPECT_EQ(Write(std::vector<uint8_t>(1024, 'a')), UART_DRV_STATUS_NO_ROOM);
    EXPECT_EQ(UartFifoCount(&port->transmitFifo), 0u);
    EXPECT_EQ(fake_f.ier, 0x0D);
    EXPECT_EQ(Write(std::vector<uint8_t>(1023, 'a')), UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(Write({'b'}), UART_DRV_STATUS_NO_ROOM);
}

TEST_F(UartDrvTransmit, BreakWriteHoldsTheLineAndEndingItSendsQueuedBytes)
{
    Program();
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_BREAK, UART_DRV_SIGNAL_ON),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(fake_f.lcr & lcrBreak, lcrBreak);
    EXPECT_EQ(fake_f.ier & ierTransmitEmpty, 0);
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 0u);
    ASSERT_EQ(Write({'q', 'r'}), UART_DRV_STATUS_SUCCESS);
    EXPECT_TRUE(fake_f.sent.empty());

    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_BREAK, 0), UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(fake_f.lcr, 0x03);
    EXPECT_EQ(fake_f.sent, (std::vector<uint8_t>{'q', 'r'}));
    EXPECT_EQ(fake_f.ier, 0x0F);
}

TEST_F(UartDrvTransmit, CtsFlowModeFollowsTheCtsLine)
{
    Program();
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_TRANSMIT_FLOW, UART_DRV_FLOW_CTS),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(Status(UART_DRV_READ_TRANSMIT_ALLOWED), 0u);  // CTS is off
    ASSERT_EQ(Write({'c'}), UART_DRV_STATUS_SUCCESS);
    EXPECT_TRUE(fake_f.sent.empty());
    fake_f.msr = msrCts | msrCtsChanged;
    UartDrvInterrupt();
    EXPECT_EQ(fake_f.sent, (std::vector<uint8_t>{'c'}));
}

// ---------------------------------------------------------------- status kinds

TEST_F(UartDrvStatus, SpeedEntriesNotConfiguredAreRefused)
{
    struct caseT {
        uint32_t entry;
        uartDrvStatusT set, check;
    };
    const caseT cases[] = {
        {2, UART_DRV_STATUS_SUCCESS, UART_DRV_STATUS_SUCCESS},
        {4, UART_DRV_STATUS_SPEED_REFUSED, UART_DRV_STATUS_SPEED_NOT_CONFIGURED},
        {7, UART_DRV_STATUS_SPEED_REFUSED, UART_DRV_STATUS_SPEED_NOT_CONFIGURED},
        {20, UART_DRV_STATUS_SPEED_REFUSED, UART_DRV_STATUS_SPEED_NOT_CONFIGURED},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_SPEED_CHECK, c.entry), c.check) << c.entry;
        EXPECT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_SPEED, c.entry), c.set) << c.entry;
    }
    EXPECT_EQ(port->speed, 19200u);
    EXPECT_EQ(Status(UART_DRV_READ_SPEED_INDEX), 2u);
    port->speed = 300;
    EXPECT_EQ(Status(UART_DRV_READ_SPEED_INDEX), UART_DRV_SPEED_INDEX_NONE);
}

// A change is reported once, whether the new DCD mode, the poll or the
// modem-status interrupt saw it first.
TEST_F(UartDrvStatus, CarrierPollReportsAChangeOnce)
{
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_DCD_MODE, UART_DRV_DCD_GATES_RECEIVE),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_DOWN}));
    EXPECT_EQ(Status(UART_DRV_READ_CARRIER_POLL), UART_DRV_SIGNAL_OFF);
    EXPECT_TRUE(Events().empty()) << "the mode's report was the change";

    fake_f.msr = msrCarrier;
    EXPECT_EQ(Status(UART_DRV_READ_CARRIER_POLL), UART_DRV_SIGNAL_ON);
    EXPECT_EQ(Status(UART_DRV_READ_CARRIER_POLL), UART_DRV_SIGNAL_ON);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_UP}));

    Program();
    fake_f.msr = msrCarrierChanged;
    UartDrvInterrupt();
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_DOWN}));
    EXPECT_EQ(Status(UART_DRV_READ_CARRIER_POLL), UART_DRV_SIGNAL_OFF);
    EXPECT_TRUE(Events().empty()) << "the interrupt's report was the change";
}

// DSR is the line: each change is a line event, and a change whose state
// is the one last reported (the line dropped and came back before the
// interrupt was served) reports both edges.
TEST_F(UartDrvStatus, ALineDropShorterThanTheInterruptIsStillReported)
{
    Program();
    constexpr uint8_t dsrChanged = 0x02, dsr = 0x20;
    fake_f.msr = dsrChanged;
    UartDrvInterrupt();
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_DOWN}));
    fake_f.msr = dsr | dsrChanged;
    UartDrvInterrupt();
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_UP}));
    fake_f.msr = dsr | dsrChanged;
    UartDrvInterrupt();
    EXPECT_EQ(Events(), (std::vector<uint32_t>{UART_DRV_EVENT_LINE_DOWN, UART_DRV_EVENT_LINE_UP}));
}

TEST_F(UartDrvStatus, DtrAndRtsDriveTheModemControlBits)
{
    UartDrvStatusWrite(port, UART_DRV_WRITE_DTR, UART_DRV_SIGNAL_ON);
    UartDrvStatusWrite(port, UART_DRV_WRITE_RTS, UART_DRV_SIGNAL_ON);
    EXPECT_EQ(fake_f.mcr, 0x03);
    UartDrvStatusWrite(port, UART_DRV_WRITE_DTR, UART_DRV_SIGNAL_OFF);
    EXPECT_EQ(fake_f.mcr, 0x02);
}

TEST_F(UartDrvStatus, UnknownWriteKindRaisesARecoverableTrapAndAnswers0)
{
    OsExceptionHistoryClear();
    EXPECT_EQ(UartDrvStatusWrite(port, 99, 1), UART_DRV_STATUS_SUCCESS);
    osExceptionT raised[4] = {};
    ASSERT_EQ(OsExceptionHistoryGet(raised, 4), 1u);
    EXPECT_EQ(raised[0].code & OS_EXCEPTION_RECOVERABLE, OS_EXCEPTION_RECOVERABLE);
}

TEST(UartDrvCreate, UnknownChannelTypeOrChannelIsRefused)
{
    uartDrvPortDescriptionT description{};
    uartDrvPortT *port = nullptr;
    description.channelType = 1;
    EXPECT_EQ(UartDrvPortCreate(&description, &port), UART_DRV_STATUS_BAD_PORT);
    description.channelType = 0;
    description.channel = 2;
    EXPECT_EQ(UartDrvPortCreate(&description, &port), UART_DRV_STATUS_BAD_PORT);
    EXPECT_EQ(port, nullptr);
}

}  // namespace
