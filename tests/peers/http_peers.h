// A booted unit of the factory configuration reached over HTTP from the
// host: eth0 on libslirp with TCP forwards from free host ports to the
// unit's HTTP port (80, and any other guest port a suite asks for), each
// host port read from the "tsec1: forward tcp 127.0.0.1:N -> P" line; the
// manager logged in at the console with the pager off, the unit's clock
// set from the host's and its temporary log taking severity 2 (a served
// request's record) too; Debian's curl, wget and netcat as clients, each
// bounded in time, with what they received kept byte for byte; the unit's
// log and the server's counters as the console shows them. One unit for
// all the tests of a suite:
//
//     class HttpFooPeersTest : public HttpPeersTest<HttpFooPeersTest> {};
//
// boots it with the forward to 80; a suite that needs more defines its own
// `static void SuiteUnitStart(systemSuiteUnitT *unit)` calling
// HttpPeersBoot with its setup. Every connection reaches the unit from
// libslirp's address on eth0's network (HTTP_PEERS_CLIENT).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "system_console.h"
#include "system_files.h"
#include "system_forward.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shell.h"

// The column where SHOW LOG's summary lines put the message.
inline constexpr size_t HTTP_PEERS_LOG_INDENT = 31;
// What the factory boot.cfg holds (the board generator's text).
inline constexpr char HTTP_PEERS_BOOT_CFG[] =
    "enable ip\r\nadd ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0\r\n";
// The address every forwarded connection comes from.
inline constexpr char HTTP_PEERS_CLIENT[] = "198.18.254.2";
// A User-class account and a Security Officer that HttpPeersAccountsAdd makes.
inline constexpr char HTTP_PEERS_USER[] = "clerk";
inline constexpr char HTTP_PEERS_USER_PASSWORD[] = "clerk-pass1";
inline constexpr char HTTP_PEERS_OFFICER[] = "secoff";
inline constexpr char HTTP_PEERS_OFFICER_PASSWORD[] = "hidden";

inline bool HttpPeersHas(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// How often the part occurs in the text.
inline size_t HttpPeersCount(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        count++;
    return count;
}

// The messages of a SHOW LOG display, oldest first, one a line: SHOW LOG
// wraps a long message onto indented lines after its first, dropping the
// space at each break, which the lines are joined with again.
inline std::string HttpPeersLogMessages(const std::string &shown)
{
    std::istringstream lines(shown);
    const std::string indent(HTTP_PEERS_LOG_INDENT, ' ');
    std::string messages;
    bool inMessage = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (inMessage && line.size() > indent.size() && line.compare(0, indent.size(), indent) == 0) {
            messages += " " + line.substr(indent.size());
            continue;
        }
        inMessage = line.size() > indent.size() && line[2] == ' ' && line[11] == ' ';
        if (inMessage)
            messages += (messages.empty() ? "" : "\n") + line.substr(indent.size());
    }
    return messages;
}

// How HttpPeersBoot makes the unit.
struct httpPeersSetupT {
    std::vector<uint32_t> guestPorts = {80};  // a TCP forward from a free host port to each
    std::vector<std::string> commands;        // typed at the console after the login, each checked
};

// What one client run received.
struct httpPeersRunT {
    int status = -1;    // the client's exit status; 124 when it ran out of time
    std::string head;   // curl: every response header block, as received
    std::string body;   // its standard output: the bytes of the body (curl, wget) or of the stream (nc)
    std::string trace;  // its standard error: curl -v's connection trace, wget's log
    std::chrono::milliseconds took{0};
};

template <typename suiteT>
class HttpPeersTest : public SystemSuiteUnitTest<suiteT> {
    using baseT = SystemSuiteUnitTest<suiteT>;

public:
    static constexpr auto BOOT_LIMIT = std::chrono::seconds(40);
    static constexpr auto COMMAND_LIMIT = std::chrono::seconds(30);
    // Longest any one client run may take: a response, or the server's
    // 15 s no-data time, on a loaded machine.
    static constexpr auto CLIENT_LIMIT = std::chrono::seconds(60);

    static void SuiteUnitStart(systemSuiteUnitT *unit) { HttpPeersBoot(unit, httpPeersSetupT{}); }

    // Boots the unit with a forward to each guest port, reads their host
    // ports and logs the manager in; a test of the suite fails in its SetUp
    // when this did not work.
    static void HttpPeersBoot(systemSuiteUnitT *unit, const httpPeersSetupT &setup)
    {
        std::string forwards;
        for (uint32_t guest : setup.guestPorts)
            forwards += std::string(forwards.empty() ? "" : ",") +
                        " { \"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": " + std::to_string(guest) + " }";
        const std::string board = "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"slirp\","
                                  " \"slirp\": { \"forwards\": [" +
                                  forwards + " ] } } } }\n";
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {}, {{"board.json", board}}, SYSTEM_SUITE_UNIT_STARTED, BOOT_LIMIT));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        const std::string boot = SystemOutputGet(&unit->launcher);
        forwards_.clear();
        for (uint32_t guest : setup.guestPorts) {
            const uint32_t host = SystemForwardPort(boot, guest);
            ASSERT_NE(host, 0u) << "no forward to " << guest << " in:\n" << boot;
            forwards_.emplace_back(guest, host);
        }
        ASSERT_FALSE(SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off", COMMAND_LIMIT).empty());
        // The unit's clock from the host's, so that the answers carry dates.
        const std::time_t now = std::time(nullptr);
        char clock[64];
        std::strftime(clock, sizeof clock, "set time=%H:%M:%S date=%d-%b-%Y", std::gmtime(&now));
        ASSERT_FALSE(HttpPeersHas(SystemCheckedCommand(&unit->launcher, clock, COMMAND_LIMIT), "Error"));
        // The temporary log keeps severity 3 and above; a served request's
        // record is 2.
        ASSERT_FALSE(HttpPeersHas(
            SystemCheckedCommand(&unit->launcher, "add log output=temporary filter=2 severity=2", COMMAND_LIMIT),
            "Error"));
        for (const std::string &command : setup.commands) {
            const std::string shown = SystemCheckedCommand(&unit->launcher, command, COMMAND_LIMIT);
            ASSERT_FALSE(HttpPeersHas(shown, "Error")) << command << ":\n" << shown;
        }
    }

protected:
    // The host port forwarded to the guest port; 0 when the suite has none.
    static uint32_t Port(uint32_t guest = 80)
    {
        for (const auto &[g, host] : forwards_)
            if (g == guest)
                return host;
        return 0;
    }
    static std::string Url(const std::string &path, uint32_t guest = 80)
    {
        return "http://127.0.0.1:" + std::to_string(Port(guest)) + "/" + path;
    }

    // A command line at the manager's console: what it showed up to the
    // next prompt.
    static std::string Command(const std::string &line)
    {
        return SystemPagedCommand(baseT::Launcher(), line, COMMAND_LIMIT);
    }
    // The log's messages, oldest first, one a line (HttpPeersLogMessages).
    static std::string Log() { return HttpPeersLogMessages(Command("show log")); }

    // The number a row of SHOW HTTP SERVER ends with ("  Received requests"),
    // read from the display given or a fresh one; -1 when it has no such row.
    static int64_t Counter(const std::string &row, const std::string &shown = "")
    {
        const std::string text = shown.empty() ? Command("show http server") : shown;
        std::smatch match;
        const std::regex line("\r\n" + row + " \\.+ ([0-9]+)\r\n");
        return std::regex_search(text, match, line) ? std::stoll(match[1]) : -1;
    }

    // Adds the User-class account and the Security Officer.
    static ::testing::AssertionResult HttpPeersAccountsAdd()
    {
        std::string shown = Command(std::string("add user=") + HTTP_PEERS_USER + " password=" +
                                    HTTP_PEERS_USER_PASSWORD + " privilege=user");
        shown += Command(std::string("add user=") + HTTP_PEERS_OFFICER + " password=" + HTTP_PEERS_OFFICER_PASSWORD +
                         " privilege=securityOfficer");
        if (HttpPeersHas(shown, "Error"))
            return ::testing::AssertionFailure() << shown;
        return ::testing::AssertionSuccess();
    }

    // Creates (or replaces) the files on the unit's volumes.
    static ::testing::AssertionResult FilesPut(const std::vector<systemFileT> &files)
    {
        return SystemFilesPut(baseT::UnitId(), files);
    }

    // Runs the shell command line `client` with its standard output and
    // error in files of a folder of its own in the board directory (@HEAD@
    // in `client` names a file read back as the run's head, @IN@ one that
    // holds `input`), ended after `limit`. Runs may go on at once.
    static httpPeersRunT Run(const std::string &client, const std::string &input = "",
                             std::chrono::milliseconds limit = CLIENT_LIMIT)
    {
        const std::string scratch = baseT::Board() + "/http-client-" + std::to_string(runs_++);
        std::filesystem::create_directories(scratch);
        const std::string in = scratch + "/in", head = scratch + "/head", out = scratch + "/out",
                          err = scratch + "/err";
        FileWrite(in, input);
        std::string line = std::regex_replace(client, std::regex("@HEAD@"), head);
        line = std::regex_replace(line, std::regex("@IN@"), in);
        line = std::regex_replace(line, std::regex("'"), "'\\''");
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
        const auto began = std::chrono::steady_clock::now();
        httpPeersRunT run;
        run.status =
            Shell("(timeout -k 5 " + std::to_string(seconds) + " sh -c '" + line + "' >" + out + " 2>" + err + ")")
                .status;
        run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        run.head = FileText(head);
        run.body = FileText(out);
        run.trace = FileText(err);
        return run;
    }

    // curl with the arguments (URLs among them), silent but for errors, its
    // response headers kept.
    static httpPeersRunT Curl(const std::string &arguments, std::chrono::milliseconds limit = CLIENT_LIMIT)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
        return Run("curl -sS --max-time " + std::to_string(seconds) + " -D @HEAD@ " + arguments, "", limit);
    }

    // wget of the URL into standard output, with its log.
    static httpPeersRunT Wget(const std::string &arguments, std::chrono::milliseconds limit = CLIENT_LIMIT)
    {
        return Run("wget --tries=1 --timeout=" +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
                       " -O - " + arguments,
                   "", limit);
    }

    // netcat to the guest port's forward: writes the bytes at once, keeps
    // its side open and reads until the unit closes the connection (or the
    // limit ends the run: status 124).
    static httpPeersRunT Netcat(const std::string &bytes, std::chrono::milliseconds limit = CLIENT_LIMIT,
                                uint32_t guest = 80)
    {
        return Run("nc 127.0.0.1 " + std::to_string(Port(guest)) + " <@IN@", bytes, limit);
    }

    static inline std::vector<std::pair<uint32_t, uint32_t>> forwards_;  // guest port, host port
    static inline std::atomic<uint32_t> runs_ = 0;
};

// The status line of each response in the text, in order.
inline std::vector<std::string> HttpPeersStatusLines(const std::string &text)
{
    std::vector<std::string> lines;
    const std::regex status("HTTP/1\\.[01] [0-9]{3} [^\r\n]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), status); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// The value of the header in a header block (the first one named so,
// ignoring case); "(none)" when it has none.
inline std::string HttpPeersHeader(const std::string &head, const std::string &name)
{
    std::smatch match;
    const std::regex line("(^|\r\n)" + name + ": ([^\r\n]*)\r\n", std::regex::icase);
    return std::regex_search(head, match, line) ? match[2].str() : "(none)";
}
