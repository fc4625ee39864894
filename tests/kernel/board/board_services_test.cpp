// The board services: the platform clock and delay arithmetic, the PHY
// status decoding, the L2 error report, the application interrupt devices
// and the bounded bus release before a reboot.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board_services.h"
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

TEST(BoardClock, ClockComesFromTheBoardDescriptionAndShortDelaysAreVirtual)
{
    char pattern[] = "/tmp/board-clock-XXXXXX";
    const std::string directory = ::mkdtemp(pattern);
    std::ofstream(directory + "/board.json") << R"({"pll_ratio": 10, "devices": [{"a": 1}]})";
    ::setenv("QUILLON_BOARD_DIR", directory.c_str(), 1);

    EXPECT_EQ(BoardPlatformClockGet(), 333330000u);
    const uint64_t before = BoardVirtualMicrosecondsGet();
    BoardDelayMicroseconds(500);
    const uint64_t advanced = BoardVirtualMicrosecondsGet() - before;
    EXPECT_GE(advanced, 499u);
    EXPECT_LE(advanced, 500u);
    // Another thread keeps a clock of its own.
    uint64_t other = 1;
    std::thread([&] { other = BoardVirtualMicrosecondsGet(); }).join();
    EXPECT_EQ(other, 0u);

    // The clock is kept once known.
    std::filesystem::remove_all(directory);
    EXPECT_EQ(BoardPlatformClockGet(), 333330000u);
    ::unsetenv("QUILLON_BOARD_DIR");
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

TEST(BoardAppInterrupt, DevicesAreRegisteredAndObeyTheirCommands)
{
    BoardAppInterruptsCreate();
    for (uint32_t i = 0; i < BOARD_APP_INTERRUPT_COUNT; ++i) {
        osObjectT device{};
        const std::string name = "MonoAppInterrupt" + std::to_string(i);
        ASSERT_EQ(OsResourceRequest(name.c_str(), "", &device), Success) << name;
    }
    osObjectT device{};
    ASSERT_EQ(OsResourceRequest("MonoAppInterrupt15", "", &device), Success);
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ATTACH, 0x45), Success);
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    uint32_t vector = 0;
    BOOL enabled = FALSE;
    ASSERT_TRUE(BoardAppInterruptStateGet(15, &vector, &enabled));
    EXPECT_EQ(vector, 0x45u);
    EXPECT_TRUE(enabled);

    // The handler disables the vector until the application re-enables it.
    BoardAppInterruptRaise(0x45);
    ASSERT_TRUE(BoardAppInterruptStateGet(15, &vector, &enabled));
    EXPECT_FALSE(enabled);
    BoardAppInterruptRaise(0x45);  // masked: not queued again
    std::array<uint32_t, 2> pending{};
    osBufferT buffer{OS_BUFFER_COPY, pending.data(), sizeof pending, 0};
    EXPECT_EQ(OsIoDeviceBufferRead(device, 0, OS_IODEVICE_SELECT_INTERRUPTS, &buffer), Success);
    EXPECT_EQ(pending[0], 0x45u);
    EXPECT_EQ(pending[1], 0xFFFFFFFFu);
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_ENABLE, 0), Success);
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, BOARD_APP_INTERRUPT_DISABLE, 0), Success);
    ASSERT_TRUE(BoardAppInterruptStateGet(15, &vector, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(BoardAppInterruptStateGet(16, &vector, &enabled));
}

TEST(BoardAppInterrupt, AnUnknownCommandIsTheFatalAssertion)
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread([] { BoardAppInterruptControl(3, 3, 0); }).detach();  // parked by the trap
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
}

// Stub I2C controller and watchdog counting what the reboot does.
struct RebootStub {
    uint32_t busyFor = 0;  // bus releases until the bus is free; UINT32_MAX: stuck
    uint32_t releases = 0;
    uint32_t tickles = 0;
    uint32_t resets = 0;
};
RebootStub stub_f;

TEST(BoardReboot, BusReleasesAreBoundedAndTheWatchdogResets)
{
    const boardRebootHooksT hooks{
        [] { return stub_f.releases < stub_f.busyFor ? TRUE : FALSE; },
        [] { ++stub_f.releases; },
        [] { ++stub_f.tickles; },
        [] { ++stub_f.resets; },
    };
    BoardRebootHooksSet(&hooks);
    for (const uint32_t busyFor : {0u, 3u, 10u, UINT32_MAX}) {
        stub_f = RebootStub{busyFor};
        const uint32_t expected = std::min(busyFor, BOARD_REBOOT_RELEASES_MAX);
        EXPECT_EQ(BoardRebootPrepare(), expected) << busyFor;
        EXPECT_EQ(stub_f.releases, expected);
        EXPECT_EQ(stub_f.tickles, expected);
        EXPECT_EQ(stub_f.resets, 1u);
    }
}

}  // namespace
