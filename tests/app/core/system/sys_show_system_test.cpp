// SHOW SYSTEM and its smaller relatives at the console: the sections in
// their order, the up time's day count, the settings block, the serial
// number, and the release letters of version texts.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mono_app_main.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_show.h"
#include "sys_cmd_test.h"

namespace {

const std::string RULE(79, '-');

using sysShowSystemTest = sysCmdTest;

TEST_F(sysShowSystemTest, UpTimeCountsWholeDaysOnlyFromTheFirstFullDay)
{
    const std::pair<uint32_t, std::string> cases[] = {
        {8639900, "23:59:59 (8639900)\r\n"},
        {8640000, "1 days, 00:00:00 (8640000)\r\n"},
        {17280099, "2 days, 00:00:00 (17280099)\r\n"},
        {6100, "00:01:01 (6100)\r\n"},
    };
    for (const auto &[ticks, text] : cases) {
        cmdDriverDiscard();
        sysUpTimePrint(SYS_TEST_CONSOLE, ticks);
        EXPECT_EQ(cmdDriverCollect().text(SYS_TEST_CONSOLE), text);
    }
}

TEST_F(sysShowSystemTest, SectionsComeInOrder)
{
    Run("set system name=core1 contact=ops location=lab territory=japan");
    Run("set system dist=\"cn=core1, c=NZ\"");
    cmdDriverDiscard();
    const std::string out = Run("show system");
    const std::vector<std::string> parts = {
        "\r\n" + RULE + "\r\nSystem time : ",
        std::string(19, ' ') + "Environment Status: Normal",
        "\r\nUpTime      : ",
        "\r\nInstalled Hardware\r\n" + RULE +
            "\r\nBoard      ID  Bay   Board Name                      Host Id Rev  Serial "
            "number\r\n" +
            RULE,
        "\r\nMemory:    DRAM: ",
        " kB    FLASH: ",
        "\r\n\r\nInstalled Software\r\n" + RULE +
            "\r\nSoftware Type      File Name                   Version       Size   Build "
            "date\r\n" +
            RULE,
        "\r\nBootloader         ",
        "\r\nFallback Package   ",
        "\r\nCurrent Package    -                                 -          -             -",
        "\r\nCurrent GUI File   -                                 -          -             -",
        "\r\nCurrent Help File  -",
        "\r\n\r\nConfiguration\r\n" + RULE + RULE,
        "\r\nSystem Settings\r\n" + RULE,
        "\r\nSecurity Mode: Disabled          Territory: japan           ",
        "\r\n\r\nSysName\r\ncore1\r\n",
        "\r\nSysDistName\r\ncn=core1, c=NZ\r\n",
        "\r\nSysContact\r\nops\r\n",
        "\r\nSysLocation\r\nlab\r\n" + RULE + "\r\n",
    };
    size_t at = 0;
    for (const std::string &part : parts) {
        const size_t found = out.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << part << "\n"
                                            << out;
        at = found + part.size();
    }
}

TEST_F(sysShowSystemTest, SecurityModeShowsItsWord)
{
    monoAppSecurityMode_g = 1;
    const std::string out = Run("show system");
    monoAppSecurityMode_g = 0;
    EXPECT_NE(out.find("Security Mode: Enabled           Territory: "), std::string::npos);
}

TEST_F(sysShowSystemTest, SerialNumberIsTheBaseBoards)
{
    for (const char *line :
         {"show system serialnumber", "show system serial=all", "show system ser=master"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), std::string(SYS_TEST_SERIAL) + "\r\n");
    }
    char serial[8];
    sysSerialNumberGet(serial, sizeof serial);
    EXPECT_STREQ(serial, "A25AB12") << "cut to the buffer";
    boardInfoClear();
    char none[32];
    sysSerialNumberGet(none, sizeof none);
    EXPECT_STREQ(none, "*** Invalid ***");
}

// Help writes each word with its abbreviation in capitals.
std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(sysShowSystemTest, HelpListsTheSystemWords)
{
    const std::string show = upper(Run("show system ?"));
    for (const char *word : {"BOARDS", "ENVIRONMENT", "PACKAGE", "SERIALNUMBER"})
        EXPECT_NE(show.find(word), std::string::npos) << word << " missing in:\n" << show;
    const std::string set = upper(Run("set system ?"));
    for (const char *word : {"ENVIRONMENT", "CONTACT", "HOSTID", "UTCOFFSET"})
        EXPECT_NE(set.find(word), std::string::npos) << word << " missing in:\n" << set;
}

TEST(sysReleaseLetter, AlphaBetaReleaseAndOthersUnchanged)
{
    EXPECT_EQ(sysReleaseLetter(0), 'A');
    EXPECT_EQ(sysReleaseLetter(1), 'B');
    EXPECT_EQ(sysReleaseLetter(2), '\0');
    EXPECT_EQ(sysReleaseLetter('Z'), 'Z');
}

}  // namespace
