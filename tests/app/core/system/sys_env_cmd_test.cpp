// SET SYSTEM ENVIRONMENT and SHOW SYSTEM ENVIRONMENT over monitors the
// client learnt from notifications. No monitoring service answers here: a
// request is refused and every reading fails, which is what the refusal
// and "Error" paths need; the accepted paths run on a booted unit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell_cmd_system.h"
#include "sys_cmd_test.h"

namespace {

const std::string RULE(79, '-');

template <size_t N>
void textSet(std::array<char, N> *to, const char *from)
{
    to->fill(0);
    std::strncpy(to->data(), from, N - 1);
}

// Voltages carry their thresholds as numbers of 3 decimals, the others as texts.
void monitorAdd(uint32_t id, uint32_t kind, const char *name, const char *upper, const char *lower)
{
    envmonMonitorT monitor;
    monitor.id = id;
    textSet(&monitor.name, name);
    monitor.kind = kind;
    monitor.monitorClass = kind == ENVMON_TYPE_VOLTAGE       ? 3
                           : kind == ENVMON_TYPE_TEMPERATURE ? 4
                                                             : 5;
    monitor.decimals = kind == ENVMON_TYPE_VOLTAGE ? 3 : 0;
    monitor.upper = static_cast<int32_t>(std::stod(upper) * 1000 + 0.5);
    monitor.lower = static_cast<int32_t>(std::stod(lower) * 1000 + 0.5);
    textSet(&monitor.upperText, upper);
    textSet(&monitor.lowerText, lower);
    envmonMonitorAddedHandle(0, &monitor);
}

class sysEnvCmdTest : public sysCmdTest {
protected:
    void SetUp() override
    {
        sysCmdTest::SetUp();
        monitorAdd(11, ENVMON_TYPE_VOLTAGE, "3.3V rail", "3.630", "2.970");
        monitorAdd(12, ENVMON_TYPE_VOLTAGE, "5V rail", "5.500", "4.500");
        monitorAdd(21, ENVMON_TYPE_TEMPERATURE, "Board", "70", "0");
        monitorAdd(31, ENVMON_TYPE_FAN, "Fan 1", "9000", "1500");
        cmdDriverDiscard();
    }
};

TEST_F(sysEnvCmdTest, RefusalsComeBeforeTheMonitorIsAsked)
{
    const std::pair<const char *, const char *> cases[] = {
        {"set system env=fan id=1 upper=9500",
         "Error (3034281): Upper threshold limits cannot be set for fan speed monitors."},
        {"set system env=temp id=1 lower=5",
         "Error (3034281): Lower threshold limits cannot be set for temperature"},
        {"set system env=volt id=3 upper=3.5",
         "Error (3034282): The specified monitored variable ID is invalid."},
        {"set system env=psb id=1 upper=1", "Error (3034282)"},
        {"set system env=volt id=1", "Error (3034007)"},
        {"set system env=volt upper=3.5", "Error (3034007)"},
        {"set system env=volt id=21 upper=3.5", "Error (3034017)"},
        {"set system env=volt id=2 upper=4.4",
         "Error (3034284): The upper threshold must exceed the lower threshold"},
        {"set system env=volt id=1 upper=3.0 lower=3.0", "Error (3034284)"},
        {"set system env=volt id=1 upper=3.x",
         "Error (3034031): Parameter UPPERTHRESHOLD was given a value"},
        // Voltages go to the monitor in millivolts: an upper threshold
        // rounded up, a lower one rounded down (2.970 to 3.630 here).
        {"set system env=volt id=1 upper=2.97", "Error (3034284)"},
        {"set system env=volt id=1 upper=2.9701", "Error (3034283)"},
        {"set system env=volt id=1 lower=3.6301", "Error (3034284)"},
        {"set system env=volt id=1 lower=3.62999", "Error (3034283)"},
    };
    for (const auto &[line, message] : cases) {
        SCOPED_TRACE(line);
        EXPECT_NE(Run(line).find(message), std::string::npos);
    }
    EXPECT_STREQ(envmonRecordFind(11)->upperText, "3.630");
}

// A power supply bay has a state, not a value: neither threshold is asked for.
TEST_F(sysEnvCmdTest, APowerSupplyBayHasNoThresholds)
{
    monitorAdd(41, ENVMON_TYPE_BAY1, "PSB 1", "0", "0");
    EXPECT_NE(Run("set system env=psb id=1 upper=1")
                  .find("Error (3034281): Upper threshold limits cannot be set for PSB"),
              std::string::npos);
    EXPECT_NE(Run("set system env=psb id=1 lower=1")
                  .find("Error (3034281): Lower threshold limits cannot be set for PSB"),
              std::string::npos);
}

// A fan's upper limit is 0 (it has none): a new lower threshold goes to the
// monitor rather than failing the upper-above-lower check.
TEST_F(sysEnvCmdTest, AFanLowerThresholdIsNotCheckedAgainstItsUpperLimit)
{
    monitorAdd(32, ENVMON_TYPE_FAN, "Fan 2", "0", "3500");
    const std::string out = Run("set system env=fan id=2 lower=3000");
    EXPECT_EQ(out.find("Error (3034284)"), std::string::npos) << out;
    EXPECT_NE(out.find("Error (3034283)"), std::string::npos) << out;
}

// Without an answer from the monitor the request counts as refused: the
// thresholds and the configuration stay as they were.
TEST_F(sysEnvCmdTest, ARefusedRequestChangesNothing)
{
    const std::string out = Run("set system env=volt id=1 lower=3.2999");
    EXPECT_NE(out.find("Error (3034283): The threshold values for this monitored variable must "
                       "be\r\nbetween "),
              std::string::npos)
        << out;
    EXPECT_STREQ(envmonRecordFind(11)->lowerText, "2.970");
    EXPECT_EQ(ConfigText().find("environment"), std::string::npos);
}

TEST_F(sysEnvCmdTest, ChangedThresholdsAreWrittenWithTheNumberWithinTheirType)
{
    envmonThresholdsChanged(12, "5.600", "4.400");
    envmonThresholdsChanged(21, "75", "0");
    envmonThresholdsChanged(31, "9000", "1200");
    const std::string config = ConfigText();
    EXPECT_NE(
        config.find(
            "set system environment=voltage id=2 upperthreshold=5.600 lowerthreshold=4.400\r\n"
            "set system environment=temperature id=1 upperthreshold=75\r\n"
            "set system environment=fan id=1 lowerthreshold=1200\r\n"),
        std::string::npos)
        << config;
    EXPECT_EQ(config.find("id=1 upperthreshold=3.630"), std::string::npos)
        << "default thresholds are not written";
}

TEST_F(sysEnvCmdTest, StatusDisplayGroupsByType)
{
    const std::string out = Run("show system environment");
    const std::string expected =
        "Environment Monitoring Status\r\n\r\n"
        "ID    Voltage                        Actual      Low Limit   High Limit  Status\r\n"
        "      Monitors                       (volts)     (volts)     (volts)           \r\n" +
        RULE + "\r\n" +
        "  1.  3.3V rail                        Error        2.970        3.630    Error\r\n"
        "  2.  5V rail                          Error        4.500        5.500    Error\r\n" +
        RULE + "\r\n\r\n" +
        "ID    Temperature                    Actual      Low Limit   High Limit  Status\r\n"
        "      Monitors                       (celsius)   (celsius)   (celsius)         \r\n" +
        RULE + "\r\n" +
        "  1.  Board                            Error            -           70    Error\r\n" +
        RULE + "\r\n\r\n" +
        "ID    Fan Speed                      Actual      Low Limit   High Limit  Status\r\n"
        "      Monitors                       (r.p.m)     (r.p.m)     (r.p.m.)          \r\n" +
        RULE + "\r\n" +
        "  1.  Fan 1                            Error         1500            -    Error\r\n" +
        RULE + "\r\n\r\n";
    EXPECT_EQ(out, expected);

    const std::string fans = Run("show system environment=fan");
    EXPECT_EQ(fans.find("Voltage"), std::string::npos);
    EXPECT_NE(fans.find("  1.  Fan 1 "), std::string::npos);
    EXPECT_NE(Run("show system").find("Environment Status: ERROR"), std::string::npos)
        << "no alarm seen, but the readings failed";
}

}  // namespace
