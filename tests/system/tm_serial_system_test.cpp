// The serial-line and cable tests of the test manager on a booted unit,
// one unit shared by the suite: asyn1 with the loopback plug counts good
// texts and control-signal cycles, without it halts after ten failures;
// started from the line's own terminal it sends no text and cycles RTS and
// DTR every 1.2 s; the cable diagnostic of port 1 (on a TAP wire) shows
// its four pairs good, and a pair the model sets open at 12 m.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_port.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto PORT_LIMIT = 10s;
constexpr char PORT_PROMPT[] = "\r\nManager > ";
constexpr char HALTED_276[] = "Test on asyn1 halted; data signal failure or \r\nloopback not connected";
constexpr char CABLE_DONE[] = "Test on port1 complete";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The TAP wire of port 1 (device port 0.4 of board 255), named by this process.
std::string TapName()
{
    return "tmc" + std::to_string(getpid() % 100000);
}

struct linesT {
    bool rts;
    bool dtr;
    bool operator==(const linesT &) const = default;
};

class TmSerialSystemTest : public SystemSuiteUnitTest<TmSerialSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        const std::string board = R"({"main_board_type": 255, "switch": {"ports": {"0.4": "tap:)" + TapName() +
                                  R"("}}})";
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}, {{"board.json", board}}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
    }

protected:
    static std::string Command(const std::string &line) { return SystemCheckedCommand(Launcher(), line); }
    static boardctlRunT Boardctl(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"--board", Board()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return ::Boardctl(all);
    }
    // RTS and DTR of serial port 1 as the chip drives them.
    static linesT Lines()
    {
        const boardctlRunT run = Boardctl({"uart1", "lines"});
        EXPECT_EQ(run.status, 0) << run.reply;
        return {Has(run.reply, "\"rts\":true"), Has(run.reply, "\"dtr\":true")};
    }
    // The programmed speed and frame format of serial port 1, as text.
    static std::string SpeedAndFormat()
    {
        const std::string reply = Boardctl({"uart1", "lines"}).reply;
        std::string fields;
        for (const char *name : {"\"speed\":", "\"lcr\":"}) {
            const size_t at = reply.find(name);
            fields += at == std::string::npos ? "none" : reply.substr(at, reply.find_first_of(",}", at) - at);
        }
        return fields;
    }
    // A line typed on serial port 1 gets an answer from its terminal
    // session: the login prompt, or the prompt of a session still logged in.
    // The line is typed again every 2 s: the test's release of the line
    // waits up to 5 s for its queued texts before the line hangs up, and
    // what is typed before the hang-up is not answered.
    static ::testing::AssertionResult TerminalAnswers()
    {
        systemPortT port;
        if (!SystemPortOpen(&port, Board()))
            return ::testing::AssertionFailure() << "port 1 does not open";
        const auto end = std::chrono::steady_clock::now() + PORT_LIMIT;
        while (std::chrono::steady_clock::now() < end) {
            if (!SystemPortWrite(&port, "\r"))
                return ::testing::AssertionFailure() << "port 1 takes no input";
            if (Eventually([&] { return Has(SystemPortRead(&port), "login: ") || Has(port.text, PORT_PROMPT); },
                           2s))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the terminal does not answer:\n" << port.text;
    }
    // Polls until the condition holds or the limit passes.
    template <typename predicateT>
    static bool Eventually(predicateT predicate, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (predicate())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return predicate();
    }
};

// Run from the line's own terminal the test only cycles RTS and DTR,
// (RTS, DTR) = (ON, OFF), (OFF, OFF), (OFF, ON), (OFF, OFF), each for 1.2 s,
// and DISABLE puts the signals back.
TEST_F(TmSerialSystemTest, FromTheLinesOwnTerminalOnlyTheSignalsCycle)
{
    systemPortT port;
    ASSERT_TRUE(SystemPortLogin(&port, Board(), PORT_LIMIT));
    const linesT before = Lines();
    const size_t from = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "enable test interface=asyn1 time=1\r"));
    ASSERT_TRUE(SystemPortWait(&port, PORT_PROMPT, from + 10, PORT_LIMIT)) << port.text;

    // Follow the lines through the cycle table: from the first state that
    // only one cycle has, each change is the table's next cycle.
    const std::vector<linesT> table = {{true, false}, {false, false}, {false, true}, {false, false}};
    std::vector<std::chrono::steady_clock::time_point> changes;
    linesT last = Lines();
    size_t next = table.size();
    while (changes.size() <= table.size()) {
        linesT now {};
        ASSERT_TRUE(Eventually([&] { return (now = Lines()) != last; }, 3s))
            << "the lines stayed at rts " << last.rts << " dtr " << last.dtr;
        if (next == table.size() && now != linesT{false, false})
            next = now.rts ? 0 : 2;
        if (next != table.size()) {
            EXPECT_EQ(now, table[next]) << "change " << changes.size();
            next = (next + 1) % table.size();
        }
        changes.push_back(std::chrono::steady_clock::now());
        last = now;
    }
    for (size_t index = 1; index < changes.size(); ++index) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(changes[index] - changes[index - 1]);
        EXPECT_GT(gap, 900ms);
        EXPECT_LT(gap, 1800ms);
    }
    EXPECT_FALSE(Has(port.text, "<Testing asyn0>")) << "no text goes out on the terminal's own line";

    const size_t stop = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "disable test interface=asyn1\r"));
    ASSERT_TRUE(SystemPortWait(&port, PORT_PROMPT, stop + 10, PORT_LIMIT)) << port.text;
    EXPECT_EQ(Lines(), before);
}

// With the plug every text comes back good, also while the cycle holds
// DTR off (the plug loops it to DSR), and the signals follow; DISABLE ends
// the row complete and good. Without it ten texts in a row go unanswered
// and the row halts with the data-failure message.
TEST_F(TmSerialSystemTest, LoopbackPlugPassesAndItsAbsenceHalts)
{
    const std::string terminalLine = SpeedAndFormat();
    const linesT terminalSignals = Lines();
    ASSERT_EQ(Boardctl({"uart1", "loopback", "on"}).status, 0);
    std::string shown = Command("enable test interface=asyn1 time=1");
    EXPECT_FALSE(Has(shown, "Error")) << shown;
    // A whole DTR-off stretch of the cycle, 3.6 s, then DTR on again.
    linesT now {};
    ASSERT_TRUE(Eventually([&] { return (now = Lines()).dtr; }, 6s)) << "DTR never on";
    ASSERT_TRUE(Eventually([&] { return !(now = Lines()).dtr; }, 3s)) << "DTR stays on";
    ASSERT_TRUE(Eventually([&] { return (now = Lines()).dtr; }, 6s)) << "DTR stays off";
    // Good texts come back and the control signals pass their check.
    std::string status;
    ASSERT_TRUE(Eventually(
        [&] {
            status = Command("show test interface=asyn1");
            return Has(status, "testing") && Has(status, "  good .");
        },
        10s))
        << status;
    // The texts come back and count good.
    std::string counters;
    uint64_t sent = 0, total = 0, good = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            counters = Command("show test interface=asyn1 counters");
            const size_t row = counters.find("  asyn1   testing");
            if (row == std::string::npos)
                return false;
            std::istringstream fields(counters.substr(row));
            std::string name, state, within, duration;
            fields >> name >> state >> within >> duration >> sent >> total >> good;
            return good > 10;
        },
        20s))
        << counters;
    EXPECT_LE(sent, total + 1) << "one text at most is on its way: " << counters;
    EXPECT_EQ(good, total) << "no text lost or bad: " << counters;
    shown = Command("disable test interface=asyn1");
    EXPECT_FALSE(Has(shown, "Error")) << shown;
    shown = Command("show test interface=asyn1");
    EXPECT_TRUE(Has(shown, "complete")) << shown;
    EXPECT_TRUE(Has(shown, "good(100.0)  good")) << shown;
    EXPECT_FALSE(Has(shown, "BAD")) << shown;
    EXPECT_FALSE(Has(SystemOutputGet(Launcher()), HALTED_276));
    EXPECT_EQ(Lines(), terminalSignals) << "RTS and DTR as the terminal had them";

    // The line is its terminal's again, in the port's own speed and format.
    ASSERT_EQ(Boardctl({"uart1", "loopback", "off"}).status, 0);
    EXPECT_EQ(SpeedAndFormat(), terminalLine);
    EXPECT_TRUE(TerminalAnswers());

    shown = Command("enable test interface=asyn1 time=1");
    EXPECT_FALSE(Has(shown, "Error")) << shown;
    EXPECT_TRUE(SystemOutputWait(Launcher(), HALTED_276, 15s)) << SystemOutputGet(Launcher());
    shown = Command("show test interface=asyn1");
    EXPECT_TRUE(Has(shown, "halted")) << shown;
    EXPECT_TRUE(TerminalAnswers()) << "after the halt";
    Command("reset test interface");
}

// Port 1's wire has carrier: every pair good, the row complete within
// 10 s and no failure message; a pair the model reports open at 12 m shows
// with its distance.
TEST_F(TmSerialSystemTest, CableDiagnosticOfPort1)
{
    const size_t done = SystemOutputCount(Launcher(), CABLE_DONE);
    std::string shown = Command("enable test cable port=1");
    EXPECT_FALSE(Has(shown, "Error")) << shown;
    EXPECT_FALSE(Has(shown, "already assigned")) << shown;
    ASSERT_TRUE(SystemOutputWait(Launcher(), CABLE_DONE, 10s, done + 1)) << SystemOutputGet(Launcher());
    shown = Command("show test cable port=1");
    for (const char *heading : {"Pair 1-2", "Pair 3-6", "Pair 5-4", "Pair 7-8"})
        EXPECT_TRUE(Has(shown, heading)) << shown;
    size_t goods = 0;
    for (size_t at = shown.find("good"); at != std::string::npos; at = shown.find("good", at + 4))
        ++goods;
    EXPECT_EQ(goods, 4u) << shown;

    ASSERT_EQ(Boardctl({"switch", "cable", "0.4", "3-6", "open", "12"}).status, 0);
    shown = Command("enable test cable port=1");
    EXPECT_FALSE(Has(shown, "Error")) << shown;
    ASSERT_TRUE(SystemOutputWait(Launcher(), CABLE_DONE, 10s, done + 2)) << SystemOutputGet(Launcher());
    shown = Command("show test cable port=1");
    EXPECT_TRUE(Has(shown, "open(12m)")) << shown;
    EXPECT_EQ(Boardctl({"switch", "cable", "0.4", "clear"}).status, 0);
}

}  // namespace
