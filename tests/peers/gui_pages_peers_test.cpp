// The web GUI of a fresh unit in a browser and through curl: the resource
// file the install names and SHOW GUI's account of it, the MAIN page and
// the logins and logouts it brings, the home page against SHOW ETH and the
// flash files, the port page against SHOW SWITCH PORT with one port up and
// one down, the embedded style sheet and image against their source files,
// a flash file beside the pages, the logged-in clients through a restart,
// a repeated request of a page being built, and pages that yield while
// telnet and the console answer.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gui_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char LOGGED_IN[] = "GUI user manager:198.18.254.2 has logged in";
constexpr char LOGGED_OUT[] = "GUI user manager:198.18.254.2 has logged out";

// The bytes of a source file of the unit's pages.
std::string PageSource(const std::string &name)
{
    std::ifstream file(std::string(GUI_PAGES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The value after the dots of a "Name ...... value" row of a display.
std::string Row(const std::string &shown, const std::string &name)
{
    std::smatch match;
    const std::regex row(name + " \\.+ ([^\r\n]*?) *\r\n");
    return std::regex_search(shown, match, row) ? match[1].str() : "(none)";
}

// The hex digits of a MAC address, in lower case, without separators.
std::string HexDigits(const std::string &address)
{
    std::string digits;
    for (const char c : address)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digits;
}

class GuiPagesPeersTest : public GuiPeersTest<GuiPagesPeersTest> {
public:
    static guiPeersSetupT Layout()
    {
        guiPeersSetupT setup;
        setup.browser = true;
        return setup;
    }

protected:
    static size_t Count(const std::string &text, const std::string &part) { return HttpPeersCount(text, part); }
};

// The first request of the client logs it in and is answered with MAIN;
// MAIN_CLOSE logs it out, and its next request logs it in again.
TEST_F(GuiPagesPeersTest, AFreshUnitNamesItsResourceFileAndLogsTheClientInWithMain)
{
    const std::string install = Command("show install");
    EXPECT_TRUE(std::regex_search(install, std::regex("\r\nPreferred +flash:/quillon\\.pkg +(flash:/)?quillon\\.rez ")))
        << install;
    const std::string gui = Command("show gui");
    for (const std::string &part :
         {std::string("\r\nGUI Configuration\r\n-------------------\r\n"), std::string("Module Status         : Enabled"),
          std::string("Status                : Good"), std::string("Resource File Format  : 1"),
          std::string(GUI_PEERS_MODEL_NAME)})
        EXPECT_TRUE(HttpPeersHas(gui, part)) << part << " in:\n" << gui;
    EXPECT_TRUE(HttpPeersHas(gui, "Resource File")) << gui;
    EXPECT_TRUE(HttpPeersHas(gui, "Header Info")) << gui;

    const guiPeersRunT first = Get("");
    EXPECT_EQ(first.code(), 200) << first.head << first.trace;
    EXPECT_EQ(HttpPeersHeader(first.head, "Content-Type"), "text/html") << first.head;
    EXPECT_TRUE(TestWaitUntil([] { return HttpPeersHas(Log(), LOGGED_IN); }, 10s)) << Log();
    // A logged-in client asking for MAIN gets MAIN again: the login's page.
    EXPECT_EQ(Get("MAIN").body, first.body);

    // The page asked for is served now that the client is logged in.
    const guiPeersRunT home = Get(GUI_PEERS_HOME);
    EXPECT_EQ(home.code(), 200) << home.head;
    EXPECT_NE(home.body, first.body);

    EXPECT_EQ(Get("MAIN_CLOSE").code(), 200);
    EXPECT_TRUE(TestWaitUntil([] { return HttpPeersHas(Log(), LOGGED_OUT); }, 10s)) << Log();
    const size_t logins = Count(Log(), LOGGED_IN);
    EXPECT_EQ(Get(GUI_PEERS_HOME).body, first.body) << "a logged-out client's request serves MAIN";
    EXPECT_TRUE(TestWaitUntil([&] { return Count(Log(), LOGGED_IN) == logins + 1; }, 10s)) << Log();
}

// The home page in the browser: eth0's link state and MAC address as SHOW
// ETH shows them, and boot.cfg among the flash files.
TEST_F(GuiPagesPeersTest, TheHomePageShowsEth0AndTheFlashFiles)
{
    ASSERT_TRUE(LogIn());
    const std::string link = Row(Command("show eth"), "Link");
    std::smatch mac;
    const std::string addresses = Command("show eth=0 macaddress");
    ASSERT_TRUE(std::regex_search(addresses, mac, std::regex("-{17}\r\n +([^\r\n ]+)\r\n"))) << addresses;

    const guiBrowsedT seen = GuiBrowse(Browser(), Url(GUI_PEERS_HOME), GUI_PEERS_MANAGER,
                                       {"document.getElementById('eth0-link').textContent.trim()",
                                        "document.getElementById('eth0-mac').textContent.trim()",
                                        "Array.from(document.querySelectorAll('#files tr'), r => r.innerText).join('|')"},
                                       "home");
    ASSERT_TRUE(seen.driven) << seen.output;
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.type, "text/html");
    EXPECT_EQ(seen.values[0], link) << seen.output;
    // The ETH module's object gives the address as twelve hex digits; SHOW
    // ETH separates its bytes.
    EXPECT_EQ(HexDigits(seen.values[1]), HexDigits(mac[1].str())) << seen.output;
    EXPECT_EQ(HexDigits(seen.values[1]).size(), 12u) << seen.output;
    EXPECT_TRUE(HttpPeersHas(seen.values[2], "boot.cfg")) << seen.values[2];
}

// The port page in the browser: one row per switch port of board 255 and
// each port's link as SHOW SWITCH PORT shows it (port 1's peer is up, port
// 2's is down).
TEST_F(GuiPagesPeersTest, ThePortPageShowsEverySwitchPortAndItsLink)
{
    ASSERT_TRUE(LogIn());
    std::string ports;
    ASSERT_TRUE(TestWaitUntil(
        [&] {
            ports = Command("show switch port");
            return Row(ports, "Link State") == "Up";
        },
        20s))
        << ports;
    const size_t count = Count(ports, "\r\n Port .......................... ");
    ASSERT_GT(count, 2u) << ports;
    std::vector<std::string> links;
    const std::regex linkRow("Link State \\.+ ([^\r\n]*?) *\r\n");
    for (auto it = std::sregex_iterator(ports.begin(), ports.end(), linkRow);
         it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1].str());
    ASSERT_EQ(links.size(), count) << ports;
    ASSERT_EQ(links[0], "Up");
    ASSERT_EQ(links[1], "Down");

    const guiBrowsedT seen =
        GuiBrowse(Browser(), Url(GUI_PEERS_PORTS), GUI_PEERS_MANAGER,
                  {"document.querySelectorAll('#ports tr.port').length",
                   "Array.from(document.querySelectorAll('#ports tr.port .link'), c => c.textContent.trim()).join('|')"},
                  "ports");
    ASSERT_TRUE(seen.driven) << seen.output;
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.values[0], std::to_string(count)) << seen.output;
    std::string expected;
    for (const std::string &state : links)
        expected += (expected.empty() ? "" : "|") + state;
    EXPECT_EQ(seen.values[1], expected) << seen.output;
}

// The style sheet and the image come with the content types of their
// extensions and the bytes of their source files, whether or not the
// client is logged in.
TEST_F(GuiPagesPeersTest, TheEmbeddedFilesAreTheirSourceFiles)
{
    struct caseT {
        const char *name;
        const char *type;
    };
    const caseT cases[] = {{GUI_PEERS_STYLE, "text/css"}, {GUI_PEERS_IMAGE, "image/png"}};
    for (const caseT &c : cases) {
        const std::string source = PageSource(c.name);
        ASSERT_FALSE(source.empty()) << c.name;
        const guiPeersRunT file = Get(c.name);
        EXPECT_EQ(file.code(), 200) << c.name << file.head << file.trace;
        EXPECT_EQ(HttpPeersHeader(file.head, "Content-Type"), c.type) << c.name;
        EXPECT_TRUE(file.body == source) << c.name << ": " << file.body.size() << " bytes, the source "
                                         << source.size();
    }
}

// A flash file beside the pages reaches the browser through the unit's
// HTTP server, as curl gets it.
TEST_F(GuiPagesPeersTest, AFlashFileReachesTheBrowser)
{
    ASSERT_TRUE(FilesPut({{"flash:/browser.txt", "first line\r\nsecond line\r\n"}}));
    const guiPeersRunT curl = Get("browser.txt");
    ASSERT_EQ(curl.code(), 200) << curl.head << curl.trace;
    const guiBrowsedT seen =
        GuiBrowse(Browser(), Url("browser.txt"), GUI_PEERS_MANAGER, {"document.body.innerText"}, "flash-file");
    ASSERT_TRUE(seen.driven) << seen.output;
    EXPECT_EQ(seen.status, 200) << seen.output;
    // The browser shows the text with its line ends as newlines.
    EXPECT_EQ(seen.values[0], std::regex_replace(curl.body, std::regex("\r"), "")) << seen.output;
    Command("delete file=flash:browser.txt");
}

// A browser that gives up on a page being built and asks for it again
// gets it once, on its new connection: SHOW GUI STATS counts the match.
// The first request's connection closes as soon as it is sent and the
// second follows at once; the port and log pages yield while they are
// built, so the first is often still in progress when the second comes.
// That is tried a bounded number of times.
TEST_F(GuiPagesPeersTest, ARepeatedRequestOfAPageBeingBuiltIsServedOnce)
{
    ASSERT_TRUE(LogIn());
    const int64_t before = Statistic("Request matches");
    ASSERT_GE(before, 0) << Command("show gui stats");
    const std::string folder = Unit().board + "/again";
    std::filesystem::create_directories(folder);
    std::string answer;
    bool matched = false;
    for (int attempt = 0; attempt < 30 && !matched; attempt++) {
        const std::string page = attempt % 2 == 0 ? GUI_PEERS_LOG : GUI_PEERS_PORTS;
        // manager:friend
        FileWrite(folder + "/request", "GET /" + page +
                                           " HTTP/1.1\r\nHost: unit\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
                                           "Connection: close\r\n\r\n");
        const std::string nc = "nc -q 0 127.0.0.1 " + std::to_string(HttpPort()) + " <" + folder +
                               "/request >/dev/null; nc -q 30 127.0.0.1 " + std::to_string(HttpPort()) + " <" +
                               folder + "/request";
        answer.clear();
        ClientNs().Run({"sh", "-c", nc}, &answer, 60s);
        matched = Statistic("Request matches") > before;
    }
    ASSERT_TRUE(matched) << Command("show gui stats");
    EXPECT_EQ(HttpPeersStatusLines(answer).size(), 1u) << answer.substr(0, 2000);
    EXPECT_TRUE(HttpPeersHas(answer, "HTTP/1.1 200")) << answer.substr(0, 2000);
    EXPECT_EQ(Count(answer, "</html>"), 1u) << answer.substr(0, 2000);
}

// Pages of every port and of the whole log are built in slices: the
// agent suspends (SHOW GUI STATS counts it) while the console and telnet
// keep answering.
TEST_F(GuiPagesPeersTest, PagesYieldWhileTheConsoleAndTelnetAnswer)
{
    ASSERT_TRUE(LogIn());
    // A full log: logins and logouts, two messages a pair, past what the
    // temporary log keeps.
    std::string pairs;
    for (int i = 0; i < 150; i++)
        pairs += " '" + Url("MAIN") + "' '" + Url("MAIN_CLOSE") + "'";
    Curl("-o /dev/null -u " + std::string(GUI_PEERS_MANAGER) + pairs);
    ASSERT_TRUE(LogIn());
    const int64_t suspends = Statistic("Total suspends");
    ASSERT_GE(suspends, 0);
    const std::string scratch = Unit().board + "/yield";
    std::filesystem::create_directories(scratch);
    // Thirty pages, three at a time, in the background of the unit's
    // namespace; the console and telnet are asked meanwhile.
    const std::string urls = "'" + Url(GUI_PEERS_PORTS) + "' '" + Url(GUI_PEERS_LOG) + "'";
    std::vector<std::string> argv = {
        "sh", "-c",
        "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do echo " + urls +
            "; done | xargs -n 1 -P 3 curl -s -o /dev/null -w '%{http_code}\\n' --max-time 60 -u " +
            GUI_PEERS_MANAGER};
    TestProcess pages(argv, &ClientNs());
    std::string banner;
    ClientNs().Run({"sh", "-c", "sleep 2 | timeout 20 nc -q 1 127.0.0.1 " + std::to_string(TelnetPort())}, &banner,
                   30s);
    EXPECT_TRUE(HttpPeersHas(banner, "login:")) << banner;
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(HttpPeersHas(Command("show gui"), "Module Status"));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s);
    int status = -1;
    std::string codes;
    ASSERT_TRUE(pages.Wait(120s, &status, &codes));
    EXPECT_EQ(Count(codes, "200\n"), 30u) << codes;
    EXPECT_GT(Statistic("Total suspends"), suspends) << Command("show gui stats");
}

// The logged-in clients live in "config.gui": a client that never logged
// out is not logged in again after RESTART REBOOT (its first request
// serves the page asked for, and the log gains no login).
TEST_F(GuiPagesPeersTest, LoggedInClientsSurviveARestart)
{
    ASSERT_TRUE(LogIn());
    const std::string main = Get("MAIN").body;
    ASSERT_TRUE(Restart());
    const size_t logins = Count(Log(), LOGGED_IN);
    const guiPeersRunT after = Get(GUI_PEERS_HOME);
    EXPECT_EQ(after.code(), 200) << after.head << after.trace;
    EXPECT_NE(after.body, main) << "the page asked for, not MAIN";
    EXPECT_EQ(Count(Log(), LOGGED_IN), logins) << Log();
}

}  // namespace
