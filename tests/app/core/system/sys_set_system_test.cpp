// SET SYSTEM with the general settings, through the command line: which
// group of a line applies, the host id's serial number check, the
// distinguished name, and the configuration lines that bring them back.
#include <gtest/gtest.h>

#include <string>

#include "shell_cmd_system.h"
#include "sys_cmd_test.h"

namespace {

const std::string SERIAL = SYS_TEST_SERIAL;

std::string groupText(const sysGroupTextT &field)
{
    return std::string(field.text, field.length);
}

using sysSetSystemTest = sysCmdTest;

TEST_F(sysSetSystemTest, TerritoryWinsOverTheDateAndTheNameIsSetToo)
{
    const std::string out = Run("set system name=a territory=usa date=1-jan-2020");
    EXPECT_NE(out.find("Info (1034263): Q931, PRI and PBX parameters (where applicable) set to\r\n"
                       "defaults for specified territory."),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("System time"), std::string::npos) << "the date is ignored";
    EXPECT_EQ(groupText(sysGroup_g.sysName), "a");
    EXPECT_EQ(sysTerritoryGet(), 5u);
}

TEST_F(sysSetSystemTest, NothingToSetIsRefused)
{
    EXPECT_NE(Run("set system").find("Error (3034007): One or more parameters may be missing"),
              std::string::npos);
}

TEST_F(sysSetSystemTest, ContactLocationAndNameAreStored)
{
    const std::string out = Run("set system contact=\"Jo Bloggs\" location=Lab name=core1");
    EXPECT_NE(out.find("Info (1034003): Operation successful."), std::string::npos) << out;
    EXPECT_EQ(groupText(sysGroup_g.sysContact), "Jo Bloggs");
    EXPECT_EQ(groupText(sysGroup_g.sysLocation), "Lab");
    EXPECT_EQ(groupText(sysGroup_g.sysName), "core1");
    EXPECT_NE(Run("set system name=" + std::string(246, 'n')).find("Error (3034022)"),
              std::string::npos)
        << "NAME takes at most 245 characters";
    EXPECT_EQ(groupText(sysGroup_g.sysName), "core1");
}

// Every text the command takes is one the saved configuration reads back:
// an empty value or a double quote inside it is refused, and a refused line
// changes none of the texts.
TEST_F(sysSetSystemTest, TextsTheConfigurationCannotRestoreAreRefused)
{
    Run("set system contact=ops location=Lab name=core1");
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"set system name=", "Error (3034021): Parameter NAME, string too short; minimum length is 1."},
        {"set system contact=\"\"", "Error (3034021): Parameter CONTACT, string too short; minimum length is 1."},
        {"set system name=abc\"def", "Error (3034006): The following syntax error was detected while parsing a "
                                      "parameter:\r\n \"imbedded double quote\"."},
        {"set system contact=x location=a\"b", "\"imbedded double quote\""},
        {"set system contact=a\"b name=x", "\"imbedded double quote\""},
    };
    for (const auto &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.line << "\n" << out;
        EXPECT_EQ(out.find("Operation successful"), std::string::npos) << c.line;
    }
    EXPECT_EQ(groupText(sysGroup_g.sysContact), "ops");
    EXPECT_EQ(groupText(sysGroup_g.sysLocation), "Lab");
    EXPECT_EQ(groupText(sysGroup_g.sysName), "core1");
}

// The serial number must be this unit's, whole: a text that only begins
// with it names another unit.
TEST_F(sysSetSystemTest, HostIdNeedsThisUnitsWholeSerialNumber)
{
    struct caseT {
        std::string line;
        std::string message;
        uint32_t hostId;
    };
    const caseT cases[] = {
        {"set system hostid=5 serialnumber=A25AB0000000000000",
         "Info (1034097): Command not applicable to this host.", 0},
        {"set system hostid=5 serialnumber=" + SERIAL + "9", "Info (1034097)", 0},
        {"set system hostid=5 serialnumber=" + SERIAL.substr(0, 10), "Info (1034097)", 0},
        {"set system hostid=33", "Error (3034017)", 0},
        {"set system hostid=5 serialnumber=" + SERIAL, "Info (1034003): Operation successful.", 5},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        sysHostIdSet(0);
        EXPECT_NE(Run(c.line).find(c.message), std::string::npos);
        EXPECT_EQ(sysHostIdGet(), c.hostId);
    }
}

TEST_F(sysSetSystemTest, HostIdWaitsForStackingToBeDisabled)
{
    stkApiEnabledSet(true);
    const std::string out = Run("set system hostid=5 serialnumber=" + SERIAL);
    stkApiEnabledSet(false);
    EXPECT_NE(out.find("Info (1034098): Command SET SYSTEM HOSTID requires Stacking disabled."),
              std::string::npos)
        << out;
    EXPECT_EQ(sysHostIdGet(), 0u);
}

TEST_F(sysSetSystemTest, DistinguishedNameIsParsedClearedOrRefused)
{
    EXPECT_NE(Run("set system dist=\"cn=core1, o=Example, c=NZ\"").find("Operation successful"),
              std::string::npos);
    ASSERT_NE(sysDistNameGet(), nullptr);
    EXPECT_NE(ConfigText().find("set system dist=\"cn=core1, o=Example, c=NZ\"\r\n"),
              std::string::npos);

    EXPECT_NE(Run("set system dist=\"cn=x,,,\"")
                  .find("Error (3034031): Parameter DISTINGUISHEDNAME was given a value"),
              std::string::npos);
    EXPECT_NE(sysDistNameGet(), nullptr) << "a refused name leaves nothing half-set";

    Run("set system dist=NONE");
    EXPECT_EQ(sysDistNameGet(), nullptr);
    EXPECT_EQ(ConfigText().find("set system dist"), std::string::npos);
}

TEST_F(sysSetSystemTest, ConfigurationWritesTheSettingsInOrder)
{
    EXPECT_EQ(ConfigText().find("set system"), std::string::npos) << "defaults write nothing";
    Run("set system hostid=5 serialnumber=" + SERIAL);
    Run("set system name=a location=\"Rack 4\" contact=ops");
    Run("set system territory=usa");
    const std::string config = ConfigText();
    const std::string expected = "set system hostid=5 serialnumber=" + SERIAL +
                                 "\r\n"
                                 "set system name=\"a\"\r\n"
                                 "set system location=\"Rack 4\"\r\n"
                                 "set system contact=\"ops\"\r\n"
                                 "set system territory=usa\r\n";
    EXPECT_NE(config.find(expected), std::string::npos) << config;

    sysTerritoryDefaultSet(5);
    EXPECT_EQ(ConfigText().find("territory"), std::string::npos)
        << "the board's default is not written";
}

// Without a valid serial number to tie it to, the host id is written alone.
TEST_F(sysSetSystemTest, HostIdIsWrittenWithoutAnInvalidSerialNumber)
{
    Run("set system hostid=5 serialnumber=" + SERIAL);
    boardInfoClear();
    const std::string config = ConfigText();
    EXPECT_NE(config.find("set system hostid=5\r\n"), std::string::npos) << config;
    EXPECT_EQ(config.find("serialnumber"), std::string::npos) << config;
}

}  // namespace
