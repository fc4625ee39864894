// Path attribute parsing: a table of attribute fields from external,
// internal and confederation peers with the record, the drop or the
// UPDATE Message Error each gives; every length from the wire checked
// before it is read, nothing read past the field, nothing left behind.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bgp_unit.h"
#include "cmd_driver.h"
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t UNIT = ipgAddr(198, 18, 1, 1);
constexpr uint32_t EXTERNAL = ipgAddr(198, 18, 1, 2);  // AS 65002, on the shared subnet
constexpr uint32_t MULTIHOP = ipgAddr(198, 18, 9, 2);  // AS 65003, off it
constexpr uint32_t INTERNAL = ipgAddr(198, 18, 1, 3);  // AS 65001
constexpr uint32_t CONFED = ipgAddr(198, 18, 1, 4);    // a confederation member
constexpr uint32_t ROUTER_ID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t CLUSTER_ID = ipgAddr(198, 18, 0, 9);

// Bytes after the field: the NLRI, which parsing must never read.
const bgpBytesT NLRI = {24, 198, 18, 41};

bgpBytesT Attr(uint8_t flags, uint8_t type, const bgpBytesT &value)
{
    bgpBytesT bytes = {flags, type};
    if ((flags & BGP_ATTR_EXTENDED) != 0)
        bytes.push_back(static_cast<uint8_t>(value.size() >> 8));
    bytes.push_back(static_cast<uint8_t>(value.size()));
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

bgpBytesT Cat(std::initializer_list<bgpBytesT> pieces)
{
    bgpBytesT bytes;
    for (const bgpBytesT &piece : pieces)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

bgpBytesT Ip(uint32_t address)
{
    return {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
            static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
}

const bgpBytesT ORIGIN_IGP = Attr(0x40, 1, {0});
const bgpBytesT PATH_65002 = Attr(0x40, 2, {2, 1, 0xFD, 0xEA});
bgpBytesT NextHop(uint32_t address) { return Attr(0x40, 3, Ip(address)); }
// ORIGIN, an AS path and a next hop on the shared subnet, before the rest.
bgpBytesT With(const bgpBytesT &rest, const bgpBytesT &path = PATH_65002)
{
    return Cat({ORIGIN_IGP, path, NextHop(EXTERNAL), rest});
}

enum class outcomeT { ACCEPTED, DROPPED, ERROR };

struct caseT {
    const char *name;
    uint32_t peer;
    bgpBytesT field;
    outcomeT outcome;
    uint8_t subcode = 0;  // of code 3, or of code 6 with cease
    std::function<void(const bgpPathAttribT *)> check = nullptr;
    bool cease = false;
};

std::vector<uint16_t> PathNumbers(const bgpPathAttribT *attrib)
{
    std::vector<uint16_t> numbers;
    utlListIterT iterator;
    utlListIterInit(&iterator, attrib->asPathList->segments);
    while (utlListIterValid(&iterator)) {
        const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(utlListIterGet(&iterator));
        numbers.push_back(segment->segType);
        numbers.insert(numbers.end(), segment->asNumbers, segment->asNumbers + segment->numAs);
    }
    return numbers;
}

std::vector<uint32_t> ListValues(utlListT list)
{
    std::vector<uint32_t> values;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator))
        values.push_back(static_cast<uint32_t>(utlListIterGet(&iterator)));
    return values;
}

class bgpAttrTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        VlanNetwork(1, UNIT, 0xFFFFFF00);
        bgpGlobal_g.routerId = ROUTER_ID;
        const struct {
            uint32_t address;
            uint32_t as;
            uint8_t type;  // as enabling the peer would set it
        } peers[] = {{EXTERNAL, 65002, BGP_PEER_TYPE_EXTERNAL},
                     {MULTIHOP, 65003, BGP_PEER_TYPE_EXTERNAL},
                     {INTERNAL, 65001, BGP_PEER_TYPE_INTERNAL},
                     {CONFED, 65010, BGP_PEER_TYPE_CONFED}};
        for (const auto &p : peers) {
            bgpPeerT *peer = Peer(p.address, p.as);
            ASSERT_NE(peer, nullptr);
            peer->peerType = p.type;
            peer->localAddress = UNIT;
        }
        before_ = bgpDbUsage();
    }
    void TearDown() override
    {
        bgpGlobal_g.clusterId = 0;
        bgpTest::TearDown();
    }

    // Parses the field followed by the NLRI bytes; the record is checked and
    // put, and the pools must be back where they were.
    void Run(const caseT &c)
    {
        SCOPED_TRACE(c.name);
        bgpPeerT *peer = bgpPeerFind(c.peer);
        peer->errorCode = 0;
        peer->errorSubcode = 0;
        utlDtmsgT *message = utlDtmsgCreate();
        utlDtmsgBytesPut(message, c.field.data(), static_cast<uint32_t>(c.field.size()));
        utlDtmsgBytesPut(message, NLRI.data(), static_cast<uint32_t>(NLRI.size()));
        utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
        uint32_t drop = 0;
        uint8_t seen[BGP_ATTR_TYPES_BYTES];
        bgpPathAttribT *attrib =
            bgpUpdtProcessPathAttributes(peer, reader, static_cast<uint32_t>(c.field.size()), &drop, seen);
        EXPECT_LE(NLRI.size(), reader->place.messageLeft) << "read past the field";
        switch (c.outcome) {
        case outcomeT::ACCEPTED:
            ASSERT_NE(attrib, nullptr);
            EXPECT_EQ(reader->place.messageLeft, NLRI.size()) << "not at the field's end";
            EXPECT_EQ(peer->errorCode, 0);
            if (c.check)
                c.check(attrib);
            break;
        case outcomeT::DROPPED:
            EXPECT_EQ(attrib, nullptr);
            EXPECT_EQ(drop, 1u);
            EXPECT_EQ(peer->errorCode, 0);
            break;
        case outcomeT::ERROR:
            EXPECT_EQ(attrib, nullptr);
            EXPECT_EQ(drop, 0u);
            EXPECT_EQ(peer->errorCode, c.cease ? BGP_ERR_CEASE : BGP_ERR_UPDATE);
            EXPECT_EQ(peer->errorSubcode, c.subcode);
            break;
        }
        bgpDbPathAttribPut(attrib);
        utlDtmsgReaderFree(reader);
        utlDtmsgFree(message);
        EXPECT_EQ(bgpDbUsage(), before_) << "a record or list was left behind";
    }

    std::vector<uint32_t> before_;
};

TEST_F(bgpAttrTest, EveryAttributeIsStoredAsReceived)
{
    const caseT cases[] = {
        {"the three mandatory ones", EXTERNAL, With({}), outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) {
             EXPECT_EQ(a->origin, 0);
             EXPECT_EQ(PathNumbers(a), (std::vector<uint16_t>{BGP_AS_SEQUENCE, 65002}));
             EXPECT_EQ(a->nextHop, EXTERNAL);
             EXPECT_EQ(a->communityList, nullptr);
             EXPECT_EQ(a->clusterList, nullptr);
         }},
        {"in any order, AS_PATH with Extended Length", EXTERNAL,
         Cat({NextHop(EXTERNAL), Attr(0x50, 2, {1, 2, 0, 9, 0, 7, 2, 1, 0xFD, 0xEA}), Attr(0x40, 1, {2})}),
         outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) {
             EXPECT_EQ(a->origin, 2);
             EXPECT_EQ(PathNumbers(a), (std::vector<uint16_t>{BGP_AS_SET, 7, 9, BGP_AS_SEQUENCE, 65002}));
         }},
        {"an empty AS_PATH and empty segments", INTERNAL,
         Cat({ORIGIN_IGP, Attr(0x40, 2, {2, 0}), NextHop(INTERNAL)}), outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) { EXPECT_EQ(PathNumbers(a), std::vector<uint16_t>{}); }},
        {"MED, LOCAL_PREF, ATOMIC_AGGREGATE, AGGREGATOR from an internal peer", INTERNAL,
         With(Cat({Attr(0x80, 4, {0, 0, 0, 7}), Attr(0x40, 5, {0, 0, 0, 200}), Attr(0x40, 6, {}),
                   Attr(0xE0, 7, Cat({{0xFD, 0xEB}, Ip(EXTERNAL)}))})),
         outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) {
             EXPECT_EQ(a->med, 7u);
             EXPECT_EQ(a->flags, BGP_ATTR_FLAG_MED);
             EXPECT_EQ(a->localPref, 200u);
             EXPECT_EQ(a->atomicAggregate, 1);
             EXPECT_EQ(a->aggregatorAs, 65003);
             EXPECT_EQ(a->aggregatorAddr, EXTERNAL);
         }},
        {"LOCAL_PREF from an external peer is ignored", EXTERNAL, With(Attr(0x40, 5, {0, 0, 0, 200})),
         outcomeT::ACCEPTED, 0, [](const bgpPathAttribT *a) { EXPECT_EQ(a->localPref, 0u); }},
        {"communities ascending, value 0 not stored, well-known ones flagged", EXTERNAL,
         With(Attr(0xC0, 8, Cat({Ip(0xFDEA000A), Ip(0), Ip(0xFFFFFF01), Ip(0xFFFFFF02), Ip(0x00010002)}))),
         outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) {
             ASSERT_NE(a->communityList, nullptr);
             EXPECT_EQ(ListValues(a->communityList->communities),
                       (std::vector<uint32_t>{0x00010002, 0xFDEA000A, 0xFFFFFF01, 0xFFFFFF02}));
             EXPECT_EQ(a->flags, BGP_ATTR_FLAG_NO_EXPORT | BGP_ATTR_FLAG_NO_ADVERTISE);
         }},
        {"communities of only zeros leave none", EXTERNAL, With(Attr(0xC0, 8, Ip(0))), outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) { EXPECT_EQ(a->communityList, nullptr); }},
        {"ORIGINATOR_ID and CLUSTER_LIST from an internal peer", INTERNAL,
         With(Cat({Attr(0x80, 9, Ip(INTERNAL)), Attr(0x80, 10, Cat({Ip(5), Ip(6)}))})), outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) {
             EXPECT_EQ(a->originatorId, INTERNAL);
             EXPECT_EQ(a->originatorPresent, 1);
             EXPECT_EQ(ListValues(a->clusterList), (std::vector<uint32_t>{5, 6}));
         }},
        {"optional transitive type 200 carried with Partial; non-transitive skipped", EXTERNAL,
         With(Cat({Attr(0xC0, 200, {1, 2, 3}), Attr(0x80, 201, {9, 9}), Attr(0xD0, 0, {4})})), outcomeT::ACCEPTED,
         0,
         [](const bgpPathAttribT *a) {
             ASSERT_NE(a->unknownList, nullptr);
             std::vector<uint8_t> types;
             utlListIterT iterator;
             utlListIterInit(&iterator, a->unknownList->attribs);
             while (utlListIterValid(&iterator))
                 types.push_back(reinterpret_cast<const bgpUnknownAttribT *>(utlListIterGet(&iterator))->attrType);
             EXPECT_EQ(types, (std::vector<uint8_t>{0, 200}));
         }},
        {"a transitive value too long to keep is skipped", EXTERNAL, With(Attr(0xD0, 200, bgpBytesT(501, 7))),
         outcomeT::ACCEPTED, 0, [](const bgpPathAttribT *a) { EXPECT_EQ(a->unknownList, nullptr); }},
        {"next hop of an external peer off the subnet equal to its address", MULTIHOP,
         Cat({ORIGIN_IGP, Attr(0x40, 2, {2, 1, 0xFD, 0xEB}), NextHop(MULTIHOP)}), outcomeT::ACCEPTED},
        {"next hop of an internal peer off the subnet", INTERNAL,
         Cat({ORIGIN_IGP, PATH_65002, NextHop(ipgAddr(198, 18, 43, 1))}), outcomeT::ACCEPTED},
        {"AS_CONFED_SEQUENCE first from a confederation peer", CONFED,
         Cat({ORIGIN_IGP, Attr(0x40, 2, {3, 1, 0xFE, 0x00, 2, 1, 0xFD, 0xEA}), NextHop(CONFED)}),
         outcomeT::ACCEPTED, 0,
         [](const bgpPathAttribT *a) {
             EXPECT_EQ(PathNumbers(a), (std::vector<uint16_t>{BGP_AS_CONFED_SEQUENCE, 65024, BGP_AS_SEQUENCE, 65002}));
         }},
    };
    for (const caseT &c : cases)
        Run(c);
}

TEST_F(bgpAttrTest, TransitiveUnknownAttributesKeepTheirValueWithPartialSet)
{
    Run({"type 200", EXTERNAL, With(Attr(0xC0, 200, {1, 2, 3})), outcomeT::ACCEPTED, 0, [](const bgpPathAttribT *a) {
             ASSERT_NE(a->unknownList, nullptr);
             const auto *u = reinterpret_cast<const bgpUnknownAttribT *>(utlListGetFirst(a->unknownList->attribs));
             ASSERT_NE(u, nullptr);
             EXPECT_EQ(u->attrType, 200);
             EXPECT_EQ(u->attrFlags, 0xE0);
             EXPECT_EQ(u->attrLength, 3);
             EXPECT_EQ(std::memcmp(u->attrData, "\x01\x02\x03", 3), 0);
         }});
}

TEST_F(bgpAttrTest, MissingMandatoryAttributesAreNamedInTheTrace)
{
    bgpPeerT *peer = bgpPeerFind(EXTERNAL);
    peer->config.debugOutput = CONSOLE;
    peer->config.debugOptions = BGP_DEBUG_UPDATE;
    cmdDriverDiscard();
    Run({"no AS_PATH", EXTERNAL, Cat({ORIGIN_IGP, NextHop(EXTERNAL)}), outcomeT::ERROR, BGP_SUB_MISSING_WELL_KNOWN});
    const std::string text = cmdDriverCollect().text(CONSOLE);
    EXPECT_NE(text.find("failed to see mandatory attribute AS Path \r\n"), std::string::npos) << text;
    EXPECT_EQ(peer->notificationData[0], BGP_ATTR_AS_PATH);
}

TEST_F(bgpAttrTest, LoopsDropTheUpdateWithoutAnError)
{
    bgpGlobal_g.clusterId = CLUSTER_ID;
    const uint32_t clusterLoops = bgpUpdtCounters_g.clusterListLoops;
    const caseT cases[] = {
        {"local AS in an AS_SET", EXTERNAL, With({}, Attr(0x40, 2, {2, 1, 0xFD, 0xEA, 1, 2, 0, 5, 0xFD, 0xE9})),
         outcomeT::DROPPED},
        {"local AS in an AS_SEQUENCE", EXTERNAL, With({}, Attr(0x40, 2, {2, 2, 0xFD, 0xEA, 0xFD, 0xE9})),
         outcomeT::DROPPED},
        {"own cluster id in CLUSTER_LIST", INTERNAL, With(Attr(0x80, 10, Cat({Ip(5), Ip(CLUSTER_ID)}))),
         outcomeT::DROPPED},
        {"cluster id 0", INTERNAL, With(Attr(0x80, 10, Ip(0))), outcomeT::DROPPED},
        {"ORIGINATOR_ID of the router", INTERNAL, With(Attr(0x80, 9, Ip(ROUTER_ID))), outcomeT::DROPPED},
    };
    for (const caseT &c : cases)
        Run(c);
    EXPECT_EQ(bgpUpdtCounters_g.clusterListLoops, clusterLoops + 2);
    // Without a cluster id of its own the router id is the loop.
    bgpGlobal_g.clusterId = 0;
    Run({"router id in CLUSTER_LIST", INTERNAL, With(Attr(0x80, 10, Ip(ROUTER_ID))), outcomeT::DROPPED});
    Run({"the cluster id once unset", INTERNAL, With(Attr(0x80, 10, Ip(CLUSTER_ID))), outcomeT::ACCEPTED});
}

TEST_F(bgpAttrTest, ErrorsGiveTheirSubcode)
{
    const uint32_t seenTwice = bgpUpdtCounters_g.attribSeenTwice;
    const uint32_t missing = bgpUpdtCounters_g.missingMandatory;
    const caseT cases[] = {
        {"ORIGIN twice", EXTERNAL, With(ORIGIN_IGP), outcomeT::ERROR, BGP_SUB_MALFORMED_ATTR_LIST},
        {"no AS_PATH", EXTERNAL, Cat({ORIGIN_IGP, NextHop(EXTERNAL)}), outcomeT::ERROR, BGP_SUB_MISSING_WELL_KNOWN},
        {"ORIGIN with Extended Length", EXTERNAL, Cat({Attr(0x50, 1, {0}), PATH_65002, NextHop(EXTERNAL)}),
         outcomeT::ERROR, BGP_SUB_ATTR_FLAGS},
        {"ORIGIN of length 2", EXTERNAL, Cat({Attr(0x40, 1, {0, 0}), PATH_65002, NextHop(EXTERNAL)}), outcomeT::ERROR,
         BGP_SUB_ATTR_LENGTH},
        {"ORIGIN 3", EXTERNAL, Cat({Attr(0x40, 1, {3}), PATH_65002, NextHop(EXTERNAL)}), outcomeT::ERROR,
         BGP_SUB_INVALID_ORIGIN},
        {"optional AS_PATH", EXTERNAL, Cat({ORIGIN_IGP, Attr(0xC0, 2, {}), NextHop(EXTERNAL)}), outcomeT::ERROR,
         BGP_SUB_ATTR_FLAGS},
        {"AS_CONFED_SEQUENCE from an external peer", EXTERNAL, With({}, Attr(0x40, 2, {3, 1, 0xFD, 0xEA})),
         outcomeT::ERROR, BGP_SUB_MALFORMED_AS_PATH},
        {"AS_CONFED_SET after a sequence", CONFED, With({}, Attr(0x40, 2, {2, 1, 0xFD, 0xEA, 4, 1, 0, 5})),
         outcomeT::ERROR, BGP_SUB_MALFORMED_AS_PATH},
        {"segment type 5", EXTERNAL, With({}, Attr(0x40, 2, {5, 1, 0xFD, 0xEA})), outcomeT::ERROR,
         BGP_SUB_MALFORMED_AS_PATH},
        {"next hop 0.0.0.0", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(0)}), outcomeT::ERROR,
         BGP_SUB_INVALID_NEXT_HOP},
        {"next hop of the router", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(UNIT)}), outcomeT::ERROR,
         BGP_SUB_INVALID_NEXT_HOP},
        {"next hop of an external peer off the subnet", MULTIHOP,
         Cat({ORIGIN_IGP, Attr(0x40, 2, {2, 1, 0xFD, 0xEB}), NextHop(ipgAddr(198, 18, 9, 3))}), outcomeT::ERROR,
         BGP_SUB_INVALID_NEXT_HOP},
        {"NEXT_HOP of length 3", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002, Attr(0x40, 3, {198, 18, 1})}), outcomeT::ERROR,
         BGP_SUB_ATTR_LENGTH},
        {"transitive MED", EXTERNAL, With(Attr(0xC0, 4, {0, 0, 0, 1})), outcomeT::ERROR, BGP_SUB_ATTR_FLAGS},
        {"AGGREGATOR of length 4", EXTERNAL, With(Attr(0xC0, 7, {0, 1, 2, 3})), outcomeT::ERROR, BGP_SUB_ATTR_LENGTH},
        {"COMMUNITIES of length 6", EXTERNAL, With(Attr(0xC0, 8, {0, 1, 0, 2, 0, 3})), outcomeT::ERROR,
         BGP_SUB_ATTR_LENGTH},
        {"COMMUNITIES of length 0", EXTERNAL, With(Attr(0xC0, 8, {})), outcomeT::ERROR, BGP_SUB_ATTR_LENGTH},
        {"well-known COMMUNITIES", EXTERNAL, With(Attr(0x40, 8, Ip(1))), outcomeT::ERROR, BGP_SUB_ATTR_FLAGS},
        {"ORIGINATOR_ID from an external peer", EXTERNAL, With(Attr(0x80, 9, Ip(INTERNAL))), outcomeT::ERROR,
         BGP_SUB_MALFORMED_ATTR_LIST},
        {"CLUSTER_LIST from an external peer", EXTERNAL, With(Attr(0x80, 10, Ip(5))), outcomeT::ERROR,
         BGP_SUB_MALFORMED_ATTR_LIST},
        {"type 200 without the Optional flag", EXTERNAL, With(Attr(0x40, 200, {1})), outcomeT::ERROR,
         BGP_SUB_ATTR_FLAGS},
    };
    for (const caseT &c : cases)
        Run(c);
    EXPECT_EQ(bgpUpdtCounters_g.attribSeenTwice, seenTwice + 1);
    EXPECT_EQ(bgpUpdtCounters_g.missingMandatory, missing + 1);
    // Missing Well-known Attribute names the type code.
    const bgpPeerT *peer = bgpPeerFind(EXTERNAL);
    Run({"no NEXT_HOP", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002}), outcomeT::ERROR, BGP_SUB_MISSING_WELL_KNOWN});
    EXPECT_EQ(peer->notificationDataLength, 1u);
    EXPECT_EQ(peer->notificationData[0], BGP_ATTR_NEXT_HOP);
}

// The errors whose NOTIFICATION carries the attribute have it as received:
// flags, type, length (two octets with Extended Length) and value, cut at
// what one NOTIFICATION holds. A NEXT_HOP that is no host address carries
// it; one that is a host address the router cannot use carries nothing,
// which keeps the session (the route alone is refused).
TEST_F(bgpAttrTest, ErrorsCarryTheAttributeAsReceived)
{
    const bgpBytesT longCommunities = Attr(0xD0, 8, bgpBytesT(1702, 7));
    const struct {
        const char *name;
        uint32_t peer;
        bgpBytesT field;
        uint8_t subcode;
        bgpBytesT data;  // empty: none
    } cases[] = {
        {"ORIGIN of length 2", EXTERNAL, Cat({Attr(0x40, 1, {0, 0}), PATH_65002, NextHop(EXTERNAL)}),
         BGP_SUB_ATTR_LENGTH, Attr(0x40, 1, {0, 0})},
        {"COMMUNITIES of length 6", EXTERNAL, With(Attr(0xC0, 8, {0, 1, 0, 2, 0, 3})), BGP_SUB_ATTR_LENGTH,
         Attr(0xC0, 8, {0, 1, 0, 2, 0, 3})},
        {"NEXT_HOP of length 3", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002, Attr(0x40, 3, {198, 18, 1})}),
         BGP_SUB_ATTR_LENGTH, Attr(0x40, 3, {198, 18, 1})},
        {"CLUSTER_LIST not of whole ids", INTERNAL, With(Attr(0x80, 10, {0, 0, 0, 5, 0, 0})), BGP_SUB_ATTR_LENGTH,
         Attr(0x80, 10, {0, 0, 0, 5, 0, 0})},
        {"a length error cut at what a NOTIFICATION holds", EXTERNAL, With(longCommunities), BGP_SUB_ATTR_LENGTH,
         bgpBytesT(longCommunities.begin(), longCommunities.begin() + BGP_NOTIFICATION_ATTRIB_MAX)},
        {"ORIGIN with Extended Length", EXTERNAL, Cat({Attr(0x50, 1, {0}), PATH_65002, NextHop(EXTERNAL)}),
         BGP_SUB_ATTR_FLAGS, Attr(0x50, 1, {0})},
        {"optional AS_PATH", EXTERNAL, Cat({ORIGIN_IGP, Attr(0xD0, 2, {2, 1, 0xFD, 0xEA}), NextHop(EXTERNAL)}),
         BGP_SUB_ATTR_FLAGS, Attr(0xD0, 2, {2, 1, 0xFD, 0xEA})},
        {"type 200 without the Optional flag", EXTERNAL, With(Attr(0x40, 200, {1})), BGP_SUB_ATTR_FLAGS,
         Attr(0x40, 200, {1})},
        {"ORIGIN 3", EXTERNAL, Cat({Attr(0x40, 1, {3}), PATH_65002, NextHop(EXTERNAL)}), BGP_SUB_INVALID_ORIGIN,
         Attr(0x40, 1, {3})},
        {"next hop 0.0.0.0", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(0)}), BGP_SUB_INVALID_NEXT_HOP,
         NextHop(0)},
        {"next hop 0.1.2.3", INTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(ipgAddr(0, 1, 2, 3))}),
         BGP_SUB_INVALID_NEXT_HOP, NextHop(ipgAddr(0, 1, 2, 3))},
        {"next hop 127.0.0.1", INTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(ipgAddr(127, 0, 0, 1))}),
         BGP_SUB_INVALID_NEXT_HOP, NextHop(ipgAddr(127, 0, 0, 1))},
        {"next hop 224.0.0.5", INTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(ipgAddr(224, 0, 0, 5))}),
         BGP_SUB_INVALID_NEXT_HOP, NextHop(ipgAddr(224, 0, 0, 5))},
        {"next hop 240.0.0.1", INTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(ipgAddr(240, 0, 0, 1))}),
         BGP_SUB_INVALID_NEXT_HOP, NextHop(ipgAddr(240, 0, 0, 1))},
        {"next hop 255.255.255.255", INTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(0xFFFFFFFF)}),
         BGP_SUB_INVALID_NEXT_HOP, NextHop(0xFFFFFFFF)},
        {"next hop of the router", EXTERNAL, Cat({ORIGIN_IGP, PATH_65002, NextHop(UNIT)}), BGP_SUB_INVALID_NEXT_HOP,
         {}},
        {"next hop of an external peer off the subnet", MULTIHOP,
         Cat({ORIGIN_IGP, Attr(0x40, 2, {2, 1, 0xFD, 0xEB}), NextHop(ipgAddr(198, 18, 9, 3))}),
         BGP_SUB_INVALID_NEXT_HOP, {}},
        {"AS_CONFED_SEQUENCE from an external peer", EXTERNAL, With({}, Attr(0x40, 2, {3, 1, 0xFD, 0xEA})),
         BGP_SUB_MALFORMED_AS_PATH, {}},
        {"ORIGIN twice", EXTERNAL, With(ORIGIN_IGP), BGP_SUB_MALFORMED_ATTR_LIST, {}},
    };
    for (const auto &c : cases) {
        Run({c.name, c.peer, c.field, outcomeT::ERROR, c.subcode});
        SCOPED_TRACE(c.name);
        bgpPeerT *peer = bgpPeerFind(c.peer);
        EXPECT_EQ(peer->notificationDataLength, 0u);
        EXPECT_EQ(peer->notificationAttribLength, c.data.size());
        if (peer->notificationAttrib != nullptr)
            EXPECT_EQ(bgpBytesT(peer->notificationAttrib, peer->notificationAttrib + peer->notificationAttribLength),
                      c.data);
        else
            EXPECT_TRUE(c.data.empty());
        bgpPeerNotificationAttribDrop(peer);
    }
    // An error without data replaces one with it.
    bgpPeerT *peer = bgpPeerFind(EXTERNAL);
    Run({"ORIGIN 3", EXTERNAL, Cat({Attr(0x40, 1, {3}), PATH_65002, NextHop(EXTERNAL)}), outcomeT::ERROR,
         BGP_SUB_INVALID_ORIGIN});
    Run({"ORIGIN twice", EXTERNAL, With(ORIGIN_IGP), outcomeT::ERROR, BGP_SUB_MALFORMED_ATTR_LIST});
    EXPECT_EQ(peer->notificationAttrib, nullptr);
    EXPECT_EQ(peer->notificationAttribLength, 0u);
}

// Lengths that claim more than the bytes there are: each is refused before
// anything past the field is read.
TEST_F(bgpAttrTest, LengthsPastTheBytesAreRefused)
{
    const caseT cases[] = {
        {"attribute longer than the field", EXTERNAL, With(bgpBytesT{0xC0, 200, 4, 1, 2, 3}), outcomeT::ERROR,
         BGP_SUB_MALFORMED_ATTR_LIST},
        {"extended length longer than the field", EXTERNAL, With(bgpBytesT{0xD0, 200, 0x01, 0x00, 1, 2}),
         outcomeT::ERROR, BGP_SUB_MALFORMED_ATTR_LIST},
        {"header cut after flags and type", EXTERNAL, With(bgpBytesT{0xC0, 200}), outcomeT::ERROR,
         BGP_SUB_MALFORMED_ATTR_LIST},
        {"extended length cut after one octet", EXTERNAL, With(bgpBytesT{0xD0, 200, 0}), outcomeT::ERROR,
         BGP_SUB_MALFORMED_ATTR_LIST},
        {"a lone flags octet", EXTERNAL, With(bgpBytesT{0xC0}), outcomeT::ERROR, BGP_SUB_MALFORMED_ATTR_LIST},
        // The AS_PATH last, so that reading on would run into the NLRI.
        {"segment count past the AS_PATH", EXTERNAL,
         Cat({ORIGIN_IGP, NextHop(EXTERNAL), Attr(0x40, 2, {2, 3, 0xFD, 0xEA, 0, 5})}), outcomeT::ERROR,
         BGP_SUB_MALFORMED_AS_PATH},
        {"segment header cut", EXTERNAL, Cat({ORIGIN_IGP, NextHop(EXTERNAL), Attr(0x40, 2, {2, 1, 0xFD, 0xEA, 2})}),
         outcomeT::ERROR, BGP_SUB_MALFORMED_AS_PATH},
        {"CLUSTER_LIST not of whole ids", INTERNAL, With(Attr(0x80, 10, {0, 0, 0, 5, 0, 0})), outcomeT::ERROR,
         BGP_SUB_ATTR_LENGTH},
    };
    for (const caseT &c : cases)
        Run(c);
}

TEST_F(bgpAttrTest, AFieldLongerThanTheMessageIsRefused)
{
    bgpPeerT *peer = bgpPeerFind(EXTERNAL);
    const bgpBytesT field = With({});
    utlDtmsgT *message = utlDtmsgCreate();
    utlDtmsgBytesPut(message, field.data(), static_cast<uint32_t>(field.size()));
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    uint32_t drop = 0;
    uint8_t seen[BGP_ATTR_TYPES_BYTES];
    EXPECT_EQ(bgpUpdtProcessPathAttributes(peer, reader, static_cast<uint32_t>(field.size()) + 1, &drop, seen),
              nullptr);
    EXPECT_EQ(peer->errorCode, BGP_ERR_UPDATE);
    EXPECT_EQ(peer->errorSubcode, BGP_SUB_MALFORMED_ATTR_LIST);
    utlDtmsgReaderFree(reader);
    utlDtmsgFree(message);
    EXPECT_EQ(bgpDbUsage(), before_);
}

}  // namespace

namespace {

// Fields of random attributes, some lengths made to lie: whatever the bytes,
// parsing stays inside the field, gives a record, a drop or an UPDATE
// Message Error, and leaves nothing behind.
TEST_F(bgpAttrTest, RandomFieldsStayInsideTheFieldAndLeaveNothingBehind)
{
    uint32_t state = 0x2027;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    const uint8_t types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 200};
    const uint8_t flagChoices[] = {0x40, 0x50, 0x80, 0x90, 0xC0, 0xD0, 0xE0};
    uint32_t accepted = 0;
    for (uint32_t round = 0; round < 3000; ++round) {
        // Half the fields start with good mandatory attributes, so that the
        // attributes after them are reached.
        bgpBytesT field = next(2) == 0 ? With({}) : bgpBytesT{};
        const uint32_t count = 1 + next(6);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t type = types[next(sizeof types)];
            bgpBytesT value(next(14));
            for (uint8_t &byte : value)
                byte = static_cast<uint8_t>(next(256));
            if (type == BGP_ATTR_AS_PATH && value.size() >= 2) {
                value[0] = static_cast<uint8_t>(1 + next(4));
                value[1] = static_cast<uint8_t>(next(8));
            }
            bgpBytesT attr = Attr(flagChoices[next(sizeof flagChoices)], type, value);
            if (next(8) == 0)
                attr[2] = static_cast<uint8_t>(next(256));  // a length that lies
            field.insert(field.end(), attr.begin(), attr.end());
        }
        if (next(4) == 0)
            field.resize(next(static_cast<uint32_t>(field.size()) + 1));  // cut anywhere
        const uint32_t peers[] = {EXTERNAL, INTERNAL, CONFED};
        bgpPeerT *peer = bgpPeerFind(peers[next(3)]);
        peer->errorCode = 0;
        utlDtmsgT *message = utlDtmsgCreate();
        utlDtmsgBytesPut(message, field.data(), static_cast<uint32_t>(field.size()));
        utlDtmsgBytesPut(message, NLRI.data(), static_cast<uint32_t>(NLRI.size()));
        utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
        uint32_t drop = 0;
        uint8_t seen[BGP_ATTR_TYPES_BYTES];
        bgpPathAttribT *attrib =
            bgpUpdtProcessPathAttributes(peer, reader, static_cast<uint32_t>(field.size()), &drop, seen);
        ASSERT_LE(NLRI.size(), reader->place.messageLeft) << "round " << round;
        if (attrib == nullptr && drop == 0) {
            ASSERT_EQ(peer->errorCode, BGP_ERR_UPDATE) << "round " << round;
            ASSERT_GE(peer->errorSubcode, 1) << "round " << round;
            ASSERT_LE(peer->errorSubcode, 11) << "round " << round;
        }
        accepted += attrib != nullptr ? 1 : 0;
        bgpDbPathAttribPut(attrib);
        utlDtmsgReaderFree(reader);
        utlDtmsgFree(message);
        ASSERT_EQ(bgpDbUsage(), before_) << "round " << round;
    }
    EXPECT_GT(accepted, 20u) << "the rounds hardly reach a whole record";
}

}  // namespace
