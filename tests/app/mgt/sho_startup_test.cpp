// The start-up messages: the console's completion lines and the start-up
// log message with and without the release's information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "sho.h"
#include "sys.h"
#include "sysmod.h"

namespace {

constexpr uint32_t CONSOLE = 16;

using ShoStartup = cmdDriverTest;

// A console that detects its speed: what happened to its line, and what it
// showed before each change.
std::vector<std::string> consoleEvents_g;

void ConsoleShown()
{
    const std::string shown = cmdDriverCollect().text(CONSOLE);
    if (!shown.empty())
        consoleEvents_g.push_back(shown);
}

const shoConsoleOpsT detectingConsole_g = {
    [](bool *detecting) {
        *detecting = true;
        return true;
    },
    [](uint32_t *parity, uint32_t *dataBits, uint32_t *stopBits) {
        *parity = 2;
        *dataBits = 3;
        *stopBits = 1;
        return true;
    },
    [](uint32_t *speed) {
        *speed = 0;
        return true;
    },
    [](uint32_t parity, uint32_t dataBits, uint32_t stopBits) {
        ConsoleShown();
        consoleEvents_g.push_back("format " + std::to_string(parity) + std::to_string(dataBits) +
                                  std::to_string(stopBits));
    },
    [](uint32_t speed) {
        ConsoleShown();
        consoleEvents_g.push_back("speed " + std::to_string(speed));
    },
};

TEST_F(ShoStartup, CompletionNamesTheHostIdOnlyWhenOneIsSet)
{
    shoStartupComplete();
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), " Switch startup complete\r\n");

    sysHostIdSet(3);
    shoStartupComplete();
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE),
              " System host ID 3 set, host.board.port numbering enabled\r\n"
              " Switch startup complete\r\n");
    sysHostIdSet(0);
}

TEST_F(ShoStartup, CompletionGoesOutAt9600WhileTheConsoleDetectsItsSpeed)
{
    consoleEvents_g.clear();
    shoConsoleOpsSet(&detectingConsole_g);
    shoStartupComplete();
    ConsoleShown();
    shoConsoleOpsSet(nullptr);
    EXPECT_EQ(consoleEvents_g,
              (std::vector<std::string>{"format 131", "speed 12", " Switch startup complete\r\n", "format 231",
                                        "speed 0"}));
}

TEST_F(ShoStartup, LogMessageCarriesTheReleaseTheBuildDateAndTheClock)
{
    const utlDateTimeT clock{0, 12, 34, 56, 6, 1, 24, 6, UTL_DATE_TIME_KIND_DATE_TIME};
    rtcFixtureSet(&clock, 0);
    shoReleaseT release{2, 9, 1, 1, 7, {0, 8, 0, 0, 3, 5, 24, 2, UTL_DATE_TIME_KIND_DATE_TIME}};
    struct caseT {
        const shoReleaseT *release;
        uint32_t type;
        bool crashed;
        const char *text;
    };
    const caseT cases[] = {
        {&release, 1, false, "Switch startup, ver 2.9.1-B07, 05-Mar-2024, Clock Log: 12:34:56 on 01-Jun-2024"},
        {&release, 0, true, "Switch startup, ver 2.9.1-A07, 05-Mar-2024, Clock Log: 12:34:56 on 01-Jun-2024"},
        {&release, 2, false, "Switch startup, ver 2.9.1-07, 05-Mar-2024, Clock Log: 12:34:56 on 01-Jun-2024"},
        {nullptr, 0, true, "Switch startup, ver ?.?.?-??, Clock Log: 12:34:56 on 01-Jun-2024"},
    };
    for (const caseT &c : cases) {
        release.type = c.type;
        shoStartupLogGenerate(c.release, c.crashed);
        const std::vector<logRecordedT> logs = cmdDriverCollect().logs;
        ASSERT_EQ(logs.size(), 1u) << c.text;
        EXPECT_EQ(logs[0].text, c.text);
        EXPECT_EQ(logs[0].source, "shostart.c");
        EXPECT_EQ(logs[0].module, 34u);
        EXPECT_EQ(logs[0].type, 1u);
        EXPECT_EQ(logs[0].subtype, c.crashed ? 3u : 1u) << c.text;
        EXPECT_EQ(logs[0].severity, 7u);
        EXPECT_EQ(logs[0].reference, "");
    }
    rtcFixtureSet(nullptr, 0);
}

}  // namespace
