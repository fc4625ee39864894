// The post-initialisation over the kit model: nothing before a device
// initialisation, the settings of each device and port afterwards, the
// once-only QoS settings, the default next hops, the polls and the PHY
// settings of the reference board.
#include "shim_board_info_int.h"
#include "swmx_main_unit.h"
#include "swmxip4.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_ipv4.h"
#include "switchkit_phy.h"
#include "switchkit_settings.h"

namespace {

class SwmxPostInit : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        boardRecords_g[0].typeCode = 255;
        boardUsed_g[0] = true;
        swmxGlobals_g.hwInitialised = 1;
        Logical();
        for (uint32_t index = 0; index < 2; ++index)
            Dyn(index).boardType = Instance(index)->dev->chip[SWMX_CFG_BOARD_TYPE];
    }
    void TearDown() override
    {
        for (utlTimerT *timer : {&swmxPpLockupTimer_f, &swmxThrashRefillTimer_f, &swmxForceResetPollTimer_f}) {
            if (timer->tag == UTL_TIMER_TAG)
                utlTimerStop(timer);
        }
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        swmxGlobals_g = swmxGlobalsT{};
        SwitchKitFdbDeletedIndexHookSet(nullptr);
        swmxMainTest::TearDown();
    }
    // The kit's system tables as the logical initialisation sizes them.
    static void Logical()
    {
        kitSysLogicalParamsT params{};
        params.maxVid = 4095;
        params.nextHops = 64;
        params.prefixes = 64;
        ASSERT_EQ(coreSysLogicalInit(params, nullptr, 0), GT_OK);
        SwitchKitCallLogClear();
    }
    static size_t Count(const std::string &name, const std::vector<uint32_t> &args)
    {
        size_t n = 0;
        for (const switchKitCallT &call : Calls(name))
            n += call.args == args ? 1 : 0;
        return n;
    }
};

TEST_F(SwmxPostInit, NothingBeforeADeviceInitialisation)
{
    swmxGlobals_g.hwInitialised = 0;
    EXPECT_EQ(swmxDriverPostDeviceInitialise(), -200);
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
}

TEST_F(SwmxPostInit, SystemDeviceAndPortSettings)
{
    ASSERT_EQ(swmxDriverPostDeviceInitialise(), 0);
    EXPECT_EQ(Calls("gfdbAddMacFilter").size(), 2u);
    EXPECT_EQ(Calls("gvlnSetVidRange").at(0).args, std::vector<uint32_t>{4095});
    EXPECT_EQ(Calls("gstpSetMode").size(), 1u);
    EXPECT_EQ(Count("gstpSetMode", {1, 256}), 1u);
    EXPECT_EQ(Count("gfdbSetAgingTimeout", {300}), 1u);
    EXPECT_EQ(Count("gbrgSetArpIgmpTrapTc", {7}), 1u);
    EXPECT_EQ(Count("gbrgSetControlPktTc", {7}), 1u);
    for (uint32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const uint32_t cpu = Word(index, 63);
        EXPECT_EQ(Count("gtCpuRxBufLimitSet", {cpu, 320}), 1u);
        EXPECT_EQ(Count("gtTxPortMaxDescNumber", {cpu, 72}), 1u);
        const uint32_t perClass[] = {2, 2, 2, 2, 12, 12, 56, 56};
        for (uint32_t tc = 0; tc < 8; ++tc)
            EXPECT_EQ(Count("gtTxPort4TcMaxDescNumber", {cpu, tc, perClass[tc]}), 1u) << tc;
        for (uint32_t p = 0; p < 12; ++p) {
            const uint32_t port = Word(index, p);
            EXPECT_EQ(Count("gvlnSetPvid", {port, 1}), 1u) << p;
            EXPECT_EQ(Count("gvlnSetPortIngressFiltering", {port, 0}), 1u) << p;
            EXPECT_EQ(Count("gfdbPortMacFltEnable", {port, 1}), 1u) << p;
            EXPECT_EQ(Count("gbrgArpBcTrapEnable", {port, 0}), 1u) << p;
            EXPECT_EQ(Count("gfdbPortLearnEnable", {port, 1, 1}), 1u) << p;
            EXPECT_EQ(Count("gprtPortBackPressureEnable", {port, 0}), 1u) << p;
            EXPECT_EQ(Count("gstpSetPortState", {port, 0, 3}), 1u) << p;
            EXPECT_EQ(Count("gcosSetPortDefaultTc", {port, 2}), 1u) << p;
            uint16_t value = 0;
            ASSERT_EQ(corePhyRegRead(static_cast<uint8_t>(Dyn(index).devNum), static_cast<uint8_t>(p), 26, &value), GT_OK);
            EXPECT_EQ(value & 0x7, 4u) << p;
            ASSERT_EQ(corePhyRegRead(static_cast<uint8_t>(Dyn(index).devNum), static_cast<uint8_t>(p), 25, &value), GT_OK);
            EXPECT_EQ(value, 0x0FE3u) << p;
        }
    }
    // Once, for kit device 0.
    for (const char *once : {"gtcmSetTcLengthType", "gcosDscpMarkingEnable", "gcosDpMarkingEnable", "gtcmSetTcAlarmLimits"}) {
        const auto calls = Calls(once);
        ASSERT_EQ(calls.size(), 1u) << once;
        EXPECT_EQ(calls[0].args.at(0), 0u) << once;
    }
    for (const switchKitCallT &call : Calls("corePhyRegWrite"))
        EXPECT_NE(call.args.at(2), 24u) << "no 52-port device here";
}

TEST_F(SwmxPostInit, DefaultNextHopsPollsAndTimers)
{
    ASSERT_EQ(swmxDriverPostDeviceInitialise(), 0);
    kitNextHopEntryT entry{};
    ASSERT_TRUE(SwitchKitNextHopGet(1, &entry));
    EXPECT_EQ(entry.words[0], 2u);
    EXPECT_EQ(entry.words[2], 1536u);
    EXPECT_EQ(entry.words[11], 1u);
    ASSERT_TRUE(SwitchKitNextHopGet(2, &entry));
    EXPECT_EQ(entry.words[0], 3u);
    EXPECT_EQ(entry.words[11], 32u);
    EXPECT_EQ(SwitchKitPrefixNextHopGet(0, 0, 0), 1u);
    EXPECT_NE(swmxNhSearchList, nullptr);
    EXPECT_NE(swmxEcmpNhSearchList, nullptr);
    EXPECT_EQ(utlTimerRemainingGet(&swmxThrashRefillTimer_f), 10u);
    EXPECT_EQ(swmxThrashTokens_g[0], switchThrashLimitGet());
    // A deleted entry's token is refilled.
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x0A};
    ASSERT_EQ(swmxMacAdd(Instance(0), mac, 1, Instance(0)->absPort[1], 0, 0, 0), 0);
    uint32_t index = 0;
    ASSERT_EQ(gtLkupMacEntry(1, mac, &index), GT_OK);
    swmxThrashTokens_g[index] = 0;
    ASSERT_EQ(swmxMacDelete(Instance(0), mac, 1), 0);
    EXPECT_EQ(swmxThrashTokens_g[index], switchThrashLimitGet());
    EXPECT_NE(utlTimerIsRunning(&swmxForceResetPollTimer_f), 0u);
    EXPECT_TRUE(swmxPpLockupTimer_f.tag != UTL_TIMER_TAG || swmxPpLockupTimer_f.running == 0)
        << "revision 2: no silicon bug";
}

TEST_F(SwmxPostInit, ANextHopWithAnotherIdIsReportedAndStartUpGoesOn)
{
    kitNextHopEntryT entry{};
    for (int i = 0; i < 4; ++i) {
        uint32_t id = 0;
        ASSERT_EQ(ipv4NextHopCreate(entry, 1, 2, 0, &id), GT_OK);
    }
    Extended("none");
    Console();
    EXPECT_EQ(swmxDriverPostDeviceInitialise(), 0);
    EXPECT_NE(Console().find("Next Hop created has ID = 5, but should be 1"), std::string::npos);
    EXPECT_EQ(SwitchKitPrefixNextHopGet(0, 0, 0), 0u);
}

TEST_F(SwmxPostInit, BuggySiliconStartsTheLockupPoll)
{
    const std::array<switchKitDeviceOptionsT, 2> options{switchKitDeviceOptionsT{1, false}, switchKitDeviceOptionsT{1, false}};
    KitBoard(options);
    Logical();
    for (uint32_t index = 0; index < 2; ++index)
        Dyn(index).boardType = Instance(index)->dev->chip[SWMX_CFG_BOARD_TYPE];
    Extended("Polling started");
    Console();
    ASSERT_EQ(swmxDriverPostDeviceInitialise(), 0);
    EXPECT_NE(Console().find("Polling started"), std::string::npos);
    EXPECT_NE(utlTimerIsRunning(&swmxPpLockupTimer_f), 0u);
}

}  // namespace
