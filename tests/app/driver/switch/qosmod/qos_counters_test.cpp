// SHOW and RESET QOS PORT and PORTGROUP ... COUNTERS through the command
// parser: the refusals made before anything is shown or reset, the egress
// queue lengths in any enhanced mode, the ports and traffic classes a line
// picks, the port group's first port and the group heading, and who may
// reset.
#include <gtest/gtest.h>

#include <string>

#include "qos_cmd_unit.h"
#include "qosdata.h"
#include "qosport.h"
#include "swi.h"

namespace {

constexpr uint32_t QUERY_EGRESS_COUNTERS = 1304;
constexpr uint32_t DEFAULT_CLASS_COUNTERS = 29;
constexpr uint32_t CLASS_COUNTERS = 126;
// What the chip answers when it has no room: the module's -99.
constexpr int32_t CHIP_FULL = -193;

class qosCountersTest : public qosCmdTest {
protected:
    void SetUp() override
    {
        qosCmdTest::SetUp();
        savedMode_ = switchSettings_g.enhancedMode;
        switchSettings_g.enhancedMode = 1;
        // Policy 1 "edge" holds traffic class 1 and is on port 1; traffic
        // class 2 exists outside it.
        Ok({"create classifier=1 ipdscp=46", "create qos flowgroup=1", "add qos flowgroup=1 classifier=1",
            "create qos trafficclass=1 maxbandwidth=1000kbps", "add qos trafficclass=1 flowgroup=1",
            "create qos trafficclass=2", "create qos policy=1 description=edge", "add qos policy=1 trafficclass=1",
            "set qos port=1 policy=1"});
        Seen().clear();
    }
    void TearDown() override
    {
        switchSettings_g.enhancedMode = savedMode_;
        qosModuleTest::TearDown();
        classInit();
    }
    // Group 3 holds ports 5 to 8 and has policy 1.
    static void GroupThree()
    {
        qosPortGroupParamsT params{};
        params.number = 3;
        params.policy = QOS_NOT_SET;
        params.reserved = QOS_NOT_SET;
        for (uint32_t display = 5; display <= 8; ++display)
            switchPortMapAddPort(&params.portMap, switchPortGetAbsPortNum(display));
        ASSERT_EQ(qosPortGroupCreateWithParams(&params), 0);
        ASSERT_GE(qosPortGroupPolicyAttach(3, 1), 0);
    }
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // The counter messages of instance 0 as (parameter, port) pairs, in order.
    static std::vector<std::pair<uint32_t, uint32_t>> CounterMessages()
    {
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (const qosSeenT &message : Sent())
            if (message.info.parameter == DEFAULT_CLASS_COUNTERS || message.info.parameter == CLASS_COUNTERS)
                seen.emplace_back(message.info.parameter, message.info.port);
        return seen;
    }
    // The kit model from here on, port 1's policy given to it afresh.
    static void KitFromHere()
    {
        Ok({"set qos port=1 policy=none"});
        RealChip();
        Ok({"set qos port=1 policy=1"});
    }
    uint32_t savedMode_ = 0;
};

// Each line is refused with its message before any counter is shown or reset.
TEST_F(qosCountersTest, RefusalsComeBeforeAnything)
{
    struct caseT {
        uint32_t mode;
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {1, "show qos port=1 counters", "One or more parameters may be missing"},
        {1, "reset qos port=1 counters", "One or more parameters may be missing"},
        {0, "show qos port=1 counters trafficclass",
         "The SHOW QOS PORT COUNTER TRAFFICCLASS command requires the ENHANCEDMODE feature to be enabled"},
        {2, "reset qos port=1 counters trafficclass=1",
         "The SHOW QOS PORT COUNTER TRAFFICCLASS command requires the ENHANCEDMODE feature to be enabled"},
        {1, "show qos port=1 counters trafficclass=2000", "Parameter TRAFFICCLASS, value too high; maximum is 1023"},
        {1, "show qos port=1 counters trafficclass=1,5", "TRAFFICCLASS 5 not found"},
        {1, "reset qos port=1 counters trafficclass=5", "TRAFFICCLASS 5 not found"},
        {1, "show qos port=1 counters egressqueue=2,8", "Parameter EGRESSQUEUE, value too high; maximum is 7"},
        {1, "reset qos port=1 counters trafficclass trafficclass=1",
         "Parameter TRAFFICCLASS was incorrectly entered twice on the command line"},
    };
    for (const caseT &c : cases) {
        switchSettings_g.enhancedMode = c.mode;
        Seen().clear();
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.message)) << c.line << said;
        EXPECT_FALSE(Says(said, "QOS Counter Information")) << c.line << said;
        EXPECT_FALSE(Says(said, "Egress Queue Counters")) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line << said;
        EXPECT_TRUE(Seen().empty()) << c.line;
    }
}

// A group shows one block, through its first port, under the group's
// heading; a missing group of a list is named and stops the command before
// anything is shown or reset.
TEST_F(qosCountersTest, PortGroupsThroughTheirFirstPort)
{
    GroupThree();
    const std::string said = Run("show qos portgroup=3 counters trafficclass=default", 0);
    EXPECT_TRUE(Says(said, "QOS Counter Information\r\n\r\nPort Group 3:\r\n  Policy: 1\r\n")) << said;
    EXPECT_EQ(Count(said, "  Policy: "), 1u) << said;
    EXPECT_EQ(Count(said, "  Default Traffic Class:"), 1u) << said;
    EXPECT_TRUE(Says(Run("show qos portgroup counters trafficclass"), "Port Group 3:"));

    for (const char *line : {"show qos portgroup=3,4 counters trafficclass",
                             "reset qos portgroup=3,4 counters trafficclass"}) {
        Seen().clear();
        const std::string refused = Run(line);
        EXPECT_TRUE(Says(refused, "PORTGROUP 4 not found")) << line << refused;
        EXPECT_FALSE(Says(refused, "QOS Counter Information")) << line << refused;
        EXPECT_FALSE(Says(refused, "have had their counters reset")) << line << refused;
        EXPECT_FALSE(Says(refused, "Operation successful")) << line << refused;
        EXPECT_TRUE(Seen().empty()) << line;
    }
}

// The queue lengths need no enhanced mode; only the asked queues are
// printed, with the kit's lengths and maxima.
TEST_F(qosCountersTest, EgressQueuesOfTheNamedPorts)
{
    switchSettings_g.enhancedMode = 0;
    RealChip();
    const std::string said = Run("show qos port=1,3 counters egressqueue=2,5", 0);
    EXPECT_TRUE(Says(said, "\r\nPort 1 Egress Queue Counters:\r\n  Port queue length ......... ")) << said;
    EXPECT_TRUE(Says(said, "\r\nPort 3 Egress Queue Counters:\r\n")) << said;
    EXPECT_FALSE(Says(said, "Port 2 Egress")) << said;
    EXPECT_EQ(Count(said, "  Egress queue length:\r\n"), 2u) << said;
    EXPECT_EQ(Count(said, "    Queue 2 ................. "), 2u) << said;
    EXPECT_EQ(Count(said, "    Queue 5 ................. "), 2u) << said;
    EXPECT_EQ(Count(said, "    Queue "), 4u) << said;
    EXPECT_FALSE(Says(said, "(maximum 0)")) << said;
    EXPECT_TRUE(Says(said, "Operation successful")) << said;

    // Without a value all eight queues; TRAFFICCLASS beside it is ignored.
    const std::string every = Run("show qos port=2 counters egressqueue trafficclass=5", 0);
    EXPECT_EQ(Count(every, "    Queue "), 8u) << every;
    EXPECT_LT(every.find("    Queue 0 "), every.find("    Queue 7 ")) << every;
}

// A refused query stops the walk at that port: -99 silently, else message 257.
TEST_F(qosCountersTest, RefusedQueueQueryStopsTheWalk)
{
    for (const int32_t refusal : {QOS_FAILED, CHIP_FULL}) {
        uint32_t asked = 0;
        Answer() = [&](uint32_t instance, const swmxQosInfoT &info) -> int32_t {
            if (instance != 0 || info.parameter != QUERY_EGRESS_COUNTERS)
                return 0;
            return ++asked == 2 ? refusal : 0;
        };
        const std::string said = Run("show qos port=1-3 counters egressqueue=0");
        EXPECT_TRUE(Says(said, "Port 1 Egress Queue Counters:")) << said;
        EXPECT_FALSE(Says(said, "Port 2 Egress Queue Counters:")) << said;
        EXPECT_FALSE(Says(said, "Port 3 Egress Queue Counters:")) << said;
        EXPECT_EQ(Says(said, "QOS Operation Failed"), refusal != CHIP_FULL) << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << said;
    }
}

// Only ports with a link record print a block; the closing text tells ALL
// from a named list when none has one.
TEST_F(qosCountersTest, PortsWithoutPolicyPrintNothing)
{
    const std::string said = Run("show qos port=1-4 counters trafficclass", 0);
    EXPECT_TRUE(Says(said, "QOS Counter Information\r\n\r\nPort 1:\r\n  Policy: 1\r\n  Description: edge\r\n\r\n"))
        << said;
    EXPECT_FALSE(Says(said, "Port 2:")) << said;
    EXPECT_FALSE(Says(said, "Nothing to display")) << said;

    EXPECT_TRUE(Says(Run("show qos port=2-4 counters trafficclass"),
                     "Nothing to display, none of the specified ports have policies attached.\r\n"));
    Ok({"set qos port=1 policy=none"});
    const std::string all = Run("show qos port=all counters trafficclass");
    EXPECT_TRUE(Says(all, "Nothing to display, there are no ports with policies attached.\r\n")) << all;
    EXPECT_TRUE(Says(all, "Operation successful")) << all;
}

// TRAFFICCLASS alone shows every class of the policy and then its default
// class; DEFAULT the default class only; a list the listed classes only.
TEST_F(qosCountersTest, ClassesPickedOfThePolicy)
{
    KitFromHere();
    Ok({"add qos policy=1 trafficclass=2"});
    struct caseT {
        const char *line;
        bool classOne, classTwo, defaultClass;
    };
    const caseT cases[] = {
        {"show qos port=1 counters trafficclass", true, true, true},
        {"show qos port=1 counters trafficclass=all", true, true, true},
        {"show qos port=1 counters trafficclass=default", false, false, true},
        {"show qos port=1 counters trafficclass=2", false, true, false},
    };
    for (const caseT &c : cases) {
        const std::string said = Run(c.line, 0);
        EXPECT_EQ(Says(said, "  Traffic Class 1:\r\n    Aggregate Bytes .............. "), c.classOne) << c.line << said;
        EXPECT_EQ(Says(said, "  Traffic Class 2:\r\n"), c.classTwo) << c.line << said;
        EXPECT_EQ(Says(said, "  Default Traffic Class:\r\n    Aggregate Bytes .............. "), c.defaultClass)
            << c.line << said;
        EXPECT_FALSE(Says(said, "ERROR")) << c.line << said;
        EXPECT_TRUE(Says(said, "Operation successful")) << c.line << said;
    }
    // The default class comes after the policy's classes.
    const std::string every = Run("show qos port=1 counters trafficclass");
    EXPECT_LT(every.find("  Traffic Class 1:"), every.find("  Default Traffic Class:")) << every;
}

// A counter read that fails is shown as such at its port, the walk goes on
// to the next port, and the command does not report success. (The recorder
// answers without filling the counters: every read fails.)
TEST_F(qosCountersTest, FailedReadIsNotReportedAsSuccess)
{
    Ok({"set qos port=2 policy=1"});
    const std::string said = Run("show qos port=1-2 counters trafficclass=default");
    EXPECT_TRUE(Says(said, "Port 1:")) << said;
    EXPECT_TRUE(Says(said, "    **ERROR retrieving stats**")) << said;
    EXPECT_TRUE(Says(said, "Port 2:")) << said;
    EXPECT_TRUE(Says(said, "QOS Operation Failed")) << said;
    EXPECT_FALSE(Says(said, "Operation successful")) << said;

    Ok({"set qos port=2 policy=none"});
    KitFromHere();
    Ok({"set qos port=2 policy=1"});
    const std::string good = Run("show qos port=1-2 counters trafficclass=default");
    EXPECT_FALSE(Says(good, "ERROR")) << good;
    EXPECT_TRUE(Says(good, "Operation successful")) << good;
}

// RESET clears what the line picks, at the ports with a policy only.
TEST_F(qosCountersTest, ResetClearsWhatTheLinePicks)
{
    Ok({"add qos policy=1 trafficclass=2"});
    const uint32_t one = switchPortGetAbsPortNum(1);
    using pairsT = std::vector<std::pair<uint32_t, uint32_t>>;
    struct caseT {
        const char *line;
        pairsT cleared;
    };
    const caseT cases[] = {
        {"reset qos port=1-4 counters trafficclass",
         {{CLASS_COUNTERS, one}, {CLASS_COUNTERS, one}, {DEFAULT_CLASS_COUNTERS, one}}},
        {"reset qos port=all counters trafficclass=default", {{DEFAULT_CLASS_COUNTERS, one}}},
        {"reset qos port=1 counters trafficclass=2", {{CLASS_COUNTERS, one}}},
    };
    for (const caseT &c : cases) {
        Seen().clear();
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, "Operation successful")) << c.line << said;
        EXPECT_FALSE(Says(said, "have had their counters reset")) << c.line << said;
        EXPECT_EQ(CounterMessages(), c.cleared) << c.line;
    }
}

// A list none of whose classes the port's policy holds says so.
TEST_F(qosCountersTest, ListedClassesOutsideThePolicy)
{
    const std::string said = Run("show qos port=1 counters trafficclass=2");
    EXPECT_TRUE(Says(said, "  Policy: 1\r\n  Description: edge\r\n\r\nNo specified Traffic Classes are attached.\r\n\r\n"))
        << said;
}

// Without any policy or traffic class there is nothing to show.
TEST_F(qosCountersTest, NoObjectsAtAll)
{
    qosPurge(0);
    const std::string said = Run("show qos port=1 counters trafficclass");
    EXPECT_TRUE(Says(said, "There are no traffic classes to display")) << said;
    EXPECT_FALSE(Says(said, "QOS Counter Information")) << said;
}

// RESET ... TRAFFICCLASS=list checks the list only at a port with a policy.
TEST_F(qosCountersTest, ResetChecksTheListAtAPortWithAPolicy)
{
    const std::string said = Run("reset qos port=2-4 counters trafficclass=5");
    EXPECT_TRUE(Says(said, "Operation successful")) << said;
    EXPECT_FALSE(Says(said, "not found")) << said;
}

// A port group resets through its first port and says so once.
TEST_F(qosCountersTest, PortGroupResetThroughItsFirstPort)
{
    GroupThree();
    qosDebugFlags_g = QOS_DEBUG_COMMAND;
    qosDebugOutput_g = 16;
    const std::string said = Run("reset qos portgroup=3 counters trafficclass");
    qosDebugFlags_g = 0;
    qosDebugOutput_g = 0;
    EXPECT_EQ(Count(said, "All ports in port group 3 have had their counters reset"), 1u) << said;
    EXPECT_TRUE(Says(said, "\r\nQOS  INFO:Using port 5 from group 3\r\n")) << said;
    EXPECT_TRUE(Says(said, "Operation successful")) << said;

    const std::string all = Run("reset qos portgroup=all counters trafficclass=default");
    EXPECT_EQ(Count(all, "All ports in port group 3 have had their counters reset"), 1u) << all;
}

// RESET is a manager's command; SHOW a user's.
TEST_F(qosCountersTest, ResetNeedsManager)
{
    const std::string said = Run("reset qos port=1 counters trafficclass", 0);
    EXPECT_FALSE(Says(said, "Operation successful")) << said;
    EXPECT_TRUE(Says(Run("show qos port=1 counters trafficclass", 0), "QOS Counter Information"));
}

}  // namespace
