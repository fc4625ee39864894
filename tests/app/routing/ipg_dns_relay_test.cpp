// The DNS relay between hosts and a hand-made name server: relay IDs of
// hosts that use the same ID, answers from the cache and what bypasses it,
// the queries it ignores, the server failure when nothing can resolve,
// answers that come after the relay was switched off, the switch itself,
// error responses passed through, and the relay ID choice.
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipgnamint.h"
#include "mono.h"
#include "sys.h"
#include "utlfree.h"

namespace {

constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);
constexpr uint32_t SERVER_f = ipgAddr(198, 18, 2, 53);
constexpr uint32_t HOST_A_f = ipgAddr(198, 18, 1, 10);
constexpr uint32_t HOST_B_f = ipgAddr(198, 18, 1, 11);
constexpr uint16_t HOST_PORT_f = 40000;

uint16_t get16_f(const std::vector<uint8_t> &data, size_t at)
{
    return static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
}

void put16_f(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A host's query: header fields as given, one question unless qdCount is 0.
std::vector<uint8_t> query_f(uint16_t id, const std::string &name, uint16_t type, uint16_t flags = IP_DNS_FLAG_RD,
                             uint16_t qdCount = 1, uint16_t anCount = 0)
{
    std::vector<uint8_t> out;
    put16_f(out, id);
    put16_f(out, flags);
    put16_f(out, qdCount);
    put16_f(out, anCount);
    put16_f(out, 0);
    put16_f(out, 0);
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
    put16_f(out, type);
    put16_f(out, IP_DNS_CLASS_IN);
    return out;
}

std::vector<uint8_t> dataOf_f(const ipUdpSentT &sent)
{
    return {sent.packet.begin() + IP_UDP_DATA_OFFSET, sent.packet.end()};
}

class ipgDnsRelayTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        ipLogIntT *vlan = VlanLogInt(1, 0, UNIT_f, 0xFFFFFF00);
        Route(ipgAddr(198, 18, 2, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan, IP_PROTO_STATIC);
        sysMsOfDay_g = 12 * 3600 * 1000;
        RelaySwitch(1);
        ipUdpSentTake();
    }
    void TearDown() override
    {
        RelaySwitch(0);
        ipgDnsPurge();
        ipArpReset();
        ipgTest::TearDown();
    }
    // ENABLE or DISABLE IP DNSRELAY at the console.
    static std::string RelaySwitch(uint32_t on)
    {
        return cmdDriverRun(on != 0 ? "enable ip dnsrelay" : "disable ip dnsrelay").text(16);
    }
    static void Server() { ASSERT_EQ(ipgDnsConfigAdd("", 1, SERVER_f, 0, 0, 0, 16), 1u); }
    static void Ask(uint32_t host, const std::vector<uint8_t> &query)
    {
        ipUdpTestDeliver(query, host, HOST_PORT_f, UNIT_f, IP_DNS_PORT);
    }
    // The datagrams sent since the last take, to the server and to hosts.
    static void Sent(std::vector<ipUdpSentT> *toServer, std::vector<ipUdpSentT> *toHosts)
    {
        for (ipUdpSentT &sent : ipUdpSentTake()) {
            if (sent.destination == SERVER_f && sent.destinationPort == IP_DNS_PORT)
                toServer->push_back(sent);
            else if (sent.sourcePort == IP_DNS_PORT)
                toHosts->push_back(sent);
        }
    }
    static void Reply(const ipUdpSentT &toServer, const std::vector<uint8_t> &reply)
    {
        ipUdpTestDeliver(reply, SERVER_f, IP_DNS_PORT, UNIT_f, toServer.sourcePort);
    }
};

TEST_F(ipgDnsRelayTest, HostsWithTheSameIdEachGetTheirOwnAnswer)
{
    Server();
    Ask(HOST_A_f, query_f(7, "a.test", IP_DNS_TYPE_A));
    Ask(HOST_B_f, query_f(7, "b.test", IP_DNS_TYPE_A));
    ASSERT_EQ(ipgDnsRelay_g.count, 2u);
    const auto *first = reinterpret_cast<const ipgDnsRelayEntryT *>(ipgDnsRelay_g.entries.next);
    const auto *second = reinterpret_cast<const ipgDnsRelayEntryT *>(first->link.next);
    EXPECT_EQ(first->relayId, 1u);
    EXPECT_EQ(first->clientAddress, HOST_B_f);
    EXPECT_EQ(second->relayId, 7u);

    std::vector<ipUdpSentT> toServer, toHosts;
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toServer.size(), 2u);
    EXPECT_TRUE(toHosts.empty());
    // Answered in the other order: each answer still finds its host.
    Reply(toServer[1], ipDnsTestReply(toServer[1], ipgAddr(198, 18, 3, 2)));
    Reply(toServer[0], ipDnsTestReply(toServer[0], ipgAddr(198, 18, 3, 1)));
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toHosts.size(), 2u);
    for (const ipUdpSentT &answer : toHosts) {
        const std::vector<uint8_t> data = dataOf_f(answer);
        EXPECT_EQ(get16_f(data, 0), 7u);
        EXPECT_EQ(answer.destinationPort, HOST_PORT_f);
        const uint32_t address = static_cast<uint32_t>(data[data.size() - 4]) << 24 |
                                 static_cast<uint32_t>(data[data.size() - 3]) << 16 |
                                 static_cast<uint32_t>(data[data.size() - 2]) << 8 | data[data.size() - 1];
        EXPECT_EQ(address, answer.destination == HOST_A_f ? ipgAddr(198, 18, 3, 1) : ipgAddr(198, 18, 3, 2));
    }
    EXPECT_EQ(ipgDnsRelay_g.count, 0u);
}

TEST_F(ipgDnsRelayTest, CachedAddressAnsweredByTheUnitOtherTypesGoToTheServer)
{
    Server();
    ipgDnsCacheSet(10, 0);
    std::vector<ipUdpSentT> toServer, toHosts;
    Ask(HOST_A_f, query_f(0x1111, "h5.test", IP_DNS_TYPE_A));
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toServer.size(), 1u);
    Reply(toServer[0], ipDnsTestReply(toServer[0], ipgAddr(198, 18, 3, 10)));
    toServer.clear();
    toHosts.clear();
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toHosts.size(), 1u);
    ASSERT_NE(ipgDnsCacheFind("h5.test", IP_DNS_FAMILY_IPV4, 0, nullptr), nullptr);

    toHosts.clear();
    Ask(HOST_A_f, query_f(0x2222, "h5.test", IP_DNS_TYPE_A));
    Sent(&toServer, &toHosts);
    EXPECT_TRUE(toServer.empty());
    ASSERT_EQ(toHosts.size(), 1u);
    const std::vector<uint8_t> data = dataOf_f(toHosts[0]);
    EXPECT_EQ(get16_f(data, 0), 0x2222u);
    EXPECT_EQ(get16_f(data, 2), 0x8000u);
    EXPECT_EQ(get16_f(data, 6), 1u);
    EXPECT_EQ(toHosts[0].destination, HOST_A_f);
    EXPECT_EQ(std::vector<uint8_t>(data.end() - 4, data.end()), (std::vector<uint8_t>{198, 18, 3, 10}));

    toHosts.clear();
    Ask(HOST_A_f, query_f(0x3333, "h5.test", IP_DNS_TYPE_AAAA));
    Ask(HOST_A_f, query_f(0x4444, "h5.test", IP_DNS_TYPE_MX));
    Sent(&toServer, &toHosts);
    EXPECT_EQ(toServer.size(), 2u);
    EXPECT_TRUE(toHosts.empty());
}

TEST_F(ipgDnsRelayTest, QueriesTheRelayIgnores)
{
    Server();
    std::vector<uint8_t> long_f = query_f(1, "long.test", IP_DNS_TYPE_A);
    long_f.resize(1001 - IP_UDP_DATA_OFFSET, 0);
    const struct {
        const char *what;
        std::vector<uint8_t> query;
    } cases[] = {
        {"QR set", query_f(1, "a.test", IP_DNS_TYPE_A, IP_DNS_FLAG_QR | IP_DNS_FLAG_RD)},
        {"an answer count", query_f(1, "a.test", IP_DNS_TYPE_A, IP_DNS_FLAG_RD, 1, 1)},
        {"no question", query_f(1, "a.test", IP_DNS_TYPE_A, IP_DNS_FLAG_RD, 0)},
        {"opcode 1", query_f(1, "a.test", IP_DNS_TYPE_A, 0x0800 | IP_DNS_FLAG_RD)},
        {"IP total length 1001", long_f},
        {"a truncated header", std::vector<uint8_t>{0, 1, 1, 0}},
    };
    for (const auto &c : cases) {
        Ask(HOST_A_f, c.query);
        EXPECT_TRUE(ipUdpSentTake().empty()) << c.what;
        EXPECT_EQ(ipgDnsRelay_g.count, 0u) << c.what;
    }
    // The same query within the limit is relayed.
    long_f.resize(1000 - IP_UDP_DATA_OFFSET);
    Ask(HOST_A_f, long_f);
    EXPECT_EQ(ipgDnsRelay_g.count, 1u);
}

// Without a name server the host hears a server failure at once, with no
// answer record (an address 0.0.0.0 would be taken as the name's).
TEST_F(ipgDnsRelayTest, NothingToAskGivesAServerFailureWithoutAnswer)
{
    Ask(HOST_A_f, query_f(0x5555, "h5.test", IP_DNS_TYPE_A));
    std::vector<ipUdpSentT> toServer, toHosts;
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toHosts.size(), 1u);
    const std::vector<uint8_t> data = dataOf_f(toHosts[0]);
    EXPECT_EQ(get16_f(data, 0), 0x5555u);
    EXPECT_EQ(get16_f(data, 2), 0x8002u);
    EXPECT_EQ(get16_f(data, 6), 0u);
    const std::vector<uint8_t> question = query_f(0, "h5.test", IP_DNS_TYPE_A);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + IP_DNS_HEADER_SIZE, data.end()),
              std::vector<uint8_t>(question.begin() + IP_DNS_HEADER_SIZE, question.end()))
        << "the question is the host's own";
    EXPECT_EQ(ipgDnsRelay_g.count, 0u);
}

// Switching off forgets the queries in progress, in the resolver too: a
// late answer reaches nobody, not even a host whose new query took the
// same relay ID after the relay came back.
TEST_F(ipgDnsRelayTest, AnswerAfterSwitchOffIsNotSent)
{
    Server();
    Ask(HOST_A_f, query_f(9, "a.test", IP_DNS_TYPE_A));
    std::vector<ipUdpSentT> first, toHosts;
    Sent(&first, &toHosts);
    ASSERT_EQ(first.size(), 1u);
    RelaySwitch(0);
    EXPECT_EQ(ipDnsActiveCountGet(), 0u) << "the look-up and its buffers are gone";

    RelaySwitch(1);
    Ask(HOST_B_f, query_f(9, "b.test", IP_DNS_TYPE_A));
    std::vector<ipUdpSentT> second;
    Sent(&second, &toHosts);
    ASSERT_EQ(second.size(), 1u);
    Reply(first[0], ipDnsTestReply(first[0], ipgAddr(198, 18, 3, 1)));
    Sent(&second, &toHosts);
    EXPECT_TRUE(toHosts.empty()) << "the old query's answer";
    Reply(second[0], ipDnsTestReply(second[0], ipgAddr(198, 18, 3, 2)));
    Sent(&second, &toHosts);
    ASSERT_EQ(toHosts.size(), 1u);
    const std::vector<uint8_t> data = dataOf_f(toHosts[0]);
    EXPECT_EQ(toHosts[0].destination, HOST_B_f);
    EXPECT_EQ(std::vector<uint8_t>(data.end() - 4, data.end()), (std::vector<uint8_t>{198, 18, 3, 2}));
}

TEST_F(ipgDnsRelayTest, SwitchingOnAndOffKeepsOneRegistrationListAndTimer)
{
    const uint32_t registrations = ipUdpRegistrationCountGet();
    RelaySwitch(0);
    EXPECT_NE(RelaySwitch(1).find("Operation successful"), std::string::npos);
    RelaySwitch(1);
    EXPECT_EQ(ipUdpRegistrationCountGet(), registrations);
    ipUdpPortT *port = ipUdpPortFind(IP_DNS_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->owner, "DNS RELAY");
    EXPECT_TRUE(utlTimerIsRunning(&ipgDnsRelay_g.ageTimer));

    RelaySwitch(0);
    EXPECT_EQ(ipUdpPortFind(IP_DNS_PORT), nullptr);
    EXPECT_EQ(ipUdpRegistrationCountGet(), registrations - 1);
    EXPECT_FALSE(utlTimerIsRunning(&ipgDnsRelay_g.ageTimer));

    // No registration free: on without one, until off and on again.
    std::vector<ipUdpPortT *> taken;
    while (ipUdpRegistrationCountGet() < IP_UDP_REGISTRATION_MAX)
        taken.push_back(ipUdpOpen([](const uint8_t *, uint32_t, uint32_t, void *) { return 0u; }, 0, 0, "TEST"));
    RelaySwitch(1);
    EXPECT_EQ(ipgDnsRelay_g.udp, nullptr);
    EXPECT_EQ(ipgDnsRelay_g.on, 1u);
    EXPECT_TRUE(utlTimerIsRunning(&ipgDnsRelay_g.ageTimer));
    RelaySwitch(0);
    EXPECT_EQ(ipgDnsRelay_g.on, 0u);
    EXPECT_FALSE(utlTimerIsRunning(&ipgDnsRelay_g.ageTimer));
    for (ipUdpPortT *p : taken)
        ipUdpClose(p);
    RelaySwitch(1);
    EXPECT_NE(ipgDnsRelay_g.udp, nullptr);
    EXPECT_EQ(ipUdpRegistrationCountGet(), registrations);
}

TEST_F(ipgDnsRelayTest, ErrorResponsePassedThroughWithTheHostsId)
{
    Server();
    Ask(HOST_A_f, query_f(0xBEEF, "nosuch.test", IP_DNS_TYPE_A));
    std::vector<ipUdpSentT> toServer, toHosts;
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toServer.size(), 1u);
    const std::vector<uint8_t> reply = ipDnsTestReply(toServer[0], 0, 3);
    Reply(toServer[0], reply);
    Sent(&toServer, &toHosts);
    ASSERT_EQ(toHosts.size(), 1u);
    std::vector<uint8_t> expected = reply;
    expected[0] = 0xBE;
    expected[1] = 0xEF;
    EXPECT_EQ(dataOf_f(toHosts[0]), expected);
    EXPECT_EQ(toHosts[0].destination, HOST_A_f);
    EXPECT_EQ(toHosts[0].destinationPort, HOST_PORT_f);
}

// A host on vlan1 asking another of the unit's addresses hears the answer
// from that address; one asking the interface's own, through it.
TEST_F(ipgDnsRelayTest, AnswerComesFromTheAddressAsked)
{
    constexpr uint32_t other = ipgAddr(198, 18, 5, 1);
    VlanLogInt(5, 0, other, 0xFFFFFF00);
    for (const uint32_t asked : {other, UNIT_f}) {
        ipUdpTestDeliver(query_f(3, "h5.test", IP_DNS_TYPE_A), HOST_A_f, HOST_PORT_f, asked, IP_DNS_PORT);
        std::vector<ipUdpSentT> toServer, toHosts;
        Sent(&toServer, &toHosts);
        ASSERT_EQ(toHosts.size(), 1u);
        const std::vector<uint8_t> &packet = toHosts[0].packet;
        const uint32_t source = static_cast<uint32_t>(packet[12]) << 24 | static_cast<uint32_t>(packet[13]) << 16 |
                                static_cast<uint32_t>(packet[14]) << 8 | packet[15];
        EXPECT_EQ(source, asked);
        EXPECT_EQ(toHosts[0].destination, HOST_A_f);
        EXPECT_EQ(get16_f(packet, 26), 0u) << "no UDP checksum";
    }
}

// A host with its share of queries waiting has its next ones dropped, not
// answered; another host's query is still asked, and the first host's again
// once an answer came. SHOW IP DNS counts each query not passed on by why.
TEST_F(ipgDnsRelayTest, OneHostHoldsOnlyItsShareOfTheQueriesWaiting)
{
    Server();
    for (uint32_t n = 0; n < IP_DNS_RELAY_SOURCE_MAX + 5; ++n)
        Ask(HOST_A_f, query_f(static_cast<uint16_t>(100 + n), "flood" + std::to_string(n) + ".test", IP_DNS_TYPE_A));
    std::vector<ipUdpSentT> toServer, toHosts;
    Sent(&toServer, &toHosts);
    EXPECT_EQ(toServer.size(), IP_DNS_RELAY_SOURCE_MAX);
    EXPECT_TRUE(toHosts.empty()) << "the queries over the share are dropped";
    EXPECT_EQ(ipgDnsRelay_g.count, IP_DNS_RELAY_SOURCE_MAX);

    std::vector<ipUdpSentT> other;
    Ask(HOST_B_f, query_f(7, "b.test", IP_DNS_TYPE_A));
    Sent(&other, &toHosts);
    ASSERT_EQ(other.size(), 1u) << "another host's query goes to the server";
    Reply(other[0], ipDnsTestReply(other[0], ipgAddr(198, 18, 3, 2)));
    Sent(&other, &toHosts);
    ASSERT_EQ(toHosts.size(), 1u);
    EXPECT_EQ(toHosts[0].destination, HOST_B_f);

    Reply(toServer[0], ipDnsTestReply(toServer[0], ipgAddr(198, 18, 3, 1)));
    other.clear();
    Ask(HOST_A_f, query_f(99, "again.test", IP_DNS_TYPE_A));
    Sent(&other, &toHosts);
    EXPECT_EQ(other.size(), 1u) << "an answer gave the host room for one more";

    Ask(HOST_A_f, query_f(1, "a.test", IP_DNS_TYPE_A, IP_DNS_FLAG_QR));
    const std::string shown = cmdDriverRun("show ip dns").text(16);
    for (const char *line : {"  Queries waiting ................... 32\r\n",
                             "  Waiting per host at most .......... 32\r\n",
                             "  Dropped, not relayable ............ 1\r\n",
                             "  Dropped, over host share .......... 5\r\n",
                             "  Dropped, list full ................ 0\r\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
}

// Relay IDs: the host's own when free, else the lowest free from 1; a full
// list makes room only by ageing.
TEST_F(ipgDnsRelayTest, RelayIdChoice)
{
    const auto assign = [](uint16_t clientId) {
        auto *entry = static_cast<ipgDnsRelayEntryT *>(utlFreeListGetZeroed(&ipgDnsRelayEntries_g));
        entry->clientId = clientId;
        if (ipgDnsRelayIdAssign(entry) == 0) {
            utlFreeListPut(&ipgDnsRelayEntries_g, entry);
            return -1;
        }
        return static_cast<int>(entry->relayId);
    };
    EXPECT_EQ(assign(2), 2);
    EXPECT_EQ(assign(2), 1);
    EXPECT_EQ(assign(2), 3);
    EXPECT_EQ(assign(65535), 65535);
    EXPECT_EQ(assign(65535), 4);
    uint32_t previous = 0;
    for (utlQueueT *at = ipgDnsRelay_g.entries.next; at != &ipgDnsRelay_g.entries; at = at->next) {
        const uint32_t id = reinterpret_cast<const ipgDnsRelayEntryT *>(at)->relayId;
        EXPECT_GT(id, previous);
        previous = id;
    }

    RelaySwitch(0);
    RelaySwitch(1);
    for (uint32_t id = 1; id <= IP_DNS_RELAY_LIST_MAX; ++id)
        ASSERT_EQ(assign(static_cast<uint16_t>(id)), static_cast<int>(id));
    EXPECT_EQ(assign(100), -1) << "256 entries, none old enough to go";
    sysMsOfDay_g = sysMsOfDay_g + 6 * 60000 - 1;
    EXPECT_EQ(assign(100), -1);
    sysMsOfDay_g = sysMsOfDay_g + 1;
    EXPECT_EQ(assign(100), 100) << "the old ones aged out";
    EXPECT_EQ(ipgDnsRelay_g.count, 1u);
}

}  // namespace
