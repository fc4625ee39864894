// SHOW QOS of the QoS objects, the global tables and the fabric through the
// command parser: unknown objects, the queue and DSCP selections with their
// limits, the table a DSCPMAP value names, the command traces, and a user
// session's right to look.
#include <gtest/gtest.h>

#include <string>

#include "qos_cmd_unit.h"
#include "qosmsg.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class qosShowCmdTest : public qosCmdTest {
protected:
    void TearDown() override
    {
        qosDebugOutput_g = 0;
        qosCmdTest::TearDown();
    }
    static void CommandTraces()
    {
        qosDebugFlags_g = QOS_DEBUG_COMMAND;
        qosDebugOutput_g = CONSOLE;
    }
};

TEST_F(qosShowCmdTest, UnknownObjectsAreNamed)
{
    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"show qos policy=7", "POLICY 7 not found"},
        {"show qos trafficclass=1023", "TRAFFICCLASS 1023 not found"},
        {"show qos flowgroup=9", "FLOWGROUP 9 not found"},
        {"show qos red=4 queue=3", "RED 4 not found"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line, 0);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "QOS Operation Failed")) << c.line << said;
    }
    // The parser holds the numbers to their ranges.
    EXPECT_FALSE(Says(Run("show qos policy=256"), "not found"));
}

TEST_F(qosShowCmdTest, ObjectViewsByValue)
{
    const std::string none = Run("show qos policy", 0);
    EXPECT_TRUE(Says(none, "There are no")) << none;
    EXPECT_FALSE(Says(none, "QOS Operation Failed")) << none;

    Ok({"create qos policy=1 description=first", "create qos policy=2 description=second",
        "create qos trafficclass=3", "create qos flowgroup=4"});
    const std::string list = Run("show qos policy", 0);
    EXPECT_TRUE(Says(list, "QOS Policy Information")) << list;
    EXPECT_FALSE(Says(list, "TCs Assigned")) << list;
    EXPECT_FALSE(Says(list, "Operation successful")) << list;
    const std::string all = Run("show qos policy=all", 0);
    EXPECT_EQ(Count(all, "TCs Assigned .............. "), 2u) << all;
    const std::string one = Run("show qos policy=2", 0);
    EXPECT_EQ(Count(one, "TCs Assigned .............. "), 1u) << one;
    EXPECT_TRUE(Says(one, "second")) << one;
    EXPECT_FALSE(Says(one, "first")) << one;
    EXPECT_TRUE(Says(Run("show qos trafficclass", 0), "QOS Traffic Class Information"));
    EXPECT_TRUE(Says(Run("show qos flowgroup", 0), "Flow Group Information"));
    EXPECT_TRUE(Says(Run("show qos red", 0), "Random Early Detection Information"));

    // A curve's detail with one queue; QUEUE leaves the list view a list.
    const std::string curve = Run("show qos red=1 queue=3", 0);
    EXPECT_EQ(Count(curve, "\r\n\r\nQueue "), 1u) << curve;
    EXPECT_TRUE(Says(curve, "\r\n\r\nQueue 3\r\n")) << curve;
    EXPECT_EQ(Count(Run("show qos red=1"), "\r\n\r\nQueue "), 8u);
    const std::string curves = Run("show qos red queue=3", 0);
    EXPECT_TRUE(Says(curves, "Random Early Detection Information")) << curves;
    EXPECT_FALSE(Says(curves, "\r\n\r\nQueue 3")) << curves;
}

TEST_F(qosShowCmdTest, ObjectTraces)
{
    Ok({"create qos policy=1", "create qos trafficclass=3", "create qos flowgroup=4"});
    CommandTraces();
    const struct {
        const char *line;
        const char *trace;
    } cases[] = {
        {"show qos policy", "\r\nQOS   CMD:policy = ALL Summary"},
        {"show qos policy=all", "\r\nQOS   CMD:policy = ALL Specific"},
        {"show qos policy=1", "\r\nQOS   CMD:policy = 1"},
        {"show qos trafficclass", "\r\nQOS   CMD:trafficClass = ALL summary"},
        {"show qos trafficclass=all", "\r\nQOS   CMD:trafficClass = All specific"},
        {"show qos trafficclass=3", "\r\nQOS   CMD:trafficClass = 3"},
        {"show qos flowgroup", "\r\nflowGroup = ALL summary"},
        {"show qos flowgroup=all", "\r\nQOS   CMD:flowGroup = ALL specific"},
        {"show qos flowgroup=4", "\r\nQOS   CMD:flowGroup = 4"},
        {"show qos red", "\r\nQOS   CMD:red = ALL summary"},
        {"show qos red=all", "\r\nQOS   CMD:red = ALL specific"},
        {"show qos red=1", "\r\nQOS   CMD:red = 1"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        const size_t trace = said.find(c.trace);
        ASSERT_NE(trace, std::string::npos) << c.line << said;
        // After the display.
        EXPECT_EQ(said.find("\r\nQOS   CMD:", trace + 2), std::string::npos) << c.line << said;
        EXPECT_GT(trace, 0u) << c.line;
    }
}

TEST_F(qosShowCmdTest, SelectionsAreHeldToTheirValues)
{
    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"show qos red=1 queue=2,8", "Parameter QUEUE, value too high; maximum is 7"},
        {"show qos red=9 queue=8", "Parameter QUEUE, value too high; maximum is 7"},  // before the curve
        {"show qos queue2priomap queue=8", "Parameter QUEUE, value too high; maximum is 7"},
        {"show qos dscpmap dscp=63-64", "Parameter DSCP, value too high; maximum is 63"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "not found")) << c.line << said;
    }
    const std::string queue = Run("show qos queue2priomap queue=3");
    EXPECT_TRUE(Says(queue, " DSCP-based QOS Remarking Parameters")) << queue;
    EXPECT_EQ(Count(queue, "\r\n Queue "), 1u) << queue;
    EXPECT_TRUE(Says(queue, "\r\n Queue 3")) << queue;
    EXPECT_EQ(Count(Run("show qos queue2priomap"), "\r\n Queue "), 8u);
}

TEST_F(qosShowCmdTest, DscpMapTables)
{
    const std::string both = Run("show qos dscpmap", 0);
    EXPECT_EQ(both, Run("show qos dscpmap=none", 0));
    EXPECT_EQ(Count(both, " DSCP/Markvalue "), 128u);
    EXPECT_TRUE(Says(both, " DSCP-based QOS Marking Parameters")) << both;
    EXPECT_TRUE(Says(both, " DSCP-based QOS Remarking Parameters")) << both;

    const std::string one = Run("show qos dscpmap=premarking dscp=0");
    EXPECT_TRUE(Says(one, " DSCP-based QOS Marking Parameters")) << one;
    EXPECT_FALSE(Says(one, "Remarking")) << one;
    EXPECT_EQ(Count(one, " DSCP/Markvalue "), 1u) << one;
    EXPECT_TRUE(Says(one, " DSCP/Markvalue 0")) << one;
    EXPECT_TRUE(Says(one, "   NewDSCP")) << one;
    EXPECT_EQ(Count(Run("show qos dscpmap=remarking dscp=1-3,7"), " DSCP/Markvalue "), 4u);
}

TEST_F(qosShowCmdTest, GlobalTablesAndFabric)
{
    const std::string prio = Run("show qos prio2queuemap", 0);
    EXPECT_TRUE(Says(prio, " Vlan Tag user Priority to Queue Mapping")) << prio;
    EXPECT_FALSE(Says(prio, "Operation successful")) << prio;
    EXPECT_TRUE(Says(Run("show qos defaultpriority", 0), " QOS Queue to Vlan Tag User Priority Mapping"));
    RealChip();  // board 255's devices answer that they have a fabric
    const std::string fabric = Run("show qos fabric", 0);
    EXPECT_TRUE(Says(fabric, " QOS settings on the Fabric")) << fabric;
    EXPECT_TRUE(Says(fabric, "     Egress Queue    Fabric Queue")) << fabric;
    EXPECT_EQ(Count(fabric, "     Scheduler .................... Strict Priority"), 4u) << fabric;
    // These keywords take no value.
    EXPECT_FALSE(Says(Run("show qos fabric=1"), "QOS settings on the Fabric"));
}

TEST_F(qosShowCmdTest, CommandTracesFollowTheDisplay)
{
    CommandTraces();
    const std::string said = Run("show qos dscpmap=premarking dscp=0,5");
    EXPECT_TRUE(Says(said, "\r\nQOS   CMD:dscp[0] = 0")) << said;
    EXPECT_TRUE(Says(said, "\r\nQOS   CMD:dscp[5] = 5")) << said;
    const size_t trace = said.find("\r\nQOS   CMD:dscpMap = PREMARKING specific");
    ASSERT_NE(trace, std::string::npos) << said;
    EXPECT_LT(said.find(" DSCP/Markvalue 5"), trace);
    EXPECT_TRUE(Says(Run("show qos dscpmap"), "\r\nQOS   CMD:dscpMap = ALL specific"));
    EXPECT_TRUE(Says(Run("show qos dscpmap=remarking"), "\r\nQOS   CMD:dscpMap = REMARKING specific"));
    const std::string queue = Run("show qos queue2priomap queue=6");
    EXPECT_TRUE(Says(queue, "\r\nQOS   CMD:queue[6] = 6\r\n DSCP-based QOS Remarking Parameters")) << queue;
    EXPECT_TRUE(Says(queue, "\r\nQOS   CMD:queue2PrioMap specific")) << queue;
    EXPECT_TRUE(Says(Run("show qos red=1 queue=3"), "\r\nQOS   CMD:redQueue[3] = 3"));
}

}  // namespace
