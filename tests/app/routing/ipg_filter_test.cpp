// IP filters: pattern validation, entry numbering and the order rule, the
// entry limit and the free list under refusals, the four engines with their
// counters and flow-half results, the datagram fields of fragments and
// short headers, the log record of a match and the display layout.
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgfilt.h"
#include "ipgfiltint.h"
#include "ipgflow.h"
#include "log.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t ALL = 0xFFFFFFFF;
constexpr uint8_t ICMP = 1;
constexpr uint8_t TCP = 6;
constexpr uint8_t UDP = 17;
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t H2 = ipgAddr(198, 18, 1, 20);
constexpr uint32_t UNIT = ipgAddr(198, 18, 1, 1);
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);

// A datagram: IP header (with optionWords words of options), then the
// given protocol bytes, then zero bytes up to the total length.
struct datagramT {
    uint8_t protocol = ICMP;
    uint32_t source = H1;
    uint32_t destination = UNIT;
    uint32_t total = 84;
    uint32_t fragment = 0;        // flags and offset word
    uint32_t optionWords = 0;
    std::vector<uint8_t> l4;
};

std::vector<uint8_t> Bytes(const datagramT &d)
{
    const uint32_t header = 20 + d.optionWords * 4;
    std::vector<uint8_t> b(std::max<size_t>(d.total, header + d.l4.size()), 0);
    b[0] = static_cast<uint8_t>(0x40 | header / 4);
    b[2] = static_cast<uint8_t>(d.total >> 8);
    b[3] = static_cast<uint8_t>(d.total);
    b[6] = static_cast<uint8_t>(d.fragment >> 8);
    b[7] = static_cast<uint8_t>(d.fragment);
    b[8] = 64;
    b[9] = d.protocol;
    for (int i = 0; i < 4; ++i) {
        b[12 + i] = static_cast<uint8_t>(d.source >> (24 - 8 * i));
        b[16 + i] = static_cast<uint8_t>(d.destination >> (24 - 8 * i));
    }
    for (uint32_t i = 20; i < header; ++i)
        b[i] = 1;  // no-operation options
    std::copy(d.l4.begin(), d.l4.end(), b.begin() + header);
    return b;
}

// A TCP header of 20 bytes (data offset 5) with the given flags.
std::vector<uint8_t> Tcp(uint16_t sport, uint16_t dport, uint8_t flags, uint8_t offsetWords = 5)
{
    std::vector<uint8_t> t(20, 0);
    t[0] = static_cast<uint8_t>(sport >> 8);
    t[1] = static_cast<uint8_t>(sport);
    t[2] = static_cast<uint8_t>(dport >> 8);
    t[3] = static_cast<uint8_t>(dport);
    t[12] = static_cast<uint8_t>(offsetWords << 4);
    t[13] = flags;
    return t;
}

std::vector<uint8_t> Udp(uint16_t sport, uint16_t dport)
{
    return {static_cast<uint8_t>(sport >> 8), static_cast<uint8_t>(sport), static_cast<uint8_t>(dport >> 8),
            static_cast<uint8_t>(dport), 0, 8, 0, 0};
}

constexpr uint8_t SYN = 0x02;
constexpr uint8_t ACK = 0x10;

class ipgFilterTest : public ipgTest {
protected:
    // A traffic entry template: any address, port and protocol, include.
    static ipFilterEntryT Any()
    {
        ipFilterEntryT e = ipgFilterEntryAny();
        e.number = ALL;
        return e;
    }
    static ipFilterEntryT Host(uint32_t source, uint8_t action)
    {
        ipFilterEntryT e = Any();
        e.source.address = source;
        e.source.mask = 0xFFFFFFFF;
        e.action = action;
        return e;
    }
    static ipFilterEntryT Port(uint8_t protocol, uint16_t low, uint16_t high, uint8_t action)
    {
        ipFilterEntryT e = Any();
        e.protocolAny = 0;
        e.protocol = protocol;
        e.destination.portAny = 0;
        e.destination.portLow = low;
        e.destination.portHigh = high;
        e.action = action;
        return e;
    }
    // Checks the template's patterns and adds it; the add's result.
    static uint32_t Add(ipFilterEntryT e, uint32_t filter, uint32_t number = ALL, uint32_t type = IP_FILTER_TYPE_TRAFFIC)
    {
        EXPECT_EQ(ipFilterPatternsCheck(&e, type == IP_FILTER_TYPE_ROUTING ? 1 : 0), 1u);
        if (ipFilterTypeGet(filter) == IP_FILTER_TYPE_NONE)
            ipFilterTypeSet(filter, type);
        return ipFilterEntryAdd(&e, filter, number);
    }
    // The entries' numbers and source addresses in list order.
    static std::vector<std::pair<uint32_t, uint32_t>> Order(uint32_t filter)
    {
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const ipFilterEntryT *e = ipFilterGet(filter)->first; e != nullptr; e = e->next)
            order.emplace_back(e->number, e->source.address);
        return order;
    }
    static uint32_t InUse() { return utlFreeListInUseGet(&ipFilterTable_g.entries); }
    static ipFilterFieldsT Fields(const datagramT &d)
    {
        const std::vector<uint8_t> b = Bytes(d);
        ipFilterFieldsT f{};
        EXPECT_EQ(ipPacketFieldsGet(b.data(), static_cast<uint32_t>(b.size()), &f), 1u);
        f.data = nullptr;  // the bytes die with b
        return f;
    }
    static uint32_t Traffic(uint32_t filter, const datagramT &d, ipFlowHalfT *half)
    {
        const std::vector<uint8_t> b = Bytes(d);
        return ipFilterCheck(b.data(), static_cast<uint32_t>(b.size()), filter, half);
    }
};

TEST_F(ipgFilterTest, AddressPartsValidateByMaskAddressAndPorts)
{
    struct caseT {
        uint32_t address, mask;
        bool anyPort;
        uint32_t routing;
        int32_t pattern;  // -1 invalid
    } const cases[] = {
        {H1, 0xFFFFFFFF, false, 0, IP_FILTER_PATTERN_SPECIFIC},
        {H1, 0xFFFFFFFF, true, 0, IP_FILTER_PATTERN_GENERAL},
        {ipgAddr(198, 18, 1, 0), 0xFFFFFF00, false, 0, IP_FILTER_PATTERN_GENERAL},
        {H1, 0x000000FF, true, 0, IP_FILTER_PATTERN_GENERAL},   // complement of a prefix: one run
        {H1, 0xFF0000FF, true, 0, IP_FILTER_PATTERN_GENERAL},   // two runs
        {H1, 0xFF00FF01, true, 0, -1},                          // three runs
        {H1, 0, true, 0, -1},
        {0, 0, true, 0, IP_FILTER_PATTERN_ANY},
        {0, 0, false, 0, IP_FILTER_PATTERN_GENERAL},
        {0, 0xFFFFFFFF, false, 1, IP_FILTER_PATTERN_SPECIFIC},
        {0, 0xFFFFFFFF, true, 1, IP_FILTER_PATTERN_GENERAL},
        {0, 0xFFFFFFFF, true, 0, -1},
        {0, 0xFFFFFF00, true, 1, -1},
    };
    for (const caseT &c : cases) {
        ipFilterAddrPatternT part{};
        const uint32_t ok = ipFilterPatternSet(&part, c.address, c.mask, 20, 30, c.anyPort ? 1 : 0, c.routing);
        EXPECT_EQ(ok, c.pattern >= 0 ? 1u : 0u) << std::hex << c.address << "/" << c.mask;
        if (ok != 0)
            EXPECT_EQ(part.pattern, c.pattern) << std::hex << c.address << "/" << c.mask;
    }
    ipFilterAddrPatternT part{};
    EXPECT_EQ(ipFilterPatternSet(&part, H1, 0xFFFFFFFF, 30, 20, 0, 0), 0u) << "a backwards port range";

    // The entry is Specific only when both parts are.
    ipFilterEntryT e = Port(TCP, 23, 23, 0);
    e.source.address = H1;
    e.source.mask = 0xFFFFFFFF;
    e.source.portAny = 0;
    e.source.portLow = 1024;
    e.source.portHigh = 2000;
    e.destination.address = UNIT;
    e.destination.mask = 0xFFFFFFFF;
    ASSERT_EQ(ipFilterPatternsCheck(&e, 0), 1u);
    EXPECT_EQ(e.patternType, IP_FILTER_PATTERN_SPECIFIC);
    e.destination.portAny = 1;
    ASSERT_EQ(ipFilterPatternsCheck(&e, 0), 1u);
    EXPECT_EQ(e.patternType, IP_FILTER_PATTERN_GENERAL);
    e.destination.mask = 0;
    EXPECT_EQ(ipFilterPatternsCheck(&e, 0), 0u);
}

TEST_F(ipgFilterTest, NumberingPutsSpecificFirstAndPushesEqualNumbersUp)
{
    ipFilterEntryT general = Any();
    for (uint32_t i = 1; i <= 3; ++i) {
        general.source = {ipgAddr(198, 18, i, 0), 0xFFFFFF00, 0, 0, 0, 1};
        ASSERT_EQ(Add(general, 150), 1u);
    }
    // A Specific entry appended to General ones goes first; the rest move up.
    ipFilterEntryT specific = Port(TCP, 23, 23, 1);
    specific.source = {H1, 0xFFFFFFFF, 1024, 1024, 0, 0};
    specific.destination.address = UNIT;
    specific.destination.mask = 0xFFFFFFFF;
    ASSERT_EQ(Add(specific, 150), 1u);
    using orderT = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(Order(150), (orderT{{1, H1}, {2, ipgAddr(198, 18, 1, 0)}, {3, ipgAddr(198, 18, 2, 0)},
                                  {4, ipgAddr(198, 18, 3, 0)}}));
    EXPECT_EQ(ipFilterGet(150)->specificCount, 1u);
    EXPECT_EQ(ipFilterGet(150)->generalCount, 3u);

    // An explicit number equal to an existing one pushes it and the later ones up.
    general.source = {ipgAddr(198, 18, 9, 0), 0xFFFFFF00, 0, 0, 0, 1};
    ASSERT_EQ(Add(general, 150, 3), 1u);
    EXPECT_EQ(Order(150), (orderT{{1, H1}, {2, ipgAddr(198, 18, 1, 0)}, {3, ipgAddr(198, 18, 9, 0)},
                                  {4, ipgAddr(198, 18, 2, 0)}, {5, ipgAddr(198, 18, 3, 0)}}));

    // Deleting does not renumber; a number in the gap is taken as given.
    ASSERT_EQ(ipFilterEntryDelete(150, 3), 1u);
    EXPECT_EQ(ipFilterEntryDelete(150, 3), 0u);
    general.source = {ipgAddr(198, 18, 7, 0), 0xFFFFFF00, 0, 0, 0, 1};
    ASSERT_EQ(Add(general, 150, 3), 1u);
    EXPECT_EQ(ipFilterEntryGet(150, 3)->source.address, ipgAddr(198, 18, 7, 0));
    EXPECT_EQ(ipFilterEntryGet(150, 4)->source.address, ipgAddr(198, 18, 2, 0));

    // ENTRY=0 becomes 1: a General entry ahead of the Specific one is refused,
    // as is a Specific entry behind a General one.
    const uint32_t before = InUse();
    EXPECT_EQ(Add(general, 150, 0), 0u);
    specific.source.portLow = specific.source.portHigh = 1025;
    EXPECT_EQ(Add(specific, 150, 5), 0u);
    EXPECT_EQ(InUse(), before);
    EXPECT_EQ(ipFilterEntryCount(150), 5u);
    ASSERT_EQ(Add(specific, 150, 2), 1u) << "right after the Specific entry";
    EXPECT_EQ(ipFilterGet(150)->specificCount, 2u);
}

TEST_F(ipgFilterTest, RefusedAddsNeverLeakEntries)
{
    ipFilterEntryT specific = Host(H1, 0);
    specific.source.portAny = 0;
    specific.destination = {UNIT, 0xFFFFFFFF, 0, 0, 0, 1};
    specific.destination.portAny = 0;
    ASSERT_EQ(Add(Any(), 150), 1u);
    for (uint32_t n = 2; n <= IP_FILTER_ENTRY_MAX; ++n) {
        ipFilterEntryT e = Any();
        e.source = {ipgAddr(198, 18, 0, 0) + n * 256, 0xFFFFFF00, 0, 0, 0, 1};
        ASSERT_EQ(Add(e, 151), 1u) << n;
    }
    ipFilterEntryT last = Any();
    last.source = {ipgAddr(198, 19, 0, 0), 0xFFFF0000, 0, 0, 0, 1};
    ASSERT_EQ(Add(last, 151), 1u);
    EXPECT_EQ(ipFilterEntryCount(151), IP_FILTER_ENTRY_MAX);
    const uint32_t before = InUse();
    ASSERT_EQ(ipFilterPatternsCheck(&specific, 0), 1u);
    ipFilterEntryT general = Any();
    ASSERT_EQ(ipFilterPatternsCheck(&general, 0), 1u);
    // Specific behind General in 150, and the 256th entry of 151, many times.
    for (uint32_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(ipFilterEntryAdd(&specific, 150, 2), 0u);
        ASSERT_EQ(ipFilterEntryAdd(&general, 151, ALL), 0u);
    }
    EXPECT_EQ(InUse(), before);
    EXPECT_EQ(ipFilterEntryCount(150), 1u);
    EXPECT_EQ(ipFilterEntryCount(151), IP_FILTER_ENTRY_MAX);
    // Adds go on working elsewhere, and the purge returns every entry.
    ASSERT_EQ(ipFilterEntryAdd(&specific, 152, ALL), 1u);
    ASSERT_EQ(ipFilterEntryAdd(&specific, 150, ALL), 1u) << "appended Specific goes first";
    EXPECT_EQ(ipFilterGet(150)->first->patternType, IP_FILTER_PATTERN_SPECIFIC);
    EXPECT_EQ(ipFilterCount(), 3u);
    ipFilterDeleteAll();
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(ipFilterCount(), 0u);
    EXPECT_EQ(ipFilterTypeGet(150), IP_FILTER_TYPE_NONE);
}

TEST_F(ipgFilterTest, ReplaceKeepsNumberAndMatchesAndTheOrder)
{
    ipFilterEntryT specific = Port(TCP, 23, 23, IP_FILTER_ACTION_EXCLUDE);
    specific.source = {H1, 0xFFFFFFFF, 1024, 1024, 0, 0};
    specific.destination.address = UNIT;
    specific.destination.mask = 0xFFFFFFFF;
    ipFilterEntryT specific2 = specific;
    specific2.source.portLow = specific2.source.portHigh = 1025;
    ASSERT_EQ(Add(specific, 150), 1u);
    ASSERT_EQ(Add(specific2, 150), 1u);
    ASSERT_EQ(Add(Host(H2, IP_FILTER_ACTION_EXCLUDE), 150), 1u);
    ASSERT_EQ(Add(Any(), 150), 1u);
    ipFilterFieldsT f = Fields({.protocol = ICMP, .source = H2, .l4 = {8, 0, 0, 0}});
    EXPECT_EQ(ipTrafficFilterCheck(150, &f, nullptr), 0u);

    // Identity: patterns, protocol, session, options, size, ICMP type and code.
    EXPECT_EQ(ipFilterEntryFind(&specific, 150), 1u);
    ipFilterEntryT h2 = Host(H2, IP_FILTER_ACTION_EXCLUDE);
    ASSERT_EQ(ipFilterPatternsCheck(&h2, 0), 1u);
    EXPECT_EQ(ipFilterEntryFind(&h2, 150), 1u);
    h2.action = IP_FILTER_ACTION_INCLUDE;
    h2.logging = IP_FILTER_LOG_HEAD;
    EXPECT_EQ(ipFilterEntryFind(&h2, 150), 1u) << "action and logging are not part of the identity";
    h2.size = 1000;
    EXPECT_EQ(ipFilterEntryFind(&h2, 150), 0u);
    ipFilterEntryT other = specific;
    other.protocol = UDP;
    EXPECT_EQ(ipFilterEntryFind(&other, 150), 0u);

    // Entry 3 becomes an include with a size; its number, place and matches stay.
    ASSERT_EQ(ipFilterEntryReplace(&h2, 150, 3), 1u);
    const ipFilterEntryT *three = ipFilterEntryGet(150, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->matches, 1u);
    EXPECT_EQ(three->action, IP_FILTER_ACTION_INCLUDE);
    EXPECT_EQ(three->attributes, IP_FILTER_ATTR_SIZE);
    EXPECT_EQ(ipFilterGet(150)->first->next->next, three);
    // A General pattern ahead of a Specific entry, or a Specific one behind a
    // General entry, is refused; entry 2 may become General.
    EXPECT_EQ(ipFilterEntryReplace(&h2, 150, 1), 0u);
    EXPECT_EQ(ipFilterEntryReplace(&specific, 150, 4), 0u);
    EXPECT_EQ(ipFilterEntryReplace(&specific, 150, 9), 0u);
    EXPECT_EQ(ipFilterGet(150)->specificCount, 2u);
    ASSERT_EQ(ipFilterEntryReplace(&h2, 150, 2), 1u);
    EXPECT_EQ(ipFilterGet(150)->specificCount, 1u);
    EXPECT_EQ(ipFilterGet(150)->generalCount, 3u);
    EXPECT_EQ(ipFilterEntryGet(150, 1)->source.portLow, 1024u);
}

TEST_F(ipgFilterTest, TrafficFilterCountsRecordsAndCachesDecisions)
{
    const datagramT ping{.protocol = ICMP, .source = H1, .l4 = {8, 0, 0, 0}};
    const datagramT ping2{.protocol = ICMP, .source = H2, .l4 = {8, 0, 0, 0}};

    // An existing traffic filter whose entries are all gone passes and counts it.
    ASSERT_EQ(Add(Any(), 7), 1u);
    ASSERT_EQ(ipFilterEntryDelete(7, 1), 1u);
    ipFlowHalfT half{};
    ipFilterFieldsT f = Fields(ping);
    EXPECT_EQ(ipTrafficFilterCheck(7, &f, &half), 1u);
    EXPECT_EQ(ipFilterGet(7)->requests, 1u);
    EXPECT_EQ(ipFilterGet(7)->passes, 1u);

    ASSERT_EQ(Add(Host(H1, IP_FILTER_ACTION_EXCLUDE), 150), 1u);
    ASSERT_EQ(Add(Host(H2, IP_FILTER_ACTION_INCLUDE), 150), 1u);
    half = {};
    EXPECT_EQ(Traffic(150, ping, &half), 0u);
    EXPECT_EQ(half.dropCached, 1u);
    EXPECT_EQ(half.decision, IP_FLOW_DECISION_FILTER_FAIL);
    EXPECT_EQ(half.trafficEntry, ipFilterEntryGet(150, 1));
    EXPECT_EQ(half.trafficFilter, ipFilterGet(150));
    half = {};
    EXPECT_EQ(Traffic(150, ping2, &half), 1u);
    EXPECT_EQ(half.dropCached, 0u);
    EXPECT_EQ(half.decision, 0u);
    EXPECT_EQ(half.trafficEntry, ipFilterEntryGet(150, 2));
    // No match: a fail without a cached drop.
    half = {};
    EXPECT_EQ(Traffic(150, {.protocol = UDP, .source = H3, .l4 = Udp(53, 53)}, &half), 0u);
    EXPECT_EQ(half.dropCached, 0u);
    EXPECT_EQ(half.decision, IP_FLOW_DECISION_FILTER_FAIL);
    EXPECT_EQ(half.trafficEntry, nullptr);
    EXPECT_EQ(Traffic(150, ping, nullptr), 0u) << "without a flow nothing is recorded";
    const ipFilterT *filter = ipFilterGet(150);
    EXPECT_EQ(filter->requests, 4u);
    EXPECT_EQ(filter->passes, 1u);
    EXPECT_EQ(filter->fails, 3u);
    EXPECT_EQ(ipFilterEntryGet(150, 1)->matches, 2u);
    EXPECT_EQ(ipFilterEntryGet(150, 2)->matches, 1u);
    EXPECT_EQ(ipFilterCheck(nullptr, 0, 150, &half), 0u) << "no header: dropped";
    EXPECT_EQ(ipFilterCheck(Bytes(ping).data(), 84, 151, &half), 0u) << "no filter";
}

TEST_F(ipgFilterTest, SessionSizeAndOptionsEntriesMakeTheFlowPerPacket)
{
    // Established telnet only: a SYN is skipped, the half becomes per-packet
    // (decision 11) and the established packets pass.
    ipFilterEntryT established = Port(TCP, 23, 23, IP_FILTER_ACTION_INCLUDE);
    established.session = IP_FILTER_SESSION_ESTABLISHED;
    ASSERT_EQ(Add(established, 150), 1u);
    ipFlowHalfT half{};
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 40, .l4 = Tcp(1024, 23, SYN)}, &half), 0u);
    EXPECT_EQ(half.sessionFilter & IP_FLOW_SESSION_FILTER, IP_FLOW_SESSION_FILTER);
    EXPECT_EQ(half.decision, IP_FLOW_DECISION_FILTER_AGAIN);
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 40, .l4 = Tcp(1024, 23, SYN | ACK)}, &half), 1u);
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 40, .l4 = Tcp(1024, 23, ACK)}, &half), 1u);
    // A flow the entry's key does not meet stays cached.
    ipFlowHalfT other{};
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 40, .l4 = Tcp(1024, 80, SYN)}, &other), 0u);
    EXPECT_EQ(other.sessionFilter, 0u);
    EXPECT_EQ(other.decision, IP_FLOW_DECISION_FILTER_FAIL);

    struct caseT {
        const char *what;
        uint32_t size;
        uint8_t options;
        datagramT d;
        uint32_t pass;
    } const cases[] = {
        {"500 within 1000", 1000, IP_FILTER_OPTIONS_ANY, {.total = 500, .l4 = {8, 0, 0, 0}}, 1},
        {"1000 within 1000", 1000, IP_FILTER_OPTIONS_ANY, {.total = 1000, .l4 = {8, 0, 0, 0}}, 1},
        {"1500 over 1000", 1000, IP_FILTER_OPTIONS_ANY, {.total = 1500, .l4 = {8, 0, 0, 0}}, 0},
        {"a fragment at 496 bytes: 996", 1000, IP_FILTER_OPTIONS_ANY, {.total = 500, .fragment = 62}, 1},
        {"a fragment at 504 bytes: 1004", 1000, IP_FILTER_OPTIONS_ANY, {.total = 500, .fragment = 63}, 0},
        {"options wanted, present", IP_FILTER_SIZE_ANY, 1, {.optionWords = 1, .l4 = {8, 0, 0, 0}}, 1},
        {"options wanted, absent", IP_FILTER_SIZE_ANY, 1, {.l4 = {8, 0, 0, 0}}, 0},
        {"no options wanted, absent", IP_FILTER_SIZE_ANY, 0, {.l4 = {8, 0, 0, 0}}, 1},
    };
    for (const caseT &c : cases) {
        ipFilterDeleteAll();
        ipFilterEntryT e = Any();
        e.size = c.size;
        e.options = c.options;
        ASSERT_EQ(Add(e, 160), 1u) << c.what;
        ipFlowHalfT h{};
        EXPECT_EQ(Traffic(160, c.d, &h), c.pass) << c.what;
        EXPECT_EQ(h.sessionFilter, IP_FLOW_SESSION_FILTER) << c.what;
        if (c.pass == 0)
            EXPECT_EQ(h.decision, IP_FLOW_DECISION_FILTER_AGAIN) << c.what;
    }
}

TEST_F(ipgFilterTest, PolicyPriorityAndRoutingResults)
{
    ipFilterEntryT policy = Host(H1, 3);
    ASSERT_EQ(Add(policy, 20, ALL, IP_FILTER_TYPE_POLICY), 1u);
    ipFilterEntryT priority = Host(H1, 5);
    ASSERT_EQ(Add(priority, 21, ALL, IP_FILTER_TYPE_PRIORITY), 1u);
    const datagramT fromH1{.l4 = {8, 0, 0, 0}};
    const datagramT fromH2{.source = H2, .l4 = {8, 0, 0, 0}};
    ipFlowHalfT half{};
    EXPECT_EQ(Traffic(20, fromH1, &half), 3u);
    EXPECT_EQ(half.policy, 3u);
    EXPECT_EQ(half.policyEntry, ipFilterEntryGet(20, 1));
    EXPECT_EQ(half.policyFilter, ipFilterGet(20));
    EXPECT_EQ(Traffic(20, fromH2, &half), 0u);
    EXPECT_EQ(Traffic(21, fromH1, &half), 5u);
    EXPECT_EQ(half.priorityEntry, ipFilterEntryGet(21, 1));
    EXPECT_EQ(Traffic(21, fromH2, nullptr), 2u);
    for (uint32_t n : {20u, 21u}) {
        EXPECT_EQ(ipFilterGet(n)->requests, 2u) << n;
        EXPECT_EQ(ipFilterGet(n)->passes, 1u) << n;
        EXPECT_EQ(ipFilterGet(n)->fails, 1u) << n;
    }

    // Routing: empty includes and counts a pass; no match excludes and counts a fail.
    ipFilterTypeSet(5, IP_FILTER_TYPE_ROUTING);
    EXPECT_EQ(ipRoutingFilterCheck(5, H3), IP_FILTER_ACTION_INCLUDE);
    EXPECT_EQ(ipFilterGet(5)->passes, 1u);
    ipFilterEntryT net = Any();
    net.source = {ipgAddr(198, 18, 2, 0), 0xFFFFFF00, 0, 0, 0, 1};
    net.action = IP_FILTER_ACTION_INCLUDE;
    ASSERT_EQ(Add(net, 5, ALL, IP_FILTER_TYPE_ROUTING), 1u);
    EXPECT_EQ(ipRoutingFilterCheck(5, H3), IP_FILTER_ACTION_INCLUDE);
    EXPECT_EQ(ipRoutingFilterCheck(5, H1), IP_FILTER_ACTION_EXCLUDE);
    EXPECT_EQ(ipFilterGet(5)->requests, 3u);
    EXPECT_EQ(ipFilterGet(5)->passes, 2u);
    EXPECT_EQ(ipFilterGet(5)->fails, 1u);
    EXPECT_EQ(ipFilterEntryGet(5, 1)->matches, 1u);
    EXPECT_EQ(ipFilterCheck(Bytes(fromH1).data(), 84, 5, &half), 0u) << "routing filters do not judge datagrams";
}

TEST_F(ipgFilterTest, ProtocolFieldsOnlyFromAFirstFragmentThatHoldsThem)
{
    struct caseT {
        const char *what;
        datagramT d;
        uint32_t known, dport, session, dataLength;
    } const cases[] = {
        {"TCP SYN", {.protocol = TCP, .total = 50, .l4 = Tcp(1024, 23, SYN)}, 1, 23, 1, 10},
        {"TCP SYN+ACK", {.protocol = TCP, .total = 40, .l4 = Tcp(1024, 23, SYN | ACK)}, 1, 23, 2, 0},
        {"TCP first fragment", {.protocol = TCP, .total = 40, .fragment = 0x2000, .l4 = Tcp(1, 23, ACK)}, 1, 23, 2, 0},
        {"TCP later fragment", {.protocol = TCP, .total = 40, .fragment = 0x0003, .l4 = Tcp(1, 23, ACK)}, 0, 0, 0, 20},
        {"TCP 19 bytes", {.protocol = TCP, .total = 39, .l4 = Tcp(1, 23, ACK)}, 0, 0, 0, 19},
        {"TCP data offset 4", {.protocol = TCP, .total = 40, .l4 = Tcp(1, 23, ACK, 4)}, 0, 0, 0, 20},
        {"TCP data offset past the end", {.protocol = TCP, .total = 40, .l4 = Tcp(1, 23, ACK, 6)}, 0, 0, 0, 20},
        {"TCP with options", {.protocol = TCP, .total = 64, .l4 = Tcp(1, 23, ACK, 6)}, 1, 23, 2, 20},
        {"UDP", {.protocol = UDP, .total = 30, .l4 = Udp(5, 53)}, 1, 53, 2, 2},
        {"UDP 7 bytes", {.protocol = UDP, .total = 27, .l4 = Udp(5, 53)}, 0, 0, 0, 7},
        {"UDP later fragment", {.protocol = UDP, .total = 30, .fragment = 0x0001, .l4 = Udp(5, 53)}, 0, 0, 0, 10},
        {"ICMP 3 bytes", {.protocol = ICMP, .total = 23, .l4 = {8, 0, 0}}, 0, 0, 0, 3},
        {"total shorter than the header", {.protocol = TCP, .total = 12}, 0, 0, 0, 0},
        {"OSPF", {.protocol = 89, .total = 64}, 0, 0, 0, 44},
    };
    for (const caseT &c : cases) {
        const ipFilterFieldsT f = Fields(c.d);
        EXPECT_EQ(f.l4Known, c.known) << c.what;
        EXPECT_EQ(f.destinationPort, c.dport) << c.what;
        EXPECT_EQ(f.session, c.session) << c.what;
        EXPECT_EQ(f.dataLength, c.dataLength) << c.what;
    }
    // The buffer's end bounds the data as the total length does.
    std::vector<uint8_t> b = Bytes({.protocol = TCP, .total = 1500, .l4 = Tcp(1, 23, ACK)});
    ipFilterFieldsT f{};
    ASSERT_EQ(ipPacketFieldsGet(b.data(), 60, &f), 1u);
    EXPECT_EQ(f.dataLength, 20u);
    ASSERT_EQ(ipPacketFieldsGet(b.data(), 39, &f), 1u);
    EXPECT_EQ(f.l4Known, 0u) << "the TCP header runs past the buffer";
    EXPECT_EQ(ipPacketFieldsGet(b.data(), 19, &f), 0u);
    b = Bytes({.optionWords = 2});
    EXPECT_EQ(ipPacketFieldsGet(b.data(), 24, &f), 0u) << "options run past the buffer";

    // Port entries never match what carries no readable header, either way.
    ASSERT_EQ(Add(Port(TCP, 23, 23, IP_FILTER_ACTION_EXCLUDE), 150), 1u);
    ASSERT_EQ(Add(Any(), 150), 1u);
    ASSERT_EQ(Add(Port(TCP, 23, 23, IP_FILTER_ACTION_INCLUDE), 151), 1u);
    ipFilterEntryT echo = Any();
    echo.protocolAny = 0;
    echo.protocol = ICMP;
    echo.icmpType = 8;
    ASSERT_EQ(Add(echo, 152), 1u);
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 40, .l4 = Tcp(1, 23, ACK)}, nullptr), 0u);
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 40, .fragment = 3, .l4 = Tcp(1, 23, ACK)}, nullptr), 1u);
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .total = 39, .l4 = Tcp(1, 23, ACK)}, nullptr), 1u);
    EXPECT_EQ(Traffic(151, {.protocol = TCP, .total = 40, .fragment = 3, .l4 = Tcp(1, 23, ACK)}, nullptr), 0u);
    EXPECT_EQ(Traffic(152, {.total = 24, .l4 = {8, 0, 0, 0}}, nullptr), 1u);
    EXPECT_EQ(Traffic(152, {.total = 24, .fragment = 1, .l4 = {8, 0, 0, 0}}, nullptr), 0u);
    EXPECT_EQ(Traffic(152, {.total = 23, .l4 = {8, 0, 0}}, nullptr), 0u);
}

TEST_F(ipgFilterTest, MatchedEntryLogsItsLineAndDump)
{
    ipFilterEntryT e = Host(H1, IP_FILTER_ACTION_EXCLUDE);
    e.protocolAny = 0;
    e.protocol = ICMP;
    e.logging = IP_FILTER_LOG_DUMP;
    ASSERT_EQ(Add(e, 150), 1u);
    ipFilterEntryT pass = Any();
    pass.logging = IP_FILTER_LOG_HEAD;
    ASSERT_EQ(Add(pass, 150), 1u);
    datagramT ping{.l4 = {8, 0, 0, 0}};
    for (uint8_t i = 0; i < 56; ++i)
        ping.l4.push_back(i);
    cmdDriverDiscard();
    EXPECT_EQ(Traffic(150, ping, nullptr), 0u);
    EXPECT_EQ(Traffic(150, {.protocol = TCP, .source = H2, .total = 44, .l4 = Tcp(1024, 23, SYN)}, nullptr), 1u);
    EXPECT_EQ(Traffic(150, {.protocol = 47, .source = H2, .total = 30}, nullptr), 1u);
    const std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 5u);
    EXPECT_EQ(logs[0].text, "150/1 Fail 198.18.1.10>198.18.1.1 ICMP 8/0 84:60");
    EXPECT_EQ(logs[0].source, "ipgfilt");
    EXPECT_EQ(logs[0].module, 5u);
    EXPECT_EQ(logs[0].type, 23u);
    EXPECT_EQ(logs[0].subtype, 2u);
    EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, 3u);
    // 32 of the 60 data bytes: a line of 20 and one of 12.
    EXPECT_EQ(logs[1].text, "00010203 04050607 08090A0B 0C0D0E0F 10111213");
    EXPECT_EQ(logs[2].text, "14151617 18191A1B 1C1D1E1F");
    EXPECT_EQ(logs[1].subtype, 3u);
    EXPECT_EQ(logs[3].text, "150/2 Pass 198.18.1.20>198.18.1.1 TCP 1024>23 Start 44:4");
    EXPECT_EQ(logs[3].subtype, 1u);
    EXPECT_EQ(logs[4].text, "150/2 Pass 198.18.1.20>198.18.1.1 #47 30:10");
}

TEST_F(ipgFilterTest, DisplayLaysOutEntriesAndCounters)
{
    cmdDriverDiscard();
    ipFilterShow(CONSOLE, IP_FILTER_ALL);
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), "No IP Filters defined...\r\n");

    ipFilterEntryT e = Port(TCP, 23, 23, IP_FILTER_ACTION_EXCLUDE);
    e.source = {H1, 0xFFFFFFFF, 0, 0, 0, 1};
    e.session = IP_FILTER_SESSION_START;
    e.logging = IP_FILTER_LOG_HEAD;
    ASSERT_EQ(Add(e, 150), 1u);
    ipFilterEntryT echo = Any();
    echo.protocolAny = 0;
    echo.protocol = ICMP;
    echo.icmpType = 8;
    echo.size = 1000;
    ASSERT_EQ(Add(echo, 150), 1u);
    ASSERT_EQ(Add(Host(H2, 6), 22, ALL, IP_FILTER_TYPE_PRIORITY), 1u);
    EXPECT_EQ(Traffic(150, {.source = H2, .l4 = {8, 0, 0, 0}}, nullptr), 1u);
    cmdDriverDiscard();
    ipFilterShow(CONSOLE, 150);
    const std::string rule(78, '-');
    const std::string heading = "\r\nIP Filters\r\n" + rule + "\r\n" +
                                "No.  Filter Type\r\n"
                                " Ent. Source Port   Source Address  Source Mask     Session     Size\r\n"
                                "      Dest. Port    Dest. Address   Dest. Mask      Prot.(T/C)  Options\r\n"
                                "      Pattern Type  Act/Pol/Pri     Logging         Matches\r\n" +
                                rule + "\r\n";
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE),
              heading +
                  "150  Traffic \r\n"
                  "    1 Any           198.18.1.10     255.255.255.255 Start       Any\r\n"
                  "      23:23         Any             Any             TCP         Any\r\n"
                  "      General*      Exclude         Head            0\r\n"
                  "    2 ---           Any             Any             ---         1000\r\n"
                  "      ---           Any             Any             ICMP( 8/**) Any\r\n"
                  "      Any*          Include         Off             1\r\n"
                  "\r\n     Requests: 1            Passes: 1            Fails: 0         \r\n");
    cmdDriverDiscard();
    ipFilterShow(CONSOLE, IP_FILTER_ALL);
    const std::string all = cmdDriverCollect().text(CONSOLE);
    ASSERT_NE(all.find("22   Priority"), std::string::npos) << all;
    EXPECT_LT(all.find("22   Priority"), all.find("150  Traffic"));
    EXPECT_NE(all.find("      General       P1              Off             0\r\n"), std::string::npos) << all;
    cmdDriverDiscard();
    ipFilterShow(CONSOLE, 151);
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), "No IP Filters defined...\r\n");
}

}  // namespace
