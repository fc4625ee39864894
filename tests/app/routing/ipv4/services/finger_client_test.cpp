// The finger client against a finger server played by the test: a TCP
// listener on port 79 of the router's own address, reached through TCP's
// delivery between own-address connections. The destinations and options
// FINGER refuses, each before any connection is opened; a host-table name
// asked for a user, a second request of the session refused meanwhile,
// the answer printed and the reply logged; the longest query that fits,
// and the 7.5 s limit to the tick.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "fing.h"
#include "ipg.h"
#include "ipghost.h"
#include "ipghostint.h"
#include "log.h"
#include "sys.h"
#include "tcp_peer.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class fingerClientTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        ipGlobal_g.enabled = 1;
        ipHostTableInit();
        fingerModuleInit();
        server_ = listen(79);
        ASSERT_NE(server_, nullptr);
        logRecordedTake();
    }
    void TearDown() override
    {
        EXPECT_EQ(fingerRequestActive(CONSOLE), 0u);
        settle();
        ipHostTableFlush();
        ipGlobal_g.enabled = 0;
        tcpTest::TearDown();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string Shown() { return cmdDriverCollect().text(CONSOLE); }
    // The server's side of the client's connection, once it formed.
    tcpTcbT *Session()
    {
        for (auto it = user_.tcbs.rbegin(); it != user_.tcbs.rend(); ++it)
            if (*it != server_ && (*it)->tcpConnState == TCP_STATE_ESTABLISHED)
                return *it;
        return nullptr;
    }
    // Ticks of the 100 ms queue, each with the TCP passes it brings.
    void Ticks(uint32_t n)
    {
        for (uint32_t tick = 0; tick < n; ++tick) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
            settle();
        }
    }

    tcpTcbT *server_ = nullptr;
};

// Four hosts in dotted form of the most characters each.
const std::string FOUR_WIDE = "@198.118.111.111@198.118.111.111@198.118.111.111@198.118.111.111";

TEST_F(fingerClientTest, RefusedDestinationsAndOptionsOpenNoConnection)
{
    const std::string invalid = "The destination is either unspecified or invalid";
    const std::string missing = "Host missing from the destination address";
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"finger", invalid},
        {"finger detail=high", invalid},
        {"finger root", missing},
        {"finger root@", missing},
        {"finger @198.18.1.1@", missing},
        {"finger a@@198.18.1.1", invalid},
        {"finger root@nosuchhost", invalid},
        {"finger " + std::string(26, 'u') + "@198.18.1.1", invalid},
        {"finger @198.18.1.1@198.18.1.1@198.18.1.1@198.18.1.1@198.18.1.1@198.18.1.1",
         "Too many hosts in the destination address"},
        {"finger @198.18.1.1 @198.18.1.1", "Multiple destination addresses"},
        {"finger @198.18.1.1 detail=high detail=low",
         "Parameter DETAIL was incorrectly entered twice on the command line"},
        {"finger @0.0.0.0", "\r\nHostname is not found in the host table\r\n"},
        {"finger @198.19.0.1", "\r\nNo route to specified destination\r\n"},
        {"finger " + std::string(25, 'u') + FOUR_WIDE + "@198.18.1.1 detail=high", "\r\nFinger message too long\r\n"},
    };
    for (const auto &one : cases) {
        const std::string shown = Run(one.line);
        EXPECT_NE(shown.find(one.shown), std::string::npos) << one.line << "\n" << shown;
        EXPECT_EQ(fingerRequestActive(CONSOLE), 0u) << one.line;
        EXPECT_EQ(used(), 1u) << one.line;
    }
    ipGlobal_g.enabled = 0;
    const std::string shown = Run("finger @198.18.1.1");
    EXPECT_NE(shown.find("IP module is not active"), std::string::npos) << shown;
    EXPECT_EQ(used(), 1u);
}

TEST_F(fingerClientTest, AHostTableNameTheAnswerTheLongestQueryAndTheLimit)
{
    ASSERT_NE(ipHostEntryAppend("Ourselves", TCP_TEST_OWN), nullptr);
    EXPECT_EQ(Run("finger root@OURSELVES"), "");
    settle();
    EXPECT_EQ(user_.received, "root\r\n");
    EXPECT_NE(Run("finger @ourselves").find("Finger is currently active"), std::string::npos);
    tcpTcbT *session = Session();
    ASSERT_NE(session, nullptr);
    const std::string answer = "Login: root\t\tName: root\r\nNo Plan.\r\n";
    TCP_SendData(session, reinterpret_cast<const uint8_t *>(answer.data()), static_cast<uint32_t>(answer.size()), 0);
    TCP_Close(session);
    settle();
    const cmdDriverResultT after = cmdDriverCollect();
    EXPECT_EQ(after.text(CONSOLE), answer);
    EXPECT_EQ(fingerRequestActive(CONSOLE), 0u);
    ASSERT_EQ(after.logs.size(), 1u);
    EXPECT_EQ(after.logs[0].text, "Finger request reply successfully received from 198.18.1.1");
    EXPECT_EQ(after.logs[0].reference, "198.18.1.1");

    // 25 characters of user and four hosts: 91 with CR LF, sent whole.
    user_.received.clear();
    const std::string user(25, 'u');
    Run("finger " + user + FOUR_WIDE + "@198.18.1.1");
    settle();
    EXPECT_EQ(user_.received, user + FOUR_WIDE + "\r\n");
    Ticks(74);
    EXPECT_EQ(fingerRequestActive(CONSOLE), 1u);
    EXPECT_EQ(Shown(), "");
    Ticks(1);
    EXPECT_EQ(Shown(), "\r\nFinger request timed-out: No reply from 198.18.1.1\r\n");
    EXPECT_EQ(fingerRequestActive(CONSOLE), 0u);
}

}  // namespace
