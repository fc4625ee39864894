// What each handler refuses: the condition, the counter it goes to and the
// reply (if any), one row each; and the messages that lack an object their
// handler reads, refused as "Bad Object".
#include "rsvp_proc.h"

#include "ipgoutput.h"
#include "ipgrx.h"

namespace {

using counterT = uint32_t rsvpCountersT::*;

class rsvpProcFailureTest : public rsvpProcTest {
protected:
    static constexpr uint32_t UNROUTED = ipgAddr(198, 19, 0, 2);  // no route leads there

    static void PathInPlace() { PathArrives(Path()); }
    static void FixedResvInPlace()
    {
        PathInPlace();
        ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT));
    }
    static void UnroutedSenderInPlace()
    {
        Receive(rsvpTestPath(HOST20, UDP, PORT, UNROUTED, SENDER_PORT, UNROUTED).Datagram(UNROUTED, HOST20), VID10);
    }
    static rsvpBytesT FromH1(const rsvpTestMsg &message) { return message.Datagram(HOST10, HOST20); }
    static rsvpBytesT FromH2(const rsvpTestMsg &message) { return message.Datagram(HOST20, OWN20, 63, false); }
    // A Path of h1 whose SENDER_TSPEC or ADSPEC body, as the builder makes
    // it, is made `words` words long (its Integrated Services header says
    // so too).
    static rsvpTestMsg PathWithBody(uint8_t objectClass, uint32_t words)
    {
        rsvpTestMsg built(RSVP_MSG_PATH);
        built.SenderTspec().Adspec();
        const rsvpBytesT bytes = built.Bytes();
        rsvpBytesT body = rsvpTestDecode(bytes.data(), static_cast<uint32_t>(bytes.size())).Find(objectClass)->body;
        body.resize(words * 4, 0);
        body[2] = 0;
        body[3] = static_cast<uint8_t>(words - 1);
        rsvpTestMsg path(RSVP_MSG_PATH);
        path.Session(HOST20, UDP, PORT).Hop(HOST10, 0x00010000).TimeValues().SenderTemplate(HOST10, SENDER_PORT);
        if (objectClass == RSVP_CLASS_SENDER_TSPEC)
            return path.Raw(RSVP_CLASS_SENDER_TSPEC, RSVP_CTYPE_INTSERV, body);
        return path.SenderTspec().Raw(RSVP_CLASS_ADSPEC, RSVP_CTYPE_INTSERV, body);
    }
    static rsvpTestMsg Tear(uint32_t sender)
    {
        rsvpTestMsg tear(RSVP_MSG_PATH_TEAR);
        tear.Session(HOST20, UDP, PORT).Hop(HOST10, 0x00010000).SenderTemplate(sender, SENDER_PORT).SenderTspec();
        return tear;
    }
};

struct failureT {
    const char *condition;
    void (*setup)();
    rsvpBytesT (*message)();
    uint32_t vid;
    counterT counter;        // nullptr: none
    uint8_t replyType;       // 0: none
    uint8_t replyCode;
};

TEST_F(rsvpProcFailureTest, EachConditionCountsAndRepliesAsItShould)
{
    using T = rsvpProcFailureTest;
    const failureT failures[] = {
        {"a parse failure", nullptr, [] { return T::FromH1(T::Path().VersionFlags(0x20)); }, VID10,
         &rsvpCountersT::errVersion, 0, 0},
        {"a Path with a SENDER_TSPEC of 9 words", nullptr,
         [] { return T::FromH1(T::PathWithBody(RSVP_CLASS_SENDER_TSPEC, 9)); }, VID10, &rsvpCountersT::errLength, 0,
         0},
        {"a Path with an ADSPEC of 24 words", nullptr, [] { return T::FromH1(T::PathWithBody(RSVP_CLASS_ADSPEC, 24)); },
         VID10, &rsvpCountersT::errLength, 0, 0},
        {"a Path of port 0 for a session of a port", T::PathInPlace, [] { return T::FromH1(T::Path({}, 0, HOST10, 0)); },
         VID10,
         &rsvpCountersT::errDestPortConflict, RSVP_MSG_PATH_ERR, RSVP_ERR_DEST_PORT_CONFLICT},
        {"a Resv of port 0 for a session of a port", T::PathInPlace,
         [] { return T::FromH2(T::Resv(RSVP_STYLE_WF, IfCode(VID20), 0).FlowspecCl()); }, VID20,
         &rsvpCountersT::errDestPortConflict, RSVP_MSG_RESV_ERR, RSVP_ERR_DEST_PORT_CONFLICT},
        {"a sender of port 0 against its state of a port", T::PathInPlace,
         [] { return T::FromH1(T::Path({}, PORT, HOST10, 0)); }, VID10, &rsvpCountersT::errSrcPortConflict,
         RSVP_MSG_PATH_ERR, RSVP_ERR_SENDER_PORT_CONFLICT},
        {"a sender of a port in a session of port 0", nullptr, [] { return T::FromH1(T::Path({}, 0)); }, VID10,
         &rsvpCountersT::errSrcPortConflict, 0, 0},
        {"a Resv without a session", nullptr,
         [] { return T::FromH2(T::Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT)); }, VID20,
         &rsvpCountersT::errNoSessionState, RSVP_MSG_RESV_ERR, RSVP_ERR_NO_PATH},
        {"a Resv over an interface no Path left by", T::PathInPlace,
         [] { return T::FromH2(T::Resv(RSVP_STYLE_WF, IfCode(VID30)).FlowspecCl()); }, VID20, nullptr,
         RSVP_MSG_RESV_ERR, RSVP_ERR_NO_SENDER},
        {"a Resv of another style", T::FixedResvInPlace,
         [] { return T::FromH2(T::Resv(RSVP_STYLE_WF).FlowspecCl()); }, VID20, &rsvpCountersT::errStyleConflict,
         RSVP_MSG_RESV_ERR, RSVP_ERR_STYLE_CONFLICT},
        {"a PathTear of an unknown sender", T::PathInPlace, [] { return T::FromH1(T::Tear(HOST30)); }, VID10,
         &rsvpCountersT::errNoPathState, 0, 0},
        {"a PathErr of an unknown sender", T::PathInPlace,
         [] {
             rsvpTestMsg err(RSVP_MSG_PATH_ERR);
             err.Session(HOST20, UDP, PORT).ErrorSpec(HOST20, 0, 1, 0).SenderTemplate(HOST30, SENDER_PORT);
             return err.Datagram(HOST20, OWN20, 63, false);
         },
         VID20, &rsvpCountersT::errNoPathState, 0, 0},
        {"a PathTear of IP TTL 0", T::PathInPlace,
         [] {
             // (The header builder gives TTL 0 the default; local delivery
             // has checked the header already.)
             rsvpBytesT datagram = T::FromH1(T::Tear(HOST10));
             datagram[8] = 0;
             return datagram;
         },
         VID10, &rsvpCountersT::errTTLZero, 0, 0},
        {"a Resv refresh towards a previous hop without a route", T::UnroutedSenderInPlace,
         [] { return T::FromH2(T::Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(UNROUTED, SENDER_PORT)); }, VID20,
         &rsvpCountersT::errNoRoute, 0, 0},
    };
    for (const failureT &failure : failures) {
        SCOPED_TRACE(failure.condition);
        rsvpInit();
        ASSERT_EQ(rsvpEnable(), 0u);
        if (failure.setup != nullptr)
            failure.setup();
        SentRsvp();
        const rsvpCountersT before = rsvpCounters_g;
        Receive(failure.message(), failure.vid);
        if (failure.counter != nullptr) {
            EXPECT_EQ(rsvpCounters_g.*failure.counter, before.*failure.counter + 1);
        }
        // A refused message makes and removes no session or path state.
        EXPECT_EQ(rsvpCounters_g.sessions, before.sessions);
        EXPECT_EQ(rsvpCounters_g.paths, before.paths);
        const std::vector<rsvpSentT> sent = SentRsvp();
        uint32_t replies = 0;
        for (const rsvpSentT &each : sent) {
            const rsvpTestDecodedT message = each.Message();
            if (message.type == RSVP_MSG_PATH_ERR || message.type == RSVP_MSG_RESV_ERR) {
                ++replies;
                EXPECT_EQ(message.type, failure.replyType);
                EXPECT_EQ(message.ErrorCode(), failure.replyCode);
            }
        }
        EXPECT_EQ(replies, failure.replyType != 0 ? 1u : 0u);
        EXPECT_EQ(sent.size(), replies);  // and nothing goes on
    }
}

// The objects each handler reads: without one the message is dropped as
// "Bad Object" and nothing changes.
TEST_F(rsvpProcFailureTest, AMessageWithoutAnObjectItsHandlerReadsIsABadObject)
{
    using T = rsvpProcFailureTest;
    struct missingT {
        const char *message;
        void (*setup)();
        rsvpBytesT (*build)();
        uint32_t vid;
    };
    const missingT missing[] = {
        {"a Path without RSVP_HOP", nullptr,
         [] {
             rsvpTestMsg path(RSVP_MSG_PATH);
             path.Session(HOST20, UDP, PORT).TimeValues().SenderTemplate(HOST10, SENDER_PORT).SenderTspec();
             return T::FromH1(path);
         },
         VID10},
        {"a Path without TIME_VALUES", nullptr,
         [] {
             rsvpTestMsg path(RSVP_MSG_PATH);
             path.Session(HOST20, UDP, PORT).Hop(HOST10, 1).SenderTemplate(HOST10, SENDER_PORT).SenderTspec();
             return T::FromH1(path);
         },
         VID10},
        {"a Path without SENDER_TEMPLATE", nullptr,
         [] {
             rsvpTestMsg path(RSVP_MSG_PATH);
             path.Session(HOST20, UDP, PORT).Hop(HOST10, 1).TimeValues().SenderTspec();
             return T::FromH1(path);
         },
         VID10},
        {"a Path without SENDER_TSPEC", nullptr,
         [] {
             rsvpTestMsg path(RSVP_MSG_PATH);
             path.Session(HOST20, UDP, PORT).Hop(HOST10, 1).TimeValues().SenderTemplate(HOST10, SENDER_PORT);
             return T::FromH1(path);
         },
         VID10},
        {"a Path whose SENDER_TSPEC is no TSPEC", nullptr,
         [] {
             rsvpTestMsg path(RSVP_MSG_PATH);
             path.Session(HOST20, UDP, PORT).Hop(HOST10, 1).TimeValues().SenderTemplate(HOST10, SENDER_PORT);
             path.Raw(RSVP_CLASS_SENDER_TSPEC, 2, rsvpBytesT(32, 0));
             return T::FromH1(path);
         },
         VID10},
        {"a Resv without RSVP_HOP", T::PathInPlace,
         [] {
             rsvpTestMsg resv(RSVP_MSG_RESV);
             resv.Session(HOST20, UDP, PORT).TimeValues().Style(RSVP_STYLE_WF).FlowspecCl();
             return T::FromH2(resv);
         },
         VID20},
        {"a Resv without TIME_VALUES", T::PathInPlace,
         [] {
             rsvpTestMsg resv(RSVP_MSG_RESV);
             resv.Session(HOST20, UDP, PORT).Hop(HOST20, IfCode(VID20)).Style(RSVP_STYLE_WF).FlowspecCl();
             return T::FromH2(resv);
         },
         VID20},
        {"a PathTear without RSVP_HOP", T::PathInPlace,
         [] {
             rsvpTestMsg tear(RSVP_MSG_PATH_TEAR);
             tear.Session(HOST20, UDP, PORT).SenderTemplate(HOST10, SENDER_PORT);
             return T::FromH1(tear);
         },
         VID10},
        {"a PathTear without SENDER_TEMPLATE", T::PathInPlace,
         [] {
             rsvpTestMsg tear(RSVP_MSG_PATH_TEAR);
             tear.Session(HOST20, UDP, PORT).Hop(HOST10, 0x00010000);
             return T::FromH1(tear);
         },
         VID10},
        {"a PathErr without SENDER_TEMPLATE", T::PathInPlace,
         [] {
             rsvpTestMsg err(RSVP_MSG_PATH_ERR);
             err.Session(HOST20, UDP, PORT).ErrorSpec(HOST20, 0, 1, 0);
             return err.Datagram(HOST20, OWN20, 63, false);
         },
         VID20},
        {"a ResvErr without ERROR_SPEC", T::FixedResvInPlace,
         [] {
             rsvpTestMsg err(RSVP_MSG_RESV_ERR);
             err.Session(HOST20, UDP, PORT).Hop(HOST30, IfCode(VID10)).Style(RSVP_STYLE_FF).FlowspecCl();
             err.FilterSpec(HOST10, SENDER_PORT);
             return err.Datagram(HOST10, OWN10, 63, false);
         },
         VID10},
        {"a ResvErr without RSVP_HOP", T::FixedResvInPlace,
         [] {
             rsvpTestMsg err(RSVP_MSG_RESV_ERR);
             err.Session(HOST20, UDP, PORT).ErrorSpec(HOST10, 0, 1, 2).Style(RSVP_STYLE_FF).FlowspecCl();
             err.FilterSpec(HOST10, SENDER_PORT);
             return err.Datagram(HOST10, OWN10, 63, false);
         },
         VID10},
        {"a ResvTear without RSVP_HOP", T::FixedResvInPlace,
         [] {
             rsvpTestMsg tear(RSVP_MSG_RESV_TEAR);
             tear.Session(HOST20, UDP, PORT).Style(RSVP_STYLE_FF).FilterSpec(HOST10, SENDER_PORT);
             return T::FromH2(tear);
         },
         VID20},
    };
    for (const missingT &each : missing) {
        SCOPED_TRACE(each.message);
        rsvpInit();
        ASSERT_EQ(rsvpEnable(), 0u);
        if (each.setup != nullptr)
            each.setup();
        SentRsvp();
        DebugOn(RSVP_DEBUG_EVENT);
        Debug();
        const rsvpCountersT before = rsvpCounters_g;
        const uint32_t records = RecordsInUse();
        Receive(each.build(), each.vid);
        EXPECT_EQ(rsvpCounters_g.errBadObject, before.errBadObject + 1);
        EXPECT_EQ(Debug(), "Pkt Rx Error, Bad Object\r\n");
        EXPECT_EQ(RecordsInUse(), records);
        EXPECT_EQ(rsvpCounters_g.sessions, before.sessions);
        EXPECT_EQ(rsvpCounters_g.paths, before.paths);
        EXPECT_EQ(rsvpCounters_g.resvStates, before.resvStates);
        EXPECT_TRUE(SentRsvp().empty());
    }
}

// What the handlers do not read may be missing: a PathTear of a proxy
// sender carries neither TIME_VALUES nor a TSPEC, and a PathErr, as the
// standard has it, no RSVP_HOP: it is matched by its sender and the
// interface it came back over, and goes on to the previous hop.
TEST_F(rsvpProcFailureTest, WhatAHandlerDoesNotReadMayBeMissing)
{
    PathInPlace();
    SentRsvp();
    rsvpTestMsg err(RSVP_MSG_PATH_ERR);
    err.Session(HOST20, UDP, PORT).ErrorSpec(HOST20, 0, 1, 0).SenderTemplate(HOST10, SENDER_PORT).SenderTspec();
    Receive(err.Datagram(HOST20, OWN20, 63, false), VID20);
    EXPECT_EQ(rsvpCounters_g.inPathErr, 1u);
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Destination(), HOST10);
    EXPECT_EQ(sent[0].Message().type, RSVP_MSG_PATH_ERR);
    // Back over vlan30, where h1's Path never went, it names no state.
    Receive(err.Datagram(HOST30, OWN30, 63, false), VID30);
    EXPECT_EQ(rsvpCounters_g.errNoPathState, 1u);

    rsvpTestMsg tear(RSVP_MSG_PATH_TEAR);
    tear.Session(HOST20, UDP, PORT).Hop(HOST10, 0x00010000).SenderTemplate(HOST10, SENDER_PORT);
    Receive(FromH1(tear), VID10);
    EXPECT_EQ(rsvpCounters_g.inPathTear, 1u);
    EXPECT_EQ(rsvpCounters_g.sessions, 0u);
    EXPECT_EQ(SentMessages(RSVP_MSG_PATH_TEAR).size(), 1u);
}

// A Path that names one of the router's own addresses as its previous hop
// (the router's own Path come back, or a forged one): what would go
// upstream to it is not sent, since it would come back through the receive
// queue, again and again.
TEST_F(rsvpProcFailureTest, NothingGoesUpstreamToAPreviousHopOfTheRoutersOwn)
{
    Receive(rsvpTestPath(HOST20, UDP, PORT, HOST10, SENDER_PORT, OWN10, 0x00010000).Datagram(HOST10, HOST20), VID10);
    ASSERT_EQ(rsvpCounters_g.paths, 1u);
    SentRsvp();
    auto handed = [](const rsvpBytesT &datagram, uint32_t vid) {
        rsvpPacketReceive(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), Index(vid), 0, 0);
    };
    handed(FromH2(Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT)), VID20);
    ASSERT_EQ(rsvpCounters_g.resvStates, 1u);
    ASSERT_EQ(rsvpCounters_g.outResv, 0u);
    rsvpTestMsg tear(RSVP_MSG_RESV_TEAR);
    tear.Session(HOST20, UDP, PORT).Hop(HOST20, IfCode(VID20)).Style(RSVP_STYLE_FF).FilterSpec(HOST10, SENDER_PORT);
    handed(FromH2(tear), VID20);
    ASSERT_EQ(rsvpCounters_g.outResvTear, 0u);
    rsvpTestMsg err(RSVP_MSG_PATH_ERR);
    err.Session(HOST20, UDP, PORT).ErrorSpec(HOST20, 0, 1, 0).SenderTemplate(HOST10, SENDER_PORT).SenderTspec();
    handed(err.Datagram(HOST20, OWN20, 63, false), VID20);
    ASSERT_EQ(rsvpCounters_g.outPathErr, 0u);
    ipRxQueueProcess();
    EXPECT_EQ(rsvpCounters_g.inResvTear, 1u);
    EXPECT_EQ(rsvpCounters_g.inPathErr, 1u);
    EXPECT_TRUE(SentRsvp().empty());
}

}  // namespace
