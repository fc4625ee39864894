// The parser of received RSVP messages: every reason in its order, the
// object rules by class and message type, the flow descriptors (FF
// shorthand, ResvTear without flowspec, the limit of 158), bodies longer
// than the records that hold them, and the packet and records given back.
#include <functional>

#include "rsvp_fixture.h"
#include "rsvp_wire.h"

namespace {

constexpr uint32_t DEST_f = rsvpTest::HOST20;
constexpr uint32_t SENDER_f = rsvpTest::HOST10;
constexpr uint32_t SENDER2_f = ipgAddr(198, 18, 90, 3);
constexpr uint32_t SENDER3_f = ipgAddr(198, 18, 90, 4);
constexpr uint8_t UDP_f = 17;
constexpr uint16_t PORT_f = 5000;

using parsedT = rsvpParsedT;

class rsvpWireParseTest : public rsvpTest {
protected:
    static parsedT Parse(const rsvpBytesT &datagram, uint32_t *reason)
    {
        parsedT parsed = rsvpWireParse(datagram, reason);
        EXPECT_NE(parsed, nullptr);
        return parsed;
    }
    static uint32_t Reason(const rsvpBytesT &datagram)
    {
        uint32_t reason = 0;
        Parse(datagram, &reason);
        return reason;
    }
    static rsvpTestMsg Path() { return rsvpTestPath(DEST_f, UDP_f, PORT_f, SENDER_f, 4000, SENDER_f); }
    static rsvpTestMsg Resv(uint8_t style = RSVP_STYLE_FF)
    {
        return rsvpTestResv(DEST_f, UDP_f, PORT_f, HOST20, IfCode(VID20), style);
    }
    static rsvpBytesT Raw(const rsvpTestMsg &msg) { return msg.Datagram(SENDER_f, DEST_f); }
};

// The first `size` bytes of a datagram.
rsvpBytesT cut_f(const rsvpBytesT &datagram, size_t size)
{
    return rsvpBytesT(datagram.begin(), datagram.begin() + static_cast<std::ptrdiff_t>(size));
}

// A body of `words` words for a TSPEC or ADSPEC of that size.
rsvpBytesT words_f(uint32_t words)
{
    return rsvpBytesT(words * 4, 0);
}

TEST_F(rsvpWireParseTest, EachReasonInItsPlace)
{
    struct caseT {
        const char *what;
        std::function<rsvpBytesT()> datagram;
        uint32_t reason;
    };
    const auto resvFf = [] { return Resv().FlowspecCl().FilterSpec(SENDER_f, 4000); };
    const caseT cases[] = {
        {"a Path", [] { return Raw(Path()); }, RSVP_PARSE_OK},
        {"an FF Resv", [&] { return Raw(resvFf()); }, RSVP_PARSE_OK},
        {"inside UDP", [] { return Path().UdpDatagram(SENDER_f, DEST_f); }, RSVP_PARSE_OK},
        {"version 2", [] { return Raw(Path().VersionFlags(0x20)); }, RSVP_PARSE_VERSION},
        {"flags do not matter", [] { return Raw(Path().VersionFlags(0x11)); }, RSVP_PARSE_OK},
        {"a wrong checksum", [] { return Raw(Path().Checksum(0x1234)); }, RSVP_PARSE_CHECKSUM},
        {"length past the buffer", [] { return Raw(Path().Length(200)); }, RSVP_PARSE_LENGTH},
        {"length 3", [] { return Raw(Path().Length(3)); }, RSVP_PARSE_LENGTH},
        // The checksum of the first word alone (the field as 0): the
        // objects behind the length are not looked at.
        {"length 4", [] { return Raw(Path().Length(4).Checksum(0xEFFE)); }, RSVP_PARSE_NO_SESSION},
        {"header cut by the buffer", [] { return cut_f(Raw(Path()), 28); },
         RSVP_PARSE_LENGTH},
        {"one byte of message", [] { return cut_f(Raw(Path()), 25); }, RSVP_PARSE_LENGTH},
        {"no room for the UDP header", [] { return cut_f(Path().UdpDatagram(SENDER_f, DEST_f), 24); },
         RSVP_PARSE_LENGTH},
        {"object length 6", [] { return Raw(Path().Raw(200, 1, {1, 2}, 6)); }, RSVP_PARSE_LENGTH},
        {"object length 0", [] { return Raw(Path().Raw(200, 1, {}, 0)); }, RSVP_PARSE_LENGTH},
        {"object past the message", [] { return Raw(Path().Raw(200, 1, {0, 0, 0, 0}, 12)); }, RSVP_PARSE_LENGTH},
        {"a Path with a STYLE", [] { return Raw(Path().Style(RSVP_STYLE_FF)); }, RSVP_PARSE_BAD_OBJECT},
        {"a Path with a FLOWSPEC", [] { return Raw(Path().FlowspecCl()); }, RSVP_PARSE_BAD_OBJECT},
        {"a PathTear with a FILTER_SPEC",
         [] { return Raw(rsvpTestMsg(RSVP_MSG_PATH_TEAR).Session(DEST_f, UDP_f, PORT_f).FilterSpec(SENDER_f, 1)); },
         RSVP_PARSE_BAD_OBJECT},
        {"a Resv with a SENDER_TEMPLATE", [&] { return Raw(resvFf().SenderTemplate(SENDER_f, 4000)); },
         RSVP_PARSE_BAD_OBJECT},
        {"a ResvConf with an ADSPEC", [] { return Raw(rsvpTestMsg(RSVP_MSG_RESV_CONF).Session(DEST_f, UDP_f, PORT_f).Adspec()); },
         RSVP_PARSE_BAD_OBJECT},
        {"a FLOWSPEC before the STYLE",
         [] { return Raw(rsvpTestMsg(RSVP_MSG_RESV).Session(DEST_f, UDP_f, PORT_f).FlowspecCl().Style(RSVP_STYLE_WF)); },
         RSVP_PARSE_ORDER},
        {"a Resv's FILTER_SPEC before any FLOWSPEC",
         [] { return Raw(Resv().FilterSpec(SENDER_f, 4000).FlowspecCl()); }, RSVP_PARSE_ORDER},
        {"a ResvTear's FILTER_SPEC before any FLOWSPEC",
         [] {
             return Raw(rsvpTestMsg(RSVP_MSG_RESV_TEAR).Session(DEST_f, UDP_f, PORT_f).Hop(HOST20, 0)
                            .Style(RSVP_STYLE_FF).FilterSpec(SENDER_f, 4000).FlowspecCl());
         },
         RSVP_PARSE_OK},
        {"class 20", [] { return Raw(Path().Raw(20, 1, {0, 0, 0, 0})); }, RSVP_PARSE_UNKNOWN_OBJECT},
        {"class 0", [] { return Raw(Path().Raw(0, 1, {})); }, RSVP_PARSE_UNKNOWN_OBJECT},
        {"class 2", [] { return Raw(Path().Raw(2, 1, {})); }, RSVP_PARSE_UNKNOWN_OBJECT},
        {"class 127", [] { return Raw(Path().Raw(127, 1, {})); }, RSVP_PARSE_UNKNOWN_OBJECT},
        {"class 150 ignored", [] { return Raw(Path().Raw(150, 3, {1, 2, 3, 4})); }, RSVP_PARSE_OK},
        {"class 200 carried", [] { return Raw(Path().Raw(200, 3, {1, 2, 3, 4})); }, RSVP_PARSE_OK},
        {"INTEGRITY and POLICY_DATA",
         [] { return Raw(Path().Raw(RSVP_CLASS_INTEGRITY, 1, {1, 2, 3, 4}).Raw(RSVP_CLASS_POLICY_DATA, 1, {})); },
         RSVP_PARSE_OK},
        {"no SESSION", [] { return Raw(rsvpTestMsg(RSVP_MSG_PATH).Hop(SENDER_f, 0).TimeValues()); },
         RSVP_PARSE_NO_SESSION},
        {"a Resv without STYLE",
         [] { return Raw(rsvpTestMsg(RSVP_MSG_RESV).Session(DEST_f, UDP_f, PORT_f).Hop(HOST20, 0)); },
         RSVP_PARSE_NO_STYLE},
        {"a Resv without a flow descriptor", [] { return Raw(Resv()); }, RSVP_PARSE_NO_FLOW_DESC},
        {"a ResvErr without a flow descriptor",
         [] { return Raw(rsvpTestMsg(RSVP_MSG_RESV_ERR).Session(DEST_f, UDP_f, PORT_f).ErrorSpec(OWN20, 0, 1, 2).Style(RSVP_STYLE_WF)); },
         RSVP_PARSE_NO_FLOW_DESC},
        {"a ResvTear without a flow descriptor",
         [] { return Raw(rsvpTestMsg(RSVP_MSG_RESV_TEAR).Session(DEST_f, UDP_f, PORT_f).Style(RSVP_STYLE_WF)); },
         RSVP_PARSE_OK},
        {"style 19", [] { return Raw(Resv(19).FlowspecCl()); }, RSVP_PARSE_BAD_STYLE},
        {"a WF Resv", [] { return Raw(Resv(RSVP_STYLE_WF).FlowspecCl()); }, RSVP_PARSE_OK},
        {"a ResvErr of two flow descriptors",
         [] {
             return Raw(rsvpTestMsg(RSVP_MSG_RESV_ERR).Session(DEST_f, UDP_f, PORT_f).ErrorSpec(OWN20, 0, 1, 2)
                            .Style(RSVP_STYLE_FF).FlowspecCl().FilterSpec(SENDER_f, 1).FilterSpec(SENDER2_f, 1));
         },
         RSVP_PARSE_RESV_ERR_FLOWS},
        // Bodies the processing reads field by field must hold them; bodies
        // stored in records must fit them (SENDER_TSPEC 8 words, FLOWSPEC
        // 11, ADSPEC 23).
        {"a SESSION of 4 bytes", [] { return Raw(rsvpTestMsg(RSVP_MSG_PATH).Raw(RSVP_CLASS_SESSION, 1, {1, 2, 3, 4})); },
         RSVP_PARSE_LENGTH},
        {"an RSVP_HOP of 4 bytes", [] { return Raw(Path().Raw(RSVP_CLASS_HOP, 1, {1, 2, 3, 4})); }, RSVP_PARSE_LENGTH},
        {"an empty TIME_VALUES", [] { return Raw(Path().Raw(RSVP_CLASS_TIME_VALUES, 1, {})); }, RSVP_PARSE_LENGTH},
        {"a SENDER_TSPEC of 8 words", [] { return Raw(Path().Raw(RSVP_CLASS_SENDER_TSPEC, 2, words_f(8))); },
         RSVP_PARSE_OK},
        {"a SENDER_TSPEC of 9 words", [] { return Raw(Path().Raw(RSVP_CLASS_SENDER_TSPEC, 2, words_f(9))); },
         RSVP_PARSE_LENGTH},
        {"an ADSPEC of 23 words", [] { return Raw(Path().Raw(RSVP_CLASS_ADSPEC, 2, words_f(23))); }, RSVP_PARSE_OK},
        {"an ADSPEC of 24 words", [] { return Raw(Path().Raw(RSVP_CLASS_ADSPEC, 2, words_f(24))); },
         RSVP_PARSE_LENGTH},
        {"a Guaranteed FLOWSPEC", [] { return Raw(Resv().FlowspecGuaranteed({}, 1000, 10).FilterSpec(SENDER_f, 1)); },
         RSVP_PARSE_OK},
        {"a FLOWSPEC of 12 words", [] { return Raw(Resv().Raw(RSVP_CLASS_FLOWSPEC, 2, words_f(12))); },
         RSVP_PARSE_LENGTH},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Reason(c.datagram()), c.reason) << c.what << ": " << rsvpParseReasonText(Reason(c.datagram()));
}

TEST_F(rsvpWireParseTest, TheFirstFailingStepGivesTheReason)
{
    // A bad version wins over a bad checksum, a bad checksum over a bad
    // object, an early bad object over a missing SESSION.
    EXPECT_EQ(Reason(Raw(Path().VersionFlags(0x20).Checksum(1))), RSVP_PARSE_VERSION);
    EXPECT_EQ(Reason(Raw(Path().Style(RSVP_STYLE_FF).Checksum(1))), RSVP_PARSE_CHECKSUM);
    EXPECT_EQ(Reason(Raw(rsvpTestMsg(RSVP_MSG_PATH).Raw(20, 1, {}).Style(RSVP_STYLE_FF))), RSVP_PARSE_UNKNOWN_OBJECT);
    EXPECT_EQ(Reason(Raw(rsvpTestMsg(RSVP_MSG_PATH).Style(RSVP_STYLE_FF))), RSVP_PARSE_BAD_OBJECT);
    // Bytes behind the RSVP length are not the message's: an unknown
    // object there is not seen.
    rsvpBytesT datagram = Raw(Path());
    for (uint8_t byte : {0, 4, 20, 1})
        datagram.push_back(byte);
    datagram[3] = static_cast<uint8_t>(datagram.size());
    EXPECT_EQ(Reason(datagram), RSVP_PARSE_OK);
}

TEST_F(rsvpWireParseTest, AnUnknownObjectIsNamedAndTheObjectListsHoldWhatIsKept)
{
    uint32_t reason = 0;
    parsedT unknown = Parse(Raw(Path().Raw(20, 7, {})), &reason);
    ASSERT_EQ(reason, RSVP_PARSE_UNKNOWN_OBJECT);
    EXPECT_EQ(unknown->unknownClass, 20);
    EXPECT_EQ(unknown->unknownCType, 7);

    parsedT kept = Parse(Raw(Path().Raw(200, 3, {9, 9, 9, 9}).Raw(150, 1, {}).Raw(RSVP_CLASS_POLICY_DATA, 1, {5, 5, 5, 5})
                                 .Raw(255, 1, {})),
                         &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_EQ(utlListCountGet(kept->forwardObjects), 2u);
    const auto *first = reinterpret_cast<const uint8_t *>(utlListGetFirst(kept->forwardObjects));
    EXPECT_EQ(first[2], 200);
    EXPECT_EQ(first[4], 9);
    EXPECT_EQ(utlListCountGet(kept->policyObjects), 1u);
    EXPECT_EQ(kept->messageType, RSVP_MSG_PATH);
    EXPECT_NE(kept->senderTemplate.body, nullptr);
    EXPECT_EQ(kept->senderTspec.length, 32u);
    EXPECT_EQ(kept->udp, nullptr);
}

TEST_F(rsvpWireParseTest, ObjectsAreReadWhereTheyLie)
{
    uint32_t reason = 0;
    parsedT resv = Parse(Raw(Resv(RSVP_STYLE_SE).ResvConfirm(HOST20).Scope({SENDER_f, SENDER2_f}).FlowspecCl()
                                 .FilterSpec(SENDER_f, 4000)),
                         &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    rsvpSessionKeyT key{};
    ASSERT_EQ(rsvpObjSessionGet(resv.get(), &key), 1u);
    EXPECT_EQ(key.destAddress, DEST_f);
    EXPECT_EQ(key.protocolId, UDP_f);
    EXPECT_EQ(key.destPort, PORT_f);
    uint32_t hop = 0;
    uint32_t lih = 0;
    ASSERT_EQ(rsvpObjHopGet(resv.get(), &hop, &lih), 1u);
    EXPECT_EQ(hop, HOST20);
    EXPECT_EQ(lih, IfCode(VID20));
    EXPECT_EQ(rsvpObjRefreshGet(resv.get()), RSVP_REFRESH_PERIOD);
    EXPECT_EQ(rsvpObjStyleGet(resv.get()), RSVP_STYLE_SE);
    EXPECT_EQ(rsvpObjConfirmGet(resv.get()), HOST20);
    ASSERT_EQ(rsvpObjScopeCount(resv.get()), 2u);
    EXPECT_EQ(rsvpObjScopeAddress(resv.get(), 1), SENDER2_f);
    EXPECT_EQ(rsvpObjScopeAddress(resv.get(), 2), 0u);
    rsvpErrorSpecT spec{};
    EXPECT_EQ(rsvpObjErrorSpecGet(resv.get(), &spec), 0u);

    parsedT udp = Parse(Path().UdpDatagram(SENDER_f, DEST_f), &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_NE(udp->udp, nullptr);
    EXPECT_EQ(udp->rsvp, udp->udp + 8);
    rsvpFilterT sender{};
    ASSERT_EQ(rsvpObjFilterGet(udp->senderTemplate, &sender), 1u);
    EXPECT_EQ(sender.address, SENDER_f);
    EXPECT_EQ(sender.port, 4000);
}

TEST_F(rsvpWireParseTest, FlowDescriptorsByStyle)
{
    uint32_t reason = 0;
    // FF: one FLOWSPEC and three FILTER_SPECs are three descriptors that
    // share the one flowspec.
    parsedT ff = Parse(Raw(Resv().FlowspecCl().FilterSpec(SENDER_f, 1).FilterSpec(SENDER2_f, 2).FilterSpec(SENDER3_f, 3)),
                       &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_EQ(ff->flowDescCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ff->flowDesc[i].flowspec.body, ff->flowDesc[0].flowspec.body) << i;
        EXPECT_EQ(utlListCountGet(ff->flowDesc[i].filterList), 1u) << i;
    }
    EXPECT_NE(ff->flowDesc[0].flowspec.body, nullptr);
    EXPECT_EQ(rsvpFilterListHas(ff->flowDesc[1].filterList, SENDER2_f, 2), 1u);

    // Two FF descriptors written out, each its own flowspec.
    parsedT two = Parse(Raw(Resv().FlowspecCl().FilterSpec(SENDER_f, 1).FlowspecCl({500}).FilterSpec(SENDER2_f, 2)),
                        &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_EQ(two->flowDescCount, 2u);
    EXPECT_NE(two->flowDesc[0].flowspec.body, two->flowDesc[1].flowspec.body);

    // SE: the filters join the one descriptor, a repeated one only once.
    parsedT se = Parse(Raw(Resv(RSVP_STYLE_SE).FlowspecCl().FilterSpec(SENDER_f, 1).FilterSpec(SENDER2_f, 2)
                               .FilterSpec(SENDER_f, 1)),
                       &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_EQ(se->flowDescCount, 1u);
    EXPECT_EQ(utlListCountGet(se->flowDesc[0].filterList), 2u);

    // A ResvTear naming senders only: descriptors without a flowspec.
    parsedT tear = Parse(Raw(rsvpTestMsg(RSVP_MSG_RESV_TEAR).Session(DEST_f, UDP_f, PORT_f).Hop(HOST20, 0)
                                 .Style(RSVP_STYLE_FF).FilterSpec(SENDER_f, 1).FilterSpec(SENDER2_f, 2)),
                         &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_EQ(tear->flowDescCount, 2u);
    EXPECT_EQ(tear->flowDesc[0].flowspec.body, nullptr);
    EXPECT_EQ(tear->flowDesc[1].flowspec.body, nullptr);
}

TEST_F(rsvpWireParseTest, AtMost158FlowDescriptors)
{
    rsvpTestMsg full = Resv();
    for (uint32_t i = 0; i < RSVP_FLOWDESC_MAX; ++i)
        full.FlowspecCl().FilterSpec(SENDER_f, static_cast<uint16_t>(i + 1));
    uint32_t reason = 0;
    parsedT parsed = Parse(Raw(full), &reason);
    EXPECT_EQ(reason, RSVP_PARSE_OK);
    EXPECT_EQ(parsed->flowDescCount, RSVP_FLOWDESC_MAX);
    parsed.reset();
    EXPECT_EQ(Reason(Raw(full.FlowspecCl())), RSVP_PARSE_LENGTH) << "a 159th FLOWSPEC";

    // The FF shorthand stops opening descriptors at 158: further filters
    // join the last one.
    rsvpTestMsg shorthand = Resv().FlowspecCl();
    for (uint32_t i = 0; i < RSVP_FLOWDESC_MAX + 2; ++i)
        shorthand.FilterSpec(SENDER_f, static_cast<uint16_t>(i + 1));
    parsed = Parse(Raw(shorthand), &reason);
    ASSERT_EQ(reason, RSVP_PARSE_OK);
    ASSERT_EQ(parsed->flowDescCount, RSVP_FLOWDESC_MAX);
    EXPECT_EQ(utlListCountGet(parsed->flowDesc[RSVP_FLOWDESC_MAX - 1].filterList), 3u);
}

TEST_F(rsvpWireParseTest, TheRecordComesBackInEveryCaseAndGivesEverythingBack)
{
    const uint32_t buffers = monoAppBufferFreeCountGet();
    const uint32_t lists = utlListHandlesInUseGet();
    const uint32_t records = RecordsInUse();
    for (const rsvpBytesT &datagram :
         {Raw(Resv().FlowspecCl().FilterSpec(SENDER_f, 1).FilterSpec(SENDER2_f, 2).Raw(200, 1, {})),
          Raw(Resv().FlowspecCl().FilterSpec(SENDER_f, 1).Raw(20, 1, {})), Raw(Path().Checksum(7)),
          cut_f(Raw(Path()), 10), Raw(Path().Raw(200, 1, rsvpBytesT(2000, 7)))}) {
        uint32_t reason = 0;
        parsedT parsed = Parse(datagram, &reason);
        ASSERT_NE(parsed, nullptr);
        EXPECT_NE(parsed->packet, nullptr);
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffers);
    EXPECT_EQ(utlListHandlesInUseGet(), lists);
    EXPECT_EQ(RecordsInUse(), records);
    EXPECT_STREQ(rsvpParseReasonText(RSVP_PARSE_OK), "Ok");
    EXPECT_STREQ(rsvpParseReasonText(RSVP_PARSE_ORDER), "Out of Order Object");
    EXPECT_STREQ(rsvpParseReasonText(RSVP_PARSE_RESV_ERR_FLOWS), "More than one Flow Desc in Resv Err");
}

}  // namespace
