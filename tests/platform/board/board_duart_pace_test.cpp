// The DUART's line as tests and the launcher see it: the transmit trace,
// line pacing at the programmed speed, and the far end's modem lines and
// events that the launcher keeps in the board-state page.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board_model.h"
#include "board_page.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CHANNEL = 1;
constexpr uint32_t DATA = 0, IER = 1, FCR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6;
constexpr uint8_t LSR_EMPTY = 0x60;  // holding register and transmitter empty
constexpr uint32_t PLL_RATIO = 8;
// 9600 bits/s at the platform clock of PLL ratio 8: a byte takes 1.04 ms.
constexpr uint16_t DIVISOR_9600 = 1736;
constexpr auto BYTE_TIME = 1041us;

uint8_t Reg(uint32_t offset)
{
    return BoardBusRead8(BoardDuartBase(CHANNEL) + offset);
}

void Set(uint32_t offset, uint8_t value)
{
    BoardBusWrite8(BoardDuartBase(CHANNEL) + offset, value);
}

template <typename predicateT>
bool WaitUntil(predicateT predicate)
{
    for (int round = 0; round < 500; round++) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return predicate();
}

std::vector<boardDuartTraceEntryT> TraceTake(uint32_t *dropped = nullptr)
{
    std::vector<boardDuartTraceEntryT> entries(BOARD_DUART_TRACE_MAX);
    uint32_t taken = 0;
    uint32_t lost = 0;
    EXPECT_TRUE(BoardModelDuartTraceTake(CHANNEL, entries.data(), BOARD_DUART_TRACE_MAX, &taken,
                                         &lost));
    entries.resize(taken);
    if (dropped != nullptr)
        *dropped = lost;
    return entries;
}

// Channel 1 at 9600 8N1 with FIFOs on, a socketpair as its far end and
// pacing off; the trace on and empty.
class BoardDuartLine : public testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {PLL_RATIO};
        ASSERT_TRUE(BoardModelInitialise(&config));
        BoardModelDuartPacingSet(FALSE);
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        channelEnd_ = ends[0];
        peer_ = ends[1];
        ASSERT_TRUE(BoardModelDuartEndpointSet(CHANNEL, channelEnd_));
        Set(IER, 0);
        Set(FCR, 0x87);
        Set(LCR, 0x83);
        Set(DATA, DIVISOR_9600 & 0xFF);
        Set(IER, DIVISOR_9600 >> 8);
        Set(LCR, 0x03);
        Set(MCR, 0x03);
        ASSERT_TRUE(BoardModelDuartTraceStart(CHANNEL));
    }

    void TearDown() override
    {
        BoardModelDuartPacingSet(FALSE);
        BoardModelDuartTraceStop(CHANNEL);
        BoardModelDuartEndpointSet(CHANNEL, -1);
        close(channelEnd_);
        close(peer_);
    }

    std::string PeerRead(size_t count)
    {
        std::string text;
        WaitUntil([&] {
            char buffer[256];
            const ssize_t got = recv(peer_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            return text.size() >= count;
        });
        return text;
    }

    int channelEnd_ = -1;
    int peer_ = -1;
};

// ---------------------------------------------------------------- the trace

TEST_F(BoardDuartLine, TraceKeepsSentBytesAndControlWritesInOrder)
{
    Set(LCR, 0x43);  // break: the byte waits
    Set(DATA, 'a');
    Set(MCR, 0x01);
    Set(LCR, 0x03);  // released: it goes
    Set(DATA, 'b');
    Set(LSR, 0xFF);  // other registers are not traced
    EXPECT_EQ(PeerRead(2), "ab");

    const std::vector<boardDuartTraceEntryT> entries = TraceTake();
    using whatT = boardDuartTraceWhatT;
    const std::vector<std::pair<whatT, uint8_t>> expected = {
        {whatT::Lcr, 0x43}, {whatT::Mcr, 0x01}, {whatT::Lcr, 0x03},
        {whatT::Data, 'a'}, {whatT::Data, 'b'}};
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t index = 0; index < expected.size(); index++) {
        EXPECT_EQ(entries[index].what, expected[index].first) << index;
        EXPECT_EQ(entries[index].value, expected[index].second) << index;
        if (index > 0) {
            EXPECT_GE(entries[index].timeUs, entries[index - 1].timeUs) << index;
        }
    }
    EXPECT_TRUE(TraceTake().empty()) << "taken records are gone";

    ASSERT_TRUE(BoardModelDuartTraceStop(CHANNEL));
    Set(MCR, 0x03);
    EXPECT_TRUE(TraceTake().empty()) << "a stopped trace keeps nothing";
}

TEST_F(BoardDuartLine, TraceDropsTheOldestPastItsBound)
{
    constexpr uint32_t EXTRA = 10;
    for (uint32_t write = 0; write < BOARD_DUART_TRACE_MAX + EXTRA; write++)
        Set(MCR, static_cast<uint8_t>(write & 0x1F));
    uint32_t dropped = 0;
    const std::vector<boardDuartTraceEntryT> entries = TraceTake(&dropped);
    ASSERT_EQ(entries.size(), BOARD_DUART_TRACE_MAX);
    EXPECT_EQ(dropped, EXTRA);
    EXPECT_EQ(entries.front().value, EXTRA & 0x1F) << "the oldest went first";
    TraceTake(&dropped);
    EXPECT_EQ(dropped, 0u) << "the count starts again at each take";
}

TEST_F(BoardDuartLine, TraceRefusesWhatItCannotServe)
{
    boardDuartTraceEntryT entry {};
    uint32_t taken = 0;
    uint32_t dropped = 0;
    EXPECT_FALSE(BoardModelDuartTraceStart(BOARD_DUART_CHANNELS));
    EXPECT_FALSE(BoardModelDuartTraceTake(BOARD_DUART_CHANNELS, &entry, 1, &taken, &dropped));
    EXPECT_FALSE(BoardModelDuartTraceTake(CHANNEL, nullptr, 1, &taken, &dropped));
    EXPECT_FALSE(BoardModelDuartTraceTake(CHANNEL, &entry, 1, nullptr, &dropped));
}

// ---------------------------------------------------------------- pacing

TEST_F(BoardDuartLine, WithoutPacingBytesLeaveAtOnce)
{
    for (const char byte : std::string("0123456789abcdef"))
        Set(DATA, static_cast<uint8_t>(byte));
    EXPECT_EQ(Reg(LSR) & LSR_EMPTY, LSR_EMPTY);
    EXPECT_EQ(PeerRead(16), "0123456789abcdef");
}

TEST_F(BoardDuartLine, PacedBytesTakeTenBitTimesEach)
{
    constexpr size_t COUNT = 16;
    BoardModelDuartPacingSet(TRUE);
    const auto start = std::chrono::steady_clock::now();
    for (size_t index = 0; index < COUNT; index++)
        Set(DATA, static_cast<uint8_t>('A' + index));
    EXPECT_EQ(Reg(LSR) & LSR_EMPTY, 0) << "the holding register is not empty yet";
    ASSERT_TRUE(WaitUntil([] { return (Reg(LSR) & LSR_EMPTY) == LSR_EMPTY; }));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, COUNT * BYTE_TIME);
    EXPECT_EQ(PeerRead(COUNT), "ABCDEFGHIJKLMNOP");

    // One byte per byte time on the line, as the trace's clock shows it.
    std::vector<boardDuartTraceEntryT> bytes;
    for (const boardDuartTraceEntryT &entry : TraceTake()) {
        if (entry.what == boardDuartTraceWhatT::Data)
            bytes.push_back(entry);
    }
    ASSERT_EQ(bytes.size(), COUNT);
    const uint64_t byteUs = std::chrono::duration_cast<std::chrono::microseconds>(BYTE_TIME).count();
    for (size_t index = 1; index < COUNT; index++) {
        EXPECT_GE(bytes[index].timeUs - bytes[index - 1].timeUs, byteUs - 1) << index;
        EXPECT_LE(bytes[index].timeUs - bytes[index - 1].timeUs, byteUs + 1) << index;
    }
}

// A polled writer (the board's console) sends each byte as soon as the
// holding register reads empty, so it keeps starting an idle line.
TEST_F(BoardDuartLine, PacedPolledWriterKeepsGoing)
{
    constexpr size_t COUNT = 64;
    BoardModelDuartPacingSet(TRUE);
    std::string sent;
    for (size_t index = 0; index < COUNT; index++) {
        const auto limit = std::chrono::steady_clock::now() + 1s;
        while ((Reg(LSR) & LSR_EMPTY) != LSR_EMPTY)
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "stuck before byte " << index;
        sent.push_back(static_cast<char>('a' + index % 26));
        Set(DATA, static_cast<uint8_t>(sent.back()));
    }
    EXPECT_EQ(PeerRead(COUNT), sent);
}

TEST_F(BoardDuartLine, PacedLineStopsInBreakAndGoesOnAfter)
{
    BoardModelDuartPacingSet(TRUE);
    Set(LCR, 0x43);
    Set(DATA, 'x');
    Set(DATA, 'y');
    std::this_thread::sleep_for(5 * BYTE_TIME);
    EXPECT_EQ(Reg(LSR) & LSR_EMPTY, 0) << "held in break";
    Set(LCR, 0x03);
    EXPECT_EQ(PeerRead(2), "xy");
    ASSERT_TRUE(WaitUntil([] { return (Reg(LSR) & LSR_EMPTY) == LSR_EMPTY; }));
}

TEST_F(BoardDuartLine, PacingOffLetsWaitingBytesGo)
{
    BoardModelDuartPacingSet(TRUE);
    Set(LCR, 0x83);  // a slow line: 300 bits/s, 33 ms a byte
    Set(DATA, 0x03);  // divisor 55555
    Set(IER, 0xD9);
    Set(LCR, 0x03);
    for (const char byte : std::string("slow"))
        Set(DATA, static_cast<uint8_t>(byte));
    BoardModelDuartPacingSet(FALSE);
    EXPECT_EQ(PeerRead(4), "slow");
    EXPECT_EQ(Reg(LSR) & LSR_EMPTY, LSR_EMPTY);
}

// ---------------------------------------------------------------- the board-state page

TEST_F(BoardDuartLine, FarEndFollowsTheBoardStatePage)
{
    boardPageT *page = BoardPageAttach();
    ASSERT_TRUE(BoardModelDuartPageFollow());
    ASSERT_TRUE(BoardModelDuartPageFollow()) << "a second call changes nothing";
    Reg(MSR);

    // The chip's outputs as last written show in the page.
    Set(MCR, 0x0B);
    Set(LCR, 0x1B);
    EXPECT_EQ(page->serial[CHANNEL].mcr.load(), 0x0Bu);
    EXPECT_EQ(page->serial[CHANNEL].lcr.load(), 0x1Bu);
    EXPECT_EQ(page->serial[CHANNEL].speed.load(), 9600u);
    Set(LCR, 0x03);

    ASSERT_TRUE(BoardPageSerialInputsSet(page, CHANNEL,
                                         BOARD_PAGE_SERIAL_CTS | BOARD_PAGE_SERIAL_DSR));
    uint8_t status = 0;
    ASSERT_TRUE(WaitUntil([&] { return ((status = Reg(MSR)) & 0x08) != 0; }));
    EXPECT_EQ(status & 0xF0, 0x30) << "carrier gone, CTS and DSR kept";

    ASSERT_TRUE(BoardPageSerialRing(page, CHANNEL));
    ASSERT_TRUE(WaitUntil([&] { return (Reg(MSR) & 0x04) != 0; })) << "the ring's trailing edge";

    ASSERT_TRUE(BoardPageSerialBreakSend(page, CHANNEL));
    ASSERT_TRUE(WaitUntil([] { return (Reg(LSR) & 0x11) == 0x11; })) << "a break arrived";
    EXPECT_EQ(Reg(DATA), 0);

    EXPECT_FALSE(BoardPageSerialBreakSend(page, BOARD_PAGE_SERIAL_PORTS));
    ASSERT_TRUE(BoardPageSerialInputsSet(page, CHANNEL, BOARD_PAGE_SERIAL_INPUTS_DEFAULT));
    ASSERT_TRUE(WaitUntil([] { return (Reg(MSR) & 0xF0) == 0xB0; }));

    // DSR dropped and back at once, before the model can look in between:
    // the chip still shows the change.
    Reg(MSR);
    ASSERT_TRUE(BoardPageSerialInputsSet(page, CHANNEL,
                                         BOARD_PAGE_SERIAL_INPUTS_DEFAULT & ~BOARD_PAGE_SERIAL_DSR));
    ASSERT_TRUE(BoardPageSerialInputsSet(page, CHANNEL, BOARD_PAGE_SERIAL_INPUTS_DEFAULT));
    ASSERT_TRUE(WaitUntil([&] { return ((status = Reg(MSR)) & 0x02) != 0; })) << "DSR changed";
    // The model plays the dropped level first, so the read that saw the
    // change may still show DSR off; it settles on again.
    ASSERT_TRUE(WaitUntil([&] { return ((status = Reg(MSR)) & 0xF0) == 0xB0; })) << "and is on again";
}

}  // namespace
