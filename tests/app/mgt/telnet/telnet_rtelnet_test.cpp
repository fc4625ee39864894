// Reverse telnet from TCP port 2001 onto asyn port 1 (a fake owner here):
// starting and stopping with its messages, the join after a login or at
// once, the transparent tunnel both ways, one connection per port, and the
// configuration lines.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "telnet.h"
#include "telnet_peer.h"
#include "tty.h"
#include "tty_owner.h"
#include "utlprint.h"

namespace {

constexpr int IAC = 255;
class telnetRtelnetTest : public telnetTest {
protected:
    void SetUp() override
    {
        telnetTest::SetUp();
        port_ = telnetPortAttach(1);
    }
    static std::string Run(const std::string &line, uint16_t handle = 16)
    {
        cmdDriverLineT how;
        how.handle = handle;
        const std::string text = cmdDriverRun(line, how).text(handle);
        return text;
    }
    static std::string PortShown() { return telnetPortShownTake(); }
    // Bytes arriving on the asyn port.
    void FromPort(const std::string &bytes)
    {
        ttyReceive(port_, TtyReceivedMake(bytes));
        run();
    }
    // A connection to port 2001 past the option offer.
    tcpTcbT *Joined()
    {
        tcpTcbT *client = dial(2001);
        seconds(1);
        received();
        return client;
    }

    uint32_t port_ = 0;
};

TEST_F(telnetRtelnetTest, EnableAndDisableWithTheirMessages)
{
    ASSERT_NE(port_, 0u);
    EXPECT_NE(Run("enable rtelnet").find("Operation successful"), std::string::npos);
    EXPECT_NE(TCP_FindListener(2001), nullptr);
    EXPECT_EQ(TCP_FindListener(2000), nullptr);
    EXPECT_EQ(TCP_FindListener(2002), nullptr);
    EXPECT_NE(Run("show telnet").find("Telnet Com Port Control ........ Enabled"), std::string::npos);
    EXPECT_NE(Run("enable rtelnet").find("The Com Port Control feature is already enabled"), std::string::npos);

    tcpTcbT *client = dial(2001);
    EXPECT_NE(Run("disable rtelnet").find("Operation successful"), std::string::npos);
    run();
    EXPECT_EQ(TCP_FindListener(2001), nullptr);
    EXPECT_EQ(clientState(client), TCP_STATE_CLOSE_WAIT);
    EXPECT_NE(Run("disable rtelnet").find("The Com Port Control feature is already disabled"), std::string::npos);

    // Disabling the server stops reverse telnet; a disabled server cannot start it.
    Run("enable rtelnet");
    Run("disable telnet server");
    EXPECT_EQ(telnetConfig_g.rtelnetEnabled, 0u);
    EXPECT_EQ(TCP_FindListener(2001), nullptr);
    const std::string refused = Run("enable rtelnet");
    EXPECT_NE(refused.find("Reverse telnet cannot start: the telnet server is disabled"), std::string::npos)
        << refused;
}

TEST_F(telnetRtelnetTest, FromATelnetSessionEveryPortListens)
{
    dial();
    dial();
    const uint32_t second = ttyOf(1);  // its owner context is 1, the number of a port too
    ASSERT_NE(second, 0u);
    Run("enable rtelnet", static_cast<uint16_t>(second));
    EXPECT_NE(TCP_FindListener(2001), nullptr);
}

TEST_F(telnetRtelnetTest, WithoutAuthenticationEveryOctetPassesBothWays)
{
    Run("enable rtelnet");
    Run("set rtelnet authentication=off");
    tcpTcbT *client = dial(2001);
    seconds(1);
    const std::string offer = received();
    EXPECT_EQ(offer.find("ESTABLISHED"), std::string::npos) << offer;
    EXPECT_EQ(offer.find("login"), std::string::npos) << offer;
    PortShown();

    std::string all;
    std::string sent;
    for (int value = 0; value < 256; ++value) {
        all.push_back(static_cast<char>(value));
        sent.push_back(static_cast<char>(value));
        if (value == IAC)
            sent.push_back(static_cast<char>(IAC));
    }
    type(client, sent);
    EXPECT_EQ(PortShown(), all);
    FromPort(all);
    EXPECT_EQ(received(), sent);
    EXPECT_EQ(clientState(client), TCP_STATE_ESTABLISHED);

    // One connection a port: a second one is closed without data.
    tcpTcbT *second = dial(2001);
    EXPECT_EQ(received(), "");
    EXPECT_EQ(clientState(second), TCP_STATE_CLOSE_WAIT);
    type(client, "still");
    EXPECT_EQ(PortShown(), "still");

    // After the first ends a new one joins.
    TCP_Close(client);
    seconds(1);
    tcpTcbT *third = dial(2001);
    received();
    PortShown();  // the port's own line end after the first left
    type(third, "again");
    EXPECT_EQ(PortShown(), "again");
}

TEST_F(telnetRtelnetTest, WithAuthenticationThePortIsJoinedAfterTheLogin)
{
    Run("enable rtelnet");
    tcpTcbT *client = dial(2001);
    seconds(1);
    EXPECT_NE(received().find("login:"), std::string::npos);
    login(client);
    seconds(1);
    received();
    PortShown();
    type(client, "to port");
    EXPECT_EQ(PortShown(), "to port");
    FromPort("from port");
    EXPECT_EQ(received(), "from port");
}

// A reverse-telnet login of a user logged in elsewhere: the session is a
// tunnel to the device on the port, so no warning is printed for it (it
// would go out of the port), on neither session.
TEST_F(telnetRtelnetTest, DuplicateLoginWarnsNothingTowardsThePort)
{
    Run("enable rtelnet");
    tcpTcbT *other = dial(23);
    seconds(1);
    login(other);
    seconds(1);
    received();
    tcpTcbT *client = dial(2001);
    seconds(1);
    received();
    PortShown();
    login(client);
    seconds(1);
    const std::string port = PortShown();
    EXPECT_EQ(port.find("2045301"), std::string::npos) << port;
    EXPECT_EQ(port.find("Warning"), std::string::npos) << port;
    const std::string remote = received();
    EXPECT_EQ(remote.find("2045301"), std::string::npos) << remote;
    EXPECT_EQ(remote.find("2045302"), std::string::npos) << remote;
    type(client, "to port");
    EXPECT_EQ(PortShown(), "to port");
}

TEST_F(telnetRtelnetTest, ComPortOptionExchanges)
{
    constexpr int SB = 250, SE = 240, DO = 253, WILL = 251;
    Run("enable rtelnet");
    Run("set rtelnet authentication=off");
    tcpTcbT *client = Joined();
    PortShown();
    // Before the peer asked for the option its sub-negotiation is skipped.
    type(client, telnetBytes({IAC, SB, 44, 0, IAC, SE}));
    EXPECT_EQ(received(), "");
    type(client, telnetBytes({IAC, DO, 44, IAC, WILL, 44}));
    EXPECT_EQ(received(), telnetBytes({IAC, WILL, 44, IAC, DO, 44}));

    std::string signature = telnetBytes({IAC, SB, 44, 100});
    signature += "Telnet Access Server";
    signature += telnetBytes({IAC, SE});
    std::string sixty = telnetBytes({IAC, SB, 44, 0});
    sixty += std::string(60, 'S');
    sixty += telnetBytes({IAC, SE});
    struct caseT {
        const char *what;
        std::string sent;
        std::string answer;
    };
    const caseT cases[] = {
        {"signature request", telnetBytes({IAC, SB, 44, 0, IAC, SE}), signature},
        {"a peer's signature is not answered", sixty, ""},
        {"modem-state mask 255 sent doubled, answered doubled",
         telnetBytes({IAC, SB, 44, 11, IAC, IAC, IAC, SE}), telnetBytes({IAC, SB, 44, 111, IAC, IAC, IAC, SE})},
        {"line-state mask", telnetBytes({IAC, SB, 44, 10, 7, IAC, SE}), telnetBytes({IAC, SB, 44, 110, 7, IAC, SE})},
        {"purge data", telnetBytes({IAC, SB, 44, 12, 1, IAC, SE}), telnetBytes({IAC, SB, 44, 112, 1, IAC, SE})},
        {"data size 4", telnetBytes({IAC, SB, 44, 2, 4, IAC, SE}), telnetBytes({IAC, SB, 44, 102, 0, IAC, SE})},
        {"baud rate 300", telnetBytes({IAC, SB, 44, 1, 0, 0, 1, 44, IAC, SE}), telnetBytes({IAC, SB, 44, 101, IAC, SE})},
        {"request BREAK state", telnetBytes({IAC, SB, 44, 5, 4, IAC, SE}), telnetBytes({IAC, SB, 44, 105, 0, IAC, SE})},
        {"request DTR", telnetBytes({IAC, SB, 44, 5, 7, IAC, SE}), telnetBytes({IAC, SB, 44, 105, 0, IAC, SE})},
        {"request RTS", telnetBytes({IAC, SB, 44, 5, 10, IAC, SE}), telnetBytes({IAC, SB, 44, 105, 0, IAC, SE})},
        {"BREAK off", telnetBytes({IAC, SB, 44, 5, 6, IAC, SE}), telnetBytes({IAC, SB, 44, 105, 6, IAC, SE})},
        {"notify line state", telnetBytes({IAC, SB, 44, 6, 0, IAC, SE}), ""},
        {"flow-control suspend", telnetBytes({IAC, SB, 44, 8, IAC, SE}), ""},
    };
    for (const caseT &c : cases) {
        type(client, c.sent);
        EXPECT_EQ(received(), c.answer) << c.what;
    }
    // A command split over two segments.
    type(client, telnetBytes({IAC, SB, 44, 10}));
    EXPECT_EQ(received(), "");
    type(client, telnetBytes({3, IAC, SE}));
    EXPECT_EQ(received(), telnetBytes({IAC, SB, 44, 110, 3, IAC, SE}));
    EXPECT_EQ(PortShown(), "") << "no octet of the exchanges reached the port";
    type(client, "x");
    EXPECT_EQ(PortShown(), "x");
}

TEST_F(telnetRtelnetTest, ComPortCommandsWaitForTheJoin)
{
    constexpr int SB = 250, SE = 240, DO = 253;
    Run("enable rtelnet");
    tcpTcbT *client = Joined();  // at the login prompt
    type(client, telnetBytes({IAC, DO, 44}));
    received();
    type(client, telnetBytes({IAC, SB, 44, 5, 5, IAC, SE}));
    EXPECT_EQ(received(), telnetBytes({IAC, SB, 44, 105, 0, IAC, SE}));
    type(client, telnetBytes({IAC, SB, 44, 1, 0, 0, 37, 128, IAC, SE}));
    EXPECT_EQ(received(), telnetBytes({IAC, SB, 44, 101, IAC, SE}));
}

TEST_F(telnetRtelnetTest, ConfigurationLines)
{
    Run("enable rtelnet");
    Run("set rtelnet authentication=off");
    telnetConfigWrite(UTL_PRINT_HANDLE_CONSOLE, 1);
    const std::string config = cmdDriverCollect().text();
    EXPECT_NE(config.find("enable rtelnet\r\nset rtelnet authentication=off\r\n"), std::string::npos) << config;
}

}  // namespace
