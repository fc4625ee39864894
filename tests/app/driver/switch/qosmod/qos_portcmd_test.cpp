// SET QOS PORT through the command parser: a policy given twice, a port of
// a QoS port group, the queue settings, the rollback when a port refuses
// the policy, and the egress queue settings with their rounding and checks.
#include <gtest/gtest.h>

#include <string>

#include "class.h"
#include "classcmd.h"
#include "cmd_driver.h"
#include "qos_module_unit.h"
#include "qosdata.h"
#include "qosport.h"
#include "switrunk.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class qosPortCmdTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        classInit();
        for (const char *line : {"create classifier=1 ipdscp=46", "create qos flowgroup=1",
                                 "add qos flowgroup=1 classifier=1", "create qos trafficclass=1 maxbandwidth=1000kbps",
                                 "add qos trafficclass=1 flowgroup=1", "create qos policy=1",
                                 "add qos policy=1 trafficclass=1"})
            ASSERT_NE(Run(line).find("Operation successful"), std::string::npos) << line;
        Seen().clear();
    }
    void TearDown() override
    {
        for (uint32_t display = 1; display <= 4; ++display) {
            switchPortT *port = switchPortGet(Port(display));
            port->trunkMember = 0;
            port->trunk = nullptr;
            switchPortSetPortGroup(Port(display), 0);
        }
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
            utlListDestroy(switchTrunkList_g);
            switchTrunkList_g = nullptr;
        }
        qosDebugOutput_g = 0;
        qosModuleTest::TearDown();
        classInit();
    }
    // Ports 1 to 4 as one trunk group.
    void Trunk()
    {
        trunk_ = switchTrunkT{};
        trunk_.groupId = 1;
        trunk_.tgid = 1;
        for (uint32_t display = 1; display <= 4; ++display) {
            switchPortMapAddPort(&trunk_.memberMap, Port(display));
            switchPortGet(Port(display))->trunkMember = 1;
            switchPortGet(Port(display))->trunk = &trunk_;
        }
        switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    }
    switchTrunkT trunk_{};
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    static uint32_t PolicyOf(uint32_t display)
    {
        const qosPortLinkT *link = qosPortLinkFind(qosKey(Port(display)));
        return link == nullptr ? QOS_NONE : qosNumber(link->policy);
    }
};

TEST_F(qosPortCmdTest, APolicyGivenTwiceIsReportedAndStillSucceeds)
{
    EXPECT_TRUE(Has(Run("set qos port=1 policy=1"), "Operation successful"));
    EXPECT_EQ(PolicyOf(1), 1u);
    Seen().clear();
    const std::string again = Run("set qos port=1 policy=1");
    EXPECT_TRUE(Has(again, "Policy 1 has already been assigned to PORT 1")) << again;
    EXPECT_TRUE(Has(again, "Operation successful"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Has(Run("set qos port=1 policy=none"), "Operation successful"));
    EXPECT_EQ(PolicyOf(1), QOS_NONE);
}

// A trunk takes the policy once, through its first selected member.
TEST_F(qosPortCmdTest, ATrunkTakesThePolicyThroughItsFirstMember)
{
    Trunk();
    qosDebugFlags_g = QOS_DEBUG_COMMAND;
    qosDebugOutput_g = CONSOLE;
    const std::string out = Run("set qos port=1-4 policy=1");
    EXPECT_TRUE(Has(out, "Operation successful")) << out;
    for (uint32_t display = 2; display <= 4; ++display)
        EXPECT_TRUE(Has(out, "port " + std::to_string(display) + " skipped, not first in trunk")) << out;
    EXPECT_FALSE(Has(out, "port 1 skipped"));
    for (uint32_t display = 1; display <= 4; ++display)
        EXPECT_EQ(PolicyOf(display), 1u) << display;
    // From the second member on, port 2 leads the selection.
    ASSERT_TRUE(Has(Run("set qos port=1-4 policy=none"), "Operation successful"));
    EXPECT_FALSE(Has(Run("set qos port=2-4 policy=1"), "port 2 skipped"));
}

TEST_F(qosPortCmdTest, ATrunkSplitAcrossPortGroupsChangesNothing)
{
    Trunk();
    ASSERT_GE(switchPortSetPortGroup(Port(3), 7), 0);
    const std::string out = Run("set qos port=1 policy=1 defaultqueue=5");
    EXPECT_TRUE(Has(out, "Trunk members are not all in the same port group")) << out;
    EXPECT_EQ(PolicyOf(1), QOS_NONE);
    EXPECT_EQ(qosHwSettings_g.portQueue[Port(1)].defaultQueue, 2u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(qosPortCmdTest, APortOfAPortGroupTakesNoPolicyOfItsOwn)
{
    qosPortGroupParamsT params{};
    params.number = 2;
    params.policy = QOS_NOT_SET;
    switchPortMapAddPort(&params.portMap, Port(5));
    ASSERT_GE(qosPortGroupCreateWithParams(&params), 0);
    const std::string out = Run("set qos port=5 policy=1");
    EXPECT_TRUE(Has(out, "Port 5 belongs to port group 2.  Cannot assign policy to single port")) << out;
    EXPECT_FALSE(Has(out, "Operation successful"));
    EXPECT_EQ(PolicyOf(5), QOS_NONE);
}

TEST_F(qosPortCmdTest, QueueSettingsLeaveWhatTheLineDoesNotName)
{
    ASSERT_TRUE(Has(Run("set qos port=5 forcedefqueue=on"), "Operation successful"));
    Seen().clear();
    ASSERT_TRUE(Has(Run("set qos port=5 defaultqueue=6 red=none"), "Operation successful"));
    for (const qosSeenT &seen : Sent())
        EXPECT_NE(seen.info.parameter, 1201u) << "the forced queue was not on the line";
    const qosPortQueueT &settings = qosHwSettings_g.portQueue[Port(5)];
    EXPECT_EQ(settings.defaultQueue, 6u);
    EXPECT_EQ(settings.forceDefaultQueue, 1u);
    EXPECT_EQ(settings.redId, QOS_NONE);
    EXPECT_EQ(qosHwSettings_g.portQueue[Port(4)].defaultQueue, 2u);
}

// The chip refuses the policy on the third port: the two before it lose
// it again and the command reports the failure.
TEST_F(qosPortCmdTest, APortRefusingThePolicyTakesItOffThePortsBefore)
{
    const absPortNumT refusing = Port(3);
    Answer() = [refusing](uint32_t, const swmxQosInfoT &info) {
        return info.port == refusing && info.action == SWMX_QOS_ADD ? -1 : 0;
    };
    const std::string out = Run("set qos port=1-4 policy=1");
    EXPECT_TRUE(Has(out, "QOS Operation Failed")) << out;
    for (uint32_t display = 1; display <= 4; ++display)
        EXPECT_EQ(PolicyOf(display), QOS_NONE) << display;
    const qosPolicyT *policy = qosPolicyFind(qosKey(1));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(utlListCountGet(policy->ports), 0u);
}

TEST_F(qosPortCmdTest, EgressQueueLengthsRoundUpToSixteen)
{
    std::string out = Run("set qos port=all egressqueue length=100");
    EXPECT_TRUE(Has(out, "Parameter LENGTH, value has been rounded to 112")) << out;
    EXPECT_TRUE(Has(out, "Operation successful"));
    absPortNumT cursor = 0x0FFFFFFF;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (port >= QOS_PORT_TABLE_SIZE)
            continue;
        for (uint32_t q = 0; q < QOS_QUEUES; ++q)
            EXPECT_EQ(qosHwSettings_g.portEgressQueue[port][q].length, 112u) << port << " " << q;
    }
    out = Run("set qos port=3 egressqueue=1 length=20");
    EXPECT_TRUE(Has(out, "Parameter LENGTH, value has been rounded to 32")) << out;
    EXPECT_EQ(qosHwSettings_g.portEgressQueue[Port(3)][1].length, 32u);
    EXPECT_EQ(qosHwSettings_g.portEgressQueue[Port(3)][2].length, 112u);
}

TEST_F(qosPortCmdTest, EgressQueueChecksComeBeforeAnyChange)
{
    std::string out = Run("set qos port=1 egressqueue=2");
    EXPECT_TRUE(Has(out, "at least one of LENGTH, MAXBANDWIDTH, SCHEDULER or WRRWEIGHT")) << out;
    out = Run("set qos port=1 egressqueue=2,8 wrrweight=30");
    EXPECT_TRUE(Has(out, "Parameter EGRESSQUEUE, value too high; maximum is 7")) << out;
    EXPECT_EQ(qosHwSettings_g.portEgressQueue[Port(1)][2].wrrWeight, 6u);
    EXPECT_TRUE(Sent().empty());
    out = Run("set qos port=1 egressqueue=2,5 scheduler=wrr2 wrrweight=30 maxbandwidth=2000kbps");
    EXPECT_TRUE(Has(out, "Operation successful")) << out;
    const qosEgressQueueT &queue = qosHwSettings_g.portEgressQueue[Port(1)][5];
    EXPECT_EQ(queue.scheduler, 2u);
    EXPECT_EQ(queue.wrrWeight, 30u);
    EXPECT_NE(queue.maxBandwidth, QOS_NONE);
}

}  // namespace
