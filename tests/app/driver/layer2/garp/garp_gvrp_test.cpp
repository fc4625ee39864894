// GVRP and the VLANs: a registered VID makes a learnt VLAN "gvrpN" with the
// receiving port tagged, the leave steps take the port out and the VLAN
// away, a configured VLAN stays; the VLAN of another instance's application
// moves into that instance (or goes again when it cannot); a full VLAN table
// and a full database; link down dropping learnt registrations at once; and
// the per-port facts the VLAN MIB reads over several applications.
#include <gtest/gtest.h>

#include "garp_unit.h"
#include "stp.h"
#include "vlan.h"

namespace {

using bytesT = std::vector<uint8_t>;

class GarpGvrp : public garpUnitTest {
protected:
    void SetUp() override
    {
        garpUnitTest::SetUp();
        Enable();
    }
    // One message of the event for the VID, and the PDU end mark.
    static bytesT Pdu(uint8_t event, uint32_t vid)
    {
        return {0x01, 0x04, event, static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid), 0x00, 0x00};
    }
    static bool Tagged(uint32_t vid, uint32_t display) { return vlanIsPortTagged(vid, Port(display)) != 0; }
    // Trace lines of the application for the port.
    void Trace(uint32_t display)
    {
        app_->debugModes |= GARP_DEBUG_PCTEST;
        Rec(display)->debug = 1;
    }
    // A GVRP application of its own name holding the port, enabled.
    static garpApplicationT *OwnApp(const char *name, uint32_t display)
    {
        garpRegisterStp(name);
        const switchPortMapT ports = Ports({display});
        garpAddVlanPorts(1, name, &ports, 0);
        garpApplicationT *app = garpAppFind(name);
        garpAppEnable(app, 0);
        return app;
    }
};

TEST_F(GarpGvrp, AJoinMakesALearntVlanWithThePortTaggedAndTheLeaveStepsTakeItAway)
{
    Trace(3);
    Receive(3, Pdu(GARP_PDU_JOIN_IN, 100));
    vlanRecordT *vlan = vlanGetVlanPt(100);
    ASSERT_NE(vlan, nullptr);
    EXPECT_STREQ(vlan->name, "gvrp100");
    EXPECT_EQ(vlan->isStatic, 0u);
    EXPECT_TRUE(Tagged(100, 3));
    EXPECT_TRUE(Has(vlan->dynTaggedPorts, 3));
    EXPECT_NE(Console().find("garpGvrJoinIndication: Created dynamic VLAN named gvrp100\r\n"), std::string::npos);
    // A second port joins the existing VLAN.
    Receive(4, Pdu(GARP_PDU_JOIN_EMPTY, 100));
    EXPECT_TRUE(Tagged(100, 4));

    // Port 3 leaves after its leave steps; the VLAN stays for port 4.
    Receive(3, Pdu(GARP_PDU_LEAVE_EMPTY, 100));
    EXPECT_TRUE(Tagged(100, 3));
    Tick(GARP_LEAVE_TIME);
    EXPECT_EQ(Machine(3, 100).registrar, GARP_REG_MT);
    EXPECT_FALSE(Tagged(100, 3));
    ASSERT_NE(vlanGetVlanPt(100), nullptr);
    // The last member leaves: the learnt VLAN goes; its database entry stays.
    Receive(4, Pdu(GARP_PDU_LEAVE_EMPTY, 100));
    Tick(GARP_LEAVE_TIME);
    EXPECT_EQ(vlanGetVlanPt(100), nullptr);
    EXPECT_TRUE(Known(100));
}

TEST_F(GarpGvrp, AConfiguredVlanLearntOnAPortKeepsExistingAfterThePortLeaves)
{
    MakeVlan(20, "v20");
    Receive(3, Pdu(GARP_PDU_JOIN_IN, 20));
    EXPECT_TRUE(Tagged(20, 3));
    Receive(3, Pdu(GARP_PDU_LEAVE_EMPTY, 20));
    Tick(GARP_LEAVE_TIME);
    EXPECT_FALSE(Tagged(20, 3));
    vlanRecordT *vlan = vlanGetVlanPt(20);
    ASSERT_NE(vlan, nullptr);
    EXPECT_STREQ(vlan->name, "v20");
}

TEST_F(GarpGvrp, APeersLeaveNeverTakesAwayAConfiguredMembership)
{
    // Port 2 is configured into VLAN 20 while the database is full and every
    // index is in use: its registration is not made fixed.
    uint32_t index = 0;
    for (uint32_t vid = 200; app_->gvd.count < GARP_GID_COUNT; ++vid)
        ASSERT_EQ(garpGvdCreateEntry(app_, vid, &index), 1u);
    for (uint32_t i = 0; i < GARP_GID_COUNT; ++i)
        Rec(7)->machines[i].applicant = GARP_APP_VA;
    MakeVlan(20, "v20", {2});
    EXPECT_FALSE(Known(20));
    for (uint32_t i = 0; i < GARP_GID_COUNT; ++i)
        Rec(7)->machines[i].applicant = GARP_APP_VO;
    // The peer registers VID 20 on port 2 and withdraws it again.
    Receive(2, Pdu(GARP_PDU_JOIN_IN, 20), -1, 1, GVRP_DA, 20);
    ASSERT_TRUE(Known(20));
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_IN);
    Receive(2, Pdu(GARP_PDU_LEAVE_EMPTY, 20), -1, 1, GVRP_DA, 20);
    Tick(GARP_LEAVE_TIME);
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_MT);
    EXPECT_NE(vlanIsPortUntagged(20, Port(2)), 0u);
}

TEST_F(GarpGvrp, TheVlanOfAnotherInstancesApplicationMovesIntoItOrGoesAgain)
{
    // Instance blue holds port 3 through VLAN 50; its application has the port.
    stpInstanceT *blue = stpInstanceCreate("blue", STP_MODULE_ID);
    stpInstanceListAppend(blue);
    vlanRecordT *fifty = MakeVlan(50, "v50", {3});
    const vlanKeyT key = vlanKeyOf(fifty);
    ASSERT_EQ(stpVlanAddByName("blue", &key), 1u);
    garpApplicationT *app = garpAppFind("blue");
    ASSERT_NE(garpPortRecord(app, Port(3)), nullptr);
    ASSERT_EQ(Rec(3), nullptr);
    garpAppEnable(app, 0);
    // The peer's PDUs come tagged with the port's VLAN.
    const bytesT join = Pdu(GARP_PDU_JOIN_IN, 100);
    Receive(3, join, -1, 1, GVRP_DA, 50);
    vlanRecordT *vlan = vlanGetVlanPt(100);
    ASSERT_NE(vlan, nullptr);
    EXPECT_STREQ(vlan->stpName, "blue");
    EXPECT_TRUE(Tagged(100, 3));

    // An application whose instance does not exist (its ports never forward,
    // so the indication is given directly): the new VLAN cannot move and is
    // destroyed again, the port added nowhere.
    garpApplicationT *ghost = OwnApp("ghost", 5);
    garpPortT *record = garpPortRecord(ghost, Port(5));
    ghost->debugModes |= GARP_DEBUG_PCTEST;
    record->debug = 1;
    uint32_t index = 0;
    ASSERT_EQ(garpGvdCreateEntry(ghost, 101, &index), 1u);
    Console();
    garpGvrJoinIndication(ghost, record, index);
    EXPECT_EQ(vlanGetVlanPt(101), nullptr);
    EXPECT_NE(Console().find("garpGvrJoinIndication: Failed to add VLAN gvrp101 to STP ghost\r\n"), std::string::npos);
}

TEST_F(GarpGvrp, AFullVlanTableDropsTheJoinWithAWarningAndAFullDatabaseReusesAnIdleIndex)
{
    // The VLAN table holds exactly the VLANs there are.
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i) {
        if (switchInstanceT *instance = switchInstActiveGet(i); instance != nullptr)
            instance->rtn.vlanGetMaxNumVlans = [](switchInstanceT *) { return static_cast<int32_t>(vlanListCount()); };
    }
    Console();
    Receive(3, Pdu(GARP_PDU_JOIN_IN, 100));
    EXPECT_NE(Console().find("\r\nWARNING: Join message ignored, maximum number of VLANs reached\r\n"),
              std::string::npos);
    EXPECT_FALSE(Known(100));
    EXPECT_EQ(vlanGetVlanPt(100), nullptr);
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i) {
        if (switchInstanceT *instance = switchInstActiveGet(i); instance != nullptr)
            instance->rtn.vlanGetMaxNumVlans = [](switchInstanceT *) { return 4094; };
    }

    // A full database: the lowest index idle on every port is given to the new VID.
    uint32_t index = 0;
    for (uint32_t vid = 200; app_->gvd.count < GARP_GID_COUNT; ++vid)
        ASSERT_EQ(garpGvdCreateEntry(app_, vid, &index), 1u);
    ASSERT_TRUE(Known(1));
    const uint32_t reused = 1;  // index 0 holds VLAN 1, fixed
    Receive(3, Pdu(GARP_PDU_JOIN_IN, 500));
    ASSERT_TRUE(Known(500));
    EXPECT_EQ(app_->gvd.vids[reused], 500u);
    EXPECT_EQ(Machine(3, 500).registrar, GARP_REG_IN);
    EXPECT_TRUE(Tagged(500, 3));
    // No index idle: the Join is counted and the port's failures grow.
    for (uint32_t i = 0; i < GARP_GID_COUNT; ++i)
        Rec(7)->machines[i].applicant = GARP_APP_VA;
    const uint32_t failures = Rec(3)->failures;
    Receive(3, Pdu(GARP_PDU_JOIN_IN, 501));
    EXPECT_FALSE(Known(501));
    EXPECT_EQ(app_->counters.rxDatabaseFull, 1u);
    EXPECT_EQ(Rec(3)->failures, failures + 1);
    EXPECT_EQ(vlanGetVlanPt(501), nullptr);
}

TEST_F(GarpGvrp, LinkDownDropsLearntRegistrationsAtOnceAndKeepsFixedOnes)
{
    const switchPortMapT three = Ports({3});
    garpStpRegisterAttribute("default", 20, &three);
    Receive(3, Pdu(GARP_PDU_JOIN_IN, 100));
    ASSERT_TRUE(Tagged(100, 3));
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS);
    // Port 4 declares VID 100 for port 3 through GIP.
    EXPECT_NE(Machine(4, 100).applicant, GARP_APP_VO);

    garpPortLinkStateChanged(Port(3), 1);
    EXPECT_EQ(Machine(3, 100).registrar, GARP_REG_IN);
    garpPortLinkStateChanged(Port(3), 0);
    EXPECT_EQ(Machine(3, 100).registrar, GARP_REG_MT);
    EXPECT_EQ(vlanGetVlanPt(100), nullptr);
    EXPECT_EQ(Machine(3, 20).registrar, GARP_REG_FIX);
    // The other ports withdraw what only port 3 had registered.
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS);
    EXPECT_EQ(Machine(4, 100).applicant, GARP_APP_VO);
    EXPECT_NE(Machine(4, 20).applicant, GARP_APP_VO);
}

TEST_F(GarpGvrp, PortFactsAnswerFromTheFirstApplicationExceptTheLastPduOrigin)
{
    garpApplicationT *blue = OwnApp("blue", 3);
    garpPortT *first = Rec(3);
    garpPortT *second = garpPortRecord(blue, Port(3));
    ASSERT_NE(second, nullptr);
    first->failures = 4;
    second->failures = 9;
    constexpr uint8_t A[6] = {2, 0, 0, 0, 0, 0xA};
    constexpr uint8_t B[6] = {2, 0, 0, 0, 0, 0xB};
    std::memcpy(first->lastPduOrigin, A, 6);
    std::memcpy(second->lastPduOrigin, B, 6);
    uint8_t mac[6] = {};
    garpPortLastPduOriginGet(Port(3), mac);
    EXPECT_EQ(std::memcmp(mac, B, 6), 0);
    EXPECT_EQ(garpPortFailedRegistrationsGet(Port(3)), 4u);

    // Status 0 only for mode NORMAL in an enabled first application.
    const struct {
        const char *what;
        uint32_t defaultEnabled, blueEnabled, defaultMode;
        uint32_t status, gvrpEnabled;
    } cases[] = {
        {"both enabled, NORMAL", 1, 1, GARP_MODE_NORMAL, 0, 1},
        {"first in mode LISTEN", 1, 1, GARP_MODE_LISTEN, 1, 1},
        {"first disabled", 0, 1, GARP_MODE_NORMAL, 1, 1},
        {"both disabled", 0, 0, GARP_MODE_NORMAL, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app_->enabled = c.defaultEnabled;
        blue->enabled = c.blueEnabled;
        first->mode = c.defaultMode;
        EXPECT_EQ(garpPortStatusGet(Port(3)), c.status);
        EXPECT_EQ(garpPortGvrpEnabledGet(Port(3)), c.gvrpEnabled);
    }

    // Modes: 0 NONE and 1 NORMAL in every application, other values nothing.
    garpPortModeSet(Port(3), 0);
    EXPECT_EQ(first->mode, GARP_MODE_NONE);
    EXPECT_EQ(second->mode, GARP_MODE_NONE);
    garpPortModeSet(Port(3), 2);
    EXPECT_EQ(first->mode, GARP_MODE_NONE);
    EXPECT_EQ(second->mode, GARP_MODE_NONE);
    garpPortModeSet(Port(3), 1);
    EXPECT_EQ(first->mode, GARP_MODE_NORMAL);
    EXPECT_EQ(second->mode, GARP_MODE_NORMAL);

    // A port no application has.
    garpPortRemove(app_, Port(24));
    uint8_t untouched[6] = {1, 2, 3, 4, 5, 6};
    garpPortLastPduOriginGet(Port(24), untouched);
    EXPECT_EQ(untouched[5], 6u);
    EXPECT_EQ(garpPortStatusGet(Port(24)), 1u);
    EXPECT_EQ(garpPortFailedRegistrationsGet(Port(24)), 0u);
    EXPECT_EQ(garpPortGvrpEnabledGet(Port(24)), 0u);
}

}  // namespace
