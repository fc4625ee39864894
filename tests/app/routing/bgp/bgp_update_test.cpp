// Received UPDATEs from the dispatcher to the RIB for an Established peer:
// a table of bodies (lengths, withdrawals, NLRI, both, the errors with
// their codes and counters, a loop whose NLRI are withdrawn with its
// withdrawals), the maximum-prefix limit with both actions, the peer's
// queued UPDATEs purged, and every record and buffer given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bgp_unit.h"
#include "bgprib.h"
#include "sys.h"
#include "bgpupdt.h"
#include "bgpupdtin.h"
#include "cmd_driver.h"
#include "ipgrmaplist.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t UNIT = ipgAddr(198, 18, 1, 1);
constexpr uint32_t EXTERNAL = ipgAddr(198, 18, 1, 2);  // AS 65002
constexpr uint32_t INTERNAL = ipgAddr(198, 18, 1, 3);  // AS 65001
constexpr uint32_t PEER_ID = ipgAddr(198, 18, 0, 2);

using C = bgpUpdtCountersT;

struct prefixT {
    uint32_t address;
    uint8_t length;
};

bgpBytesT Cat(std::initializer_list<bgpBytesT> parts)
{
    bgpBytesT all;
    for (const bgpBytesT &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A prefix field: each prefix's length octet and significant octets.
bgpBytesT Prefixes(std::initializer_list<prefixT> prefixes)
{
    bgpBytesT field;
    for (const prefixT &p : prefixes) {
        field.push_back(p.length);
        for (uint32_t i = 0; i < (p.length + 7u) / 8; ++i)
            field.push_back(static_cast<uint8_t>(p.address >> (24 - 8 * i)));
    }
    return field;
}

bgpBytesT Length16(size_t n) { return {static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)}; }

// ORIGIN IGP, AS_PATH of one sequence (none for an empty path), NEXT_HOP, then any more attributes.
bgpBytesT Attributes(std::initializer_list<uint16_t> path, uint32_t nextHop, const bgpBytesT &more = {})
{
    bgpBytesT segment;
    if (path.size() != 0)
        segment = {2, static_cast<uint8_t>(path.size())};
    for (const uint16_t as : path) {
        segment.push_back(static_cast<uint8_t>(as >> 8));
        segment.push_back(static_cast<uint8_t>(as));
    }
    return Cat({{0x40, 1, 1, 0},
                {0x40, 2, static_cast<uint8_t>(segment.size())},
                segment,
                {0x40, 3, 4, static_cast<uint8_t>(nextHop >> 24), static_cast<uint8_t>(nextHop >> 16),
                 static_cast<uint8_t>(nextHop >> 8), static_cast<uint8_t>(nextHop)},
                more});
}

// An UPDATE body of the three fields.
bgpBytesT Body(const bgpBytesT &withdrawn, const bgpBytesT &attributes, const bgpBytesT &nlri)
{
    return Cat({Length16(withdrawn.size()), withdrawn, Length16(attributes.size()), attributes, nlri});
}

const prefixT P50 = {ipgAddr(198, 18, 50, 0), 24};
const prefixT P51 = {ipgAddr(198, 18, 51, 0), 24};
const prefixT P52 = {ipgAddr(198, 18, 52, 0), 24};

class bgpUpdateTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        bgpRibInit();
        VlanNetwork(1, UNIT, 0xFFFFFF00);
        bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
        bgpProcessMetricSet(0);
        external_ = Established(EXTERNAL, 65002, BGP_PEER_TYPE_EXTERNAL);
        internal_ = Established(INTERNAL, 65001, BGP_PEER_TYPE_INTERNAL);
        ASSERT_NE(external_, nullptr);
        ASSERT_NE(internal_, nullptr);
        buffersBefore_ = monoAppBufferFreeCountGet();
        dbBefore_ = bgpDbUsage();
        bgpUpdtCountersClear();
    }
    void TearDown() override
    {
        // Every route given back, then every record and buffer must be.
        bgpRibInit();
        EXPECT_EQ(bgpRibInWork_g.withdrawnList, nullptr);
        EXPECT_EQ(bgpRibInWork_g.reachableList, nullptr);
        EXPECT_EQ(bgpRibInWork_g.attrib, nullptr);
        EXPECT_EQ(bgpDbUsage(), dbBefore_);
        EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), buffersBefore_);
        bgpTest::TearDown();
    }

    // The counts taken again once a test's policy objects are made.
    void Baseline()
    {
        buffersBefore_ = monoAppBufferFreeCountGet();
        dbBefore_ = bgpDbUsage();
    }

    bgpPeerT *Established(uint32_t address, uint32_t as, uint8_t type)
    {
        bgpPeerT *peer = Peer(address, as);
        if (peer == nullptr)
            return nullptr;
        peer->state = BGP_STATE_ESTABLISHED;
        peer->passive.state = BGP_STATE_ESTABLISHED;
        peer->connInUse = &peer->passive;
        peer->peerType = type;
        peer->localAddress = UNIT;
        peer->remoteBgpId = PEER_ID;
        return peer;
    }

    // The UPDATE through the dispatcher, then the scheduler until the
    // UPDATE and its prefixes are done (bounded); the events it queued
    // besides UPDATE MSG RCV.
    std::vector<uint32_t> Update(bgpPeerT *peer, const bgpBytesT &body)
    {
        Receive(peer->connInUse, bgpMessage(BGP_MSG_UPDATE, body));
        return Run();
    }
    std::vector<uint32_t> Run()
    {
        constexpr uint32_t ours = 1u << BGP_PROC_UPDATE_MESSAGE | 1u << BGP_PROC_RIB_IN_WITHDRAWN |
                                  1u << BGP_PROC_RIB_IN_REACHABLES;
        for (int slice = 0; slice < 10000 && ((bgpProcessRunnable_g & ours) != 0 || bgpScheduler_g.currentKey != 0);
             ++slice)
            bgpProcessService(sysMicrosecondsGet());
        EXPECT_EQ(bgpProcessRunnable_g & ours, 0u);
        std::vector<uint32_t> events;
        for (const bgpEventT &event : Events()) {
            if (event.second != BGP_EV_UPDATE_MSG_RCV)
                events.push_back(event.second);
        }
        return events;
    }
    // The peer's live route of the prefix.
    static const bgpRibRouteT *Route(const bgpPeerT *peer, prefixT prefix)
    {
        const bgpRibNodeT *node = bgpRibNodeFind(prefix.address, prefix.length);
        for (const bgpRibRouteT *r = node != nullptr ? node->routes : nullptr; r != nullptr; r = r->next) {
            if (r->peerIndex == peer->index && (r->flags & BGP_RIB_ROUTE_WITHDRAWN) == 0)
                return r;
        }
        return nullptr;
    }

    bgpPeerT *external_ = nullptr;
    bgpPeerT *internal_ = nullptr;
    uint32_t buffersBefore_ = 0;
    std::vector<uint32_t> dbBefore_;
};

const bgpBytesT EXTERNAL_ATTRS = Attributes({65002}, EXTERNAL);

// Each body follows an UPDATE that announced P50 and P51 from the external
// peer; the routes of the three prefixes afterwards, the error sent and the
// counter it raised.
struct caseT {
    const char *name;
    bgpBytesT body;
    std::vector<bool> routed;  // P50, P51, P52
    uint8_t code;              // 0: no UPDATE MSG ERR
    uint8_t subcode;
    uint32_t C::*counter;
    uint32_t C::*detail;  // a second counter raised, or null
};

const caseT CASES[] = {
    {"length 23 does nothing", {0, 0, 0, 0}, {true, true, false}, 0, 0, nullptr, nullptr},
    {"W = 0, A = 0, length 24", {0, 0, 0, 0, 0}, {true, true, false}, 3, 1, &C::headerTooLong, nullptr},
    {"W past the message", {0, 5, 0, 0}, {true, true, false}, 3, 1, &C::withdrawnTooLong, nullptr},
    {"A past the message", {0, 0, 0, 9, 0x40, 1, 1, 0}, {true, true, false}, 3, 1, &C::totalPathTooLong, nullptr},
    {"withdrawn only", Body(Prefixes({P50}), {}, {}), {false, true, false}, 0, 0, nullptr, nullptr},
    {"NLRI only", Body({}, EXTERNAL_ATTRS, Prefixes({P52})), {true, true, true}, 0, 0, nullptr, nullptr},
    {"both", Body(Prefixes({P51}), EXTERNAL_ATTRS, Prefixes({P52})), {true, false, true}, 0, 0, nullptr, nullptr},
    {"attributes without NLRI", Body({}, EXTERNAL_ATTRS, {}), {true, true, false}, 0, 0, nullptr, nullptr},
    {"withdrawn length 33", Body({33, 198, 18, 50, 0, 0}, {}, {}), {true, true, false}, 3, 1, &C::withdrawnErrors,
     &C::maskOver32Bits},
    {"withdrawn octets past W", Body({24, 198, 18}, {}, {}), {true, true, false}, 3, 1, &C::withdrawnErrors,
     &C::prefixDataTooLong},
    {"NLRI 0.0.0.0/8", Body({}, EXTERNAL_ATTRS, {8, 0}), {true, true, false}, 3, 10, &C::nlriError,
     &C::invalidAddress},
    {"NLRI length octet 24 last", Body({}, EXTERNAL_ATTRS, Cat({Prefixes({P52}), {24}})), {true, true, false}, 3, 1,
     &C::nlriError, &C::prefixDataTooLong},
    {"ORIGIN twice", Body(Prefixes({P50}), Cat({{0x40, 1, 1, 0}, EXTERNAL_ATTRS}), Prefixes({P52})),
     {false, true, false}, 3, 1, &C::pathAttributes, &C::attribSeenTwice},
    {"own AS in the path", Body(Prefixes({P50}), Attributes({65002, 65001}, EXTERNAL), Prefixes({P52})),
     {false, true, false}, 0, 0, &C::silentlyDropped, &C::asPathLoop},
    // The looped path replaces the peer's earlier route of P51: it goes.
    {"own AS in a path replacing a route", Body({}, Attributes({65002, 65001}, EXTERNAL), Prefixes({P51})),
     {true, false, false}, 0, 0, &C::silentlyDropped, &C::asPathLoop},
    {"own AS in the path, NLRI 0.0.0.0/8", Body({}, Attributes({65002, 65001}, EXTERNAL), {8, 0}),
     {true, true, false}, 3, 10, &C::nlriError, &C::invalidAddress},
    // The session ends: the FSM takes every route of the peer.
    {"NEXT_HOP 0.0.0.0", Body({}, Attributes({65002}, 0), Prefixes({P51})), {true, true, false}, 3, 8,
     &C::pathAttributes, &C::nextHopAddressZero},
    // The session stays: the refused path replaces the peer's route of P51.
    {"NEXT_HOP of the unit replacing a route", Body({}, Attributes({65002}, UNIT), Prefixes({P51, P52})),
     {true, false, false}, 3, 8, &C::pathAttributes, &C::nextHopInterfaceFound},
    {"NEXT_HOP of the unit, NLRI 0.0.0.0/8", Body({}, Attributes({65002}, UNIT), {8, 0}), {true, true, false}, 3,
     10, &C::nlriError, &C::invalidAddress},
};

TEST_F(bgpUpdateTest, BodiesThroughTheDispatcherToTheRib)
{
    for (const caseT &c : CASES) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Update(external_, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P51}))).empty());
        ASSERT_NE(Route(external_, P50), nullptr);
        bgpUpdtCountersClear();
        external_->errorCode = 0;
        external_->errorSubcode = 0;
        const std::vector<uint32_t> events = Update(external_, c.body);
        if (c.code == 0) {
            EXPECT_TRUE(events.empty());
        } else {
            EXPECT_EQ(events, (std::vector<uint32_t>{BGP_EV_UPDATE_MSG_ERR}));
            EXPECT_EQ(external_->errorCode, c.code);
            EXPECT_EQ(external_->errorSubcode, c.subcode);
        }
        const bgpUpdtCountersT none{};
        if (c.counter != nullptr) {
            EXPECT_EQ(bgpUpdtCounters_g.*c.counter, 1u);
        }
        if (c.detail != nullptr) {
            EXPECT_EQ(bgpUpdtCounters_g.*c.detail, 1u);
        }
        for (uint32_t C::*other : {&C::headerTooLong, &C::headerTooSmall, &C::withdrawnTooLong, &C::totalPathTooLong,
                                  &C::withdrawnErrors, &C::nlriError, &C::pathAttributes, &C::silentlyDropped}) {
            if (other != c.counter) {
                EXPECT_EQ(bgpUpdtCounters_g.*other, none.*other);
            }
        }
        const prefixT prefixes[] = {P50, P51, P52};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Route(external_, prefixes[i]) != nullptr, c.routed[i]) << "prefix " << i;
        // Back to nothing learned for the next case.
        Update(external_, Body(Prefixes({P50, P51, P52}), {}, {}));
        bgpRibInit();
    }
}

// A header Length below 23 and a body shorter than the Length promises are
// refused before anything is read.
TEST_F(bgpUpdateTest, LengthsTheBodyCannotHoldAreRefused)
{
    for (const auto &[name, length, body] : {std::tuple<const char *, uint32_t, bgpBytesT>{"length 22", 22, {0, 0, 0}},
                                             {"body shorter than the length", 40, {0, 0, 0, 4}}}) {
        SCOPED_TRACE(name);
        bgpUpdtCountersClear();
        bgpBytesT message = bgpMessage(BGP_MSG_UPDATE, body);
        message[BGP_MARKER_SIZE] = static_cast<uint8_t>(length >> 8);
        message[BGP_MARKER_SIZE + 1] = static_cast<uint8_t>(length);
        auto *record = static_cast<bgpRxMsgT *>(utlFreeListGetZeroed(&bgpRxMsgFree_g));
        std::copy(message.begin(), message.begin() + BGP_HEADER_SIZE, record->header);
        record->conn = external_->connInUse;
        record->body = utlDtmsgCreate();
        utlDtmsgBytesPut(record->body, body.data(), static_cast<uint32_t>(body.size()));
        utlQueueAppend(&bgpUpdateQueue_g, &record->link);
        bgpProcessSchedule(BGP_PROC_UPDATE_MESSAGE);
        EXPECT_EQ(Run(), (std::vector<uint32_t>{BGP_EV_UPDATE_MSG_ERR}));
        EXPECT_EQ(external_->errorCode, 3u);
        EXPECT_EQ(external_->errorSubcode, 1u);
        EXPECT_EQ(bgpUpdtCounters_g.headerTooSmall, 1u);
    }
}

// Prefix bits past the length are dropped; 0.0.0.0/0 is a prefix.
TEST_F(bgpUpdateTest, PrefixesKeepOnlyTheirSignificantBits)
{
    EXPECT_TRUE(Update(external_, Body({}, EXTERNAL_ATTRS, {8, 10, 0, 12, 198, 0x1F})).empty());
    EXPECT_NE(Route(external_, {ipgAddr(10, 0, 0, 0), 8}), nullptr);
    EXPECT_NE(Route(external_, {ipgAddr(0, 0, 0, 0), 0}), nullptr);
    EXPECT_NE(Route(external_, {ipgAddr(198, 16, 0, 0), 12}), nullptr) << "198.31.0.0/12 is 198.16.0.0/12";
    EXPECT_TRUE(Update(external_, Body({12, 198, 0x1C}, {}, {})).empty());
    EXPECT_EQ(Route(external_, {ipgAddr(198, 16, 0, 0), 12}), nullptr) << "198.28.0.0/12 withdraws it";
}

// LOCAL_PREF is kept from an internal or confederation peer and replaced
// by the default for an external one; their routes without ORIGINATOR_ID
// carry the peer's identifier, not marked as received.
TEST_F(bgpUpdateTest, LocalPreferenceAndOriginatorDefaults)
{
    bgpPeerT *confed = Established(ipgAddr(198, 18, 1, 4), 65010, BGP_PEER_TYPE_CONFED);
    ASSERT_NE(confed, nullptr);
    Baseline();
    bgpGlobal_g.defaultLocalPref = 120;
    const bgpBytesT localPref50 = {0x40, 5, 4, 0, 0, 0, 50};
    EXPECT_TRUE(Update(internal_, Body({}, Attributes({}, EXTERNAL, localPref50), Prefixes({P50}))).empty());
    EXPECT_TRUE(Update(confed, Body({}, Attributes({}, EXTERNAL, localPref50), Prefixes({P52}))).empty());
    const bgpRibRouteT *fromConfed = Route(confed, P52);
    ASSERT_NE(fromConfed, nullptr);
    EXPECT_EQ(fromConfed->attributes->localPref, 50u);
    EXPECT_EQ(fromConfed->attributes->originatorId, PEER_ID);
    EXPECT_TRUE(Update(external_, Body({}, Attributes({65002}, EXTERNAL, localPref50), Prefixes({P50}))).empty());
    EXPECT_TRUE(Update(internal_, Body({}, Attributes({}, EXTERNAL), Prefixes({P51}))).empty());
    const bgpRibRouteT *fromInternal = Route(internal_, P50);
    const bgpRibRouteT *fromExternal = Route(external_, P50);
    const bgpRibRouteT *withoutLocalPref = Route(internal_, P51);
    ASSERT_NE(fromInternal, nullptr);
    ASSERT_NE(fromExternal, nullptr);
    ASSERT_NE(withoutLocalPref, nullptr);
    EXPECT_EQ(fromInternal->attributes->localPref, 50u);
    EXPECT_EQ(fromExternal->attributes->localPref, 120u);
    EXPECT_EQ(withoutLocalPref->attributes->localPref, 120u);
    EXPECT_EQ(fromInternal->attributes->originatorId, PEER_ID);
    EXPECT_EQ(fromInternal->attributes->originatorPresent, 0u);
    EXPECT_EQ(fromExternal->attributes->originatorId, 0u);
}

// One UPDATE's prefixes share one committed record.
TEST_F(bgpUpdateTest, PrefixesOfOneUpdateShareOneRecord)
{
    EXPECT_TRUE(Update(external_, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P51, P52}))).empty());
    const bgpRibRouteT *a = Route(external_, P50);
    const bgpRibRouteT *c = Route(external_, P52);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->attributes, c->attributes);
    EXPECT_EQ(a->attributes->refCount, 3u);
    EXPECT_EQ(external_->receivedPrefixes, 3u);
}

// One prefix per slice: the prefixes of an UPDATE reach the RIB one at a
// time, in order, and the next UPDATE waits until the last of them is in
// (the other processes' slices in between do not matter).
TEST_F(bgpUpdateTest, OnePrefixPerSliceAndTheNextUpdateWaits)
{
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P51, P52}))));
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, Body(Prefixes({P50}), {}, {})));
    uint32_t present = 0;
    for (uint32_t pass = 0; pass < 100 && present < 3; ++pass) {
        bgpProcessService(SpentPassStart());
        const uint32_t now = (Route(external_, P50) != nullptr ? 1u : 0u) +
                             (Route(external_, P51) != nullptr ? 1u : 0u) + (Route(external_, P52) != nullptr ? 1u : 0u);
        EXPECT_LE(now, present + 1) << "two prefixes in one slice";
        if (now > present) {
            EXPECT_NE(Route(external_, present == 0 ? P50 : present == 1 ? P51 : P52), nullptr) << "out of order";
        }
        present = now;
        if (present < 3) {
            EXPECT_NE(bgpUpdateQueue_g.next, &bgpUpdateQueue_g) << "the second UPDATE still queued";
        }
    }
    EXPECT_EQ(present, 3u);
    Run();
    EXPECT_EQ(bgpRibInWork_g.reachableList, nullptr);
    EXPECT_EQ(bgpRibInWork_g.attrib, nullptr);
    EXPECT_EQ(Route(external_, P50), nullptr);
    EXPECT_NE(Route(external_, P51), nullptr);
}

// A burst of UPDATEs in one stretch of the stream: each pass of the
// service takes what fits its row budget and leaves the rest for later
// passes; at the end every announcement and every withdrawal has been
// applied in stream order (a withdrawal taken before its announcement
// would leave the route in).
TEST_F(bgpUpdateTest, BurstInOneBufferIsTakenOverPassesInOrder)
{
    constexpr uint32_t ANNOUNCED = 2000;
    const uint32_t first = ipgAddr(198, 18, 64, 0);
    bgpBytesT stream;
    for (uint32_t i = 0; i < ANNOUNCED; ++i) {
        const bgpBytesT m = bgpMessage(BGP_MSG_UPDATE, Body({}, EXTERNAL_ATTRS, Prefixes({{first + i, 32}})));
        stream.insert(stream.end(), m.begin(), m.end());
    }
    for (uint32_t i = 0; i < ANNOUNCED; i += 2) {
        const bgpBytesT m = bgpMessage(BGP_MSG_UPDATE, Body(Prefixes({{first + i, 32}}), {}, {}));
        stream.insert(stream.end(), m.begin(), m.end());
    }
    external_->config.enabled = 1;  // the transport queues an enabled peer's messages only
    bgpConnT *conn = external_->connInUse;
    switchPktT **tail = &conn->rxChain;
    constexpr size_t PIECE = 1400;
    for (size_t at = 0; at < stream.size(); at += PIECE) {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        ASSERT_NE(buffer, nullptr);
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + 200;
        const size_t count = std::min(PIECE, stream.size() - at);
        std::memcpy(buffer->data, stream.data() + at, count);
        buffer->length = static_cast<uint16_t>(count);
        *tail = buffer;
        tail = &buffer->nextBuffer;
    }
    bgpTcpStreamCut(conn);

    const auto held = [&] {
        uint32_t count = 0;
        for (uint32_t i = 0; i < ANNOUNCED; ++i)
            count += Route(external_, {first + i, 32}) != nullptr ? 1u : 0u;
        return count;
    };
    bgpMainService();
    EXPECT_NE(bgpWork_g & BGP_WORK_PROCESS, 0u) << "the first pass stops at its budget";
    EXPECT_LT(held(), ANNOUNCED);
    uint32_t passes = 1;
    for (; passes < 100000 && (bgpWork_g & (BGP_WORK_RX_MESSAGE | BGP_WORK_PROCESS)) != 0; ++passes)
        bgpMainService();
    EXPECT_GT(passes, 2u);
    for (uint32_t i = 0; i < ANNOUNCED; ++i)
        ASSERT_EQ(Route(external_, {first + i, 32}) != nullptr, i % 2 == 1) << "prefix " << i;
    EXPECT_EQ(external_->totalCounters[BGP_IN_UPDATE], ANNOUNCED + ANNOUNCED / 2);
    Events();
}

// An UPDATE error purges the peer's queued UPDATEs, but not another peer's;
// a peer no longer Established has its UPDATE dropped uncounted, and its
// prefixes still waiting never reach the RIB.
TEST_F(bgpUpdateTest, ErrorsPurgeThePeersQueueAndAGonePeerIsIgnored)
{
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, {0, 0, 0, 0, 0}));
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, Body({}, EXTERNAL_ATTRS, Prefixes({P50}))));
    Receive(internal_->connInUse, bgpMessage(BGP_MSG_UPDATE, Body({}, Attributes({}, EXTERNAL), Prefixes({P51}))));
    EXPECT_EQ(Run(), (std::vector<uint32_t>{BGP_EV_UPDATE_MSG_ERR}));
    EXPECT_EQ(Route(external_, P50), nullptr);
    EXPECT_NE(Route(internal_, P51), nullptr);

    bgpUpdtCountersClear();
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, {0, 0, 0, 0, 0}));
    external_->state = BGP_STATE_OPEN_CONFIRM;
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(bgpUpdtCounters_g.headerTooLong, 0u);

    external_->state = BGP_STATE_ESTABLISHED;
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P52}))));
    bgpProcessService(SpentPassStart());
    bgpProcessService(SpentPassStart());
    EXPECT_NE(Route(external_, P50), nullptr);
    external_->state = BGP_STATE_IDLE;
    Run();
    EXPECT_EQ(Route(external_, P52), nullptr);
    EXPECT_EQ(bgpRibInWork_g.attrib, nullptr);
}

// Maximum 2: the third prefix of an UPDATE is dropped with a log line
// (WARNING), or ends the session with a Cease (TERMINATE); the routes in
// the RIB stay either way and the count never passes the limit.
TEST_F(bgpUpdateTest, MaximumPrefixesWarnOrTerminate)
{
    for (const uint32_t action : {0u, 1u}) {
        SCOPED_TRACE(action);
        external_->config.policy->maxPrefix = 2;
        external_->config.policy->maxPrefixAction = action;
        external_->receivedPrefixes = 0;
        external_->errorCode = 0;
        cmdDriverDiscard();
        const std::vector<uint32_t> events =
            Update(external_, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P51, P52, {ipgAddr(198, 18, 53, 0), 24}})));
        std::vector<std::string> logs;
        for (const logRecordedT &log : cmdDriverCollect().logs) {
            if (log.module == BGP_MODULE_ID) {
                logs.push_back(log.text);
                EXPECT_EQ(log.type, 55u);
                EXPECT_EQ(log.subtype, action == 0 ? 5u : 6u);
                EXPECT_EQ(log.severity & 0xFF, 5u);
            }
        }
        EXPECT_NE(Route(external_, P50), nullptr);
        EXPECT_NE(Route(external_, P51), nullptr);
        EXPECT_EQ(Route(external_, P52), nullptr);
        EXPECT_EQ(external_->receivedPrefixes, 2u);
        if (action == 0) {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(logs, (std::vector<std::string>{
                                "Warning Peer 198.18.1.2 maxprefix limit reached, dropping route 198.18.52.0",
                                "Warning Peer 198.18.1.2 maxprefix limit reached, dropping route 198.18.53.0"}));
        } else {
            // One NOTIFICATION to be sent, however many prefixes were over.
            EXPECT_EQ(events, (std::vector<uint32_t>{BGP_EV_UPDATE_MSG_ERR}));
            EXPECT_EQ(external_->errorCode, 6u);
            EXPECT_EQ(external_->errorSubcode, 0u);
            EXPECT_EQ(logs, (std::vector<std::string>{
                                "Warning Peer 198.18.1.2 maxprefix limit reached, terminating connection"}));
        }
        Update(external_, Body(Prefixes({P50, P51}), {}, {}));
        bgpRibInit();
    }
}

// A NEXT_HOP that is no host address ends the session with a NOTIFICATION
// carrying the attribute; one the router cannot use (its own address)
// costs only the route: logged, the session kept. Neither route is taken.
TEST_F(bgpUpdateTest, AnInvalidNextHopEndsTheSessionAndAnUnusableOneOnlyItsRoute)
{
    const struct {
        const char *name;
        uint32_t nextHop;
        bool ends;
    } cases[] = {
        {"0.0.0.0", 0, true},
        {"224.0.0.5", ipgAddr(224, 0, 0, 5), true},
        {"the router's own", UNIT, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cmdDriverDiscard();
        Receive(external_->connInUse,
                bgpMessage(BGP_MSG_UPDATE, Body({}, Attributes({65002}, c.nextHop), Prefixes({P52}))));
        constexpr uint32_t ours = 1u << BGP_PROC_UPDATE_MESSAGE | 1u << BGP_PROC_RIB_IN_WITHDRAWN |
                                  1u << BGP_PROC_RIB_IN_REACHABLES;
        for (int slice = 0; slice < 100 && (bgpProcessRunnable_g & ours) != 0; ++slice)
            bgpProcessService(sysMicrosecondsGet());
        EXPECT_EQ(Route(external_, P52), nullptr);
        const uint32_t sent = external_->totalCounters[BGP_OUT_NOTIFICATION];
        while (bgpFsmEventT *record = bgpFsmEventDequeue())
            bgpFsmHandleEvent(record);
        EXPECT_EQ(external_->totalCounters[BGP_OUT_NOTIFICATION] - sent, c.ends ? 1u : 0u);
        EXPECT_EQ(external_->passive.state, c.ends ? BGP_STATE_IDLE : BGP_STATE_ESTABLISHED);
        EXPECT_EQ(external_->notificationAttrib, nullptr) << "the attribute given back with its NOTIFICATION";
        bool logged = false;
        for (const logRecordedT &log : cmdDriverCollect().logs)
            logged = logged || log.text == "BGP route update error. Incorrect nexthop from peer 198.18.1.2";
        EXPECT_EQ(logged, !c.ends);
        // The session's end runs its course (the peer's routes deleted),
        // then the peer is Established again for the next case.
        for (int slice = 0; slice < 100 && bgpProcessRunnable_g != 0; ++slice)
            bgpProcessService(sysMicrosecondsGet());
        utlTimerStop(&external_->restartTimer);
        external_->state = BGP_STATE_ESTABLISHED;
        external_->passive.state = BGP_STATE_ESTABLISHED;
        external_->connInUse = &external_->passive;
    }
}

}  // namespace

namespace {

// With BGP's trace on, the RIB-in processes and the RIB operations they
// call print their lines, indented by depth and with every value in place.
TEST_F(bgpUpdateTest, TheProcessesTraceTheirSlices)
{
    cmdDriverDiscard();
    bgpTraceOn(16);
    EXPECT_TRUE(Update(external_, Body({}, EXTERNAL_ATTRS, Prefixes({P50}))).empty());
    EXPECT_TRUE(Update(external_, Body(Prefixes({P50}), {}, {})).empty());
    bgpTraceOff();
    const std::string text = cmdDriverCollect().text(16);
    for (const char *line : {"\nbgpUpdtAddNewPrefix: runAgain No\r", "\nbgpUpdtAddNewPrefix: runAgain Yes\r",
                             "\nbgpUpdtWithdraw: runAgain No\r", "\n bgpRibNodeWithdraw: addr: 198.18.50.0/24 peerIndex: 0\r"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
}

}  // namespace

namespace {

std::string Command(const std::string &line)
{
    cmdDriverLineT how;
    how.handle = 16;
    return cmdDriverRun(line, how).text(16);
}

// The external peer's inbound policy on an UPDATE that follows the
// announcement of P50, P51 and P52 (path 65002): what is denied is
// withdrawn, an earlier route of the prefix included. AS-path list 4 lets
// through only paths holding 65010.
TEST_F(bgpUpdateTest, InboundPolicyWithdrawsWhatItDenies)
{
    ASSERT_EQ(ipAsPathListEntryAdd(4, 0, 0, "65010"), IP_RMAP_LIST_OK);
    for (const char *line : {
             "add ip prefixlist=p52 entry=1 action=match prefix=198.18.52.0 masklength=24",
             "add ip routemap=drop entry=1 action=exclude match aspath=4",
             "add ip routemap=lp entry=1 set localpref=300",
             "add ip routemap=pl entry=1 action=exclude match prefixlist=p52",
             "add ip routemap=pl entry=2 set localpref=77",
         })
        ASSERT_NE(Command(line).find("successful"), std::string::npos) << line;
    Baseline();
    bgpPeerPolicyT *policy = external_->config.policy;
    const bgpBytesT via65010 = Attributes({65002, 65010}, EXTERNAL);
    struct rowT {
        const char *name;
        std::function<void()> set;
        bgpBytesT body;
        std::vector<bool> routed;  // P50, P51, P52
        uint32_t C::*counter;
        uint32_t localPref51;  // of P51's route afterwards
    } const rows[] = {
        {"AS-path filter, attributes only", [&] { policy->inPathFilter = 4; }, Body({}, EXTERNAL_ATTRS, {}),
         {true, true, true}, &C::pathExclude, 100},
        {"AS-path filter denies", [&] { policy->inPathFilter = 4; }, Body({}, EXTERNAL_ATTRS, Prefixes({P50})),
         {false, true, true}, &C::pathExclude, 100},
        {"AS-path filter passes", [&] { policy->inPathFilter = 4; }, Body({}, via65010, Prefixes({P50})),
         {true, true, true}, nullptr, 100},
        {"prefix filter denies all NLRI",
         [&] {
             policy->inFilterType = BGP_FILTER_PREFIX_LIST;
             std::strcpy(policy->inFilterName, "p52");
         },
         Body(Prefixes({P50}), EXTERNAL_ATTRS, Prefixes({P52})), {false, true, false}, &C::prefixExclude, 100},
        {"prefix filter denies some",
         [&] {
             policy->inFilterType = BGP_FILTER_PREFIX_LIST;
             std::strcpy(policy->inFilterName, "p52");
         },
         Body({}, Attributes({65002}, EXTERNAL, {0x80, 4, 4, 0, 0, 0, 9}), Prefixes({P51, P52})),
         {true, true, false}, nullptr, 100},
        {"route map denies the record", [&] { std::strcpy(policy->inRouteMap, "drop"); },
         Body({}, via65010, Prefixes({P50, P51})), {false, false, true}, &C::routemapExclude, 0},
        {"route map sets after the default", [&] { std::strcpy(policy->inRouteMap, "lp"); },
         Body({}, via65010, Prefixes({P51})), {true, true, true}, nullptr, 300},
        {"route map per prefix", [&] { std::strcpy(policy->inRouteMap, "pl"); },
         Body({}, via65010, Prefixes({P51, P52})), {true, true, false}, nullptr, 77},
        {"route map that does not exist", [&] { std::strcpy(policy->inRouteMap, "nosuch"); },
         Body({}, via65010, Prefixes({P51})), {true, true, true}, nullptr, 100},
    };
    const bgpPeerPolicyT defaults = *policy;
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Update(external_, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P51, P52}))).empty());
        bgpUpdtCountersClear();
        row.set();
        EXPECT_TRUE(Update(external_, row.body).empty());
        const prefixT prefixes[] = {P50, P51, P52};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Route(external_, prefixes[i]) != nullptr, row.routed[i]) << "prefix " << i;
        for (uint32_t C::*counter : {&C::pathExclude, &C::prefixExclude, &C::routemapExclude})
            EXPECT_EQ(bgpUpdtCounters_g.*counter, counter == row.counter ? 1u : 0u);
        if (const bgpRibRouteT *route = Route(external_, P51)) {
            EXPECT_EQ(route->attributes->localPref, row.localPref51);
        }
        *policy = defaults;
        Update(external_, Body(Prefixes({P50, P51, P52}), {}, {}));
        bgpRibInit();
    }
}

}  // namespace

namespace {

// Should an UPDATE find the hand-off still holding the last one's prefixes,
// it is dropped and counted, and nothing pending is overwritten.
TEST_F(bgpUpdateTest, AnUpdateNeverOverwritesPendingPrefixes)
{
    EXPECT_TRUE(Update(external_, Body({}, EXTERNAL_ATTRS, Prefixes({P50, P51}))).empty());
    utlListT pending = bgpUpdtPrefixListCreate();
    bgpPrefixT *prefix = bgpDbPrefixGet();
    prefix->prefix = P50.address;
    prefix->prefixLen = P50.length;
    utlListAddTail(pending, reinterpret_cast<uintptr_t>(prefix));
    bgpRibInWork_g.withdrawnList = pending;
    bgpRibInWork_g.peerIndex = external_->index;
    Receive(external_->connInUse, bgpMessage(BGP_MSG_UPDATE, Body(Prefixes({P51}), {}, {})));
    auto *message = reinterpret_cast<bgpRxMsgT *>(bgpUpdateQueue_g.next);
    utlQueueRemove(bgpUpdateQueue_g.next);
    bgpUpdateMsgProcess(message);
    EXPECT_EQ(bgpUpdtCounters_g.controlPointers, 1u);
    EXPECT_EQ(bgpRibInWork_g.withdrawnList, pending);
    bgpProcessSchedule(BGP_PROC_RIB_IN_WITHDRAWN);
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(Route(external_, P50), nullptr);
    EXPECT_NE(Route(external_, P51), nullptr) << "the dropped UPDATE withdrew nothing";
}

}  // namespace
