// The telnet server against a test-side TCP client on our own address: the
// accept with its offer, log and login, the option answers, IAC both ways,
// Control-D, output pieces, the idle timeout and the lockout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "log.h"
#include "telnet.h"
#include "telnet_peer.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utlprint.h"

namespace {

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

class telnetServerTest : public telnetTest {};

TEST_F(telnetServerTest, AcceptOffersOptionsLogsAndShowsTheLoginPrompt)
{
    tcpTcbT *client = dial();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(clientState(client), TCP_STATE_ESTABLISHED);
    seconds(1);  // the prompt timer
    const std::string shown = received();
    EXPECT_EQ(shown.substr(0, 9), telnetBytes({IAC, WILL, 1, IAC, WILL, 3, IAC, DO, 3}));
    EXPECT_NE(shown.find("TELNET session now in ESTABLISHED state"), std::string::npos) << shown;
    EXPECT_NE(shown.find("login:"), std::string::npos) << shown;
    const uint32_t tty = ttyOf(0);
    ASSERT_NE(tty, 0u);
    EXPECT_NE(logs().find("Telnet connection accepted from 198.18.1.1 (TTY " + std::to_string(tty) + ")"),
              std::string::npos);
    EXPECT_EQ(userTtyPeerAddressGet(tty), TCP_TEST_OWN);
    EXPECT_EQ(telnetSessionCount(), 1u);

    login(client);
    seconds(1);
    EXPECT_NE(received().find("Manager > "), std::string::npos);
    uint8_t method = 0;
    EXPECT_NE(ttyLoggedInGet(tty, &method), 0u);
    EXPECT_EQ(method, 1u);
}

TEST_F(telnetServerTest, OptionCommandsGetTheirAnswers)
{
    struct caseT {
        const char *what;
        std::string sent;
        std::string answer;
    };
    telnetConfig_g.terminalType[0] = '\0';
    std::strcpy(telnetConfig_g.terminalType, "VT\xffX");
    const caseT cases[] = {
        {"DO ECHO: already on", telnetBytes({IAC, DO, 1}), ""},
        {"WILL ECHO: this end echoes", telnetBytes({IAC, WILL, 1}), telnetBytes({IAC, DONT, 1})},
        {"DO NAWS", telnetBytes({IAC, DO, 31}), telnetBytes({IAC, WONT, 31})},
        {"WILL NAWS", telnetBytes({IAC, WILL, 31}), telnetBytes({IAC, DONT, 31})},
        {"WILL and DO 44 while reverse telnet is stopped", telnetBytes({IAC, WILL, 44, IAC, DO, 44}), ""},
        {"WONT 50", telnetBytes({IAC, WONT, 50}), telnetBytes({IAC, DONT, 50})},
        {"DONT 60", telnetBytes({IAC, DONT, 60}), telnetBytes({IAC, WONT, 60})},
        {"WONT for an option not on", telnetBytes({IAC, WONT, 24}), ""},
        {"a declined sub-negotiation sends nothing", telnetBytes({IAC, SB, 31, 0, 80, 0, 24, IAC, SE}), ""},
        {"an IAC inside SB not followed by SE keeps skipping", telnetBytes({IAC, SB, 5, IAC, 1, 'x', IAC, SE}),
         ""},
        {"DO TTYPE", telnetBytes({IAC, DO, 24}), telnetBytes({IAC, WILL, 24})},
        {"SB TTYPE SEND: the type, its IAC doubled",
         telnetBytes({IAC, SB, 24, 1, IAC, SE}),
         telnetBytes({IAC, SB, 24, 0, 'V', 'T', IAC, IAC, 'X', IAC, SE})},
        {"DONT SGA", telnetBytes({IAC, DONT, 3}), telnetBytes({IAC, WONT, 3})},
    };
    tcpTcbT *client = dial();
    received();
    for (const caseT &c : cases) {
        type(client, c.sent);
        EXPECT_EQ(received(), c.answer) << c.what;
    }
    // Nothing of the exchanges reached the login line.
    char *text = nullptr;
    uint32_t length = 0;
    ttyLineGet(ttyOf(0), &text, &length);
    EXPECT_EQ(length, 0u);
}

TEST_F(telnetServerTest, IacIsUndoubledOnInputAndDoubledOnOutput)
{
    tcpTcbT *client = dial();
    received();
    // Typed at the login prompt the octet is echoed: in as IAC IAC, one 255
    // on the line, out as IAC IAC again.
    type(client, telnetBytes({'a', IAC, IAC, 'b'}));
    EXPECT_EQ(received(), telnetBytes({'a', IAC, IAC, 'b'}));
    char *text = nullptr;
    uint32_t length = 0;
    ttyLineGet(ttyOf(0), &text, &length);
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(static_cast<uint8_t>(text[1]), 255u);
}

TEST_F(telnetServerTest, ControlD)
{
    // At the login prompt it closes the connection.
    tcpTcbT *first = dial();
    received();
    type(first, telnetBytes({'x', 4}));
    EXPECT_EQ(clientState(first), TCP_STATE_CLOSE_WAIT);
    TCP_Close(first);
    run();

    // At the command line it drops the read it came in.
    tcpTcbT *second = dial();
    login(second);
    received();
    type(second, telnetBytes({'a', 'b', 4, 'c'}));
    EXPECT_EQ(received(), "");
    type(second, "de");
    EXPECT_EQ(received(), "de");
    EXPECT_EQ(clientState(second), TCP_STATE_ESTABLISHED);
}

TEST_F(telnetServerTest, UrgentDataIsDroppedButItsCommandsAreActedOn)
{
    tcpTcbT *client = dial();
    login(client);
    received();
    // As a client sends an interrupt: the data, then IAC Data Mark as urgent.
    const std::string octets = "ab" + telnetBytes({IAC, DO, 31}) + "cd" + telnetBytes({IAC, 242});
    TCP_SendData(client, reinterpret_cast<const uint8_t *>(octets.data()), static_cast<uint32_t>(octets.size()), 1);
    run();
    EXPECT_EQ(received(), telnetBytes({IAC, WONT, 31}));
    type(client, "e");
    EXPECT_EQ(received(), "e");
}

TEST_F(telnetServerTest, LongOutputLeavesInOrderInPieces)
{
    tcpTcbT *client = dial();
    login(client);
    received();
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text.push_back(static_cast<char>('A' + i % 26));
    text[1500] = static_cast<char>(IAC);
    utlPrint(ttyOf(0), "%s", text.c_str());
    std::string got = received();
    for (int i = 0; i < 20 && got.size() < text.size() + 1; ++i) {
        ticks(5);
        got += received();
    }
    std::string expected = text;
    expected.insert(1500, 1, static_cast<char>(IAC));
    EXPECT_EQ(got.substr(0, expected.size()), expected);
    EXPECT_EQ(telnetSessionTable_g[0].outputQueue, nullptr);
}

TEST_F(telnetServerTest, IdleTimeoutClosesIncomingSessionsOnlyWithoutInput)
{
    telnetIdleTimeoutSet(3);
    tcpTcbT *client = dial();
    received();
    seconds(2);
    type(client, "m");
    seconds(2);
    EXPECT_EQ(telnetSessionCount(), 1u) << "input restarted the timer";
    utlPrint(ttyOf(0), "output alone");
    seconds(2);
    EXPECT_EQ(telnetSessionCount(), 0u);
    EXPECT_EQ(clientState(client), TCP_STATE_CLOSE_WAIT);

    // 0 stops the timers of running sessions.
    tcpTcbT *second = dial();
    telnetIdleTimeoutSet(0);
    seconds(5);
    EXPECT_EQ(telnetSessionCount(), 1u);
    EXPECT_EQ(clientState(second), TCP_STATE_ESTABLISHED);
}

TEST_F(telnetServerTest, LockoutClosesTheSessionAndRefusesThePeer)
{
    userSecurityParamsT *params = const_cast<userSecurityParamsT *>(userSecurityParamsGet());
    params->loginFail = 3;
    tcpTcbT *client = dial();
    received();
    type(client, "manager\rwrong\rmanager\rwrong\r");
    // The last allowed failure arrives with more octets in the same segment.
    type(client, "manager\rbad\rmore");
    EXPECT_NE(received().find("This device is locked out temporarily (login-lockout)."), std::string::npos);
    EXPECT_EQ(clientState(client), TCP_STATE_CLOSE_WAIT);
    EXPECT_EQ(telnetSessionCount(), 0u);
    EXPECT_EQ(userLockoutCount(), 1u);
    logs();

    tcpTcbT *again = dial();
    EXPECT_EQ(received(), "");
    EXPECT_NE(clientState(again), TCP_STATE_ESTABLISHED);
    EXPECT_EQ(telnetSessionCount(), 0u);
    EXPECT_EQ(logs().find("Telnet connection accepted"), std::string::npos);
}

TEST_F(telnetServerTest, NoLoginWithinSixtySecondsEndsTheConnection)
{
    tcpTcbT *client = dial();
    received();
    type(client, "manager\r");
    seconds(55);
    EXPECT_EQ(telnetSessionCount(), 1u);
    EXPECT_EQ(clientState(client), TCP_STATE_ESTABLISHED);
    seconds(10);
    EXPECT_EQ(telnetSessionCount(), 0u);
    EXPECT_EQ(clientState(client), TCP_STATE_CLOSE_WAIT);
}

// A lockout period of 20 s (as SET USER LOCKOUTPD=20 leaves it): the
// address is refused for 20 s, then a login works again.
TEST_F(telnetServerTest, TheLockoutEndsAfterItsPeriod)
{
    userSecurityParamsT *params = const_cast<userSecurityParamsT *>(userSecurityParamsGet());
    params->loginFail = 3;
    params->lockoutPeriod = 20;
    userLockoutQueueTimeoutSet(20 * 10);
    tcpTcbT *client = dial();
    received();
    type(client, "manager\rwrong\rmanager\rwrong\rmanager\rwrong\r");
    ASSERT_EQ(userLockoutCount(), 1u);
    seconds(15);
    received();
    tcpTcbT *refused = dial();
    EXPECT_EQ(received(), "");
    EXPECT_NE(clientState(refused), TCP_STATE_ESTABLISHED);
    seconds(6);
    EXPECT_EQ(userLockoutCount(), 0u);
    tcpTcbT *again = dial();
    seconds(1);
    EXPECT_NE(received().find("login:"), std::string::npos);
    login(again);
    seconds(1);
    EXPECT_NE(received().find("Manager > "), std::string::npos);
    EXPECT_EQ(clientState(client), TCP_STATE_CLOSE_WAIT);
}

TEST_F(telnetServerTest, SessionLimitRejectsAndLogs)
{
    telnetConfig_g.maxSessions = 1;
    tcpTcbT *first = dial();
    logs();
    tcpTcbT *second = dial();
    EXPECT_NE(logs().find("Rejecting telnet connection from 198.18.1.1"), std::string::npos);
    EXPECT_EQ(clientState(first), TCP_STATE_ESTABLISHED);
    EXPECT_NE(clientState(second), TCP_STATE_ESTABLISHED);
    EXPECT_EQ(telnetSessionCount(), 1u);

    // Records above the limit do not count as free.
    telnetConfig_g.maxSessions = 0;
    dial();
    EXPECT_NE(logs().find("Rejecting telnet connection"), std::string::npos);
}

}  // namespace
