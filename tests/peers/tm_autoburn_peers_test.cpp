// Whole automated burn-in runs of a booted board-255 unit across its real
// restarts: every front port on a veth whose far end carries a tc mirred
// loopback plug, and eth0 on one as well, so the interface-test phase can
// pass. The run is armed at the console and goes through the switch BIST,
// the interface test and the restart reboot cycle's five restarts to PASS,
// writing "autoburn.txt" and reporting again at the next start-up until
// DISABLE TEST AUTOBURNIN deletes its files; with the model's BIST set to
// fail the run ends FAIL and raises BURNINFAIL on the system status LED.
// The clock is set forward once the phases to see are done, so that the
// target duration is reached at the next start-up whatever the machine's
// load made of the phases' times. One unit for the suite; as root, skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "front_hosts_unit.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "tab";
constexpr uint32_t FRONT_PORTS = 24;
constexpr char ACCESS_CODE[] = "QUIRMEDOLVEX";
constexpr char SUCCESS[] = "Operation successful";
// The phases' lines after the time of day.
constexpr char BIST[] = ": Starting Switch BIST...\r\n";
constexpr char IFTEST[] = ": Starting interface test...\r\n";
constexpr char CYCLE[] = ": Starting restart reboot cycle...\r\n";
constexpr char RESULTS[] = "\r\nAutomated Factory Test Results\r\n";
constexpr char STARTED[] = " Switch startup complete";
constexpr char REBOOTING[] = "vornak: restart requested, rebooting unit ";
// A start-up and its 10 s wait before the run resumes, on a loaded machine.
constexpr auto STEP_LIMIT = 90s;
// The clock the tests set before arming: a day's early hour, so that the
// jumps below stay inside that day.
constexpr char CLOCK_SET[] = "set time=01:00:00 date=04-jan-2027";
constexpr uint32_t CLOCK_BASE = 3600;

const std::string OVERALL = "Overall Result " + std::string(19, '.') + " ";

// The tc loopback plug on interface `name` of the namespace: every frame
// it receives goes back out of it.
bool Plug(const TestNetns &ns, const std::string &name)
{
    return ns.Run({"tc", "qdisc", "add", "dev", name, "ingress"}) &&
           ns.Run({"tc", "filter", "add", "dev", name, "parent", "ffff:", "protocol", "all", "u32", "match", "u32",
                   "0", "0", "action", "mirred", "egress", "redirect", "dev", name});
}

size_t Count(const std::string &text, const std::string &part, size_t from = 0)
{
    size_t count = 0;
    for (size_t at = text.find(part, from); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class TmAutoBurnPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_ = std::make_unique<frontHostsUnitT>();
        frontHostsUnitT &u = *unit_;
        frontHostsSetupT setup;
        setup.management = true;
        for (uint32_t port = 0; port < FRONT_PORTS; ++port)
            setup.peerPorts.push_back({port, "x", "l" + std::to_string(port + 1)});
        // A short interface-test phase, and a first phase 10 s after the
        // start-up that follows the arming (time to set the BIST's verdict).
        u.environment = {"QUILLON_TEST_BURNIN_IFTEST_SECONDS=5", "QUILLON_TEST_BURNIN_START_SECONDS=10"};
        if (!FrontHostsUnitPrepare(u, TAG, setup))
            return;
        const TestNetns *far = FrontHostsPeerGet(u, "x");
        for (uint32_t port = 1; port <= FRONT_PORTS; ++port)
            if (!Plug(*far, "l" + std::to_string(port)))
                return;
        if (!FrontHostsUnitLaunch(u, TAG, setup) || !Plug(*u.management, "e0"))
            return;
        FrontHostsUnitLogin(u, setup);
    }
    static void TearDownTestSuite()
    {
        if (unit_ != nullptr)
            FrontHostsUnitEnd(*unit_);
        unit_.reset();
    }
    void SetUp() override
    {
        if (!unit_->missing.empty())
            GTEST_SKIP() << unit_->missing;
        ASSERT_TRUE(unit_->booted) << SystemOutputGet(&unit_->launcher);
        console_ = &unit_->launcher;
    }

    std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(console_, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    std::string Shown() { return SystemOutputGet(console_); }
    // Waits for `text` to appear once more than the `before` times it had.
    bool Next(const std::string &text, size_t before, std::chrono::seconds limit = STEP_LIMIT)
    {
        return SystemOutputWait(console_, text, limit, before + 1);
    }

    // Sets the clock to its base and arms a run of `minutes`.
    void Arm(uint32_t minutes)
    {
        ASSERT_NE(Command(CLOCK_SET).find("01:00:0"), std::string::npos);
        clockSet_ = std::chrono::steady_clock::now();
        const std::string armed =
            Command("enable test autoburnin time=" + std::to_string(minutes) + " password=" + ACCESS_CODE);
        ASSERT_NE(armed.find(SUCCESS), std::string::npos) << armed;
    }
    // Types RESTART REBOOT and waits for the start-up it brings (not the login).
    void Restart()
    {
        const size_t starts = SystemOutputCount(console_, STARTED);
        ASSERT_TRUE(SystemInputWrite(console_, "restart reboot\r"));
        ASSERT_TRUE(Next(STARTED, starts)) << Shown();
    }
    // Logs the manager in at the login prompt of the start-up the console
    // shows as its `starts`-th.
    ::testing::AssertionResult LoginAt(size_t starts)
    {
        const std::string shown = Shown();
        size_t at = std::string::npos;
        for (size_t n = 0; n < starts; ++n)
            if ((at = shown.find(STARTED, at == std::string::npos ? 0 : at + 1)) == std::string::npos)
                break;
        frontHostsBootsSeenT seen = FrontHostsBootsSeen(*unit_);
        seen.started = starts - 1;
        seen.logins = Count(shown.substr(0, at), "login: ");
        return FrontHostsUnitLoginAfter(*unit_, seen, "set asyn=0 page=off");
    }
    // Waits for a results text whose overall result is `verdict`, to its end.
    bool Judged(const std::string &verdict)
    {
        if (!Next(OVERALL + verdict + "\r\n", 0))
            return false;
        const size_t at = Shown().rfind(OVERALL + verdict + "\r\n");
        return TestWaitUntil([&] { return Shown().find("\r\nOther Crashes ", at) != std::string::npos; }, 10s,
                             50ms);
    }
    // Sets the clock `ahead` seconds past where it would be since Arm set it.
    void ClockAhead(uint32_t ahead)
    {
        const auto since = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - clockSet_);
        const uint32_t at = CLOCK_BASE + static_cast<uint32_t>(since.count()) + ahead;
        char line[64];
        std::snprintf(line, sizeof line, "set time=%02u:%02u:%02u", at / 3600, at / 60 % 60, at % 60);
        Command(line);
    }
    // At the start-up shown last: logs in and sets the clock `ahead`, so
    // that the run is judged `verdict` when it resumes. A start-up that
    // resumed the run before the clock was set (a slow login) brings
    // another, where the same clock is set again.
    ::testing::AssertionResult JudgedAfterClockAhead(const std::string &verdict, uint32_t ahead)
    {
        const std::string line = OVERALL + verdict + "\r\n";
        const size_t judged = SystemOutputCount(console_, line);
        for (int start = 0; start < 3; ++start) {
            const size_t starts = SystemOutputCount(console_, STARTED);
            if (LoginAt(starts))
                ClockAhead(ahead);
            TestWaitUntil(
                [&] {
                    return SystemOutputCount(console_, line) > judged || SystemOutputCount(console_, STARTED) > starts;
                },
                STEP_LIMIT, 100ms);
            if (SystemOutputCount(console_, line) > judged) {
                if (Judged(verdict))
                    return ::testing::AssertionSuccess();
                break;
            }
        }
        return ::testing::AssertionFailure() << "not judged " << verdict << ":\n" << Shown();
    }
    // The value a line of the last results text the console showed gives
    // `label` in `section` (its first line), "" when there is none.
    std::string Field(const std::string &section, const std::string &label)
    {
        const std::string shown = Shown();
        const size_t results = shown.rfind(RESULTS);
        const size_t in = results == std::string::npos ? results : shown.find("\r\n" + section, results);
        const size_t at = in == std::string::npos ? in : shown.find("\r\n" + label + " .", in);
        if (at == std::string::npos)
            return "";
        const size_t value = shown.find(". ", at) + 2;
        return shown.substr(value, shown.find("\r\n", value) - value);
    }

    static inline std::unique_ptr<frontHostsUnitT> unit_;
    systemProcessT *console_ = nullptr;
    std::chrono::steady_clock::time_point clockSet_;
};

TEST_F(TmAutoBurnPeersTest, RunGoesThroughItsPhasesAcrossRestartsToPassAndReportsUntilDisabled)
{
    ASSERT_NO_FATAL_FAILURE(Arm(60));
    const size_t from = Shown().size();
    const size_t bists = SystemOutputCount(console_, BIST);
    const size_t iftests = SystemOutputCount(console_, IFTEST);
    const size_t cycles = SystemOutputCount(console_, CYCLE);
    ASSERT_NO_FATAL_FAILURE(Restart());

    // The BIST, its restart, the interface test and the cycle's first
    // restart, then four more: each a restart the launcher carries out.
    ASSERT_TRUE(Next(BIST, bists)) << Shown().substr(from);
    ASSERT_TRUE(Next(IFTEST, iftests)) << Shown().substr(from);
    ASSERT_TRUE(Next(CYCLE, cycles)) << Shown().substr(from);
    const size_t cycleAt = Shown().find(CYCLE, from);
    const size_t reboots = Count(Shown(), REBOOTING, 0) - Count(Shown(), REBOOTING, cycleAt);
    const size_t starts = Count(Shown(), STARTED, 0) - Count(Shown(), STARTED, cycleAt);
    ASSERT_TRUE(Next(REBOOTING, reboots + 4)) << Shown().substr(from);
    ASSERT_TRUE(Next(STARTED, starts + 4)) << Shown().substr(from);

    // The cycle is done: the clock goes past the target, counted as the
    // time since the last step, and the next start-up judges the run.
    ASSERT_TRUE(JudgedAfterClockAhead("PASS", 3540));
    const std::string shown = Shown();
    const std::regex phase("\r\n[0-9]{2}:[0-9]{2}:[0-9]{2}: Starting Switch BIST\\.\\.\\.\r\n");
    EXPECT_TRUE(std::regex_search(shown.substr(from), phase)) << shown.substr(from);
    EXPECT_LT(shown.find(BIST, from), shown.find(IFTEST, from));
    EXPECT_LT(shown.find(IFTEST, from), cycleAt);
    // Five restarts in the cycle, with no phase begun among them.
    const size_t fifthStart = [&] {
        size_t at = cycleAt;
        for (int n = 0; n < 5; ++n)
            at = shown.find(STARTED, at) + 1;
        return at;
    }();
    EXPECT_EQ(Count(shown.substr(cycleAt, fifthStart - cycleAt), REBOOTING), 5u);
    EXPECT_EQ(shown.find(BIST, cycleAt), shown.find(BIST, fifthStart));
    EXPECT_EQ(shown.find(IFTEST, cycleAt + 1), std::string::npos);

    // One cycle, every phase passed, nothing crashed.
    struct fieldT {
        const char *section;
        const char *label;
        const char *value;
    };
    for (const fieldT &f : {fieldT{"Switch Built in Self Test", "  Number Failed", "0"},
                            fieldT{"Switch Built in Self Test", "  Number of Crashes", "0"},
                            fieldT{"Interface Tests", "  Number Completed", "1"},
                            fieldT{"Interface Tests", "  Number Passed", "1"},
                            fieldT{"Restart Reboot Cycles", "  Number Completed", "1"},
                            fieldT{"Other Crashes", "Other Crashes", "0"}})
        EXPECT_EQ(Field(f.section, f.label), f.value) << f.section << f.label << "\n" << shown.substr(from);
    EXPECT_EQ(Field("Switch Built in Self Test", "  Number Passed"),
              Field("Switch Built in Self Test", "  Number Completed"));

    // Written to "autoburn.txt", and printed again at the next start-up.
    const std::string file = Command("show file=flash:autoburn.txt");
    EXPECT_NE(file.find("Automated Factory Test Results"), std::string::npos) << file;
    EXPECT_NE(file.find(OVERALL + "PASS"), std::string::npos) << file;
    const size_t passes = SystemOutputCount(console_, OVERALL + "PASS\r\n");
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(Next(OVERALL + "PASS\r\n", passes, 30s)) << Shown().substr(from);
    ASSERT_TRUE(LoginAt(SystemOutputCount(console_, STARTED)));
    EXPECT_NE(Command("disable test autoburnin").find(SUCCESS), std::string::npos);
    const std::string files = Command("show file");
    EXPECT_EQ(files.find("autoburn.txt"), std::string::npos) << files;
    EXPECT_EQ(files.find("burnin.log"), std::string::npos) << files;
}

// The BIST of device 0 set to fail at the start-up where the run begins:
// the run is judged FAIL at the first start-up past its target, and the
// system status LED shows BURNINFAIL.
TEST_F(TmAutoBurnPeersTest, FailingBistEndsTheRunFailAndRaisesTheFault)
{
    const boardctlRunT dark = Boardctl({"--board", unit_->board, "wait", "led.system_status=off", "1s"});
    EXPECT_EQ(dark.status, 0) << dark.reply;
    ASSERT_NO_FATAL_FAILURE(Arm(1));
    const size_t from = Shown().size();
    const size_t bists = SystemOutputCount(console_, BIST);
    ASSERT_NO_FATAL_FAILURE(Restart());
    // The model is made anew at each start; its BIST verdict is set before
    // the first phase begins, 10 s after this start-up.
    ASSERT_TRUE(TestWaitUntil(
        [&] { return Boardctl({"--board", unit_->board, "switch", "bist", "0", "fail"}).status == 0; }, 10s, 100ms));
    ASSERT_TRUE(Next(BIST, bists)) << Shown().substr(from);
    const size_t starts = SystemOutputCount(console_, STARTED);
    ASSERT_TRUE(Next(STARTED, starts)) << Shown().substr(from);
    ASSERT_TRUE(JudgedAfterClockAhead("FAIL", 90));
    EXPECT_EQ(Field("Switch Built in Self Test", "  Number Failed"), "1") << Shown().substr(from);
    EXPECT_EQ(Field("Switch Built in Self Test", "  Number of Crashes"), "0");
    EXPECT_EQ(Field("Other Crashes", "Other Crashes"), "0");
    // BURNINFAIL on the system status LED: red, dark a tenth of a second
    // every ten.
    const boardctlRunT red =
        Boardctl({"--board", unit_->board, "wait", "led.system_status=red", "5s"});
    EXPECT_EQ(red.status, 0) << red.reply;
    EXPECT_NE(Command("disable test autoburnin").find(SUCCESS), std::string::npos);
}

}  // namespace
