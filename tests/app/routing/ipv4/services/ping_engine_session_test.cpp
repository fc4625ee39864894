// Sessions and programmed pings: one session per owner, the release at log
// off, the checks before the first request, and the probes other modules
// run under handles of their own.
#include <vector>

#include "ipgbytes.h"
#include "ping_engine_fixture.h"
#include "user.h"

namespace {

constexpr uint32_t TTY = PING_TEST_TTY;

class pingSessionTest : public pingEngineTest {
protected:
    static void ProbeDone(uintptr_t argument) { done_.push_back(reinterpret_cast<pingProbeT *>(argument)); }
    static std::vector<pingProbeT *> done_;
};
std::vector<pingProbeT *> pingSessionTest::done_;

TEST_F(pingSessionTest, EachOwnerHasOneSessionUntilItLogsOff)
{
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(17, &create);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(create, 1u) << "new";
    EXPECT_EQ(session->result->rttMinimum, PING_RTT_NONE);
    create = 1;
    EXPECT_EQ(pingSessionGet(17, &create), session);
    EXPECT_EQ(create, 0u) << "found";
    create = 0;
    EXPECT_EQ(pingSessionGet(18, &create), nullptr);
    // The user's log off frees the session.
    userLogoff(17);
    EXPECT_EQ(pingSessionGet(17, nullptr), nullptr);
}

TEST_F(pingSessionTest, TheDefaultsAreTheBuiltInOnes)
{
    pingDefaults_g.number = 9;
    pingDefaultsInit();
    const pingSessionT &d = pingDefaults_g;
    EXPECT_EQ(d.type, PING_ADDR_NONE);
    EXPECT_EQ(d.number, 5u);
    EXPECT_EQ(d.length, 24u);
    EXPECT_EQ(d.timeout, 1u);
    EXPECT_EQ(d.delay, 1u);
    EXPECT_EQ(d.tos, 0u);
    EXPECT_EQ(d.screenOutput, 1u);
    EXPECT_EQ(d.patternNotSet, 1u);
    EXPECT_EQ(d.pattern, 0u);
    EXPECT_EQ(d.modified, 0u);
    EXPECT_EQ(d.sourceSet, 0u);
    EXPECT_EQ(d.destinationSet, 0u);
}

TEST_F(pingSessionTest, TheStartRefusesAForeignSourceAndIpv6WhileItIsOff)
{
    pingSessionT *session = Session(TTY, PING_TEST_HOST, 1);
    session->source.ipv4 = ipgAddr(198, 18, 9, 9);
    session->sourceSet = session->sourceGiven = 1;
    EXPECT_EQ(pingStart(TTY), 0u);
    EXPECT_EQ(LastMessage(session), "Operation aborted");
    session->source.ipv4 = PING_TEST_OWN;
    EXPECT_EQ(pingStart(TTY), 1u);
    EXPECT_EQ(Sent().size(), 1u);
    pingFinish(TTY, PING_MSG_ABORTED);

    session = Session(TTY, 0, 1);
    session->type = PING_ADDR_IPV6;
    session->destinationIsIpv6 = 1;
    session->destination.ipv6[15] = 1;
    EXPECT_EQ(pingStart(TTY), 0u);
    EXPECT_EQ(LastMessage(session), "IPV6 module is not active");
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(pingStart(0x3333), 0u) << "no session";
}

TEST_F(pingSessionTest, ProbesOfTheSameOwnerGetTheNextFreeHandleAndTheirCallbackAtTheEnd)
{
    done_.clear();
    pingAddrT host{};
    host.ipv4 = PING_TEST_HOST;
    ASSERT_EQ(pingProbeStart(0x180, PING_ADDR_IP, nullptr, &host, 1, 8, 2, 0, 1, 0, ProbeDone, 0), 1);
    ASSERT_EQ(pingProbeStart(0x180, PING_ADDR_IP, nullptr, &host, 1, 8, 2, 0, 1, 0, ProbeDone, 0), 1);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ipGet16(&pingIcmpOf(sent[0])[4]), 0x180u);
    EXPECT_EQ(ipGet16(&pingIcmpOf(sent[1])[4]), 0x181u);
    EXPECT_EQ(Output(), "") << "probes print nothing";
    Answer(sent[1]);
    // (1 + 1) requests' time-outs of 2 s end each probe.
    Ticks(39);
    EXPECT_TRUE(done_.empty());
    Ticks(1);
    ASSERT_EQ(done_.size(), 2u);
    const pingResultT *results[2] = {done_[0]->session->result, done_[1]->session->result};
    EXPECT_EQ(results[0]->timedOut, 1u);
    EXPECT_EQ(results[1]->received, 1u);
    for (pingProbeT *probe : done_) {
        pingSessionFree(probe->session);
        pingProbeFree(probe);
    }
    EXPECT_EQ(pingSessionGet(0x180, nullptr), nullptr);
    // Requested handles above the base keep their low 16 bits, moved above it.
    done_.clear();
    ASSERT_EQ(pingProbeStart(0x10005, PING_ADDR_IP, nullptr, &host, 1, 8, 1, 0, 1, 0, ProbeDone, 0), 1);
    EXPECT_NE(pingSessionGet(0x105, nullptr), nullptr);
    EXPECT_EQ(pingProbeStart(0x105, PING_ADDR_IP, nullptr, nullptr, 1, 8, 1, 0, 1, 0, ProbeDone, 0), -1)
        << "no destination";
    Ticks(20);
    ASSERT_EQ(done_.size(), 1u);
    pingSessionFree(done_[0]->session);
    pingProbeFree(done_[0]);
}

TEST_F(pingSessionTest, AProbeThatCannotSendLeavesNothingBehind)
{
    done_.clear();
    pingAddrT nowhere{};
    nowhere.ipv4 = ipgAddr(198, 19, 0, 1);
    EXPECT_EQ(pingProbeStart(0x200, PING_ADDR_IP, nullptr, &nowhere, 1, 8, 1, 0, 1, 0, ProbeDone, 0), -1);
    EXPECT_EQ(pingSessionGet(0x200, nullptr), nullptr);
    Ticks(30);
    EXPECT_TRUE(done_.empty());
}

}  // namespace
