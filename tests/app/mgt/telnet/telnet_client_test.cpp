// The telnet client from a logged-in session: the TELNET command's checks
// and messages, an outgoing session to our own telnet server or to a
// test-side host on port 23, its offer, CR NUL, and the close messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "ip_capture.h"
#include "mib_ii.h"
#include "ipg.h"
#include "ipghost.h"
#include "ipghostint.h"
#include "ipgnam.h"
#include "ipv6.h"
#include "telnet.h"
#include "telnet_peer.h"
#include "tty.h"
#include "tty_owner.h"
#include "user.h"

namespace {

constexpr int IAC = 255, DO = 253, WILL = 251;

class telnetClientTest : public telnetTest {
protected:
    void SetUp() override
    {
        telnetTest::SetUp();
        ipGlobal_g.enabled = 1;
        ipgMessagesInstall();
        ipgDnsInit();
        caller_ = telnetPortAttach(0);
        ttyLoginNameSet(caller_, "manager");
        ttyLoggedInSet(caller_, 1);
    }
    void TearDown() override
    {
        ipgDnsPurge();
        ipGlobal_g.enabled = 0;
        telnetTest::TearDown();
    }
    std::string Telnet(const std::string &host)
    {
        cmdDriverLineT how;
        how.handle = static_cast<uint16_t>(caller_);
        how.privilege = 0;
        cmdDriverRun("telnet " + host, how);
        run();
        return Shown();
    }
    std::string Shown()
    {
        run();
        return telnetPortShownTake();
    }
    // The caller types on its own line: joined, it goes to the session.
    void Typed(const std::string &bytes)
    {
        ttyReceive(caller_, TtyReceivedMake(bytes));
        run();
    }

    uint32_t caller_ = 0;
};

TEST_F(telnetClientTest, ToOurOwnServerReachesItsLoginPrompt)
{
    const std::string shown = Telnet("198.18.1.1");
    EXPECT_NE(shown.find("Info (1033256): Attempting Telnet connection to 198.18.1.1, Please wait ..."),
              std::string::npos)
        << shown;
    seconds(1);
    const std::string remote = shown + Shown();
    EXPECT_NE(remote.find("TELNET session now in ESTABLISHED state"), std::string::npos) << remote;
    EXPECT_NE(remote.find("login:"), std::string::npos) << remote;
    EXPECT_EQ(telnetSessionCount(), 2u) << "the outgoing and the incoming session";
    EXPECT_NE(ttyConnectedGet(caller_), 0u);
}

TEST_F(telnetClientTest, OfferCrNulAndCloseAtAHostOnPort23)
{
    telnetListenClose(TELNET_LISTEN_HELD_CONFIG);
    ASSERT_NE(listen(23), nullptr);
    telnetConfig_g.insertNull = 1;
    Telnet("198.18.1.1");
    EXPECT_EQ(received(), telnetBytes({IAC, DO, 1, IAC, WILL, 3, IAC, DO, 3}));
    // An outgoing session lets the server echo and refuses to echo itself.
    tcpTcbT *host = user_.tcbs.back();
    ASSERT_EQ(host->tcpConnState, TCP_STATE_ESTABLISHED);
    TCP_SendData(host, reinterpret_cast<const uint8_t *>("\xff\xfd\x01"), 3, 0);
    run();
    EXPECT_EQ(received(), telnetBytes({IAC, 252, 1}));

    Typed("ls\r");
    EXPECT_EQ(received(), std::string("ls\r\0", 4));

    TCP_Close(host);
    seconds(2);
    EXPECT_NE(Shown().find("TELNET session now CLOSED."), std::string::npos);
    EXPECT_EQ(ttyConnectedGet(caller_), 0u);
}

TEST_F(telnetClientTest, RefusedConnectionIsUnableToConnect)
{
    telnetListenClose(TELNET_LISTEN_HELD_CONFIG);
    std::string shown = Telnet("198.18.1.1");
    ticks(50);
    shown += Shown();
    EXPECT_NE(shown.find("TELNET session unable to connect to remote host."), std::string::npos) << shown;
    EXPECT_EQ(telnetSessionCount(), 0u);
}

TEST_F(telnetClientTest, CommandRefusals)
{
    // Five busy connection slots (the caller's output then goes to its
    // current peer, which the same fake owner writes).
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(ttyConnect(caller_, telnetPortAttach(0, TTY_KIND_REDIRECT)), 1u) << i;
    const std::string full = Telnet("198.18.1.1");
    EXPECT_NE(full.find("There are no free sessions available"), std::string::npos) << full;
    ttyConnectionsRelease(caller_);

    // No telnet permission, for TELNET and RTELNET alike.
    userFindByName("manager")->telnet = 0;
    EXPECT_NE(Telnet("198.18.1.1").find("Outbound Telnet connections not permitted"), std::string::npos);
    cmdDriverLineT how;
    how.handle = static_cast<uint16_t>(caller_);
    cmdDriverRun("rtelnet 198.18.1.1", how);
    EXPECT_NE(Shown().find("Outbound Telnet connections not permitted"), std::string::npos);
    userFindByName("manager")->telnet = 1;
    // No logged-in user.
    ttyLoginNameSet(caller_, "");
    EXPECT_NE(Telnet("198.18.1.1").find("Outbound Telnet connections not permitted"), std::string::npos);
    ttyLoginNameSet(caller_, "manager");

    // No name server for a name.
    EXPECT_NE(Telnet("nosuchhost").find("(3005323)"), std::string::npos);

    // No free record.
    for (telnetSessionT &record : telnetSessionTable_g)
        record.inUse = 1;
    EXPECT_NE(Telnet("198.18.1.1").find("\r\nTELNET. No free host ports\r\n"), std::string::npos);
    for (telnetSessionT &record : telnetSessionTable_g)
        record.inUse = 0;
    EXPECT_EQ(telnetSessionCount(), 0u);
}

// A connection never opens to a zero, broadcast or multicast address: the
// command refuses them with the address, and a second host on the line is
// one parameter too many.
TEST_F(telnetClientTest, BroadcastZeroAndSecondHostAreRefused)
{
    const char *const invalid[] = {"255.255.255.255", "0.0.0.0", "224.0.0.1", "240.0.0.1", "0.1.2.3"};
    for (const char *address : invalid) {
        const std::string shown = Telnet(address);
        EXPECT_NE(shown.find(std::string("Error (3005294): Invalid IP address ") + address + "."),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find("Attempting"), std::string::npos) << shown;
    }
    const std::string two = Telnet("198.18.1.1 198.18.1.2");
    EXPECT_NE(two.find("Error (3033008): More parameters were found on the command line than expected."),
              std::string::npos)
        << two;
    EXPECT_EQ(two.find("Attempting"), std::string::npos) << two;
    EXPECT_EQ(telnetSessionCount(), 0u);
    EXPECT_EQ(ttyConnectedGet(caller_), 0u);
}

// Logging in as the caller's own user at the far end: the far end warns
// there, and the caller's notice that its user has logged in again shows
// on the caller's terminal, never typed into the outgoing connection
// (where the far end's command line would run it).
TEST_F(telnetClientTest, LoginNoticeOfTheCallerStaysOnItsTerminal)
{
    ttySetUserEntry(caller_, userFindByName("manager"));
    ttyDescriptionSet(caller_, "Asyn 0");
    Telnet("198.18.1.1");
    seconds(1);
    ASSERT_NE(Shown().find("login:"), std::string::npos);
    Typed("manager\r");
    Typed(std::string(USER_MANAGER_PASSWORD_DEFAULT) + "\r");
    seconds(1);
    const std::string shown = Shown();
    EXPECT_NE(shown.find("Warning (2045301): User 'manager' is already logged in on Asyn 0."), std::string::npos)
        << shown;
    const std::string notice = "Warning (2045302): User 'manager' has logged in on ";
    const size_t at = shown.find(notice);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.find(notice, at + 1), std::string::npos) << "echoed by the far end: " << shown;
    EXPECT_EQ(shown.find("Error ("), std::string::npos) << shown;
    EXPECT_NE(ttyConnectedGet(caller_), 0u) << "still joined";
}

// A host name: the TTY waits for the name server's answer; a name error
// brings it back with 322, an address connects to it after 328.
TEST_F(telnetClientTest, AHostNameIsLookedUpAtTheNameServer)
{
    // The name server is our own address: the only one with a route here.
    constexpr uint32_t SERVER = TCP_TEST_OWN;
    ASSERT_EQ(ipgDnsNameServerSet(SERVER, 0, 1, 0), 1u);
    // The answer to the one query sent: its question, then the address
    // when there is one (else a name error).
    const auto answer = [&](uint32_t address) {
        const std::vector<ipUdpSentT> sent = ipUdpSentTake();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].destination, SERVER);
        ipUdpTestDeliver(ipDnsTestReply(sent[0], address, address != 0 ? 0 : 3), SERVER, 53, TCP_TEST_OWN,
                         sent[0].sourcePort);
        run();
    };
    ipUdpSentTake();
    std::string shown = Telnet("nosuchhost");
    EXPECT_NE(shown.find("(1005327)"), std::string::npos) << shown;
    EXPECT_EQ(ttyStateGet(caller_), TTY_STATE_BUSY);
    answer(0);
    shown = Shown();
    EXPECT_NE(shown.find("(3005322)"), std::string::npos) << shown;
    EXPECT_EQ(ttyStateGet(caller_), TTY_STATE_COMMAND);

    // A name without a dot takes the domain of the system name.
    sysGroupTextSet(&sysGroup_g.sysName, "sw1.example.test", 16);
    Telnet("ourselves");
    sysGroupTextSet(&sysGroup_g.sysName, "", 0);
    answer(TCP_TEST_OWN);
    shown = Shown();
    EXPECT_NE(shown.find("(1005328)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Attempting Telnet connection to ourselves.example.test"), std::string::npos) << shown;
    seconds(1);
    EXPECT_NE(Shown().find("login:"), std::string::npos);
    EXPECT_EQ(telnetSessionCount(), 2u);
}

// A name of the host table (any case) connects to its address without a
// look-up; a name without a name server is refused with 323.
TEST_F(telnetClientTest, AHostTableNameConnectsWithoutALookUp)
{
    ipHostTableInit();
    ASSERT_NE(ipHostEntryAppend("Ourselves", TCP_TEST_OWN), nullptr);
    ipUdpSentTake();
    std::string shown = Telnet("OURSELVES");
    EXPECT_NE(shown.find("Attempting Telnet connection to OURSELVES"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(1005327)"), std::string::npos) << shown;
    EXPECT_TRUE(ipUdpSentTake().empty());
    seconds(1);
    EXPECT_NE(Shown().find("login:"), std::string::npos);
    EXPECT_EQ(telnetSessionCount(), 2u);
    ipHostTableFlush();
}

TEST_F(telnetClientTest, WithoutANameServerANameIsRefusedWith323)
{
    const std::string shown = Telnet("nosuch.test");
    EXPECT_NE(shown.find("(3005323)"), std::string::npos) << shown;
    EXPECT_EQ(ttyStateGet(caller_), TTY_STATE_COMMAND);
    EXPECT_TRUE(ipUdpSentTake().empty());
}

// The look-up's end as the session sees it: a failure, or an IPv6 address
// the IPv4 client cannot use, releases it with 322; with IPv6 enabled an
// IPv4 failure asks for the name's IPv6 address first, and 322 follows
// when none comes.
TEST_F(telnetClientTest, AFailedLookUpReleasesTheSessionOrFallsBackToIpv6)
{
    ASSERT_EQ(ipgDnsNameServerSet(TCP_TEST_OWN, 0, 1, 0), 1u);
    ipUdpSentTake();
    for (uint32_t status : {IP_DNS_STATUS_IPV4_FAILED, IP_DNS_STATUS_IPV6_FAILED, IP_DNS_STATUS_IPV6_OK}) {
        ttyStateSet(caller_, TTY_STATE_BUSY);
        ipDnsResultT result{};
        result.module = TELNET_MODULE_ID;
        result.handle = caller_;
        result.status = status;
        std::strcpy(result.name, "h5.test");
        ipgDnsHostResolved(&result);
        EXPECT_EQ(ttyStateGet(caller_), TTY_STATE_COMMAND) << status;
        EXPECT_NE(Shown().find("(3005322)"), std::string::npos) << status;
    }
    EXPECT_TRUE(ipUdpSentTake().empty());

    ipv6Enabled_g = 1;
    ttyStateSet(caller_, TTY_STATE_BUSY);
    ipDnsResultT result{};
    result.module = TELNET_MODULE_ID;
    result.handle = caller_;
    std::strcpy(result.name, "h5.test");
    ipgDnsHostResolved(&result);
    ipv6Enabled_g = 0;
    EXPECT_EQ(ttyStateGet(caller_), TTY_STATE_BUSY);
    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet[sent[0].packet.size() - 3], IP_DNS_TYPE_AAAA);
    ipUdpTestDeliver(ipDnsTestReply(sent[0], 0, 3), TCP_TEST_OWN, 53, TCP_TEST_OWN, sent[0].sourcePort);
    run();
    const std::string shown = Shown();
    EXPECT_NE(shown.find("(3005322)"), std::string::npos) << shown;
    EXPECT_EQ(ttyStateGet(caller_), TTY_STATE_COMMAND);
}

}  // namespace
