// Four units in the star under MD5: host ids 3 and 7 share a password,
// host 5 has another and never joins, and a second host 7, powered on last,
// only makes both 7s say once that its host id is taken. From the hub,
// scapy replays a Hello of host 3 with each byte changed in turn and sends
// it broken in the ways a peer may (short lengths, host ids out of range,
// another version or stack id): every one is dropped and counted, and the
// stack holds. nftables on the hub's bridge cuts one direction of the link
// between 3 and 7 (7 lets 3 go) and then drops 30% of all frames: the stack
// forms again through the loss. One stack for the whole file, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "auth3nt1";
constexpr char OTHER_PASSWORD[] = "auth3nt2";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto SETTLE_LIMIT = 30s;
constexpr auto LEAVE_LIMIT = 45s;
constexpr size_t WRONG = 2;      // host 5, another password
constexpr size_t DUPLICATE = 3;  // the second host 7

std::vector<std::string> BootLines(size_t k, uint32_t host)
{
    return StackBootLines(host, k == WRONG ? OTHER_PASSWORD : PASSWORD);
}

stackUnitsT *stack_f = nullptr;

class StackAuthPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {3, 7, 5, 7};
        setup.bootLines = BootLines;
        setup.launched = 3;
        StackUnitsStart(*stack_f, "sa", setup);
    }

    static void TearDownTestSuite()
    {
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    void SetUp() override
    {
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
        ASSERT_TRUE(StackConsoleWait(*stack_f, 0, Announced(7, "added to"), JOIN_LIMIT))
            << SystemOutputGet(StackConsole(*stack_f, 0));
        PairHolds();
        ASSERT_FALSE(HasFailure()) << "the stack of hosts 3 and 7 before the test";
    }

    // Each test leaves the hub as it found it: no second host 7 and no
    // fault on the bridge, whatever the test got to.
    void TearDown() override
    {
        if (!stack_f->hub)
            return;
        if (stack_f->units.size() > DUPLICATE && stack_f->units[DUPLICATE]->launcher) {
            EXPECT_TRUE(StackUnitPowerOff(*stack_f, DUPLICATE));
        }
        stack_f->hub->Run({"nft", "delete", "table", "bridge", "faults"});  // fails when there is none
    }

    static std::string Command(size_t k, const std::string &line) { return StackCommand(*stack_f, k, line); }
    static std::string Announced(uint32_t host, const char *what)
    {
        return "Stacking host id:" + std::to_string(host) + " " + what + " stack";
    }
    static int64_t Discarded(size_t k)
    {
        return StackCounter(Command(k, "show stack counters"), "rxStkPktDiscard");
    }
    // Units 3 and 7 list each other full and nobody else.
    static void PairHolds()
    {
        for (size_t k : {0, 1}) {
            EXPECT_TRUE(StackHas(Command(k, "enable stack debug=state"), "Operation successful"));
            StackSettled([k] { return Command(k, "show stack"); }, stack_f->units[k]->host, {"3", "7"}, "3", "7",
                         SETTLE_LIMIT);
            EXPECT_TRUE(StackHas(Command(k, "disable stack debug"), "Operation successful"));
        }
    }
    // stack_inject.py in the hub against host 3's Hellos; its output.
    static std::string Inject(const std::vector<std::string> &cases)
    {
        std::vector<std::string> argv = {"/usr/bin/python3", STACK_INJECT, STACK_HUB_BRIDGE, "3", PASSWORD, "86"};
        argv.insert(argv.end(), cases.begin(), cases.end());
        std::string output;
        EXPECT_TRUE(stack_f->hub->Run(argv, &output, 60s)) << output;
        return output;
    }
};

// Host 5 goes before the hub's Hellos are counted, and the second host 7
// comes last: the checks run in this order in one test.
TEST_F(StackAuthPeersTest, AnotherPasswordABrokenHelloAndATakenHostIdAreRefused)
{
    // Host 5, with another password, never joins; its Hellos are discarded.
    const int64_t before = Discarded(0);
    // A window of more than two of host 5's Hellos (every 2 s, fixed): that
    // none of them joins is what is tested.
    std::this_thread::sleep_for(5s);
    EXPECT_GT(Discarded(0), before);
    PairHolds();
    for (size_t k : {0, 1})
        EXPECT_FALSE(StackHas(SystemOutputGet(StackConsole(*stack_f, k)), Announced(5, "added to")));
    const auto alone = StackMembers(Command(WRONG, "show stack"));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0][0], "5");
    // Host 5 goes, so that every discard from here on is the hub's doing.
    ASSERT_TRUE(StackUnitPowerOff(*stack_f, WRONG));

    // Host 3's Hello from the hub, changed or broken: each one is dropped
    // and counted, the unchanged one is taken.
    struct caseT {
        std::vector<std::string> cases;
        bool dropped;
    };
    const caseT table[] = {
        {{"control"}, false},
        {{"flips"}, true},
        {{"length-24", "length-32", "length-39"}, true},
        {{"host-0", "host-33", "host-0xffffffff"}, true},
        {{"version-5", "stack-2"}, true},
    };
    for (const caseT &c : table) {
        const int64_t before = Discarded(1);
        const std::string output = Inject(c.cases);
        int64_t sent = 0;
        for (const std::string &line : StackLines(output)) {
            const auto words = StackWords(line);
            if (words.size() == 3 && words[0] == "sent")
                sent += std::stoll(words[2]);
        }
        ASSERT_GT(sent, 0) << output;
        if (c.dropped) {
            TestWaitUntil([&] { return Discarded(1) - before >= sent; }, 5s, 200ms);
        } else {
            // A Hello taken counts nothing: that no discard comes in the half
            // second after the send is what is tested.
            std::this_thread::sleep_for(500ms);
        }
        EXPECT_EQ(Discarded(1) - before, c.dropped ? sent : 0) << c.cases.front() << ":\n" << output;
    }
    // A Hello whose dead interval differs by one second is refused by name.
    EXPECT_TRUE(StackHas(Command(1, "enable stack debug"), "Operation successful"));
    Inject({"dead-9"});
    EXPECT_TRUE(StackConsoleWait(*stack_f, 1, "bad header timing", 5s)) << SystemOutputGet(StackConsole(*stack_f, 1));
    EXPECT_TRUE(StackHas(Command(1, "disable stack debug"), "Operation successful"));
    PairHolds();

    // A second host 7 makes both 7s say once, on the console and in the
    // log, that the id is taken, however many Hellos arrive.
    constexpr char TAKEN[] = "Stacking host attempted to join stack with used host id:7";
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, DUPLICATE));
    for (size_t k : {size_t{1}, DUPLICATE})
        EXPECT_TRUE(StackConsoleWait(*stack_f, k, TAKEN, JOIN_LIMIT)) << SystemOutputGet(StackConsole(*stack_f, k));
    // Four more Hellos of each: that they bring no second message is what
    // is tested.
    std::this_thread::sleep_for(8s);
    for (size_t k : {size_t{1}, DUPLICATE}) {
        EXPECT_EQ(StackConsoleCount(*stack_f, k, TAKEN), 1u) << SystemOutputGet(StackConsole(*stack_f, k));
        // The log's display wraps the message.
        const std::string log = Command(k, "show log");
        EXPECT_TRUE(std::regex_search(log, std::regex("Stacking host attempted to join stack with used\\s+host id:7")))
            << log;
    }
    EXPECT_EQ(StackConsoleCount(*stack_f, 0, TAKEN), 0u);
}

TEST_F(StackAuthPeersTest, AOneWayCutLosesTheNeighbourAndTheStackFormsAgainThroughLoss)
{
    const size_t removed = StackConsoleCount(*stack_f, 1, Announced(3, "removed from"));
    const size_t added = StackConsoleCount(*stack_f, 1, Announced(3, "added to"));
    ASSERT_TRUE(StackFaultsSet(*stack_f, "iifname \"u1\" oifname \"u2\" drop"));
    EXPECT_TRUE(StackConsoleWait(*stack_f, 1, Announced(3, "removed from"), LEAVE_LIMIT, removed + 1))
        << SystemOutputGet(StackConsole(*stack_f, 1));
    // Host 3 still hears 7, whose Hellos no longer list it: never full.
    const auto rows = StackMembers(Command(0, "show stack"));
    for (const auto &row : rows)
        if (row[0] == "7") {
            EXPECT_EQ(row.back(), "down");
        }

    ASSERT_TRUE(StackFaultsSet(*stack_f, "numgen random mod 100 < 30 drop"));
    EXPECT_TRUE(StackConsoleWait(*stack_f, 1, Announced(3, "added to"), JOIN_LIMIT, added + 1))
        << SystemOutputGet(StackConsole(*stack_f, 1));
    std::set<stackDataRowT> first;
    StackShownUntil(
        [&first] {
            first = StackDataRows(Command(0, "show stack data"));
            return Command(1, "show stack data");
        },
        [&first](const std::string &s) { return StackDataRows(s) == first; }, SETTLE_LIMIT);
    EXPECT_EQ(StackDataRowsOfType(first, 1).size(), 2u);
    ASSERT_TRUE(StackFaultsClear(*stack_f));
    PairHolds();
}

}  // namespace
