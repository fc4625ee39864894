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
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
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
    EXPECT_TRUE(Says(Run("show qos red=2 queue=3"), "\r\nQOS   CMD:redQueue[3] = 3"));
}

}  // namespace
