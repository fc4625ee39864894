// CREATE and SET QOS POLICY, TRAFFICCLASS and FLOWGROUP typed at the
// console: what a CREATE stores, that a SET changes only what its line
// gives, and the refusals that leave every object as it was.
#include <gtest/gtest.h>

#include <string>

#include "qos.h"
#include "qos_cmd_unit.h"

namespace {

const qosTrafficClassParamsT &classOf_f(uint32_t number)
{
    static const qosTrafficClassParamsT none{};
    const qosTrafficClassT *record = qosTrafficClassFind(qosKey(number));
    EXPECT_NE(record, nullptr) << number;
    return record != nullptr ? record->p : none;
}

}  // namespace

using QosObjectCommands = qosCmdTest;

TEST_F(QosObjectCommands, CreateStoresDefaultsAndSetOnlyWhatItsLineGives)
{
    Ok({"CREATE QOS TRAFFICCLASS=1 MAXBANDWIDTH=1000kbps DROPBWCLASS3=YES DESCRIPTION=voice",
        "CREATE QOS TRAFFICCLASS=2-3 MINBANDWIDTH=2000kbps MAXBANDWIDTH=NONE"});
    EXPECT_EQ(classOf_f(1).maxBandwidth, 1000u);
    EXPECT_EQ(classOf_f(1).minBandwidth, QOS_NONE);
    EXPECT_EQ(classOf_f(1).markValue, QOS_NONE);
    EXPECT_EQ(classOf_f(1).remarking, QOS_NONE);
    EXPECT_EQ(classOf_f(1).dropBwClass3, 1u);
    EXPECT_EQ(classOf_f(1).ignoreBwClass3, 0u);
    EXPECT_STREQ(classOf_f(1).description, "voice");
    EXPECT_EQ(classOf_f(3).minBandwidth, 2000u);
    EXPECT_EQ(classOf_f(3).maxBandwidth, QOS_NONE);

    // IGNOREBWCLASS3 alone is enough for SET, though the at-least-one
    // message does not name it.
    Ok({"SET QOS TRAFFICCLASS=1 MARKVALUE=10", "SET QOS TRAFFICCLASS=1 IGNOREBWCLASS3=YES",
        "SET QOS TRAFFICCLASS=1-3 REMARKING=BWCLASS"});
    EXPECT_EQ(classOf_f(1).markValue, 10u);
    EXPECT_EQ(classOf_f(1).ignoreBwClass3, 1u);
    EXPECT_EQ(classOf_f(1).maxBandwidth, 1000u);
    EXPECT_EQ(classOf_f(1).dropBwClass3, 1u);
    EXPECT_STREQ(classOf_f(1).description, "voice");
    for (uint32_t tc = 1; tc <= 3; ++tc)
        EXPECT_EQ(classOf_f(tc).remarking, 1u) << tc;

    Ok({"CREATE QOS POLICY=4,6 DTCMAXBANDWIDTH=3000kbps", "SET QOS POLICY=6 DESCRIPTION=edge",
        "CREATE QOS FLOWGROUP=7 MARKVALUE=3 PREMARKING=USEMARKVALUE", "SET QOS FLOWGROUP=7 DESCRIPTION=web"});
    const qosPolicyT *policy = qosPolicyFind(qosKey(6));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->p.dtcMaxBandwidth, 3000u);
    EXPECT_STREQ(policy->p.description, "edge");
    EXPECT_EQ(qosPolicyExists(4), 1u);
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(7));
    ASSERT_NE(flowGroup, nullptr);
    EXPECT_EQ(flowGroup->p.markValue, 3u);
    EXPECT_EQ(flowGroup->p.premarking, 0u);
    EXPECT_STREQ(flowGroup->p.description, "web");
}

// Each refused line prints its message and changes nothing: the objects
// keep what the set-up gave them.
TEST_F(QosObjectCommands, RefusedLinesLeaveEveryObjectAsItWas)
{
    Ok({"CREATE QOS POLICY=1 DTCPREMARKING=USEMARKVALUE MARKVALUE=5", "CREATE QOS TRAFFICCLASS=1-3",
        "SET QOS TRAFFICCLASS=3 MAXBANDWIDTH=1000kbps", "CREATE QOS FLOWGROUP=5"});
    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"SET QOS FLOWGROUP=5", "Must specify at least one of DESCRIPTION , ACTION, PREMARKING, or MARKVALUE"},
        {"SET QOS POLICY=1 PORT=3", "Must specify at least one of DESCRIPTION, MARKVALUE, DTCMINBANDWIDTH, "},
        {"SET QOS TRAFFICCLASS=1", "PREMARKING, DROPBWCLASS3, DIGNOREBWCLASS, MAXBURSTSIZE, MINBURSTSIZE, "},
        {"SET QOS POLICY=1 MARKVALUE=NONE DTCPREMARKING=USEDSCP",
         "Parameter MARKVALUE value cannot be NONE when DTCPREMARKING has value USEMARKVALUE"},
        {"SET QOS TRAFFICCLASS=1-3 MINBANDWIDTH=2000kbps",
         "Minbandwidth is greater than Maxbandwidth for at least one specified TrafficClass"},
        {"SET QOS TRAFFICCLASS=1 PREMARKING=USEMARKVALUE", "Must specify MARKVALUE"},
        {"SET QOS TRAFFICCLASS=2 PREMARKING=USEMARKVALUE MARKVALUE=NONE", "Invalid value on Parameter MARKVALUE"},
        {"SET QOS POLICY=1 DTCMAXBANDWIDTH=1000kbps DTCMINBANDWIDTH=2000kbps",
         "Parameter MINBANDWIDTH, value too high; maximum is 1000kb/s"},
        {"SET QOS TRAFFICCLASS=1,9 MARKVALUE=1", "TRAFFICCLASS 9 not found"},
        {"SET QOS TRAFFICCLASS=1,1024 MARKVALUE=1", "Parameter TRAFFICCLASS, value too high; maximum is 1023"},
        {"SET QOS POLICY=1,256 DESCRIPTION=x", "Parameter POLICY, value too high; maximum is 255"},
        {"CREATE QOS FLOWGROUP=6 PREMARKING=USEMARKVALUE", "Must specify MARKVALUE"},
        {"CREATE QOS POLICY=7 DTCPREMARKING=USEMARKVALUE MARKVALUE=NONE", "Invalid value on Parameter MARKVALUE"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line << said;
    }
    for (uint32_t tc = 1; tc <= 3; ++tc) {
        EXPECT_EQ(classOf_f(tc).markValue, QOS_NONE) << tc;
        EXPECT_EQ(classOf_f(tc).minBandwidth, QOS_NONE) << tc;
        EXPECT_EQ(classOf_f(tc).premarking, QOS_NONE) << tc;
    }
    const qosPolicyT *policy = qosPolicyFind(qosKey(1));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->p.markValue, 5u);
    EXPECT_EQ(policy->p.description[0], '\0');
    EXPECT_EQ(qosFlowGroupExists(6), 0u);
    EXPECT_EQ(qosPolicyExists(7), 0u);
}
