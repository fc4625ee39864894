// A destination typed as a name: the look-up through the unit's resolver,
// the ping it starts with the address found, and the ends of a look-up that
// finds nothing or cannot be asked.
#include <cstdio>
#include <string>

#include "ip_capture.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgnam.h"
#include "ipgnamint.h"
#include "ping_engine_fixture.h"

namespace {

constexpr uint32_t TTY = PING_TEST_TTY;
constexpr uint32_t SERVER = ipgAddr(198, 18, 1, 53);

class pingDnsTest : public pingEngineTest {
protected:
    void SetUp() override
    {
        pingEngineTest::SetUp();
        ipgMessagesInstall();
        ipArpInit();
        ipUdpSentTake();
    }
    void TearDown() override
    {
        ipgDnsPurge();
        pingEngineTest::TearDown();
    }
    // The owner's ping waiting for its name, as the PING command leaves it.
    pingSessionT *Named(const char *name)
    {
        pingSessionT *session = Session(TTY, 0, 1);
        std::snprintf(session->hostName, sizeof session->hostName, "%s", name);
        session->destinationSet = 0;
        pingResultReset(session, 0);
        session->result->active = 1;
        return session;
    }
    // The server's answer to the one query sent: the address, or a name error.
    static void Answer(uint32_t address)
    {
        const std::vector<ipUdpSentT> queries = ipUdpSentTake();
        ASSERT_EQ(queries.size(), 1u);
        const uint32_t rcode = address != 0 ? 0 : 3;
        ipUdpTestDeliver(ipDnsTestReply(queries[0], address, rcode), SERVER, IP_DNS_PORT, PING_TEST_OWN,
                         queries[0].sourcePort);
    }
};

TEST_F(pingDnsTest, TheAddressFoundStartsThePing)
{
    ASSERT_EQ(ipgDnsConfigAdd("", 1, SERVER, 0, 0, 0, 0), 1u);
    const pingSessionT *session = Named("gw.test");
    ASSERT_EQ(pingDnsLookupStart(TTY, "gw.test", PING_KIND_PING), 1u);
    EXPECT_NE(Output().find("Resolving host name \"gw.test\" to IP address"), std::string::npos);
    Answer(PING_TEST_HOST);
    EXPECT_NE(Output().find("Host name resolved to 198.18.1.10"), std::string::npos);
    EXPECT_EQ(session->destination.ipv4, PING_TEST_HOST);
    EXPECT_EQ(session->type, PING_ADDR_IP);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 2u) << "the query, then the echo request";
    EXPECT_EQ(sent[1][9], 1);
}

TEST_F(pingDnsTest, ANameWithoutAddressOrWithoutServerEndsThePing)
{
    const pingSessionT *session = Named("nosuch.test");
    EXPECT_EQ(pingDnsLookupStart(TTY, "nosuch.test", PING_KIND_PING), 0u);
    EXPECT_NE(Output().find("No nameserver is defined, unable to perform hostname lookups"), std::string::npos);
    EXPECT_EQ(pingDnsLookupStart(TTY, "nosuch.test", PING_KIND_REVERSE), 0u);

    ASSERT_EQ(ipgDnsConfigAdd("", 1, SERVER, 0, 0, 0, 0), 1u);
    ASSERT_EQ(pingDnsLookupStart(TTY, "nosuch.test", PING_KIND_PING), 1u);
    Output();
    Answer(0);
    EXPECT_NE(Output().find("Unable to resolve host name to IP address"), std::string::npos);
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(LastMessage(session), "Unable to resolve host name with DNS");
}

}  // namespace
