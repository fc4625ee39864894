// ENABLE and DISABLE QOS DEBUG from two sessions, and PURGE QOS, through
// the command parser: the debug output follows the session of the last
// ENABLE, DISABLE keeps the handle, the command traces of the options
// themselves, and what PURGE leaves and answers.
#include <gtest/gtest.h>

#include <string>

#include "qos_cmd_unit.h"
#include "qosmsg.h"
#include "qosshow.h"

namespace {

constexpr uint16_t FIRST = 16;
constexpr uint16_t SECOND = 20;
constexpr const char *SWITCH_TRACE = "\r\nQOS  INFO:SWIMSG A=";

class qosDebugCmdTest : public qosCmdTest {
protected:
    void TearDown() override
    {
        qosDebugOutput_g = 0;
        qosCmdTest::TearDown();
    }
    // What each session saw of a line typed at one of them.
    struct seenT {
        std::string first;
        std::string second;
    };
    static seenT At(uint16_t session, const std::string &line, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.handle = session;
        how.privilege = privilege;
        const cmdDriverResultT result = cmdDriverRun(line, how);
        return {result.text(FIRST), result.text(SECOND)};
    }
};

TEST_F(qosDebugCmdTest, OutputFollowsTheLastEnable)
{
    EXPECT_TRUE(Says(At(FIRST, "enable qos debug=trace").first, "Operation successful"));
    EXPECT_EQ(qosDebugFlags_g, QOS_DEBUG_TRACE);
    const seenT before = At(SECOND, "set qos port=1 defaultqueue=3");
    EXPECT_TRUE(Says(before.first, SWITCH_TRACE)) << before.first;
    EXPECT_FALSE(Says(before.second, SWITCH_TRACE)) << before.second;

    // The second session takes all of it over, TRACE set from the first too.
    const seenT enabled = At(SECOND, "enable qos debug=command");
    EXPECT_TRUE(Says(enabled.second, "\r\nQOS   CMD:Enable debug: 4")) << enabled.second;
    EXPECT_EQ(qosDebugFlags_g, QOS_DEBUG_TRACE | QOS_DEBUG_COMMAND);
    const seenT after = At(FIRST, "set qos port=1 defaultqueue=4");
    EXPECT_FALSE(Says(after.first, SWITCH_TRACE)) << after.first;
    EXPECT_TRUE(Says(after.second, SWITCH_TRACE)) << after.second;
    EXPECT_TRUE(Says(after.second, "\r\nQOS   CMD:")) << after.second;

    // DISABLE from the first session: the handle stays with the second.
    const seenT disabled = At(FIRST, "disable qos debug=trace");
    EXPECT_TRUE(Says(disabled.first, "Operation successful")) << disabled.first;
    EXPECT_TRUE(Says(disabled.second, "\r\nQOS   CMD:Disable debug: 1")) << disabled.second;
    EXPECT_EQ(qosDebugOutput_g, SECOND);
    EXPECT_EQ(qosDebugFlags_g, QOS_DEBUG_COMMAND);

    const seenT off = At(SECOND, "disable qos debug=command");
    EXPECT_FALSE(Says(off.second, "Disable debug")) << off.second;
    EXPECT_EQ(qosDebugFlags_g, 0u);
    const seenT quiet = At(SECOND, "set qos port=1 defaultqueue=2");
    EXPECT_FALSE(Says(quiet.first + quiet.second, "QOS  INFO")) << quiet.second;
}

// The session holding the output closes: debugging stops, and a session
// that opens later under its number gets nothing; another session's close
// changes nothing.
TEST_F(qosDebugCmdTest, TheOutputSessionClosingStopsDebugging)
{
    EXPECT_TRUE(Says(At(SECOND, "enable qos debug=trace,command").second, "Operation successful"));
    qosDebugOutputClose(FIRST);
    EXPECT_EQ(qosDebugFlags_g, QOS_DEBUG_TRACE | QOS_DEBUG_COMMAND);
    EXPECT_EQ(qosDebugOutput_g, SECOND);
    qosDebugOutputClose(SECOND);
    EXPECT_EQ(qosDebugFlags_g, 0u);
    const seenT later = At(FIRST, "set qos port=1 defaultqueue=3");
    EXPECT_FALSE(Says(later.first + later.second, "QOS  INFO")) << later.second;
}

TEST_F(qosDebugCmdTest, OptionLists)
{
    EXPECT_TRUE(Says(At(FIRST, "enable qos debug=trace,detail").first, "Operation successful"));
    EXPECT_EQ(qosDebugFlags_g, QOS_DEBUG_TRACE | QOS_DEBUG_DETAIL);
    EXPECT_TRUE(Says(At(FIRST, "enable qos debug=all").first, "\r\nQOS   CMD:Enable debug: 7"));
    EXPECT_TRUE(Says(At(FIRST, "disable qos debug=all").first, "Operation successful"));
    EXPECT_EQ(qosDebugFlags_g, 0u);
    for (const char *line : {"enable qos debug", "enable qos debug=verbose", "enable qos debug=trace,trace"}) {
        EXPECT_FALSE(Says(At(FIRST, line).first, "Operation successful")) << line;
        EXPECT_EQ(qosDebugFlags_g, 0u) << line;
    }
}

TEST_F(qosDebugCmdTest, AUserSessionMayNotChangeDebuggingOrPurge)
{
    for (const char *line : {"enable qos debug=trace", "disable qos debug=all", "purge qos"})
        EXPECT_FALSE(Says(At(SECOND, line, 0).second, "Operation successful")) << line;
    EXPECT_EQ(qosDebugFlags_g, 0u);
    EXPECT_NE(qosDebugOutput_g, SECOND);
}

TEST_F(qosDebugCmdTest, PurgeReturnsToNoQos)
{
    const auto config = [] {
        cmdDriverDiscard();
        qosPrintConfig(FIRST, 1);
        return cmdDriverCollect().text(FIRST);
    };
    const std::string start = config();
    Ok({"set qos port=3 egressqueue=1 length=32", "set qos port=4 forcedefqueue=yes", "create qos policy=1", "set qos port=1 policy=1", "create qos trafficclass=5", "create qos flowgroup=6",
        "set qos port=2 defaultqueue=5"});
    EXPECT_NE(config(), start);
    const std::string said = Run("purge qos");
    EXPECT_TRUE(Says(said, "Operation successful")) << said;
    EXPECT_EQ(qosPolicyExists(1), 0u);
    EXPECT_EQ(qosTrafficClassExists(5), 0u);
    EXPECT_EQ(qosFlowGroupExists(6), 0u);
    EXPECT_TRUE(Says(Run("show qos port=1"), " Policy Assigned ............ None"));
    EXPECT_TRUE(Says(Run("show qos port=2"), " Default Queue .............. 2"));
    EXPECT_EQ(config(), start);
    const std::string valued = Run("purge qos=1");
    EXPECT_TRUE(Says(valued, "A value was given for parameter QOS, but it does not accept values")) << valued;
}

TEST_F(qosDebugCmdTest, APurgeThatFailsSaysSo)
{
    Answer() = [](uint32_t, const swmxQosInfoT &info) -> int32_t { return info.parameter == QOS_PID_RED ? -1 : 0; };
    const std::string said = Run("purge qos");
    EXPECT_TRUE(Says(said, "QOS Operation Failed")) << said;
    EXPECT_FALSE(Says(said, "Operation successful")) << said;
}

}  // namespace
