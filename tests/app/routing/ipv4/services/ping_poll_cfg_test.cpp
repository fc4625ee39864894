// The ping poll lines of the configuration: what differs from the built-in
// settings, in the order of the line, and lines that read back into the same
// polls.
#include <string>
#include <vector>

#include "ping_poll_fixture.h"
#include "pingpoll.h"

namespace {

class pingPollCfgTest : public pingPollTest {
protected:
    static std::string Config()
    {
        pingPollConfigWrite(PING_POLL_TEST_TTY);
        return cmdDriverCollect().text(PING_POLL_TEST_TTY);
    }
};

TEST_F(pingPollCfgTest, LinesHoldWhatDiffersAndReadBackIntoTheSamePolls)
{
    Poll(1, "");
    Poll(2, "criticalinterval=3 description=\"edge router\" failcount=2 length=64 normalinterval=45 "
            "sipaddress=198.18.1.1 timeout=4 upcount=6 samplesize=8",
         false);
    Run("add ping poll=3 ipaddress=2001:db8::5 description=v6");
    Run("add ping poll=250 ipaddress=198.18.1.9 criticalinterval=1 failcount=5 normalinterval=30");
    const std::string written = Config();
    EXPECT_EQ(written,
              "add ping poll=1 ipaddress=198.18.1.2\r\n"
              "enable ping poll=1\r\n"
              "add ping poll=2 ipaddress=198.18.1.2 criticalinterval=3 description=\"edge router\" failcount=2 "
              "length=64 normalinterval=45 sipaddress=198.18.1.1 timeout=4 upcount=6 samplesize=8\r\n"
              "add ping poll=3 ipaddress=2001:db8::5 description=v6\r\n"
              "add ping poll=250 ipaddress=198.18.1.9\r\n");

    pingPollInit();
    EXPECT_EQ(Config(), "");
    for (size_t at = 0, end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = written.substr(at, end - at);
        EXPECT_NE(Run(line).find("Operation successful"), std::string::npos) << line;
    }
    EXPECT_EQ(Config(), written);
    EXPECT_EQ(pingPollGet(1)->state, PING_POLL_UP);
}

}  // namespace
