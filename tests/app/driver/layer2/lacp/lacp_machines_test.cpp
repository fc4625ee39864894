// The per-port machines against a partner on the in-process switch: the
// transmit machine's three LACPDUs a second, periodic transmission only
// while one end is active, partner churn logged once a minute after the
// port came up, and a receive that arrives while the port's machines run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lacp_unit.h"

namespace {

class LacpMachines : public lacpUnitTest {
protected:
    // The port-access check of the unit's transmissions: the first lets the
    // partner's answer reach port 5 from inside the transmission.
    static uint32_t AccessActive() { return 1; }
    static uint32_t AnswerWhileSending(uint32_t, uint32_t, const uint8_t *, const uint8_t *, uint32_t,
                                       const switchPktT *)
    {
        if (answered_++ == 0)
            Receive(answer_, LACP_PDU_SIZE, 5);
        return 1;
    }
    static inline std::vector<uint8_t> answer_;
    static inline uint32_t answered_ = 0;
};

TEST_F(LacpMachines, FourQuickTransmissionsSendThreeAtOnceAndTheFourthAfterTheSecond)
{
    // A partner asking for long timeouts: the unit sends periodically only
    // every 30 s, so every LACPDU below is one the events asked for.
    lacpPartnerLinkT &link = Connect(5, 1);
    link.shortTimeout = false;
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_TRUE(Collecting(5));
    ASSERT_EQ(Record(5)->periodicState, LACP_PTM_SLOW_PERIODIC);
    Tick(2 * TICKS_PER_SECOND);
    Lacpdus(5);
    // Each LACPDU of a partner that describes the unit's timeout wrongly
    // asks for a transmission.
    std::vector<uint8_t> stale = PartnerPdu(link);
    stale[LACP_OFF_PARTNER_STATE] ^= LACP_BIT_TIMEOUT;
    for (int event = 0; event < 4; ++event)
        Receive(stale, LACP_PDU_SIZE, 5);
    EXPECT_EQ(Lacpdus(5), 3u);
    Tick(5);
    Receive(stale, LACP_PDU_SIZE, 5);
    Tick(TICKS_PER_SECOND - 5);
    EXPECT_EQ(Lacpdus(5), 0u) << "nothing more within the second";
    Tick(1);
    EXPECT_EQ(Lacpdus(5), 1u) << "one LACPDU for both waiting events, 1.1 s after the first three";
    Tick(2 * TICKS_PER_SECOND);
    EXPECT_EQ(Lacpdus(5), 0u);
}

TEST_F(LacpMachines, PeriodicLacpdusNeedOneActiveEnd)
{
    struct caseT {
        const char *name;
        uint32_t display;
        bool unitActive;
        bool partnerActive;
        bool periodic;
    };
    const caseT cases[] = {
        {"unit active, partner passive", 5, true, false, true},
        {"unit passive, partner active", 6, false, true, true},
        {"both passive", 7, false, false, false},
    };
    for (const caseT &c : cases) {
        if (!c.unitActive) {
            const switchPortMapT port = Ports({c.display});
            lacpMainSetPorts(&port, 0, 0, 0, 0, 1, 0, 0, 0);
        }
        Connect(c.display, static_cast<uint16_t>(c.display)).active = c.partnerActive;
    }
    Tick(3 * TICKS_PER_SECOND);
    for (const caseT &c : cases)
        Lacpdus(c.display);
    Tick(10 * TICKS_PER_SECOND);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t sent = Lacpdus(c.display);
        if (c.periodic) {
            EXPECT_GE(sent, 9u) << "one a second";
            EXPECT_LE(sent, 11u);
        } else {
            EXPECT_EQ(sent, 0u);
            EXPECT_EQ(Record(c.display)->periodicState, LACP_PTM_NO_PERIODIC);
            EXPECT_TRUE(partner_[c.display].sent.empty()) << "the partner never spoke either";
        }
    }
}

TEST_F(LacpMachines, APartnerThatNeverSynchronizesIsLoggedOnceAMinuteAfterThePortCameUp)
{
    // The port came up for LACP when LACP was enabled, just before this.
    Connect(5, 1).synchronizes = false;
    Tick(60 * TICKS_PER_SECOND - 1);
    EXPECT_TRUE(Logs().empty());
    EXPECT_EQ(Record(5)->partnerChurn, 0u);
    Tick(2);
    const std::vector<std::string> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Port 5: LACP partner churn detected");
    EXPECT_EQ(Record(5)->partnerChurn, 1u);
    EXPECT_EQ(Record(5)->partnerChurnCount, 1u);
    Tick(65 * TICKS_PER_SECOND);
    EXPECT_TRUE(Logs().empty()) << "logged once";
    EXPECT_EQ(Record(5)->partnerChurnCount, 1u);
}

TEST_F(LacpMachines, AnLacpduReceivedWhileThePortsMachinesRunIsTakenUpByThatRun)
{
    lacpPartnerLinkT &link = Connect(5, 1);
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_TRUE(Collecting(5));
    lacpPortT *five = Record(5);
    // An LACPDU that asks the unit for a transmission; while the unit sends
    // it, the partner's next LACPDU (a new port priority) reaches the port.
    std::vector<uint8_t> stale = PartnerPdu(link);
    stale[LACP_OFF_PARTNER_STATE] ^= LACP_BIT_TIMEOUT;
    answer_ = PartnerPdu(link);
    answer_[LACP_OFF_ACTOR_PORT_PRI] = 0x40;
    answered_ = 0;
    switchTxAccess_g.active = AccessActive;
    switchTxAccess_g.allowed = AnswerWhileSending;
    const uint32_t received = five->pdusReceived;
    Receive(stale, LACP_PDU_SIZE, 5);
    EXPECT_GE(answered_, 1u) << "the port sent";
    EXPECT_EQ(five->pdusReceived, received + 2) << "both LACPDUs recorded in the one run";
    EXPECT_EQ(five->pendingPdu, nullptr);
    EXPECT_EQ(five->pendingMachineFlags, 0u);
    EXPECT_EQ(five->partnerPortPriority, 0x4000u);
}

}  // namespace

namespace {

// LACP started but never enabled, as after a boot.
class LacpNeverEnabled : public lacpUnitTest {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        for (uint32_t display = 1; display <= 24; ++display)
            switchPortGet(Port(display))->siModeAct |= MODE_FULL;
        lacpMainInitialise();
    }
};

// Another module toggling a port property (802.1X taking a port and giving
// it back) only records it: the machines of a port LACP never started do
// not run (its receive machine has no state to leave and stopped the unit).
TEST_F(LacpNeverEnabled, TogglesOnlyRecordTheProperty)
{
    ASSERT_EQ(lacpApiLacpEnabledGet(), 0u);
    lacpPortT *record = lacpMainPortRecordGet(Port(3));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->rxState, LACP_RXM_NO_CHANGE);
    lacpApiToggleInPortAuth(Port(3), 0);
    lacpApiToggleInManualTrunk(Port(3), 0);
    lacpApiToggleInPortAuth(Port(3), 1);
    EXPECT_EQ(record->portAuthorisation, 1u);
    lacpApiToggleInPortAuth(Port(3), 0);
    EXPECT_EQ(record->portAuthorisation, 0u);
    EXPECT_EQ(record->rxState, LACP_RXM_NO_CHANGE);
}

}  // namespace
