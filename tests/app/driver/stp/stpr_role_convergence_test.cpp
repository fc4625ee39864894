// Rapid instances of the in-process switch wired to each other: each
// instance is a bridge of its own (its priority sets it apart; the relay
// gives every port's BPDUs a source MAC of their own and the VID of the
// receiving instance), and the test carries each BPDU a port sends to the
// port at the other end of its wire. Roles, port states in the records and
// in the hardware, proposal and agreement, topology change, the own-BPDU
// hold and the transmit hold count.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

#include "layer2.h"
#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"
#include "utltimerint.h"

namespace {

std::map<uint32_t, uint32_t> hardware_f;  // by front port, the last state programmed

int32_t stateSlot_f(switchInstanceT *, switchPortT *port, uint32_t, uint32_t state)
{
    hardware_f[port->displayNum] = state;
    return 0;
}

class StprConvergence : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        hardware_f.clear();
        for (uint32_t index = 0; index < 2; ++index)
            switchInstTable_g[index]->rtn.portSetStpState = stateSlot_f;
    }

    // A rapid bridge: an instance holding a VLAN whose untagged members are
    // the ports, with the hello time given.
    stpInstanceT *Bridge(const char *name, uint32_t vid, uint16_t priority, std::initializer_list<uint32_t> ports,
                         uint16_t helloTime = 1)
    {
        char vlanName[32];
        std::snprintf(vlanName, sizeof(vlanName), "v%u", vid);
        MakeVlan(vid, vlanName, ports);
        stpInstanceT *instance = stpInstanceCreate(name, STP_MODULE_ID);
        stpInstanceListAppend(instance);
        vlanKeyT key{};
        std::snprintf(key.name, sizeof(key.name), "%s", vlanName);
        key.vid = vid;
        stpVlanAddByName(name, &key);
        stprModeSet(instance, STP_MODE_RAPID);
        stpBridgePrioritySet(instance, priority);
        stpBridgeTimesSet(instance, 6, helloTime, 4);
        for (uint32_t display : ports)
            switchPortGet(Port(display))->siModeAct |= 0x1000u;  // full duplex: point-to-point
        stpInstanceEnable(instance, SWITCH_CONSOLE);
        for (uint32_t display : ports)
            vid_[display] = vid;
        return instance;
    }
    void Wire(uint32_t a, uint32_t b)
    {
        peer_[a] = b;
        peer_[b] = a;
    }
    void Cut(uint32_t a)
    {
        peer_.erase(peer_.at(a));
        peer_.erase(a);
    }
    // Carries the BPDUs sent until none is left (bounded); returns how many
    // each port sent.
    std::map<uint32_t, uint32_t> Relay(uint32_t rounds = 40)
    {
        std::map<uint32_t, uint32_t> sent;
        for (uint32_t round = 0; round < rounds; ++round) {
            const std::vector<sentT> frames = Sent();
            if (frames.empty())
                break;
            for (const sentT &s : frames) {
                if (s.frame.size() < STP_FRAME_HEADER_SIZE || s.frame[0] != 0x01 || s.frame[5] != 0x00)
                    continue;
                ++sent[s.display];
                last_[s.display] = s.frame;
                const auto wire = peer_.find(s.display);
                if (wire == peer_.end())
                    continue;
                std::vector<uint8_t> frame = s.frame;
                frame[11] = static_cast<uint8_t>(s.display);
                frame[6] = 0x02;
                frame[14] = static_cast<uint8_t>(vid_[wire->second] >> 8);
                frame[15] = static_cast<uint8_t>(vid_[wire->second]);
                Deliver(frame, wire->second);
            }
        }
        return sent;
    }
    static void Deliver(const std::vector<uint8_t> &frame, uint32_t display)
    {
        stpBpduReceive(Frame(frame, static_cast<uint32_t>(frame.size() + 4)), Port(display));
    }
    // Seconds of the STP timer queue, relaying after each.
    void Seconds(uint32_t seconds)
    {
        for (uint32_t second = 0; second < seconds; ++second) {
            for (uint32_t tick = 0; tick < 10; ++tick) {
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
                while (utlTimerProcess() != 0) {
                }
            }
            Relay();
        }
    }
    static void LinkDown(uint32_t display)
    {
        switchPortGet(Port(display))->siModeAct &= ~0x40u;
        stpPortLinkStateChanged(Port(display), 0);
    }
    static const stpRapidPortT &Vars(stpInstanceT *instance, uint32_t display)
    {
        return stpInstancePortGet(instance, Port(display))->rapidVars;
    }
    static uint32_t State(stpInstanceT *instance, uint32_t display)
    {
        return stpInstancePortGet(instance, Port(display))->state;
    }

    void RingOfThreeCut(uint16_t rootHello, uint32_t secondsAllowed);

    std::map<uint32_t, uint32_t> peer_;
    std::map<uint32_t, uint32_t> vid_;
    std::map<uint32_t, std::vector<uint8_t>> last_;  // by front port, the last BPDU it sent
};

constexpr uint32_t ROLE_FLAGS = 4 + STP_FRAME_HEADER_SIZE;

TEST_F(StprConvergence, TwoBridgesAgreeOnARootAndForwardWithoutWaiting)
{
    stpInstanceT *a = Bridge("a", 10, 4096, {1, 2});
    stpInstanceT *b = Bridge("b", 20, 32768, {3, 4});
    Wire(1, 3);
    Wire(2, 4);
    Relay();
    // No second has passed: proposal and agreement made the links forward.
    EXPECT_EQ(stprInstanceIsRoot(a), 1u);
    EXPECT_EQ(stprInstanceIsRoot(b), 0u);
    EXPECT_EQ(a->rootPort, STP_NO_ROOT_PORT) << "the root has no root port, not port 0";
    EXPECT_EQ(b->rootPort, Port(3));
    struct caseT {
        stpInstanceT *instance;
        uint32_t display;
        uint32_t role;
        uint32_t state;
        uint32_t hardware;
    };
    const caseT cases[] = {
        {a, 1, STPR_ROLE_DESIGNATED, STP_PORT_STATE_FORWARDING, STP_PORT_STATE_FORWARDING},
        // Only a root port sends an agreement: the designated port facing an
        // alternate port waits out its forward delay.
        {a, 2, STPR_ROLE_DESIGNATED, STP_PORT_STATE_LISTENING, STP_PORT_STATE_LISTENING},
        {b, 3, STPR_ROLE_ROOT, STP_PORT_STATE_FORWARDING, STP_PORT_STATE_FORWARDING},
        {b, 4, STPR_ROLE_ALTERNATE, STP_PORT_STATE_BLOCKING, STP_PORT_STATE_BLOCKING},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(Vars(c.instance, c.display).role, c.role) << c.display;
        EXPECT_EQ(State(c.instance, c.display), c.state) << c.display;
        EXPECT_EQ(hardware_f[c.display], c.hardware) << c.display;
        EXPECT_EQ(stpPortForwardingGet(c.instance->stpIndex, c.display == 1 || c.display == 2 ? 10 : 20,
                                       Port(c.display)),
                  c.state == STP_PORT_STATE_FORWARDING ? 1u : 0u)
            << c.display;
    }
    // The BPDUs say so: version 2, type 2, 802.3 length 39, the role bits.
    const std::vector<uint8_t> &root = last_[3];
    ASSERT_EQ(root.size(), STP_FRAME_HEADER_SIZE + STP_RST_BPDU_SIZE);
    EXPECT_EQ((root[16] << 8) | root[17], 39);
    EXPECT_EQ(root[STP_FRAME_HEADER_SIZE + 2], 2);
    EXPECT_EQ(root[STP_FRAME_HEADER_SIZE + 3], 2);
    EXPECT_EQ(root[ROLE_FLAGS] & 0x0C, STPR_FLAG_ROLE_ROOT);
    EXPECT_NE(root[ROLE_FLAGS] & STPR_FLAG_AGREEMENT, 0);
    // The next hello from the root's forwarding designated port says so.
    Seconds(2);
    EXPECT_EQ(last_[1][ROLE_FLAGS] & 0x3C, STPR_FLAG_ROLE_DESIGNATED | STPR_FLAG_LEARNING | STPR_FLAG_FORWARDING);

    // The root port's link goes: the alternate port forwards at once, and the
    // change is announced on it for two hello times.
    LinkDown(3);
    Cut(3);
    Relay();
    EXPECT_EQ(b->rootPort, Port(4));
    EXPECT_EQ(Vars(b, 4).role, STPR_ROLE_ROOT);
    EXPECT_EQ(State(b, 4), STP_PORT_STATE_FORWARDING);
    EXPECT_EQ(Vars(b, 4).tcWhile, 2u);
    EXPECT_NE(last_[4][ROLE_FLAGS] & STPR_FLAG_TC, 0);
    EXPECT_EQ(Vars(b, 3).role, STPR_ROLE_DISABLED);
}

// A ring of three: A the root (ports 1, 2; hello time rootHello), B (ports
// 3, 4; its port to A at cost 1) and C (ports 5, 6), C's port 6 to B the
// alternate port. Cutting A-B makes B send its own, worse information; C's
// alternate port takes it, becomes designated and proposes, B's port to C
// becomes its root port and agrees, and C's port forwards within
// secondsAllowed: no forward-delay wait on either side.
void StprConvergence::RingOfThreeCut(uint16_t rootHello, uint32_t secondsAllowed)
{
    stpInstanceT *a = Bridge("a", 10, 4096, {1, 2}, rootHello);
    stpInstanceT *b = Bridge("b", 20, 8192, {3, 4});
    stpInstanceT *c = Bridge("c", 30, 32768, {5, 6});
    stprPortPathCostSet(b, Port(3), 1);
    Wire(1, 5);
    Wire(2, 3);
    Wire(4, 6);
    Relay();
    Seconds(10);  // B's port facing the alternate port waits out its forward delay
    ASSERT_EQ(c->rootPort, Port(5));
    ASSERT_EQ(Vars(c, 6).role, STPR_ROLE_ALTERNATE);
    ASSERT_EQ(State(b, 4), STP_PORT_STATE_FORWARDING);

    LinkDown(2);
    LinkDown(3);
    Cut(2);
    Relay();
    Seconds(secondsAllowed);
    EXPECT_EQ(b->rootPort, Port(4)) << "B takes A as root through C";
    const std::pair<stpInstanceT *, uint32_t> forwarding[] = {{b, 4}, {c, 6}, {c, 5}};
    for (const auto &[instance, display] : forwarding) {
        EXPECT_EQ(State(instance, display), STP_PORT_STATE_FORWARDING) << display;
        EXPECT_EQ(hardware_f[display], STP_PORT_STATE_FORWARDING) << display;
    }
    EXPECT_EQ(Vars(c, 6).role, STPR_ROLE_DESIGNATED);
    EXPECT_EQ(Vars(c, 6).agreed, 1u) << "C's port forwards by B's agreement";
}

// With the root's hello at 2 s every port's transmit count has drained by
// the cut: the ring heals before a second passes.
TEST_F(StprConvergence, ACutInARingOfThreeHealsByProposalAndAgreementAtOnce)
{
    RingOfThreeCut(2, 0);
}

// At 1 s a hello each second keeps B's transmit count where the ring's start
// left it, so its agreement may wait for the next tick (three BPDUs a
// second), never for a forward delay.
TEST_F(StprConvergence, ACutInARingOfThreeWithOneSecondHellosHealsWithinATick)
{
    RingOfThreeCut(1, 1);
}

TEST_F(StprConvergence, APortHearingItselfIsHeldBlockingAndTwoPortsOnOneLinkGiveABackup)
{
    stpInstanceT *a = Bridge("a", 10, 32768, {1, 2, 3});
    Relay();
    ASSERT_EQ(Vars(a, 1).role, STPR_ROLE_DESIGNATED);
    // Port 1's own BPDU comes back to it unchanged (a hub on its segment).
    const std::vector<uint8_t> own = last_[1];
    ASSERT_FALSE(own.empty());
    Deliver(own, 1);
    Relay();
    EXPECT_EQ(Vars(a, 1).role, STPR_ROLE_BACKUP);
    EXPECT_EQ(Vars(a, 1).loopbackBlocked, 1u);
    EXPECT_EQ(hardware_f[1], STP_PORT_STATE_BLOCKING);
    EXPECT_EQ(Vars(a, 1).loopbackEvents, 1u);
    // More of them are dropped as loopback; when the information ages out the
    // port is designated again, and the cycle repeats while they keep coming
    // back, counting no second event within four hello times.
    const uint32_t loopbacks = a->counters.loopback;
    Deliver(own, 1);
    EXPECT_EQ(a->counters.loopback, loopbacks + 1);
    for (uint32_t second = 0; second < 5; ++second) {
        Seconds(1);
        if (!last_[1].empty())
            Deliver(last_[1], 1);
    }
    EXPECT_EQ(Vars(a, 1).loopbackEvents, 1u);
    EXPECT_EQ(hardware_f[1], STP_PORT_STATE_BLOCKING);

    // Ports 2 and 3 cabled to each other: the higher port identifier is the
    // Backup, discarding, and not held by the own-BPDU protection.
    Wire(2, 3);
    Relay();
    Seconds(1);
    EXPECT_EQ(Vars(a, 2).role, STPR_ROLE_DESIGNATED);
    EXPECT_EQ(Vars(a, 3).role, STPR_ROLE_BACKUP);
    EXPECT_EQ(State(a, 3), STP_PORT_STATE_BLOCKING);
    EXPECT_EQ(Vars(a, 3).loopbackBlocked, 0u);
}

TEST_F(StprConvergence, AtMostThreeBpdusLeaveAPortInASecond)
{
    stpInstanceT *a = Bridge("a", 10, 32768, {1});
    Seconds(4);
    // A neighbour alternates better and worse information faster than the
    // tick: every change asks for a BPDU, three go out.
    std::vector<uint8_t> frame = last_[1];
    ASSERT_EQ(frame.size(), STP_FRAME_HEADER_SIZE + STP_RST_BPDU_SIZE);
    frame[11] = 0x77;
    uint32_t sent = 0;
    for (uint32_t round = 0; round < 10; ++round) {
        frame[STP_FRAME_HEADER_SIZE + 5] = round % 2 == 0 ? 0x10 : 0x90;  // root priority 4096 or 36864
        frame[STP_FRAME_HEADER_SIZE + 17] = frame[STP_FRAME_HEADER_SIZE + 5];
        Deliver(frame, 1);
        sent += Relay()[1];
    }
    EXPECT_LE(Vars(a, 1).txCount, 3u);
    EXPECT_LE(sent, 3u);
    EXPECT_GE(sent, 1u);
}

}  // namespace
