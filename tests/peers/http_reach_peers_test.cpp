// A new unit's HTTP server as a person reaches it through the forward to
// port 80: Basic authorisation against the user database (401 with the
// realm and the log's reason, the counters of both outcomes, the password
// in no log, trace or dump), files of the volumes served byte for byte with
// the content type of the server's table, the Expires and Date headers, and
// 404 for what may not be copied off the unit or does not exist. curl and
// wget are the clients.
#include <gtest/gtest.h>

#include <ctime>

#include "http_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char MANAGER[] = "-u manager:friend ";
constexpr char WRONG_PASSWORD[] = "wrong-pass7";

// Seconds since the epoch of an HTTP date ("Sun, 03 Jan 2027 20:01:02
// GMT"); -1 when it does not read.
int64_t HttpDateSeconds(const std::string &text)
{
    std::tm fields{};
    const char *end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &fields);
    return end != nullptr && *end == '\0' ? static_cast<int64_t>(timegm(&fields)) : -1;
}

class HttpReachPeersTest : public HttpPeersTest<HttpReachPeersTest> {
protected:
    void SetUp() override
    {
        HttpPeersTest::SetUp();
        if (Shell("command -v curl && command -v wget").status != 0)
            GTEST_SKIP() << "curl or wget is not installed (tools/install-deps)";
    }
};

TEST_F(HttpReachPeersTest, CredentialsDecideTheAnswerAndEachOutcomeIsLoggedAndCounted)
{
    struct caseT {
        const char *what;
        std::string credentials;  // curl's -u argument, none when empty
        const char *logged;       // the log line of the outcome
    };
    const caseT cases[] = {
        {"no credentials", "",
         "HTTP: User :198.18.254.2  authorisation failed, reason:Not authenticated"},
        {"a wrong password", std::string("manager:") + WRONG_PASSWORD,
         "HTTP: User manager:198.18.254.2  authorisation failed, reason:Bad password"},
        {"an unknown user", "nobody:friend", "HTTP: User nobody:198.18.254.2  authorisation failed, reason:No such user"},
    };
    const std::string before = Command("show http server");
    for (const caseT &c : cases) {
        const httpPeersRunT got =
            Curl((c.credentials.empty() ? "" : "-u " + c.credentials + " ") + Url("flash/boot.cfg"));
        ASSERT_EQ(got.status, 0) << c.what << ": " << got.trace;
        EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 401 Unauthorised"})
            << c.what << ":\n" << got.head;
        EXPECT_EQ(HttpPeersHeader(got.head, "WWW-Authenticate"), "Basic realm=\"Korvan Dastrel Quillon QL-24\"")
            << c.what;
        EXPECT_EQ(HttpPeersHeader(got.head, "Content-Type"), "text/html") << c.what;
        EXPECT_EQ(HttpPeersHeader(got.head, "Content-Length"), std::to_string(got.body.size())) << c.what;
        EXPECT_EQ(HttpPeersHeader(got.head, "Date"), "(none)") << "an error page carries no date: " << c.what;
        EXPECT_TRUE(HttpPeersHas(got.body, "<title>Unauthorised</title>\r\n")) << got.body;
        EXPECT_TRUE(HttpPeersHas(got.body, "<h3>HTTP 401 Unauthorised</h3>\r\n<p>User authorisation has failed."))
            << c.what << ":\n" << got.body;
    }
    const httpPeersRunT good = Curl(MANAGER + Url("flash/boot.cfg"));
    EXPECT_EQ(HttpPeersStatusLines(good.head), std::vector<std::string>{"HTTP/1.1 200 OK"}) << good.head;

    const std::string log = Log();
    for (const caseT &c : cases)
        EXPECT_TRUE(HttpPeersHas(log, c.logged)) << c.what << ":\n" << log;
    EXPECT_FALSE(HttpPeersHas(log, WRONG_PASSWORD)) << log;
    const std::string after = Command("show http server");
    EXPECT_EQ(Counter("  Authorisation failures", after), Counter("  Authorisation failures", before) + 3) << after;
    EXPECT_EQ(Counter("  Authorisation successes", after), Counter("  Authorisation successes", before) + 1)
        << after;
}

// The AUTH trace names the user only, and the MSG dump of a request shows
// its Authorization value masked.
TEST_F(HttpReachPeersTest, ThePasswordShowsInNoTraceOrDump)
{
    ASSERT_TRUE(HttpPeersHas(Command("enable http debug=auth"), "Operation successful"));
    ASSERT_TRUE(HttpPeersHas(Command("enable http debug=msg"), "Operation successful"));
    const size_t from = SystemOutputGet(Launcher()).size();
    const httpPeersRunT got = Curl(std::string("-u manager:") + WRONG_PASSWORD + " " + Url("flash/boot.cfg"));
    EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 401 Unauthorised"}) << got.head;
    // The dump of the 401 response comes after the request's trace.
    EXPECT_TRUE(TestWaitUntil(
        [&] { return HttpPeersHas(SystemOutputGet(Launcher()).substr(from), "401 Unauthorised"); }, 10s,
        std::chrono::milliseconds(50)));
    ASSERT_TRUE(HttpPeersHas(Command("disable http debug=all"), "Operation successful"));
    const std::string traced = SystemOutputGet(Launcher()).substr(from);
    EXPECT_TRUE(HttpPeersHas(traced, "\r\nHTTP session: Authorising request - manager")) << traced;
    EXPECT_TRUE(std::regex_search(traced, std::regex("Authorization: [^\r\n]*\\*{8}\r\n"))) << traced;
    EXPECT_TRUE(HttpPeersHas(traced, "GET /flash/boot.cfg HTTP/1.1")) << traced;
    EXPECT_FALSE(HttpPeersHas(traced, WRONG_PASSWORD)) << traced;
    // What curl sent: "manager:wrong-pass7" in Base64.
    EXPECT_FALSE(HttpPeersHas(traced, "bWFuYWdlcjp3cm9uZy1wYXNzNw==")) << traced;
}

TEST_F(HttpReachPeersTest, TheManagerGetsTheBootConfigurationByteForByte)
{
    const httpPeersRunT got = Curl(MANAGER + Url("flash/boot.cfg"));
    ASSERT_EQ(got.status, 0) << got.trace;
    EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 200 OK"}) << got.head;
    EXPECT_EQ(got.body, HTTP_PEERS_BOOT_CFG);
    EXPECT_EQ(HttpPeersHeader(got.head, "Content-Type"), "vek/configuration");
    EXPECT_EQ(HttpPeersHeader(got.head, "Server"), "VEK-HTTP-Server/1.2.3");
    EXPECT_EQ(HttpPeersHeader(got.head, "Content-Length"), std::to_string(sizeof HTTP_PEERS_BOOT_CFG - 1));
    EXPECT_NE(HttpDateSeconds(HttpPeersHeader(got.head, "Date")), -1) << got.head;
    EXPECT_EQ(HttpPeersHeader(got.head, "Expires"), "(none)") << "a text type expires not";
    const std::string log = Log();
    EXPECT_TRUE(HttpPeersHas(log, "Request from 198.18.254.2 for flash/boot.cfg successful")) << log;

    // wget asks without credentials first and again after the 401.
    const httpPeersRunT fetched = Wget("--user=manager --password=friend " + Url("flash/boot.cfg"));
    EXPECT_EQ(fetched.status, 0) << fetched.trace;
    EXPECT_EQ(fetched.body, HTTP_PEERS_BOOT_CFG) << fetched.trace;
    EXPECT_TRUE(HttpPeersHas(fetched.trace, "401 Unauthorised")) << fetched.trace;
    EXPECT_TRUE(HttpPeersHas(fetched.trace, "200 OK")) << fetched.trace;
}

// Every file is read in binary mode whatever its type; the content type is
// the server's table's (text/plain for an ending it lacks); a binary type
// expires an hour after its date; a file that may not be copied off the
// unit, by the file-type table, is not found like one that does not exist.
TEST_F(HttpReachPeersTest, FilesOfTheVolumesAreServedByTheirTypes)
{
    // Bytes a text-mode read would change: CR LF, a lone LF, NUL, ^Z, 0xFF.
    const std::string binary = std::string("rez\r\nline\n\0\x1a\xff\x80 end", 19);
    ASSERT_TRUE(FilesPut({{"flash:/web.rez", binary},
                          {"flash:/web.ins", "kind"},
                          {"flash:/web.gif", "GIF89a"},
                          {"flash:/web.zip", binary},
                          {"nvs:/web.txt", "in the nvs\r\n"}}));
    struct caseT {
        const char *path;
        std::string body;  // the file's bytes; none for a 404
        const char *type;
        bool expires;
    };
    const caseT cases[] = {
        {"flash/web.rez", binary, "vek/release", true},
        {"flash/web.zip", binary, "text/plain", false},
        {"nvs/web.txt", "in the nvs\r\n", "text/plain", false},
        {"flash/web.ins", "", "text/html", false},
        {"flash/web.gif", "", "text/html", false},
        {"flash/none.cfg", "", "text/html", false},
    };
    for (const caseT &c : cases) {
        const httpPeersRunT got = Curl(MANAGER + Url(c.path));
        ASSERT_EQ(got.status, 0) << c.path << ": " << got.trace;
        EXPECT_EQ(HttpPeersHeader(got.head, "Content-Type"), c.type) << c.path;
        EXPECT_EQ(HttpPeersHeader(got.head, "Content-Length"), std::to_string(got.body.size())) << c.path;
        if (c.body.empty()) {
            EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 404 Not Found"}) << c.path;
            EXPECT_TRUE(HttpPeersHas(got.body, "<h3>HTTP 404 File Not Found</h3>\r\n<p>The requested URL was not "
                                               "found on this server."))
                << c.path << ":\n" << got.body;
            EXPECT_TRUE(HttpPeersHas(Log(), std::string("Request from 198.18.254.2 for ") + c.path +
                                                " failed - HTTP 404 Not Found"))
                << c.path;
            continue;
        }
        EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 200 OK"}) << c.path;
        EXPECT_EQ(got.body, c.body) << c.path;
        const int64_t date = HttpDateSeconds(HttpPeersHeader(got.head, "Date"));
        EXPECT_NE(date, -1) << c.path << ":\n" << got.head;
        if (!c.expires) {
            EXPECT_EQ(HttpPeersHeader(got.head, "Expires"), "(none)") << c.path;
            continue;
        }
        const int64_t expires = HttpDateSeconds(HttpPeersHeader(got.head, "Expires"));
        EXPECT_GE(expires - date, 3599) << got.head;
        EXPECT_LE(expires - date, 3601) << got.head;
    }
}

// The release package the unit booted from downloads whole, though its
// ending is not in the server's table.
TEST_F(HttpReachPeersTest, TheReleasePackageDownloadsByteForByte)
{
    const std::string download = Board() + "/quillon.pkg";
    const httpPeersRunT got = Curl(MANAGER + std::string("-o ") + download + " " + Url("flash/quillon.pkg"));
    ASSERT_EQ(got.status, 0) << got.trace;
    EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 200 OK"}) << got.head;
    EXPECT_EQ(HttpPeersHeader(got.head, "Content-Type"), "text/plain");
    EXPECT_EQ(Shell("cmp " + download + " " + QUILLON_PKG_PATH).status, 0);
}

}  // namespace
