// The rapid protocol's RST BPDU contents and its state setter on ports of
// the in-process switch (board 255, 24 ports): the flags each role and
// state puts in a BPDU, the discarding state a role shows, the hold of a
// port that hears its own BPDUs, and what GARP is told.
#include <gtest/gtest.h>

#include <map>

#include "garpint.h"
#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

std::map<uint32_t, uint32_t> hardware_f;  // by front port, the last state programmed

int32_t stateSlot_f(switchInstanceT *, switchPortT *port, uint32_t, uint32_t state)
{
    hardware_f[port->displayNum] = state;
    return 0;
}

class StprRole : public switchFixture {
protected:
    void SetUp() override
    {
        switchUnitBootsGarp_g = true;
        switchFixture::SetUp();
        hardware_f.clear();
        for (uint32_t index = 0; index < 2; ++index)
            switchInstTable_g[index]->rtn.portSetStpState = stateSlot_f;
        instance_ = stpDefaultInstance_g;
        instance_->rapidBridgeTimes.helloTime = 2;
        garpAppEnable(garpAppFind(instance_->name), SWITCH_CONSOLE);
    }
    void TearDown() override
    {
        switchFixture::TearDown();
        switchUnitBootsGarp_g = false;
    }
    stpPortT *Record(uint32_t display) { return stpInstancePortGet(instance_, Port(display)); }
    stpRapidPortT &Vars(uint32_t display) { return Record(display)->rapidVars; }
    // GARP keeps the port in its connected ring while it hears it forwards.
    bool GarpForwards(uint32_t display)
    {
        garpPortT *record = nullptr;
        return garpPortFind(garpAppFind(instance_->name)->ports, Port(display), &record) != 0 &&
               record->connected != 0;
    }

    stpInstanceT *instance_ = nullptr;
};

TEST_F(StprRole, AnRstBpduCarriesTheRoleAndStateOfItsPort)
{
    stpPortT *record = Record(1);
    stpRapidPortT &v = record->rapidVars;
    v.portPriority.rootId[0] = 0x10;
    v.portPriority.rootPathCost = 200000;
    v.portPriority.designatedBridgeId[0] = 0x80;
    v.portPriority.designatedPortId = 0x8001;
    v.portTimes = {1, 20, 15, 2};
    struct caseT {
        const char *what;
        uint32_t role;
        uint32_t pstState;
        uint32_t proposing, synced, learning, forwarding, tcWhile;
        uint8_t flags;
    };
    const caseT cases[] = {
        {"designated proposing while discarding", STPR_ROLE_DESIGNATED, STPR_PST_DISCARDING, 1, 0, 0, 0, 0, 0x0E},
        {"no proposal once forwarding", STPR_ROLE_DESIGNATED, STPR_PST_FORWARDING, 1, 1, 1, 1, 0, 0x3C},
        {"root agreeing, topology change running", STPR_ROLE_ROOT, STPR_PST_FORWARDING, 0, 1, 1, 1, 3, 0x79},
        {"an alternate's synced carries no agreement", STPR_ROLE_ALTERNATE, STPR_PST_DISCARDING, 0, 1, 0, 0, 0, 0x00},
        {"backup", STPR_ROLE_BACKUP, STPR_PST_DISCARDING, 0, 0, 0, 0, 0, 0x00},
    };
    for (const caseT &c : cases) {
        v.role = c.role;
        v.pstState = c.pstState;
        v.proposing = c.proposing;
        v.synced = c.synced;
        v.learning = c.learning;
        v.forwarding = c.forwarding;
        v.tcWhile = c.tcWhile;
        uint8_t body[STP_RST_BPDU_SIZE];
        ASSERT_EQ(stprRstBpduBuild(instance_, record, body), STP_RST_BPDU_SIZE) << c.what;
        EXPECT_EQ(body[STPR_BPDU_FLAGS], c.flags) << c.what;
        EXPECT_EQ(body[STPR_BPDU_VERSION], 2) << c.what;
        EXPECT_EQ(body[STPR_BPDU_TYPE], 2) << c.what;
        EXPECT_EQ(body[STPR_BPDU_VERSION1_LENGTH], 0) << c.what;
    }
    // The vector and times of the port's information, times in whole seconds.
    uint8_t body[STP_RST_BPDU_SIZE];
    stprRstBpduBuild(instance_, record, body);
    EXPECT_EQ(body[STPR_BPDU_ROOT_ID], 0x10);
    EXPECT_EQ(stpGet32(body + STPR_BPDU_ROOT_PATH_COST), 200000u);
    EXPECT_EQ(body[STPR_BPDU_BRIDGE_ID], 0x80);
    EXPECT_EQ(stpGet16(body + STPR_BPDU_PORT_ID), 0x8001);
    EXPECT_EQ(stpGet16(body + STPR_BPDU_MESSAGE_AGE), 0x0100);
    EXPECT_EQ(stpGet16(body + STPR_BPDU_MAX_AGE), 0x1400);
    EXPECT_EQ(stpGet16(body + STPR_BPDU_HELLO_TIME), 0x0200);
    EXPECT_EQ(stpGet16(body + STPR_BPDU_FORWARD_DELAY), 0x0F00);
}

TEST_F(StprRole, TheSetterShowsTheRolesDiscardingStateAndHoldsAPortHearingItself)
{
    // Discarding is Listening for a role that will forward, Blocking otherwise.
    struct caseT {
        uint32_t role;
        uint32_t state;
    };
    const caseT cases[] = {{STPR_ROLE_ROOT, STP_PORT_STATE_LISTENING},
                           {STPR_ROLE_DESIGNATED, STP_PORT_STATE_LISTENING},
                           {STPR_ROLE_ALTERNATE, STP_PORT_STATE_BLOCKING},
                           {STPR_ROLE_BACKUP, STP_PORT_STATE_BLOCKING},
                           {STPR_ROLE_DISABLED, STP_PORT_STATE_BLOCKING}};
    for (const caseT &c : cases) {
        Vars(2).role = c.role;
        stprPortStateSetDiscarding(instance_, Port(2));
        EXPECT_EQ(Record(2)->state, c.state) << c.role;
        EXPECT_EQ(hardware_f[2], c.state) << c.role;
    }
    stprPortStateSetForwarding(instance_, Port(2));
    EXPECT_EQ(hardware_f[2], STP_PORT_STATE_FORWARDING);
    EXPECT_NE(switchPortMapIsMember(&instance_->forwardingMap, Port(2)), 0u);

    // A Backup port that heard its own BPDU is Blocking in the hardware
    // whatever it is asked, and counts one event per four hello times.
    stpRapidPortT &v = Vars(3);
    v.role = STPR_ROLE_BACKUP;
    v.loopbackSeen = 1;
    for (uint32_t state : {STP_PORT_STATE_BLOCKING, STP_PORT_STATE_LEARNING, STP_PORT_STATE_BLOCKING}) {
        stprPortStateSet(instance_, Port(3), state);
        EXPECT_EQ(hardware_f[3], STP_PORT_STATE_BLOCKING);
        EXPECT_FALSE(GarpForwards(3));
    }
    EXPECT_EQ(v.loopbackBlocked, 1u);
    EXPECT_EQ(v.loopbackEvents, 1u);
    // Once role selection has cleared the flag the hardware follows again.
    v.loopbackSeen = 0;
    stprPortStateSetLearning(instance_, Port(3));
    EXPECT_EQ(v.loopbackBlocked, 0u);
    EXPECT_EQ(hardware_f[3], STP_PORT_STATE_LEARNING);
}

TEST_F(StprRole, GarpHearsOfForwardingInStatesFourAndFiveButNotOnTrunkMembers)
{
    stprPortStateSet(instance_, Port(4), STP_PORT_STATE_BLOCKING);
    EXPECT_FALSE(GarpForwards(4));
    // A port out of spanning tree forwards: GARP keeps it connected.
    stprPortStateSet(instance_, Port(4), STP_PORT_STATE_STP_DISABLED);
    EXPECT_TRUE(GarpForwards(4));
    EXPECT_EQ(hardware_f[4], STP_PORT_STATE_FORWARDING);
    stprPortStateSet(instance_, Port(4), STP_PORT_STATE_FORWARDING);
    EXPECT_TRUE(GarpForwards(4));
    // A non-master trunk member's frames go through its master.
    Record(5)->disableReasons |= STP_DISABLED_TRUNK_MEMBER;
    stprPortStateSet(instance_, Port(5), STP_PORT_STATE_STP_DISABLED);
    EXPECT_FALSE(GarpForwards(5));
}

}  // namespace
