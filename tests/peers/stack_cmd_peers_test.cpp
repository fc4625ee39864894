// Stacked commands on booted units in the star, typed on Debian's telnet in
// the lan, logged in as manager at unit 1. On hosts 1, 2 and 3: a SET runs
// on every unit and answers once under "Stack Host 1-3"; SHOW SYSTEM (each
// unit its own serial number) answers under one header per host; a host
// list prefix runs the line on that host only; the console's lines run on
// its own unit; each typed line is one "Command" record on every unit; the
// first line from a session makes its remote device on every unit and the
// next reuses it. On hosts 1 and 32: host 32's remote devices run its
// lines. One stack a test, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"
#include "system_tmux_pane.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "cmd0";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto ANSWER_LIMIT = 15s;

// A port list cannot name host 32's ports (host.board.port takes hosts up
// to 31): that unit puts its stacking ports into the VLAN before it takes
// its host id.
std::vector<std::string> Lines(size_t, uint32_t host)
{
    std::vector<std::string> lines = StackBootLines(host, PASSWORD);
    if (host == 32) {
        const std::string hostId = lines[0];
        lines[0] = lines[1];
        lines[1] = "add vlan=4000 port=23-24";
        lines[2] = hostId;
    }
    return lines;
}

stackUnitsT *stack_f = nullptr;

class StackCmdPeersTest : public ::testing::Test {
protected:
    static void Start(const std::string &tag, std::vector<uint32_t> hosts)
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = hosts;
        setup.bootLines = Lines;
        // A security officer on every unit, so that security mode can be on.
        setup.environment = {"QUILLON_TEST_SECURITY_OFFICER=secoff:hidden"};
        StackUnitsStart(*stack_f, tag, setup);
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
        for (size_t k = 0; k < hosts.size(); k++)
            for (size_t other = 0; other < hosts.size(); other++)
                if (other != k)
                    ASSERT_TRUE(StackConsoleWait(*stack_f, k,
                                                 "Stacking host id:" + std::to_string(hosts[other]) + " added to stack",
                                                 JOIN_LIMIT))
                        << SystemOutputGet(StackConsole(*stack_f, k)) << "\nunit " << other + 1 << ":\n"
                        << SystemOutputGet(StackConsole(*stack_f, other));
    }

    void TearDown() override
    {
        telnet_.reset();
        if (stack_f == nullptr)
            return;
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    static std::string Command(size_t k, const std::string &line) { return StackCommand(*stack_f, k, line); }

    // Debian's telnet in the lan, logged in as manager at unit k.
    void TelnetTo(size_t k)
    {
        telnet_ = std::make_unique<systemTmuxPaneT>(stack_f->lan->Name());
        telnet_->Start("ip netns exec " + stack_f->lan->Name() + " telnet " + StackLanAddressOf(k));
        ASSERT_TRUE(telnet_->Login("manager", SYSTEM_MANAGER_PASSWORD, 20s)) << telnet_->Output();
    }
    // The line typed on the telnet session and what it printed once `until`
    // has come and the prompt after it, the end of every host's answer
    // (bounded), or all it printed when they never did.
    std::string Typed(const std::string &line, const std::string &until)
    {
        const size_t from = telnet_->Mark();
        telnet_->Line(line);
        // Long answers page: each --More-- is answered "continuous".
        size_t pages = from;
        const bool shown = TestWaitUntil(
            [&] {
                const std::string output = telnet_->Output();
                if (const size_t more = output.find("--More--", pages); more != std::string::npos) {
                    telnet_->Text("c");
                    pages = more + 1;
                }
                const size_t at = output.find(until, from);
                return at != std::string::npos && output.find("Manager > ", at + until.size()) != std::string::npos;
            },
            ANSWER_LIMIT, 100ms);
        const std::string printed = telnet_->Output().substr(from);
        EXPECT_TRUE(shown) << line << ":\n" << printed;
        return printed;
    }

    // The "Command" records added on unit k as SHOW STACK COUNTERS counts
    // them: those of other units, and its own.
    static std::pair<uint32_t, uint32_t> CommandAdds(size_t k)
    {
        const std::string shown = Command(k, "show stack counters");
        std::smatch m;
        if (!std::regex_search(shown, m, std::regex(R"(\n  Command\s+(\d+)\s+(\d+))")))
            return {UINT32_MAX, UINT32_MAX};
        return {static_cast<uint32_t>(std::stoul(m[1])), static_cast<uint32_t>(std::stoul(m[2]))};
    }

    static std::string Between(const std::string &text, const std::string &start, const std::string &end)
    {
        const size_t at = text.find(start);
        if (at == std::string::npos)
            return "";
        const size_t stop = text.find(end, at + start.size());
        return text.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
    }

    std::unique_ptr<systemTmuxPaneT> telnet_;
};

TEST_F(StackCmdPeersTest, ThreeUnitsRunTelnetLinesEverywhereAndTheConsolesLinesAtHome)
{
    Start("sc3", {1, 2, 3});
    if (IsSkipped() || HasFatalFailure())
        return;
    for (size_t k : {1, 2})
        Command(k, "enable stack debug=extended trace=curstk");
    const auto adds = CommandAdds(1);
    TelnetTo(0);
    if (HasFatalFailure())
        return;

    // One answer for three units that said the same.
    const std::string set = Typed("set system contact=lab", "\r\nStack Host 1-3:\r\n");
    EXPECT_FALSE(StackHas(set, "Stack Host 1:")) << set;
    for (size_t k = 0; k < 3; k++) {
        const std::string shown = Command(k, "show system");
        EXPECT_TRUE(StackHas(Between(shown, "SysContact", "SysLocation"), "lab")) << k << ":\n" << shown;
    }
    // The remote device of the session (host 1 x 256 + its TTY) made on
    // first use, then reused.
    for (size_t k : {1, 2}) {
        const std::string console = SystemOutputGet(StackConsole(*stack_f, k));
        std::smatch made;
        ASSERT_TRUE(std::regex_search(console, made, std::regex(R"(creating TTY instance:(\d+))"))) << console;
        const uint32_t device = static_cast<uint32_t>(std::stoul(made[1]));
        EXPECT_EQ(device >> 8, 1u) << device;
        Typed("show system", "\r\nStack Host 3:\r\n");
        EXPECT_TRUE(StackConsoleWait(*stack_f, k, "TTY instance:" + std::to_string(device) + " exists, updating it",
                                     ANSWER_LIMIT));
    }

    // Each unit its own serial number: one header a host.
    const std::string system = Typed("show system", "\r\nStack Host 3:\r\n");
    for (const char *header : {"\r\nStack Host 1:\r\n", "\r\nStack Host 2:\r\n", "\r\nStack Host 3:\r\n"})
        EXPECT_TRUE(StackHas(system, header)) << system;

    // A host list runs the line there only; the console's line at home.
    // The other hosts say the line is not theirs.
    const std::string two = Typed("2: set system location=x", "\r\nStack Host 2:\r\n");
    EXPECT_TRUE(StackHas(Between(two, "\r\nStack Host 2:\r\n", "Manager >"), "Operation successful")) << two;
    EXPECT_TRUE(StackHas(Between(two, "\r\nStack Host 1,3:\r\n", "Stack Host 2"), "not applicable")) << two;
    Command(0, "set system location=home1");
    for (size_t k = 0; k < 3; k++) {
        const std::string location = Between(Command(k, "show system"), "SysLocation", "----");
        EXPECT_EQ(StackHas(location, "x\r\n"), k == 1) << k << ":\n" << location;
        EXPECT_EQ(StackHas(location, "home1"), k == 0) << k << ":\n" << location;
    }

    // Five typed lines, each one record on every other unit; the console's
    // line none, and no line that arrived on a remote device went again.
    const auto after = CommandAdds(1);
    EXPECT_EQ(after.first - adds.first, 5u) << Command(1, "show stack counters");
    EXPECT_EQ(after.second, adds.second) << "unit 2 sent no request of its own";
    EXPECT_EQ(CommandAdds(0).second, 5u) << Command(0, "show stack counters");

    // Secure mode on every unit: the telnet manager, no security officer,
    // is refused everywhere as the console's manager is at home.
    for (size_t k = 0; k < 3; k++)
        EXPECT_TRUE(StackHas(Command(k, "enable system security_mode"), "Operation successful")) << k;
    const std::string line = "add snmp community=public manager=198.18.255.9";
    const std::string home = Command(0, line);
    const size_t error = home.find("Error (");
    ASSERT_NE(error, std::string::npos) << home;
    const std::string refusal = home.substr(error, home.find("\r\n", error) - error);
    const std::string stacked = Typed(line, "\r\nStack Host 1-3:\r\n");
    EXPECT_TRUE(StackHas(stacked, refusal)) << refusal << "\n" << stacked;
    for (size_t k = 0; k < 3; k++)
        EXPECT_FALSE(StackHas(Command(k, "show snmp"), "198.18.255.9")) << k;
}

TEST_F(StackCmdPeersTest, HostThirtyTwoRunsItsLinesOnEveryUnit)
{
    Start("sc32", {1, 32});
    if (IsSkipped() || HasFatalFailure())
        return;
    Command(0, "enable stack debug=extended trace=curstk");
    TelnetTo(1);
    if (HasFatalFailure())
        return;
    const std::string system = Typed("show system", "\r\nStack Host 32:\r\n");
    EXPECT_TRUE(StackHas(system, "\r\nStack Host 1:\r\n")) << system;
    EXPECT_TRUE(StackConsoleWait(*stack_f, 0, "creating TTY instance:82", ANSWER_LIMIT))
        << SystemOutputGet(StackConsole(*stack_f, 0));
    Typed("set system contact=thirtytwo", "\r\nStack Host 1,32:\r\n");
    EXPECT_TRUE(StackHas(Between(Command(0, "show system"), "SysContact", "SysLocation"), "thirtytwo"));
}

}  // namespace
