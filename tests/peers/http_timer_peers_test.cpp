// The server's 15 s no-data time, each case on a netcat connection of its
// own, all at once so that the wait is paid once: a connection that sends
// nothing, half a request line, or a request whose body stops short of its
// Content-Length gets 408 with its page and is closed, the short body never
// read past what arrived; a kept-alive connection idle after its answer
// gets no 408 for it.
#include <gtest/gtest.h>

#include <future>

#include "http_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char AUTHORIZATION[] = "Authorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n";
constexpr char PAGE[] = "<html><body>timed</body></html>\r\n";
constexpr auto NO_DATA = 15s;
// The time's ticks are whole seconds: the answer may come up to one early.
constexpr auto NO_DATA_LEAST = NO_DATA - 1s;
constexpr auto IDLE = NO_DATA + 5s;

class HttpTimerPeersTest : public HttpPeersTest<HttpTimerPeersTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        HttpPeersBoot(unit, {});
        ASSERT_TRUE(SystemFilesPut(unit->unitId, {{"flash:/t.htm", PAGE}}));
    }

protected:
    void SetUp() override
    {
        HttpPeersTest::SetUp();
        if (Shell("command -v nc").status != 0)
            GTEST_SKIP() << "netcat is not installed (tools/install-deps)";
    }
};

TEST_F(HttpTimerPeersTest, ARequestThatStopsArrivingIsAnswered408AndClosed)
{
    struct caseT {
        const char *what;
        std::string sent;
    };
    const caseT cases[] = {
        {"nothing", ""},
        {"half a request line", "GET /flash/t.htm HTT"},
        {"a body short of its Content-Length",
         std::string("POST /flash/t.htm HTTP/1.1\r\n") + AUTHORIZATION +
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nx=1"},
    };
    std::vector<std::future<httpPeersRunT>> runs;
    for (const caseT &c : cases)
        runs.push_back(std::async(std::launch::async, [&c] { return Netcat(c.sent); }));

    // Meanwhile: a kept-alive connection answered at once, then idle longer
    // than the no-data time, is sent nothing more (whether it stays open or
    // is closed).
    const httpPeersRunT idle = Run("(cat @IN@; sleep " + std::to_string(IDLE.count()) + ") | nc -q 1 127.0.0.1 " +
                                       std::to_string(Port()),
                                   std::string("GET /flash/t.htm HTTP/1.1\r\n") + AUTHORIZATION + "\r\n");
    EXPECT_EQ(idle.status, 0) << idle.trace;
    EXPECT_EQ(HttpPeersStatusLines(idle.body), std::vector<std::string>{"HTTP/1.1 200 OK"}) << idle.body;
    EXPECT_TRUE(idle.body.ends_with(PAGE)) << idle.body;
    EXPECT_GE(idle.took, IDLE);

    for (size_t k = 0; k < runs.size(); k++) {
        const caseT &c = cases[k];
        const httpPeersRunT got = runs[k].get();
        EXPECT_EQ(got.status, 0) << c.what << ": the unit did not close the connection";
        EXPECT_GE(got.took, NO_DATA_LEAST) << c.what;
        EXPECT_EQ(HttpPeersStatusLines(got.body), std::vector<std::string>{"HTTP/1.1 408 Request Timeout"})
            << c.what << ":\n" << got.body;
        EXPECT_TRUE(HttpPeersHas(got.body, "<h3>HTTP 408 Request Timeout</h3>\r\n<p>The request took too long to "
                                           "arrive."))
            << c.what << ":\n" << got.body;
    }
    EXPECT_EQ(Counter("  Unknown requests"), 0) << "the short POST was taken as complete";
}

}  // namespace
