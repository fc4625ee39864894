// The TACPLUS displays and configuration of a booted unit at its console:
// SHOW TACPLUS, KEY (a mask, never a key), SERVER with its heading and a
// line per server, TELNET ("None" until set); ADD's refusal of a second
// server at one address and ENABLE's of a second enable; and the
// configuration written by CREATE CONFIG, which as the boot script brings
// the servers, keys and settings back after `boardctl reset`: the manager's
// login after the reset goes through the TACACS+ server in h1 on the
// restored port with the restored key, and the file is written again line
// for line. One boot, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "system_shown_file.h"
#include "tacp_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char SCRIPT[] = "tacp.cfg";
constexpr char SECOND_SCRIPT[] = "tacp2.cfg";
constexpr char GLOBAL_KEY[] = "GlobalKey-55";
constexpr uint32_t PORT = 4949;
// The second server: nothing answers at its address.
constexpr char QUIET_SERVER[] = "198.18.1.3";

class TacpConfigPeersTest : public TacpUnitTest<TacpConfigPeersTest> {
public:
    static constexpr char TAG[] = "tpc";

protected:
    // The TACACS+ lines of the configuration file (from the module's
    // heading to the next heading).
    static std::vector<std::string> Written(const std::string &name)
    {
        EXPECT_TRUE(Says("create config=" + name, "Operation successful"));
        std::vector<std::string> lines;
        bool in = false;
        for (const std::string &line : SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name)) {
            if (line.rfind("#", 0) == 0) {
                in = has(line, "TACP");
                continue;
            }
            if (in && !line.empty())
                lines.push_back(line);
        }
        return lines;
    }
    static std::string Joined(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }
    // Where the first line beginning with `start` is; the end when none.
    static size_t Line(const std::vector<std::string> &lines, const std::string &start)
    {
        return static_cast<size_t>(std::find_if(lines.begin(), lines.end(),
                                                [&](const std::string &line) { return line.rfind(start, 0) == 0; }) -
                                   lines.begin());
    }
    // The displays that must read the same after the reset.
    static std::string Displays()
    {
        return Command("show tacplus server") + Command("show tacplus telnet") + Command("show tacplus key");
    }
};

TEST_F(TacpConfigPeersTest, DisplaysShowTheSettingsAndNeverAKey)
{
    EXPECT_TRUE(Says("show tacplus", "\r\nTACACS+.................Disabled\r\n"));
    EXPECT_TRUE(Says("show tacplus", "Number of servers ............0\r\n"));
    EXPECT_TRUE(Says("show tacplus telnet", "\r\nTACACS+ telnet privilege level: None\r\n"));
    std::string shown = Command("show tacplus server");
    EXPECT_TRUE(has(shown, "IP Address      Port TimeoutValue  Sessions  SingleConnection  LocalInterface\r\n" +
                               std::string(78, '-') + "\r\n" + std::string(78, '-')))
        << "the headings and the closing line only:\n"
        << shown;

    // Changes while TACACS+ is disabled are made and say so.
    EXPECT_TRUE(Says(std::string("set tacplus key=") + GLOBAL_KEY, "The TACP module is not enabled"));
    EXPECT_TRUE(Says(std::string("add tacplus server=") + TACP_SERVER + " key=" + TACP_KEY +
                         " port=" + std::to_string(PORT) + " timeout=3 singleconnection=yes",
                     "The TACP module is not enabled"));
    EXPECT_TRUE(Says(std::string("add tacplus server=") + QUIET_SERVER, "The TACP module is not enabled"));
    EXPECT_TRUE(Says(std::string("add tacplus server=") + QUIET_SERVER, "Specified server already exists"));
    EXPECT_TRUE(Says("enable tacplus", "Operation successful"));
    EXPECT_TRUE(Says("enable tacplus", "The TACP module is already enabled"));
    EXPECT_TRUE(Says("set tacplus telnet=7", "Operation successful"));
    EXPECT_TRUE(Says("set tacplus timeoutaction=reduceprivilege", "Operation successful"));

    EXPECT_TRUE(Says("show tacplus", "\r\nTACACS+.................Enabled\r\n"));
    EXPECT_TRUE(Says("show tacplus", "Number of servers ............2\r\n"));
    EXPECT_TRUE(Says("show tacplus telnet", "\r\nTACACS+ telnet privilege level: 7\r\n"));
    shown = Command("show tacplus server");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n198\\.18\\.1\\.1 +4949 +3 +0 +Yes  Not set\r\n"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n198\\.18\\.1\\.3 +49 +5 +0 +No  Not set\r\n"))) << shown;
    const std::string key = Command("show tacplus key");
    EXPECT_TRUE(has(key, "\r\nTacplus global key: ")) << key;
    // No display, and not the log of the commands, shows a key.
    const std::string all = key + shown + Command("show tacplus") + Command("show tacplus user") +
                            Command("show tacplus debug") + Command("show log");
    for (const char *secret : {GLOBAL_KEY, TACP_KEY})
        EXPECT_FALSE(has(all, secret)) << secret << " shown:\n" << all;
}

TEST_F(TacpConfigPeersTest, TheConfigurationComesBackAfterAReset)
{
    const std::vector<std::string> written = Written(SCRIPT);
    const std::string text = Joined(written);
    ASSERT_LT(Line(written, "enable tacp"), written.size()) << text;
    const size_t keyLine = Line(written, std::string("set tacplus key=") + GLOBAL_KEY);
    const size_t first = Line(written, std::string("add tacplus server=") + TACP_SERVER + " port=4949 timeout=3");
    const size_t second = Line(written, std::string("add tacplus server=") + QUIET_SERVER);
    ASSERT_LT(keyLine, written.size()) << text;
    ASSERT_LT(first, written.size()) << text;
    ASSERT_LT(second, written.size()) << text;
    EXPECT_LT(keyLine, first) << "the global key before the servers that default to it:\n" << text;
    EXPECT_TRUE(has(written[first], std::string(" key=") + TACP_KEY)) << written[first];
    EXPECT_EQ(written[second], std::string("add tacplus server=") + QUIET_SERVER + " singleconnection=no");
    EXPECT_LT(Line(written, "set tacplus timeoutaction=reduceprivilege"), written.size()) << text;
    EXPECT_LT(Line(written, "set tacplus telnet=7"), written.size()) << text;
    const std::string before = Displays();
    ASSERT_TRUE(Says(std::string("set config=") + SCRIPT, "Operation successful"));

    // After the reset the manager logs in through the server on the
    // restored port with the restored key.
    tacpAccountT manager{"manager", SYSTEM_MANAGER_PASSWORD, "manager:friend:10"};
    ASSERT_TRUE(ServerStart(TacpAccounts({manager}), TACP_KEY, PORT));
    ASSERT_TRUE(FrontHostsUnitReset(*unit_));
    EXPECT_TRUE(server_->WaitFor({"response ", "priv-lvl=10"})) << server_->Log();
    EXPECT_TRUE(server_->WaitFor({"continue ", "user_msg=friend"})) << server_->Log();
    EXPECT_EQ(server_->Count({"error "}), 0u) << server_->Log();
    std::string after;
    EXPECT_TRUE(TestWaitUntil([&] { return (after = Displays()) == before; }, 10s, 300ms))
        << "before:\n" << before << "\nafter:\n" << after;
    EXPECT_TRUE(Says("show tacplus", "\r\nTACACS+.................Enabled\r\n"));
    EXPECT_EQ(Written(SECOND_SCRIPT), written);
    EXPECT_TRUE(Says("set config=none", "Operation successful"));
}

}  // namespace
