// RIP on demand circuits: the table as triggered responses in fragments,
// their acknowledgements and retransmission, reassembly of a peer's update,
// the request and reassembly timers, switching DEMAND, and refusals of
// malformed demand messages. Messages are fed to ipRipReceive and the sent
// ones read back from IP output's capture.
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg_rip_fixture.h"
#include "vlan.h"

namespace {

constexpr uint32_t MASK24_f = 0xFFFFFF00;

uint32_t get16_f(const uint8_t *p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

std::vector<uint8_t> ripData_f(const ipUdpSentT &sent)
{
    const uint32_t headerLength = (sent.packet[0] & 0x0F) * 4u;
    return {sent.packet.begin() + headerLength + IP_UDP_HEADER_SIZE, sent.packet.end()};
}

// A triggered response or acknowledgement header and the entries.
std::vector<uint8_t> trig_f(uint8_t command, uint32_t version, uint32_t fragment, uint32_t fragments,
                            const std::vector<ripEntryT> &entries = {})
{
    std::vector<uint8_t> b = {command, 2, 0, 0};
    ripPut16(b, version);
    b.push_back(static_cast<uint8_t>(fragment));
    b.push_back(static_cast<uint8_t>(fragments));
    for (const ripEntryT &e : entries)
        ripPutEntry(b, e);
    return b;
}

ripEntryT net_f(uint32_t third) { return {2, 0, ipgAddr(198, 19, third, 0), MASK24_f, 0, 1}; }

class ipgRipDemand : public ipgRipTest {
protected:
    // A demand neighbour on vlan20, RIP-2 both ways, RIP started.
    ipRipNeighbourT *Demand(uint8_t auth = IP_RIP_AUTH_NONE, const char *password = "")
    {
        ipRipNeighbourT *n = ipRipNeighbourCreate(vlan20_->ipInt->ifId, vlan20_->number, 0);
        n->sendMode = IP_RIP_SEND_RIP2;
        n->receiveMode = IP_RIP_RECEIVE_RIP2;
        n->authentication = auth;
        std::snprintf(n->password, sizeof n->password, "%s", password);
        n->demand = 1;
        ipRipNeighbourAdd(n);
        ipRipStateCheck();
        return n;
    }
    // Static routes 198.19.n.0/24 through vlan10.
    void StaticRoutes(uint32_t count)
    {
        for (uint32_t n = 0; n < count; ++n)
            ASSERT_NE(Route(ipgAddr(198, 19, n, 0), MASK24_f, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_STATIC),
                      nullptr);
    }
    // The RIP messages sent since the last take.
    static std::vector<std::vector<uint8_t>> Sent()
    {
        std::vector<std::vector<uint8_t>> messages;
        for (const ipUdpSentT &sent : ipUdpSentTake()) {
            if (sent.sourcePort == IP_RIP_PORT)
                messages.push_back(ripData_f(sent));
        }
        return messages;
    }
    static uint32_t CountOf(const std::vector<std::vector<uint8_t>> &sent, uint8_t command)
    {
        uint32_t count = 0;
        for (const std::vector<uint8_t> &m : sent)
            count += m[0] == command ? 1 : 0;
        return count;
    }
    // Acknowledges the fragments of the neighbour's update in the order given.
    void Ack(uint32_t version, const std::vector<uint32_t> &fragments, uint32_t count)
    {
        for (uint32_t f : fragments)
            Receive(trig_f(IP_RIP_CMD_TRIG_ACK, version, f, count));
    }
    static const ipRouteT *Learned(uint32_t third)
    {
        return ipRouteFind(ipgAddr(198, 19, third, 0), MASK24_f, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY);
    }
};

TEST_F(ipgRipDemand, SixtyRoutesGoAsThreeFragmentsAndNoPeriodicUpdateLeaves)
{
    StaticRoutes(60);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    std::vector<size_t> entries;
    for (size_t i = 0; i < sent.size(); ++i) {
        const std::vector<uint8_t> &m = sent[i];
        ASSERT_EQ((m.size() - IP_RIP_TRIG_HEADER_SIZE) % IP_RIP_ENTRY_SIZE, 0u);
        EXPECT_EQ(m[0], IP_RIP_CMD_TRIG_RESPONSE);
        EXPECT_EQ(m[1], IP_RIP_VERSION_2);
        EXPECT_EQ(get16_f(&m[2]), 0u);
        EXPECT_EQ(get16_f(&m[4]), n->updateVersion);
        EXPECT_EQ(m[6], i + 1);
        EXPECT_EQ(m[7], 3u);
        entries.push_back((m.size() - IP_RIP_TRIG_HEADER_SIZE) / IP_RIP_ENTRY_SIZE);
    }
    EXPECT_EQ(entries, (std::vector<size_t>{25, 25, 10}));
    EXPECT_EQ(n->counters.outTrigResponses, 3u);
    Ack(n->updateVersion, {1, 2, 3}, 3);
    // Three update intervals: nothing at all leaves, periodic or retransmitted.
    Seconds(3 * IP_RIP_UPDATE_DEFAULT);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(n->counters.outResponses, 0u);
}

TEST_F(ipgRipDemand, RetransmissionStopsAfterTheLastMatchingAckInAnyOrder)
{
    StaticRoutes(60);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Sent();
    const uint32_t first = n->updateVersion;
    Ack(first, {3, 1}, 3);
    // The previous version's ack, an ack twice and fragments out of range.
    Receive(trig_f(IP_RIP_CMD_TRIG_ACK, (first + 0xFFFF) & 0xFFFF, 2, 3));
    Ack(first, {1, 0, 4}, 3);
    EXPECT_EQ(n->counters.inDiscards, 4u);
    EXPECT_EQ(n->counters.inTrigAcks, 6u);
    // Fragment 2 is missing: the whole table goes again as a new update.
    Seconds(IP_RIP_DEMAND_RETRANSMIT);
    std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(CountOf(sent, IP_RIP_CMD_TRIG_RESPONSE), 3u);
    const uint32_t second = n->updateVersion;
    EXPECT_EQ(second, (first + 1) & 0xFFFF);
    EXPECT_EQ(get16_f(&sent[0][4]), second);
    // The old update's last ack now counts as a discard and changes nothing.
    Ack(first, {2}, 3);
    EXPECT_EQ(n->counters.inDiscards, 5u);
    Ack(second, {2, 3}, 3);
    Seconds(IP_RIP_DEMAND_RETRANSMIT);
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_RESPONSE), 3u);
    const uint32_t third = n->updateVersion;
    Ack(third, {2, 3, 1}, 3);
    EXPECT_FALSE(utlTimerIsRunning(&n->retransmitTimer));
    Seconds(4 * IP_RIP_DEMAND_RETRANSMIT);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ipgRipDemand, TenFragmentsAreCompleteOnlyWhenEveryOneIsAcknowledged)
{
    StaticRoutes(240);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    ASSERT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_RESPONSE), 10u);
    Ack(n->updateVersion, {10, 2, 9, 4, 6, 8, 1, 3, 5}, 10);
    EXPECT_TRUE(utlTimerIsRunning(&n->retransmitTimer));
    Ack(n->updateVersion, {7}, 10);
    EXPECT_FALSE(utlTimerIsRunning(&n->retransmitTimer));
}

TEST_F(ipgRipDemand, AFragmentReceivedTwiceIsQueuedOnceAndTheUpdateIsAcknowledgedWhenComplete)
{
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Sent();
    const std::vector<uint8_t> first = trig_f(IP_RIP_CMD_TRIG_RESPONSE, 7, 1, 2, {net_f(1)});
    Receive(first);
    Receive(first);
    EXPECT_EQ(n->receivedFragments, 1u);
    EXPECT_EQ(Learned(1), nullptr);
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_ACK), 0u);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 7, 2, 2, {net_f(2)}));
    ASSERT_NE(Learned(1), nullptr);
    ASSERT_NE(Learned(2), nullptr);
    std::vector<std::vector<uint8_t>> acks;
    for (const ipUdpSentT &s : ipUdpSentTake()) {
        if (s.destination == PEER && s.destinationPort == IP_RIP_PORT)
            acks.push_back(ripData_f(s));
    }
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0], trig_f(IP_RIP_CMD_TRIG_ACK, 7, 1, 2));
    EXPECT_EQ(acks[1], trig_f(IP_RIP_CMD_TRIG_ACK, 7, 2, 2));
    EXPECT_EQ(n->counters.outTrigAcks, 2u);
    EXPECT_EQ(n->counters.inTrigResponses, 3u);
    EXPECT_EQ(n->fragments, nullptr);
}

TEST_F(ipgRipDemand, ANewVersionDuringReassemblyDiscardsThePartialOlderUpdate)
{
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 10, 1, 2, {net_f(1)}));
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 11, 2, 2, {net_f(2)}));
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 11, 1, 2, {net_f(3)}));
    EXPECT_EQ(Learned(1), nullptr);
    EXPECT_NE(Learned(2), nullptr);
    EXPECT_NE(Learned(3), nullptr);
    // The old version's other half now starts a reassembly of its own.
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 10, 2, 2, {net_f(4)}));
    EXPECT_EQ(Learned(4), nullptr);
    EXPECT_EQ(n->receivedFragments, 1u);
}

TEST_F(ipgRipDemand, DemandRoutesDoNotAgeWhileReachableAndAnIncompleteUpdateIsRequestedAgain)
{
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 1, 1, 1, {net_f(1)}));
    ASSERT_NE(Learned(1), nullptr);
    Seconds(IP_RIP_FLUSH_DEFAULT + 10);
    ASSERT_NE(Learned(1), nullptr);
    EXPECT_EQ(Learned(1)->metric1, 2u);
    // Half an update: 20 seconds later it is dropped and the table asked for,
    // every 5 seconds until a triggered response arrives.
    Sent();
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 2, 1, 2, {net_f(5)}));
    Seconds(IP_RIP_DEMAND_REASSEMBLY + 1);
    EXPECT_EQ(n->fragments, nullptr);
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_REQUEST), 1u);
    Seconds(3 * IP_RIP_DEMAND_REQUEST);
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_REQUEST), 3u);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 3, 1, 1, {net_f(5)}));
    EXPECT_NE(Learned(5), nullptr);
    Seconds(3 * IP_RIP_DEMAND_REQUEST);
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_REQUEST), 0u);
    // An unreachable announcement still ages the route out.
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 4, 1, 1, {{2, 0, ipgAddr(198, 19, 1, 0), MASK24_f, 0, 16}}));
    Seconds(IP_RIP_FLUSH_DEFAULT - IP_RIP_INVALID_DEFAULT + 2);
    EXPECT_EQ(Learned(1), nullptr);
}

TEST_F(ipgRipDemand, ATriggeredRequestIsAnsweredWithANewUpdate)
{
    StaticRoutes(2);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Sent();
    const uint32_t before = n->updateVersion;
    Receive({IP_RIP_CMD_TRIG_REQUEST, 2, 0, 0});
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], IP_RIP_CMD_TRIG_RESPONSE);
    EXPECT_EQ(n->updateVersion, (before + 1) & 0xFFFF);
    EXPECT_TRUE(utlTimerIsRunning(&n->retransmitTimer));
    EXPECT_EQ(n->counters.inTrigRequests, 1u);
}

TEST_F(ipgRipDemand, MalformedDemandMessagesAreRefusedAndLoseNothing)
{
    struct caseT {
        const char *name;
        std::vector<uint8_t> message;
        uint32_t discards;
    };
    std::vector<uint8_t> shortEntry = trig_f(IP_RIP_CMD_TRIG_RESPONSE, 5, 1, 1, {net_f(1)});
    shortEntry.pop_back();
    const std::vector<caseT> cases = {
        {"fragment 0", trig_f(IP_RIP_CMD_TRIG_RESPONSE, 5, 0, 1, {net_f(1)}), 1},
        {"fragment past the count", trig_f(IP_RIP_CMD_TRIG_RESPONSE, 5, 3, 2, {net_f(1)}), 1},
        {"no fragments", trig_f(IP_RIP_CMD_TRIG_RESPONSE, 5, 1, 0, {net_f(1)}), 1},
        {"entry cut short", shortEntry, 0},
        {"header cut short", {IP_RIP_CMD_TRIG_RESPONSE, 2, 0, 0, 0, 5}, 0},
        {"26 entries", trig_f(IP_RIP_CMD_TRIG_RESPONSE, 5, 1, 1, std::vector<ripEntryT>(26, net_f(1))), 0},
        {"ack of 9 bytes", {IP_RIP_CMD_TRIG_ACK, 2, 0, 0, 0, 5, 1, 1, 0}, 0},
        {"request with an entry", trig_f(IP_RIP_CMD_TRIG_REQUEST, 0, 0, 0, {net_f(1)}), 0},
        {"version 3", {IP_RIP_CMD_TRIG_REQUEST, 3, 0, 0}, 0},
    };
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 4, 1, 2, {net_f(2)}));  // a partial update to keep
    Sent();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t discards = n->counters.inDiscards;
        Receive(c.message);
        EXPECT_EQ(n->counters.inDiscards - discards, c.discards);
        EXPECT_EQ(Learned(1), nullptr);
        EXPECT_TRUE(Sent().empty());
        ASSERT_NE(n->fragments, nullptr);
        EXPECT_EQ(n->receivedVersion, 4u);
        EXPECT_EQ(n->fragments->next, nullptr);
    }
    // A fragment of the same update with another count does not join it.
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 4, 2, 3, {net_f(3)}));
    EXPECT_EQ(n->receivedFragments, 1u);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 4, 2, 2, {net_f(3)}));
    EXPECT_NE(Learned(2), nullptr);
    EXPECT_NE(Learned(3), nullptr);
}

TEST_F(ipgRipDemand, AnInterfaceComingUpSendsTheTableAndThenAsksForThePeers)
{
    StaticRoutes(2);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Ack(n->updateVersion, {1}, 1);
    Sent();
    ipRipInterfaceEvent(vlan20_->ipInt->ifId, IP_RIP_EVENT_UP);
    Ticks(2);
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_RESPONSE), 1u);
    EXPECT_TRUE(utlTimerIsRunning(&n->retransmitTimer));
    Ack(n->updateVersion, {1}, 1);
    Seconds(IP_RIP_DEMAND_REQUEST + 1);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{IP_RIP_CMD_TRIG_REQUEST, 2, 0, 0}));
    EXPECT_EQ(n->counters.outTrigRequests, 1u);
}

TEST_F(ipgRipDemand, APlainNeighbourRefusesDemandMessages)
{
    StaticRoutes(2);
    ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Seconds(1);
    Sent();
    Receive({IP_RIP_CMD_TRIG_REQUEST, 2, 0, 0});
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 1, 1, 1, {net_f(1)}));
    Receive(trig_f(IP_RIP_CMD_TRIG_ACK, n->updateVersion, 1, 1));
    EXPECT_EQ(n->counters.inDiscards, 3u);
    EXPECT_EQ(n->counters.outTrigResponses + n->counters.outTrigAcks, 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Learned(1), nullptr);
    EXPECT_EQ(n->fragments, nullptr);
    EXPECT_FALSE(utlTimerIsRunning(&n->retransmitTimer));
}

TEST_F(ipgRipDemand, Md5FragmentsCarry23RoutesAndTheirTrailerAndAreAcceptedBack)
{
    StaticRoutes(30);
    ipRipNeighbourT *n = Demand(IP_RIP_AUTH_MD5, "secret");
    Seconds(1);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const std::vector<uint8_t> &m = sent[0];
    ASSERT_EQ(m.size(), IP_RIP_TRIG_HEADER_SIZE + 20 + 23 * 20 + 20);
    EXPECT_EQ(get16_f(&m[8]), IP_RIP_FAMILY_AUTH);
    EXPECT_EQ(get16_f(&m[12]), m.size() - 20);
    EXPECT_EQ(get16_f(&m[m.size() - 20]), IP_RIP_FAMILY_AUTH);
    EXPECT_EQ(m[7], 2u);
    // The other end of the circuit: the same key takes the update in.
    ipRipPurge();
    ipRipNeighbourT *peer = Demand(IP_RIP_AUTH_MD5, "secret");
    Receive(sent[0]);
    Receive(sent[1]);
    EXPECT_EQ(peer->counters.inDiscards, 0u);
    // Both fragments passed authentication and were acknowledged (their
    // routes name this router's own address as next hop, so none is learned).
    EXPECT_EQ(peer->counters.outTrigAcks, 2u);
    // A wrong key counts inDiscards and queues nothing.
    std::vector<uint8_t> forged = sent[0];
    forged[20] ^= 1;
    forged[4] ^= 1;
    Receive(forged);
    EXPECT_EQ(peer->counters.inDiscards, 1u);
    EXPECT_EQ(peer->fragments, nullptr);
    (void)n;
}

TEST_F(ipgRipDemand, SwitchingDemandOffSendsARegularUpdateDropsTheQueueAndAgesTheRoutesAgain)
{
    StaticRoutes(2);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 1, 1, 1, {net_f(9)}));
    Receive(trig_f(IP_RIP_CMD_TRIG_RESPONSE, 2, 1, 2, {net_f(8)}));
    Sent();
    ipRipDemandSet(n, 0);
    EXPECT_EQ(n->fragments, nullptr);
    EXPECT_FALSE(utlTimerIsRunning(&n->retransmitTimer));
    EXPECT_FALSE(utlTimerIsRunning(&n->reassemblyTimer));
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_RESPONSE), 1u);
    EXPECT_TRUE(utlTimerIsRunning(&n->updateTimer));
    Seconds(IP_RIP_INVALID_DEFAULT + 2);
    ASSERT_NE(Learned(9), nullptr);
    EXPECT_EQ(Learned(9)->metric1, 16u);
    // And on again: no periodic timer, the peer's table requested.
    ipRipDemandSet(n, 1);
    EXPECT_FALSE(utlTimerIsRunning(&n->updateTimer));
    EXPECT_EQ(CountOf(Sent(), IP_RIP_CMD_TRIG_REQUEST), 1u);
    EXPECT_TRUE(utlTimerIsRunning(&n->trigRequestTimer));
}

TEST_F(ipgRipDemand, AnUpdateStopsAt255FragmentsAndLeavesTheRestOut)
{
    // 6,400 host routes: more than 255 fragments of 25 would hold.
    for (uint32_t n = 0; n < 6400; ++n)
        ASSERT_NE(Route(ipgAddr(198, 19, n / 250, 1 + n % 250), 0xFFFFFFFF, ipgAddr(198, 18, 1, 10), vlan10_,
                        IP_PROTO_STATIC),
                  nullptr);
    ipRipNeighbourT *n = Demand();
    Seconds(1);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), IP_RIP_DEMAND_FRAGMENTS_MAX);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i][6], i + 1);
        EXPECT_EQ(sent[i][7], IP_RIP_DEMAND_FRAGMENTS_MAX);
    }
    EXPECT_EQ(n->fragmentsSent, IP_RIP_DEMAND_FRAGMENTS_MAX);
    EXPECT_NE(Trace().find("routes left out"), std::string::npos);
}

// DEMAND through ADD and SET IP RIP.
class ipgRipDemandCmd : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        int32_t status = 1;
        vlan_ = ipgVlanFresh(20, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        VlanLogInt(20, 0, ipgAddr(198, 18, 2, 1), MASK24_f);
        const ipLogIntT *vlan10 = VlanLogInt(10, 0, ipgAddr(198, 18, 1, 1), MASK24_f);
        Route(ipgAddr(198, 19, 1, 0), MASK24_f, ipgAddr(198, 18, 1, 10), vlan10, IP_PROTO_STATIC);
        cmdDriverCollect();
        ipUdpSentTake();
    }
    void TearDown() override
    {
        ipRipPurge();
        ipgVlanDrop(vlan_);
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
    // The commands of the RIP messages sent since the last take.
    static std::vector<uint8_t> Commands()
    {
        std::vector<uint8_t> commands;
        for (const ipUdpSentT &sent : ipUdpSentTake()) {
            if (sent.sourcePort == IP_RIP_PORT)
                commands.push_back(ripData_f(sent)[0]);
        }
        return commands;
    }
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t t = 0; t < seconds * 10; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (t % 10 == 9)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            while (utlTimerProcess() != 0) {
            }
        }
    }
    vlanRecordT *vlan_ = nullptr;
};

TEST_F(ipgRipDemandCmd, DemandOnSendsTriggeredMessagesOnlyAndOffReturnsToPeriodicUpdates)
{
    ASSERT_NE(Run("add ip rip int=vlan20 send=rip2 receive=rip2 demand=on").find("RIP neighbour successfully added"),
              std::string::npos);
    std::vector<uint8_t> commands = Commands();
    EXPECT_EQ(commands, (std::vector<uint8_t>{IP_RIP_CMD_TRIG_RESPONSE, IP_RIP_CMD_TRIG_REQUEST}));
    Seconds(2 * IP_RIP_UPDATE_DEFAULT);
    for (uint8_t command : Commands())
        EXPECT_NE(command, IP_RIP_CMD_RESPONSE);
    ASSERT_NE(Run("set ip rip int=vlan20 demand=off").find("RIP neighbour successfully updated"), std::string::npos);
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{IP_RIP_CMD_RESPONSE}));
    Seconds(IP_RIP_UPDATE_DEFAULT + 1);
    for (uint8_t command : Commands())
        EXPECT_EQ(command, IP_RIP_CMD_RESPONSE);
    ASSERT_NE(Run("set ip rip int=vlan20 demand=on").find("RIP neighbour successfully updated"), std::string::npos);
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{IP_RIP_CMD_TRIG_REQUEST}));
    Seconds(IP_RIP_UPDATE_DEFAULT + 1);
    for (uint8_t command : Commands())
        EXPECT_NE(command, IP_RIP_CMD_RESPONSE);
    // A new update interval sends nothing to a demand circuit.
    ASSERT_NE(Run("set ip riptimer update=5").find("Operation successful"), std::string::npos);
    EXPECT_EQ(Commands(), std::vector<uint8_t>{});
}

}  // namespace
