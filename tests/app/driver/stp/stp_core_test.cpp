// The spanning-tree core in the in-process switch (board 255, 24 ports,
// VLAN 1 holding them all): identifiers and path costs, the start-up
// state, BPDU receive checks and counters, the message age timeout,
// queries for a port no instance holds, speed changes over several
// instances, the fast ageing of a topology change driven by the timers and
// a port's link loss.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"
#include "utltimerint.h"

namespace {

// The link bit of a port's status, as the link poll sets it.
constexpr uint32_t LINK_UP = 0x40;

std::vector<uint32_t> ageing_f;

int32_t ageingSlot_f(switchInstanceT *instance, uint32_t, uint32_t seconds, uint32_t check)
{
    if (check == 0 && instance->index == 0)
        ageing_f.push_back(seconds);
    return 0;
}

class StpCore : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        ageing_f.clear();
        switchSettings_g.ageingEnabled = 1;
        switchSettings_g.ageingTime = 300;
        for (uint32_t index = 0; index < 2; ++index)
            switchInstTable_g[index]->rtn.macAgeingTimerSet = ageingSlot_f;
    }
    static stpInstanceT *Default() { return stpDefaultInstance_g; }
    static stpPortT *Record(stpInstanceT *instance, uint32_t display)
    {
        return stpInstancePortGet(instance, Port(display));
    }
    // A configuration BPDU body from a bridge of priority 4096 with the given times (seconds, message age in 1/256 s).
    static std::vector<uint8_t> Config(uint16_t messageAge, uint8_t maxAge = 20, uint8_t flags = 0)
    {
        std::vector<uint8_t> b(STP_CONFIG_BPDU_SIZE, 0);
        b[4] = flags;
        const uint8_t root[8] = {0x10, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};
        std::memcpy(&b[5], root, 8);
        std::memcpy(&b[17], root, 8);
        b[25] = 0x80;
        b[26] = 0x01;
        b[27] = static_cast<uint8_t>(messageAge >> 8);
        b[28] = static_cast<uint8_t>(messageAge);
        b[29] = maxAge;
        b[31] = 2;
        b[33] = 15;
        return b;
    }
    // The frame as the receive entry gets it: tagged with VID 1, the 802.3
    // length field (body + 3 unless given), the body, then the CRC counted
    // in the length.
    static switchPktT *Bpdu(const std::vector<uint8_t> &body, int32_t lengthField = -1)
    {
        std::vector<uint8_t> frame = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01,
                                      0x81, 0x00, 0x00, 0x01};
        const uint32_t length = lengthField >= 0 ? static_cast<uint32_t>(lengthField) : body.size() + 3;
        frame.push_back(static_cast<uint8_t>(length >> 8));
        frame.push_back(static_cast<uint8_t>(length));
        frame.insert(frame.end(), {0x42, 0x42, 0x03});
        frame.insert(frame.end(), body.begin(), body.end());
        return Frame(frame, static_cast<uint32_t>(frame.size() + 4));
    }
    static void Ticks(uint32_t queue, uint32_t ticks)
    {
        for (uint32_t tick = 0; tick < ticks; ++tick) {
            utlTimerTick(&utlTimerTickQueues_g[queue]);
            while (utlTimerProcess() != 0) {
            }
        }
    }
};

TEST_F(StpCore, IdentifiersAndPathCostConversions)
{
    EXPECT_EQ(stpPortIdFromPriority(7, 0x85), (0x85 << 8) + 7);
    EXPECT_EQ(stpRapidPortIdFromPriority(0x8007, 0x85), 0x8007);
    EXPECT_EQ(stpRapidPortIdFromPriority(0x8007, 0x40), 0x4007);
    EXPECT_EQ(stpRapidBridgePriority(32769), 32768);
    struct caseT {
        uint32_t from;
        uint32_t to;
        bool rapidTo8021d;
    };
    const caseT cases[] = {{2000000, 100, true}, {200000, 19, true},  {1999999, 100, true}, {1000, 1, true},
                           {500, 1, true},      {200000000, 1000000, true}, {20000, 4, true}, {3, 11000, false},
                           {1, 1000, false},    {100, 2000000, false}, {19, 200000, false}, {1000000, 200000000, false}};
    for (const caseT &c : cases)
        EXPECT_EQ(c.rapidTo8021d ? stpPathCostRapidTo8021d(c.from) : stpPathCost8021dToRapid(c.from), c.to) << c.from;
    for (auto [speed, cost] : std::array<std::pair<uint32_t, uint32_t>, 5>{
             {{10, 100}, {100, 19}, {1000, 4}, {10000, 2}, {2500, 0}}})
        EXPECT_EQ(stpPathCostForSpeed(speed), cost) << speed;
    // A port set to priority 0x85 in an instance.
    stpPortPrioritySet(Default(), Port(7), 0x85);
    EXPECT_EQ(Record(Default(), 7)->plain.portId, (0x85 << 8) + 7);
    EXPECT_EQ(Record(Default(), 7)->rapid.portId & 0xF000, 0x8000);
}

TEST_F(StpCore, StartUpLeavesEveryPortForwardingInTheDisabledDefaultInstance)
{
    stpInstanceT *instance = Default();
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->name, "default");
    EXPECT_EQ(instance->stpIndex, 0u);
    EXPECT_EQ(instance->status, STP_STATUS_DISABLED);
    EXPECT_EQ(stpInstanceCount(), 1u);
    for (uint32_t display = 1; display <= 24; ++display) {
        ASSERT_NE(Record(instance, display), nullptr) << display;
        EXPECT_EQ(Record(instance, display)->state, STP_PORT_STATE_STP_DISABLED) << display;
        EXPECT_NE(switchPortMapIsMember(&instance->forwardingMap, Port(display)), 0u) << display;
        EXPECT_EQ(stpPortForwardingGet(0, 1, Port(display)), 1u);
    }
    EXPECT_EQ(vlanGetStpIndex(1), 0u);
    char name[STP_NAME_SIZE];
    stpIndexNameGet(0, name);
    EXPECT_STREQ(name, "default");
    stpIndexNameGet(9, name);
    EXPECT_STREQ(name, "None");
    // Enabled, the ports listen; blocking one takes it out of the forwarding map.
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    EXPECT_EQ(Record(instance, 3)->state, STP_PORT_STATE_LISTENING);
    EXPECT_EQ(switchPortMapIsMember(&instance->forwardingMap, Port(3)), 0u);
    EXPECT_EQ(stpPortForwardingGet(0, 1, Port(3)), 0u);
}

TEST_F(StpCore, OnlyAnEnableTurnsBpduForwardingOff)
{
    // Start-up's own enable and disable pass keeps the switch's setting.
    switchSettings_g.stpForwarding = 1;
    stpInit();
    EXPECT_EQ(switchSettings_g.stpForwarding, 1u);
    EXPECT_EQ(Record(Default(), 4)->state, STP_PORT_STATE_STP_DISABLED);
    Console();
    stpInstanceEnable(Default(), SWITCH_CONSOLE);
    EXPECT_EQ(switchSettings_g.stpForwarding, 0u);
    EXPECT_NE(Console().find("092287"), std::string::npos) << "information 287 of module 92";
    char blocker[STP_NAME_SIZE + 2];
    EXPECT_EQ(stpBpduForwardingBlockerGet(blocker, sizeof(blocker)), 0u);
    EXPECT_STREQ(blocker, "default ");
}

TEST_F(StpCore, ReceivedBpdusAreCheckedAndCountedWithinTheFrame)
{
    stpInstanceT *instance = Default();
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    stpDisablePort(instance, Port(5));
    std::vector<uint8_t> tcn = {0, 0, 0, 0x80};
    struct caseT {
        const char *what;
        std::vector<uint8_t> body;
        int32_t lengthField;
        uint32_t display;
        uint32_t stpCountersT::*counter;  // with invalid unless null
        bool invalid;
    };
    std::vector<uint8_t> config34 = Config(0);
    config34.resize(34);
    std::vector<uint8_t> badProtocol = Config(0);
    badProtocol[1] = 1;
    std::vector<uint8_t> rst = Config(0);
    rst[2] = 2;
    rst[3] = 2;
    const std::vector<caseT> cases = {
        {"configuration of 34 bytes", config34, -1, 1, &stpCountersT::configLength, true},
        {"TCN of 3 bytes", tcn, 6, 1, &stpCountersT::tcnLength, true},
        {"message age = max age", Config(20 * 256), -1, 1, &stpCountersT::invalidMessageAge, true},
        {"protocol identifier 1", badProtocol, -1, 1, &stpCountersT::invalidProtocol, true},
        {"RST type in 802.1D mode", rst, -1, 1, &stpCountersT::invalidType, true},
        // The length field says more than the frame holds: short, and nothing past the frame is read.
        {"length field beyond the frame", config34, 38, 1, &stpCountersT::configLength, true},
        {"a whole BPDU under a length field of 1000", Config(0), 1000, 1, &stpCountersT::configLength, true},
        {"length field below 3", Config(0), 2, 1, nullptr, true},
        {"on a disabled port", Config(0), -1, 5, &stpCountersT::portDisabled, false},
        {"a valid TCN", tcn, -1, 2, &stpCountersT::rxTcn, false},
        {"a valid configuration", Config(256), -1, 1, &stpCountersT::rxConfig, false},
    };
    for (const caseT &c : cases) {
        const stpCountersT before = instance->counters;
        stpBpduReceive(Bpdu(c.body, c.lengthField), Port(c.display));
        const stpCountersT &after = instance->counters;
        EXPECT_EQ(after.rxTotal, before.rxTotal + 1) << c.what;
        EXPECT_EQ(after.invalid, before.invalid + (c.invalid ? 1 : 0)) << c.what;
        if (c.counter != nullptr) {
            EXPECT_EQ(after.*c.counter, before.*c.counter + 1) << c.what;
        }
    }
    // The valid configuration from a better root made port 1 the root port.
    EXPECT_EQ(instance->rootPort, Port(1));
    EXPECT_EQ(instance->designatedRoot[0], 0x10);
    // A frame too short for its header is dropped uncounted.
    const uint32_t total = instance->counters.rxTotal;
    stpBpduReceive(Frame({0x01, 0x80, 0xC2, 0x00, 0x00, 0x00}, 20), Port(1));
    EXPECT_EQ(instance->counters.rxTotal, total);
}

TEST_F(StpCore, TheMessageAgeTimeoutNeverGoesBelowTheShortest)
{
    struct caseT {
        uint16_t maxAge;
        uint16_t messageAge;
        uint32_t ticks;
    };
    const caseT cases[] = {{20, 0, 200}, {20, 19 * 256, 10}, {20, 20 * 256, 5}, {20, 25 * 256, 5}, {10, 9 * 256 + 200, 2},
                           {6, 65535, 5}};
    for (const caseT &c : cases)
        EXPECT_EQ(stpMessageAgeTimeout(c.maxAge, c.messageAge), c.ticks) << c.maxAge << " " << c.messageAge;
    // From the wire: port 1 is the root port; port 2 hears the root's other
    // port, whose BPDU admits an age of 30 s by its own max age (40) while
    // 20 is in use.
    stpInstanceT *instance = Default();
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    stpBpduReceive(Bpdu(Config(256)), Port(1));
    ASSERT_EQ(instance->rootPort, Port(1));
    std::vector<uint8_t> worse = Config(30 * 256, 40);
    worse[26] = 0x02;
    stpBpduReceive(Bpdu(worse), Port(2));
    const stpPortT *second = Record(instance, 2);
    EXPECT_EQ(second->plain.designatedPort, 0x8002);
    EXPECT_EQ(second->state, STP_PORT_STATE_BLOCKING);
    EXPECT_NE(utlTimerIsRunning(&second->messageAgeTimer), 0u);
    EXPECT_EQ(utlTimerRemainingGet(&second->messageAgeTimer), 5u);
    // So the stale information ages out at once and the port is designated again.
    Ticks(UTL_TIMER_TICK_100MS, 6);
    EXPECT_EQ(std::memcmp(second->plain.designatedBridge, instance->bridgeId, STP_ID_SIZE), 0);
    EXPECT_EQ(instance->rootPort, Port(1));
}

TEST_F(StpCore, APortNoInstanceHoldsIsAnsweredNoneAndItsBpdusAreDropped)
{
    stpInstanceT *instance = Default();
    stpPortRecordFree(instance, Port(6));
    EXPECT_EQ(stpPortFirstInstanceGet(Port(6)), nullptr);
    EXPECT_EQ(stpPortFirstInstance(Port(6), nullptr), nullptr);
    uint32_t index = 7;
    EXPECT_EQ(stpPortStpIndexGet(Port(6), 1, &index), 0u);
    EXPECT_EQ(stpPortActiveGet(Port(6)), 0u);
    EXPECT_EQ(stpPortHighestState(Port(6)), 0u);
    EXPECT_EQ(stpPortStateMaxGet(Port(6)), 0u);
    // With BPDU forwarding on, a BPDU from that port is freed uncounted; from
    // a held port it is counted and forwarded.
    switchSettings_g.stpForwarding = 1;
    stpBpduReceive(Bpdu(Config(0)), Port(6));
    EXPECT_EQ(instance->counters.rxTotal, 0u);
    stpBpduReceive(Bpdu(Config(0)), Port(7));
    EXPECT_EQ(instance->counters.rxTotal, 1u);
    EXPECT_EQ(instance->counters.txTotal, 23u) << "every other member of VLAN 1";
    // And without forwarding, its BPDU finds no instance.
    switchSettings_g.stpForwarding = 0;
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    stpBpduReceive(Bpdu(Config(0)), Port(6));
    EXPECT_EQ(instance->counters.rxTotal, 1u);
}

TEST_F(StpCore, AUserCostInOneInstanceLeavesTheOthersFollowingTheSpeed)
{
    stpInstanceT *blue = stpInstanceCreate("blue", STP_MODULE_ID);
    stpInstanceListAppend(blue);
    ASSERT_NE(stpPortAdd(blue, Port(8)), nullptr);
    stpPortT *first = Record(Default(), 8);
    first->pathCostSetByUser = 1;
    first->plain.pathCost = 7;
    stpPortPathCostUpdate(Port(8), 100);
    EXPECT_EQ(first->plain.pathCost, 7u);
    EXPECT_EQ(Record(blue, 8)->plain.pathCost, 19u);
    // A port whose link is down keeps its costs.
    switchPortGet(Port(8))->siModeAct &= ~0x40u;
    stpPortPathCostUpdate(Port(8), 10);
    EXPECT_EQ(Record(blue, 8)->plain.pathCost, 19u);
}

TEST_F(StpCore, ATopologyChangeAgesAddressesFastUntilItsTimerEnds)
{
    stpInstanceT *instance = Default();
    stpBridgeTimesSet(instance, 6, 1, 4);
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    ASSERT_EQ(instance->times.forwardDelay, 4u);
    // The root hears a TCN on a designated port.
    stpBpduReceive(Bpdu({0, 0, 0, 0x80}), Port(2));
    EXPECT_EQ(instance->topologyChange, 1u);
    EXPECT_EQ(stpTopologyChangeActiveGet(), 1u);
    ASSERT_FALSE(ageing_f.empty());
    EXPECT_EQ(ageing_f.back(), 10u) << "the forward delay in use, at least 10";
    EXPECT_NE(utlTimerIsRunning(&instance->fastFlushTimer), 0u);
    // The ports reach Forwarding after twice the forward delay, which is a
    // change too; the topology change time (max age + forward delay, 10 s)
    // after that, the ageing is back.
    Ticks(UTL_TIMER_TICK_100MS, 79);
    EXPECT_EQ(Record(instance, 2)->state, STP_PORT_STATE_LEARNING);
    EXPECT_EQ(ageing_f.back(), 10u);
    Ticks(UTL_TIMER_TICK_100MS, 120);
    EXPECT_EQ(instance->topologyChange, 0u);
    EXPECT_EQ(stpTopologyChangeActiveGet(), 0u);
    EXPECT_EQ(ageing_f.back(), 300u);
    EXPECT_EQ(utlTimerIsRunning(&instance->fastFlushTimer), 0u);
}

}  // namespace

TEST_F(StpCore, TheRootsTopologyChangeFlagOnTheRootPortAgesAddressesFastUntilItClears)
{
    stpInstanceT *instance = Default();
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    // A better root on port 1 makes it the root port; its flag then sets
    // and clears the fast ageing.
    stpBpduReceive(Bpdu(Config(256)), Port(1));
    ASSERT_EQ(instance->rootPort, Port(1));
    ageing_f.clear();
    stpBpduReceive(Bpdu(Config(256, 20, 0x01)), Port(1));
    EXPECT_EQ(instance->topologyChange, 1u);
    ASSERT_FALSE(ageing_f.empty());
    EXPECT_EQ(ageing_f.back(), 10u) << "the root's forward delay of 15, rounded down to a multiple of 10";
    stpBpduReceive(Bpdu(Config(256)), Port(1));
    EXPECT_EQ(instance->topologyChange, 0u);
    EXPECT_EQ(ageing_f.back(), 300u);
}

TEST_F(StpCore, ARootPortsLinkLossDisablesItAndTheAlternateTakesOverAtOnce)
{
    stpInstanceT *instance = Default();
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    // The root on port 1; on port 2 a bridge of priority 8192 one hop
    // from it: port 2 is the alternate, blocking.
    stpBpduReceive(Bpdu(Config(256)), Port(1));
    std::vector<uint8_t> viaOther = Config(512);
    viaOther[16] = 4;
    viaOther[17] = 0x20;
    stpBpduReceive(Bpdu(viaOther), Port(2));
    ASSERT_EQ(instance->rootPort, Port(1));
    ASSERT_EQ(Record(instance, 2)->state, STP_PORT_STATE_BLOCKING);

    stpPortLinkStateChanged(Port(1), 0);
    EXPECT_EQ(Record(instance, 1)->state, STP_PORT_STATE_DISABLED);
    EXPECT_EQ(instance->rootPort, Port(2)) << "no wait for the root port's information to age out";
    EXPECT_EQ(Record(instance, 2)->state, STP_PORT_STATE_LISTENING);
    EXPECT_EQ(switchPortMapIsMember(&instance->forwardingMap, Port(1)), 0);
    // A disabled port takes no BPDU, and a second link down changes nothing.
    stpBpduReceive(Bpdu(Config(256)), Port(1));
    stpPortLinkStateChanged(Port(1), 0);
    EXPECT_EQ(instance->rootPort, Port(2));
    EXPECT_EQ(Record(instance, 1)->state, STP_PORT_STATE_DISABLED);

    // The link back: the port starts over as a designated port on its way
    // to Forwarding, and the root's next BPDU makes it the root port again.
    stpPortLinkStateChanged(Port(1), 1);
    EXPECT_EQ(Record(instance, 1)->state, STP_PORT_STATE_LISTENING);
    stpBpduReceive(Bpdu(Config(256)), Port(1));
    EXPECT_EQ(instance->rootPort, Port(1));
    EXPECT_EQ(Record(instance, 2)->state, STP_PORT_STATE_BLOCKING);
}

TEST_F(StpCore, APortWithNoLinkIsDisabledWhenItsInstanceStartsOverAndTakesPartAtLinkUp)
{
    stpInstanceT *instance = Default();
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    switchPortT *port = switchPortGet(Port(1));
    struct caseT {
        const char *name;
        void (*startOver)(stpInstanceT *);
    };
    const caseT cases[] = {
        {"reset", [](stpInstanceT *i) { stpInstanceReset(i); }},
        {"mode change",
         [](stpInstanceT *i) {
             stprModeSet(i, STP_MODE_RAPID);
             stprModeSet(i, STP_MODE_STANDARD);
         }},
        {"instance enable",
         [](stpInstanceT *i) {
             stpInstanceDisable(i);
             stpInstanceEnable(i, SWITCH_CONSOLE);
         }},
        {"port enable",
         [](stpInstanceT *i) {
             stpPortDisableByCommand(i, Port(1));
             stpInstanceEnable(i, SWITCH_CONSOLE);
         }},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        port->siModeAct &= ~LINK_UP;
        stpPortLinkStateChanged(Port(1), 0);
        ASSERT_EQ(Record(instance, 1)->state, STP_PORT_STATE_DISABLED);
        c.startOver(instance);
        // Neither kept out of spanning tree (which would forward on the
        // loop) nor started on its way to Forwarding without a link.
        EXPECT_EQ(Record(instance, 1)->state, STP_PORT_STATE_DISABLED);
        EXPECT_EQ(switchPortMapIsMember(&instance->forwardingMap, Port(1)), 0);
        EXPECT_EQ(Record(instance, 2)->state, STP_PORT_STATE_LISTENING) << "a port with its link starts over";
        port->siModeAct |= LINK_UP;
        stpPortLinkStateChanged(Port(1), 1);
        EXPECT_EQ(Record(instance, 1)->state, STP_PORT_STATE_LISTENING);
    }
}

TEST_F(StpCore, ALinkLossLeavesAPortOutOfSpanningTreeAsItIs)
{
    stpInstanceT *instance = Default();
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    stpPortDisableByCommand(instance, Port(3));
    ASSERT_EQ(Record(instance, 3)->state, STP_PORT_STATE_STP_DISABLED);
    stpPortLinkStateChanged(Port(3), 0);
    stpPortLinkStateChanged(Port(3), 1);
    EXPECT_EQ(Record(instance, 3)->state, STP_PORT_STATE_STP_DISABLED) << "still out of spanning tree, forwarding";
    // In a disabled instance nothing moves either.
    stpInstanceDisable(instance);
    stpPortLinkStateChanged(Port(4), 0);
    EXPECT_EQ(Record(instance, 4)->state, STP_PORT_STATE_STP_DISABLED);
}
