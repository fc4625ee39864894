// SNMP between stack units with a scripted neighbour (host 7, which also
// relays records of host 9): requests and responses cut into fragment
// records and put together again in number order, the SNMP host's choice
// and its "SnmpInfo" record, and what the receivers refuse: fragments
// outside their message's count or with more data than a fragment holds,
// duplicates, messages of two hosts under the same id, incomplete and
// over-long messages, responses from other units' addresses or ports.
#include <cstring>

#include "ip.h"
#include "mono.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_request.h"
#include "snmp_rx.h"
#include "snmp_send.h"
#include "snmp_stats.h"
#include "snmpstk.h"
#include "snmpstk_int.h"
#include "stk_unit.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PEER = 7;
constexpr uint32_t RELAYED = 9;
constexpr uint32_t MANAGER = 0xC612FFFE;  // 198.18.255.254
constexpr uint32_t UNIT = 0xC612FF02;     // 198.18.255.2
constexpr uint32_t REQUEST = STK_SDR_TYPE_SNMP_REQUEST;
constexpr uint32_t RESPONSE = STK_SDR_TYPE_SNMP_RESPONSE;

// An IPv4 datagram of `length` bytes: a UDP datagram from the manager's
// port 40000 to port 161 whose payload is a pattern of `seed`.
std::vector<uint8_t> Datagram(uint32_t length, uint8_t seed = 1)
{
    std::vector<uint8_t> d(length);
    for (uint32_t i = 28; i < length; ++i)
        d[i] = static_cast<uint8_t>(i * 7 + seed);
    d[0] = 0x45;
    stkUnitTest::Put16(d, 2, length);
    d[9] = 17;
    stkUnitTest::Put32(d, 12, MANAGER);
    stkUnitTest::Put32(d, 16, UNIT);
    stkUnitTest::Put16(d, 20, 40000);
    stkUnitTest::Put16(d, 22, 161);
    stkUnitTest::Put16(d, 24, length - 20);
    return d;
}

// A fragment record's data: the 36-byte header and `bytes`.
struct fragmentT {
    uint32_t id;
    uint32_t number;
    uint32_t count;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> FragmentData(const fragmentT &f)
{
    std::vector<uint8_t> data(SNMP_STK_FRAGMENT_HEADER);
    stkUnitTest::Put32(data, 0, f.id);
    stkUnitTest::Put32(data, 4, f.number);
    stkUnitTest::Put32(data, 8, static_cast<uint32_t>(f.bytes.size()));
    stkUnitTest::Put32(data, 12, f.count);
    stkUnitTest::Put32(data, SNMP_STK_FRAGMENT_TAG_AT, SNMP_STK_TAG);
    data.insert(data.end(), f.bytes.begin(), f.bytes.end());
    return data;
}

// A message's fragments as a sender cuts it: 1024 bytes each but the last.
std::vector<fragmentT> Cut(uint32_t id, const std::vector<uint8_t> &message)
{
    const auto count = static_cast<uint32_t>((message.size() + 1023) / 1024);
    std::vector<fragmentT> fragments;
    for (uint32_t n = 1; n <= count; ++n) {
        const size_t from = (n - 1) * 1024;
        const size_t to = std::min(message.size(), from + 1024);
        fragments.push_back({id, n, count, {message.begin() + from, message.begin() + to}});
    }
    return fragments;
}

// A response message: the 20-byte header, then the SNMP octets.
std::vector<uint8_t> Response(uint32_t source, uint32_t sourcePort, uint32_t destination, uint32_t destinationPort,
                              const std::vector<uint8_t> &message)
{
    std::vector<uint8_t> whole(SNMP_STK_RESPONSE_HEADER);
    stkUnitTest::Put32(whole, 0, source);
    stkUnitTest::Put32(whole, 4, sourcePort);
    stkUnitTest::Put32(whole, 8, destination);
    stkUnitTest::Put32(whole, 12, destinationPort);
    stkUnitTest::Put32(whole, 16, static_cast<uint32_t>(message.size()));
    whole.insert(whole.end(), message.begin(), message.end());
    return whole;
}

class snmpStkTest : public stkUnitTest {
protected:
    void SetUp() override
    {
        stkUnitTest::SetUp();
        if (HasFatalFailure())
            return;
        monoAppBufferLevelsCompute(0);
        snmpInit();
        snmpWork_g = 0;
        snmpAgent_g.enabled = 1;
        ASSERT_EQ(snmpStkInit(), 1u);
        Enable();
        FullAdjacency(PEER);
        for (uint32_t host : {OWN_HOST, PEER, RELAYED}) {
            stkApiSetHostValid(host, 1);
            stkApiSetHostId(host, host);
        }
        stkApiSetSnmpHost(OWN_HOST, 0);
        stkTraceFlags_g = STK_DEBUG_ERROR;
        TakeSent();
    }

    void TearDown() override
    {
        snmpRxQueueFlush();
        snmpAgent_g.enabled = 0;
        ipEnabledSet(0);
        ipOutputCaptureSet(0);
        stkUnitTest::TearDown();
    }

    // The neighbour floods one fragment record that `origin` originated.
    void Offer(uint32_t type, const fragmentT &f, uint32_t origin = PEER, std::vector<uint8_t> data = {})
    {
        if (data.empty())
            data = FragmentData(f);
        std::vector<uint8_t> image(STK_SDR_HEADER_SIZE + data.size());
        const stkSdrHeaderT header{0, 0, static_cast<uint8_t>(type), f.id, f.number, origin,
                                   STK_SDR_SEQUENCE_FIRST + static_cast<int32_t>(sequence_++), 0,
                                   static_cast<uint16_t>(image.size())};
        stkSdrHeaderEncode(header, image.data());
        std::memcpy(image.data() + STK_SDR_HEADER_SIZE, data.data(), data.size());
        stkUtilFletcherChecksum(image.data() + 2, static_cast<uint32_t>(image.size() - 2), 19);
        std::vector<uint8_t> body = Be32(1);
        body.insert(body.end(), image.begin(), image.end());
        Inject(Packet(STK_PKT_SU, PEER, body));
    }

    void OfferAll(uint32_t type, const std::vector<fragmentT> &fragments, uint32_t origin = PEER)
    {
        for (const fragmentT &f : fragments)
            Offer(type, f, origin);
    }

    // The messages the agent queued, each as the datagram's UDP payload.
    static std::vector<std::vector<uint8_t>> Queued()
    {
        std::vector<std::vector<uint8_t>> queued;
        while (snmpRequestT *request = snmpRxQueueTake()) {
            queued.emplace_back(request->message, request->message + request->messageLength);
            snmpRequestFree(request);
        }
        return queued;
    }

    static std::vector<uint8_t> Payload(const std::vector<uint8_t> &datagram) { return {datagram.begin() + 28, datagram.end()}; }

    // This unit's own fragment records of message `id`, as data.
    static std::vector<std::vector<uint8_t>> Own(uint32_t type, uint32_t id)
    {
        std::vector<std::vector<uint8_t>> records;
        for (uint32_t n = 1; const stkSdrT *r = stkApiSdrFind(type, id, n, OWN_HOST); ++n)
            records.emplace_back(r->data, r->data + r->dataLength);
        return records;
    }

    // `runs` runs of the aging timer (5 s each), the neighbour kept alive.
    void Age(uint32_t runs)
    {
        stkNbrResetTimeout(Neighbour(PEER), 1000000);
        Ticks(UTL_TIMER_TICK_100MS, runs * 50);
    }

    static uint32_t Errors() { return stkUtilCounterValueGet(STK_CNT_DEBUG_ERRORS); }

    uint32_t sequence_ = 0;
};

}  // namespace

TEST_F(snmpStkTest, RequestsTravelAsFragmentsAndTheSnmpHostProcessesThemWhole)
{
    // Not the SNMP host: what port 161 receives is forwarded, counted in
    // snmpInPkts and not queued; 1024 bytes go as one fragment, 1025 as
    // 1024 + 1, 2032 as two, 2033 not at all.
    // No host elected yet: the unit answers for itself.
    stkApiSetSnmpHost(0, 0);
    EXPECT_EQ(snmpStkIsSnmpHost(), 1u);
    stkApiSetSnmpHost(PEER, 0);
    EXPECT_EQ(snmpStkIsSnmpHost(), 0u);
    const uint32_t inPkts = snmpCounters_g.snmpInPkts;
    const std::vector<uint8_t> small = Datagram(200);
    snmpUdpReceive(small.data(), 0, 0, nullptr);
    EXPECT_EQ(snmpCounters_g.snmpInPkts, inPkts + 1);
    EXPECT_EQ(snmpRxQueueCountGet(), 0u);
    ASSERT_EQ(Own(REQUEST, 1).size(), 1u);
    EXPECT_EQ(Own(REQUEST, 1)[0], FragmentData({1, 1, 1, small}));
    EXPECT_FALSE(SentOfType(STK_PKT_SU).empty()) << "flooded at once";
    const struct {
        uint32_t length;
        std::vector<uint32_t> sizes;
    } cuts[] = {{1024, {1024}}, {1025, {1024, 1}}, {2032, {1024, 1008}}, {2033, {}}};
    uint32_t id = 1;
    for (const auto &c : cuts) {
        const std::vector<uint8_t> d = Datagram(c.length);
        EXPECT_EQ(snmpStkSendRequest(d.data(), c.length), c.sizes.empty() ? 0u : 1u) << c.length;
        if (c.sizes.empty())
            continue;
        const std::vector<std::vector<uint8_t>> records = Own(REQUEST, ++id);
        ASSERT_EQ(records.size(), c.sizes.size()) << c.length;
        for (size_t n = 0; n < records.size(); ++n) {
            EXPECT_EQ(records[n].size(), 36 + c.sizes[n]) << c.length;
            EXPECT_EQ(Get32(records[n], 12), c.sizes.size()) << c.length;
        }
    }
    EXPECT_EQ(Own(REQUEST, id + 1).size(), 0u) << "the refused one took no id";

    // The SNMP host: fragments in any order make the datagram, queued once
    // it is whole; a fragment of a request reaching a unit that is not the
    // SNMP host is ignored.
    Offer(REQUEST, {40, 1, 1, Datagram(300)});
    EXPECT_EQ(Queued().size(), 0u);
    stkApiSetSnmpHost(OWN_HOST, 0);
    const std::vector<uint8_t> large = Datagram(1400, 3);
    std::vector<fragmentT> fragments = Cut(41, large);
    Offer(REQUEST, fragments[1]);
    EXPECT_EQ(snmpRxQueueCountGet(), 0u) << "never processed incomplete";
    EXPECT_EQ(snmpStkPendingCountGet(), 1u);
    Offer(REQUEST, fragments[0]);
    std::vector<std::vector<uint8_t>> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], Payload(large));
    EXPECT_EQ(snmpStkPendingCountGet(), 0u);

    // Hosts 7 and 9 both number their messages from 1: their fragments
    // never mix, and a duplicate adds nothing.
    const std::vector<uint8_t> of7 = Datagram(1300, 7);
    const std::vector<uint8_t> of9 = Datagram(1300, 9);
    Offer(REQUEST, Cut(1, of7)[0], PEER);
    Offer(REQUEST, Cut(1, of9)[0], RELAYED);
    Offer(REQUEST, Cut(1, of9)[0], RELAYED);
    EXPECT_EQ(snmpRxQueueCountGet(), 0u);
    Offer(REQUEST, Cut(1, of9)[1], RELAYED);
    Offer(REQUEST, Cut(1, of7)[1], PEER);
    queued = Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0], Payload(of9));
    EXPECT_EQ(queued[1], Payload(of7));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(snmpStkTest, MalformedFragmentsAreRefusedAndIncompleteMessagesAgeOut)
{
    const std::vector<uint8_t> d = Datagram(1500);
    std::vector<fragmentT> good = Cut(1, d);
    const auto with = [&](uint32_t at, uint32_t value) {
        std::vector<uint8_t> data = FragmentData(good[0]);
        Put32(data, at, value);
        return data;
    };
    std::vector<uint8_t> longer = FragmentData({2, 1, 2, std::vector<uint8_t>(1024, 5)});
    Put32(longer, 8, 1025);
    const struct {
        const char *what;
        fragmentT record;  // its ids name the record
        std::vector<uint8_t> data;
    } cases[] = {
        {"number above its count", {1, 3, 2, {}}, FragmentData({1, 3, 2, good[0].bytes})},
        {"number 0", {1, 0, 2, {}}, FragmentData({1, 0, 2, good[0].bytes})},
        {"count above what 2032 bytes need", {1, 1, 3, {}}, FragmentData({1, 1, 3, good[0].bytes})},
        {"count 0", {1, 1, 0, {}}, with(12, 0)},
        {"1025 data bytes claimed", {2, 1, 2, {}}, longer},
        {"length above the record's", {1, 1, 2, {}}, with(8, 1000)},
        {"length 0", {1, 1, 2, {}}, FragmentData({1, 1, 2, {}})},
        {"id other than the record's", {1, 1, 2, {}}, with(0, 77)},
        {"number other than the record's", {1, 1, 2, {}}, with(4, 2)},
        {"wrong tag", {1, 1, 2, {}}, with(SNMP_STK_FRAGMENT_TAG_AT, 0x534E4D51)},
        {"header cut short", {1, 1, 2, {}}, std::vector<uint8_t>(20, 0)},
    };
    for (const auto &c : cases) {
        const uint32_t errors = Errors();
        Offer(REQUEST, c.record, PEER, c.data);
        EXPECT_EQ(Errors(), errors + 1) << c.what;
        EXPECT_EQ(snmpStkPendingCountGet(), 0u) << c.what;
    }
    EXPECT_EQ(snmpRxQueueCountGet(), 0u);

    // One count per message: a fragment claiming another count for a
    // message under way is refused, and the message still completes.
    Offer(REQUEST, good[0]);
    Offer(REQUEST, {1, 2, 2, {}}, PEER, FragmentData({1, 2, 1, good[1].bytes}));
    Offer(REQUEST, good[1]);
    std::vector<std::vector<uint8_t>> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], Payload(d));

    // Whole but over 2032 bytes, or not the UDP datagram to port 161 that
    // its IPv4 header describes: dropped, not processed.
    const uint32_t inPkts = snmpCounters_g.snmpInPkts;
    OfferAll(REQUEST, {{5, 1, 2, std::vector<uint8_t>(1024, 1)}, {5, 2, 2, std::vector<uint8_t>(1009, 1)}});
    std::vector<uint8_t> bent = Datagram(400);
    Put16(bent, 24, 300);
    OfferAll(REQUEST, Cut(6, bent));
    bent = Datagram(400);
    Put16(bent, 22, 162);
    OfferAll(REQUEST, Cut(7, bent));
    EXPECT_EQ(snmpCounters_g.snmpInPkts, inPkts);
    EXPECT_EQ(snmpStkPendingCountGet(), 0u);

    // A message missing a fragment is gone on the sixth aging run (5 s
    // each), and with it the room it held; so are a departed host's.
    Offer(REQUEST, Cut(8, d)[0]);
    Age(5);
    EXPECT_EQ(snmpStkPendingCountGet(), 1u);
    Age(1);
    EXPECT_EQ(snmpStkPendingCountGet(), 0u);
    Offer(REQUEST, Cut(9, d)[0]);
    Offer(REQUEST, Cut(9, d)[0], RELAYED);
    snmpStkHostDeleted(RELAYED);
    EXPECT_EQ(snmpStkPendingCountGet(), 1u);
    snmpStkHostDeleted(PEER);
    EXPECT_EQ(snmpStkPendingCountGet(), 0u);

    // At most 32 messages under reassembly: the next is refused until one
    // ages out.
    for (uint32_t id = 100; id < 100 + SNMP_STK_PENDING_MAX + 1; ++id)
        Offer(REQUEST, Cut(id, d)[0]);
    EXPECT_EQ(snmpStkPendingCountGet(), SNMP_STK_PENDING_MAX);
    Age(6);
    EXPECT_EQ(snmpStkPendingCountGet(), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet() > 0, true);
}

TEST_F(snmpStkTest, OutputOfAUnitWithoutIpIsSentByTheUnitsWithIpFromTheirOwnAddresses)
{
    // Without IP, what the agent sends becomes a response record: the
    // header, then the message, cut at 1024 bytes.
    const std::vector<uint8_t> message(1100, 0x30);
    ipEnabledSet(0);
    EXPECT_EQ(snmpSendMessage(MANAGER, 162, 0, 162, message.data(), 1100), 1u);
    const std::vector<std::vector<uint8_t>> records = Own(RESPONSE, 1);
    ASSERT_EQ(records.size(), 2u);
    std::vector<uint8_t> joined(records[0].begin() + 36, records[0].end());
    joined.insert(joined.end(), records[1].begin() + 36, records[1].end());
    EXPECT_EQ(joined, Response(0, 162, MANAGER, 162, message));

    // A response record reaching a unit without IP is ignored there.
    ipOutputCaptureSet(1);
    ipOutputCaptureTake();
    OfferAll(RESPONSE, Cut(1, Response(0, 162, MANAGER, 162, {0x30, 0x00})));
    EXPECT_EQ(snmpStkPendingCountGet(), 0u);

    // With IP: a message without a source address is sent, from port 162
    // to the destination; one from an address that is not this unit's, or
    // from a port other than 161 and 162, or whose length disagrees, is not.
    ipEnabledSet(1);
    const std::vector<uint8_t> trap = {0x30, 0x03, 0x02, 0x01, 0x00};
    OfferAll(RESPONSE, Cut(2, Response(0, 162, MANAGER, 162, trap)));
    std::vector<std::vector<uint8_t>> sent = ipOutputCaptureTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Get32(sent[0], 16), MANAGER);
    EXPECT_EQ(Get16(sent[0], 20), 162u);
    EXPECT_EQ(Get16(sent[0], 22), 162u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 28, sent[0].end()), trap);

    const uint32_t errors = Errors();
    OfferAll(RESPONSE, Cut(3, Response(UNIT, 161, MANAGER, 40000, trap)));
    OfferAll(RESPONSE, Cut(4, Response(0, 7000, MANAGER, 40000, trap)));
    std::vector<uint8_t> lying = Response(0, 161, MANAGER, 40000, trap);
    Put32(lying, 16, 4);
    OfferAll(RESPONSE, Cut(5, lying));
    EXPECT_TRUE(ipOutputCaptureTake().empty());
    EXPECT_EQ(Errors(), errors + 2) << "the port and the length are reported; another unit's address is not";
}

TEST_F(snmpStkTest, TheConfiguredSnmpHostIsAnnouncedAndOutlivesItsReplacedRecords)
{
    // Configuring a member announces it in an SnmpInfo record and every
    // unit takes it from there; a host that is no member, or 33, is refused.
    EXPECT_EQ(snmpStkSetSnmpHost(33), 0u);
    EXPECT_EQ(snmpStkSetSnmpHost(5), 0u);
    std::vector<uint8_t> of7(SNMP_STK_INFO_SIZE);
    Put32(of7, 0, PEER);
    Put32(of7, SNMP_STK_INFO_TAG_AT, SNMP_STK_TAG);
    Offer(STK_SDR_TYPE_SNMP_INFO, {0, 0, 0, {}}, PEER, of7);
    EXPECT_EQ(stkApiGetSnmpHostId(), PEER);
    EXPECT_EQ(stkApiSnmpHostFlagGet(), 1u);
    // Configuring here withdraws the other unit's announcement; when it is
    // deleted at last, the newer one naming the same host stays in force.
    EXPECT_EQ(snmpStkSetSnmpHost(RELAYED), 1u);
    EXPECT_EQ(stkApiGetSnmpHostId(), RELAYED);
    stkSdrT *withdrawn = stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, PEER);
    ASSERT_NE(withdrawn, nullptr);
    EXPECT_EQ(withdrawn->header.age, STK_SDR_MAX_AGE);
    Ticks(UTL_TIMER_TICK_1S, 3);
    EXPECT_EQ(snmpStkSetSnmpHost(PEER), 1u);
    ASSERT_EQ(stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, PEER), withdrawn);
    stkDbSdrDelete(withdrawn);
    const stkSdrT *info = stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, OWN_HOST);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dataLength, 24u);
    EXPECT_EQ(snmpStkGet32(info->data), PEER);
    EXPECT_EQ(stkApiGetSnmpHostId(), PEER);
    EXPECT_EQ(stkApiSnmpHostFlagGet(), 1u);
    EXPECT_EQ(snmpStkIsSnmpHost(), 0u);
    const int32_t sequence = info->header.sequence;
    std::vector<uint8_t> ack(STK_SDR_HEADER_SIZE);
    stkSdrHeaderEncode(info->header, ack.data());
    Inject(Packet(STK_PKT_SACK, PEER, ack));
    EXPECT_EQ(snmpStkSetSnmpHost(PEER), 1u);
    EXPECT_EQ(stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, OWN_HOST)->header.sequence, sequence)
        << "the host in force again sends nothing";

    // A unit joining keeps the announced host; the refresh re-originates
    // the record rather than letting it age out.
    snmpStkReElectDefaultSnmpHost();
    EXPECT_EQ(stkApiGetSnmpHostId(), PEER);
    Ticks(UTL_TIMER_TICK_1S, 1801);
    info = stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, OWN_HOST);
    ASSERT_NE(info, nullptr);
    EXPECT_GT(info->header.sequence, sequence);
    EXPECT_EQ(stkApiGetSnmpHostId(), PEER);

    // The configured host leaves: its announcement is withdrawn and the
    // lowest member is elected.
    stkApiSetHostValid(PEER, 0);
    snmpStkHostDeleted(PEER);
    EXPECT_EQ(stkApiGetSnmpHostId(), OWN_HOST);
    EXPECT_EQ(stkApiSnmpHostFlagGet(), 0u);
    EXPECT_EQ(stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, OWN_HOST)->header.age, STK_SDR_MAX_AGE);
}
