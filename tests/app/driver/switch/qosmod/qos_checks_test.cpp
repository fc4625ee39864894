// The operator's checks and messages of the QoS object and membership
// commands, typed at the console: each case starts from an empty QoS
// configuration, types its set-up lines, then the line under test, and
// looks at what the console printed and what the model holds afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "class.h"
#include "qos.h"
#include "qos_cmd_unit.h"

namespace {

using checkT = std::function<void()>;

struct caseT {
    const char *name;
    std::vector<std::string> setup;
    const char *line;
    std::vector<std::string> said;  // each printed, in this order
    checkT after;
    qosCmdAnswerT answer;  // what the chip answers the line under test
};

bool inOrder_f(const std::string &said, const std::vector<std::string> &texts)
{
    size_t at = 0;
    for (const std::string &text : texts) {
        at = said.find(text, at);
        if (at == std::string::npos)
            return false;
        at += text.size();
    }
    return true;
}

}  // namespace

using QosChecks = qosCmdTest;

TEST_F(QosChecks, ConsoleCasesPrintTheirMessagesAndChangeNothingWrong)
{
    const caseT cases[] = {
        {"policy number above the range", {}, "CREATE QOS POLICY=256",
         {"Error (3099017): Parameter POLICY, value too high; maximum is 255"},
         [] { EXPECT_EQ(qosPolicyGetFirst(), nullptr); }, nullptr},
        {"one existing policy in the list creates none", {"CREATE QOS POLICY=2"}, "CREATE QOS POLICY=1-3",
         {"Error (3099259): POLICY 2 already exists"},
         [] {
             EXPECT_EQ(qosPolicyExists(1), 0u);
             EXPECT_EQ(qosPolicyExists(3), 0u);
         },
         nullptr},
        {"minimum above maximum", {}, "CREATE QOS TRAFFICCLASS=1 MINBANDWIDTH=2000kbps MAXBANDWIDTH=1000kbps",
         {"Error (3099267): Minbandwidth is greater than Maxbandwidth."},
         [] { EXPECT_EQ(qosTrafficClassExists(1), 0u); }, nullptr},
        {"classifier number above the rules' range", {"CREATE QOS FLOWGROUP=1"},
         "ADD QOS FLOWGROUP=1 CLASSIFIER=10000", {"Parameter CLASSIFIER, value too high; maximum is 9999"},
         nullptr, nullptr},
        {"classifier added twice",
         {"CREATE CLASSIFIER=5 IPDSCP=46", "CREATE QOS FLOWGROUP=1", "ADD QOS FLOWGROUP=1 CLASSIFIER=5"},
         "ADD QOS FLOWGROUP=1 CLASSIFIER=5", {"Error (3099259): CLASSIFIER 5 already exists"},
         [] { EXPECT_EQ(qosFlowGroupClassifierIsMember(1, 5), 1u); }, nullptr},
        {"flow group of another traffic class",
         {"CREATE QOS TRAFFICCLASS=2,4", "CREATE QOS FLOWGROUP=3", "ADD QOS TRAFFICCLASS=4 FLOWGROUP=3"},
         "ADD QOS TRAFFICCLASS=2 FLOWGROUP=3",
         {"Error (3099273): Flow group 3 is already assigned to traffic class 4"},
         [] {
             EXPECT_EQ(qosTrafficClassHasFlowGroup(4, 3), 1u);
             EXPECT_EQ(qosTrafficClassHasFlowGroup(2, 3), 0u);
         },
         nullptr},
        {"deleting a classifier not in the flow group", {"CREATE CLASSIFIER=7 IPDSCP=10", "CREATE QOS FLOWGROUP=1"},
         "DELETE QOS FLOWGROUP=1 CLASSIFIER=7",
         {"Warning (2099269): Some or all of the specified CLASSIFIER items were already in the requested state",
          "Operation successful"},
         nullptr, nullptr},
        {"a class the chip refuses takes the ones added before out again",
         {"CREATE QOS POLICY=1", "CREATE QOS TRAFFICCLASS=2-4", "SET QOS PORT=1 POLICY=1"},
         "ADD QOS POLICY=1 TRAFFICCLASS=2-4", {"QOS Operation Failed"},
         [] {
             for (uint32_t tc = 2; tc <= 4; ++tc) {
                 EXPECT_EQ(qosPolicyHasTrafficClass(1, tc), 0u) << tc;
                 uint32_t policy = 0;
                 EXPECT_EQ(qosTrafficClassPolicyGet(tc, &policy), 0u) << tc;
             }
         },
         qosCmdRefuseAdd(QOS_PID_TRAFFIC_CLASS, 3)},
        {"policy assigned to the port twice", {"CREATE QOS POLICY=1", "SET QOS PORT=1 POLICY=1"},
         "SET QOS PORT=1 POLICY=1", {"Info (1099276): Policy 1 has already been assigned to PORT 1"}, nullptr,
         nullptr},
        {"a classifier in a flow group cannot be destroyed",
         {"CREATE CLASSIFIER=5 IPDSCP=46", "CREATE QOS FLOWGROUP=1", "ADD QOS FLOWGROUP=1 CLASSIFIER=5"},
         "DESTROY CLASSIFIER=5", {"CLASSIFIER=5 is currently being used by the QOS module"},
         [] { EXPECT_EQ(classRuleExists(5), 1u); }, nullptr},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        Ok(c.setup);
        Answer() = c.answer;
        const std::string said = Run(c.line);
        Answer() = nullptr;
        EXPECT_TRUE(inOrder_f(said, c.said)) << c.line << said;
        if (c.after)
            c.after();
        qosPurge(0);
        classInit();
    }
}
