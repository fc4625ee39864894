// The TACACS+ server of the booted tests (tacacs_plus_fixture.py, started
// in a host namespace and ended by its pid) with the log of what it saw,
// read back as records; Debian's Authen::TacacsPlus as an independent
// client of it; and a TACACS+ login at the unit's console.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_console.h"
#include "system_tmux_pane.h"
#include "test_netns.h"
#include "test_unit.h"

inline constexpr char TACP_PYTHON[] = "/usr/bin/python3";
inline constexpr char TACP_PERL[] = "/usr/bin/perl";
// Where Debian's libauthen-tacacsplus-perl puts the module.
inline constexpr char TACP_PERL_MODULE[] = "/usr/lib/x86_64-linux-gnu/perl5/5.36/Authen/TacacsPlus.pm";

// One line of the server's log: its kind ("start", "continue", "author",
// "reply", "response", "connect", "close", "error"), the client's
// address:port, and the key=value fields.
struct tacpSeenT {
    std::string kind;
    std::string peer;
    std::map<std::string, std::string> fields;
    std::string line;

    std::string Get(const std::string &name) const
    {
        const auto found = fields.find(name);
        return found == fields.end() ? "" : found->second;
    }
};

inline std::vector<tacpSeenT> TacpSeenParse(const std::string &log)
{
    std::vector<tacpSeenT> seen;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        tacpSeenT one;
        one.line = line;
        words >> one.kind >> one.peer;
        for (std::string word; words >> word;) {
            const size_t equals = word.find('=');
            if (equals != std::string::npos)
                one.fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
        seen.push_back(one);
    }
    return seen;
}

// The records of one kind, in the order seen.
inline std::vector<tacpSeenT> TacpSeenOf(const std::vector<tacpSeenT> &seen, const std::string &kind)
{
    std::vector<tacpSeenT> out;
    for (const tacpSeenT &one : seen)
        if (one.kind == kind)
            out.push_back(one);
    return out;
}

// The server in a namespace (or the test's own when none), listening on
// address and port with the key; `options` as the fixture takes them
// (--user, --silent, --silent-continue).
class tacpServerT {
public:
    ~tacpServerT() { Stop(); }

    ::testing::AssertionResult Start(const TestNetns *host, const std::string &address, const std::string &key,
                                     uint32_t port, const std::vector<std::string> &options)
    {
        Stop();
        log_ = FrontHostsTempDir("tacp-log-");
        if (log_.empty())
            return ::testing::AssertionFailure() << "no directory for the server's log";
        log_ += "/seen.log";
        std::vector<std::string> argv = {TACP_PYTHON, TACACS_PLUS_FIXTURE, address, key, "--port",
                                         std::to_string(port), "--seconds", "600", "--log", log_};
        argv.insert(argv.end(), options.begin(), options.end());
        process_ = std::make_unique<TestProcess>(argv, host);
        if (!process_->WaitForOutput("ready", std::chrono::seconds(10)))
            return ::testing::AssertionFailure() << "the TACACS+ server did not start:\n" << Log();
        return ::testing::AssertionSuccess();
    }
    void Stop()
    {
        process_.reset();
        if (!log_.empty())
            std::filesystem::remove_all(std::filesystem::path(log_).parent_path());
        log_.clear();
    }
    std::string Log() const
    {
        std::ifstream file(log_);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    std::vector<tacpSeenT> Seen() const { return TacpSeenParse(Log()); }
    // The port it listens on (the ready line's).
    uint32_t Port() const
    {
        for (const tacpSeenT &one : Seen())
            if (one.kind == "ready")
                return static_cast<uint32_t>(std::stoul(one.peer));
        return 0;
    }
    // Waits until the log holds `count` lines containing every one of the
    // parts.
    bool WaitFor(const std::vector<std::string> &parts, size_t count = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) const
    {
        return TestWaitUntil([&] { return Count(parts) >= count; }, limit, std::chrono::milliseconds(100));
    }
    size_t Count(const std::vector<std::string> &parts) const
    {
        size_t found = 0;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);) {
            bool all = true;
            for (const std::string &part : parts)
                all = all && FrontHostsHas(line, part);
            found += all ? 1 : 0;
        }
        return found;
    }

private:
    std::unique_ptr<TestProcess> process_;
    std::string log_;
};

// Authen::TacacsPlus authenticates name and password against the server
// with the key (ASCII, or PAP when `pap`): "granted", "denied: WHY" or
// "no session: WHY".
inline std::string TacpPerlAuthenticate(const std::string &address, uint32_t port, const std::string &key,
                                        const std::string &name, const std::string &password, bool pap)
{
    const std::string script =
        "use Authen::TacacsPlus;"
        "my ($host, $port, $key, $name, $password, $pap) = @ARGV;"
        "my $t = Authen::TacacsPlus->new(Host => $host, Port => $port, Key => $key, Timeout => 10)"
        " or do { print 'no session: ', Authen::TacacsPlus::errmsg(), qq(\\n); exit 0 };"
        "my $type = $pap ? Authen::TacacsPlus::TAC_PLUS_AUTHEN_TYPE_PAP()"
        " : Authen::TacacsPlus::TAC_PLUS_AUTHEN_TYPE_ASCII();"
        "print $t->authen($name, $password, $type) ? qq(granted\\n)"
        " : 'denied: ' . Authen::TacacsPlus::errmsg() . qq(\\n);"
        "$t->close();";
    TestProcess perl({TACP_PERL, "-e", script, address, std::to_string(port), key, name, password, pap ? "1" : "0"});
    int status = -1;
    std::string output;
    perl.Wait(std::chrono::seconds(30), &status, &output);
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// Logs the console's session off and logs `name` in with `password` at the
// login prompt that follows; succeeds when `prompt` (the session's prompt
// after the login) is shown.
inline ::testing::AssertionResult TacpConsoleLogin(systemProcessT *console, const std::string &name,
                                                   const std::string &password, const std::string &prompt,
                                                   std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const size_t logins = SystemOutputCount(console, "login: ");
    const size_t passwords = SystemOutputCount(console, "Password: ");
    const size_t prompts = SystemOutputCount(console, prompt);
    if (!SystemInputWrite(console, "logoff\r") || !SystemOutputWait(console, "login: ", limit, logins + 1))
        return ::testing::AssertionFailure() << "no login prompt after logoff:\n" << SystemOutputGet(console);
    if (!SystemInputWrite(console, name + "\r") || !SystemOutputWait(console, "Password: ", limit, passwords + 1))
        return ::testing::AssertionFailure() << "no password prompt for " << name << ":\n"
                                             << SystemOutputGet(console);
    if (!SystemInputWrite(console, password + "\r") || !SystemOutputWait(console, prompt, limit, prompts + 1))
        return ::testing::AssertionFailure() << "no prompt \"" << prompt << "\" for " << name << ":\n"
                                             << SystemOutputGet(console);
    return ::testing::AssertionSuccess();
}

// The TACACS+ server's address (host h1) and the telnet client's (h2), and
// the unit's address on vlan1.
inline constexpr char TACP_SERVER[] = "198.18.1.1";
inline constexpr char TACP_CLIENT[] = "198.18.1.2";
inline constexpr char TACP_UNIT[] = "198.18.1.254";
inline constexpr char TACP_KEY[] = "tacp-peers-Key-3";

// The server's accounts: a name, its password, the privilege level
// authorisation answers, and what the fixture's --user takes.
struct tacpAccountT {
    const char *name;
    const char *password;
    const char *user;  // the fixture's --user value
};
// Level 15, with an idle time of 5 and a timeout of 10 minutes.
inline constexpr tacpAccountT TACP_SECOFF{"tsec", "tsec-pw-1", "tsec:tsec-pw-1:15::15:5:10"};
// Level 10.
inline constexpr tacpAccountT TACP_MANAGER{"tmgr", "tmgr-pw-1", "tmgr:tmgr-pw-1:10"};
// Level 3; its ENABLE password gives level 15.
inline constexpr tacpAccountT TACP_USER{"tusr", "tusr-pw-1", "tusr:tusr-pw-1:3:tusr-en-1:15"};
inline constexpr char TACP_USER_ENABLE[] = "tusr-en-1";

inline std::vector<std::string> TacpAccounts(std::initializer_list<tacpAccountT> accounts)
{
    std::vector<std::string> options;
    for (const tacpAccountT &account : accounts) {
        options.push_back("--user");
        options.push_back(account.user);
    }
    return options;
}

// One booted unit for a suite (its namespaces named with Suite::TAG): h1
// holds the TACACS+ server, h2 the telnet client, the unit 198.18.1.254 on
// vlan1. The tests start the server they need.
template <typename Suite> class TacpUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_ = new frontHostsUnitT;
        server_ = new tacpServerT;
        for (const char *tool : {TACP_PYTHON, "/usr/bin/telnet", "/usr/bin/tmux", "/usr/bin/ss"})
            if (!std::filesystem::exists(tool))
                missing_ = std::string("no ") + tool;
        if (!missing_.empty())
            return;
        const std::string why = FrontHostsUnitBoot(*unit_, Suite::TAG, 2, FrontHostsAddress);
        missing_ = unit_->missing;
        failure_ = missing_.empty() ? why : "";
        if (!why.empty())
            return;
        failure_ = FrontHostsUnitConfigure(
            *unit_, {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0"});
    }

    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
        FrontHostsUnitEnd(*unit_);
        delete unit_;
        unit_ = nullptr;
    }

    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_EQ(failure_, "");
    }

    static const TestNetns &Host(uint32_t h) { return *unit_->hosts[h]; }
    static std::string Command(const std::string &line)
    {
        return SystemPagedCommand(&unit_->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    // Whether the command's answer holds `part` (the answer in the failure).
    static ::testing::AssertionResult Says(const std::string &line, const std::string &part)
    {
        const std::string shown = Command(line);
        if (FrontHostsHas(shown, part))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << ":\n" << shown;
    }
    // Gives the unit the command lines, each of which must answer
    // "Operation successful"; what did not goes to the suite's failure.
    static void Configure(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines)
            if (const std::string shown = Command(line); !FrontHostsHas(shown, "Operation successful"))
                failure_ += line + ":\n" + shown;
    }
    // ENABLE TACPLUS and ADD TACPLUS SERVER of h1 with the key (a change
    // while TACACS+ is disabled answers that the module is not enabled).
    static void ServerAdd()
    {
        Configure({"enable tacplus", std::string("add tacplus server=") + TACP_SERVER + " key=" + TACP_KEY});
    }
    // The server in h1 on port 49 with the key and options.
    static ::testing::AssertionResult ServerStart(const std::vector<std::string> &options,
                                                  const std::string &key = TACP_KEY, uint32_t port = 49)
    {
        return server_->Start(unit_->hosts[0].get(), TACP_SERVER, key, port, options);
    }
    // The shell command that telnets from h2 to the unit.
    static std::string Telnet() { return "ip netns exec " + Host(1).Name() + " telnet " + TACP_UNIT; }
    // The TCP connections to the server's port that h1 has established.
    static size_t Connections(uint32_t port = 49)
    {
        std::string shown;
        Host(0).Run({"ss", "-Htn", "state", "established", "( sport = :" + std::to_string(port) + " )"}, &shown);
        return FrontHostsLinesWith(shown, ":" + std::to_string(port)).size();
    }
    // The log display matches the pattern (it may wrap a message).
    static ::testing::AssertionResult Logged(const std::string &pattern)
    {
        std::string log;
        if (TestWaitUntil([&] { return std::regex_search(log = Command("show log"), std::regex(pattern)); },
                          std::chrono::seconds(20), std::chrono::milliseconds(300)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no " << pattern << " in:\n" << log;
    }

    static inline frontHostsUnitT *unit_ = nullptr;
    static inline tacpServerT *server_ = nullptr;
    static inline std::string missing_;
    static inline std::string failure_;
};

// A telnet session from h2 in a pane of its own (tag: the unit id and a
// letter, so that panes side by side never share a tmux server).
// LoginTo types the name and waits for the server's password prompt;
// PasswordTo types the password and waits for `prompt`.
class tacpPaneT {
public:
    tacpPaneT(const std::string &tag, const std::string &telnet) : pane_(tag) { pane_.Start(telnet); }
    ::testing::AssertionResult LoginTo(const std::string &name)
    {
        if (auto shown = pane_.Shows(" login: ", 0, std::chrono::seconds(20)); !shown)
            return shown;
        const size_t from = pane_.Mark();
        pane_.Line(name);
        return pane_.Shows("Password: ", from, std::chrono::seconds(20));
    }
    ::testing::AssertionResult PasswordTo(const std::string &password, const std::string &prompt)
    {
        const size_t from = pane_.Mark();
        pane_.Line(password);
        return pane_.Shows(prompt, from, std::chrono::seconds(20));
    }
    ::testing::AssertionResult Login(const std::string &name, const std::string &password,
                                     const std::string &prompt)
    {
        if (auto asked = LoginTo(name); !asked)
            return asked;
        return PasswordTo(password, prompt);
    }
    systemTmuxPaneT &Pane() { return pane_; }

private:
    systemTmuxPaneT pane_;
};
