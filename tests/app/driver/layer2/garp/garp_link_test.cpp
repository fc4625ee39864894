// Registrations over the wire and between ports: two unit ports cabled to
// each other (GIP off, so the unit's own ports do not form a loop), a
// declaration registered at the far end and withdrawn after the leave
// steps; GIP carrying a registration to the other forwarding ports and
// withdrawing it, but not to a port spanning tree holds blocked.
#include <gtest/gtest.h>

#include "garp_unit.h"

namespace {

using bytesT = std::vector<uint8_t>;

class GarpLink : public garpUnitTest {
protected:
    void SetUp() override
    {
        garpUnitTest::SetUp();
        Enable();
    }
    // Whether the port sent a message with these octets since the last call.
    bool SentMessage(uint32_t display, const bytesT &message)
    {
        for (const bytesT &frame : Frames(display)) {
            const bytesT m = Messages(frame);
            if (std::search(m.begin(), m.end(), message.begin(), message.end()) != m.end())
                return true;
        }
        return false;
    }
};

TEST_F(GarpLink, ADeclarationRegistersAtTheFarEndAndLeavesAfterTheLeaveSteps)
{
    garpAppGipDisable(app_, SWITCH_CONSOLE);
    Cable(1, 2);
    const switchPortMapT one = Ports({1});
    garpStpRegisterAttribute("default", 20, &one);
    EXPECT_EQ(Machine(1, 20).registrar, GARP_REG_FIX);
    Tick(1);
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_IN);
    EXPECT_EQ(app_->counters.rxMsg[GARP_PDU_JOIN_IN], 1u);
    // The far end hears the second Join of the join timer too, and stays.
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS);
    EXPECT_EQ(app_->counters.rxMsg[GARP_PDU_JOIN_IN], 2u);
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_IN);

    // Withdrawn: a LeaveEmpty at the port's next opportunity (after the hold
    // time at most), then the far end's four leave steps of 3 ticks.
    garpStpDeregisterAttribute("default", 20, &one);
    EXPECT_EQ(Machine(1, 20).registrar, GARP_REG_MT);
    uint32_t waited = 0;
    while (Machine(2, 20).registrar == GARP_REG_IN && waited <= GARP_HOLD_TICKS) {
        Tick(1);
        ++waited;
    }
    EXPECT_EQ(app_->counters.rxMsg[GARP_PDU_LEAVE_EMPTY], 1u);
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_LV);
    Tick(3 * (GARP_LEAVE_TIME / 4));
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_L1);
    Tick(GARP_LEAVE_TIME / 4);
    EXPECT_EQ(Machine(2, 20).registrar, GARP_REG_MT);
    EXPECT_EQ(app_->counters.rxPortNotListening + app_->counters.rxInvalid, 0u);
}

TEST_F(GarpLink, GipCarriesARegistrationToTheForwardingPortsOnly)
{
    garpPortStpStatus("default", Port(5), 0);
    EXPECT_EQ(Rec(5)->connected, 0u);
    Receive(3, {0x01, 0x04, 0x02, 0x00, 0x3C, 0x00, 0x00});
    EXPECT_EQ(Machine(3, 60).registrar, GARP_REG_IN);
    // Port 4 declares it (JoinEmpty: not registered there); port 5 says nothing.
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS);
    EXPECT_TRUE(SentMessage(4, {0x01, 0x04, 0x01, 0x00, 0x3C, 0x00}));
    EXPECT_NE(Machine(4, 60).applicant, GARP_APP_VO);
    EXPECT_FALSE(SentMessage(5, {0x00, 0x3C}));
    EXPECT_EQ(Machine(5, 60).applicant, GARP_APP_VO);

    // The registration leaves after the leave steps; the others withdraw it.
    Receive(3, {0x01, 0x04, 0x03, 0x00, 0x3C, 0x00, 0x00});
    Tick(GARP_LEAVE_TIME);
    EXPECT_EQ(Machine(3, 60).registrar, GARP_REG_MT);
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS);
    EXPECT_TRUE(SentMessage(4, {0x01, 0x04, 0x03, 0x00, 0x3C, 0x00}));
    EXPECT_EQ(Machine(4, 60).applicant, GARP_APP_VO);

    // A port spanning tree lets forward again is connected and learns what is registered.
    Receive(3, {0x01, 0x04, 0x02, 0x00, 0x3C, 0x00, 0x00});
    Frames(5);
    garpPortStpStatus("default", Port(5), 1);
    EXPECT_EQ(Rec(5)->connected, 1u);
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS);
    EXPECT_TRUE(SentMessage(5, {0x01, 0x04, 0x01, 0x00, 0x3C, 0x00}));
}

}  // namespace
