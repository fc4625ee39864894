// Management access without root: a unit on a new board whose eth0 is on
// libslirp (the default forwards, each on host port 0) gets its address at
// the console, and Debian's telnet in a terminal logs in through the
// forward. The session shows in the console's TTY summary while it lasts
// and leaves it at LOGOFF; a client that just hangs up frees its TTY too.
// Wrong passwords through the forward, whose connections all come from
// one address, count per connection. The forwards listen on 127.0.0.1 only
// and are gone once the unit is powered off.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "os_fd.h"
#include "system_forward.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_tmux_pane.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

using M2TelnetLoginPeersTest = SystemBoardTest;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The local addresses `ss -ltn` lists for listening sockets on the port.
std::vector<std::string> Listening(uint32_t port)
{
    std::vector<std::string> found;
    const std::string command = "ss -ltnH 'sport = :" + std::to_string(port) + "'";
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char row[512];
        while (fgets(row, sizeof row, pipe) != nullptr) {
            char state[32], local[128];
            unsigned receive = 0, send = 0;
            if (std::sscanf(row, "%31s %u %u %127s", state, &receive, &send, local) == 4)
                found.emplace_back(local);
        }
        pclose(pipe);
    }
    return found;
}

// The rows of the console's SHOW TTY=ALL SUMMARY that belong to telnet.
std::string TelnetRows(systemProcessT *console)
{
    const std::string shown = SystemCheckedCommand(console, "show tty=all summary");
    std::string rows;
    for (size_t at = shown.find(" TELN "); at != std::string::npos; at = shown.find(" TELN ", at + 1)) {
        const size_t start = shown.rfind('\n', at) + 1;
        rows += shown.substr(start, shown.find('\r', at) - start) + "\n";
    }
    return rows;
}

// Repeats the summary until no telnet row is left; the last rows seen.
std::string TelnetRowsUntilGone(systemProcessT *console)
{
    std::string rows;
    TestWaitUntil([&] { return (rows = TelnetRows(console)).empty(); }, 10s, 200ms);
    return rows;
}

// Connects to the forward and reads what the unit sends first (bounded).
std::string FirstBytes(uint32_t port, size_t wanted)
{
    const osFdT fd = SystemForwardConnect(port);
    if (!fd.Valid())
        return "";
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (got.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd.Get(), POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[256];
        const ssize_t n = read(fd.Get(), chunk, sizeof chunk);
        if (n <= 0)
            break;
        got.append(chunk, static_cast<size_t>(n));
    }
    return got;
}

TEST_F(M2TelnetLoginPeersTest, DebianTelnetLogsInThroughTheForwardAndLogoffFreesTheTty)
{
    std::ofstream(board_ + "/board.json") << SYSTEM_FORWARDS_DESCRIPTION;
    systemProcessT *console = Boot({"--app", QUILLON_PATH});
    ASSERT_TRUE(ConsoleLogin(console, BOOT_LIMIT));
    const uint32_t port = SystemForwardPort(SystemOutputGet(console), 23);
    ASSERT_NE(port, 0u) << SystemOutputGet(console);
    const std::vector<std::string> listening = Listening(port);
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_EQ(listening[0], "127.0.0.1:" + std::to_string(port));

    SystemCheckedCommand(console, "set asyn page=off");
    std::string shown = SystemCheckedCommand(console, "enable ip");
    shown += SystemCheckedCommand(console, "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0");
    ASSERT_FALSE(has(shown, "Error")) << shown;

    systemTmuxPaneT telnet(unitId_);
    telnet.Start("telnet 127.0.0.1 " + std::to_string(port));
    ASSERT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
    ASSERT_TRUE(telnet.ManagerLogin());

    // The first page of the port's block holds its link state.
    size_t from = telnet.Mark();
    telnet.Line("show switch port=1");
    ASSERT_TRUE(telnet.Shows("--More--", from)) << "the block fills a page";
    EXPECT_TRUE(has(telnet.Output().substr(from), "   Link State .................... Down\r\n"));
    // The mark comes before the key: the prompt may be back before a mark
    // taken after it.
    from = telnet.Mark();
    telnet.Text("q");
    ASSERT_TRUE(telnet.Shows("Manager > ", from));

    // The lowest free TTY after the console's two serial ports, and the
    // peer as libslirp's host address.
    const std::string log = SystemCheckedCommand(console, "show log");
    // The log display wraps the message onto a second line.
    EXPECT_TRUE(std::regex_search(log, std::regex("Telnet connection accepted from 198\\.18\\.254\\.2\\s+\\(TTY 18\\)")))
        << log;
    const std::string rows = TelnetRows(console);
    EXPECT_TRUE(std::regex_search(rows, std::regex("^018 Telnet [0-9]+ +manager +TELN "))) << rows;

    from = telnet.Mark();
    telnet.Line("logoff");
    EXPECT_TRUE(telnet.Shows("Connection closed by foreign host.", from));
    EXPECT_TRUE(telnet.Shows("pane: ended", from));
    EXPECT_EQ(TelnetRowsUntilGone(console), "");

    // A raw client gets the server's opening options, then hangs up at the
    // login prompt: its TTY goes as well.
    const std::string opening = FirstBytes(port, 9);
    EXPECT_EQ(opening.substr(0, 9), std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03", 9));
    EXPECT_EQ(TelnetRowsUntilGone(console), "");

    // Every user of the host arrives from libslirp's one address: failed
    // logins count per connection, so wrong passwords on more connections
    // than LOGINFAIL lock nobody out, and five on one connection end that
    // connection alone.
    for (int n = 0; n < 6; ++n) {
        const std::string shown =
            SystemForwardDialogue(port, {{" login: ", "manager\r"}, {"Password: ", "wrong\r"}, {" login: ", ""}});
        EXPECT_TRUE(has(shown, "Password: ")) << n << ": " << shown;
    }
    std::vector<std::pair<std::string, std::string>> guesses;
    for (int n = 0; n < 5; ++n) {
        guesses.push_back({" login: ", "manager\r"});
        guesses.push_back({"Password: ", "wrong\r"});
    }
    guesses.push_back({"(login-lockout)", ""});
    EXPECT_TRUE(has(SystemForwardDialogue(port, guesses), "(login-lockout)"));
    const std::string again = SystemForwardDialogue(port, {{" login: ", "manager\r"},
                                              {"Password: ", std::string(SYSTEM_MANAGER_PASSWORD) + "\r"},
                                              {"Manager ", ""}});
    EXPECT_TRUE(has(again, "Manager ")) << again;
    // The console prints the telnet session's login and logoff messages, and
    // its prompt again, while the command may be typed: a prompt before the
    // display's echo ends the answer, so the display is asked for again.
    std::string counters;
    EXPECT_TRUE(TestWaitUntil(
        [&] { return has(counters = SystemCommand(console, "show telnet"), "Telnet Refused Locked Out "); }, 10s,
        200ms))
        << counters;
    EXPECT_TRUE(has(counters, "Telnet Refused Locked Out ...... 0\r\n"))
        << counters << SystemCheckedCommand(console, "show log");

    PowerOff(console);
    EXPECT_TRUE(Listening(port).empty()) << "the forward outlived the unit";
}

}  // namespace
