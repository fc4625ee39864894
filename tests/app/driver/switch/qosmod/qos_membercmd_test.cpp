// ADD, DELETE and DESTROY QOS typed at the console: members in and out of
// flow groups, traffic classes and policies (once each, in list order,
// taken out again when the chip refuses part-way) and the destroy checks.
#include <gtest/gtest.h>

#include <string>

#include "qos.h"
#include "qos_cmd_unit.h"
#include "qosdata.h"
#include "utllist.h"

namespace {

uint32_t classifierCount_f(uint32_t flowGroup)
{
    const qosFlowGroupT *record = qosFlowGroupFind(qosKey(flowGroup));
    return record != nullptr ? utlListCountGet(record->classifiers) : 0;
}

}  // namespace

using QosMemberCommands = qosCmdTest;

TEST_F(QosMemberCommands, ClassifiersGoInOnceAndOutAsListed)
{
    Ok({"CREATE CLASSIFIER=5 IPDSCP=46", "CREATE CLASSIFIER=6 IPDSCP=10", "CREATE CLASSIFIER=7 UDPDPORT=5001",
        "CREATE QOS FLOWGROUP=1"});
    std::string said = Run("ADD QOS FLOWGROUP=1 CLASSIFIER=6,6");
    EXPECT_TRUE(Says(said, "Info (1099268): Some or all specified classifiers already bound to flow group")) << said;
    EXPECT_TRUE(Says(said, "Operation successful")) << said;
    EXPECT_EQ(classifierCount_f(1), 1u);

    const struct {
        const char *line;
        const char *said;
    } refused[] = {
        {"ADD QOS FLOWGROUP=1", "The following syntax error was detected while parsing a parameter:\r\n \"CLASSIFIER\""},
        {"ADD QOS FLOWGROUP=2 CLASSIFIER=5", "FLOWGROUP 2 not found"},
        {"ADD QOS FLOWGROUP=1 CLASSIFIER=5,8", "CLASSIFIER 8 not found"},
        {"ADD QOS FLOWGROUP=1 CLASSIFIER=5,6", "CLASSIFIER 6 already exists"},
        {"DELETE QOS FLOWGROUP=1 CLASSIFIER=6,8", "CLASSIFIER 8 not found"},
        {"DELETE QOS FLOWGROUP=1 CLASSIFIER=6,10000", "Parameter CLASSIFIER, value too high; maximum is 9999"},
        {"ADD QOS FLOWGROUP=1 CLASSIFIER=0", "Parameter CLASSIFIER, value too low; minimum is 1"},
    };
    for (const auto &c : refused) {
        said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
    }
    EXPECT_EQ(classifierCount_f(1), 1u);
    EXPECT_EQ(qosFlowGroupClassifierIsMember(1, 6), 1u);

    Ok({"ADD QOS FLOWGROUP=1 CLASSIFIER=5"});
    said = Run("DELETE QOS FLOWGROUP=1 CLASSIFIER=5,7");
    EXPECT_TRUE(Says(said, "Info (1099269): Some or all of the specified CLASSIFIER items were already in the "
                           "requested state")) << said;
    EXPECT_TRUE(Says(said, "Operation successful")) << said;
    EXPECT_EQ(qosFlowGroupClassifierIsMember(1, 5), 0u);
    EXPECT_EQ(qosFlowGroupClassifierIsMember(1, 6), 1u);
    Ok({"ADD QOS FLOWGROUP=1 CLASSIFIER=5,7", "DELETE QOS FLOWGROUP=1 CLASSIFIER=ALL"});
    EXPECT_EQ(classifierCount_f(1), 0u);
    // No user left on the rules: they can be destroyed.
    Ok({"DESTROY CLASSIFIER=5", "DESTROY CLASSIFIER=6"});
}

// A policy on port 1 makes every addition reach the chip; a refusal
// part-way takes out what the line had added and leaves no classifier
// rule in use.
TEST_F(QosMemberCommands, ARefusalPartWayTakesTheLinesAdditionsOutAgain)
{
    Ok({"CREATE CLASSIFIER=5 IPDSCP=46", "CREATE CLASSIFIER=6 IPDSCP=10", "CREATE QOS POLICY=1",
        "CREATE QOS TRAFFICCLASS=1", "CREATE QOS FLOWGROUP=1-2", "ADD QOS POLICY=1 TRAFFICCLASS=1",
        "SET QOS PORT=1 POLICY=1"});

    Answer() = qosCmdRefuseAdd(QOS_PID_FLOW_GROUP, 2);
    std::string said = Run("ADD QOS TRAFFICCLASS=1 FLOWGROUP=1,2");
    Answer() = nullptr;
    EXPECT_TRUE(Says(said, "QOS Operation Failed")) << said;
    for (uint32_t fg = 1; fg <= 2; ++fg) {
        uint32_t owner = 0;
        EXPECT_EQ(qosFlowGroupTrafficClassGet(fg, &owner), 0u) << fg;
    }

    Ok({"ADD QOS TRAFFICCLASS=1 FLOWGROUP=1"});
    Answer() = qosCmdRefuseAdd(QOS_PID_CLASSIFIER, 2);
    said = Run("ADD QOS FLOWGROUP=1 CLASSIFIER=5,6");
    Answer() = nullptr;
    EXPECT_TRUE(Says(said, "QOS Operation Failed")) << said;
    EXPECT_EQ(classifierCount_f(1), 0u);
    Ok({"DESTROY CLASSIFIER=5"});

    said = Run("DELETE QOS TRAFFICCLASS=1 FLOWGROUP=1,2");
    EXPECT_TRUE(Says(said, "Info (1099269): Some or all of the specified FLOWGROUP items")) << said;
    EXPECT_EQ(qosTrafficClassHasFlowGroup(1, 1), 0u);
    Ok({"DELETE QOS POLICY=1 TRAFFICCLASS=ALL"});
    EXPECT_EQ(qosPolicyHasTrafficClass(1, 1), 0u);
}

TEST_F(QosMemberCommands, DestroyChecksEveryNumberFirst)
{
    Ok({"CREATE QOS POLICY=1-2", "CREATE QOS TRAFFICCLASS=1", "CREATE QOS FLOWGROUP=1-3"});
    const struct {
        const char *line;
        const char *said;
    } refused[] = {
        {"DESTROY QOS POLICY=300", "Parameter POLICY, value too high; maximum is 255"},
        {"DESTROY QOS RED=1", "Parameter RED, value too low; minimum is 2"},
        {"DESTROY QOS TRAFFICCLASS=1,2", "TRAFFICCLASS 2 not found"},
        {"DESTROY QOS FLOWGROUP=1,1024", "Parameter FLOWGROUP, value too high; maximum is 1023"},
    };
    for (const auto &c : refused) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
    }
    EXPECT_EQ(qosTrafficClassExists(1), 1u);
    EXPECT_EQ(qosFlowGroupExists(1), 1u);

    // An operator curve goes; a per-speed default stays (board 255 has one
    // port speed: curve 3 stands in as the 10 Gbit/s ports' default).
    qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1];
    qosRedTemplatesInit(templates);
    for (uint32_t red = 3; red <= QOS_RED_CURVE_MAX; ++red) {
        qosRedCurveParamsT curve = templates[QOS_SPEED_CLASSES];
        curve.number = red;
        ASSERT_EQ(qosRedCurveExists(red), 0u) << red;
        ASSERT_GE(qosRedCurveCreateWithParams(0, &curve), 0) << red;
    }
    const uint32_t tenGig = QOS_SPEED_CLASSES - 1;
    ASSERT_EQ(qosRedSpeedDefault_f[tenGig], nullptr);
    qosRedSpeedDefault_f[tenGig] = qosRedCurveFind(qosKey(3));
    const std::string said = Run("DESTROY QOS RED=4,3");
    qosRedSpeedDefault_f[tenGig] = nullptr;
    EXPECT_TRUE(Says(said, "Error (3099280): Cannot destroy default RED curve 3")) << said;
    EXPECT_EQ(qosRedCurveExists(4), 1u);
    Ok({"DESTROY QOS RED=4,3", "DESTROY QOS POLICY=1-2", "DESTROY QOS FLOWGROUP=ALL"});
    EXPECT_EQ(qosRedCurveExists(3), 0u);
    EXPECT_EQ(qosRedCurveExists(4), 0u);
    EXPECT_EQ(qosPolicyGetFirst(), nullptr);
    EXPECT_EQ(qosFlowGroupGetFirst(), nullptr);
    EXPECT_EQ(qosTrafficClassExists(1), 1u);
}

// Ingress filtering on a policy's ports follows whether one of its classes
// disables the VLAN on a storm: a class's new storm action, the class
// joining and leaving the policy (one by one or all at once).
TEST_F(QosMemberCommands, PolicyPortsFilterIngressWhileAClassDisablesTheVlan)
{
    const switchPortT *port = switchPortGet(switchPortGetAbsPortNum(1));
    ASSERT_NE(port, nullptr);
    Ok({"CREATE QOS POLICY=1", "CREATE QOS TRAFFICCLASS=1-2", "ADD QOS POLICY=1 TRAFFICCLASS=1",
        "SET QOS PORT=1 POLICY=1"});
    ASSERT_EQ(port->ingressFilter, 0u);
    Ok({"SET QOS TRAFFICCLASS=1-2 STORMACTION=VLANDISABLE"});
    EXPECT_NE(port->ingressFilter, 0u);
    Ok({"DELETE QOS POLICY=1 TRAFFICCLASS=1"});
    EXPECT_EQ(port->ingressFilter, 0u);
    Ok({"ADD QOS POLICY=1 TRAFFICCLASS=1-2"});
    EXPECT_NE(port->ingressFilter, 0u);
    Ok({"DELETE QOS POLICY=1 TRAFFICCLASS=ALL"});
    EXPECT_EQ(port->ingressFilter, 0u);
}
