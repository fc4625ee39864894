// The resolver against hand-made name servers on a virtual clock: the query
// on the wire, the secondary after five seconds and the failure after ten,
// the waiting list of an interface-bound configuration, answers that do not
// belong to the query, random IDs and ports, the limit of active queries,
// cache hits, configuration changes, the mail-exchanger continuation,
// cancelling, and the host-name callback's rows.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "if_table.h"
#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipgnamint.h"
#include "ipv6.h"
#include "ipv6vlan.h"
#include "sys.h"
#include "telnet.h"
#include "tty.h"
#include "user.h"
#include "utltimer.h"

namespace {

constexpr uint32_t UNIT = ipgAddr(198, 18, 1, 1);
constexpr uint32_t PRIMARY = ipgAddr(198, 18, 1, 53);
constexpr uint32_t SECONDARY = ipgAddr(198, 18, 1, 54);
constexpr uint32_t ANSWER = ipgAddr(198, 18, 3, 10);

std::vector<ipDnsResultT> results_f;

void record_f(const ipDnsResultT *result) { results_f.push_back(*result); }

std::vector<uint8_t> wireName(const std::string &name)
{
    std::vector<uint8_t> out;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find('.', start);
        if (end == std::string::npos)
            end = name.size();
        out.push_back(static_cast<uint8_t>(end - start));
        out.insert(out.end(), name.begin() + static_cast<long>(start), name.begin() + static_cast<long>(end));
        start = end + 1;
    }
    out.push_back(0);
    return out;
}

void put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

struct recordT {
    std::vector<uint8_t> owner;
    uint16_t type;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> aData(uint32_t address)
{
    return {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
            static_cast<uint8_t>(address)};
}

std::vector<uint8_t> mxData(uint16_t preference, const std::string &exchange)
{
    std::vector<uint8_t> out;
    put16(out, preference);
    const std::vector<uint8_t> name = wireName(exchange);
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

const std::vector<uint8_t> QUESTION_NAME = {0xC0, 12};

// The answer to a query: its question echoed, then the answer records.
std::vector<uint8_t> answerTo(const std::vector<uint8_t> &query, const std::vector<recordT> &answers)
{
    std::vector<uint8_t> out(query.begin(), query.end());
    out[2] = 0x81;
    out[3] = 0x80;
    out[7] = static_cast<uint8_t>(answers.size());
    for (const recordT &record : answers) {
        out.insert(out.end(), record.owner.begin(), record.owner.end());
        put16(out, record.type);
        put16(out, 1);
        put16(out, 0);
        put16(out, 300);
        put16(out, static_cast<uint32_t>(record.data.size()));
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    return out;
}

struct queryT {
    uint32_t server;
    uint16_t port;
    std::vector<uint8_t> data;  // the DNS message
    uint16_t Id() const { return static_cast<uint16_t>(data[0] << 8 | data[1]); }
    uint16_t Type() const { return data[data.size() - 3]; }
};

class ipgDnsTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipgMessagesInstall();
        ipArpInit();  // the queries look their next hop up
        logInt_ = VlanLogInt(1, 0, UNIT, 0xFFFFFF00);
        Route(ipgAddr(198, 18, 1, 0), 0xFFFFFF00, 0, logInt_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
        results_f.clear();
        baseRegistrations_ = ipUdpRegistrationCountGet();
        ipUdpSentTake();
    }
    void TearDown() override
    {
        ipgDnsPurge();
        EXPECT_EQ(ipDnsActiveCountGet(), 0u);
        EXPECT_EQ(ipDnsWaitingCountGet(), 0u);
        EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_);
        ipv6Enabled_g = 0;
        ipv6DebugHandle_g = 0;
        ipgTest::TearDown();
    }

    static void Servers(uint32_t primary, uint32_t secondary)
    {
        ASSERT_EQ(ipgDnsConfigAdd("", 1, primary != 0 ? primary : secondary, secondary, 0, 0, 0), 1u);
        // A configuration with only a secondary: the command line cannot
        // make one, an interface's lease can.
        ipgDnsConfig_g.defaultConfig->primary = primary;
    }
    static ipDnsRequestT Request(const char *name, uint16_t type = IP_DNS_TYPE_A, uint32_t handle = 7)
    {
        ipDnsRequestT request{};
        request.handle = handle;
        request.module = 99;
        request.callback = record_f;
        request.kind = IP_DNS_KIND_NAME;
        request.queryType = type;
        request.name = name;
        request.family = type == IP_DNS_TYPE_AAAA ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
        return request;
    }
    static uint32_t Resolve(const char *name, uint16_t type = IP_DNS_TYPE_A, uint32_t handle = 7)
    {
        const ipDnsRequestT request = Request(name, type, handle);
        return ipDnsResolve(&request);
    }
    static std::vector<queryT> Queries()
    {
        std::vector<queryT> queries;
        for (const ipUdpSentT &sent : ipUdpSentTake()) {
            if (sent.destinationPort != IP_DNS_PORT)
                continue;
            EXPECT_EQ(sent.packet[IP_HEADER_SIZE + 6] | sent.packet[IP_HEADER_SIZE + 7], 0) << "no UDP checksum";
            queries.push_back({sent.destination, sent.sourcePort,
                               std::vector<uint8_t>(sent.packet.begin() + IP_UDP_DATA_OFFSET, sent.packet.end())});
        }
        return queries;
    }
    static uint32_t Deliver(const std::vector<uint8_t> &data, uint32_t source, uint16_t port,
                            uint16_t sourcePort = IP_DNS_PORT)
    {
        return ipUdpTestDeliver(data, source, sourcePort, UNIT, port);
    }
    static void Seconds(uint32_t n)
    {
        for (uint32_t i = 0; i < n * 10; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS | (i % 10 == 9 ? UTL_TIMER_FLAG_TICK_1S : 0));
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }

    static std::string Shown() { return cmdDriverCollect().text(16); }

    ipLogIntT *logInt_ = nullptr;
    uint32_t baseRegistrations_ = 0;
};

TEST_F(ipgDnsTest, PrimaryThenSecondaryAtFiveSecondsWithTheSameIdAndPortThenFailureAtTen)
{
    Servers(PRIMARY, SECONDARY);
    ASSERT_EQ(Resolve("h5.test"), 1u);
    std::vector<queryT> first = Queries();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].server, PRIMARY);
    // Recursion desired, one question: the name, type A, class IN.
    std::vector<uint8_t> expected(first[0].data.begin(), first[0].data.begin() + 2);
    expected.insert(expected.end(), {0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0});
    const std::vector<uint8_t> name = wireName("h5.test");
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 1, 0, 1});
    EXPECT_EQ(first[0].data, expected);
    EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_ + 1);

    Seconds(4);
    EXPECT_TRUE(Queries().empty());
    Seconds(1);
    const std::vector<queryT> second = Queries();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].server, SECONDARY);
    EXPECT_EQ(second[0].port, first[0].port);
    EXPECT_EQ(second[0].data, first[0].data);
    Seconds(4);
    EXPECT_TRUE(results_f.empty());
    EXPECT_TRUE(Queries().empty());
    Seconds(1);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_FAILED);
    EXPECT_EQ(results_f[0].handle, 7u);
    EXPECT_EQ(ipDnsActiveCountGet(), 0u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_);
}

TEST_F(ipgDnsTest, OnlyASecondaryGetsTheQueryAtOnceAndAgainFiveSecondsLater)
{
    Servers(0, SECONDARY);
    ASSERT_EQ(Resolve("h5.test"), 1u);
    const std::vector<queryT> first = Queries();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].server, SECONDARY);
    Seconds(5);
    const std::vector<queryT> again = Queries();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].server, SECONDARY);
    EXPECT_EQ(again[0].data, first[0].data);
    // The secondary answers the repeat: taken.
    Deliver(answerTo(again[0].data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}}), SECONDARY, again[0].port);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_OK);
    EXPECT_EQ(results_f[0].ipv4, ANSWER);
}

TEST_F(ipgDnsTest, AnswersOfAnotherIdHostOrPortAreIgnored)
{
    Servers(PRIMARY, SECONDARY);
    ASSERT_EQ(Resolve("h5.test"), 1u);
    const queryT query = Queries().at(0);
    const std::vector<uint8_t> good = answerTo(query.data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}});
    std::vector<uint8_t> otherId = good;
    otherId[1] ^= 1;
    // From the server's port with the query's ID, but about another name: a
    // forger's, which must not end the look-up before the server answers.
    const std::vector<uint8_t> otherOwner =
        answerTo(query.data, {{wireName("evil.test"), IP_DNS_TYPE_A, aData(ipgAddr(198, 18, 9, 9))}});
    struct caseT {
        const char *what;
        std::vector<uint8_t> data;
        uint32_t source;
        uint16_t sourcePort;
        uint16_t port;
    };
    const caseT cases[] = {
        {"another ID", otherId, PRIMARY, IP_DNS_PORT, query.port},
        {"another host", good, ipgAddr(198, 18, 1, 99), IP_DNS_PORT, query.port},
        {"another source port", good, PRIMARY, 5353, query.port},
        {"another local port", good, PRIMARY, IP_DNS_PORT, static_cast<uint16_t>(query.port + 1)},
        {"records of another name only", otherOwner, PRIMARY, IP_DNS_PORT, query.port},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 11), PRIMARY, IP_DNS_PORT,
         query.port},
    };
    for (const caseT &each : cases) {
        Deliver(each.data, each.source, each.port, each.sourcePort);
        EXPECT_TRUE(results_f.empty()) << each.what;
    }
    // The secondary's answer counts as the primary's would.
    Deliver(good, SECONDARY, query.port);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_OK);
    EXPECT_EQ(results_f[0].ipv4, ANSWER);
    EXPECT_STREQ(results_f[0].name, "h5.test");
    Deliver(good, PRIMARY, query.port);
    EXPECT_EQ(results_f.size(), 1u) << "a second answer finds no query";
}

TEST_F(ipgDnsTest, TwentyLookUpsUseTwentyUnrelatedIdsAndPorts)
{
    Servers(PRIMARY, 0);
    std::vector<uint16_t> ids, ports;
    for (uint32_t i = 0; i < 20; ++i) {
        ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_A, i), 1u);
        const queryT query = Queries().at(0);
        ids.push_back(query.Id());
        ports.push_back(query.port);
    }
    // Ids are drawn at random, so two of twenty share one about once in three
    // hundred runs; a counter or a fixed id gives far fewer distinct values.
    EXPECT_GE(std::set<uint16_t>(ids.begin(), ids.end()).size(), 18u);
    EXPECT_EQ(std::set<uint16_t>(ports.begin(), ports.end()).size(), 20u);
    // A counter shows as steps of one from one query to the next.
    uint32_t idSteps = 0, portSteps = 0;
    for (size_t i = 1; i < 20; ++i) {
        idSteps += static_cast<uint16_t>(ids[i] - ids[i - 1]) == 1 ? 1 : 0;
        portSteps += static_cast<uint16_t>(ports[i] - ports[i - 1]) == 1 ? 1 : 0;
    }
    EXPECT_LT(idSteps, 3u);
    EXPECT_LT(portSteps, 3u);
    for (uint16_t port : ports)
        EXPECT_GT(port, 2050u);
}

TEST_F(ipgDnsTest, At128ActiveQueriesTheNextIsRefused)
{
    Servers(PRIMARY, 0);
    ASSERT_LE(baseRegistrations_ + IP_DNS_ACTIVE_MAX, IP_UDP_REGISTRATION_MAX + 0u);
    for (uint32_t i = 0; i < IP_DNS_ACTIVE_MAX; ++i)
        ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_A, i), 1u) << i;
    EXPECT_EQ(ipDnsActiveCountGet(), IP_DNS_ACTIVE_MAX);
    EXPECT_EQ(Resolve("h5.test", IP_DNS_TYPE_A, 500), 0u);
    EXPECT_EQ(ipDnsActiveCountGet(), IP_DNS_ACTIVE_MAX);
    // One answered makes room again.
    const queryT query = Queries().at(0);
    Deliver(answerTo(query.data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}}), PRIMARY, query.port);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(Resolve("h5.test", IP_DNS_TYPE_MX, 501), 1u);
}

TEST_F(ipgDnsTest, RefusedRequestsCallNobodyBack)
{
    // No configuration at all.
    EXPECT_EQ(Resolve("h5.test"), 0u);
    Servers(PRIMARY, 0);
    const std::string longLabel(64, 'a');
    for (const char *name : {"", "a..b.test", longLabel.c_str(), ".test"})
        EXPECT_EQ(Resolve(name), 0u) << name;
    // A server without a route.
    ipgDnsPurge();
    Servers(ipgAddr(198, 19, 9, 9), 0);
    EXPECT_EQ(Resolve("h5.test"), 0u);
    EXPECT_TRUE(results_f.empty());
    EXPECT_TRUE(Queries().empty());
    EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_);
}

TEST_F(ipgDnsTest, ALongNameIsAskedAsItsFirst254Characters)
{
    Servers(PRIMARY, 0);
    std::string name;
    while (name.size() < 300)
        name += "abcdefghi.";
    name.resize(300);
    ASSERT_EQ(Resolve(name.c_str()), 1u);
    const queryT query = Queries().at(0);
    // The question name's labels hold the 254 characters less their dots.
    const std::vector<uint8_t> expected = wireName(name.substr(0, IP_DNS_QUERY_NAME_MAX));
    ASSERT_GE(query.data.size(), 12 + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), query.data.begin() + 12));
}

TEST_F(ipgDnsTest, ACachedNameIsAnsweredBeforeResolveReturns)
{
    Servers(PRIMARY, 0);
    ipgDnsCacheSet(10, 0);
    ASSERT_EQ(Resolve("h5.test"), 1u);
    const queryT query = Queries().at(0);
    Deliver(answerTo(query.data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}}), PRIMARY, query.port);
    ASSERT_EQ(results_f.size(), 1u);
    results_f.clear();

    ASSERT_EQ(Resolve("h5.test"), 1u);
    ASSERT_EQ(results_f.size(), 1u) << "answered before ipDnsResolve returned";
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_OK);
    EXPECT_EQ(results_f[0].ipv4, ANSWER);
    EXPECT_TRUE(Queries().empty());

    // Another family, and every mail-exchanger look-up, asks the server.
    results_f.clear();
    ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_AAAA), 1u);
    ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_MX), 1u);
    EXPECT_TRUE(results_f.empty());
    EXPECT_EQ(Queries().size(), 2u);
}

TEST_F(ipgDnsTest, AnMxLookUpContinuesAsAnALookUpOfTheExchangeWithTheSameIdAndPort)
{
    Servers(PRIMARY, SECONDARY);
    ipgDnsCacheSet(10, 0);
    ASSERT_EQ(Resolve("test", IP_DNS_TYPE_MX), 1u);
    const queryT mx = Queries().at(0);
    EXPECT_EQ(mx.Type(), IP_DNS_TYPE_MX);
    // The secondary answers (the repeat of the primary's silence).
    Deliver(answerTo(mx.data,
                     {{QUESTION_NAME, IP_DNS_TYPE_MX, mxData(20, "backup.test")},
                      {QUESTION_NAME, IP_DNS_TYPE_MX, mxData(10, "mx.test")}}),
            SECONDARY, mx.port);
    EXPECT_TRUE(results_f.empty());
    const std::vector<queryT> next = Queries();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].server, SECONDARY) << "the server that answered";
    EXPECT_EQ(next[0].port, mx.port);
    EXPECT_EQ(next[0].Id(), mx.Id());
    EXPECT_EQ(next[0].Type(), IP_DNS_TYPE_A);
    const std::vector<uint8_t> exchange = wireName("mx.test");
    EXPECT_TRUE(std::equal(exchange.begin(), exchange.end(), next[0].data.begin() + 12));
    Deliver(answerTo(next[0].data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}}), SECONDARY, next[0].port);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_OK);
    EXPECT_EQ(results_f[0].ipv4, ANSWER);

    // The exchange's address is not the domain's: an A look-up of the
    // domain asks the server.
    results_f.clear();
    ASSERT_EQ(Resolve("test"), 1u);
    EXPECT_TRUE(results_f.empty());
    EXPECT_EQ(Queries().size(), 1u);
}

TEST_F(ipgDnsTest, ChangingOrDeletingTheConfigurationFailsItsQueriesAtOnce)
{
    Servers(PRIMARY, 0);
    ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_A, 1), 1u);
    ASSERT_EQ(Resolve("h6.test", IP_DNS_TYPE_AAAA, 2), 1u);
    ASSERT_EQ(ipgDnsConfigSet("", 1, SECONDARY, 0, 1, 0, 0, 0), 1u);
    ASSERT_EQ(results_f.size(), 2u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_FAILED);
    EXPECT_EQ(results_f[1].status, IP_DNS_STATUS_IPV6_FAILED);
    EXPECT_EQ(ipDnsActiveCountGet(), 0u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_);

    ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_A, 3), 1u);
    ASSERT_EQ(ipgDnsConfigDelete("", 1, 0), 1u);
    EXPECT_EQ(results_f.size(), 3u);
}

// An interface-bound default whose interface is down, or has learned no
// servers: the look-up waits and is sent once servers are usable, or fails
// after about 20 seconds.
TEST_F(ipgDnsTest, AWaitingLookUpIsSentWhenServersAreLearnedOrFailsAfterTwentySeconds)
{
    // The default bound to an interface of the interface table (its
    // record made here: this process has no ports).
    ifRecordT *record = ifCreate();
    ASSERT_NE(record, nullptr);
    const uint32_t ifIndex = record->ifIndex;
    ASSERT_NE(ifIndex, 0u);
    const interfaceIdT ifId = ipIfIdEth(1);
    Servers(PRIMARY, 0);
    ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    config->primary = 0;
    config->ifId = ifId;
    config->ifIndex = ifIndex;
    ifOperStatusSet(ifIndex, 2);

    ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_A, 1), 1u);
    EXPECT_EQ(ipDnsWaitingCountGet(), 1u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_);
    Seconds(3);
    EXPECT_TRUE(Queries().empty());
    ipgDnsLearnedServersSet(PRIMARY, SECONDARY, ifIndex, ifId);
    Seconds(2);
    EXPECT_TRUE(Queries().empty()) << "the interface is still down";
    ifOperStatusSet(ifIndex, 1);
    Seconds(1);
    const std::vector<queryT> sent = Queries();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].server, PRIMARY);
    EXPECT_EQ(ipDnsWaitingCountGet(), 0u);
    EXPECT_EQ(ipDnsActiveCountGet(), 1u);
    Deliver(answerTo(sent[0].data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}}), PRIMARY, sent[0].port);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].ipv4, ANSWER);

    // The lease ends: a new look-up waits its 20 seconds out.
    results_f.clear();
    ipgDnsLearnedServersSet(0, 0, ifIndex, ifId);
    ASSERT_EQ(Resolve("h6.test", IP_DNS_TYPE_A, 2), 1u);
    Seconds(19);
    EXPECT_TRUE(results_f.empty());
    Seconds(2);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_FAILED);
    EXPECT_TRUE(Queries().empty());
    EXPECT_EQ(ipDnsWaitingCountGet(), 0u);

    // Changing the configuration fails a waiting look-up at once.
    results_f.clear();
    ASSERT_EQ(Resolve("h6.test", IP_DNS_TYPE_A, 3), 1u);
    EXPECT_EQ(ipDnsWaitingCountGet(), 1u);
    ASSERT_EQ(ipgDnsConfigSet("", 1, SECONDARY, 0, 1, 0, 0, 0), 1u);
    EXPECT_EQ(results_f.size(), 1u);
    EXPECT_EQ(ipDnsWaitingCountGet(), 0u);
    ifDestroy(record);
}

TEST_F(ipgDnsTest, ACancelledLookUpCallsNobodyBackAndFreesItsRegistration)
{
    Servers(PRIMARY, 0);
    ASSERT_EQ(Resolve("h5.test", IP_DNS_TYPE_MX, 1), 1u);
    ASSERT_EQ(Resolve("h6.test", IP_DNS_TYPE_A, 2), 1u);
    const std::vector<queryT> sent = Queries();
    ASSERT_EQ(sent.size(), 2u);
    ipDnsCancel(99, 1);
    EXPECT_EQ(ipDnsActiveCountGet(), 1u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), baseRegistrations_ + 1);
    Deliver(answerTo(sent[0].data, {{QUESTION_NAME, IP_DNS_TYPE_MX, mxData(10, "mx.test")}}), PRIMARY, sent[0].port);
    Seconds(11);
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].handle, 2u);
}

// The host-name callback by module and status.
class ipgDnsHostTest : public ipgDnsTest {
protected:
    static ipDnsResultT Result(uint32_t module, uint32_t status, uint32_t handle)
    {
        ipDnsResultT result{};
        result.module = module;
        result.status = status;
        result.handle = handle;
        result.ipv4 = ANSWER;
        std::strcpy(result.name, "h5.test");
        return result;
    }
};

TEST_F(ipgDnsHostTest, TheUserModuleGetsItsCompletionAndPing6ItsAddressOrNone)
{
    Servers(PRIMARY, 0);
    ASSERT_EQ(ipgDnsHostResolveUser(41, USER_MODULE_ID, "radius.test"), 1u);
    const queryT query = Queries().at(0);
    const uint32_t before = userDnsLast_g.count;
    Deliver(answerTo(query.data, {{QUESTION_NAME, IP_DNS_TYPE_A, aData(ANSWER)}}), PRIMARY, query.port);
    EXPECT_EQ(userDnsLast_g.count, before + 1);
    EXPECT_EQ(userDnsLast_g.status, IP_DNS_STATUS_IPV4_OK);
    EXPECT_EQ(userDnsLast_g.handle, 41u);
    EXPECT_EQ(userDnsLast_g.ipv4, ANSWER);

    // ping6's rows (its sessions are the telnet tests' to show): the
    // address found, or the all-zero address and message 288; with IPv6
    // debugging on, the flag line on handle 16.
    ipDnsResultT found = Result(IPV6_MODULE_ID, IP_DNS_STATUS_IPV6_OK, 16);
    found.ipv6[0] = 0x20;
    found.ipv6[15] = 1;
    cmdDriverDiscard();
    ipgDnsHostResolved(&found);
    std::string shown = Shown();
    EXPECT_NE(shown.find("(1066280): host address resolved to 2000::1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(3066288)"), std::string::npos) << shown;
    ipv6DebugHandle_g = 16;
    for (uint32_t status : {IP_DNS_STATUS_IPV6_FAILED, IP_DNS_STATUS_IPV4_FAILED}) {
        const ipDnsResultT none = Result(IPV6_MODULE_ID, status, 16);
        ipgDnsHostResolved(&none);
        shown = Shown();
        EXPECT_NE(shown.find("(3066288): Unable to resolve host name to IPv6 address"), std::string::npos) << shown;
        EXPECT_NE(shown.find("flag=" + std::to_string(status) + "\r\n"), std::string::npos) << shown;
    }
    // The resolver's own lines while debugging is on.
    ASSERT_EQ(ipgDnsHostResolveIpv6(16, IPV6_MODULE_ID, "h6.test"), 1u);
    const queryT query6 = Queries().at(0);
    EXPECT_EQ(query6.Type(), IP_DNS_TYPE_AAAA);
    Deliver(answerTo(query6.data, {}), PRIMARY, query6.port);
    shown = Shown();
    for (const char *line : {"resolving name.....\r\n", "sending packet\r\n", "sending DNS packet\r\n",
                             "received packet\r\n", "(3066288)"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
    ipv6DebugHandle_g = 0;
}

}  // namespace
