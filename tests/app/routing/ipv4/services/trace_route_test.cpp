// Trace route on the in-process IP module: probes captured as IP output
// hands them on, ICMP errors quoting them fed through the ICMP receive path,
// the live lines read from the owner's output.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg_fixture.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "mono.h"
#include "sys.h"
#include "trace.h"
#include "utltimer.h"

namespace {

constexpr uint32_t OWNER = 16;  // the console
constexpr uint16_t FIRST_PORT = 17050 + 100 * OWNER;
constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t R1 = ipgAddr(198, 18, 1, 254);
constexpr uint32_t R2 = ipgAddr(198, 18, 8, 1);
constexpr uint32_t TARGET = ipgAddr(198, 18, 9, 9);

struct probeT {
    std::vector<uint8_t> bytes;  // the whole datagram
    uint32_t source;
    uint32_t tos;
    uint32_t ttl;
    uint16_t sourcePort;
    uint16_t destinationPort;
    uint32_t owner;  // data bytes 0..3
    bool checksumGood;
};

class traceTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        vlan1_ = VlanNetwork(1, OWN, 0xFFFFFF00);
        route_ = Route(ipgAddr(198, 18, 8, 0), 0xFFFFFE00, R1, vlan1_, IP_PROTO_STATIC);
        traceInit();
        traceDefaultsInit();
        uint32_t create = 1;
        session_ = traceSessionGet(OWNER, &create);
        traceSettingsCopy(session_, &traceDefaults_g);
        session_->destination.ipv4 = TARGET;
        session_->destinationSet = 1;
        session_->timeout = 1;
        // Routed probes end at the link output (no ARP in this process).
        ipLinkSinkSet([](switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); });
        ipOutputCaptureSet(1);
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        traceSessionFree(session_);
        ipOutputCaptureSet(0);
        ipLinkSinkSet(nullptr);
        ipgTest::TearDown();
    }

    static std::vector<probeT> Probes()
    {
        std::vector<probeT> probes;
        for (std::vector<uint8_t> &sent : ipOutputCaptureTake()) {
            if (sent.size() < 36 || sent[9] != 17)
                continue;
            const uint8_t *udp = sent.data() + 20;
            probes.push_back({sent, ipGet32(&sent[12]), sent[1], sent[8], ipGet16(udp), ipGet16(udp + 2),
                              ipGet32(udp + 8), ipGet16(udp + 4) == 16 && ipUdpChecksum(sent.data(), 16) == 0});
        }
        return probes;
    }
    // An ICMP error from `from` quoting the first `kept` bytes of the probe.
    void Answer(uint32_t from, uint8_t type, uint8_t code, const probeT &probe, size_t kept = 28)
    {
        std::vector<uint8_t> icmp = {type, code, 0, 0, 0, 0, 0, 0};
        icmp.insert(icmp.end(), probe.bytes.begin(), probe.bytes.begin() + kept);
        ipPut16(&icmp[2], ipChecksum(icmp.data(), static_cast<uint32_t>(icmp.size())));
        std::vector<uint8_t> ip(20, 0);
        ip[0] = 0x45;
        ipPut16(&ip[2], static_cast<uint32_t>(20 + icmp.size()));
        ip[8] = 64;
        ip[9] = 1;
        ipPut32(&ip[12], from);
        ipPut32(&ip[16], OWN);
        ipPut16(&ip[10], ipChecksum(ip.data(), 20));
        ip.insert(ip.end(), icmp.begin(), icmp.end());
        ipRxEnqueue(ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size())), vlan1_->ipInt->index, 0,
                    IP_L2_UNICAST);
        ipRxQueueProcess();
    }
    void TimeExceeded(uint32_t from, const probeT &probe) { Answer(from, 11, 0, probe); }
    void PortUnreachable(const probeT &probe) { Answer(TARGET, 3, 3, probe); }
    static void Seconds(uint32_t n)
    {
        for (uint32_t i = 0; i < n * 10; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS | (i % 10 == 9 ? UTL_TIMER_FLAG_TICK_1S : 0));
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    static std::vector<std::string> Lines() { return ipgLinesOf(cmdDriverCollect().text(OWNER)); }
    // The closing line of a trace that ended with the last message of index.
    static std::string LastLine(uint32_t index)
    {
        std::string text = pingLastMsgText(index) != nullptr ? pingLastMsgText(index) : "";
        if (text.rfind("\r\n", 0) == 0)
            text.erase(0, 2);
        return "*** " + text;
    }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        for (const std::string &l : lines)
            if (l == line)
                return true;
        return false;
    }
    traceHopT *Hop(uint32_t ttl)
    {
        for (utlQueueT *link = session_->result->hops.next; link != &session_->result->hops; link = link->next)
            if (reinterpret_cast<traceHopT *>(link)->ttl == ttl)
                return reinterpret_cast<traceHopT *>(link);
        return nullptr;
    }

    ipLogIntT *vlan1_ = nullptr;
    ipRouteT *route_ = nullptr;
    traceSessionT *session_ = nullptr;
};

TEST_F(traceTest, WithoutAnswersTtlsMinimumToOnePastMaximumGoOutAndTheTraceEndsUnreachable)
{
    session_->minimumTtl = 1;
    session_->maximumTtl = 3;
    session_->tos = 0x1A0;
    ASSERT_EQ(traceStart(OWNER), 1u);
    EXPECT_EQ(traceIsActive(OWNER), 1u);
    Seconds(13);
    const std::vector<probeT> probes = Probes();
    ASSERT_EQ(probes.size(), 12u);
    for (size_t i = 0; i < probes.size(); ++i) {
        const uint32_t ttl = static_cast<uint32_t>(i / 3 + 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(probes[i].ttl, ttl);
        EXPECT_EQ(probes[i].sourcePort, FIRST_PORT + i % 3) << "each probe of a hop from a new port";
        EXPECT_EQ(probes[i].destinationPort, 33434 + ttl - 1);
        EXPECT_EQ(probes[i].source, OWN);
        EXPECT_EQ(probes[i].tos, 0xA0u);
        EXPECT_EQ(probes[i].owner, OWNER);
        EXPECT_TRUE(probes[i].checksumGood);
    }
    const std::vector<std::string> lines = Lines();
    const std::vector<std::string> expected = {"",
                                               "Trace from 198.18.1.1 to 198.18.9.9, 1-3 hops",
                                               " 0.     ?      ?      ? (ms) ***",
                                               " 1.     ?      ?      ? (ms) ***",
                                               " 2.     ?      ?      ? (ms) ***",
                                               " 3.     ?      ?      ? (ms) ***",
                                               LastLine(PING_MSG_UNREACHABLE)};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(traceIsActive(OWNER), 0u);
    EXPECT_EQ(session_->result->lastMessage, pingLastMsgText(PING_MSG_UNREACHABLE));
}

TEST_F(traceTest, RoutersAnswerEachProbeAndTheDestinationsPortUnreachableEndsItReached)
{
    session_->maximumTtl = 5;
    ASSERT_EQ(traceStart(OWNER), 1u);
    // Each answer sends the hop's next probe at once, the last one the next hop's.
    for (int i = 0; i < 3; ++i) {
        std::vector<probeT> sent = Probes();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ttl, 1u);
        EXPECT_EQ(sent[0].sourcePort, FIRST_PORT + i);
        TimeExceeded(i == 2 ? R2 : R1, sent[0]);
    }
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ttl, 2u);
    EXPECT_EQ(sent[0].sourcePort, FIRST_PORT);
    EXPECT_EQ(sent[0].destinationPort, 33435);
    PortUnreachable(sent[0]);
    EXPECT_TRUE(Probes().empty());
    EXPECT_EQ(traceIsActive(OWNER), 0u);
    EXPECT_EQ(session_->result->targetReached, 1u);
    EXPECT_EQ(session_->result->lastMessage, pingLastMsgText(PING_MSG_TARGET_REACHED));
    ASSERT_NE(Hop(1), nullptr);
    EXPECT_EQ(Hop(1)->replies, 3u);
    EXPECT_EQ(Hop(1)->responder.ipv4, R2) << "a second router's answer replaces the responder";
    EXPECT_EQ(Hop(1)->nameRequested, 0u) << "no reverse lookup with ADDRONLY";
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], " 0.     0      0      0 (ms) 198.18.8.1");
    EXPECT_EQ(lines[3], " 1.     0      0      0 (ms) 198.18.9.9");
    EXPECT_EQ(lines[4], LastLine(PING_MSG_TARGET_REACHED));
    Seconds(3);
    EXPECT_TRUE(Probes().empty()) << "no timer left running";
}

TEST_F(traceTest, AnotherUnreachableCodeEndsTheTraceAtThatHopUnreachable)
{
    ASSERT_EQ(traceStart(OWNER), 1u);
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    Answer(R1, 3, 0, sent[0]);  // network unreachable
    EXPECT_TRUE(Probes().empty());
    EXPECT_EQ(traceIsActive(OWNER), 0u);
    EXPECT_EQ(session_->result->targetReached, 0u);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], LastLine(PING_MSG_UNREACHABLE));
}

TEST_F(traceTest, AnOwnAddressOrLoopbackIsReachedAtOnceWithoutAProbe)
{
    for (const uint32_t destination : {OWN, ipgAddr(127, 0, 0, 1)}) {
        SCOPED_TRACE(destination);
        session_->destination.ipv4 = destination;
        ASSERT_EQ(traceStart(OWNER), 1u);
        EXPECT_TRUE(Probes().empty());
        EXPECT_EQ(traceIsActive(OWNER), 0u);
        const std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), LastLine(PING_MSG_TARGET_REACHED));
    }
}

TEST_F(traceTest, AMinimumAboveOnePastTheMaximumSendsNothingAndEndsUnreachable)
{
    session_->minimumTtl = 10;
    session_->maximumTtl = 3;
    ASSERT_EQ(traceStart(OWNER), 1u);
    EXPECT_TRUE(Probes().empty());
    EXPECT_EQ(traceIsActive(OWNER), 0u);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], LastLine(PING_MSG_UNREACHABLE));
}

TEST_F(traceTest, WithoutARouteTheTraceEndsBeforeAnyProbe)
{
    session_->destination.ipv4 = ipgAddr(198, 18, 50, 1);
    traceStart(OWNER);
    EXPECT_TRUE(Probes().empty());
    EXPECT_EQ(traceIsActive(OWNER), 0u);
    EXPECT_EQ(session_->result->lastMessage, pingLastMsgText(PING_MSG_NO_ROUTE));
}

// A probe that cannot leave ends the trace cleanly: "Operation aborted" on
// the "*** " line, nothing left running.
TEST_F(traceTest, AProbeThatCannotBeSentEndsTheTraceAborted)
{
    struct caseT {
        const char *name;
        void (*breakIt)(ipRouteT *route);
        bool byAnswer;  // the failing probe is sent on an answer, else on a timeout
    };
    const caseT cases[] = {
        {"route gone, next probe on an answer", [](ipRouteT *route) { ipRouteDelete(route); }, true},
        {"route gone, next probe on a timeout", [](ipRouteT *route) { ipRouteDelete(route); }, false},
        {"IP disabled", [](ipRouteT *) { ipEnabledSet(0); }, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0])
            route_ = Route(ipgAddr(198, 18, 8, 0), 0xFFFFFE00, R1, vlan1_, IP_PROTO_STATIC);
        ipEnabledSet(1);
        ASSERT_EQ(traceStart(OWNER), 1u);
        std::vector<probeT> sent = Probes();
        ASSERT_EQ(sent.size(), 1u);
        c.breakIt(route_);
        if (c.byAnswer)
            TimeExceeded(R1, sent[0]);
        else
            Seconds(1);
        EXPECT_EQ(traceIsActive(OWNER), 0u);
        EXPECT_EQ(session_->result->lastMessage, pingLastMsgText(PING_MSG_ABORTED));
        const std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), LastLine(PING_MSG_ABORTED));
        Probes();
        Seconds(3);
        EXPECT_TRUE(Probes().empty());
        EXPECT_TRUE(Lines().empty());
    }
}

TEST_F(traceTest, AnswersThatMatchNoProbeOfALiveTraceAreDropped)
{
    ASSERT_EQ(traceStart(OWNER), 1u);
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    probeT otherSource = sent[0];
    ipPut16(&otherSource.bytes[20], FIRST_PORT + 1);
    probeT otherDestination = sent[0];
    ipPut16(&otherDestination.bytes[22], 33500);
    probeT tcp = sent[0];
    tcp.bytes[9] = 6;
    probeT otherOwner = sent[0];
    ipPut16(&otherOwner.bytes[20], FIRST_PORT + 100);
    Answer(R1, 11, 0, otherSource);
    Answer(R1, 11, 0, otherDestination);
    Answer(R1, 11, 0, tcp);
    Answer(R1, 11, 0, otherOwner);
    Answer(R1, 11, 0, sent[0], 22);  // the quote cut inside the UDP header
    Answer(TARGET, 3, 3, sent[0], 20);
    EXPECT_EQ(Hop(1)->replies, 0u);
    EXPECT_EQ(Hop(1)->responder.ipv4, 0u);
    EXPECT_EQ(traceIsActive(OWNER), 1u);
    EXPECT_TRUE(Probes().empty());
    // An answer to a trace that has ended counts nothing either.
    traceFinish(OWNER, PING_MSG_ABORTED);
    PortUnreachable(sent[0]);
    EXPECT_EQ(Hop(1)->replies, 0u);
    EXPECT_EQ(session_->result->targetReached, 0u);
}

TEST_F(traceTest, ALateAnswerForTheHopBeforeCountsInItsLineWithoutSteppingTheTrace)
{
    session_->maximumTtl = 5;
    ASSERT_EQ(traceStart(OWNER), 1u);
    Seconds(3);
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_EQ(sent[3].ttl, 2u);
    TimeExceeded(R1, sent[2]);
    EXPECT_EQ(Hop(1)->replies, 1u);
    EXPECT_EQ(Hop(1)->responder.ipv4, R1);
    EXPECT_TRUE(Probes().empty()) << "the second hop keeps its own pace";
    EXPECT_EQ(session_->result->currentTtl, 2u);
    Seconds(1);
    sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ttl, 2u);
    EXPECT_EQ(sent[0].sourcePort, FIRST_PORT + 1);
}

// The TRACE command makes the trace active when a name lookup begins and
// starts it from the lookup's answer: the run before leaves nothing behind.
TEST_F(traceTest, AStartAfterANameLookupBeganBeginsAfresh)
{
    session_->number = 1;
    session_->maximumTtl = 1;
    ASSERT_EQ(traceStart(OWNER), 1u);
    Seconds(2);
    ASSERT_EQ(traceIsActive(OWNER), 0u);
    ASSERT_EQ(Probes().size(), 2u);
    session_->result->active = 1;
    session_->result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
    ASSERT_EQ(traceStart(OWNER), 1u);
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ttl, 1u);
    EXPECT_EQ(session_->result->currentTtl, 1u);
    EXPECT_EQ(session_->result->lastMessage, pingLastMsgText(PING_MSG_ACTIVE));
    EXPECT_EQ(Hop(2), nullptr);
}

TEST_F(traceTest, StoppingTheTraceLeavesNothingRunning)
{
    ASSERT_EQ(traceStart(OWNER), 1u);
    Probes();
    traceFinish(OWNER, PING_MSG_ABORTED);
    EXPECT_EQ(traceIsActive(OWNER), 0u);
    EXPECT_EQ(session_->result->lastMessage, pingLastMsgText(PING_MSG_ABORTED));
    Seconds(5);
    EXPECT_TRUE(Probes().empty());
}

TEST_F(traceTest, ResponderNamesAreShownFirstAndCut)
{
    session_->addressOnly = 0;
    session_->number = 1;
    session_->maximumTtl = 2;
    ASSERT_EQ(traceStart(OWNER), 1u);
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    TimeExceeded(R1, sent[0]);
    EXPECT_EQ(Hop(1)->nameRequested, 1u);
    // The lookup's answer (a name of 70 characters; the wrong responder first).
    const std::string name(70, 'n');
    traceHopNameSet(session_, 1, R2, "other");
    traceHopNameSet(session_, 1, R1, name.c_str());
    EXPECT_EQ(std::string(Hop(1)->name), name.substr(0, 59));
    sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ttl, 2u);
    PortUnreachable(sent[0]);
    const std::vector<std::string> lines = Lines();
    const std::string shown = " (ms) " + name.substr(0, 59) + " (198.18.1.254)";
    bool found = false;
    for (const std::string &line : lines)
        found = found || (line.rfind(" 0. ", 0) == 0 && line.size() > shown.size() &&
                          line.compare(line.size() - shown.size(), shown.size(), shown) == 0);
    EXPECT_TRUE(found);
}

TEST_F(traceTest, AnInvalidSourceGivesWayToTheChosenOneWhichBecomesTheDefault)
{
    session_->source.ipv4 = ipgAddr(198, 18, 5, 5);
    session_->sourceGiven = 1;
    ASSERT_EQ(traceStart(OWNER), 1u);
    std::vector<probeT> sent = Probes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].source, OWN);
    EXPECT_EQ(traceDefaults_g.source.ipv4, OWN);
}

TEST_F(traceTest, DefaultsAndSessions)
{
    EXPECT_EQ(traceDefaults_g.number, 3u);
    EXPECT_EQ(traceDefaults_g.timeout, 3u);
    EXPECT_EQ(traceDefaults_g.port, 33434u);
    EXPECT_EQ(traceDefaults_g.minimumTtl, 1u);
    EXPECT_EQ(traceDefaults_g.maximumTtl, 30u);
    EXPECT_EQ(traceDefaults_g.addressOnly, 1u);
    EXPECT_EQ(traceDefaults_g.screenOutput, 1u);
    uint32_t create = 1;
    EXPECT_EQ(traceSessionGet(OWNER, &create), session_);
    EXPECT_EQ(create, 0u);
    EXPECT_EQ(traceSessionGet(17, &create), nullptr);
    EXPECT_EQ(traceIsActive(17), 0u);
}

}  // namespace
