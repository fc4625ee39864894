// The DUART's channels as a 16550 driver and the far end see them: the
// registers, the interrupt line through a connected handler, bytes through
// a socketpair endpoint, and the UART driver running on channel 1.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board_model.h"
#include "uart_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CHANNEL = 1;
constexpr uint32_t DATA = 0, IER = 1, IIR = 2, FCR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6,
                   SCRATCH = 7;
constexpr uint8_t LINES_UP = BOARD_DUART_INPUT_CTS | BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD;
constexpr uint32_t PLL_RATIO = 8;
constexpr uint32_t CLOCK_HZ = PLL_RATIO * 33333000;

uint8_t Reg(uint32_t offset)
{
    return BoardBusRead8(BoardDuartBase(CHANNEL) + offset);
}

void Set(uint32_t offset, uint8_t value)
{
    BoardBusWrite8(BoardDuartBase(CHANNEL) + offset, value);
}

void Receive(const std::string &bytes)
{
    ASSERT_TRUE(BoardModelDuartReceive(CHANNEL, reinterpret_cast<const uint8_t *>(bytes.data()),
                                       bytes.size()));
}

void VectorMaskSet(bool masked)
{
    BoardBusWrite32(BoardPicVectorRegister(BOARD_DUART_VECTOR),
                    (masked ? BOARD_PIC_MASK : 0) | 5u << 16);
}

template <typename predicateT>
bool WaitUntil(predicateT predicate)
{
    for (int round = 0; round < 500; round++) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return predicate();
}

// Channel 1 from a known state: no endpoint, FIFOs on and empty (trigger
// level 8), no
// interrupts enabled, the peer's lines up and nothing pending.
class BoardDuart : public testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {PLL_RATIO};
        ASSERT_TRUE(BoardModelInitialise(&config));
        ASSERT_TRUE(BoardModelDuartEndpointSet(CHANNEL, -1));
        ASSERT_TRUE(BoardModelDuartPeerSpeedSet(CHANNEL, 0));
        ASSERT_TRUE(BoardModelDuartLoopbackSet(CHANNEL, FALSE));
        ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, LINES_UP));
        Set(IER, 0);
        Set(LCR, 0);
        Set(MCR, 0);
        Set(FCR, 0x87);
        Reg(LSR);
        Reg(MSR);
        ASSERT_EQ(Reg(IIR), 0xC1);
    }

    void TearDown() override
    {
        BoardInterruptDisconnect(BOARD_DUART_VECTOR);
        VectorMaskSet(true);
        BoardModelDuartEndpointSet(CHANNEL, -1);
        Set(IER, 0);
    }

    // A socketpair: the channel's end is attached, the test keeps the other.
    int Attach()
    {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        fds_.assign({ends[0], ends[1]});
        EXPECT_TRUE(BoardModelDuartEndpointSet(CHANNEL, ends[0]));
        return ends[1];
    }

    // What the channel has sent to the far end so far (up to `count` bytes).
    std::string PeerRead(int fd, size_t count)
    {
        std::string text;
        WaitUntil([&] {
            char buffer[256];
            const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            return text.size() >= count;
        });
        return text;
    }

    ~BoardDuart() override
    {
        for (const int fd : fds_)
            close(fd);
    }

    std::vector<int> fds_;
};

// ---------------------------------------------------------------- registers

TEST_F(BoardDuart, DivisorLatchGivesTheSpeed)
{
    Set(IER, 0x05);
    Set(LCR, 0x83);
    Set(DATA, 0xC8);
    Set(IER, 0x06);
    EXPECT_EQ(Reg(DATA), 0xC8);
    EXPECT_EQ(Reg(IER), 0x06);
    Set(LCR, 0x03);
    EXPECT_EQ(Reg(IER), 0x05) << "DLAB off shows IER again";
    Set(MCR, 0x03);
    Set(SCRATCH, 0x5A);
    EXPECT_EQ(Reg(SCRATCH), 0x5A);

    boardDuartLinesT lines {};
    ASSERT_TRUE(BoardModelDuartLinesGet(CHANNEL, &lines));
    EXPECT_EQ(lines.speed, CLOCK_HZ / (16 * 0x06C8));
    EXPECT_EQ(lines.lcr, 0x03);
    EXPECT_EQ(lines.mcr, 0x03);
    EXPECT_TRUE(lines.dtr);
    EXPECT_TRUE(lines.rts);
    EXPECT_FALSE(lines.breakOn);
    EXPECT_FALSE(BoardModelDuartLinesGet(2, &lines)) << "the DUART has two channels";
}

// With every cause present at once, each read that clears the highest
// one shows the next, in a 16550's order.
TEST_F(BoardDuart, IdentificationFollowsPriority)
{
    ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, LINES_UP & ~BOARD_DUART_INPUT_CTS));
    ASSERT_TRUE(BoardModelDuartErrorReceive(CHANNEL, 'p', BOARD_DUART_ERROR_PARITY));
    Set(IER, 0x0F);
    EXPECT_EQ(Reg(IIR), 0xC6) << "line status";
    EXPECT_EQ(Reg(LSR), 0x01 | 0x04 | 0x60 | 0x80);
    EXPECT_EQ(Reg(IIR), 0xCC) << "one byte under the trigger level: character time-out";
    EXPECT_EQ(Reg(DATA), 'p');
    EXPECT_EQ(Reg(IIR), 0xC2) << "transmit empty, cleared by this read";
    EXPECT_EQ(Reg(IIR), 0xC0) << "modem status";
    EXPECT_EQ(Reg(MSR), BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD | 0x01);
    EXPECT_EQ(Reg(IIR), 0xC1) << "nothing pending";
    Set(FCR, 0x00);
    EXPECT_EQ(Reg(IIR), 0x01) << "FIFOs off";
}

TEST_F(BoardDuart, ReceiveTriggerLevels)
{
    struct caseT {
        uint8_t fcr;
        uint32_t level;
    };
    for (const caseT &c : {caseT {0x07, 1}, caseT {0x47, 4}, caseT {0x87, 8}, caseT {0xC7, 14}}) {
        Set(FCR, c.fcr);
        Set(IER, 0x01);
        Receive(std::string(c.level - 1, 'x'));
        EXPECT_EQ(Reg(IIR), c.level == 1 ? 0xC1 : 0xCC) << "level " << c.level;
        Receive("y");
        EXPECT_EQ(Reg(IIR), 0xC4) << "level " << c.level;
        for (uint32_t byte = 0; byte < c.level; byte++)
            Reg(DATA);
        EXPECT_EQ(Reg(LSR) & 0x01, 0) << "level " << c.level;
    }
}

TEST_F(BoardDuart, LineErrorsShowWithTheirByte)
{
    for (const uint8_t error : {BOARD_DUART_ERROR_PARITY, BOARD_DUART_ERROR_FRAMING}) {
        Receive("a");
        ASSERT_TRUE(BoardModelDuartErrorReceive(CHANNEL, 'b', error));
        EXPECT_EQ(Reg(LSR), 0x61 | 0x80) << "the head byte is good; an error waits in the FIFO";
        EXPECT_EQ(Reg(DATA), 'a');
        EXPECT_EQ(Reg(LSR), 0x61 | 0x80 | error);
        EXPECT_EQ(Reg(LSR), 0x61) << "shown once";
        EXPECT_EQ(Reg(DATA), 'b');
    }

    Receive(std::string(17, 'o'));
    EXPECT_EQ(Reg(LSR), 0x63) << "the 17th byte overran the FIFO";
    EXPECT_EQ(Reg(LSR), 0x61);
    for (int byte = 0; byte < 16; byte++)
        EXPECT_EQ(Reg(DATA), 'o');
    EXPECT_EQ(Reg(LSR), 0x60) << "the overrunning byte is lost";

    Set(FCR, 0x00);
    Receive("12");
    EXPECT_EQ(Reg(LSR), 0x63) << "without FIFOs the holding register takes one byte";
    EXPECT_EQ(Reg(DATA), '1');

    ASSERT_TRUE(BoardModelDuartBreakReceive(CHANNEL));
    EXPECT_EQ(Reg(LSR), 0x71);
    EXPECT_EQ(Reg(DATA), 0x00) << "a break arrives as a zero byte";
}

TEST_F(BoardDuart, ModemStatusChangesClearWhenRead)
{
    struct caseT {
        uint8_t inputs;
        uint8_t expected;
    };
    constexpr uint8_t CTS = BOARD_DUART_INPUT_CTS, DSR = BOARD_DUART_INPUT_DSR,
                      RI = BOARD_DUART_INPUT_RI, DCD = BOARD_DUART_INPUT_DCD;
    const caseT cases[] = {
        {DSR | DCD, DSR | DCD | 0x01},
        {CTS | DSR | DCD, CTS | DSR | DCD | 0x01},
        {CTS | DCD, CTS | DCD | 0x02},
        {CTS, CTS | 0x08},
        {CTS | RI, CTS | RI},               // RI's leading edge sets nothing
        {CTS, CTS | 0x04},                  // its trailing edge does
        {CTS, CTS},
    };
    Set(IER, 0x08);
    for (const caseT &c : cases) {
        ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, c.inputs));
        EXPECT_EQ(Reg(IIR), (c.expected & 0x0F) != 0 ? 0xC0 : 0xC1) << int(c.inputs);
        EXPECT_EQ(Reg(MSR), c.expected) << int(c.inputs);
        EXPECT_EQ(Reg(MSR), c.expected & 0xF0) << int(c.inputs);
    }
}

// ---------------------------------------------------------------- the far end

TEST_F(BoardDuart, EndpointCarriesBytesBothWays)
{
    const int peer = Attach();
    for (const char byte : std::string("to the peer"))
        Set(DATA, static_cast<uint8_t>(byte));
    EXPECT_EQ(PeerRead(peer, 11), "to the peer");

    ASSERT_EQ(send(peer, "from it", 7, 0), 7);
    std::string received;
    ASSERT_TRUE(WaitUntil([&] {
        while ((Reg(LSR) & 0x01) != 0)
            received.push_back(static_cast<char>(Reg(DATA)));
        return received.size() >= 7;
    }));
    EXPECT_EQ(received, "from it");

    ASSERT_TRUE(BoardModelDuartEndpointSet(CHANNEL, -1));
    Set(DATA, 'z');
    std::this_thread::sleep_for(20ms);
    char byte = 0;
    EXPECT_EQ(recv(peer, &byte, 1, MSG_DONTWAIT), -1) << "detached: the channel sends nowhere";
}

// A loopback plug in the port: what the channel sends comes back on its
// own receive line and not to the far end, the outputs drive the inputs
// (RTS to CTS; DTR to DSR, DCD and RI) whatever the far end sets, and with
// the plug out the far end has the line again.
TEST_F(BoardDuart, LoopbackPlugTurnsBytesAndSignalsRound)
{
    const int peer = Attach();
    ASSERT_TRUE(BoardModelDuartLoopbackSet(CHANNEL, TRUE));
    const std::string text = "<Testing asyn0>";
    for (const char byte : text)
        Set(DATA, static_cast<uint8_t>(byte));
    std::string looped;
    while ((Reg(LSR) & 0x01) != 0)
        looped.push_back(static_cast<char>(Reg(DATA)));
    EXPECT_EQ(looped, text);

    struct caseT {
        uint8_t mcr;
        uint8_t inputs;
    };
    constexpr uint8_t DTR = 0x01, RTS = 0x02;
    constexpr uint8_t DTR_WIRED = BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD | BOARD_DUART_INPUT_RI;
    for (const caseT &c : {caseT{0, 0}, caseT{RTS, BOARD_DUART_INPUT_CTS}, caseT{0, 0}, caseT{DTR, DTR_WIRED},
                           caseT{DTR | RTS, static_cast<uint8_t>(DTR_WIRED | BOARD_DUART_INPUT_CTS)}}) {
        Set(MCR, c.mcr);
        EXPECT_EQ(Reg(MSR) & 0xF0, c.inputs) << "MCR " << int{c.mcr};
    }
    ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, 0));
    EXPECT_EQ(Reg(MSR) & 0xF0, DTR_WIRED | BOARD_DUART_INPUT_CTS) << "the far end is not connected";

    ASSERT_TRUE(BoardModelDuartLoopbackSet(CHANNEL, FALSE));
    ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, LINES_UP));
    EXPECT_EQ(Reg(MSR) & 0xF0, LINES_UP);
    Set(DATA, 'x');
    EXPECT_EQ(PeerRead(peer, 1), "x") << "the looped text never reached the far end";
    EXPECT_EQ(Reg(LSR) & 0x01, 0) << "and the byte sent now does not come back";
}

// A far end that does not read holds nothing up: the line keeps a bounded
// backlog for it and drops the rest, and the writes to the chip return.
TEST_F(BoardDuart, FarEndThatDoesNotReadHoldsNothingUp)
{
    const int peer = Attach();
    constexpr size_t SENT = 600 * 1024;
    for (size_t count = 0; count < SENT; ++count)
        Set(DATA, static_cast<uint8_t>('a' + count % 26));
    const std::string arrived = PeerRead(peer, SENT);
    EXPECT_GT(arrived.size(), 0u);
    EXPECT_LT(arrived.size(), SENT) << "the line dropped what the far end left unread";
    EXPECT_EQ(arrived.substr(0, 26), "abcdefghijklmnopqrstuvwxyz");
    ASSERT_TRUE(BoardModelDuartEndpointSet(CHANNEL, -1));
}

TEST_F(BoardDuart, BreakAndAutoFlowHoldTheTransmitter)
{
    const int peer = Attach();
    Set(LCR, 0x43);
    boardDuartLinesT lines {};
    ASSERT_TRUE(BoardModelDuartLinesGet(CHANNEL, &lines));
    EXPECT_TRUE(lines.breakOn);
    Set(DATA, 'b');
    EXPECT_EQ(Reg(LSR) & 0x60, 0) << "held while the line is in break";
    Set(LCR, 0x03);
    EXPECT_EQ(PeerRead(peer, 1), "b");

    Set(MCR, 0x22);
    ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, LINES_UP & ~BOARD_DUART_INPUT_CTS));
    Set(IER, 0x02);
    EXPECT_EQ(Reg(IIR), 0xC2);
    Set(DATA, 'c');
    EXPECT_EQ(Reg(LSR) & 0x60, 0) << "auto flow waits for CTS";
    EXPECT_EQ(Reg(IIR), 0xC1);
    ASSERT_TRUE(BoardModelDuartInputsSet(CHANNEL, LINES_UP));
    EXPECT_EQ(PeerRead(peer, 1), "c");
    EXPECT_EQ(Reg(LSR) & 0x60, 0x60);
    EXPECT_EQ(Reg(IIR), 0xC2) << "the transmitter emptied";
}

// A carriage return sent at 4800 reads as 0xE6 at 9600; one sent at 19200
// has an edge where the receiver samples and reads as noise, like any
// other byte.
TEST_F(BoardDuart, PeerAtAnotherSpeedSendsSignatures)
{
    constexpr uint8_t SIGNATURE = 0xE6;
    auto speedSet = [](uint32_t divisor) {
        Set(LCR, 0x83);
        Set(DATA, static_cast<uint8_t>(divisor & 0xFF));
        Set(IER, static_cast<uint8_t>(divisor >> 8));
        Set(LCR, 0x03);
    };
    speedSet(CLOCK_HZ / 16 / 9600);
    ASSERT_TRUE(BoardModelDuartPeerSpeedSet(CHANNEL, 4800));
    Receive("\rx");
    EXPECT_EQ(Reg(DATA), SIGNATURE);
    EXPECT_EQ(Reg(LSR), 0x61 | 0x80 | BOARD_DUART_ERROR_FRAMING) << "noise";
    EXPECT_EQ(Reg(DATA), 0xFF);
    ASSERT_TRUE(BoardModelDuartPeerSpeedSet(CHANNEL, 19200));
    Receive("\r");
    EXPECT_EQ(Reg(LSR), 0x61 | 0x80 | BOARD_DUART_ERROR_FRAMING) << "no byte for certain";
    EXPECT_EQ(Reg(DATA), 0xFF);
    speedSet(CLOCK_HZ / 16 / 19200);
    Receive("\rx");
    EXPECT_EQ(Reg(DATA), '\r');
    EXPECT_EQ(Reg(DATA), 'x');
}

// ---------------------------------------------------------------- interrupts

// Counts its calls and reads one byte each time, which clears the
// received-data cause once the FIFO is empty.
std::atomic<int> calls_f {0};
void ReadOne(void *)
{
    calls_f++;
    Reg(DATA);
}

TEST_F(BoardDuart, InterruptReachesTheHandlerWhileTheLineIsUp)
{
    calls_f = 0;
    Set(FCR, 0x00);  // one byte at a time: every byte is its own cause
    VectorMaskSet(true);
    ASSERT_TRUE(BoardInterruptConnect(BOARD_DUART_VECTOR, ReadOne, nullptr));
    EXPECT_FALSE(BoardInterruptConnect(BOARD_DUART_VECTOR, ReadOne, nullptr)) << "connected once";
    Set(IER, 0x01);
    Receive("a");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls_f, 0) << "the masked vector holds it back";
    EXPECT_EQ(Reg(LSR) & 0x01, 0x01);

    VectorMaskSet(false);
    ASSERT_TRUE(WaitUntil([] { return calls_f == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls_f, 1) << "the cause is gone, so is the line";

    Set(FCR, 0x07);
    Set(IER, 0);
    Receive("bcd");
    Set(IER, 0x01);
    ASSERT_TRUE(WaitUntil([] { return calls_f == 4; })) << "called again while the line stays up";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls_f, 4);

    EXPECT_TRUE(BoardInterruptDisconnect(BOARD_DUART_VECTOR));
    EXPECT_FALSE(BoardInterruptDisconnect(BOARD_DUART_VECTOR));
    Receive("e");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls_f, 4) << "no handler after the disconnect";
    EXPECT_FALSE(BoardInterruptConnect(BOARD_PIC_VECTOR_COUNT, ReadOne, nullptr));
}

// ---------------------------------------------------------------- the UART driver

std::atomic<int> raises_f {0};
void CountRaise(void *) { raises_f++; }
void DriverService(void *) { UartDrvInterrupt(); }

TEST_F(BoardDuart, DriverRunsTheChannelThroughTheInterrupt)
{
    const int peer = Attach();
    uartDrvPortDescriptionT description {};
    description.channel = CHANNEL;
    description.registerBase = BoardDuartBase(CHANNEL);
    description.vector = BOARD_DUART_VECTOR;
    description.speeds[0] = {0, 9600, 0, {}, 1};
    description.speeds[1] = {0, 9600, 0x80, {}, 1};
    uartDrvPortT *port = nullptr;
    ASSERT_EQ(UartDrvPortCreate(&description, &port), UART_DRV_STATUS_SUCCESS);
    ASSERT_EQ(UartDrvEventHookSet(port, CountRaise, nullptr), UART_DRV_STATUS_SUCCESS);
    ASSERT_TRUE(BoardInterruptConnect(BOARD_DUART_VECTOR, DriverService, nullptr));
    VectorMaskSet(false);

    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_SPEED, 1), UART_DRV_STATUS_SUCCESS);
    ASSERT_EQ(UartDrvStatusWrite(port, UART_DRV_WRITE_PROGRAM, 0), UART_DRV_STATUS_SUCCESS);
    boardDuartLinesT lines {};
    ASSERT_TRUE(BoardModelDuartLinesGet(CHANNEL, &lines));
    EXPECT_NEAR(lines.speed, 9600, 96) << "the divisor rounds to the nearest rate";
    EXPECT_EQ(lines.lcr, 0x03) << "8 data bits, no parity, 1 stop bit";

    std::string text;
    for (int index = 0; index < 200; index++)
        text.push_back(static_cast<char>('a' + index % 26));
    ASSERT_EQ(UartDrvBufferWrite(port, reinterpret_cast<const uint8_t *>(text.data()), text.size()),
              UART_DRV_STATUS_SUCCESS);
    EXPECT_EQ(PeerRead(peer, text.size()), text);

    ASSERT_EQ(send(peer, "typed line\r", 11, 0), 11);
    std::string received;
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<uint8_t> buffer(4 + UART_DRV_FIFO_SIZE);
        UartDrvBufferRead(port, 0, buffer.data(), buffer.size());
        uint32_t count = 0;
        std::memcpy(&count, buffer.data(), 4);
        received.append(reinterpret_cast<const char *>(buffer.data() + 4), count);
        return received.size() >= 11;
    }));
    EXPECT_EQ(received, "typed line\r");
    EXPECT_GT(raises_f, 0) << "the service heard of the received bytes";
}

}  // namespace
