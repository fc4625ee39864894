// The GID machines of one attribute on one port: the event tables with
// their indications and timer requests, the transmit choices (Join, the
// limited Empty, undo of a message that did not fit), leave steps,
// LeaveAll, and the database-wide utilities.
#include <gtest/gtest.h>

#include "garp_unit.h"

namespace {

class GarpGid : public garpUnitTest {
protected:
    void SetUp() override
    {
        garpUnitTest::SetUp();
        ASSERT_EQ(garpGvdCreateEntry(app_, 100, &index_), 1u);
        port_ = Rec(3);
    }
    garpGidMachineT &M() { return port_->machines[index_]; }
    void Set(uint32_t applicant, uint32_t registrar)
    {
        M() = garpGidMachineInitial();
        M().applicant = applicant;
        M().registrar = registrar;
        port_->cscheduleTxNow = port_->cstartJoinTimer = port_->cstartLeaveTimer = port_->txPending = 0;
    }

    uint32_t index_ = 0;
    garpPortT *port_ = nullptr;
};

TEST_F(GarpGid, EventTablesGiveStatesIndicationsAndTimerRequests)
{
    struct caseT {
        uint32_t event, applicant, registrar;
        uint32_t newApplicant, newRegistrar, indication;
        bool joinTimer, txNow, leaveTimer;
    };
    const caseT cases[] = {
        // A join request on an idle machine asks to transmit at once.
        {GARP_EV_JOIN, GARP_APP_VO, GARP_REG_MT, GARP_APP_VP, GARP_REG_MT, 0, true, true, false},
        {GARP_EV_JOIN, GARP_APP_AO, GARP_REG_MT, GARP_APP_AP, GARP_REG_MT, 0, true, true, false},
        {GARP_EV_JOIN, GARP_APP_LA, GARP_REG_MT, GARP_APP_VA, GARP_REG_MT, 0, false, false, false},
        // Received Leave on an observer asks for the join timer, not a transmit now.
        {GARP_EV_RX_LEAVE_EMPTY, GARP_APP_QO, GARP_REG_IN, GARP_APP_LO, GARP_REG_LV, 0, true, false, true},
        {GARP_EV_RX_LEAVE_IN, GARP_APP_QA, GARP_REG_L2, GARP_APP_VP, GARP_REG_L2, 0, true, false, false},
        {GARP_EV_RX_LEAVE_EMPTY, GARP_APP_LO, GARP_REG_FIX, GARP_APP_VO, GARP_REG_FIX, 0, false, false, false},
        {GARP_EV_RX_EMPTY, GARP_APP_QP, GARP_REG_MT, GARP_APP_VP, GARP_REG_MT, 0, true, false, false},
        // The first Join heard registers with an indication; later ones do not.
        {GARP_EV_RX_JOIN_IN, GARP_APP_VO, GARP_REG_MT, GARP_APP_AO, GARP_REG_IN, GARP_IND_JOIN, false, false, false},
        {GARP_EV_RX_JOIN_EMPTY, GARP_APP_QA, GARP_REG_LV, GARP_APP_VA, GARP_REG_IN, 0, true, false, false},
        {GARP_EV_RX_JOIN_IN, GARP_APP_LO, GARP_REG_L1, GARP_APP_AO, GARP_REG_IN, 0, false, false, false},
        {GARP_EV_RX_JOIN_IN, GARP_APP_VO, GARP_REG_FOR, GARP_APP_AO, GARP_REG_FOR, 0, false, false, false},
        {GARP_EV_LEAVE, GARP_APP_QA, GARP_REG_IN, GARP_APP_LA, GARP_REG_IN, 0, true, false, false},
        {GARP_EV_LEAVE, GARP_APP_VP, GARP_REG_IN, GARP_APP_VO, GARP_REG_IN, 0, false, false, false},
        // The passive quiet column goes to Vp on null and management events.
        {GARP_EV_NULL, GARP_APP_QP, GARP_REG_MT, GARP_APP_VP, GARP_REG_MT, 0, false, false, false},
        {GARP_EV_AM_NORMAL, GARP_APP_QP, GARP_REG_MT, GARP_APP_QP, GARP_REG_MT, 0, false, false, false},
        // Registrar management.
        {GARP_EV_RM_FIXED, GARP_APP_VO, GARP_REG_MT, GARP_APP_VO, GARP_REG_FIX, GARP_IND_JOIN, false, false, false},
        {GARP_EV_RM_FIXED, GARP_APP_VO, GARP_REG_FOR, GARP_APP_VO, GARP_REG_FIX, GARP_IND_JOIN, false, false, false},
        {GARP_EV_RM_FIXED, GARP_APP_VO, GARP_REG_L3, GARP_APP_VO, GARP_REG_FIX, 0, false, false, false},
        {GARP_EV_RM_FORBIDDEN, GARP_APP_VO, GARP_REG_LV, GARP_APP_VO, GARP_REG_FOR, GARP_IND_LEAVE, false, false, false},
        {GARP_EV_RM_FORBIDDEN, GARP_APP_VO, GARP_REG_FIX, GARP_APP_VO, GARP_REG_FOR, GARP_IND_LEAVE, false, false, false},
        {GARP_EV_RM_FORBIDDEN, GARP_APP_VO, GARP_REG_MT, GARP_APP_VO, GARP_REG_FOR, 0, false, false, false},
        {GARP_EV_RM_NORMAL, GARP_APP_VO, GARP_REG_FIX, GARP_APP_VO, GARP_REG_IN, 0, false, false, false},
        {GARP_EV_RM_NORMAL, GARP_APP_VO, GARP_REG_FOR, GARP_APP_VO, GARP_REG_MT, 0, false, false, false},
    };
    for (const caseT &c : cases) {
        const std::string what = std::string(garpGidEventName(c.event)) + " from " +
                                 garpApplicantName(&port_->machines[0]) + "/" + garpRegistrarName(c.registrar) +
                                 " (applicant " + std::to_string(c.applicant) + ")";
        Set(c.applicant, c.registrar);
        EXPECT_EQ(garpGidttEvent(port_, index_, c.event), c.indication) << what;
        EXPECT_EQ(M().applicant, c.newApplicant) << what;
        EXPECT_EQ(M().registrar, c.newRegistrar) << what;
        EXPECT_EQ(port_->cstartJoinTimer != 0, c.joinTimer) << what;
        EXPECT_EQ(port_->cscheduleTxNow != 0, c.txNow) << what;
        EXPECT_EQ(port_->cstartLeaveTimer != 0, c.leaveTimer) << what;
    }
}

TEST_F(GarpGid, TransmitChoosesJoinInOrEmptyAndSendsAtMostFourEmpties)
{
    // Join: JoinIn while the registrar counts as In, else JoinEmpty.
    Set(GARP_APP_VP, GARP_REG_MT);
    EXPECT_EQ(garpGidttTx(port_, index_), GARP_EV_TX_JOIN_EMPTY);
    EXPECT_EQ(M().applicant, GARP_APP_AA);
    EXPECT_EQ(port_->cstartJoinTimer, 1u);
    EXPECT_EQ(garpGidttTx(port_, index_), GARP_EV_TX_JOIN_EMPTY);
    EXPECT_EQ(M().applicant, GARP_APP_QA);
    EXPECT_EQ(garpGidttTx(port_, index_), 0u);
    Set(GARP_APP_VA, GARP_REG_FIX);
    EXPECT_EQ(garpGidttTx(port_, index_), GARP_EV_TX_JOIN_IN);
    Set(GARP_APP_LA, GARP_REG_IN);
    EXPECT_EQ(garpGidttTx(port_, index_), GARP_EV_TX_LEAVE_EMPTY);
    EXPECT_EQ(M().applicant, GARP_APP_VO);

    // A leaving observer sends Empty four times, then nothing until a Join is heard.
    Set(GARP_APP_VO, GARP_REG_MT);
    std::vector<uint32_t> sent;
    for (uint32_t round = 0; round < 6; ++round) {
        garpGidttEvent(port_, index_, GARP_EV_RX_LEAVE_EMPTY);
        ASSERT_EQ(M().applicant, GARP_APP_LO);
        sent.push_back(garpGidttTx(port_, index_));
    }
    EXPECT_EQ(sent, (std::vector<uint32_t>{17, 17, 17, 17, 0, 0}));
    garpGidttEvent(port_, index_, GARP_EV_RX_JOIN_IN);
    garpGidttEvent(port_, index_, GARP_EV_RX_LEAVE_EMPTY);
    EXPECT_EQ(garpGidttTx(port_, index_), GARP_EV_TX_EMPTY);
}

TEST_F(GarpGid, RegistrationEndsAtTheFourthLeaveStepUnlessAJoinComesFirst)
{
    Set(GARP_APP_VO, GARP_REG_IN);
    garpGidttEvent(port_, index_, GARP_EV_RX_LEAVE_EMPTY);
    std::vector<uint32_t> states;
    std::vector<uint32_t> indications;
    for (uint32_t step = 0; step < 4; ++step) {
        indications.push_back(garpGidttLeaveTimer(port_, index_));
        states.push_back(M().registrar);
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{GARP_REG_L3, GARP_REG_L2, GARP_REG_L1, GARP_REG_MT}));
    EXPECT_EQ(indications, (std::vector<uint32_t>{0, 0, 0, GARP_IND_LEAVE}));

    Set(GARP_APP_VO, GARP_REG_IN);
    garpGidttEvent(port_, index_, GARP_EV_RX_LEAVE_IN);
    garpGidttLeaveTimer(port_, index_);
    EXPECT_EQ(garpGidttEvent(port_, index_, GARP_EV_RX_JOIN_IN), 0u);
    EXPECT_EQ(M().registrar, GARP_REG_IN);
    EXPECT_EQ(garpGidttLeaveTimer(port_, index_), 0u);
    EXPECT_EQ(M().registrar, GARP_REG_IN);
}

TEST_F(GarpGid, LeaveRequestsAndMachineResetSpareFixedRegistrations)
{
    // Immediate: deregistered at once, the Leave due at the next action point.
    Set(GARP_APP_QA, GARP_REG_IN);
    garpGidLeaveRequest(port_, index_, 1);
    EXPECT_EQ(M().applicant, GARP_APP_LA);
    EXPECT_EQ(M().registrar, GARP_REG_MT);
    EXPECT_EQ(port_->cscheduleTxNow, 1u);
    EXPECT_EQ(port_->cstartLeaveTimer, 0u);

    Set(GARP_APP_QA, GARP_REG_FIX);
    garpGidLeaveRequest(port_, index_, 1);
    EXPECT_EQ(M().applicant, GARP_APP_QA);
    EXPECT_EQ(M().registrar, GARP_REG_FIX);

    for (uint32_t registrar : {GARP_REG_FIX, GARP_REG_FOR}) {
        Set(GARP_APP_QA, registrar);
        garpGidMachineReset(port_, index_);
        EXPECT_EQ(M().registrar, registrar);
    }
    Set(GARP_APP_QA, GARP_REG_L2);
    garpGidMachineReset(port_, index_);
    EXPECT_TRUE(garpGidIdle(&M()));

    // An index out of range is reported and changes nothing.
    app_->debugOutput = SWITCH_CONSOLE;
    garpGidJoinRequest(port_, GARP_GID_COUNT);
    EXPECT_NE(Console().find("garpGidJoinRequest: ERROR, invalid index 100"), std::string::npos);
}

TEST_F(GarpGid, TransmitSelectionWalksTheIndicesOnceAndUndoesAMessageThatDidNotFit)
{
    // Nothing registered and no LeaveAll due: nothing, tx_pending kept.
    garpApplicationT *bare = garpGvrApplicationCreate("bare");
    ASSERT_EQ(garpPortAdd(bare, Port(7)), 1u);
    garpPortT *lone = bare->ports;
    lone->txPending = 1;
    uint32_t index = GARP_GID_NONE;
    EXPECT_EQ(garpGidNextTx(lone, &index), 0u);
    EXPECT_EQ(lone->txPending, 1u);
    // A LeaveAll due while the hold timer runs waits for the next opportunity.
    lone->leaveAllCountdown = 0;
    garpTimerStart(&lone->holdTimer, 2);
    EXPECT_EQ(garpGidNextTx(lone, &index), 0u);
    utlTimerStop(&lone->holdTimer);
    EXPECT_EQ(garpGidNextTx(lone, &index), GARP_EV_TX_LEAVEALL);
    EXPECT_EQ(lone->leaveAllCountdown, 4u);
    garpGvrApplicationDestroy(bare);

    // Two attributes to send from a port whose cursor is on the first.
    uint32_t second = 0;
    ASSERT_EQ(garpGvdCreateEntry(app_, 200, &second), 1u);
    for (uint32_t i = 0; i <= app_->lastGidUsed; ++i)
        port_->machines[i] = garpGidMachineInitial();
    port_->machines[index_].applicant = GARP_APP_VP;
    port_->machines[second].applicant = GARP_APP_VA;
    port_->lastTransmitted = GARP_GID_NONE;
    port_->txPending = 1;
    utlTimerStop(&port_->holdTimer);
    garpGidTxStart(port_);
    std::vector<uint32_t> order;
    while (garpGidNextTx(port_, &index) != 0)
        order.push_back(index);
    EXPECT_EQ(order, (std::vector<uint32_t>{index_, second}));
    EXPECT_EQ(port_->txPending, 0u);
    EXPECT_EQ(port_->machines[second].applicant, GARP_APP_AA);
    // The last message did not fit: its machine is as before and it is due again.
    garpGidUntx(port_, GARP_EV_TX_JOIN_EMPTY);
    EXPECT_EQ(port_->machines[second].applicant, GARP_APP_VA);
    EXPECT_EQ(port_->lastTransmitted, index_);
    EXPECT_EQ(port_->txPending, 1u);
    garpGidTxStart(port_);
    EXPECT_EQ(garpGidNextTx(port_, &index), GARP_EV_TX_JOIN_EMPTY);
    EXPECT_EQ(index, second);
}

TEST_F(GarpGid, UnusedIndicesAndReorganisationKeepMachinesWithTheirVids)
{
    garpApplicationT *bare = garpGvrApplicationCreate("bare");
    uint32_t index = 0;
    ASSERT_EQ(garpGvdCreateEntry(bare, 10, &index), 1u);
    bare->debugOutput = SWITCH_CONSOLE;
    EXPECT_EQ(garpGidFindUnused(bare, 0, &index), 0u);
    EXPECT_NE(Console().find("garpGidFindUnused: ERROR, GARP application has no ports"), std::string::npos);
    garpGvrApplicationDestroy(bare);

    // VIDs 1 (boot), 100 and 300 at indices 0..2; index 0 idle everywhere.
    uint32_t third = 0;
    ASSERT_EQ(garpGvdCreateEntry(app_, 300, &third), 1u);
    ASSERT_EQ(third, 2u);
    garpGidMachineT idle = garpGidMachineInitial();
    garpGidSetMachines(app_->ports, &idle, 0);
    garpGidSetMachines(app_->ports, &idle, 2);
    Rec(3)->machines[1].registrar = GARP_REG_IN;
    Rec(9)->machines[2].applicant = GARP_APP_QA;
    EXPECT_EQ(garpGidFindUnused(app_, 0, &index), 1u);
    EXPECT_EQ(index, 0u);
    garpGvrReorganise(app_);
    EXPECT_EQ(app_->gvd.vids[0], 100);
    EXPECT_EQ(app_->gvd.vids[1], 300);
    EXPECT_EQ(app_->gvd.vids[2], 0);
    EXPECT_EQ(app_->gvd.count, 2u);
    EXPECT_EQ(app_->lastGidUsed, 1u);
    EXPECT_EQ(Rec(3)->machines[0].registrar, GARP_REG_IN);
    EXPECT_EQ(Rec(9)->machines[1].applicant, GARP_APP_QA);
    EXPECT_TRUE(garpGidIdle(&Rec(9)->machines[2]));

    // Nothing kept: every machine initial, the database empty.
    const uint8_t none[GARP_GID_COUNT] = {};
    garpGidReorganise(app_, none);
    EXPECT_EQ(garpGvdReorganise(&app_->gvd, none), GARP_GID_NONE);
    EXPECT_TRUE(garpGidIdle(&Rec(3)->machines[0]));
    EXPECT_EQ(app_->gvd.count, 0u);
}

}  // namespace
