// Who may read which file over HTTP: a path that would leave the unit's
// volumes is not found before any file is looked at; a User-class account
// authenticates but is forbidden the files; under the system's security
// mode only the Security Officer reads them. netcat sends the raw request
// lines, curl the ordinary ones.
#include <gtest/gtest.h>

#include "http_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char FORBIDDEN_PAGE[] = "<h3>HTTP 403 Forbidden</h3>\r\n<p>Access to the requested Uri is forbidden.";

class HttpAccessPeersTest : public HttpPeersTest<HttpAccessPeersTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        HttpPeersBoot(unit, {});
        ASSERT_TRUE(HttpPeersAccountsAdd());
    }

protected:
    void SetUp() override
    {
        HttpPeersTest::SetUp();
        if (Shell("command -v curl && command -v nc").status != 0)
            GTEST_SKIP() << "curl or netcat is not installed (tools/install-deps)";
    }

    static std::string Credentials(const char *name, const char *password)
    {
        return std::string("-u ") + name + ":" + password + " ";
    }
};

// Each path is one that, taken as it stands, names a file outside the
// volumes or a volume's file by an escape; the Security Officer asks, so
// that no access rule stands in the way.
TEST_F(HttpAccessPeersTest, APathThatLeavesTheVolumesIsNotFound)
{
    // secoff:hidden in Base64.
    const std::string auth = "Authorization: Basic c2Vjb2ZmOmhpZGRlbg==\r\n";
    // The last two reach flash:boot.cfg through the file layer, which skips
    // an empty path component and takes a backslash for a separator.
    const char *const cases[] = {
        "/flash/../../etc/passwd", "/flash/%2e%2e/boot.cfg", "/flash/..%2fboot.cfg", "//etc/passwd",
        "/nvs/..\\x",             "/flash/nvs:boot.cfg",    "/flash//boot.cfg",     "/flash/\\boot.cfg",
    };
    const size_t failed = HttpPeersCount(Log(), " failed - HTTP 404 Not Found");
    for (const char *target : cases) {
        const httpPeersRunT got = Netcat(std::string("GET ") + target + " HTTP/1.0\r\n" + auth + "\r\n");
        EXPECT_EQ(got.status, 0) << target;
        EXPECT_EQ(HttpPeersStatusLines(got.body), std::vector<std::string>{"HTTP/1.0 404 Not Found"})
            << target << ":\n" << got.body;
        EXPECT_TRUE(HttpPeersHas(got.body, "<h3>HTTP 404 File Not Found</h3>")) << target << ":\n" << got.body;
        EXPECT_FALSE(HttpPeersHas(got.body, "root:")) << target;
        EXPECT_FALSE(HttpPeersHas(got.body, "enable ip")) << target;
    }
    const std::string log = Log();
    EXPECT_EQ(HttpPeersCount(log, " failed - HTTP 404 Not Found"), failed + std::size(cases)) << log;
    EXPECT_TRUE(HttpPeersHas(log, "Request from 198.18.254.2 for flash/../../etc/passwd failed - HTTP 404 Not Found"))
        << log;
    // The same officer reads the file by its own path.
    const httpPeersRunT good = Curl(Credentials(HTTP_PEERS_OFFICER, HTTP_PEERS_OFFICER_PASSWORD) + Url("flash/boot.cfg"));
    EXPECT_EQ(good.body, HTTP_PEERS_BOOT_CFG) << good.head;
}

TEST_F(HttpAccessPeersTest, AUserClassAccountAuthenticatesButMayReadNoFile)
{
    const int64_t successes = Counter("  Authorisation successes");
    const httpPeersRunT got = Curl(Credentials(HTTP_PEERS_USER, HTTP_PEERS_USER_PASSWORD) + Url("flash/boot.cfg"));
    ASSERT_EQ(got.status, 0) << got.trace;
    EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 403 Forbidden"}) << got.head;
    EXPECT_EQ(HttpPeersHeader(got.head, "Content-Type"), "text/html");
    EXPECT_TRUE(HttpPeersHas(got.body, FORBIDDEN_PAGE)) << got.body;
    EXPECT_FALSE(HttpPeersHas(got.body, "enable ip")) << got.body;
    EXPECT_EQ(Counter("  Authorisation successes"), successes + 1);
}

// Security mode stays on once this test has run; the other tests of the
// file ask as accounts it changes nothing for. In secure mode a Security
// Officer logs in from elsewhere than the console only from an address of
// the remote security officer list: libslirp's is put there.
TEST_F(HttpAccessPeersTest, UnderSecurityModeOnlyTheSecurityOfficerReadsFiles)
{
    const std::string manager = Credentials("manager", "friend");
    const std::string officer = Credentials(HTTP_PEERS_OFFICER, HTTP_PEERS_OFFICER_PASSWORD);
    EXPECT_EQ(Curl(manager + Url("flash/boot.cfg")).body, HTTP_PEERS_BOOT_CFG);
    std::string enabled = Command(std::string("add user rso ipaddress=") + HTTP_PEERS_CLIENT);
    enabled += Command("enable user rso");
    enabled += Command("enable system security_mode");
    ASSERT_FALSE(HttpPeersHas(enabled, "Error")) << enabled;
    ASSERT_TRUE(HttpPeersHas(Log(), "Security Mode enabled")) << enabled;

    const httpPeersRunT refused = Curl(manager + Url("flash/boot.cfg"));
    EXPECT_EQ(HttpPeersStatusLines(refused.head), std::vector<std::string>{"HTTP/1.1 403 Forbidden"})
        << refused.head;
    EXPECT_TRUE(HttpPeersHas(refused.body, FORBIDDEN_PAGE)) << refused.body;
    const httpPeersRunT served = Curl(officer + Url("flash/boot.cfg"));
    EXPECT_EQ(HttpPeersStatusLines(served.head), std::vector<std::string>{"HTTP/1.1 200 OK"}) << served.head << Log();
    EXPECT_TRUE(HttpPeersHas(Log(), "Remote Security Officer access accepted from user secoff at 198.18.254.2"));
    EXPECT_EQ(served.body, HTTP_PEERS_BOOT_CFG);
}

}  // namespace
