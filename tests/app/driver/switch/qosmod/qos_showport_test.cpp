// SHOW QOS PORT through the command parser: the ports and queues chosen,
// a queue out of range, the port display that fails partway, and a user
// session's right to look.
#include <gtest/gtest.h>

#include <string>

#include "qos_cmd_unit.h"
#include "qosmsg.h"

namespace {

using qosShowPortTest = qosCmdTest;

TEST_F(qosShowPortTest, PortsAndQueuesChosen)
{
    const std::string said = Run("show qos port=1-4 egressqueue=0,7", 0);
    EXPECT_EQ(Count(said, " QOS Port Configuration"), 4u) << said;
    for (const char *port : {" Port ....................... 1", " Port ....................... 4"})
        EXPECT_TRUE(Says(said, port)) << said;
    EXPECT_FALSE(Says(said, " Port ....................... 5")) << said;
    EXPECT_EQ(Count(said, "  Egress Queue 0"), 4u) << said;
    EXPECT_EQ(Count(said, "  Egress Queue 7"), 4u) << said;
    EXPECT_EQ(Count(said, "    Status ...."), 8u) << said;
    EXPECT_FALSE(Says(said, "Operation successful")) << said;

    const std::string plain = Run("show qos port=2", 0);
    EXPECT_EQ(Count(plain, "    Status ...."), 8u) << plain;
    EXPECT_TRUE(Says(plain, " Default Queue .............. 2")) << plain;

    // ALL walks every port of the switch, in its order.
    const std::string all = Run("show qos port=all");
    EXPECT_GT(Count(all, " QOS Port Configuration"), 4u);
    EXPECT_LT(all.find(" Port ....................... 1\r"), all.find(" Port ....................... 2\r"));
}

TEST_F(qosShowPortTest, RefusedValues)
{
    EXPECT_TRUE(Says(Run("show qos port=1 egressqueue=8"), "Parameter EGRESSQUEUE, value too high; maximum is 7"));
    // EGRESSQUEUE of SHOW QOS PORT needs its queues.
    EXPECT_FALSE(Says(Run("show qos port=1 egressqueue"), "QOS Port Configuration"));
    EXPECT_FALSE(Says(Run("show qos port"), "QOS Port Configuration"));
    EXPECT_TRUE(Says(Run("show qos port=1 egressqueue=1 egressqueue=2"),
                     "Parameter EGRESSQUEUE was incorrectly entered twice on the command line"));
}

TEST_F(qosShowPortTest, HelpAfterThePortValue)
{
    const std::string help = Run("show qos port=1 ?", 0);
    EXPECT_TRUE(Says(help, " EGRessqueue ")) << help;
    EXPECT_TRUE(Says(help, " COUnters ")) << help;
    EXPECT_TRUE(Says(help, " <enter>")) << help;
    EXPECT_FALSE(Says(help, "QOS Port Configuration")) << help;
}

// A port whose policy record cannot be found ends the display there.
TEST_F(qosShowPortTest, AFailedPortEndsTheDisplay)
{
    Ok({"create qos policy=1", "set qos port=2 policy=1"});
    qosPortLinkT *link = qosPortLinkFind(qosKey(switchPortGetAbsPortNum(2)));
    ASSERT_NE(link, nullptr);
    const uint32_t policy = link->policy;
    link->policy = qosKey(200);
    const std::string said = Run("show qos port=1-3", 0);
    link->policy = policy;
    EXPECT_TRUE(Says(said, " Port ....................... 1")) << said;
    EXPECT_TRUE(Says(said, " Port ....................... 2")) << said;
    EXPECT_FALSE(Says(said, " Port ....................... 3")) << said;
    EXPECT_TRUE(Says(said, "QOS Operation Failed")) << said;
}

TEST_F(qosShowPortTest, TracesEachPortWithCommandDebug)
{
    qosDebugFlags_g = QOS_DEBUG_COMMAND;
    qosDebugOutput_g = 16;
    const std::string said = Run("show qos port=2-3 egressqueue=5");
    EXPECT_TRUE(Says(said, "\r\nQOS   CMD:egressQueue[5] = 5")) << said;
    EXPECT_TRUE(Says(said, "\r\nQOS   CMD:port = 2 specific")) << said;
    EXPECT_TRUE(Says(said, "\r\nQOS   CMD:port = 3 specific")) << said;
    qosDebugFlags_g = 0;
    qosDebugOutput_g = 0;
}

}  // namespace
