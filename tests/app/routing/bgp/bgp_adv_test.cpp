// Advertisement to peers: the UPDATEs built for each kind of peer, packing
// of prefixes into messages, long AS paths, the outbound policy through the
// processes, withdrawals, and shared attribute sets left unchanged by a
// peer's outbound route map.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bgp_rib_unit.h"
#include "bgpdb.h"
#include "bgpribadv.h"
#include "bgpupdt.h"
#include "cmd_driver.h"
#include "ipg.h"
#include "ipgroute.h"
#include "mono.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t C65002_10 = (65002u << 16) | 10;
constexpr uint32_t NO_EXPORT = 0xFFFFFF01;

using prefixT = std::pair<uint32_t, uint8_t>;

// An UPDATE read back: its attributes by type (flags and value), its
// withdrawn routes and NLRI; ok once every length added up.
struct updateT {
    bool ok = false;
    std::map<uint8_t, uint8_t> flags;
    std::map<uint8_t, bgpBytesT> attributes;
    std::vector<prefixT> withdrawn;
    std::vector<prefixT> nlri;
};

bool prefixes_f(const bgpBytesT &m, size_t at, size_t end, std::vector<prefixT> *out)
{
    while (at < end) {
        const uint8_t length = m[at++];
        const size_t bytes = (length + 7u) / 8u;
        if (length > 32 || at + bytes > end)
            return false;
        uint32_t address = 0;
        for (size_t n = 0; n < bytes; ++n)
            address |= uint32_t{m[at + n]} << (24 - 8 * n);
        out->emplace_back(address, length);
        at += bytes;
    }
    return true;
}

updateT parse_f(const bgpBytesT &m)
{
    updateT u;
    if (m.size() < BGP_UPDATE_FIXED || m[18] != BGP_MSG_UPDATE || static_cast<size_t>((m[16] << 8) | m[17]) != m.size())
        return u;
    const size_t w = (m[19] << 8) | m[20];
    if (21 + w + 2 > m.size() || !prefixes_f(m, 21, 21 + w, &u.withdrawn))
        return u;
    const size_t a = (m[21 + w] << 8) | m[22 + w];
    size_t at = 23 + w;
    const size_t end = at + a;
    if (end > m.size())
        return u;
    while (at < end) {
        if (at + 3 > end)
            return u;
        const uint8_t flags = m[at];
        const uint8_t type = m[at + 1];
        const bool extended = (flags & 0x10) != 0;
        const size_t length = extended ? ((m[at + 2] << 8) | m[at + 3]) : m[at + 2];
        at += extended ? 4 : 3;
        if (at + length > end || (extended != (length > 255)))
            return u;
        u.flags[type] = flags;
        u.attributes[type] = bgpBytesT(m.begin() + static_cast<long>(at), m.begin() + static_cast<long>(at + length));
        at += length;
    }
    u.ok = prefixes_f(m, end, m.size(), &u.nlri);
    return u;
}

bgpBytesT be32_f(uint32_t v)
{
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

class bgpAdvTest : public bgpRibUnitTest {
protected:
    void SetUp() override
    {
        bgpRibUnitTest::SetUp();
        cmdDriverDiscard();
        for (uint32_t n = 1; n <= 4; ++n) {
            peers_[n]->connInUse = &peers_[n]->active;
            peers_[n]->localAddress = n == 3 ? UNIT2 : UNIT;
            peers_[n]->peerType = n <= 3 ? BGP_PEER_TYPE_EXTERNAL : BGP_PEER_TYPE_INTERNAL;
        }
        usage_ = bgpRibUsage();
    }
    void TearDown() override
    {
        for (uint32_t n = 0; n < BGP_PEER_MAX; ++n)
            bgpRibMsgBucketDiscard(n);
        for (uint32_t n = 1; n <= 4; ++n)
            Updates(peers_[n]);
        bgpRibInit();
        bgpRibRouteMapCacheFlush();
        EXPECT_EQ(bgpRibUsage().values, usage_.values) << "a record was left behind";
        EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
        bgpRibUnitTest::TearDown();
    }
    // The UPDATEs queued for the peer, taken off its normal queue.
    static std::vector<bgpBytesT> Updates(bgpPeerT *peer)
    {
        std::vector<bgpBytesT> sent;
        while (switchPktT *buffer = bgpPeerDequeueBuffer(&peer->active, 0)) {
            sent.emplace_back(buffer->data, buffer->data + buffer->length);
            monoAppBufferFree(buffer);
        }
        return sent;
    }
    // A committed set: AS path 65002, next hop 198.18.1.2, local preference
    // 200, MED 30 and the communities given.
    static bgpPathAttribT *Shared(std::vector<uint32_t> communities = {C65002_10}, uint32_t flags = 0)
    {
        bgpPathAttribT *set = Attributes(200);
        set->med = 30;
        set->flags |= BGP_ATTR_FLAG_MED | flags;
        if (!communities.empty()) {
            set->communityList = bgpDbCommunityListGet();
            for (uint32_t c : communities)
                bgpDbCommunityAdd(set->communityList, c);
        }
        return bgpDbPathAttribCommit(set);
    }
    // Runs the advertisement processes, each until it has no more work,
    // until none has any.
    static void Advertise()
    {
        using processT = uint32_t (*)(uint32_t);
        const processT processes[] = {bgpRibUpdateFlagAll, bgpRibUpdateFlagUnsynced, bgpRibWithdrawnSendAll,
                                      bgpRibUpdateSendToPeers};
        for (uint32_t round = 0; round < 100; ++round) {
            uint32_t more = 0;
            for (processT process : processes) {
                for (uint32_t guard = 0; guard < 10000 && process(1) != 0; ++guard)
                    more = 1;
            }
            if (more == 0)
                return;
        }
        ADD_FAILURE() << "the advertisement never ended";
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }

    static constexpr uint32_t UNIT = 0xC6120101;   // 198.18.1.1, towards peers 1, 2 and 4
    static constexpr uint32_t UNIT2 = 0xC6120201;  // 198.18.2.1, towards peer 3
    bgpRibUsageT usage_;
};

TEST_F(bgpAdvTest, AttributesAsEachKindOfPeerIsSentThem)
{
    bgpPathAttribT *set = Shared();
    const bgpBytesT asExternal = {2, 2, 0xFD, 0xE9, 0xFD, 0xEA};  // 65001 65002
    const bgpBytesT asInternal = {2, 1, 0xFD, 0xEA};
    const bgpBytesT asConfed = {3, 1, 0xFD, 0xE9, 2, 1, 0xFD, 0xEA};
    const bgpBytesT learnedNextHop = be32_f(ipgAddr(198, 18, 1, 2));
    struct caseT {
        const char *name;
        uint32_t peer;
        uint8_t type;
        uint32_t sendCommunity, nextHopSelf, globalMed, medSet;
        bgpBytesT asPath, nextHop;
        int64_t med, localPref;  // -1: absent
        bool communities;
    } const cases[] = {
        {"external", 3, BGP_PEER_TYPE_EXTERNAL, 1, 0, BGP_MED_NONE, 0, asExternal, be32_f(UNIT2), -1, -1, true},
        {"external, no community", 3, BGP_PEER_TYPE_EXTERNAL, 0, 0, BGP_MED_NONE, 0, asExternal, be32_f(UNIT2), -1,
         -1, false},
        {"external, global MED", 3, BGP_PEER_TYPE_EXTERNAL, 0, 0, 50, 0, asExternal, be32_f(UNIT2), 50, -1, false},
        {"external, MED set by map", 3, BGP_PEER_TYPE_EXTERNAL, 0, 0, 50, 1, asExternal, be32_f(UNIT2), 30, -1,
         false},
        {"internal", 4, BGP_PEER_TYPE_INTERNAL, 1, 0, 50, 0, asInternal, learnedNextHop, 30, 200, true},
        {"internal, no community", 4, BGP_PEER_TYPE_INTERNAL, 0, 0, BGP_MED_NONE, 0, asInternal, learnedNextHop,
         30, 200, false},
        {"internal, next-hop-self", 4, BGP_PEER_TYPE_INTERNAL, 0, 1, BGP_MED_NONE, 0, asInternal, be32_f(UNIT), 30,
         200, false},
        {"confederation", 4, BGP_PEER_TYPE_CONFED, 1, 0, BGP_MED_NONE, 0, asConfed, learnedNextHop, 30, 200, true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        bgpPeerT *peer = peers_[c.peer];
        const uint8_t savedType = peer->peerType;
        peer->peerType = c.type;
        peer->config.policy->sendCommunity = c.sendCommunity;
        peer->config.policy->nextHopSelf = c.nextHopSelf;
        bgpGlobal_g.med = c.globalMed;
        ASSERT_EQ(bgpRibMsgBucketAdd(peer, set, ipgAddr(10, 1, 0, 0), 16, c.medSet, 0), 0u);
        bgpRibMsgBucketFlush(peer);
        peer->peerType = savedType;
        const std::vector<bgpBytesT> sent = Updates(peer);
        ASSERT_EQ(sent.size(), 1u);
        const updateT u = parse_f(sent[0]);
        ASSERT_TRUE(u.ok);
        EXPECT_EQ(u.attributes.at(1), bgpBytesT{0});
        EXPECT_EQ(u.attributes.at(2), c.asPath);
        EXPECT_EQ(u.flags.at(2), 0x40);
        EXPECT_EQ(u.attributes.at(3), c.nextHop);
        if (c.med < 0)
            EXPECT_EQ(u.attributes.count(4), 0u);
        else
            EXPECT_EQ(u.attributes.at(4), be32_f(static_cast<uint32_t>(c.med)));
        if (c.localPref < 0)
            EXPECT_EQ(u.attributes.count(5), 0u);
        else
            EXPECT_EQ(u.attributes.at(5), be32_f(static_cast<uint32_t>(c.localPref)));
        EXPECT_EQ(u.attributes.count(8), c.communities ? 1u : 0u);
        if (c.communities) {
            EXPECT_EQ(u.attributes.at(8), be32_f(C65002_10));
            EXPECT_EQ(u.flags.at(8), 0xC0);
        }
        EXPECT_EQ(u.nlri, (std::vector<prefixT>{{ipgAddr(10, 1, 0, 0), 16}}));
    }
    bgpGlobal_g.med = BGP_MED_NONE;
    EXPECT_EQ(set->refCount, 1u) << "the buckets gave their references back";
    bgpDbPathAttribPut(set);
}

TEST_F(bgpAdvTest, AsPathsAsSent)
{
    struct caseT {
        const char *name;
        uint8_t type;
        uint32_t localAs;
        uint32_t privateFilter;
        std::vector<std::pair<uint8_t, std::vector<uint16_t>>> path;
        bgpBytesT sent;
    } const cases[] = {
        {"confederation segments dropped to an external peer", BGP_PEER_TYPE_EXTERNAL, 65001, 0,
         {{BGP_AS_CONFED_SEQUENCE, {65010}}, {BGP_AS_SEQUENCE, {7018}}},
         {2, 2, 0xFD, 0xE9, 0x1B, 0x6A}},
        {"private numbers removed", BGP_PEER_TYPE_EXTERNAL, 100, 1,
         {{BGP_AS_SEQUENCE, {65001, 65002, 7018}}},
         {2, 2, 0, 100, 0x1B, 0x6A}},
        {"a set in front gets a new sequence", BGP_PEER_TYPE_EXTERNAL, 100, 0,
         {{BGP_AS_SET, {7018, 7019}}},
         {2, 1, 0, 100, 1, 2, 0x1B, 0x6A, 0x1B, 0x6B}},
        {"empty path to an external peer", BGP_PEER_TYPE_EXTERNAL, 100, 0, {}, {2, 1, 0, 100}},
        {"empty path to an internal peer", BGP_PEER_TYPE_INTERNAL, 100, 0, {}, {}},
        {"a confederation peer gets a confederation sequence", BGP_PEER_TYPE_CONFED, 100, 0,
         {{BGP_AS_CONFED_SEQUENCE, {65010}}, {BGP_AS_SEQUENCE, {7018}}},
         {3, 2, 0, 100, 0xFD, 0xF2, 2, 1, 0x1B, 0x6A}},
    };
    bgpPeerT *peer = peer3_;
    const uint32_t savedAs = ipGlobal_g.autonomousSystem;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        bgpPathAttribT *set = bgpDbPathAttribGet();
        set->asPathList = bgpDbAsSegListGet();
        for (const auto &[type, numbers] : c.path) {
            bgpAsPathSegT *segment = bgpDbAsSegGet(static_cast<uint32_t>(numbers.size()));
            segment->segType = type;
            for (uint16_t as : numbers)
                bgpDbAsSegAsAdd(segment, as);
            utlListAddTail(set->asPathList->segments, reinterpret_cast<uintptr_t>(segment));
        }
        ipGlobal_g.autonomousSystem = c.localAs;
        peer->peerType = c.type;
        peer->config.policy->privateAsFilter = static_cast<uint8_t>(c.privateFilter);
        uint8_t out[BGP_RIB_MSG_ROOM]{};
        uint32_t length = 0;
        ASSERT_EQ(bgpRibAsPathBuild(peer, set, out, sizeof out, &length), 0u);
        ASSERT_EQ(length, 3 + c.sent.size());
        EXPECT_EQ(bgpBytesT(out + 3, out + length), c.sent);
        bgpDbPathAttribPut(set);
    }
    ipGlobal_g.autonomousSystem = savedAs;
    peer->peerType = BGP_PEER_TYPE_EXTERNAL;
}

TEST_F(bgpAdvTest, PrefixesSharingASetShareOneUpdate)
{
    bgpPathAttribT *set = Shared();
    peer3_->config.policy->sendCommunity = 0;
    for (const prefixT &p : std::vector<prefixT>{
             {ipgAddr(10, 1, 0, 0), 16}, {ipgAddr(10, 2, 0, 0), 16}, {0, 0}, {ipgAddr(10, 3, 0, 128), 25}})
        ASSERT_EQ(bgpRibMsgBucketAdd(peer3_, set, p.first, p.second, 0, 0), 0u);
    // A withdrawal goes into a message of its own.
    ASSERT_EQ(bgpRibMsgBucketAdd(peer3_, nullptr, ipgAddr(10, 9, 0, 0), 16, 0, 0), 0u);
    bgpRibMsgBucketFlush(peer3_);
    const std::vector<bgpBytesT> sent = Updates(peer3_);
    ASSERT_EQ(sent.size(), 2u);
    // The withdrawal bucket was used last, so it is sent first.
    const bgpBytesT withdrawal = bgpMessage(BGP_MSG_UPDATE, {0, 3, 16, 10, 9, 0, 0});
    EXPECT_EQ(sent[0], withdrawal);
    const bgpBytesT attributes = {0x40, 1, 1, 0,                                      // ORIGIN IGP
                                  0x40, 2, 6, 2, 2, 0xFD, 0xE9, 0xFD, 0xEA,           // AS_PATH
                                  0x40, 3, 4, 198, 18, 2, 1};                         // NEXT_HOP
    bgpBytesT body = {0, 0, 0, static_cast<uint8_t>(attributes.size())};
    body.insert(body.end(), attributes.begin(), attributes.end());
    for (uint8_t b : {16, 10, 1, 16, 10, 2, 0, 25, 10, 3, 0, 128})
        body.push_back(b);
    EXPECT_EQ(sent[1], bgpMessage(BGP_MSG_UPDATE, body));
    EXPECT_EQ(peer3_->totalCounters[BGP_OUT_UPDATE], 2u);
    bgpDbPathAttribPut(set);
}

TEST_F(bgpAdvTest, ManyPrefixesSplitOverUpdatesThatFitTheBuffer)
{
    bgpPathAttribT *set = Shared();
    std::vector<prefixT> added;
    for (uint32_t n = 0; n < 1000; ++n) {
        added.emplace_back(ipgAddr(10, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 0), 24);
        ASSERT_EQ(bgpRibMsgBucketAdd(peer4_, set, added.back().first, 24, 0, 0), 0u);
    }
    bgpRibMsgBucketFlush(peer4_);
    std::vector<prefixT> seen;
    const std::vector<bgpBytesT> sent = Updates(peer4_);
    EXPECT_GT(sent.size(), 2u);
    for (const bgpBytesT &m : sent) {
        EXPECT_LE(m.size(), BGP_RIB_MSG_ROOM);
        EXPECT_LE(m.size(), BGP_MSG_MAX);
        const updateT u = parse_f(m);
        ASSERT_TRUE(u.ok);
        seen.insert(seen.end(), u.nlri.begin(), u.nlri.end());
    }
    EXPECT_EQ(seen, added) << "every prefix once, in order";
    bgpDbPathAttribPut(set);
}

TEST_F(bgpAdvTest, ASixteenthSetSendsTheLeastRecentlyUsedBucket)
{
    std::vector<bgpPathAttribT *> sets;
    for (uint32_t n = 0; n < 16; ++n) {
        bgpPathAttribT *set = Attributes(100 + n);
        sets.push_back(bgpDbPathAttribCommit(set));
        ASSERT_EQ(bgpRibMsgBucketAdd(peer4_, sets.back(), ipgAddr(10, 0, static_cast<uint8_t>(n), 0), 24, 0, 0),
                  0u);
        EXPECT_EQ(bgpRibMsgBucketCount(peer4_->index), n < 15 ? n + 1 : 15u);
    }
    const std::vector<bgpBytesT> sent = Updates(peer4_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parse_f(sent[0]).attributes.at(5), be32_f(100)) << "the first set's bucket went";
    for (bgpPathAttribT *set : sets)
        bgpDbPathAttribPut(set);
}

TEST_F(bgpAdvTest, LongAsPathsUseExtendedLengthAndTooLongOnesAreRefused)
{
    const auto pathSet = [](uint32_t segments) {
        bgpPathAttribT *set = bgpDbPathAttribGet();
        set->asPathList = bgpDbAsSegListGet();
        set->nextHop = ipgAddr(198, 18, 1, 2);
        for (uint32_t s = 0; s < segments; ++s) {
            bgpAsPathSegT *segment = bgpDbAsSegGet(BGP_AS_SEGMENT_MAX);
            segment->segType = BGP_AS_SEQUENCE;
            for (uint32_t n = 0; n < BGP_AS_SEGMENT_MAX; ++n)
                bgpDbAsSegAsAdd(segment, static_cast<uint16_t>(1000 + s * 300 + n));
            utlListAddTail(set->asPathList->segments, reinterpret_cast<uintptr_t>(segment));
        }
        return bgpDbPathAttribCommit(set);
    };
    // A full first segment: the local AS goes into a new front segment.
    bgpPathAttribT *longPath = pathSet(1);
    ASSERT_EQ(bgpRibMsgBucketAdd(peer3_, longPath, ipgAddr(10, 1, 0, 0), 16, 0, 0), 0u);
    bgpRibMsgBucketFlush(peer3_);
    std::vector<bgpBytesT> sent = Updates(peer3_);
    ASSERT_EQ(sent.size(), 1u);
    const updateT u = parse_f(sent[0]);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(u.flags.at(2), 0x50);
    const bgpBytesT &path = u.attributes.at(2);
    ASSERT_EQ(path.size(), 4u + 2u + 2u * BGP_AS_SEGMENT_MAX);
    EXPECT_EQ(bgpBytesT(path.begin(), path.begin() + 6), (bgpBytesT{2, 1, 0xFD, 0xE9, 2, 255}));
    EXPECT_EQ(u.nlri.size(), 1u);

    // Four full segments (over 2000 bytes) cannot go in one buffer: the
    // prefix is refused, nothing is queued and nothing is kept.
    bgpPathAttribT *tooLong = pathSet(4);
    const uint32_t before = bgpRibAdvErrors_g.attributesTooLong;
    EXPECT_EQ(bgpRibMsgBucketAdd(peer3_, tooLong, ipgAddr(10, 2, 0, 0), 16, 0, 0), 1u);
    EXPECT_EQ(bgpRibAdvErrors_g.attributesTooLong, before + 1);
    EXPECT_EQ(bgpRibMsgBucketCount(peer3_->index), 0u);
    bgpRibMsgBucketFlush(peer3_);
    EXPECT_TRUE(Updates(peer3_).empty());
    bgpDbPathAttribPut(longPath);
    bgpDbPathAttribPut(tooLong);
}

TEST_F(bgpAdvTest, SendRulesOfTheOutboundPolicy)
{
    peer4_->config.policy->sendCommunity = 1;
    // peer 1 (AS 65002) is the source; peer 2 shares its AS, peer 3 is
    // another external AS and peer 4 internal.
    const struct {
        const char *name;
        uint32_t flags;
        std::vector<uint32_t> communities;
        std::vector<bool> reaches;  // peers 1..4
    } cases[] = {
        {"plain", 0, {}, {false, false, true, true}},
        {"NO_EXPORT", BGP_ATTR_FLAG_NO_EXPORT, {NO_EXPORT}, {false, false, false, true}},
        {"NO_ADVERTISE", BGP_ATTR_FLAG_NO_ADVERTISE, {0xFFFFFF02}, {false, false, false, false}},
        {"NO_EXPORT_SUBCONFED", BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED, {0xFFFFFF03}, {false, false, false, true}},
    };
    uint8_t third = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bgpPathAttribT *set = Attributes(100);
        set->flags |= c.flags;
        if (!c.communities.empty()) {
            set->communityList = bgpDbCommunityListGet();
            bgpDbCommunityAdd(set->communityList, c.communities[0]);
        }
        const uint32_t prefix = ipgAddr(10, 20, ++third, 0);
        ASSERT_NE(Add(prefix, 24, 1, set), nullptr);
        SelectAll();
        Advertise();
        for (uint32_t n = 1; n <= 4; ++n) {
            const std::vector<bgpBytesT> sent = Updates(peers_[n]);
            EXPECT_EQ(!sent.empty(), c.reaches[n - 1]) << "peer " << n;
            if (!sent.empty()) {
                EXPECT_EQ(parse_f(sent[0]).nlri, (std::vector<prefixT>{{prefix, 24}}));
            }
        }
    }

    // The plain route withdrawn: the peers told about it hear of it once.
    bgpRibNodeWithdraw(ipgAddr(10, 20, 1, 0), 24, peer1_->index);
    SelectAll();
    Advertise();
    for (uint32_t n = 1; n <= 4; ++n) {
        const std::vector<bgpBytesT> sent = Updates(peers_[n]);
        ASSERT_EQ(sent.size(), n >= 3 ? 1u : 0u) << "peer " << n;
        if (n >= 3) {
            EXPECT_EQ(parse_f(sent[0]).withdrawn, (std::vector<prefixT>{{ipgAddr(10, 20, 1, 0), 24}}));
        }
    }
    bgpRibNodeWithdraw(ipgAddr(10, 20, 1, 0), 24, peer1_->index);
    SelectAll();
    Advertise();
    for (uint32_t n = 1; n <= 4; ++n)
        EXPECT_TRUE(Updates(peers_[n]).empty()) << "a second withdrawal queues nothing";
}

TEST_F(bgpAdvTest, AnEstablishedPeerIsGivenTheWholeTable)
{
    for (uint8_t n = 1; n <= 3; ++n)
        ASSERT_NE(Add(ipgAddr(10, 30, n, 0), 24, 1, Attributes(100)), nullptr);
    SelectAll();
    Advertise();
    Updates(peer3_);
    Updates(peer4_);
    // Outbound soft reconfiguration of peer 3: every advertised node again.
    peer3_->updateFlags |= BGP_UPDATE_SOFT_OUT;
    Advertise();
    std::vector<prefixT> seen;
    for (const bgpBytesT &m : Updates(peer3_)) {
        const updateT u = parse_f(m);
        seen.insert(seen.end(), u.nlri.begin(), u.nlri.end());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(peer3_->updateFlags & BGP_UPDATE_SOFT_OUT, 0u);
    EXPECT_TRUE(Updates(peer4_).empty());
}

TEST_F(bgpAdvTest, AnOutboundRouteMapChangesACopyAndIsEvaluatedAgainAfterAChange)
{
    ASSERT_NE(Run("add ip routemap=out entry=1 set med=77").find("successful"), std::string::npos);
    std::strcpy(peer3_->config.policy->outRouteMap, "out");
    peer3_->config.policy->sendCommunity = 0;
    // Two routes from the internal peer share one set.
    bgpPathAttribT *set = Shared({});
    for (uint8_t n = 1; n <= 2; ++n)
        ASSERT_NE(Add(ipgAddr(10, 40, n, 0), 24, 4, bgpDbPathAttribCopy(set)), nullptr);
    SelectAll();
    Advertise();
    std::vector<bgpBytesT> sent = Updates(peer3_);
    ASSERT_EQ(sent.size(), 1u) << "both prefixes share the map's result";
    updateT u = parse_f(sent[0]);
    EXPECT_EQ(u.attributes.at(4), be32_f(77));
    EXPECT_EQ(u.nlri.size(), 2u);
    EXPECT_EQ(bgpRibRouteMapCacheCount(), 1u);
    // The shared set and the routes holding it are unchanged.
    EXPECT_EQ(set->med, 30u);
    for (uint8_t n = 1; n <= 2; ++n) {
        const bgpRibNodeT *node = bgpRibNodeFind(ipgAddr(10, 40, n, 0), 24);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->routes->attributes, set);
        EXPECT_EQ(node->routes->attributes->med, 30u);
    }
    // An external peer without the map is not passed the received MED.
    u = parse_f(Updates(peer2_).at(0));
    EXPECT_EQ(u.attributes.count(4), 0u);

    ASSERT_NE(Run("set ip routemap=out entry=1 set med=88").find("successful"), std::string::npos);
    EXPECT_EQ(bgpRibRouteMapCacheCount(), 0u) << "a changed map empties the cache";
    peer3_->updateFlags |= BGP_UPDATE_SOFT_OUT;
    Advertise();
    sent = Updates(peer3_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parse_f(sent[0]).attributes.at(4), be32_f(88));
    EXPECT_EQ(set->med, 30u);
    bgpDbPathAttribPut(set);
    peer3_->config.policy->outRouteMap[0] = '\0';
    EXPECT_NE(Run("delete ip routemap=out").find("successful"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(bgpAdvTest, RoutesBetweenInternalPeersAreReflectedOnlyThroughAClient)
{
    bgpPeerT *other = Peer(ipgAddr(198, 18, 1, 5), 65001);
    ASSERT_NE(other, nullptr);
    other->state = BGP_STATE_ESTABLISHED;
    other->peerType = BGP_PEER_TYPE_INTERNAL;
    other->connInUse = &other->active;
    other->localAddress = UNIT;
    usage_ = bgpRibUsage();  // the peer's own records go with the fixture
    bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);

    ASSERT_NE(Add(ipgAddr(10, 50, 1, 0), 24, 4, Attributes(100)), nullptr);
    SelectAll();
    Advertise();
    EXPECT_TRUE(Updates(other).empty()) << "neither internal peer is a client";

    const struct {
        const char *name;
        uint32_t clusterId;
        uint32_t firstCluster;
    } cases[] = {{"no CLUSTER set", 0, ipgAddr(198, 18, 0, 1)},
                 {"CLUSTER set", ipgAddr(198, 18, 9, 9), ipgAddr(198, 18, 9, 9)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bgpGlobal_g.clusterId = c.clusterId;
        other->config.policy->client = 1;
        other->updateFlags |= BGP_UPDATE_SOFT_OUT;
        Advertise();
        const std::vector<bgpBytesT> sent = Updates(other);
        ASSERT_EQ(sent.size(), 1u);
        const updateT u = parse_f(sent[0]);
        EXPECT_EQ(u.attributes.at(9), be32_f(peer4_->remoteBgpId)) << "the originator is the source peer";
        EXPECT_EQ(u.attributes.at(10), be32_f(c.firstCluster));
        EXPECT_EQ(u.attributes.at(3), be32_f(ipgAddr(198, 18, 1, 2))) << "the next hop is passed on";
    }
    const bgpRibNodeT *node = bgpRibNodeFind(ipgAddr(10, 50, 1, 0), 24);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->routes->attributes->originatorId, 0u) << "the route's own set is unchanged";
    bgpGlobal_g.clusterId = 0;
}

TEST_F(bgpAdvTest, TheRoutersDefaultRouteGoesOnlyToPeersWithDefaultOriginate)
{
    peer3_->config.defaultOriginate = 1;
    bgpPathAttribT *set = Attributes(100);
    set->nextHop = 0;
    // An imported route names the IP route it came from, on an interface that is up.
    static ipRouteT imported{};
    imported.ipIntIndex = vlan1_->ipInt->index;
    imported.logIntNumber = vlan1_->number;
    ASSERT_NE(bgpRibRouteAdd(0, 0, set, BGP_RIB_PEER_LOCAL, &imported), nullptr);
    SelectAll();
    Advertise();
    for (uint32_t n = 1; n <= 4; ++n) {
        const std::vector<bgpBytesT> sent = Updates(peers_[n]);
        ASSERT_EQ(sent.size(), n == 3 ? 1u : 0u) << "peer " << n;
        if (n == 3) {
            EXPECT_EQ(parse_f(sent[0]).nlri, (std::vector<prefixT>{{0, 0}}));
        }
    }
}

}  // namespace

namespace {

TEST_F(bgpAdvTest, TheUpdateDebugAndTraceShowWhatIsBuilt)
{
    constexpr uint32_t HANDLE = 0x11;
    utlPrintCaptureSet(true);
    bgpPeerDebugEnable(peer4_, BGP_DEBUG_UPDATE, HANDLE);
    bgpTraceOn(HANDLE);
    peer4_->config.policy->sendCommunity = 1;
    bgpPathAttribT *set = Shared({C65002_10, NO_EXPORT});
    ASSERT_EQ(bgpRibMsgBucketAdd(peer4_, set, ipgAddr(10, 1, 0, 0), 16, 0, 0), 0u);
    ASSERT_EQ(bgpRibMsgBucketAdd(peer4_, nullptr, ipgAddr(10, 2, 0, 0), 16, 0, 0), 0u);
    bgpRibMsgBucketFlush(peer4_);
    bgpTraceOff();
    bgpPeerDebugDisable(peer4_, BGP_DEBUG_UPDATE);
    const std::string text = utlPrintCaptureTake(HANDLE);
    utlPrintCaptureSet(false);
    for (const char *line : {"Starting update bucket to Peer 198.18.1.4\r\n", "    Origin: IGP       \r\n",
                             "    NextHop: 198.18.1.2\r\n", "    MED: 30\r\n", "    LocalPref: 200\r\n",
                             "    Community: \r\n", "65002:10 No Export ",
                             "Adding update prefix 10.1.0.0/16 to Peer 198.18.1.4's bucket.\r\n",
                             "Adding withdrawn prefix 10.2.0.0/16 to Peer 198.18.1.4's bucket.\r\n",
                             "bgpRibMsgBucketAdd: peert 198.18.1.4 prefix 10.1.0.0/16", "bgpRibMsgBucketSend: peer 198.18.1.4"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    bgpDbPathAttribPut(set);
}

}  // namespace

namespace {

TEST_F(bgpAdvTest, AWithdrawalReachesAPeerWhoseSynchronisationIsBeforeTheNode)
{
    for (uint8_t n = 1; n <= 2; ++n)
        ASSERT_NE(Add(ipgAddr(10, 60, n, 0), 24, 1, Attributes(100)), nullptr);
    SelectAll();
    Advertise();
    ASSERT_FALSE(Updates(peer3_).empty());
    // Peer 3's table synchronisation has stopped at the first node.
    peer3_->updateFlags |= BGP_UPDATE_SOFT_OUT;
    bgpRibWalkSlots_g[peer3_->index] = bgpRibNodeFind(ipgAddr(10, 60, 1, 0), 24);
    bgpRibNodeWithdraw(ipgAddr(10, 60, 2, 0), 24, peer1_->index);
    SelectAll();
    Advertise();
    std::vector<prefixT> withdrawn;
    for (const bgpBytesT &m : Updates(peer3_)) {
        const updateT u = parse_f(m);
        withdrawn.insert(withdrawn.end(), u.withdrawn.begin(), u.withdrawn.end());
    }
    EXPECT_EQ(withdrawn, (std::vector<prefixT>{{ipgAddr(10, 60, 2, 0), 24}}));
}

}  // namespace

namespace {

TEST_F(bgpAdvTest, APeerWhoseRouteBecomesBestHearsAWithdrawalOfWhatItWasTold)
{
    const uint32_t prefix = ipgAddr(10, 70, 0, 0);
    bgpPathAttribT *fromPeer3 = Attributes(100);
    fromPeer3->nextHop = ipgAddr(198, 18, 2, 2);
    ASSERT_NE(Add(prefix, 16, 3, fromPeer3), nullptr);
    SelectAll();
    Advertise();
    ASSERT_EQ(parse_f(Updates(peer1_).at(0)).nlri, (std::vector<prefixT>{{prefix, 16}}));
    Updates(peer3_);
    Updates(peer4_);

    // Peer 1's route wins: peer 1 is not sent its own route back and is
    // told the old one is gone; peer 3 now hears of peer 1's route.
    bgpPathAttribT *fromPeer1 = Attributes(200);
    fromPeer1->nextHop = ipgAddr(198, 18, 1, 9);
    ASSERT_NE(Add(prefix, 16, 1, fromPeer1), nullptr);
    SelectAll();
    Advertise();
    const std::vector<bgpBytesT> toPeer1 = Updates(peer1_);
    ASSERT_EQ(toPeer1.size(), 1u);
    const updateT w = parse_f(toPeer1[0]);
    EXPECT_EQ(w.withdrawn, (std::vector<prefixT>{{prefix, 16}}));
    EXPECT_TRUE(w.nlri.empty());
    const std::vector<bgpBytesT> toPeer3 = Updates(peer3_);
    ASSERT_EQ(toPeer3.size(), 1u);
    EXPECT_EQ(parse_f(toPeer3[0]).nlri, (std::vector<prefixT>{{prefix, 16}}));
}

}  // namespace
