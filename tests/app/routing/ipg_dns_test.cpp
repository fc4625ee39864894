// The resolver against a hand-made name server: the query on the wire, A
// and MX answers (with and without the exchange's address along), answers
// that do not belong to a query, malformed answers, retries and the give-up,
// and the TTY look-up of the telnet client.
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgnam.h"
#include "sys.h"
#include "utltimer.h"

namespace {

constexpr uint32_t UNIT = ipgAddr(198, 18, 1, 1);
constexpr uint32_t SERVER = ipgAddr(198, 18, 1, 53);

struct doneT {
    uint32_t calls = 0;
    uint32_t result = 0;
    uint32_t address = 0;
};
doneT done_f;

void record_f(ipDnsRequestT *request)
{
    ++done_f.calls;
    done_f.result = request->result;
    done_f.address = request->address;
}

// A name in wire form.
std::vector<uint8_t> wireName(const std::string &name)
{
    std::vector<uint8_t> out;
    size_t start = 0;
    while (start <= name.size()) {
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
    std::vector<uint8_t> owner;  // wire form (or a compression pointer)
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

// An answer to the query: its question echoed, the answer records, then
// the additional ones.
std::vector<uint8_t> answerTo(const std::vector<uint8_t> &query, uint32_t rcode, const std::vector<recordT> &answers,
                              const std::vector<recordT> &additional = {})
{
    std::vector<uint8_t> out(query.begin(), query.end());
    out[2] = 0x81;
    out[3] = static_cast<uint8_t>(0x80 | rcode);
    out[6] = 0;
    out[7] = static_cast<uint8_t>(answers.size());
    out[10] = 0;
    out[11] = static_cast<uint8_t>(additional.size());
    for (const std::vector<recordT> *section : {&answers, &additional}) {
        for (const recordT &record : *section) {
            out.insert(out.end(), record.owner.begin(), record.owner.end());
            put16(out, record.type);
            put16(out, 1);
            put16(out, 0);
            put16(out, 300);
            put16(out, static_cast<uint32_t>(record.data.size()));
            out.insert(out.end(), record.data.begin(), record.data.end());
        }
    }
    return out;
}

const std::vector<uint8_t> QUESTION_NAME = {0xC0, 12};  // a pointer to the question's name

class ipgDnsTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        VlanLogInt(1, 0, UNIT, 0xFFFFFF00);
        ipGlobal_g.enabled = 1;
        ipGlobal_g.primaryNameServer = SERVER;
        done_f = {};
        ipUdpSentTake();
    }
    void TearDown() override
    {
        EXPECT_EQ(ipDnsPendingCount(), 0u);
        ipGlobal_g.primaryNameServer = 0;
        ipgTest::TearDown();
    }

    // Starts a look-up with the test's callback.
    uint32_t Resolve(const char *name, uint32_t type)
    {
        request_ = {this, 0, record_f, 0, type, 0, name};
        return ipDnsResolve(&request_);
    }
    // The queries sent since the last take: the UDP data of each, with its
    // source port kept for the answer.
    std::vector<std::vector<uint8_t>> Queries()
    {
        std::vector<std::vector<uint8_t>> queries;
        for (const ipUdpSentT &sent : ipUdpSentTake()) {
            EXPECT_EQ(sent.destination, SERVER);
            EXPECT_EQ(sent.destinationPort, IP_DNS_PORT);
            port_ = sent.sourcePort;
            queries.emplace_back(sent.packet.begin() + IP_UDP_DATA_OFFSET, sent.packet.end());
        }
        return queries;
    }
    // The datagram from the source to the resolver's port.
    void Deliver(const std::vector<uint8_t> &data, uint32_t source = SERVER, uint16_t sourcePort = IP_DNS_PORT)
    {
        ipUdpTestDeliver(data, source, sourcePort, UNIT, port_);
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

    ipDnsRequestT request_{};
    uint16_t port_ = 0;
};

TEST_F(ipgDnsTest, AnAQueryGoesToTheNameServerAndItsAnswerIsTaken)
{
    ASSERT_EQ(Resolve("mail.example.test", IP_DNS_TYPE_A), 1u);
    const std::vector<std::vector<uint8_t>> queries = Queries();
    ASSERT_EQ(queries.size(), 1u);
    const std::vector<uint8_t> &query = queries[0];
    // Recursion desired, one question: the name, type A, class IN.
    std::vector<uint8_t> expected(query.begin(), query.begin() + 2);
    expected.insert(expected.end(), {0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0});
    const std::vector<uint8_t> name = wireName("mail.example.test");
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 1, 0, 1});
    EXPECT_EQ(query, expected);

    // Answers that are not the one: another id, another server, another
    // port, a question of another name; none is taken.
    std::vector<uint8_t> otherId = answerTo(query, 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 2, 2))}});
    otherId[1] ^= 1;
    Deliver(otherId);
    Deliver(answerTo(query, 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 2, 2))}}), ipgAddr(198, 18, 1, 99));
    Deliver(answerTo(query, 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 2, 2))}}), SERVER, 5353);
    std::vector<uint8_t> otherName = answerTo(query, 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 2, 2))}});
    otherName[13] = 'x';
    Deliver(otherName);
    EXPECT_EQ(done_f.calls, 0u);

    // A CNAME before the address: the A record counts.
    Deliver(answerTo(query, 0,
                     {{QUESTION_NAME, 5, wireName("real.example.test")},
                      {wireName("real.example.test"), 1, aData(ipgAddr(198, 18, 2, 7))}}));
    EXPECT_EQ(done_f.calls, 1u);
    EXPECT_EQ(done_f.result, 1u);
    EXPECT_EQ(done_f.address, ipgAddr(198, 18, 2, 7));
    Deliver(answerTo(query, 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 2, 2))}}));
    EXPECT_EQ(done_f.calls, 1u) << "a second answer finds no look-up";
}

TEST_F(ipgDnsTest, AnMxLookUpAnswersThePreferredExchangesAddress)
{
    // The exchange's address given along in the additional records.
    ASSERT_EQ(Resolve("example.test", IP_DNS_TYPE_MX), 1u);
    std::vector<std::vector<uint8_t>> queries = Queries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0][queries[0].size() - 3], IP_DNS_TYPE_MX);
    Deliver(answerTo(queries[0], 0,
                     {{QUESTION_NAME, 15, mxData(20, "backup.example.test")},
                      {QUESTION_NAME, 15, mxData(10, "mx.example.test")}},
                     {{wireName("backup.example.test"), 1, aData(ipgAddr(198, 18, 3, 20))},
                      {wireName("MX.example.test"), 1, aData(ipgAddr(198, 18, 3, 10))}}));
    EXPECT_EQ(done_f.calls, 1u);
    EXPECT_EQ(done_f.address, ipgAddr(198, 18, 3, 10));

    // Without it: an A look-up of the exchange follows.
    done_f = {};
    ASSERT_EQ(Resolve("example.test", IP_DNS_TYPE_MX), 1u);
    queries = Queries();
    ASSERT_EQ(queries.size(), 1u);
    Deliver(answerTo(queries[0], 0, {{QUESTION_NAME, 15, mxData(10, "mx.example.test")}}));
    EXPECT_EQ(done_f.calls, 0u);
    queries = Queries();
    ASSERT_EQ(queries.size(), 1u);
    Deliver(answerTo(queries[0], 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 3, 11))}}));
    EXPECT_EQ(done_f.calls, 1u);
    EXPECT_EQ(done_f.address, ipgAddr(198, 18, 3, 11));

    // No MX record, or a name error: not resolved.
    for (uint32_t rcode : {0u, 3u}) {
        done_f = {};
        ASSERT_EQ(Resolve("example.test", IP_DNS_TYPE_MX), 1u);
        queries = Queries();
        ASSERT_EQ(queries.size(), 1u);
        Deliver(answerTo(queries[0], rcode, {}));
        EXPECT_EQ(done_f.calls, 1u) << rcode;
        EXPECT_EQ(done_f.result, 0u) << rcode;
    }
}

TEST_F(ipgDnsTest, MalformedAnswersAreDroppedWithoutOverread)
{
    ASSERT_EQ(Resolve("example.test", IP_DNS_TYPE_A), 1u);
    const std::vector<uint8_t> query = Queries().at(0);
    const std::vector<uint8_t> good = answerTo(query, 0, {{QUESTION_NAME, 1, aData(ipgAddr(198, 18, 4, 4))}});
    // Every cut of the good answer short of its end, a pointer loop, a
    // record length past the end.
    for (size_t length = 0; length < good.size(); ++length)
        Deliver(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length)));
    std::vector<uint8_t> loop = answerTo(query, 0, {{{0xC0, static_cast<uint8_t>(query.size())}, 1, aData(1)}});
    Deliver(loop);
    std::vector<uint8_t> longRecord = good;
    longRecord[longRecord.size() - 5] = 0x40;
    Deliver(longRecord);
    EXPECT_EQ(done_f.calls, 0u);
    Deliver(good);
    EXPECT_EQ(done_f.address, ipgAddr(198, 18, 4, 4));
}

TEST_F(ipgDnsTest, ASilentServerIsAskedThreeTimesThenTheLookUpFails)
{
    ASSERT_EQ(Resolve("example.test", IP_DNS_TYPE_A), 1u);
    EXPECT_EQ(Queries().size(), 1u);
    Seconds(IP_DNS_WAIT_SECONDS * IP_DNS_TRIES - 1);
    EXPECT_EQ(Queries().size(), IP_DNS_TRIES - 1);
    EXPECT_EQ(done_f.calls, 0u);
    Seconds(2);
    EXPECT_EQ(done_f.calls, 1u);
    EXPECT_EQ(done_f.result, 0u);
    EXPECT_TRUE(Queries().empty());

    // A cancelled look-up never calls back.
    done_f = {};
    ASSERT_EQ(Resolve("example.test", IP_DNS_TYPE_A), 1u);
    ipDnsCancel(&request_);
    Seconds(IP_DNS_WAIT_SECONDS * IP_DNS_TRIES + 1);
    EXPECT_EQ(done_f.calls, 0u);
}

TEST_F(ipgDnsTest, LookUpsThatCannotStartAreRefused)
{
    struct caseT {
        const char *what;
        const char *name;
        uint32_t type;
    };
    const std::string longLabel(64, 'a');
    const std::string label63(63, 'a');
    const std::string longName = label63 + "." + label63 + "." + label63 + "." + label63;  // 255
    const caseT cases[] = {{"AAAA", "example.test", IP_DNS_TYPE_AAAA},
                           {"an empty name", "", IP_DNS_TYPE_A},
                           {"an empty label", "a..test", IP_DNS_TYPE_A},
                           {"a label of 64", longLabel.c_str(), IP_DNS_TYPE_A},
                           {"a name of 253 and more", longName.c_str(), IP_DNS_TYPE_A}};
    for (const caseT &c : cases)
        EXPECT_EQ(Resolve(c.name, c.type), 0u) << c.what;
    ipGlobal_g.primaryNameServer = 0;
    EXPECT_EQ(Resolve("example.test", IP_DNS_TYPE_A), 0u) << "no name server";
    ipGlobal_g.primaryNameServer = SERVER;
    // Every slot busy.
    std::vector<ipDnsRequestT> held(IP_DNS_PENDING_MAX);
    for (ipDnsRequestT &request : held) {
        request = {nullptr, 0, record_f, 0, IP_DNS_TYPE_A, 0, "example.test"};
        ASSERT_EQ(ipDnsResolve(&request), 1u);
    }
    EXPECT_EQ(Resolve("example.test", IP_DNS_TYPE_A), 0u) << "every slot busy";
    for (const ipDnsRequestT &request : held)
        ipDnsCancel(&request);
    EXPECT_TRUE(Queries().size() == IP_DNS_PENDING_MAX);
    EXPECT_EQ(ipUdpPortFind(port_), nullptr) << "the resolver's port is let go when idle";
    EXPECT_EQ(done_f.calls, 0u);
}

}  // namespace
