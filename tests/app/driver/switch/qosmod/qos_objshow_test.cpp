// The displays of the QoS objects (tables, detail views) and the traffic
// class counters with their resets, over objects made with the QoS
// commands and a trunk made with the switch commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qos_cmd_unit.h"
#include "qosport.h"
#include "qosshow.h"
#include "swmxtrfc.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t TC_COUNTERS = 126;
constexpr uint32_t DTC_COUNTERS = 29;

const std::string RULE(78, '-');

// The five counters from base up, each right in 20 columns as the print
// engine writes a 64-bit number.
std::string FiveLines(uint32_t base)
{
    const char *const labels[] = {"Aggregate Bytes ..............", "BwConformanceClass1 bytes ....",
                                  "BwConformanceClass2 bytes ....", "BwConformanceClass3 bytes ....",
                                  "Dropped bytes ................"};
    std::string lines;
    for (uint32_t i = 0; i < 5; ++i) {
        const std::string digits = std::to_string(base + i);
        lines += std::string("    ") + labels[i] + " " + std::string(20 - digits.size(), ' ') + digits + "\r\n";
    }
    return lines + "\r\n";
}

class qosObjShowTest : public qosCmdTest {
protected:
    void TearDown() override
    {
        if (trunk_) {
            Run("delete switch trunk=t1 port=7-8");
            Run("destroy switch trunk=t1");
        }
        qosCmdTest::TearDown();
    }
    template <typename F>
    static std::string Printed(F print)
    {
        cmdDriverDiscard();
        print();
        return cmdDriverCollect().text(CONSOLE);
    }
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    // Policy 1 "edge" with traffic classes 3 "gold" (flow group 12) and 4
    // on ports 1-3 and 5; policy 2 with traffic class 9, on no port.
    static void Policies()
    {
        Ok({"CREATE QOS FLOWGROUP=12", "CREATE QOS TRAFFICCLASS=3 MAXBANDWIDTH=1500kbps DESCRIPTION=gold",
            "CREATE QOS TRAFFICCLASS=4", "ADD QOS TRAFFICCLASS=3 FLOWGROUP=12", "CREATE QOS POLICY=1 DESCRIPTION=edge",
            "ADD QOS POLICY=1 TRAFFICCLASS=3-4", "SET QOS PORT=5,1-3 POLICY=1", "CREATE QOS POLICY=2",
            "CREATE QOS TRAFFICCLASS=9", "ADD QOS POLICY=2 TRAFFICCLASS=9"});
    }
    void Trunk()
    {
        Run("create switch trunk=t1");
        Run("add switch trunk=t1 port=7-8");
        trunk_ = true;
    }

private:
    bool trunk_ = false;
};

TEST_F(qosObjShowTest, EmptyListsSayThereIsNothingToDisplayAndAbsentObjectsPrintNothing)
{
    EXPECT_TRUE(Has(Printed([] { EXPECT_EQ(qosFlowGroupListShow(CONSOLE), 1); }),
                    "There are no flowgroups to display"));
    EXPECT_TRUE(Has(Printed([] { EXPECT_EQ(qosTrafficClassListShow(CONSOLE), 1); }),
                    "There are no trafficclasses to display"));
    EXPECT_TRUE(Has(Printed([] { EXPECT_EQ(qosPolicyListShow(CONSOLE), 1); }), "There are no policies to display"));
    const uint32_t queues[QOS_QUEUES] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Printed([&] {
                  EXPECT_EQ(qosFlowGroupShow(CONSOLE, 1), 0);
                  EXPECT_EQ(qosTrafficClassShow(CONSOLE, 1), 0);
                  EXPECT_EQ(qosPolicyShow(CONSOLE, 1), 0);
                  EXPECT_EQ(qosRedShow(CONSOLE, queues, 4), 0);
                  EXPECT_EQ(qosFlowGroupShowAll(CONSOLE), 1);
                  EXPECT_EQ(qosPolicyShowAll(CONSOLE), 1);
              }),
              "");
}

TEST_F(qosObjShowTest, FlowGroupsNewestFirstWithTheirClassAndClassifiers)
{
    Ok({"CREATE CLASSIFIER=5 IPDSCP=46", "CREATE CLASSIFIER=6 IPDSCP=10", "CREATE CLASSIFIER=7 UDPDPORT=5001",
        "CREATE QOS FLOWGROUP=1 DESCRIPTION=voice MARKVALUE=5 PREMARKING=USEMARKVALUE ACTION=DISCARD",
        "ADD QOS FLOWGROUP=1 CLASSIFIER=7,5-6", "CREATE QOS FLOWGROUP=12", "CREATE QOS TRAFFICCLASS=3",
        "ADD QOS TRAFFICCLASS=3 FLOWGROUP=12"});
    EXPECT_EQ(Printed([] { qosFlowGroupListShow(CONSOLE); }),
              "\r\nFlow Group Information\r\n Id    Description     Assigned TC   Classifiers\r\n" + RULE +
                  "\r\n 12" + std::string(3 + 1 + 15, ' ') + "3             None                "
                  "\r\n 1     voice          None          5-7                 \r\n");
    EXPECT_EQ(Printed([] { EXPECT_EQ(qosFlowGroupShow(CONSOLE, 1), 1); }),
              "\r\nIdentifier ................ 1\r\nDescription ............... voice"
              "\r\nTC Assigned to ............ None\r\nClassifiers ............... 5-7 "
              "\r\nPremarking ................ USEMARKVALUE\r\nMark Value ................ 5"
              "\r\nAction .................... DISCARD\r\n");

    // Settings the commands leave unset print no line; none prints None.
    qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(12));
    flowGroup->p.priority = QOS_NONE;
    flowGroup->p.redId = qosKey(2);
    flowGroup->p.remarkPriority = 1;
    const std::string detail = Printed([] { qosFlowGroupShow(CONSOLE, 12); });
    EXPECT_TRUE(Has(detail, "\r\nTC Assigned to ............ 3\r\n")) << detail;
    EXPECT_TRUE(Has(detail, "\r\nPriority .................. None\r\nRemark Priority ........... YES"
                            "\r\nRed Curve ................. 2\r\n"))
        << detail;

    qosDebugFlags_g = QOS_DEBUG_TRACE;
    EXPECT_TRUE(Has(Printed([] { qosFlowGroupShow(CONSOLE, 1); }), "\r\nIndex ..................... None\r\n"));
    qosDebugFlags_g = 0;
    Ok({"DESTROY QOS FLOWGROUP=ALL", "DESTROY CLASSIFIER=5-7"});
}

TEST_F(qosObjShowTest, TrafficClassLinesOfUnsetAndNoneValues)
{
    Policies();
    Ok({"SET QOS TRAFFICCLASS=4 MINBANDWIDTH=2000kbps"});
    const std::string table = Printed([] { qosTrafficClassListShow(CONSOLE); });
    EXPECT_EQ(table, "\r\nQOS Traffic Class Information\r\n Id    Description      Policy   FlowGroups\r\n" + RULE +
                         "\r\n 9" + std::string(4 + 1 + 15, ' ') + " 2        None                "
                         "\r\n 4" + std::string(4 + 1 + 15, ' ') + " 1        None                "
                         "\r\n 3     gold            1        12                  \r\n");

    // Minimum bandwidth none, its burst never set: "None" and no burst line.
    qosTrafficClassFind(qosKey(3))->p.minBurstSize = QOS_NOT_SET;
    const std::string gold = Printed([] { EXPECT_EQ(qosTrafficClassShow(CONSOLE, 3), 1); });
    EXPECT_TRUE(Has(gold, "\r\nPolicy Assigned to ........ 1\r\nFlow Groups ............... 12 "
                          "\r\nMinimum Bandwidth ......... None\r\nMaximum Bandwidth ......... 1500kbps"
                          "\r\nMaximum Burst Size ........ 0B\r\n"))
        << gold;
    EXPECT_FALSE(Has(gold, "Minimum Burst Size")) << gold;
    EXPECT_TRUE(Has(gold, "\r\nStorm Protection:")) << gold;
    // The operators' text of a set minimum keeps its spelling.
    EXPECT_TRUE(Has(Printed([] { qosTrafficClassShow(CONSOLE, 4); }), "\r\nMinimun Bandwidth ......... 2000kbps"));

    qosTrafficClassT *trafficClass = qosTrafficClassFind(qosKey(9));
    trafficClass->p.remarking = 3;
    trafficClass->p.premarking = 1;
    trafficClass->p.numHashedFlows = 0;
    trafficClass->p.fairHashLimit = 7;
    trafficClass->p.stats = 1;
    const std::string nine = Printed([] { qosTrafficClassShow(CONSOLE, 9); });
    EXPECT_TRUE(Has(nine, "\r\nPremarking ................ USEDSCP\r\nRemarking ................. PRIO+BWCLASS"))
        << nine;
    EXPECT_TRUE(Has(nine, "\r\nStats ..................... DISCARD\r\nNum Hashed Flows .......... None"
                          "\r\nFair Hash Limit ........... MODHIGH\r\n\r\n"))
        << nine;
}

TEST_F(qosObjShowTest, RedDetailShowsTheListedQueuesOnly)
{
    ASSERT_NE(qosRedCurveCreate(0, qosKey(4)), nullptr);
    qosRedQueueT &queue = qosRedCurveFind(qosKey(4))->p.queues[3];
    queue = {9, 10240, 12800, 3, 5120, 7680, 0, 256, 512, 15};
    const uint32_t onlyThree[QOS_QUEUES] = {QOS_NOT_SET, QOS_NOT_SET, 3, QOS_NOT_SET,
                                            QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET};
    const std::string text = Printed([&] { EXPECT_EQ(qosRedShow(CONSOLE, onlyThree, 4), 1); });
    const std::string block = "\r\n\r\nQueue 3\r\n  Queue length averaging factor ... 9"
                              "\r\n  BandwidthClass   Start         Stop          Drop Probability Factor\r\n" +
                              RULE +
                              "\r\n  1                10kB          12.5kB        3    (12.5%)"
                              "\r\n  2                5kB           7.5kB         0    (100%)"
                              "\r\n  3                0.25kB        0.5kB         15   (0.0031%)"
                              "\r\n" + RULE + "\r\n";
    EXPECT_TRUE(Has(text, block)) << text;
    EXPECT_EQ(text.find("\r\nQueue "), text.rfind("\r\nQueue ")) << text;
    EXPECT_EQ(text.rfind("\r\nIdentifier ................ 4", 0), 0u) << text;

    const std::string table = Printed([] { EXPECT_EQ(qosRedListShow(CONSOLE), 1); });
    EXPECT_EQ(table.rfind("\r\nRandom Early Detection Information\r\n Id   Description     Assigned Ports      "
                          "Ports Using Tail Drop\r\n" + RULE + "\r\n 4    ",
                          0),
              0u)
        << table;
}

TEST_F(qosObjShowTest, PolicyTableAndDetailNameTheirTrunksAndPortGroups)
{
    Policies();
    Trunk();
    Ok({"SET QOS PORT=7-8 POLICY=1"});
    qosPortGroupParamsT group{};
    group.number = 6;
    group.policy = QOS_NOT_SET;
    switchPortMapAddPort(&group.portMap, Port(10));
    switchPortMapAddPort(&group.portMap, Port(11));
    ASSERT_EQ(qosPortGroupCreateWithParams(&group), 0);
    ASSERT_EQ(qosPortGroupPolicyAttach(6, 1), 0);

    // The trunk's entry does not fit after the ports: it goes on at column 43.
    const std::string table = Printed([] { EXPECT_EQ(qosPolicyListShow(CONSOLE), 1); });
    EXPECT_EQ(table, "\r\nQOS Policy Information\r\n Id    Description     Trafficclasses      Ports Assigned to\r\n " +
                         RULE + "\r\n 2" + std::string(4 + 1 + 15, ' ') + "9                   None"
                         "\r\n 1     edge           4,3                 Port: 1-3,5,10-11         "
                         "\r\n" + std::string(43, ' ') + "Trunk: t1(7-8) Group: 6(10-11) \r\n");

    const std::string detail = Printed([] { EXPECT_EQ(qosPolicyShow(CONSOLE, 1), 1); });
    EXPECT_EQ(detail.rfind("\r\nIdentifier ................ 1\r\nDescription ............... edge"
                           "\r\nTCs Assigned .............. 4,3 \r\nPort(s) Assigned to ....... 1-3,5,10-11 "
                           "\r\nTrunk(s) Assigned to ...... t1(7-8) \r\nGroup(s) Assigned to ...... 6(10-11) "
                           "\r\n\r\nDefault Traffic Class:\r\n  Minimum Bandwidth ......... None",
                           0),
              0u)
        << detail;
    EXPECT_TRUE(Has(detail, "\r\n  Mark value ................ None\r\n  Action .................... FORWARD"
                            "\r\n  Storm Protection:"))
        << detail;
    Ok({"SET QOS PORT=1-3,5,7-8 POLICY=NONE"});
    ASSERT_EQ(qosPortGroupPolicyDetach(6), 0);
}

// Counters answered by the recorder: GET fills the record as the chip layer does.
class qosCounterShowTest : public qosObjShowTest {
protected:
    void SetUp() override
    {
        qosObjShowTest::SetUp();
        Policies();
        Seen().clear();
        Answer() = [this](uint32_t, const swmxQosInfoT &info) -> int32_t {
            if (info.action != SWMX_QOS_GET)
                return failSet_ && info.parameter == TC_COUNTERS ? -1 : 0;
            auto *counters = reinterpret_cast<swmxTrfCondCountersT *>(info.value);
            if (info.trafficClass == failing_)
                return -1;
            const uint64_t base = info.parameter == DTC_COUNTERS ? 9000 : 1000 * info.trafficClass;
            *counters = {0, base, base + 1, base + 2, base + 3, base + 4};
            return 0;
        };
    }
    uint32_t failing_ = 0;
    bool failSet_ = false;
};

TEST_F(qosCounterShowTest, EachClassOfThePortsPolicyWithItsFiveCounters)
{
    const std::string text = Printed([] {
        EXPECT_EQ(qosPortCountersShow(CONSOLE, Port(2)), 0);
        EXPECT_EQ(qosPolicyCountersShow(CONSOLE, Port(2)), 0);
    });
    EXPECT_EQ(text, "  Traffic Class 4:\r\n" + FiveLines(4000) + "  Traffic Class 3:\r\n    Description: gold\r\n" +
                        FiveLines(3000) + "  Default Traffic Class:\r\n" + FiveLines(9000));
    for (const qosSeenT &seen : Sent())
        EXPECT_EQ(seen.info.port, Port(2));
}

TEST_F(qosCounterShowTest, ForeignClassesPrintNothingAndFailuresPrintTheErrorLine)
{
    EXPECT_EQ(Printed([] { EXPECT_EQ(qosTrafficClassCountersShow(CONSOLE, 9, Port(1)), 0); }), "");
    EXPECT_EQ(Printed([] { EXPECT_EQ(qosTrafficClassCountersShow(CONSOLE, 77, Port(1)), 0); }), "");
    // Port 4 carries no policy.
    EXPECT_EQ(Printed([] {
                  EXPECT_EQ(qosTrafficClassCountersShow(CONSOLE, 3, Port(4)), QOS_FAILED);
                  EXPECT_EQ(qosPortCountersShow(CONSOLE, Port(4)), QOS_FAILED);
                  EXPECT_EQ(qosPolicyCountersShow(CONSOLE, Port(4)), QOS_FAILED);
              }),
              "");
    EXPECT_TRUE(Sent().empty());

    // One class's read fails: its error line, the walk goes on.
    failing_ = 4;
    const std::string text = Printed([] { EXPECT_EQ(qosPortCountersShow(CONSOLE, Port(1)), QOS_FAILED); });
    EXPECT_EQ(text.rfind("  Traffic Class 4:\r\n    **ERROR retrieving stats**\r\n\r\n  Traffic Class 3:\r\n", 0),
              0u)
        << text;
    EXPECT_TRUE(Has(text, "3004")) << text;
}

TEST_F(qosCounterShowTest, ResetsClearThePortsClassesOnly)
{
    EXPECT_EQ(qosPortTcCountersReset(CONSOLE, Port(3)), 0);
    EXPECT_EQ(qosTrafficClassCountersReset(CONSOLE, 9, Port(3)), 0);  // policy 2's: nothing sent
    EXPECT_EQ(qosPolicyCountersReset(CONSOLE, Port(3)), 0);
    std::vector<std::pair<uint32_t, uint32_t>> sent;
    for (const qosSeenT &seen : Sent()) {
        EXPECT_EQ(seen.info.action, SWMX_QOS_SET);
        EXPECT_EQ(seen.info.port, Port(3));
        sent.emplace_back(seen.info.parameter, seen.info.parameter == TC_COUNTERS ? seen.info.trafficClass : 0);
    }
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{TC_COUNTERS, 4}, {TC_COUNTERS, 3},
                                                                 {DTC_COUNTERS, 0}};
    EXPECT_EQ(sent, expected);

    EXPECT_EQ(qosPortTcCountersReset(CONSOLE, Port(4)), QOS_FAILED);
    EXPECT_EQ(qosPolicyCountersReset(CONSOLE, Port(4)), QOS_FAILED);
    failSet_ = true;
    Seen().clear();
    EXPECT_EQ(qosPortTcCountersReset(CONSOLE, Port(3)), QOS_FAILED);
    EXPECT_EQ(Sent().size(), 2u);  // the first refusal does not stop the walk
    EXPECT_EQ(qosTrafficClassCountersReset(CONSOLE, 3, Port(3)), QOS_FAILED);
}

}  // namespace
