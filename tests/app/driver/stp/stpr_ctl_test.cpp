// The rapid protocol's port control in the in-process switch (board 255,
// 24 ports): the classification of received BPDUs (lengths held against the
// received bytes, own BPDUs), the received-information check and its
// lifetime, the version flags of protocol migration, point-to-point
// detection and the rapid path costs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

constexpr uint8_t PEER_ID[8] = {0x10, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};

class StprCtl : public switchFixture {
protected:
    static stpInstanceT *Default() { return stpDefaultInstance_g; }
    static stpPortT *Record(uint32_t display) { return stpInstancePortGet(Default(), Port(display)); }
    // An RST (type 2) or configuration (type 0) body from the peer bridge.
    static std::vector<uint8_t> Body(uint8_t type, uint8_t flags = STPR_FLAG_ROLE_DESIGNATED, uint8_t maxAge = 20,
                                     uint8_t hello = 2, uint8_t messageAge = 0)
    {
        std::vector<uint8_t> b(type == STPR_TYPE_RST ? STP_RST_BPDU_SIZE : STP_CONFIG_BPDU_SIZE, 0);
        b[2] = type == STPR_TYPE_RST ? 2 : 0;
        b[3] = type;
        b[4] = flags;
        std::memcpy(&b[5], PEER_ID, 8);
        std::memcpy(&b[17], PEER_ID, 8);
        b[25] = 0x80;
        b[26] = 0x01;
        b[27] = messageAge;
        b[29] = maxAge;
        b[31] = hello;
        b[33] = 15;
        return b;
    }
    static uint32_t Classify(const std::vector<uint8_t> &body, uint32_t available, int32_t lengthField = -1)
    {
        const uint8_t frame[21] = {0x01, 0x80, 0xC2, 0, 0, 0, 0x02, 0xAA, 0, 0, 0, 0x01};
        const uint32_t field = lengthField >= 0 ? static_cast<uint32_t>(lengthField) : body.size() + 3;
        return stprBpduClassify(Default(), Record(1), frame, body.data(), available, field);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(SWITCH_CONSOLE); }
    // What a SHOW line gives after its label and dots ("" without the line).
    static std::string Field(const std::string &text, const std::string &label)
    {
        const size_t at = text.find(label + " .");
        if (at == std::string::npos)
            return "";
        const size_t start = text.find_first_not_of(". ", at + label.size());
        return text.substr(start, text.find("\r\n", start) - start);
    }
};

TEST_F(StprCtl, ClassifiesByTypeAndLengthReadingNoMoreThanWasReceived)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> body;
        uint32_t available;
        int32_t lengthField;
        uint32_t code;
    };
    std::vector<uint8_t> protocol1 = Body(STPR_TYPE_RST);
    protocol1[1] = 1;
    std::vector<uint8_t> unknown = Body(STPR_TYPE_RST);
    unknown[3] = 5;
    const std::vector<uint8_t> tcn = {0, 0, 0, STPR_TYPE_TCN};
    const caseT cases[] = {
        {"RST", Body(STPR_TYPE_RST), 36, -1, STPR_RX_RST},
        {"RST with TC", Body(STPR_TYPE_RST, 0x0D), 36, -1, STPR_RX_RST_TC},
        {"config", Body(STPR_TYPE_CONFIG, 0), 35, -1, STPR_RX_CONFIG},
        {"config with TC", Body(STPR_TYPE_CONFIG, 1), 35, -1, STPR_RX_CONFIG_TC},
        {"TCN", tcn, 4, -1, STPR_RX_TCN},
        {"protocol 1", protocol1, 36, -1, STPR_RX_BAD_PROTOCOL},
        {"unknown type", unknown, 36, -1, STPR_RX_BAD_TYPE},
        {"TCN of 3", tcn, 3, 6, STPR_RX_SHORT_TCN},
        {"config of 34", Body(STPR_TYPE_CONFIG, 0), 34, 37, STPR_RX_SHORT_CONFIG},
        {"RST of 35", Body(STPR_TYPE_RST), 35, 38, STPR_RX_SHORT_RST},
        // A length field that claims more than arrived is held to what arrived.
        {"RST cut short", Body(STPR_TYPE_RST), 20, 39, STPR_RX_SHORT_RST},
        // A length field below the LLC size does not wrap.
        {"length field 2", Body(STPR_TYPE_RST), 36, 2, STPR_RX_SHORT_TCN},
        {"one byte", Body(STPR_TYPE_RST), 1, 39, STPR_RX_SHORT_TCN},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Classify(c.body, c.available, c.lengthField), c.code) << c.what;

    // STP compatible: an RST BPDU from another designated bridge is refused.
    Default()->rstpType = STP_RSTP_TYPE_COMPATIBLE;
    EXPECT_EQ(Classify(Body(STPR_TYPE_RST), 36), STPR_RX_BAD_VERSION);
    Default()->rstpType = STP_RSTP_TYPE_NORMAL;
}

TEST_F(StprCtl, OwnBpduIsProcessedOnceThenCountedAsLoopback)
{
    stpPortT *record = Record(1);
    std::vector<uint8_t> own = Body(STPR_TYPE_RST);
    std::memcpy(&own[17], Default()->bridgeId, 8);
    own[25] = static_cast<uint8_t>(record->rapid.portId >> 8);
    own[26] = static_cast<uint8_t>(record->rapid.portId);
    std::memcpy(record->rapidVars.portPriority.designatedBridgeId, Default()->bridgeId, 8);
    record->rapidVars.portPriority.designatedPortId = record->rapid.portId;
    uint8_t frame[21] = {0x01, 0x80, 0xC2, 0, 0, 0};
    std::memcpy(frame + 6, switchGetMacAddress(), 6);
    EXPECT_EQ(stprBpduClassify(Default(), record, frame, own.data(), 36, 39), STPR_RX_RST);
    EXPECT_EQ(record->rapidVars.loopbackSeen, 1u);
    EXPECT_EQ(stprBpduClassify(Default(), record, frame, own.data(), 36, 39), STPR_RX_LOOPBACK_RST);
    stprBpduCount(Default(), STPR_RX_LOOPBACK_RST);
    EXPECT_EQ(Default()->counters.loopback, 1u);
    EXPECT_EQ(Default()->counters.invalid, 1u);
    EXPECT_EQ(Default()->counters.rxTotal, 1u);
}

TEST_F(StprCtl, ReceivedInformationCheckAndLifetime)
{
    stpPortT *record = Record(1);
    stpRapidPortT &v = record->rapidVars;
    v.operPointToPointMAC = 1;
    auto check = [&](const std::vector<uint8_t> &body) {
        v.rcvdBpdu = body.data();
        const uint32_t message = stprRcvInfo(record);
        v.rcvdBpdu = nullptr;
        return message;
    };
    // Better information than the port holds (all zero: worse than anything but zero).
    std::memset(&v.portPriority, 0xFF, sizeof(v.portPriority));
    EXPECT_EQ(check(Body(STPR_TYPE_RST)), STPR_MSG_SUPERIOR_DESIGNATED);
    // Max age 41 is out of bounds: other information.
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_DESIGNATED, 41)), STPR_MSG_OTHER);
    // The same vector: repeated with the same times, superior with a new hello time.
    check(Body(STPR_TYPE_RST));
    v.portPriority = v.msgPriority;
    v.portTimes = v.msgTimes;
    EXPECT_EQ(check(Body(STPR_TYPE_RST)), STPR_MSG_REPEATED_DESIGNATED);
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_DESIGNATED, 20, 1)), STPR_MSG_SUPERIOR_DESIGNATED);
    // A root port's agreement on a point-to-point link: one that echoes the
    // vector, and one that sends its own designated vector (a higher root
    // path cost, its own bridge); an alternate port's agreement too. Root
    // information better than the port holds is no agreement.
    const uint8_t agreeing = STPR_FLAG_ROLE_ROOT | STPR_FLAG_AGREEMENT;
    EXPECT_EQ(check(Body(STPR_TYPE_RST, agreeing)), STPR_MSG_ROOT_AGREEMENT);
    std::vector<uint8_t> own = Body(STPR_TYPE_RST, agreeing);
    own[16] = 4;
    own[24] = 0x02;
    EXPECT_EQ(check(own), STPR_MSG_ROOT_AGREEMENT);
    own[4] = STPR_FLAG_ROLE_ALTERNATE | STPR_FLAG_AGREEMENT;
    EXPECT_EQ(check(own), STPR_MSG_ROOT_AGREEMENT);
    own[4] = STPR_FLAG_ROLE_ROOT;
    EXPECT_EQ(check(own), STPR_MSG_OTHER);
    std::vector<uint8_t> better = Body(STPR_TYPE_RST, agreeing);
    better[5] = 0x00;
    EXPECT_EQ(check(better), STPR_MSG_OTHER);
    v.operPointToPointMAC = 0;
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_ROOT | STPR_FLAG_AGREEMENT)), STPR_MSG_OTHER);

    // Lifetime with max age 20 and hello 2: three hellos, then what is left of max age.
    for (auto [age, left] : std::vector<std::pair<uint16_t, uint32_t>>{{1, 6}, {17, 2}, {19, 0}, {20, 0}}) {
        v.portTimes = {age, 20, 15, 2};
        stprUpdtRcvdInfoWhile(record);
        EXPECT_EQ(v.rcvdInfoWhile, left) << age;
    }
}

TEST_F(StprCtl, VersionFlagsFollowTheForceVersion)
{
    stpPortT *record = Record(1);
    stpRapidPortT &v = record->rapidVars;
    const std::vector<uint8_t> rst = Body(STPR_TYPE_RST);
    const std::vector<uint8_t> config = Body(STPR_TYPE_CONFIG, 0);
    v.rcvdBpdu = rst.data();
    Default()->rstpType = STP_RSTP_TYPE_COMPATIBLE;
    stprUpdtBpduVersion(Default(), record);
    EXPECT_EQ(v.rcvdRSTP, 0u);
    Default()->rstpType = STP_RSTP_TYPE_NORMAL;
    stprUpdtBpduVersion(Default(), record);
    EXPECT_EQ(v.rcvdRSTP, 1u);
    v.rcvdBpdu = config.data();
    stprUpdtBpduVersion(Default(), record);
    EXPECT_EQ(v.rcvdSTP, 1u);
    v.rcvdBpdu = nullptr;
}

TEST_F(StprCtl, PointToPointAndRapidCostsFollowThePort)
{
    stpPortT *record = Record(3);
    stpRapidPortT &v = record->rapidVars;
    for (auto [admin, oper] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 1}}) {
        v.adminPointToPointMAC = admin;
        stprPointToPointUpdate(Default(), Port(3));
        EXPECT_EQ(v.operPointToPointMAC, oper) << admin;
    }
    for (auto [speed, cost] : std::vector<std::pair<uint32_t, uint32_t>>{
             {10, 2000000}, {100, 200000}, {1000, 20000}, {10000, 2000}}) {
        stprPortPathCostSpeedUpdate(record, speed, 1);
        EXPECT_EQ(record->rapid.pathCost, cost) << speed;
    }
    stprPortPathCostSpeedUpdate(record, 2500, 1);
    EXPECT_EQ(record->rapid.pathCost, 2000u);
    EXPECT_EQ(record->plain.pathCost, 2u);
}

TEST_F(StprCtl, ModeChangesOfAnEnabledInstanceKeepDisabledPortsAndStartTheMachines)
{
    stpInstanceT *instance = Default();
    stpBridgePrioritySet(instance, 37120);
    stpInstanceEnable(instance, STP_CONSOLE);
    stpPortDisableByCommand(instance, Port(5));
    stprModeSet(instance, STP_MODE_RAPID);
    EXPECT_EQ(instance->protocolMode, STP_MODE_RAPID);
    EXPECT_EQ(instance->status, STP_STATUS_ENABLED);
    EXPECT_EQ(stpGet16(instance->bridgeId), 36864u);
    EXPECT_TRUE(stpStateOff(Record(5)->state));
    EXPECT_EQ(Record(5)->rapidVars.adminPortEnabled, 0u);
    for (uint32_t display : {1u, 2u, 24u}) {
        const stpRapidPortT &v = Record(display)->rapidVars;
        EXPECT_NE(v.pimState, STPR_STATE_NONE) << display;
        EXPECT_NE(v.ppmState, STPR_STATE_NONE) << display;
        EXPECT_FALSE(stpStateOff(Record(display)->state)) << display;
    }
    // Force version: 1 is not a version; compatible is stored; back to rapid.
    stprForceVersionSet(instance, 1, STP_CONSOLE);
    EXPECT_EQ(instance->rstpType, STP_RSTP_TYPE_NORMAL);
    stprForceVersionSet(instance, STP_RSTP_TYPE_COMPATIBLE, STP_CONSOLE);
    EXPECT_EQ(instance->rstpType, STP_RSTP_TYPE_COMPATIBLE);
    stprModeSet(instance, STP_MODE_STANDARD);
    EXPECT_EQ(instance->protocolMode, STP_MODE_STANDARD);
    EXPECT_TRUE(stpStateOff(Record(5)->state));
    EXPECT_EQ(stpGet16(instance->bridgeId), 37120u);
}

TEST_F(StprCtl, APortJoiningADisabledRapidInstanceWaitsForTheInstanceToStart)
{
    // A port added to a rapid instance before ENABLE STP (as a boot script
    // does) and enabled there must not run machines that have not started.
    stpInstanceT *x = stpInstanceCreate("x", 0);
    ASSERT_NE(x, nullptr);
    stprModeSet(x, STP_MODE_RAPID);
    ASSERT_NE(stpPortAdd(x, Port(6)), nullptr);
    stprEnablePort(x, Port(6));
    EXPECT_EQ(stpInstancePortGet(x, Port(6))->rapidVars.pimState, STPR_STATE_NONE);
    stpInstanceEnable(x, STP_CONSOLE);
    EXPECT_NE(stpInstancePortGet(x, Port(6))->rapidVars.pimState, STPR_STATE_NONE);
}

// Before role selection has run, after a disable and after a new priority,
// the bridge shows itself as the root and each port holds the bridge's own
// designated information, never a cleared or an old vector.
TEST_F(StprCtl, TheBridgeIsItsOwnRootWhileDisabledAndAfterANewPriority)
{
    auto expectOwnRoot = [](const char *when, const std::string &priority) {
        const std::string shown = Run("show stp=default");
        const std::string bridge = Field(shown, " Bridge Identifier");
        EXPECT_EQ(bridge.substr(0, bridge.find(' ')), priority) << when;
        EXPECT_EQ(Field(shown, " Root Bridge"), bridge) << when << shown;
        EXPECT_EQ(Field(shown, " Designated Bridge"), bridge) << when;
        EXPECT_EQ(Field(shown, " Root Port"), "(n/a)") << when;
        const std::string port = Run("show stp=default port=2");
        EXPECT_EQ(Field(port, "     Designated Root"), bridge) << when << port;
        EXPECT_EQ(Field(port, "     Designated Bridge"), bridge) << when;
    };
    Run("set stp=default mode=rapid");
    expectOwnRoot("rapid, disabled", "32768");
    Run("enable stp=default");
    expectOwnRoot("enabled", "32768");
    Run("disable stp=default");
    expectOwnRoot("disabled again", "32768");
    Run("set stp=default priority=4096");
    expectOwnRoot("new priority while disabled", "4096");
    Run("enable stp=default");
    expectOwnRoot("enabled again", "4096");
    Run("set stp=default priority=8192");
    expectOwnRoot("new priority while enabled", "8192");
}

// The user's edge and point-to-point settings of a port are kept through
// everything that initialises the port's machines.
TEST_F(StprCtl, EdgeAndPointToPointSettingsOutliveThePortsInitialisation)
{
    Run("set stp=default mode=rapid");
    Run("set stp=default port=4 edgeport=yes ptp=no");
    Run("set stp=default port=5 ptp=yes");
    Run("enable stp=default");
    auto expectKept = [](const char *when) {
        const stpRapidPortT &edge = Record(4)->rapidVars;
        EXPECT_EQ(edge.adminEdgePort, 1u) << when;
        EXPECT_EQ(edge.operEdge, 1u) << when;
        EXPECT_EQ(edge.operPointToPointMAC, 0u) << when;
        EXPECT_EQ(Record(5)->rapidVars.operPointToPointMAC, 1u) << when;
        const std::string port = Run("show stp=default port=4");
        EXPECT_EQ(Field(port, "     EdgePort"), "Yes") << when << port;
        EXPECT_EQ(Field(port, "     Point To Point"), "No") << when;
        EXPECT_EQ(Field(Run("show stp=default port=5"), "     Point To Point"), "Yes") << when;
    };
    expectKept("enabled");
    for (uint32_t display : {4u, 5u}) {
        switchPortGet(Port(display))->siModeAct &= ~0x40u;
        stpPortLinkStateChanged(Port(display), 0);
        switchPortGet(Port(display))->siModeAct |= 0x40u;
        stpPortLinkStateChanged(Port(display), 1);
    }
    expectKept("link down and up");
    Run("disable stp=default");
    Run("enable stp=default");
    expectKept("instance disabled and enabled");
    Run("set stp=default mode=standard");
    Run("set stp=default mode=rapid");
    expectKept("back from standard mode");
}

// A root port's BPDU that the hold count kept back (a root port has no
// periodic BPDU to carry it) leaves at the next tick that lowers the count,
// not at the next hello.
TEST_F(StprCtl, ABpduHeldByTheTransmitCountLeavesAtTheNextTick)
{
    Run("set stp=default mode=rapid");
    Run("enable stp=default");
    stpPortT *record = Record(1);
    stpRapidPortT &v = record->rapidVars;
    v.operPointToPointMAC = 1;
    // Better information from the peer, hello time 2: port 1 becomes the root port.
    std::vector<uint8_t> better = Body(STPR_TYPE_RST);
    v.rcvdBpdu = better.data();
    v.rcvdBPDU = 1;
    stprMachinesRun(Default(), Port(1), STPR_BIT_PIM);
    v.rcvdBpdu = nullptr;
    ASSERT_EQ(v.role, STPR_ROLE_ROOT);
    Sent();
    v.txCount = STPR_TX_HOLD_COUNT;
    v.newInfo = 1;
    v.helloWhen = 2;
    stprMachinesRun(Default(), Port(1), STPR_BIT_PTX);
    ASSERT_TRUE(Sent().empty()) << "the hold count let a fourth BPDU go";
    stprTickExpiry(stpPortTimerArg(Default()->stpIndex, Port(1)));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 1u);
    EXPECT_EQ(v.newInfo, 0u);
    EXPECT_EQ(v.txCount, STPR_TX_HOLD_COUNT);
}

}  // namespace
