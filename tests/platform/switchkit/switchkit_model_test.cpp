// The model made as one board: the data path's ports joined to their wires
// and the board description's attachments, in step mode; a speed change
// on an up link raises its link cause.
#include <gtest/gtest.h>

#include <string>

#include "board_description.h"
#include "switchkit_control.h"
#include "switchkit_log.h"
#include "switchkit_model.h"
#include "switchkit_path.h"
#include "switchkit_portmode.h"
#include "switchkit_portstatus.h"
#include "switchkit_dev_fixture.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

namespace {

class SwitchKitModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        SwitchKitPathKitInitialisedSet(true);
        ASSERT_EQ(gvlnSetVlanPorts(1, nullptr, 0, nullptr, 0), GT_OK);
        for (uint8_t device = 0; device < 2; device++) {
            ASSERT_EQ(SwitchKitPathFabricEnable(device, true), GT_OK);
            std::array<uint8_t, 16> codes{};
            for (uint8_t port = 0; port < 12; port++) {
                ASSERT_EQ(gvlnSetPvid(uint32_t{device} << 8 | port, 1), GT_OK);
                ASSERT_EQ(gstpSetPortState(uint32_t{device} << 8 | port, 0, GT_STP_FORWARDING), GT_OK);
                codes[port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (port % 4));
            }
            gvlnKitFlagsT flags{0, 1, 0, 1};
            ASSERT_EQ(coreVlanEntryWrite(1, device, codes.data(), &flags, 0), GT_OK);
        }
    }
    void TearDown() override { SwitchKitModelCreate(255); }
};

TEST_F(SwitchKitModelTest, LinkedPortsCarryTheFloodToEachOther)
{
    ASSERT_EQ(SwitchKitModelPortsLink(0, 0, 1, 5), GT_OK);
    EXPECT_TRUE(SwitchKitModelPortLinkUp(0, 0));
    EXPECT_EQ(SwitchKitModelPortText(1, 5), "pair");
    EXPECT_EQ(SwitchKitModelPortText(0, 3), "none");

    std::vector<uint8_t> broadcast(60, 0);
    std::fill_n(broadcast.begin(), 6, 0xFF);
    broadcast[6] = 0x02;
    broadcast[11] = 0x0A;
    // Port 0.3 has no wire: its link is brought up by hand.
    ASSERT_EQ(SwitchKitPortLinkSet(0, 3, true), GT_OK);
    ASSERT_EQ(SwitchKitPortFrameIn(0, 3, broadcast.data(), uint32_t(broadcast.size())), GT_OK);
    SwitchKitTestStep();
    // Out of both linked ports (the only ones with wires), in at the other.
    EXPECT_EQ(SwitchKitModelReceive(), 2u);

    ASSERT_EQ(SwitchKitModelPortCarrierSet(0, 0, false), GT_OK);
    SwitchKitModelReceive();
    uint32_t up = 1;
    ASSERT_EQ(gprtGetLinkStatus(5 | 1 << 8, &up), GT_OK);
    EXPECT_EQ(up, 0u);
    ASSERT_EQ(SwitchKitModelPortDetach(0, 0), GT_OK);
    EXPECT_FALSE(SwitchKitModelPortLinkUp(0, 0));
    EXPECT_EQ(SwitchKitModelPortText(0, 0), "none");
}

TEST_F(SwitchKitModelTest, MacCounterRegistersReadTheDataPathsCountsAndClear)
{
    std::vector<uint8_t> broadcast(60, 0);
    std::fill_n(broadcast.begin(), 6, 0xFF);
    broadcast[6] = 0x02;
    broadcast[11] = 0x0A;
    std::vector<uint8_t> large(200, 0);
    std::copy_n(broadcast.begin(), 12, large.begin());
    // The device side's devices, as its start-up makes them.
    ASSERT_EQ(coreGeneralInit(), GT_OK);
    ASSERT_EQ(coreSysConfigInit(), GT_OK);
    ASSERT_EQ(coreCorePhase1Init({{0, 0, 0, 0, 0}}), GT_OK);
    for (uint8_t device = 0; device < 2; device++)
        switchkitdevtest::PpPhase1(device);
    ASSERT_EQ(SwitchKitPortLinkSet(1, 7, true), GT_OK);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(SwitchKitPortFrameIn(1, 7, broadcast.data(), uint32_t(broadcast.size())), GT_OK);
    ASSERT_EQ(SwitchKitPortFrameIn(1, 7, large.data(), uint32_t(large.size())), GT_OK);
    SwitchKitTestStep();

    const uint32_t base = SwitchKitRegAddr().ports[7].macCounterBase;
    auto at = [base](switchKitMacCounterT counter) { return base + 4 * uint32_t(counter); };
    struct caseT {
        switchKitMacCounterT counter;
        uint32_t count;
    } cases[] = {
        {switchKitMacCounterT::GoodOctetsRcv, 3 * 64 + 204},
        {switchKitMacCounterT::BroadcastPktsRcv, 4},
        {switchKitMacCounterT::Pkts64, 3},
        {switchKitMacCounterT::Pkts128To255, 1},
        {switchKitMacCounterT::GoodPktsRcv, 0},
    };
    for (const caseT &c : cases) {
        uint32_t value = 0xDEADBEEF;
        ASSERT_EQ(hwPpReadRegister(1, at(c.counter), &value), GT_OK);
        EXPECT_EQ(value, c.count) << int(c.counter);
        ASSERT_EQ(hwPpReadRegister(1, at(c.counter), &value), GT_OK);
        EXPECT_EQ(value, 0u) << int(c.counter) << " clears on read";
    }
    // The whole window in one memory read, as the counter update reads it.
    ASSERT_EQ(SwitchKitPortFrameIn(1, 7, broadcast.data(), uint32_t(broadcast.size())), GT_OK);
    SwitchKitTestStep();
    std::array<uint32_t, SWITCHKIT_MAC_COUNTERS> words{};
    ASSERT_EQ(hwPpReadRam(1, base, SWITCHKIT_MAC_COUNTERS, words.data()), GT_OK);
    EXPECT_EQ(words[uint32_t(switchKitMacCounterT::GoodOctetsRcv)], 64u);
    EXPECT_EQ(words[uint32_t(switchKitMacCounterT::BroadcastPktsRcv)], 1u);
    uint64_t left = 1;
    ASSERT_EQ(SwitchKitPathMacCounterRead(1, 7, uint32_t(switchKitMacCounterT::BroadcastPktsRcv), false, &left),
              GT_OK);
    EXPECT_EQ(left, 0u);
    // Another port's counters and the other device's stay apart.
    uint32_t other = 1;
    ASSERT_EQ(hwPpReadRegister(0, at(switchKitMacCounterT::BroadcastPktsRcv), &other), GT_OK);
    EXPECT_EQ(other, 0u);
}

TEST_F(SwitchKitModelTest, BadPortsAndWiresAreRefusedWithTheirReason)
{
    std::string reason;
    EXPECT_EQ(SwitchKitModelPortAttach(0, 12, "none", &reason), GT_BAD_PARAM);
    EXPECT_NE(reason.find("0.12"), std::string::npos) << reason;
    EXPECT_EQ(SwitchKitModelPortAttach(2, 0, "none", &reason), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitModelPortAttach(0, 1, "wire:x", &reason), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitModelPortsLink(0, 1, 0, 1), GT_BAD_PARAM);

    boardDescriptionT board;
    ASSERT_TRUE(BoardDescriptionParse(R"({"main_board_type": 255, "switch": {"ports": {"1.4": "if:qtnosuch0"}}})",
                                      &board, &reason))
        << reason;
    EXPECT_EQ(SwitchKitModelFromBoard(board, {}, &reason), GT_FAIL);
    EXPECT_NE(reason.find("switch.ports.1.4"), std::string::npos) << reason;
    EXPECT_EQ(SwitchKitModelPortText(1, 4), "none");
}

TEST_F(SwitchKitModelTest, TheControlCommandsReachThePorts)
{
    const switchKitControlRoutinesT &routines = SwitchKitModelControlRoutines();
    EXPECT_EQ(SwitchKitControlServe(routines, "attach 0.7 none"), "{\"ok\":\"attach\"}");
    ASSERT_EQ(SwitchKitModelPortsLink(0, 2, 1, 2), GT_OK);
    const std::string shown = SwitchKitControlServe(routines, "show");
    EXPECT_NE(shown.find("\"0.2\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"1.11\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\"1.12\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("pair"), std::string::npos) << shown;
    EXPECT_NE(SwitchKitControlServe(routines, "carrier 0.2 down").find("ok"), std::string::npos);
    SwitchKitModelReceive();
    EXPECT_FALSE(SwitchKitModelPortLinkUp(1, 2));
    EXPECT_NE(SwitchKitControlServe(routines, "detach 1.2").find("ok"), std::string::npos);
    // Withholding needs the device side's device, which start-up makes.
    EXPECT_EQ(SwitchKitControlServe(routines, "fault withhold 0 3"), R"({"error":"no device 0"})");
}

TEST_F(SwitchKitModelTest, TheVlanListingReadsBackTheTablesAndPvids)
{
    // VLAN 5: 0.1 untagged and 1.3 tagged, the CPU a member of device 1 only.
    for (uint8_t device = 0; device < 2; device++) {
        std::array<uint8_t, 16> codes{};
        codes[0] = device == 0 ? SWITCHKIT_PORT_CODE_UNTAGGED << 2 : SWITCHKIT_PORT_CODE_TAGGED << 6;
        const gvlnKitFlagsT flags{0, 1, uint8_t(device), 1};
        ASSERT_EQ(coreVlanEntryWrite(5, device, codes.data(), &flags, 0), GT_OK);
    }
    ASSERT_EQ(gvlnSetPvid(1, 5), GT_OK);
    // Bound to spanning-tree group 2, which the listing names.
    ASSERT_EQ(gstpSetMode(1, 4), GT_OK);
    ASSERT_EQ(coreSetVlanStpId(5, 2), GT_OK);
    const size_t logged = SwitchKitCallLogGet().size();
    const std::string shown = SwitchKitControlServe(SwitchKitModelControlRoutines(), "vlans");
    std::string vlan1 = R"({"vid":1,"cpu":[],"untagged":[)";
    for (uint8_t device = 0; device < 2; device++)
        for (uint8_t port = 0; port < 12; port++)
            vlan1 += (device + port == 0 ? "\"" : ",\"") + std::to_string(device) + "." + std::to_string(port) + "\"";
    vlan1 += R"(],"tagged":[],"stg":0})";
    EXPECT_EQ(shown.rfind(R"({"vlans":[)" + vlan1 + R"(,{"vid":5,"cpu":[1],"untagged":["0.1"],"tagged":["1.3"],"stg":2}],"pvids":[{"port":"0.0","pvid":1},{"port":"0.1","pvid":5},{"port":"0.2","pvid":1},)",
                          0),
              0u)
        << shown;
    EXPECT_NE(shown.find(R"({"port":"1.11","pvid":1}]})"), std::string::npos) << shown;
    // The listing makes no kit call of its own.
    EXPECT_EQ(SwitchKitCallLogGet().size(), logged);
    EXPECT_EQ(SwitchKitControlServe(SwitchKitModelControlRoutines(), "vlans 1"),
              R"({"error":"vlans takes no argument"})");
}

}  // namespace

namespace {

TEST_F(SwitchKitModelTest, TheSpanningTreeListingGivesEachGroupsPortStates)
{
    ASSERT_EQ(gstpSetMode(1, 4), GT_OK);
    ASSERT_EQ(gstpGroupCreate(2), GT_OK);
    ASSERT_EQ(gstpSetPortState(1 << 8 | 3, 2, GT_STP_BLOCKING), GT_OK);
    ASSERT_EQ(gstpSetPortState(0 << 8 | 1, 0, GT_STP_LEARNING), GT_OK);
    const std::string shown = SwitchKitControlServe(SwitchKitModelControlRoutines(), "stp");
    EXPECT_EQ(shown.rfind(R"({"stp":[{"group":0,"ports":[{"port":"0.0","state":")", 0), 0u) << shown;
    EXPECT_NE(shown.find(R"({"port":"0.1","state":"learning"})"), std::string::npos) << shown;
    const size_t group2 = shown.find(R"({"group":2,)");
    ASSERT_NE(group2, std::string::npos) << shown;
    EXPECT_NE(shown.find(R"({"port":"1.3","state":"blocking"})", group2), std::string::npos) << shown;
    EXPECT_EQ(shown.find(R"({"group":1,)"), std::string::npos) << "a group never made is not listed";
    EXPECT_EQ(SwitchKitControlServe(SwitchKitModelControlRoutines(), "stp 1"), R"({"error":"stp takes no argument"})");
}

}  // namespace

// A setting that changes the speed or duplex an up link runs at raises the
// port's link cause (its PHY renegotiates); one that changes nothing the
// port runs at, or a port whose link is down, raises none.
TEST_F(SwitchKitModelTest, ASpeedChangeOnAnUpLinkRaisesItsLinkCause)
{
    constexpr uint8_t PORT = 3;
    constexpr uint8_t DOWN_PORT = 4;
    ASSERT_EQ(coreGeneralInit(), GT_OK);
    ASSERT_EQ(coreSysConfigInit(), GT_OK);
    ASSERT_EQ(coreCorePhase1Init({{0, 0, 0, 0, 0}}), GT_OK);
    switchkitdevtest::PpPhase1(0);
    SwitchKitTestDeviceSideInstall();
    uint32_t linkCause = 0;
    ASSERT_TRUE(SwitchKitLinkCauseGet(0, PORT, &linkCause));
    ASSERT_EQ(SwitchKitPortLinkSet(0, PORT, true), GT_OK);
    ASSERT_EQ(corePortSpeedSet(0, DOWN_PORT, 1), GT_OK);
    SwitchKitTestCausesTake();
    struct caseT {
        const char *what;
        GT_STATUS (*set)(uint8_t, uint8_t, uint32_t);
        uint8_t port;
        uint32_t value;
        bool raises;
    } cases[] = {{"100 Mb/s while negotiating", corePortSpeedSet, PORT, 1, false},
                 {"negotiation off: 100 Mb/s", corePortSpeedAnSet, PORT, 0, true},
                 {"negotiation off again", corePortSpeedAnSet, PORT, 0, false},
                 {"duplex fixed at full", corePortDuplexAnSet, PORT, 0, false},
                 {"half duplex", corePortDuplexSet, PORT, 1, true},
                 {"link down: 100 Mb/s fixed", corePortSpeedAnSet, DOWN_PORT, 0, false}};
    for (const caseT &c : cases) {
        ASSERT_EQ(c.set(0, c.port, c.value), GT_OK) << c.what;
        const std::vector<switchKitTestCauseT> causes = SwitchKitTestCausesTake();
        EXPECT_EQ(causes.size(), c.raises ? 1u : 0u) << c.what;
        for (const switchKitTestCauseT &cause : causes)
            EXPECT_EQ(cause.cause, linkCause) << c.what;
    }
    uint32_t speed = 0, duplex = 0;
    ASSERT_EQ(gprtGetSpeedDuplex(PORT, &speed, &duplex), GT_OK);
    EXPECT_EQ(speed, 1u);
    EXPECT_EQ(duplex, 1u);
}

namespace {

// Each port's two indicators: "chip" until the chip layer forces one,
// "on" or "off" while forced, "chip" again once given back; read without a
// kit call.
TEST_F(SwitchKitModelTest, TheLedListingGivesEachPortsIndicators)
{
    ASSERT_EQ(gprtLedSet(0 << 8 | 4, 0, 1, 1), GT_OK);
    ASSERT_EQ(gprtLedSet(1 << 8 | 2, 1, 1, 0), GT_OK);
    ASSERT_EQ(gprtLedSet(1 << 8 | 3, 0, 1, 1), GT_OK);
    ASSERT_EQ(gprtLedSet(1 << 8 | 3, 0, 0, 1), GT_OK);
    const size_t logged = SwitchKitCallLogGet().size();
    const std::string shown = SwitchKitControlServe(SwitchKitModelControlRoutines(), "leds");
    EXPECT_EQ(SwitchKitCallLogGet().size(), logged);
    EXPECT_EQ(shown.rfind(R"({"leds":[{"port":"0.0","indicators":["chip","chip"]},)", 0), 0u) << shown;
    EXPECT_NE(shown.find(R"({"port":"0.4","indicators":["on","chip"]})"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"({"port":"1.2","indicators":["chip","off"]})"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"({"port":"1.3","indicators":["chip","chip"]})"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"({"port":"1.11","indicators":["chip","chip"]}]})"), std::string::npos) << shown;
    EXPECT_EQ(SwitchKitControlServe(SwitchKitModelControlRoutines(), "leds 1"),
              R"({"error":"leds takes no argument"})");
}

}  // namespace
