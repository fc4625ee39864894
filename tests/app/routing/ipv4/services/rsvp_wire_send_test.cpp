// Transmission of the messages the unit builds: raw with Router Alert,
// marked and at priority 5, the UDP copy on interfaces that ask for it,
// delivery to the unit itself, no route, the Resv split, the ADSPEC a Path
// carries downstream, and each builder's and forwarder's objects,
// addresses and TTL.
#include <functional>
#include <string>

#include "ipgrx.h"
#include "rsvp_fixture.h"
#include "rsvp_wire.h"

namespace {

constexpr uint8_t UDP_f = 17;
constexpr uint16_t PORT_f = 5000;
constexpr uint16_t SENDER_PORT_f = 4000;
constexpr uint32_t SENDER2_f = ipgAddr(198, 18, 90, 3);
constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);
constexpr uint32_t NOWHERE_f = ipgAddr(198, 19, 200, 1);  // no route leads there

using classesT = std::vector<uint8_t>;

class rsvpWireSendTest : public rsvpTest {
protected:
    // A session with one path state from HOST10 behind previous hop
    // HOST10, routed out of vlan20, its TSPEC r = 125000.
    rsvpPathStateT *PathState(uint32_t destination = HOST20)
    {
        rsvpSessionT *session = rsvpSessionCreate(destination, UDP_f, PORT_f);
        EXPECT_NE(session, nullptr);
        rsvpPathStateT *path =
            rsvpPathStateCreate(session, HOST10, SENDER_PORT_f, IfCode(VID10), HOST10, IfCode(VID10) | 7);
        EXPECT_NE(path, nullptr);
        const rsvpTokenBucketT bucket{125000, 2000, 250000, 64, 1500};
        rsvpTspecBuild(path->tspec, &bucket);
        path->sendTtl = 62;
        rsvpAddressListAdd(path->outIfList, IfCode(VID20));
        return path;
    }
    // A received message, parsed, as arrived on the VLAN's interface.
    static rsvpParsedT Received(const rsvpBytesT &datagram, uint32_t vid)
    {
        uint32_t reason = 0;
        rsvpParsedT parsed = rsvpWireParse(datagram, &reason, IfCode(vid));
        EXPECT_EQ(reason, RSVP_PARSE_OK) << rsvpParseReasonText(reason);
        return parsed;
    }
    // A filter list of one sender, kept for the test.
    utlListT Filters(uint32_t address, uint16_t port)
    {
        utlListT list = rsvpFilterListCreate();
        rsvpFilterListAdd(list, address, port);
        lists_.push_back(list);
        return list;
    }
    void TearDown() override
    {
        for (utlListT list : lists_)
            rsvpFilterListDestroy(list);
        rsvpTest::TearDown();
    }

private:
    std::vector<utlListT> lists_;
};

TEST_F(rsvpWireSendTest, APathLeavesRawWithRouterAlertMarkedAtPriority5)
{
    rsvpPathStateT *path = PathState();
    path->policing = 1;
    EXPECT_EQ(rsvpPathSend(path, IfCode(VID20)), 1u);
    const std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    const rsvpSentT &out = sent[0];
    EXPECT_EQ(out.Protocol(), RSVP_PROTOCOL);
    EXPECT_TRUE(out.RouterAlert());
    EXPECT_EQ(out.Ttl(), 62u);
    EXPECT_EQ(out.Source(), HOST10) << "the sender's address";
    EXPECT_EQ(out.Destination(), HOST20);
    EXPECT_EQ(out.vid, VID20);
    EXPECT_EQ(out.priority, RSVP_PRIORITY_MESSAGE);
    EXPECT_NE(out.flags & RSVP_PKT_ORIGINATED, 0u);
    const rsvpTestDecodedT message = out.Message();
    ASSERT_TRUE(message.ok);
    EXPECT_TRUE(message.checksumOk);
    EXPECT_EQ(message.version, RSVP_VERSION);
    EXPECT_EQ(message.flags, 0);
    EXPECT_EQ(message.type, RSVP_MSG_PATH);
    EXPECT_EQ(message.sendTtl, 62);
    EXPECT_EQ(message.Classes(), (classesT{RSVP_CLASS_SESSION, RSVP_CLASS_HOP, RSVP_CLASS_TIME_VALUES,
                                           RSVP_CLASS_SENDER_TEMPLATE, RSVP_CLASS_SENDER_TSPEC}));
    EXPECT_EQ(message.SessionAddress(), HOST20);
    EXPECT_EQ(message.SessionPort(), PORT_f);
    EXPECT_EQ(message.SessionFlags(), 0u) << "E_Police is not passed on";
    EXPECT_EQ(message.HopAddress(), OWN20);
    EXPECT_EQ(message.HopLih(), IfCode(VID20));
    EXPECT_EQ(message.Find(RSVP_CLASS_TIME_VALUES)->U32(0), RSVP_REFRESH_PERIOD);
    EXPECT_EQ(message.Find(RSVP_CLASS_SENDER_TEMPLATE)->U32(0), HOST10);
    EXPECT_EQ(message.Find(RSVP_CLASS_SENDER_TEMPLATE)->U16(6), SENDER_PORT_f);
    EXPECT_FLOAT_EQ(message.Find(RSVP_CLASS_SENDER_TSPEC)->F32(12), 125000.0f);
    EXPECT_EQ(rsvpCounters_g.outPath, 1u);
}

TEST_F(rsvpWireSendTest, AUdpInterfaceGetsTheUdpCopyFirst)
{
    struct caseT {
        const char *what;
        uint32_t destination;
        uint32_t udpDestination;
    };
    for (const caseT &c : {caseT{"unicast", HOST20, HOST20}, caseT{"multicast", GROUP_f, RSVP_UDP_GROUP}}) {
        rsvpPathStateT *path = PathState(c.destination);
        Interface(VID20)->udpSend = 1;
        EXPECT_EQ(rsvpPathSend(path, IfCode(VID20)), 1u) << c.what;
        const std::vector<rsvpSentT> sent = SentRsvp();
        ASSERT_EQ(sent.size(), 2u) << c.what;
        const rsvpSentT &udp = sent[0];
        EXPECT_EQ(udp.Protocol(), 17u) << c.what;
        EXPECT_EQ(udp.UdpSourcePort(), RSVP_UDP_PORT_SOURCE) << c.what;
        EXPECT_EQ(udp.UdpDestinationPort(), RSVP_UDP_PORT_SEND) << c.what;
        EXPECT_EQ(udp.Destination(), c.udpDestination) << c.what;
        EXPECT_EQ(udp.Source(), HOST10) << c.what;
        EXPECT_TRUE(udp.RouterAlert()) << c.what;
        EXPECT_EQ(udp.Ttl(), 1u) << c.what;
        EXPECT_EQ(udp.vid, VID20) << c.what;
        EXPECT_EQ(udp.priority, RSVP_PRIORITY_MESSAGE) << c.what;
        const rsvpTestDecodedT inside = udp.Message();
        EXPECT_TRUE(inside.ok && inside.checksumOk) << c.what;
        EXPECT_EQ(inside.sendTtl, 62) << c.what;
        const rsvpSentT &raw = sent[1];
        EXPECT_EQ(raw.Protocol(), RSVP_PROTOCOL) << c.what;
        EXPECT_EQ(raw.Destination(), c.destination) << c.what;
        EXPECT_EQ(raw.vid, VID20) << c.what;
        EXPECT_EQ(raw.Ttl(), 62u) << c.what;
        // The UDP datagram carries the raw one's message byte for byte.
        EXPECT_EQ(rsvpBytesT(udp.ip.begin() + 24 + 8, udp.ip.end()), rsvpBytesT(raw.ip.begin() + 24, raw.ip.end()))
            << c.what;
        rsvpSessionDelete(path->session);
    }
    // One Path, one count: the copy is the same message.
    EXPECT_EQ(rsvpCounters_g.outPath, 2u);
}

TEST_F(rsvpWireSendTest, OwnDestinationGoesThroughTheReceiveQueueAndNoRouteIsCounted)
{
    const ipCountersT before = ipCounters_g;
    switchPktT *message = rsvpMessageStart(RSVP_MSG_PATH_ERR);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(rsvpPacketSend(message, OWN20, 0, IfCode(VID20), 0, RSVP_LOCAL_TTL), 1u);
    ipRxQueueProcess();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ipCounters_g.inDelivers + ipCounters_g.inUnknownProtos,
              before.inDelivers + before.inUnknownProtos + 1)
        << "delivered to the unit itself";
    EXPECT_EQ(rsvpCounters_g.outPathErr, 1u);

    DebugOn(RSVP_DEBUG_EVENT);
    const uint32_t buffers = monoAppBufferFreeCountGet();
    message = rsvpMessageStart(RSVP_MSG_RESV);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(rsvpPacketSend(message, NOWHERE_f, OWN10, IfCode(VID10), 0, RSVP_LOCAL_TTL), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rsvpCounters_g.errNoRoute, 1u);
    EXPECT_EQ(rsvpCounters_g.outResv, 0u);
    Debug();  // the debug line's text is the debug output's to test
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffers) << "the buffer is given back";
}

TEST_F(rsvpWireSendTest, AResvRefreshIsSplitSoThatNoDatagramExceeds1500Bytes)
{
    rsvpPathStateT *path = PathState();
    const rsvpTokenBucketT bucket{1000, 2000, 3000, 64, 1500};
    rsvpFlowspecT flowspec{};
    rsvpFlowspecBuild(&flowspec, &bucket);
    const auto refresh = [&](uint32_t count) {
        std::vector<rsvpFlowDescT> descriptors(count);
        for (uint32_t i = 0; i < count; ++i) {
            descriptors[i].flowspec = rsvpObjRefT{flowspec.body, flowspec.length};
            descriptors[i].filterList = Filters(ipgAddr(198, 18, 90, 10) + i, static_cast<uint16_t>(i + 1));
        }
        return rsvpResvSend(path->session, RSVP_STYLE_FF, path, descriptors.data(), count, 0, nullptr);
    };
    Interface(VID10)->udpSend = 1;
    const uint32_t messages = refresh(150);
    const std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 2 * messages);
    EXPECT_GT(messages, 1u);
    uint32_t filters = 0;
    for (const rsvpSentT &out : sent) {
        EXPECT_LE(out.ip.size(), RSVP_MESSAGE_MAX) << "protocol " << out.Protocol();
        EXPECT_EQ(out.Destination(), HOST10);
        const rsvpTestDecodedT message = out.Message();
        ASSERT_TRUE(message.ok && message.checksumOk);
        classesT classes = message.Classes();
        classes.resize(4);
        EXPECT_EQ(classes, (classesT{RSVP_CLASS_SESSION, RSVP_CLASS_HOP, RSVP_CLASS_TIME_VALUES, RSVP_CLASS_STYLE}));
        EXPECT_EQ(message.Count(RSVP_CLASS_FLOWSPEC), message.Count(RSVP_CLASS_FILTER_SPEC));
        if (out.Protocol() == RSVP_PROTOCOL)
            filters += message.Count(RSVP_CLASS_FILTER_SPEC);
    }
    EXPECT_EQ(filters, 150u) << "every descriptor once";
    EXPECT_EQ(rsvpCounters_g.outResv, messages);

    // At most 20 more messages: what does not fit them waits for the next
    // refresh.
    Interface(VID10)->udpSend = 0;
    EXPECT_EQ(refresh(1000), 1 + RSVP_RESV_SPLIT_MAX);
    EXPECT_EQ(SentRsvp().size(), 1 + RSVP_RESV_SPLIT_MAX);

    // Nothing goes to previous hop 0 (a local or proxy sender's).
    path->prevHopAddress = 0;
    EXPECT_EQ(refresh(1), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rsvpCounters_g.errNoRoute, 0u);
}

TEST_F(rsvpWireSendTest, ADescriptorTooLargeForAnyMessageIsLeftOutAndNoMessageGoesWithoutOne)
{
    rsvpPathStateT *path = PathState();
    const rsvpTokenBucketT bucket{1000, 2000, 3000, 64, 1500};
    rsvpFlowspecT flowspec{};
    rsvpFlowspecBuild(&flowspec, &bucket);
    const auto senders = [&](uint32_t count) {
        utlListT list = Filters(ipgAddr(198, 18, 90, 10), 1);
        for (uint32_t i = 1; i < count; ++i)
            rsvpFilterListAdd(list, ipgAddr(198, 18, 90, 10) + i, 1);
        return rsvpFlowDescT{rsvpObjRefT{flowspec.body, flowspec.length}, list, 0, 0};
    };
    // SE: every sender of the previous hop in one descriptor. 115 fit one
    // message of 1472 bytes (48 fixed, 36 of FLOWSPEC, 12 a sender); 130
    // fit none, so nothing is sent rather than a Resv without a descriptor.
    for (uint32_t count : {115u, 130u}) {
        rsvpFlowDescT descriptor = senders(count);
        DebugOn(RSVP_DEBUG_EVENT);
        EXPECT_EQ(rsvpResvSend(path->session, RSVP_STYLE_SE, path, &descriptor, 1, 0, nullptr), count == 115 ? 1u : 0u)
            << count;
        Debug();
        for (const rsvpSentT &out : SentRsvp()) {
            EXPECT_LE(out.ip.size(), RSVP_MESSAGE_MAX);
            EXPECT_EQ(out.Message().Count(RSVP_CLASS_FLOWSPEC), 1u);
            EXPECT_EQ(out.Message().Count(RSVP_CLASS_FILTER_SPEC), count);
        }
    }
    // FF: the descriptor that fits no message is left out, the others go.
    rsvpFlowDescT descriptors[] = {senders(1), senders(130), senders(1)};
    EXPECT_EQ(rsvpResvSend(path->session, RSVP_STYLE_FF, path, descriptors, 3, 0, nullptr), 1u);
    const std::vector<rsvpTestDecodedT> sent = SentMessages(RSVP_MSG_RESV);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Count(RSVP_CLASS_FLOWSPEC), 2u);
    EXPECT_EQ(rsvpCounters_g.errNoRoute, 0u);
    EXPECT_EQ(rsvpCounters_g.outResv, 2u);
}

TEST_F(rsvpWireSendTest, AForwardedResvTearIsSplitAsAResvIs)
{
    rsvpPathStateT *path = PathState();
    rsvpTestMsg many = rsvpTestMsg(RSVP_MSG_RESV_TEAR);
    many.Session(HOST20, UDP_f, PORT_f).Hop(HOST20, IfCode(VID20)).Style(RSVP_STYLE_FF);
    for (uint32_t i = 0; i < 150; ++i)
        many.FilterSpec(ipgAddr(198, 18, 90, 10) + i, 1);
    rsvpParsedT tear = Received(many.Datagram(HOST20, OWN20, 63, false), VID20);
    ASSERT_EQ(tear->flowDescCount, 150u);
    const uint32_t messages = rsvpResvTearForward(tear.get(), path, tear->flowDesc, tear->flowDescCount);
    EXPECT_EQ(messages, 2u);
    uint32_t filters = 0;
    for (const rsvpSentT &out : SentRsvp()) {
        EXPECT_LE(out.ip.size(), RSVP_MESSAGE_MAX);
        EXPECT_EQ(out.Message().Classes()[2], RSVP_CLASS_STYLE);
        filters += out.Message().Count(RSVP_CLASS_FILTER_SPEC);
    }
    EXPECT_EQ(filters, 150u);

    // With no descriptor for this previous hop: an FF ResvTear is not sent,
    // a WF one is.
    EXPECT_EQ(rsvpResvTearForward(tear.get(), path, tear->flowDesc, 0), 0u);
    rsvpParsedT wf = Received(rsvpTestMsg(RSVP_MSG_RESV_TEAR)
                                  .Session(HOST20, UDP_f, PORT_f)
                                  .Hop(HOST20, IfCode(VID20))
                                  .Style(RSVP_STYLE_WF)
                                  .Datagram(HOST20, OWN20, 63, false),
                              VID20);
    EXPECT_EQ(rsvpResvTearForward(wf.get(), path, wf->flowDesc, wf->flowDescCount), 1u);
    EXPECT_EQ(SentMessages(RSVP_MSG_RESV_TEAR).size(), 1u);
}

TEST_F(rsvpWireSendTest, TheAdspecIsUpdatedForTheOutgoingInterface)
{
    // General parameters (hops, bandwidth, latency, MTU), a Guaranteed
    // fragment and a Controlled-Load one, as a previous hop sent them.
    rsvpTestMsg received = rsvpTestMsg(RSVP_MSG_PATH).Adspec(3, 50e6f, 0, 9000);
    rsvpTestDecodedT decoded = rsvpTestDecode(received.Bytes().data(), static_cast<uint32_t>(received.Bytes().size()));
    rsvpBytesT body = decoded.Find(RSVP_CLASS_ADSPEC)->body;
    const uint8_t guaranteed[] = {RSVP_SERVICE_GUARANTEED, 0, 0, 0};
    body.insert(body.end() - 4, guaranteed, guaranteed + 4);
    body[3] = static_cast<uint8_t>(body.size() / 4 - 1);

    struct caseT {
        uint8_t nonRsvpHop;
        uint8_t generalFlags;
    };
    for (const caseT &c : {caseT{0, 0x00}, caseT{1, 0x80}}) {
        rsvpPathStateT *path = PathState();
        path->nonRsvpHop = c.nonRsvpHop;
        path->adspec = rsvpAdspecAlloc();
        ASSERT_NE(path->adspec, nullptr);
        path->adspec->length = static_cast<uint32_t>(body.size());
        std::copy(body.begin(), body.end(), path->adspec->body);
        ASSERT_EQ(rsvpPathSend(path, IfCode(VID20)), 1u);
        const std::vector<rsvpTestDecodedT> sent = SentMessages(RSVP_MSG_PATH);
        ASSERT_EQ(sent.size(), 1u);
        const rsvpTestObjT *adspec = sent[0].Find(RSVP_CLASS_ADSPEC);
        ASSERT_NE(adspec, nullptr);
        ASSERT_EQ(adspec->body.size(), body.size());
        EXPECT_EQ(adspec->U8(5), c.generalFlags) << "the break bit when a non-RSVP hop lies upstream";
        EXPECT_EQ(adspec->U32(12), 4u) << "one more IS hop";
        // 75 % of 100 Mbit/s is 9,375,000 bytes per second, below 50e6.
        EXPECT_FLOAT_EQ(adspec->F32(20), 9375000.0f);
        EXPECT_EQ(adspec->U32(28), 0u) << "latency as received";
        EXPECT_EQ(adspec->U32(36), 1500u) << "the path MTU at most 1500";
        EXPECT_EQ(adspec->U8(40), RSVP_SERVICE_GUARANTEED);
        EXPECT_EQ(adspec->U8(41), 0x80) << "the Guaranteed fragment is broken here";
        EXPECT_EQ(adspec->U8(44), RSVP_SERVICE_CONTROLLED_LOAD);
        EXPECT_EQ(adspec->U8(45), 0) << "other fragments as received";
        // The state keeps what it received.
        EXPECT_EQ(rsvpBytesT(path->adspec->body, path->adspec->body + body.size()), body);
        rsvpSessionDelete(path->session);
    }
    // A lower path bandwidth stays; a fragment whose length overruns the
    // body ends the walk without touching what follows.
    uint8_t low[] = {0, 0, 0, 4, 1, 0, 0, 2, 6, 0, 0, 1, 0x44, 0x7A, 0, 0, 2, 0, 0, 9};
    rsvpPathStateT *path = PathState();
    rsvpAdspecUpdate(low, sizeof low, path, IfCode(VID20));
    EXPECT_EQ(low[12], 0x44) << "1000.0 is kept";
    EXPECT_EQ(low[17], 0) << "the overrunning fragment is left alone";
}

TEST_F(rsvpWireSendTest, EachBuilderAndForwarderSendsItsObjectsToItsHop)
{
    rsvpPathStateT *path = PathState();
    const rsvpBytesT pathIn = rsvpTestPath(HOST20, UDP_f, PORT_f, HOST10, SENDER_PORT_f, HOST10, 7)
                                  .Raw(200, 1, {1, 2, 3, 4})
                                  .Datagram(HOST10, HOST20, 60);
    const rsvpBytesT resvIn = rsvpTestMsg(RSVP_MSG_RESV)
                                  .Session(HOST20, UDP_f, PORT_f, 1)
                                  .Hop(HOST20, IfCode(VID20))
                                  .TimeValues()
                                  .Scope({HOST10})
                                  .Style(RSVP_STYLE_FF)
                                  .FlowspecCl()
                                  .FilterSpec(HOST10, SENDER_PORT_f)
                                  .FilterSpec(SENDER2_f, SENDER_PORT_f)
                                  .Datagram(HOST20, OWN20, 63, false);
    const rsvpBytesT pathTearIn = rsvpTestMsg(RSVP_MSG_PATH_TEAR)
                                      .Session(HOST20, UDP_f, PORT_f, 1)
                                      .Hop(HOST10, 7)
                                      .SenderTemplate(HOST10, SENDER_PORT_f)
                                      .Datagram(HOST10, HOST20, 59);
    const rsvpBytesT resvTearIn = rsvpTestMsg(RSVP_MSG_RESV_TEAR)
                                      .Session(HOST20, UDP_f, PORT_f)
                                      .Hop(HOST20, IfCode(VID20))
                                      .Style(RSVP_STYLE_FF)
                                      .FilterSpec(HOST10, SENDER_PORT_f)
                                      .Datagram(HOST20, OWN20, 58, false);
    const rsvpBytesT resvErrIn = rsvpTestMsg(RSVP_MSG_RESV_ERR)
                                     .Session(HOST20, UDP_f, PORT_f)
                                     .Hop(HOST10, 7)
                                     .ErrorSpec(HOST10, 0, RSVP_ERR_ADMISSION, RSVP_ERR_VALUE_BANDWIDTH)
                                     .Scope({HOST10, SENDER2_f})
                                     .Style(RSVP_STYLE_WF)
                                     .FlowspecCl()
                                     .Datagram(HOST10, OWN10, 57, false);
    const rsvpBytesT pathErrIn = rsvpTestMsg(RSVP_MSG_PATH_ERR)
                                     .Session(HOST20, UDP_f, PORT_f)
                                     .ErrorSpec(HOST20, 0, 1, 2)
                                     .SenderTemplate(HOST10, SENDER_PORT_f)
                                     .Datagram(HOST20, OWN20, 56, false);
    rsvpTcStateT tc{};
    tc.session = path->session;
    rsvpFlowspecT flowspec{};
    const rsvpTokenBucketT bucket{125000, 2000, 250000, 64, 1500};
    rsvpFlowspecBuild(&flowspec, &bucket);
    tc.flowspec = &flowspec;
    tc.filterList = Filters(HOST10, SENDER_PORT_f);
    rsvpResvStateT resv{};
    resv.session = path->session;
    resv.nextHopAddress = HOST20;
    resv.style = RSVP_STYLE_WF;
    resv.outIfCode = IfCode(VID20);
    utlListT scope = rsvpAddressListCreate();
    rsvpAddressListAdd(scope, HOST10);

    struct caseT {
        const char *what;
        std::function<uint32_t()> send;
        uint8_t type;
        uint32_t destination, source, ttl, vid;
        bool routerAlert;
        classesT classes;
        uint32_t hopAddress, hopLih, sessionFlags;
    };
    const caseT cases[] = {
        {"PathErr",
         [&] { return rsvpPathErrSend(path->session, Received(pathIn, VID10).get(), RSVP_ERR_SENDER_PORT_CONFLICT, 0); },
         RSVP_MSG_PATH_ERR, HOST10, OWN10, RSVP_LOCAL_TTL, VID10, false,
         {RSVP_CLASS_SESSION, RSVP_CLASS_ERROR_SPEC, RSVP_CLASS_SENDER_TEMPLATE, RSVP_CLASS_SENDER_TSPEC}, 0, 0, 0},
        {"ResvErr, one per descriptor",
         [&] { return rsvpResvErrSend(Received(resvIn, VID20).get(), RSVP_ERR_ADMISSION, 2, RSVP_ERR_FLAG_IN_PLACE); },
         RSVP_MSG_RESV_ERR, HOST20, OWN20, RSVP_LOCAL_TTL, VID20, false,
         {RSVP_CLASS_SESSION, RSVP_CLASS_HOP, RSVP_CLASS_ERROR_SPEC, RSVP_CLASS_SCOPE, RSVP_CLASS_STYLE,
          RSVP_CLASS_FLOWSPEC, RSVP_CLASS_FILTER_SPEC},
         OWN20, IfCode(VID20), 1},
        {"ResvConf", [&] { return rsvpResvConfSend(&tc, HOST20); }, RSVP_MSG_RESV_CONF, HOST20, OWN20, RSVP_LOCAL_TTL,
         VID20, false,
         {RSVP_CLASS_SESSION, RSVP_CLASS_ERROR_SPEC, RSVP_CLASS_RESV_CONFIRM, RSVP_CLASS_FLOWSPEC,
          RSVP_CLASS_FILTER_SPEC},
         0, 0, 0},
        {"PathTear forwarded", [&] { return rsvpPathTearForward(Received(pathTearIn, VID10).get(), path); },
         RSVP_MSG_PATH_TEAR, HOST20, HOST10, 59, VID20, true,
         {RSVP_CLASS_SESSION, RSVP_CLASS_HOP, RSVP_CLASS_SENDER_TEMPLATE}, OWN20, IfCode(VID20), 1},
        {"ResvTear forwarded",
         [&] {
             rsvpParsedT tear = Received(resvTearIn, VID20);
             return rsvpResvTearForward(tear.get(), path, tear->flowDesc, tear->flowDescCount);
         },
         RSVP_MSG_RESV_TEAR, HOST10, OWN10, 58, VID10, false,
         {RSVP_CLASS_SESSION, RSVP_CLASS_HOP, RSVP_CLASS_STYLE, RSVP_CLASS_FILTER_SPEC}, OWN10, IfCode(VID10) | 7, 0},
        {"ResvErr forwarded", [&] { return rsvpResvErrForward(Received(resvErrIn, VID10).get(), &resv, scope); },
         RSVP_MSG_RESV_ERR, HOST20, OWN20, 57, VID20, false,
         {RSVP_CLASS_SESSION, RSVP_CLASS_HOP, RSVP_CLASS_ERROR_SPEC, RSVP_CLASS_SCOPE, RSVP_CLASS_STYLE,
          RSVP_CLASS_FLOWSPEC},
         HOST10, 7, 0},
        {"PathErr forwarded", [&] { return rsvpPathErrForward(Received(pathErrIn, VID20).get(), path); },
         RSVP_MSG_PATH_ERR, HOST10, OWN10, 56, VID10, false,
         {RSVP_CLASS_SESSION, RSVP_CLASS_ERROR_SPEC, RSVP_CLASS_SENDER_TEMPLATE}, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        const uint32_t sent = c.send();
        const std::vector<rsvpSentT> out = SentRsvp();
        ASSERT_EQ(out.size(), sent) << c.what;
        ASSERT_GE(out.size(), 1u) << c.what;
        for (const rsvpSentT &one : out) {
            const rsvpTestDecodedT message = one.Message();
            EXPECT_TRUE(message.ok && message.checksumOk) << c.what;
            EXPECT_EQ(message.type, c.type) << c.what;
            EXPECT_EQ(one.Destination(), c.destination) << c.what;
            EXPECT_EQ(one.Source(), c.source) << c.what;
            EXPECT_EQ(one.Ttl(), c.ttl) << c.what;
            EXPECT_EQ(message.sendTtl, c.ttl) << c.what;
            EXPECT_EQ(one.vid, c.vid) << c.what;
            EXPECT_EQ(one.RouterAlert(), c.routerAlert) << c.what;
            EXPECT_EQ(one.priority, RSVP_PRIORITY_MESSAGE) << c.what;
            EXPECT_EQ(message.Classes(), c.classes) << c.what;
            EXPECT_EQ(message.HopAddress(), c.hopAddress) << c.what;
            EXPECT_EQ(message.HopLih(), c.hopLih) << c.what;
            EXPECT_EQ(message.SessionFlags(), c.sessionFlags) << c.what;
        }
    }
    rsvpAddressListDestroy(scope);
}

TEST_F(rsvpWireSendTest, ErrorsNameTheRouterAndCarryWhatTheyAnswer)
{
    rsvpPathStateT *path = PathState();
    rsvpParsedT resv = Received(rsvpTestMsg(RSVP_MSG_RESV)
                                    .Session(HOST20, UDP_f, PORT_f)
                                    .Hop(HOST20, IfCode(VID20))
                                    .Style(RSVP_STYLE_FF)
                                    .FlowspecCl({1000})
                                    .FilterSpec(HOST10, 1)
                                    .FlowspecCl({2000})
                                    .FilterSpec(SENDER2_f, 2)
                                    .Datagram(HOST20, OWN20, 63, false),
                                VID20);
    EXPECT_EQ(rsvpResvErrSend(resv.get(), RSVP_ERR_ADMISSION, RSVP_ERR_VALUE_BANDWIDTH, 0), 2u);
    const std::vector<rsvpTestDecodedT> errors = SentMessages(RSVP_MSG_RESV_ERR);
    ASSERT_EQ(errors.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(errors[i].Find(RSVP_CLASS_ERROR_SPEC)->U32(0), OWN20) << "the Resv's destination";
        EXPECT_EQ(errors[i].ErrorCode(), RSVP_ERR_ADMISSION);
        EXPECT_EQ(errors[i].ErrorValue(), RSVP_ERR_VALUE_BANDWIDTH);
        EXPECT_EQ(errors[i].ErrorFlags(), 0u);
        EXPECT_EQ(errors[i].Style(), RSVP_STYLE_FF);
        EXPECT_EQ(errors[i].Count(RSVP_CLASS_FLOWSPEC), 1u);
    }
    EXPECT_FLOAT_EQ(errors[0].FlowspecRate(), 1000.0f);
    EXPECT_FLOAT_EQ(errors[1].FlowspecRate(), 2000.0f);
    EXPECT_EQ(errors[1].Find(RSVP_CLASS_FILTER_SPEC)->U32(0), SENDER2_f);
    EXPECT_EQ(rsvpCounters_g.outResvErr, 2u);

    // PathErr: the node is the router's address towards the Path's
    // destination; a Path of no known session copies its SESSION.
    rsvpParsedT pathIn =
        Received(rsvpTestPath(HOST30, UDP_f, 0, HOST10, 0, HOST10).Datagram(HOST10, HOST30, 60), VID10);
    EXPECT_EQ(rsvpPathErrSend(nullptr, pathIn.get(), RSVP_ERR_DEST_PORT_CONFLICT, 0), 1u);
    std::vector<rsvpTestDecodedT> pathErrs = SentMessages(RSVP_MSG_PATH_ERR);
    ASSERT_EQ(pathErrs.size(), 1u);
    EXPECT_EQ(pathErrs[0].SessionAddress(), HOST30);
    EXPECT_EQ(pathErrs[0].Find(RSVP_CLASS_ERROR_SPEC)->U32(0), OWN30);
    EXPECT_EQ(pathErrs[0].ErrorCode(), RSVP_ERR_DEST_PORT_CONFLICT);

    // ResvConf: code 0, the receiver in RESV_CONFIRM, the reservation's
    // flowspec; no route: nothing sent.
    rsvpTcStateT tc{};
    tc.session = path->session;
    rsvpFlowspecT flowspec{};
    const rsvpTokenBucketT bucket{3000, 2000, 250000, 64, 1500};
    rsvpFlowspecBuild(&flowspec, &bucket);
    tc.flowspec = &flowspec;
    EXPECT_EQ(rsvpResvConfSend(&tc, HOST30), 1u);
    EXPECT_EQ(rsvpResvConfSend(&tc, NOWHERE_f), 0u);
    const std::vector<rsvpTestDecodedT> confs = SentMessages(RSVP_MSG_RESV_CONF);
    ASSERT_EQ(confs.size(), 1u);
    EXPECT_EQ(confs[0].ErrorCode(), 0u);
    EXPECT_EQ(confs[0].Find(RSVP_CLASS_ERROR_SPEC)->U32(0), OWN30);
    EXPECT_EQ(confs[0].Find(RSVP_CLASS_RESV_CONFIRM)->U32(0), HOST30);
    EXPECT_FLOAT_EQ(confs[0].FlowspecRate(), 3000.0f);
    EXPECT_EQ(confs[0].Count(RSVP_CLASS_FILTER_SPEC), 0u);
    EXPECT_EQ(rsvpCounters_g.errNoRoute, 1u);
}

TEST_F(rsvpWireSendTest, AMessagePassingThroughIsCountedMarkedAndForwarded)
{
    const rsvpBytesT resv = rsvpTestResv(HOST10, UDP_f, PORT_f, HOST20, 9, RSVP_STYLE_WF)
                                .FlowspecCl()
                                .Datagram(HOST20, HOST10, 50, false);
    uint32_t reason = 0;
    rsvpParsedT parsed = rsvpWireParse(resv, &reason, IfCode(VID20));
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    rsvpPacketForward(parsed.release());
    ipRxQueueProcess();
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].vid, VID10);
    EXPECT_EQ(sent[0].Destination(), HOST10);
    EXPECT_EQ(sent[0].Source(), HOST20) << "as it came";
    EXPECT_EQ(sent[0].Ttl(), 49u) << "forwarded by IP";
    EXPECT_NE(sent[0].flags & RSVP_PKT_ORIGINATED, 0u);
    EXPECT_EQ(sent[0].priority, RSVP_PRIORITY_MESSAGE);
    EXPECT_EQ(rsvpCounters_g.fwdResv, 1u);
    EXPECT_EQ(rsvpCounters_g.outResv, 0u);

    // A ResvConf passes on the same way, not counted as forwarded; one
    // with no route is counted there.
    rsvpTestMsg conf = rsvpTestMsg(RSVP_MSG_RESV_CONF);
    conf.Session(HOST20, UDP_f, PORT_f).ErrorSpec(HOST10, 0, 0, 0).ResvConfirm(HOST20).Style(RSVP_STYLE_WF).FlowspecCl();
    for (uint32_t destination : {HOST20, NOWHERE_f}) {
        parsed = rsvpWireParse(conf.Datagram(HOST10, destination, 50, false), &reason, IfCode(VID10));
        ASSERT_EQ(reason, RSVP_PARSE_OK);
        EXPECT_EQ(rsvpResvConfForward(parsed.release()), destination == HOST20 ? 1u : 0u);
    }
    ipRxQueueProcess();
    sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].vid, VID20);
    EXPECT_EQ(rsvpCounters_g.fwdResv, 1u);
    EXPECT_EQ(rsvpCounters_g.errNoRoute, 1u);
}

TEST_F(rsvpWireSendTest, AMessageForAGroupOrABroadcastIsNotPassedOn)
{
    // Hop-by-hop messages are for one node: passed on to a group or a
    // broadcast address they would come back to the unit's own delivery.
    const uint32_t destinations[] = {ipgAddr(224, 0, 0, 1), GROUP_f, ipgAddr(198, 18, 91, 255), 0xFFFFFFFF};
    const uint32_t buffers = monoAppBufferFreeCountGet();
    for (uint32_t destination : destinations) {
        for (bool udp : {false, true}) {
            const rsvpTestMsg resv = rsvpTestResv(HOST10, UDP_f, PORT_f, HOST20, 9, RSVP_STYLE_WF).FlowspecCl();
            const rsvpBytesT datagram =
                udp ? resv.UdpDatagram(HOST20, destination, 50) : resv.Datagram(HOST20, destination, 50, false);
            uint32_t reason = 0;
            rsvpParsedT parsed = rsvpWireParse(datagram, &reason, IfCode(VID20));
            ASSERT_EQ(reason, RSVP_PARSE_OK);
            const uint32_t noRoute = rsvpCounters_g.errNoRoute;
            rsvpPacketForward(parsed.release());
            ipRxQueueProcess();
            EXPECT_TRUE(Sent().empty()) << std::hex << destination;
            EXPECT_EQ(rsvpCounters_g.errNoRoute, noRoute + 1) << std::hex << destination;
        }
    }
    EXPECT_EQ(rsvpCounters_g.fwdResv, 8u) << "each counted as passing through once";
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffers);
}

}  // namespace
