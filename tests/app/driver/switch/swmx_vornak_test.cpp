// The 10-gigabit PHY reset poll over the kit model with a virtual clock:
// a PHY whose status register shows a fault on the second read gets the
// reset sequence in order and its 0x8300 bit, one without a fault nothing;
// failed reads and writes are reported; the poll runs until 100 seconds of
// uptime on the boards that take the 10-gigabit module and never starts on
// the others.
#include <tuple>
#include <utility>

#include "mono_app_int.h"
#include "shim_board_info_int.h"
#include "swmx_main_unit.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_phy.h"
#include "switrace.h"
#include "utltimerint.h"

namespace {

constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;
constexpr uint32_t UPTIME_TICKS_PER_TIMER_TICK = 10;  // a tick of queue 0 is 100 ms
constexpr char READ[] = "coreReadPort10GSmiPhyRegisterExt";
constexpr char WRITE[] = "coreWritePort10GSmiPhyRegisterEX";

class SwmxVornakPoll : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        uptime_ = monoAppTickState_g.uptimeTicks;
        monoAppTickState_g.uptimeTicks = 0;
        BoardSet(255);
        swmxGlobals_g.hwInitialised = 1;
        for (uint32_t index = 0; index < 2; ++index)
            Dyn(index).boardType = Instance(index)->dev->chip[SWMX_CFG_BOARD_TYPE];
        // As the post-initialisation binds it, for the tests that run the
        // poll themselves.
        utlTimerInit(&swmxForceResetPollTimer_f, UTL_TIMER_TICK_100MS, swmxVornakB47ForceResetPoll, 0);
    }
    void TearDown() override
    {
        for (utlTimerT *timer : {&swmxPpLockupTimer_f, &swmxThrashRefillTimer_f, &swmxForceResetPollTimer_f}) {
            if (timer->tag == UTL_TIMER_TAG)
                utlTimerStop(timer);
        }
        monoAppTickState_g.uptimeTicks = uptime_;
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        swmxGlobals_g = swmxGlobalsT{};
        SwitchKitFdbDeletedIndexHookSet(nullptr);
        swmxMainTest::TearDown();
    }
    static void BoardSet(uint16_t typeCode)
    {
        boardRecords_g[0].typeCode = typeCode;
        boardUsed_g[0] = true;
    }
    // The post-initialisation as start-up runs it, with the kit's system
    // tables sized first.
    static void PostInitialise()
    {
        kitSysLogicalParamsT params{};
        params.maxVid = 4095;
        params.nextHops = 64;
        params.prefixes = 64;
        ASSERT_EQ(coreSysLogicalInit(params, nullptr, 0), GT_OK);
        ASSERT_EQ(swmxDriverPostDeviceInitialise(), 0);
        SwitchKitCallLogClear();
    }
    // Makes port k of instance 0 a 10-gigabit port.
    switchPortT *TenGigabit(uint32_t k)
    {
        switchPortT *port = Port(0, k);
        port->capability |= 0x80;
        return port;
    }
    uint8_t Device() { return static_cast<uint8_t>(Dyn(0).devNum); }
    static void UptimeSet(uint32_t seconds) { monoAppTickState_g.uptimeTicks = seconds * UPTIME_TICKS_PER_SECOND; }
    // One 100 ms tick of the virtual clock: the uptime and tick queue 0 move
    // on together and the expired timers run.
    static void Tick()
    {
        monoAppTickState_g.uptimeTicks += UPTIME_TICKS_PER_TIMER_TICK;
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        while (utlTimerProcess() != 0) {
        }
    }
    // Ticks until the poll stops (bounded: well past 100 s).
    static void RunToTheEnd()
    {
        for (uint32_t tick = 0; tick < 2000 && utlTimerIsRunning(&swmxForceResetPollTimer_f) != 0; ++tick)
            Tick();
        EXPECT_EQ(utlTimerIsRunning(&swmxForceResetPollTimer_f), 0u);
    }
    std::vector<switchKitPhy10GWriteT> Writes(uint32_t k)
    {
        std::vector<switchKitPhy10GWriteT> writes;
        EXPECT_EQ(SwitchKitPhy10GWritesGet(Device(), static_cast<uint8_t>(k), &writes), GT_OK);
        return writes;
    }
    static std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> Listed(const std::vector<switchKitPhy10GWriteT> &w)
    {
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> listed;
        for (const switchKitPhy10GWriteT &write : w)
            listed.emplace_back(write.mmd, write.reg, write.value);
        return listed;
    }

private:
    uint32_t uptime_ = 0;
};

TEST_F(SwmxVornakPoll, FaultOnTheSecondReadResetsThePhyInOrder)
{
    const switchPortT *port = TenGigabit(4);
    ASSERT_EQ(SwitchKitPhy10GRegSet(Device(), 4, 3, 0x8127, 0x0001), GT_OK);
    ASSERT_EQ(SwitchKitPhy10GRegSet(Device(), 4, 3, 0x8300, 0x0A00), GT_OK);
    uint16_t control = 0;
    ASSERT_EQ(corePhyRegRead(Device(), 4, 0, &control), GT_OK);
    Extended("swmxVornakB47ForceResetPoll");
    Console();
    UptimeSet(5);

    swmxVornakB47ForceResetPoll(0);

    const std::vector<uint32_t> status = {Device(), 4, 1, 0, 0x8127, 3};
    const auto reads = Calls(READ);
    ASSERT_EQ(reads.size(), 3u) << "two of the status, one of register 0x8300";
    EXPECT_EQ(reads[0].args, status);
    EXPECT_EQ(reads[1].args, status);
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> expected = {
        {3, 0x0000, 0x8040}, {4, 0x0000, 0x8000}, {3, 0xFE31, 0x8040},
        {3, 0xFE31, 0x8000}, {3, 0xFE31, 0x0000}, {3, 0x8300, 0x0A01}};
    EXPECT_EQ(Listed(Writes(4)), expected);
    for (const switchKitCallT &call : Calls(WRITE))
        EXPECT_EQ(std::vector<uint32_t>(call.args.begin() + 2, call.args.begin() + 4), (std::vector<uint32_t>{1, 0}));
    // Register 0x8300 is the 10-gigabit PHY's: the clause-22 control
    // register (its low byte) is left alone.
    uint16_t after = 0;
    ASSERT_EQ(corePhyRegRead(Device(), 4, 0, &after), GT_OK);
    EXPECT_EQ(after, control);
    EXPECT_TRUE(Writes(5).empty());
    const std::string shown = Console();
    EXPECT_NE(shown.find("swmxVornakB47ForceResetPoll(): 5 Port " + std::to_string(port->displayNum) + " [" +
                         std::to_string(Device()) + ",4] 0x8127 = 1,1 Resetting PHY"),
              std::string::npos)
        << shown;
    EXPECT_EQ(utlTimerIsRunning(&swmxForceResetPollTimer_f), 1u) << "re-armed below 100 s";
}

TEST_F(SwmxVornakPoll, NoFaultBitsOnTheSecondReadWriteNothing)
{
    TenGigabit(4);
    for (const uint16_t value : {0x0000, 0x0010, 0xFFF0}) {
        SCOPED_TRACE(value);
        SwitchKitCallLogClear();
        ASSERT_EQ(SwitchKitPhy10GRegSet(Device(), 4, 3, 0x8127, value), GT_OK);
        swmxVornakB47ForceResetPoll(0);
        EXPECT_EQ(Calls(READ).size(), 2u);
        EXPECT_TRUE(Calls(WRITE).empty());
        EXPECT_TRUE(Writes(4).empty());
    }
}

TEST_F(SwmxVornakPoll, APortOfAnInstanceWithoutChipDataIsPassedOver)
{
    TenGigabit(4);
    Port(1, 4)->capability |= 0x80;
    ASSERT_EQ(SwitchKitPhy10GRegSet(Device(), 4, 3, 0x8127, 0x0001), GT_OK);
    void *chip = Instance(1)->dev->mxDynPt;
    Instance(1)->dev->mxDynPt = nullptr;
    swmxVornakB47ForceResetPoll(0);
    Instance(1)->dev->mxDynPt = chip;
    EXPECT_EQ(Writes(4).size(), 6u);
    for (const switchKitCallT &call : Calls(READ))
        EXPECT_EQ(call.args.at(0), Device()) << "only instance 0's device";
}

TEST_F(SwmxVornakPoll, FailedReadSkipsThePortAndFailedWritesAreReportedOnce)
{
    TenGigabit(2);
    TenGigabit(6);
    for (const uint8_t k : {2, 6})
        ASSERT_EQ(SwitchKitPhy10GRegSet(Device(), k, 3, 0x8127, 0x0003), GT_OK);
    // The ports are polled in the order of their port numbers.
    const uint32_t earlier = Port(0, 2)->absPort < Port(0, 6)->absPort ? 2 : 6;
    const uint32_t next = earlier == 2 ? 6 : 2;
    Extended("none");
    Console();
    // The first port's second read fails: it is skipped, the next is reset.
    SwitchKitCallFaultOnce(READ, GT_FAIL, 1);
    swmxVornakB47ForceResetPoll(0);
    EXPECT_TRUE(Writes(earlier).empty());
    EXPECT_EQ(Writes(next).size(), 6u);
    std::string shown = Console();
    EXPECT_NE(shown.find("coreReadPort10GSmiPhyRegisterExt(): Reading reset result from SMI Device 3 failed -\r\n"
                         "                              retVal = 01\r\n"),
              std::string::npos)
        << shown;

    // The reset's writes all fail (not initialised, 0x12): one line with
    // their sum for each port, and the 0x8300 bit is still written, its
    // failure shown with every digit of the status.
    SwitchKitCallLogClear();
    SwitchKitCallFaultSet(WRITE, 0x12);
    swmxVornakB47ForceResetPoll(0);
    SwitchKitCallFaultSet(WRITE, GT_OK);
    shown = Console();
    const std::string failed = "coreWritePort10GSmiPhyRegisterEX(): Writing XFI Tx reset to SMI Device 3 failed -\r\n"
                               "                              retVal = 5a\r\n";
    const size_t first = shown.find(failed);
    ASSERT_NE(first, std::string::npos) << shown;
    const size_t second = shown.find(failed, first + 1);
    ASSERT_NE(second, std::string::npos) << shown;
    EXPECT_EQ(shown.find(failed, second + 1), std::string::npos) << shown;
    EXPECT_NE(shown.find("swmxPhyWriteDataToRegister(): Writing to SMI reg 33536 failed - retVal = 12\r\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(Calls(WRITE).size(), 2u * 6u) << "five of the sequence and the 0x8300 bit, for each port";
}

TEST_F(SwmxVornakPoll, WithoutATenGigabitPortThePollTouchesNoPhyAndEndsAt100Seconds)
{
    Extended("swmxVornakB47ForceResetPoll_Timing");
    PostInitialise();
    ASSERT_EQ(utlTimerIsRunning(&swmxForceResetPollTimer_f), 1u);
    Console();
    RunToTheEnd();
    EXPECT_EQ(monoAppTickState_g.uptimeTicks / UPTIME_TICKS_PER_SECOND, 100u) << "the first expiry at 100 s ends it";
    const std::string shown = Console();
    EXPECT_NE(shown.find("swmxVornakB47ForceResetPoll_Timing: 100 Terminating"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Terminating"), shown.rfind("Terminating"));
    EXPECT_TRUE(Calls(READ).empty());
    EXPECT_TRUE(Calls(WRITE).empty());
    for (uint8_t k = 0; k < 12; ++k)
        EXPECT_TRUE(Writes(k).empty()) << int{k};
    // Nothing restarts it.
    for (uint32_t tick = 0; tick < 30; ++tick)
        Tick();
    EXPECT_EQ(utlTimerIsRunning(&swmxForceResetPollTimer_f), 0u);
}

TEST_F(SwmxVornakPoll, ATenGigabitPortIsPolledUntilTheEnd)
{
    TenGigabit(4);
    PostInitialise();
    RunToTheEnd();
    EXPECT_EQ(Calls(READ).size(), 2u * 100u) << "two reads at each expiry, one a second up to 100 s";
    // A fault after the end is never seen.
    ASSERT_EQ(SwitchKitPhy10GRegSet(Device(), 4, 3, 0x8127, 0x0001), GT_OK);
    for (uint32_t tick = 0; tick < 30; ++tick)
        Tick();
    EXPECT_TRUE(Writes(4).empty());
}

// The boards that take the 10-gigabit module start the poll; the others,
// the module's own codes among them, never do.
class SwmxVornakPollBoards : public SwmxVornakPoll, public ::testing::WithParamInterface<std::pair<uint16_t, bool>> {};

TEST_P(SwmxVornakPollBoards, StartsTheTimerOnlyOnTheModuleBoards)
{
    BoardSet(GetParam().first);
    PostInitialise();
    EXPECT_EQ(utlTimerIsRunning(&swmxForceResetPollTimer_f) != 0, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Boards, SwmxVornakPollBoards,
                         ::testing::Values(std::pair<uint16_t, bool>{255, true}, std::pair<uint16_t, bool>{270, true},
                                           std::pair<uint16_t, bool>{271, true}, std::pair<uint16_t, bool>{280, true},
                                           std::pair<uint16_t, bool>{266, false}, std::pair<uint16_t, bool>{265, false},
                                           std::pair<uint16_t, bool>{272, false}, std::pair<uint16_t, bool>{254, false},
                                           std::pair<uint16_t, bool>{281, false}));

}  // namespace
