// The board services over the board model: the platform clock and delay
// arithmetic, the DUART console set-up and runs, the PHY status decoding,
// the L2 error exception, the interrupt lock and the application interrupt
// devices.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board_services.h"
#include "svr_config.h"
#include "board_test_model.h"
#include "stderr_capture.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

TEST(BoardClock, PlatformClockFollowsTheSupportedRatios)
{
    for (uint32_t ratio = 0; ratio <= 32; ++ratio) {
        const bool supported = ratio == 2 || ratio == 3 || ratio == 4 || ratio == 5 || ratio == 6 ||
                               ratio == 8 || ratio == 9 || ratio == 10 || ratio == 12 || ratio == 16;
        EXPECT_EQ(BoardPlatformClockForRatio(ratio), supported ? ratio * 33333000u : 0u) << ratio;
    }
}

TEST(BoardClock, DelayTicksUseTheClassFactors)
{
    struct caseT {
        uint32_t clockHz;
        uint32_t count;
        uint32_t ticks;
    };
    const caseT cases[] = {
        {266664000, 100, (100 * 8533) >> 8},      // 266 MHz class
        {333330000, 100, (100 * 10667) >> 8},     // 333 MHz class
        {266000000, 100, (100 * 8512) >> 8},      // just below the class: clock / 31,250
        {199998000, 1000, (1000 * 6399) >> 8},    // ratio 6
        {266664000, 0x1FFFF, static_cast<uint32_t>((0x1FFFFull * 8533) >> 8)},
        {266664000, 0x20000, 512 * 8533},         // large counts drop the low 8 bits
        {266664000, 0x200FF, 512 * 8533},
        {0, 1000, 0},                             // unknown ratio: no delay
    };
    for (const caseT &c : cases)
        EXPECT_EQ(BoardDelayTicksGet(c.clockHz, c.count), c.ticks) << c.clockHz << " " << c.count;
}

// Per PLL ratio in the POR PLL status register: the platform clock, the
// time base's frequency, the ticks per system tick, and the console's set-up
// on first use with the 9600-baud divisor of that clock. Each ratio runs in
// a board of its own.
TEST(BoardClock, RatioGivesTheClocksAndTheConsoleDivisor)
{
    struct caseT {
        uint32_t ratio;
        uint32_t clockHz;
        uint16_t divisor;
    };
    const caseT cases[] = {
        {8, 266664000, 0x06C8},
        {10, 333330000, 0x087A},
        {6, 199998000, 0x087A},
        {7, 0, 0x087A},  // no such ratio: no clock
    };
    for (const caseT &c : cases) {
        BoardExpectInFreshProcess([&] {
            const boardModelConfigT config{c.ratio};
            ASSERT_TRUE(BoardModelInitialise(&config));
            EXPECT_EQ(BoardPlatformClockGet(), c.clockHz);
            EXPECT_EQ(BoardTimeBaseFrequencyGet(), c.clockHz / 8);
            EXPECT_EQ(BoardClockTicksPerSystemTick(), c.clockHz / 8 / 60);

            BoardBusTraceStart(BOARD_DUART0_BASE, BOARD_DUART0_BASE + 7);
            BoardConsolePutChar('Q');
            BoardConsolePutChar('R');
            const std::vector<boardBusAccessT> trace = BoardTraceTaken();
            // Register offset, value; the set-up once, then per character a
            // status poll and the transmit holding register.
            const std::vector<std::pair<uint32_t, uint32_t>> expected = {
                {2, 0x86}, {3, 0x83}, {0, c.divisor & 0xFFu}, {1, c.divisor >> 8u},
                {3, 0x03}, {4, 0x0F}, {2, 0x81}, {5, 0x60}, {0, 'Q'}, {5, 0x60}, {0, 'R'},
            };
            ASSERT_EQ(trace.size(), expected.size());
            for (size_t i = 0; i < trace.size(); ++i) {
                EXPECT_EQ(trace[i].address - BOARD_DUART0_BASE, expected[i].first) << i;
                EXPECT_EQ(trace[i].value, expected[i].second) << i;
                EXPECT_EQ(trace[i].width, 1u) << i;
                EXPECT_EQ(trace[i].write, expected[i].first != 5 ? TRUE : FALSE) << i;
            }
        });
    }
}

using BoardDelay = BoardModelTest;

TEST_F(BoardDelay, ShortDelaysAdvanceTheThreadsVirtualClock)
{
    const uint64_t before = BoardVirtualMicrosecondsGet();
    BoardDelayMicroseconds(500);
    const uint64_t advanced = BoardVirtualMicrosecondsGet() - before;
    EXPECT_GE(advanced, 499u);
    EXPECT_LE(advanced, 500u);
    // Another thread keeps a clock of its own.
    uint64_t other = 1;
    std::thread([&] { other = BoardVirtualMicrosecondsGet(); }).join();
    EXPECT_EQ(other, 0u);
    // The time base runs on.
    const uint64_t first = BoardTimeBaseRead();
    BoardDelayMicroseconds(2000);
    EXPECT_GT(BoardTimeBaseRead(), first);
}

using BoardConsole = BoardModelTest;

// Runs written by two threads at once reach the console each in one piece.
TEST_F(BoardConsole, RunsDoNotInterleave)
{
    StderrCapture console;
    const std::string lines[] = {std::string(60, 'a') + "\r\n", std::string(60, 'b') + "\r\n"};
    constexpr int runs = 50;
    std::thread writers[2];
    for (int w = 0; w < 2; ++w)
        writers[w] = std::thread([&, w] {
            for (int i = 0; i < runs; ++i)
                BoardConsoleWrite(lines[w].data(), static_cast<uint32_t>(lines[w].size()));
        });
    for (std::thread &writer : writers)
        writer.join();
    ASSERT_TRUE(console.WaitFor(lines[0]));
    const std::string text = console.Text();
    ASSERT_EQ(text.size(), 2 * runs * lines[0].size());
    for (size_t at = 0; at < text.size(); at += lines[0].size()) {
        const std::string line = text.substr(at, lines[0].size());
        EXPECT_TRUE(line == lines[0] || line == lines[1]) << at << ": " << line;
    }
}

// While interrupts are off no interrupt service thread runs: they share
// the board's one interrupt lock.
using BoardInterrupts = BoardModelTest;

TEST_F(BoardInterrupts, DisableHoldsTheInterruptLock)
{
    std::atomic<bool> serviced{false};
    BoardInterruptsDisable();
    std::thread service([&] {
        BoardInterruptLockTake();
        serviced = true;
        BoardInterruptLockGive();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(serviced.load());
    BoardInterruptsEnable();
    service.join();
    EXPECT_TRUE(serviced.load());
}

// A PHY whose registers are an array; reads or writes can be made to fail.
struct FakePhy {
    uint16_t registers[32] = {};
    bool readFails = false;
    bool writeFails = false;
    boardPhyT Record()
    {
        return {reinterpret_cast<uintptr_t>(this), Read, Write, 1};
    }
    static BOOL Read(uintptr_t context, uint32_t, uint32_t reg, uint16_t *value)
    {
        auto *phy = reinterpret_cast<FakePhy *>(context);
        if (phy->readFails || reg >= 32)
            return FALSE;
        *value = phy->registers[reg];
        return TRUE;
    }
    static BOOL Write(uintptr_t context, uint32_t, uint32_t reg, uint16_t value)
    {
        auto *phy = reinterpret_cast<FakePhy *>(context);
        if (phy->writeFails || reg >= 32)
            return FALSE;
        phy->registers[reg] = value;
        return TRUE;
    }
};

TEST(BoardPhy, StatusRegisterDecoding)
{
    struct caseT {
        uint16_t status;
        uint32_t speed, link, duplex;
    };
    const caseT cases[] = {
        {0x0C00, 10, 1, 0},   {0x4C00, 100, 1, 0},  {0x8C00, 1000, 1, 0},
        {0xAC00, 1000, 1, 1}, {0xCC00, 0, 1, 0},    {0x6C00, 100, 1, 1},
        {0xA800, 0, 0, 2},    {0x0800, 0, 0, 2},    // resolved, link down
        {0x0400, 1, 1, 2},    {0xE000, 1, 0, 2},    // not resolved: the live link bit
    };
    FakePhy phy;
    const boardPhyT record = phy.Record();
    for (const caseT &c : cases) {
        phy.registers[BOARD_PHY_STATUS_REGISTER] = c.status;
        uint32_t speed = 99, link = 99, duplex = 99;
        ASSERT_TRUE(BoardPhyLinkStatusGet(&record, &speed, &link, &duplex));
        EXPECT_EQ(speed, c.speed) << std::hex << c.status;
        EXPECT_EQ(link, c.link) << std::hex << c.status;
        EXPECT_EQ(duplex, c.duplex) << std::hex << c.status;
    }
    phy.readFails = true;
    uint32_t speed = 99, link = 99, duplex = 99;
    EXPECT_FALSE(BoardPhyLinkStatusGet(&record, &speed, &link, &duplex));
    EXPECT_EQ(speed + link + duplex, 3u * 99);
}

TEST(BoardPhy, FieldWriteReplacesOnlyItsBits)
{
    FakePhy phy;
    const boardPhyT record = phy.Record();
    phy.registers[4] = 0xFFFF;
    EXPECT_TRUE(BoardPhyFieldWrite(&record, 4, 0x2, 4, 3));
    EXPECT_EQ(phy.registers[4], 0xFFAF);
    phy.registers[4] = 0x0000;
    EXPECT_TRUE(BoardPhyFieldWrite(&record, 4, 0xFFFF, 12, 20));  // to the top of the word
    EXPECT_EQ(phy.registers[4], 0xF000);
    phy.writeFails = true;
    EXPECT_FALSE(BoardPhyFieldWrite(&record, 4, 1, 0, 1));
    phy.writeFails = false;
    phy.readFails = true;
    EXPECT_FALSE(BoardPhyFieldWrite(&record, 4, 1, 0, 1));
    EXPECT_EQ(phy.registers[4], 0xF000);
}

std::vector<std::string> printed_f;
void Print(const char *line)
{
    printed_f.emplace_back(line);
}

TEST(BoardL2, ErrorsAreReportedAndUnknownTransactionTypesAreNotHandled)
{
    struct caseT {
        uint32_t attribute;
        uint32_t result;
    };
    const caseT cases[] = {
        {0x00000000, 0}, {0x00230000, 0},  // not valid
        {0x00000001, 0}, {0x00100001, 0}, {0x00110001, 0},
        {0x00010001, 1}, {0x001F0001, 1}, {0x00120001, 1},
    };
    for (const caseT &c : cases) {
        printed_f.clear();
        const boardL2ErrorT error{0x80000004, c.attribute, 0x00ABCDE0};
        uintptr_t returnAddress = 0x1000;
        EXPECT_EQ(BoardL2ErrorHandle(&error, nullptr, &returnAddress, Print), c.result)
            << std::hex << c.attribute;
        EXPECT_EQ(returnAddress, 0x1000u);
        ASSERT_EQ(printed_f.size(), c.result == 1 ? 4u : 3u);
        EXPECT_EQ(printed_f[0].rfind("l2errdet ", 0), 0u);
        EXPECT_NE(printed_f[0].find("80000004"), std::string::npos);
        EXPECT_EQ(printed_f[1].rfind("l2errattr", 0), 0u);
        EXPECT_EQ(printed_f[2].rfind("l2erraddr", 0), 0u);
        EXPECT_NE(printed_f[2].find("00ABCDE0"), std::string::npos);
        if (c.result == 1)
            EXPECT_EQ(printed_f[3].rfind("unkown L2ERRATTR value", 0), 0u);
    }
}

TEST(BoardL2, AFaultDuringAMemoryProbeStepsPastTheInstruction)
{
    printed_f.clear();
    const boardL2ErrorT error{1, 0x00010001, 0};
    boardMemoryProbeT probe{TRUE, FALSE};
    uintptr_t returnAddress = 0x1000;
    EXPECT_EQ(BoardL2ErrorHandle(&error, &probe, &returnAddress, Print), 0u);
    EXPECT_TRUE(probe.faulted);
    EXPECT_EQ(returnAddress, 0x1004u);
    EXPECT_EQ(printed_f.size(), 3u);
}

using BoardL2Handler = BoardModelTest;

// The exception reads the error registers, clears detect and attribute and
// reports on the console.
TEST_F(BoardL2Handler, ReadsClearsAndReportsTheErrorRegisters)
{
    StderrCapture console;
    BoardModelL2ErrorInject(0x80000004, 0x00010001, 0x00ABCDE0);
    uintptr_t returnAddress = 0x1000;
    EXPECT_EQ(L2Handler(nullptr, &returnAddress), 1u);
    EXPECT_TRUE(console.WaitFor("unkown L2ERRATTR value 0x00010001"));
    const std::string text = console.Text();
    EXPECT_NE(text.find("l2errdet  0x80000004"), std::string::npos) << text;
    EXPECT_NE(text.find("l2errattr 0x00010001"), std::string::npos) << text;
    EXPECT_NE(text.find("l2erraddr 0x00ABCDE0"), std::string::npos) << text;
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_DETECT), 0u);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_ATTRIBUTE), 0u);

    BoardModelL2ErrorInject(0x1, 0x00100001, 0);
    EXPECT_EQ(L2Handler(nullptr, &returnAddress), 0u);
    EXPECT_EQ(returnAddress, 0x1000u);
}

using BoardAppInterrupt = BoardModelTest;

BOOL VectorMasked(uint32_t vector)
{
    BOOL masked = FALSE;
    uint32_t priority = 0;
    EXPECT_TRUE(BoardModelPicVectorGet(vector, &masked, &priority));
    return masked;
}

// The vectors the device has been interrupted with since the last look.
std::vector<uint32_t> Delivered(osObjectT device)
{
    std::array<uint32_t, 8> words{};
    osBufferT buffer{OS_BUFFER_COPY, words.data(), sizeof words, 0};
    EXPECT_EQ(OsIoDeviceBufferRead(device, 0, OS_IODEVICE_SELECT_INTERRUPTS, &buffer), Success);
    std::vector<uint32_t> vectors;
    for (uint32_t word : words) {
        if (word == 0xFFFFFFFFu)
            break;
        vectors.push_back(word);
    }
    return vectors;
}

TEST_F(BoardAppInterrupt, DevicesAreRegisteredAndDriveTheInterruptController)
{
    BoardAppInterruptsCreate();
    for (uint32_t i = 0; i < BOARD_APP_INTERRUPT_COUNT; ++i) {
        osObjectT device{};
        const std::string name = "MonoAppInterrupt" + std::to_string(i);
        ASSERT_EQ(OsResourceRequest(name.c_str(), SvrResourcePasswordGet(), &device), Success) << name;
    }
    osObjectT device{};
    ASSERT_EQ(OsResourceRequest("MonoAppInterrupt15", SvrResourcePasswordGet(), &device), Success);
    // Nothing attached yet, or a vector the controller lacks: refused.
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ENABLE, 0), IllegalParameter);
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ATTACH, BOARD_PIC_VECTOR_COUNT),
              IllegalParameter);
    EXPECT_TRUE(VectorMasked(0));

    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ATTACH, 0x45), Success);
    EXPECT_TRUE(VectorMasked(0x45));
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_FALSE(VectorMasked(0x45));
    uint32_t vector = 0;
    BOOL enabled = FALSE;
    ASSERT_TRUE(BoardAppInterruptStateGet(15, &vector, &enabled));
    EXPECT_EQ(vector, 0x45u);
    EXPECT_TRUE(enabled);

    // The handler masks the vector until the application enables it again;
    // raises meanwhile are latched as one, delivered at the enable.
    BoardAppInterruptRaise(0x45);
    EXPECT_TRUE(VectorMasked(0x45));
    BoardAppInterruptRaise(0x45);
    BoardAppInterruptRaise(0x45);
    EXPECT_EQ(Delivered(device), (std::vector<uint32_t>{0x45}));
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_TRUE(VectorMasked(0x45));
    EXPECT_EQ(Delivered(device), (std::vector<uint32_t>{0x45}));
    // Nothing latched: the enable leaves it enabled.
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_FALSE(VectorMasked(0x45));
    EXPECT_TRUE(Delivered(device).empty());
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_DISABLE, 0), Success);
    EXPECT_TRUE(VectorMasked(0x45));
    ASSERT_TRUE(BoardAppInterruptStateGet(15, &vector, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(BoardAppInterruptStateGet(16, &vector, &enabled));
}

// The raise command through any device serves the vector as the kernel's
// own raise does: delivered to the devices attached to it once, then masked,
// a raise on the masked vector latched until it is enabled.
TEST_F(BoardAppInterrupt, TheRaiseCommandDeliversTheVectorOnceAndLatchesItWhileMasked)
{
    BoardAppInterruptsCreate();
    osObjectT attached{};
    osObjectT other{};
    ASSERT_EQ(OsResourceRequest("MonoAppInterrupt4", SvrResourcePasswordGet(), &attached), Success);
    ASSERT_EQ(OsResourceRequest("MonoAppInterrupt9", SvrResourcePasswordGet(), &other), Success);
    EXPECT_EQ(OsIoDeviceRegisterWrite(other, BOARD_APP_INTERRUPT_RAISE, BOARD_PIC_VECTOR_COUNT),
              IllegalParameter);
    // A raise before the attach is not kept for the new line.
    EXPECT_EQ(OsIoDeviceRegisterWrite(other, BOARD_APP_INTERRUPT_RAISE, 0x33), Success);
    ASSERT_EQ(OsIoDeviceRegisterWrite(attached, BOARD_APP_INTERRUPT_ATTACH, 0x33), Success);
    ASSERT_EQ(OsIoDeviceRegisterWrite(attached, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_FALSE(VectorMasked(0x33));
    EXPECT_TRUE(Delivered(attached).empty());
    // Delivered once, then masked; the raise that meets the mask waits for
    // the enable.
    EXPECT_EQ(OsIoDeviceRegisterWrite(other, BOARD_APP_INTERRUPT_RAISE, 0x33), Success);
    EXPECT_TRUE(VectorMasked(0x33));
    EXPECT_EQ(OsIoDeviceRegisterWrite(attached, BOARD_APP_INTERRUPT_RAISE, 0x33), Success);
    EXPECT_EQ(Delivered(attached), (std::vector<uint32_t>{0x33}));
    ASSERT_EQ(OsIoDeviceRegisterWrite(attached, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_EQ(Delivered(attached), (std::vector<uint32_t>{0x33}));
    // A raise latched while masked goes with a new attach of the line.
    EXPECT_EQ(OsIoDeviceRegisterWrite(other, BOARD_APP_INTERRUPT_RAISE, 0x33), Success);
    ASSERT_EQ(OsIoDeviceRegisterWrite(attached, BOARD_APP_INTERRUPT_ATTACH, 0x33), Success);
    ASSERT_EQ(OsIoDeviceRegisterWrite(attached, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_FALSE(VectorMasked(0x33));
    EXPECT_TRUE(Delivered(attached).empty());
}

TEST(BoardAppInterruptTrap, AnUnknownCommandIsTheFatalAssertion)
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread([] { BoardAppInterruptControl(3, 4, 0); }).detach();  // parked by the trap
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
}

}  // namespace
