// The master and transit machines of ring protection on the in-process
// switch: one domain "r1" on control VLAN 100 (ports 1 and 2 tagged) with
// data VLAN 10 (ports 1 and 2 tagged, 3 untagged). A master's ring is a
// wire from port 1 back to port 2, which the test can cut silently; a
// transit node hears frames the test builds as a master and a neighbour
// would send them. The 100 ms tick clock is the test's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mono_app_int.h"
#include "snmp_mib.h"
#include "snmp_trap.h"
#include "sys.h"
#include "utltimerint.h"
#include "zolt_unit.h"

namespace {

constexpr uint8_t NEIGHBOUR_MAC[6] = {0x02, 0xBB, 0x00, 0x00, 0x00, 0x02};
constexpr uint32_t UPTIME_PER_TICK = 10;
constexpr uint32_t BRANCH[] = {1, 3, 6, 1, 4, 1, 32473, 8, 4, 4, 4, 136};

// A ring frame the unit sent: its port, type, state and bytes.
struct ringFrameT {
    uint32_t display;
    uint8_t type;
    uint8_t state;
    std::vector<uint8_t> bytes;
};

using changesT = std::vector<std::pair<int32_t, int32_t>>;

class ZoltState : public zoltUnitTest {
protected:
    void SetUp() override
    {
        zoltUnitTest::SetUp();
        // The agent's tree with the module's objects in it.
        snmpMibInit();
        zoltMibRegister();
        snmpTrapRecordedTake();
    }

    // The domain with data VLAN 10, its times as given, enabled.
    void Enable(uint8_t mode, uint32_t helloMs = 100, uint32_t failoverMs = 500, uint32_t ringFlapS = 0)
    {
        domain_ = Domain(mode, "r1", CTL_VID, 1, 2, helloMs);
        ASSERT_NE(domain_, nullptr);
        domain_->failoverMs = failoverMs;
        domain_->ringFlapS = ringFlapS;
        if (ringFlapS != 0)
            utlTimerTimeoutSet(&domain_->ringFlapTimer, ringFlapS * 10);
        DataVlan(domain_, DATA_VID, "ten");
        ASSERT_EQ(zoltDomainEnable(domain_, 0), 1u);
    }

    // A frame of the neighbours' master (or, with `source` and `system`,
    // of another node) on the control VLAN.
    static std::vector<uint8_t> Built(uint8_t type, uint8_t state, const uint8_t *source = PEER_MAC,
                                      const uint8_t *system = PEER_MAC)
    {
        std::vector<uint8_t> frame = RingFrame(type, state);
        std::memcpy(&frame[ZOLT_OFF_SA], source, 6);
        std::memcpy(&frame[ZOLT_OFF_EEP_MAC], source, 6);
        std::memcpy(&frame[ZOLT_OFF_SYSTEM_MAC], system, 6);
        return frame;
    }

    // Takes what the unit sent; on a looped master what leaves port 1
    // arrives at port 2 and the other way round.
    void Carry()
    {
        for (uint32_t round = 0; round < 8; ++round) {
            const std::vector<sentT> sent = Sent();
            if (sent.empty())
                return;
            for (const sentT &s : sent) {
                if (s.frame.size() < ZOLT_FRAME_SIZE || s.frame[0] != 0x00 || s.frame[1] != 0xE0)
                    continue;
                frames_.push_back({s.display, s.frame[ZOLT_OFF_TYPE], s.frame[ZOLT_OFF_STATE], s.frame});
                if (looped_ && (s.display == 1 || s.display == 2))
                    Receive(s.frame, 3 - s.display);
            }
        }
    }
    void Tick(uint32_t ticks)
    {
        for (uint32_t tick = 0; tick < ticks; ++tick) {
            Carry();
            monoAppTickState_g.uptimeTicks += UPTIME_PER_TICK;
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (tick % 10 == 9)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            do
                utlTimerProcess();
            while ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0);
            Carry();
        }
    }
    // The ring frames sent since the last call, oldest first.
    std::vector<ringFrameT> Frames()
    {
        Carry();
        std::vector<ringFrameT> taken;
        taken.swap(frames_);
        return taken;
    }
    static size_t Count(const std::vector<ringFrameT> &frames, uint32_t display, uint8_t type, uint8_t state)
    {
        size_t n = 0;
        for (const ringFrameT &f : frames)
            n += f.display == display && f.type == type && f.state == state ? 1 : 0;
        return n;
    }
    static std::vector<std::string> Logs()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            texts.push_back(record.text);
        return texts;
    }
    static bool Has(const std::vector<std::string> &texts, const std::string &text)
    {
        for (const std::string &t : texts)
            if (t == text)
                return true;
        return false;
    }
    // The notifications sent since the last call: old and new state + 1.
    static changesT Notifications()
    {
        changesT changes;
        for (const snmpTrapRecordT &trap : snmpTrapRecordedTake())
            if (trap.bindings.size() == 9)
                changes.emplace_back(trap.bindings[2].value.u.integer, trap.bindings[3].value.u.integer);
        return changes;
    }
    zoltDomainT *domain_ = nullptr;
    bool looped_ = false;
    std::vector<ringFrameT> frames_;
};

TEST_F(ZoltState, MasterCompletesFailsAfterTheFailoverTimeAndCompletesAgain)
{
    looped_ = true;
    ASSERT_NO_FATAL_FAILURE(Enable(ZOLT_MODE_MASTER));
    // Its own Health frame in state Idle comes round: both ports block and
    // the ring is complete; the next one, sent Complete, opens the primary.
    Tick(2);
    EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    EXPECT_EQ(domain_->blockState[0], ZOLT_BLOCK_FORWARDING);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_BLOCKED);
    EXPECT_TRUE(Blocked(2, DATA_VID) != 0);
    EXPECT_FALSE(Blocked(1, DATA_VID) != 0);
    const auto enabled = Notifications();
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(enabled[0], std::make_pair(1, 1));
    EXPECT_EQ(enabled[1], std::make_pair(1, 2));
    EXPECT_TRUE(Has(Logs(), "ZOLT r1: ring complete"));
    Tick(10);
    EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    {
        const std::vector<ringFrameT> frames = Frames();
        EXPECT_GE(Count(frames, 1, ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 9u);
        EXPECT_EQ(Count(frames, 2, ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 0u);
        // Hello time 100 ms is carried as 1 s; the last frame carries the
        // number of Health frames sent before it.
        ASSERT_FALSE(frames.empty());
        const std::vector<uint8_t> &last = frames.back().bytes;
        EXPECT_EQ(zoltGet16(last.data(), ZOLT_OFF_HELLO_TIME), 1u);
        EXPECT_EQ(zoltGet16(last.data(), ZOLT_OFF_HELLO_SEQ), (domain_->helloSequence - 1) & 0xFFFF);
    }
    EXPECT_EQ(domain_->counter[ZOLT_RX_HEALTH], domain_->helloSequence);

    // The ring breaks without a link event: Failed only once a Health frame
    // has been missing for the failover time (5 ticks after the hello that
    // started the timer).
    looped_ = false;
    Tick(4);
    EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    Tick(2);
    EXPECT_EQ(domain_->state, ZOLT_STATE_FAILED);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_FORWARDING);
    EXPECT_FALSE(Blocked(2, DATA_VID) != 0);
    {
        const std::vector<std::string> logs = Logs();
        EXPECT_TRUE(Has(logs, "ZOLT r1: ring failed"));
        EXPECT_TRUE(Has(logs, "ZOLT r1: port 2 is forwarding"));
    }
    EXPECT_EQ(Notifications(), (changesT{{2, 3}}));
    const std::vector<ringFrameT> failing = Frames();
    EXPECT_EQ(Count(failing, 1, ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED), 1u);
    EXPECT_EQ(Count(failing, 2, ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED), 1u);
    // Failed, it repeats the Ring-Down-Flush-FDB frames every failover time.
    Tick(12);
    const std::vector<ringFrameT> repeated = Frames();
    EXPECT_EQ(Count(repeated, 1, ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED), 2u);
    EXPECT_EQ(Count(repeated, 1, ZOLT_MSG_HEALTH, ZOLT_STATE_FAILED), 12u);
    EXPECT_TRUE(Notifications().empty());

    // The ring closes: the next Health frame back blocks the secondary port
    // before the Ring-Up-Flush-FDB in state Complete leaves the primary.
    looped_ = true;
    Tick(1);
    EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_BLOCKED);
    EXPECT_TRUE(Blocked(2, DATA_VID) != 0);
    const std::vector<ringFrameT> closing = Frames();
    EXPECT_EQ(Count(closing, 1, ZOLT_MSG_RING_UP, ZOLT_STATE_COMPLETE), 1u);
    EXPECT_EQ(Notifications(), (changesT{{3, 2}}));
    EXPECT_TRUE(Has(Logs(), "ZOLT r1: ring complete"));
}

TEST_F(ZoltState, RingFlapTimeKeepsAFailedMasterFailed)
{
    looped_ = true;
    ASSERT_NO_FATAL_FAILURE(Enable(ZOLT_MODE_MASTER, 100, 500, 3));
    Tick(3);
    ASSERT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    looped_ = false;
    Tick(7);
    ASSERT_EQ(domain_->state, ZOLT_STATE_FAILED);
    looped_ = true;
    // The ring flap timer started on entering Failed: 30 ticks.
    Tick(20);
    EXPECT_EQ(domain_->state, ZOLT_STATE_FAILED);
    Tick(12);
    EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
}

TEST_F(ZoltState, MasterFailsOnALinkDownFrameAndIgnoresWhatIsNotForIt)
{
    looped_ = true;
    ASSERT_NO_FATAL_FAILURE(Enable(ZOLT_MODE_MASTER, 1000, 2000));
    Tick(11);
    ASSERT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    looped_ = false;
    Frames();
    Logs();
    Notifications();
    const uint8_t *own = zolt_g.ownMac;

    // Frames that change nothing: a Ring-Down-Flush-FDB (counted), another
    // master's Health (invalid), a Link-Down with the master's own source,
    // and a fake Ring-Up-Flush-FDB in state Failed from a transit node.
    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
        uint32_t counter;
    };
    const std::vector<caseT> ignored = {
        {"ring down", Built(ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED, own, own), ZOLT_RX_RING_DOWN},
        {"other master", Built(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE, PEER_MAC, PEER_MAC), ZOLT_RX_INVALID},
        {"own link down", Built(ZOLT_MSG_LINK_DOWN, ZOLT_STATE_LINKS_DOWN, own, own), ZOLT_RX_LINK_DOWN},
        {"fake ring up", Built(ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED, NEIGHBOUR_MAC, own), ZOLT_RX_RING_UP},
    };
    for (const caseT &c : ignored) {
        const uint32_t before = domain_->counter[c.counter];
        Receive(c.frame, 2);
        EXPECT_EQ(domain_->counter[c.counter], before + 1) << c.what;
        EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE) << c.what;
        EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_BLOCKED) << c.what;
    }
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Notifications().empty());

    // A transit node's Link-Down: Failed at once, flush frames out of both
    // ports, the secondary open, the sender logged.
    Receive(Built(ZOLT_MSG_LINK_DOWN, ZOLT_STATE_LINKS_DOWN, NEIGHBOUR_MAC, NEIGHBOUR_MAC), 1);
    EXPECT_EQ(domain_->state, ZOLT_STATE_FAILED);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_FORWARDING);
    const std::vector<ringFrameT> frames = Frames();
    EXPECT_EQ(Count(frames, 1, ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED), 1u);
    EXPECT_EQ(Count(frames, 2, ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED), 1u);
    const std::vector<std::string> logs = Logs();
    EXPECT_TRUE(Has(logs, "ZOLT r1: link down msg from 02-bb-00-00-00-02")) << (logs.empty() ? "" : logs[0]);
    EXPECT_TRUE(Has(logs, "ZOLT r1: ring failed"));
    EXPECT_EQ(Notifications(), (changesT{{2, 3}}));

    // The nine objects hold the last notification; they cannot be set.
    const std::vector<int32_t> expected = {1, 0, 2, 3, static_cast<int32_t>(CTL_VID), -1, 2, -1, 2};
    for (uint32_t n = 1; n <= 9; ++n) {
        snmpOidT oid{};
        snmpOidSet(&oid, BRANCH, 12);
        const uint32_t tail[] = {n, 0};
        snmpOidAppend(&oid, tail, 2);
        snmpValueT value{};
        ASSERT_EQ(snmpMibObjectGet(&oid, &value), 1u) << n;
        if (n == 2) {
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(value.u.string.octets), value.u.string.length), "r1");
        } else if (expected[n - 1] >= 0) {
            EXPECT_EQ(value.u.integer, expected[n - 1]) << n;
        } else {
            uint32_t ifIndex = 0;
            switchPortGetIfIndex(Port(n == 6 ? 1 : 2), &ifIndex);
            EXPECT_EQ(value.u.integer, static_cast<int32_t>(ifIndex)) << n;
        }
        snmpVarBindT binding{};
        binding.name = oid;
        binding.value.type = SNMP_TYPE_INTEGER;
        EXPECT_NE(snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NONE) << n;
    }

    // With the trap setting off nothing is sent; the log is as before.
    domain_->trap = ZOLT_TRAP_DISABLED;
    looped_ = true;
    Tick(11);
    EXPECT_EQ(domain_->state, ZOLT_STATE_COMPLETE);
    EXPECT_TRUE(Notifications().empty());
    EXPECT_TRUE(Has(Logs(), "ZOLT r1: ring complete"));
}

TEST_F(ZoltState, TransitReportsABreakWaitsInPreForwardingAndOpensOnTheMastersWord)
{
    ASSERT_NO_FATAL_FAILURE(Enable(ZOLT_MODE_TRANSIT));
    ASSERT_EQ(domain_->state, ZOLT_STATE_LINKS_UP);
    Notifications();
    // The first Health frame names the master and the upstream port.
    Receive(Built(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 1);
    EXPECT_EQ(std::memcmp(domain_->masterMac, PEER_MAC, 6), 0);
    EXPECT_EQ(domain_->direction[0], ZOLT_DIRECTION_UPSTREAM);
    EXPECT_EQ(domain_->direction[1], ZOLT_DIRECTION_DOWNSTREAM);
    Frames();
    Logs();

    // Port 2 goes down: it blocks, a Link-Down leaves port 1 towards the
    // master, and the node is Links-Down.
    Link(2, false);
    EXPECT_EQ(domain_->state, ZOLT_STATE_LINKS_DOWN);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_BLOCKED);
    EXPECT_TRUE(Blocked(2, DATA_VID) != 0);
    EXPECT_EQ(Count(Frames(), 1, ZOLT_MSG_LINK_DOWN, ZOLT_STATE_LINKS_DOWN), 1u);
    EXPECT_TRUE(Has(Logs(), "ZOLT r1: port 2 is down"));
    EXPECT_EQ(Notifications(), (changesT{{4, 5}}));

    // Port 2 back: Pre-Forwarding, the port still blocked, until the
    // master's Health frame in state Complete opens the ring.
    Link(2, true);
    EXPECT_EQ(domain_->state, ZOLT_STATE_PRE_FORWARDING);
    EXPECT_TRUE(Blocked(2, DATA_VID) != 0);
    EXPECT_EQ(Notifications(), (changesT{{5, 6}}));
    Receive(Built(ZOLT_MSG_HEALTH, ZOLT_STATE_FAILED), 1);
    EXPECT_EQ(domain_->state, ZOLT_STATE_PRE_FORWARDING);
    Receive(Built(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 1);
    EXPECT_EQ(domain_->state, ZOLT_STATE_LINKS_UP);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_FORWARDING);
    EXPECT_FALSE(Blocked(2, DATA_VID) != 0);
    EXPECT_EQ(Notifications(), (changesT{{6, 4}}));

    // Both ports down, then port 1 back alone: it forwards, and after the
    // double-fail time a Ring-Up-Flush-FDB in state Failed carrying the
    // master's MAC leaves it.
    Link(1, false);
    Link(2, false);
    Link(1, true);
    EXPECT_EQ(domain_->state, ZOLT_STATE_LINKS_DOWN);
    EXPECT_EQ(domain_->blockState[0], ZOLT_BLOCK_FORWARDING);
    Frames();
    Tick(39);
    EXPECT_EQ(Count(Frames(), 1, ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED), 0u);
    Tick(1);
    const std::vector<ringFrameT> doubled = Frames();
    ASSERT_EQ(Count(doubled, 1, ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED), 1u);
    for (const ringFrameT &f : doubled) {
        if (f.type == ZOLT_MSG_RING_UP) {
            EXPECT_EQ(std::memcmp(&f.bytes[ZOLT_OFF_SYSTEM_MAC], PEER_MAC, 6), 0);
        }
    }

    // Another master's Health frame replaces the learned one.
    Receive(Built(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE, NEIGHBOUR_MAC, NEIGHBOUR_MAC), 1);
    EXPECT_EQ(std::memcmp(domain_->masterMac, NEIGHBOUR_MAC, 6), 0);
}

TEST_F(ZoltState, TransitInPreForwardingOpensOnANeighboursRingUp)
{
    ASSERT_NO_FATAL_FAILURE(Enable(ZOLT_MODE_TRANSIT));
    Receive(Built(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 1);
    Link(1, false);
    ASSERT_EQ(domain_->state, ZOLT_STATE_LINKS_DOWN);
    // A neighbour's Ring-Up-Flush-FDB in state Failed is ignored until the
    // node waits in Pre-Forwarding, where it opens the ring.
    const std::vector<uint8_t> neighbour = Built(ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED, NEIGHBOUR_MAC, PEER_MAC);
    Receive(neighbour, 2);
    EXPECT_EQ(domain_->state, ZOLT_STATE_LINKS_DOWN);
    Link(1, true);
    ASSERT_EQ(domain_->state, ZOLT_STATE_PRE_FORWARDING);
    Notifications();
    Receive(neighbour, 2);
    EXPECT_EQ(domain_->state, ZOLT_STATE_LINKS_UP);
    EXPECT_EQ(domain_->blockState[0], ZOLT_BLOCK_FORWARDING);
    EXPECT_EQ(domain_->blockState[1], ZOLT_BLOCK_FORWARDING);
    EXPECT_EQ(Notifications(), (changesT{{6, 4}}));
}

}  // namespace
