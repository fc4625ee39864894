// The RAM, PCI and DMA stress tests and SET TEST FABRIC on a booted unit,
// one unit for the suite: the three tests run their minute side by side,
// PCI and DMA complete "good" and RAM, with the memory controller's error
// byte set on the board, "BAD"; cleared, a new RAM run is "good"; with the
// PCI stress engine's corruption and lost DMA descriptors set in the
// switch-chip model those two end "BAD"; the refusals of a running or
// stopped test; the fabric self test's verdict.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto MINUTE_LIMIT = 100s;
constexpr auto SHOW_LIMIT = 20s;
constexpr char SUCCESS[] = "Operation successful";
constexpr char ALREADY[] = "Requested test(s) already running,\r\nno action taken";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The value line of a SHOW TEST RAM|PCI|DMA display: the one that starts
// with the test's name.
std::string ValueLine(const std::string &shown, const std::string &name)
{
    const size_t at = shown.find("\n" + name);
    if (at == std::string::npos)
        return "";
    const size_t end = shown.find('\r', at + 1);
    return shown.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The last blank-separated field of a value line: the RAM line's corruption
// count.
std::string LastField(const std::string &line)
{
    std::istringstream fields(line);
    std::string last;
    for (std::string field; fields >> field;)
        last = field;
    return last;
}

class TmStressSystemTest : public SystemSuiteUnitTest<TmStressSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
    }

protected:
    static std::string Command(const std::string &line) { return SystemCommand(Launcher(), line); }
    static void BoardSet(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"--board", Board()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const boardctlRunT run = Boardctl(all);
        ASSERT_EQ(run.status, 0) << run.reply;
    }
    // Every test ends with the three stress tests stopped and cleared and
    // the board sound.
    void TearDown() override
    {
        for (const char *test : {"ram", "pci", "dma"}) {
            Command(std::string("disable test ") + test);
            Command(std::string("reset test ") + test);
        }
        BoardSet({"switch", "pcistress", "0", "ok"});
        BoardSet({"switch", "dmastress", "0", "lose", "0"});
        BoardSet({"switch", "fabric", "pass"});
        BoardSet({"memory", "error", "0"});
        SystemSuiteUnitTest::TearDown();
    }
};

// The memory controller's error byte is read from the command shell (the
// live count of SHOW, the clear of ENABLE) as well as at the end.
TEST_F(TmStressSystemTest, TheThreeTestsRunTheirMinuteAndRamSeesTheMemoryError)
{
    const size_t before = SystemOutputGet(Launcher()).size();
    BoardSet({"memory", "error", "1"});
    EXPECT_FALSE(Has(Command("enable test ram time=1 size=256"), "ERROR"));
    EXPECT_TRUE(Has(Command("enable test ram time=1"), ALREADY));
    Command("enable test pci time=1");
    Command("enable test dma time=1");
    const std::string running = ValueLine(Command("show test ram"), "RAM");
    EXPECT_TRUE(Has(running, "testing")) << running;
    EXPECT_EQ(LastField(running), "1") << running;

    for (const char *name : {"RAM", "PCI stress", "DMA stress"})
        EXPECT_TRUE(SystemOutputWait(Launcher(), std::string(name) + " tests have been completed", MINUTE_LIMIT))
            << SystemOutputGet(Launcher()).substr(before);

    const std::string ram = ValueLine(Command("show test ram"), "RAM");
    EXPECT_TRUE(Has(ram, "complete")) << ram;
    EXPECT_TRUE(Has(ram, "BAD")) << ram;
    EXPECT_TRUE(Has(ram, "256")) << ram;
    EXPECT_EQ(LastField(ram), "1") << ram;
    const std::string pci = Command("show test pci");
    EXPECT_TRUE(Has(pci, "(k/s)")) << pci;
    EXPECT_TRUE(Has(ValueLine(pci, "PCI stress"), "good")) << pci;
    const std::string dma = Command("show test dma");
    EXPECT_TRUE(Has(ValueLine(dma, "DMA stress"), "good")) << dma;

    // The error gone and the results cleared, ENABLE clears the byte the
    // controller kept: a new run counts nothing and is good.
    BoardSet({"memory", "error", "0"});
    EXPECT_TRUE(Has(Command("reset test ram"), "RAM test results have been cleared"));
    Command("enable test ram time=continuous size=64");
    const std::string again = ValueLine(Command("show test ram"), "RAM");
    EXPECT_EQ(LastField(again), "0") << again;
    Command("disable test ram");
    const std::string stopped = ValueLine(Command("show test ram"), "RAM");
    EXPECT_TRUE(Has(stopped, "good")) << stopped;
    EXPECT_EQ(LastField(stopped), "0") << stopped;
}

TEST_F(TmStressSystemTest, BoardFaultsMakeTheTestsBad)
{
    Command("enable test ram time=continuous size=64");
    Command("enable test pci time=continuous");
    BoardSet({"memory", "error", "0x20"});
    BoardSet({"switch", "pcistress", "0", "corrupt"});
    BoardSet({"switch", "dmastress", "0", "lose", "2"});
    Command("enable test dma time=continuous");
    const std::string shown = Command("show test ram");
    EXPECT_TRUE(Has(ValueLine(shown, "RAM"), "CONTINUOUS")) << shown;

    // The PCI stress counts corruption within a few ticks.
    EXPECT_TRUE(TestWaitUntil(
        [] {
            static const std::regex counted("PCI stress.*[1-9][0-9]*\\s*$");
            return std::regex_search(ValueLine(Command("show test pci"), "PCI stress"), counted);
        },
        SHOW_LIMIT, 500ms));
    // The memory controller takes up the error set while the RAM test runs.
    EXPECT_TRUE(TestWaitUntil([] { return LastField(ValueLine(Command("show test ram"), "RAM")) == "32"; },
                              SHOW_LIMIT, 100ms));
    for (const char *test : {"ram", "pci", "dma"})
        EXPECT_FALSE(Has(Command(std::string("disable test ") + test), "ERROR")) << test;
    EXPECT_TRUE(Has(ValueLine(Command("show test pci"), "PCI stress"), "BAD"));
    const std::string dma = Command("show test dma");
    EXPECT_TRUE(Has(ValueLine(dma, "DMA stress"), "BAD")) << dma;
    EXPECT_TRUE(Has(dma, "-")) << dma;

    // DISABLE reads the memory controller's error byte for the verdict.
    const std::string ram = ValueLine(Command("show test ram"), "RAM");
    EXPECT_TRUE(Has(ram, "BAD")) << ram;
    EXPECT_EQ(LastField(ram), "32") << ram;

    EXPECT_TRUE(Has(Command("disable test ram"), "RAM test is not running, no action taken"));
    EXPECT_TRUE(Has(Command("disable test dma"), "DMA stress test is not running, no action taken"));
    EXPECT_TRUE(Has(Command("reset test pci"), "PCI stress test results have been cleared"));
    EXPECT_TRUE(Has(ValueLine(Command("show test pci"), "PCI stress"), "no test"));
}

TEST_F(TmStressSystemTest, ResetWhileRunningIsRefused)
{
    Command("enable test dma time=continuous");
    EXPECT_TRUE(Has(Command("reset test dma"), "Tests still running"));
    EXPECT_TRUE(Has(Command("enable test dma"), ALREADY));
}

TEST_F(TmStressSystemTest, FabricSelfTestSucceedsOnlyWhileItPasses)
{
    EXPECT_TRUE(Has(Command("set test fabric=front"), SUCCESS));
    BoardSet({"switch", "fabric", "fail"});
    const std::string failed = Command("set test fabric=both");
    EXPECT_FALSE(Has(failed, SUCCESS)) << failed;
    EXPECT_FALSE(Has(failed, "ERROR")) << failed;
}

}  // namespace
