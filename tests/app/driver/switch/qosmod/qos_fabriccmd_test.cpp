// SET QOS FABRIC through the command parser: the refusals before anything
// is sent, the order of the scheduler and weight sends over the fabric
// ports, a refused send that ends the walk, the queue map text, and the
// kit's crossbar holding what the display shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qos_cmd_unit.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "switchkit_fabricqos.h"

namespace {

constexpr uint32_t PID_SCHEDULER = QOS_PID_FABRIC;
constexpr uint32_t PID_WEIGHT = QOS_PID_FABRIC + 1;
constexpr uint32_t PID_QUEUE_MAP = QOS_PID_FABRIC + 2;

class qosFabricCmdTest : public qosCmdTest {
protected:
    // The switch answers that it has a fabric, and refuses the n-th fabric
    // setting (0: none).
    static void Fabric(uint32_t refuse = 0)
    {
        auto sets = std::make_shared<uint32_t>(0);
        Answer() = [sets, refuse](uint32_t instance, const swmxQosInfoT &info) -> int32_t {
            if (info.parameter != PID_SCHEDULER && info.parameter != PID_WEIGHT && info.parameter != PID_QUEUE_MAP)
                return 0;
            if (info.action == SWMX_QOS_GET) {
                *reinterpret_cast<uint32_t *>(info.value) = 1;
                return 0;
            }
            return instance == 0 && ++*sets == refuse ? -1 : 0;
        };
    }
    // The fabric settings sent to instance 0: parameter, fabric port, fabric queue, value.
    static std::vector<std::vector<uint32_t>> Sets()
    {
        std::vector<std::vector<uint32_t>> sets;
        for (const qosSeenT &seen : Sent())
            if (seen.info.action == SWMX_QOS_SET && seen.info.parameter >= PID_SCHEDULER &&
                seen.info.parameter <= PID_QUEUE_MAP)
                sets.push_back({seen.info.parameter, seen.info.port, seen.info.trafficClass, seen.words[0]});
        return sets;
    }
};

TEST_F(qosFabricCmdTest, RefusedBeforeAnythingIsSent)
{
    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"set qos fabric queuemap=0,1,2,3,0,1,2,3 queue=1",
         "Parameters QUEUE, SCHEDULER or WRRWEIGHT and QUEUEMAP are mutually exclusive"},
        {"set qos fabric queuemap=0,1,2,3,0,1,2,3 wrrweight=2",
         "Parameters QUEUE, SCHEDULER or WRRWEIGHT and QUEUEMAP are mutually exclusive"},
        {"set qos fabric scheduler=wrr", "Must specify at least one of the following: QUEUE, QUEUEMAP"},
        {"set qos fabric queue=1", "Must specify at least one of the following: SCHEDULER, WRRWEIGHT"},
        {"set qos fabric queue=2,4 scheduler=wrr", "Parameter QUEUE, value too high; maximum is 3"},
        {"set qos fabric queuemap=0,1,2,3,0,1,2,4", "Parameter QUEUEMAP, value too high; maximum is 3"},
        {"set qos fabric queuemap=0,1,2,3,0,1,2,x", "Value not allowed on parameter QUEUEMAP"},
        {"set qos fabric queuemap=0,1,2,3,0,1,,23", "Value not allowed on parameter QUEUEMAP"},
        {"set qos fabric queuemap=0,1,2,3,0,1,2", "Parameter QUEUEMAP, string too short"},
        {"set qos fabric queue=1 wrrweight=31", "Parameter WRRWEIGHT, value too high; maximum is 30"},
        {"set qos fabric queue=1 scheduler=wrr scheduler=strict",
         "Parameter SCHEDULER was incorrectly entered twice on the command line"},
    };
    Fabric();
    for (const auto &c : cases) {
        Seen().clear();
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line << said;
        EXPECT_TRUE(Sets().empty()) << c.line;
    }
}

TEST_F(qosFabricCmdTest, WithoutAFabricNothingChanges)
{
    const std::string said = Run("set qos fabric queue=1 scheduler=wrr wrrweight=5");
    EXPECT_TRUE(Says(said, "Info (1099090): Command unavailable on this product")) << said;
    EXPECT_FALSE(Says(said, "Operation successful")) << said;
    EXPECT_TRUE(Sets().empty());
}

TEST_F(qosFabricCmdTest, SchedulersThenWeightsOnEveryFabricPort)
{
    Fabric();
    const std::string said = Run("set qos fabric queue=3,1 scheduler=wrr wrrweight=5");
    EXPECT_TRUE(Says(said, "Operation successful")) << said;
    std::vector<std::vector<uint32_t>> expected;
    for (const uint32_t parameter : {PID_SCHEDULER, PID_WEIGHT})
        for (const uint32_t queue : {1u, 3u})
            for (uint32_t port = 0; port < 5; ++port)
                expected.push_back({parameter, port, queue, parameter == PID_SCHEDULER ? 1u : 5u});
    EXPECT_EQ(Sets(), expected);

    // QUEUE without a value: all four fabric queues.
    Seen().clear();
    EXPECT_TRUE(Says(Run("set qos fabric queue scheduler=strict"), "Operation successful"));
    const auto all = Sets();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.back(), (std::vector<uint32_t>{PID_SCHEDULER, 4, 3, 0}));

    Seen().clear();
    EXPECT_TRUE(Says(Run("set qos fabric queuemap=3,3,2,2,1,1,0,0"), "Operation successful"));
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Sets()[0][0], PID_QUEUE_MAP);
    EXPECT_EQ(Sets()[0][3], 3u);
}

TEST_F(qosFabricCmdTest, ARefusedSendEndsTheWalkAndKeepsWhatWentBefore)
{
    Fabric(7);
    const std::string said = Run("set qos fabric queue=0,1 scheduler=wrr wrrweight=9");
    EXPECT_FALSE(Says(said, "Operation successful")) << said;
    EXPECT_FALSE(Says(said, "QOS Operation Failed")) << said;
    const auto sets = Sets();
    ASSERT_EQ(sets.size(), 7u);
    EXPECT_EQ(sets.back(), (std::vector<uint32_t>{PID_SCHEDULER, 1, 1, 1}));
}

TEST_F(qosFabricCmdTest, TheCrossbarHoldsWhatTheDisplayShows)
{
    RealChip();
    EXPECT_TRUE(Says(Run("set qos fabric queue=1 scheduler=wrr wrrweight=5"), "Operation successful"));
    const std::string shown = Run("show qos fabric", 0);
    const size_t queue1 = shown.find("     Fabric Queue 1:");
    ASSERT_NE(queue1, std::string::npos) << shown;
    EXPECT_EQ(shown.find("     Scheduler .................... Weighted Round Robin"),
              shown.find("     Scheduler", queue1))
        << shown;
    EXPECT_TRUE(Says(shown, "     WRR Weight ................... 5")) << shown;
    for (uint32_t index = 0; index < 2; ++index)
        for (uint8_t port = 0; port < SWITCHKIT_FABRIC_PORTS; ++port) {
            uint32_t strict = 1;
            uint32_t weight = 0;
            ASSERT_EQ(gtXbarGetArbConfigSwrr(static_cast<uint8_t>(Dyn(index).devNum), port, 1, &strict, &weight),
                      GT_OK);
            EXPECT_EQ(strict, 0u) << index << " " << int{port};
            EXPECT_EQ(weight, 5u) << index << " " << int{port};
        }
}

// The lines CREATE CONFIG writes for the fabric are taken back by the
// command and write the same lines again.
TEST_F(qosFabricCmdTest, SavedLinesParseBack)
{
    RealChip();
    Ok({"purge qos",  // the start-up state of a unit with a fabric
        "set qos fabric queuemap=1,0,1,1,2,2,3,3", "set qos fabric queue=1 scheduler=wrr wrrweight=5",
        "set qos fabric queue=3 scheduler=wrr"});
    const auto saved = [] {
        cmdDriverDiscard();
        qosFabricPrintConfig(16);
        return cmdDriverCollect().text(16);
    };
    const std::string written = saved();
    EXPECT_TRUE(Says(written, "set qos fabric queue=1 sch=wrr wrr=5")) << written;
    ASSERT_EQ(Run("purge qos").find("QOS Operation Failed"), std::string::npos);
    ASSERT_TRUE(saved().empty()) << saved();
    size_t start = 0;
    while (start < written.size()) {
        size_t end = written.find("\r\n", start);
        if (end == std::string::npos)
            end = written.size();
        const std::string line = written.substr(start, end - start);
        if (!line.empty()) {
            EXPECT_TRUE(Says(Run(line), "Operation successful")) << line;
        }
        start = end + 2;
    }
    EXPECT_EQ(saved(), written);
}

TEST_F(qosFabricCmdTest, Help)
{
    const std::string help = Run("set qos fabric ?");
    for (const char *keyword : {" QUEue ", " SCHeduler ", " WRRweight ", " QUEUEMap "})
        EXPECT_TRUE(Says(help, keyword)) << keyword << help;
    EXPECT_TRUE(Says(Run("enable qos debug=?"), "TRAce DETail COMmand ALL"));
}

TEST_F(qosFabricCmdTest, AUserSessionMayNotChangeTheFabric)
{
    Fabric();
    const std::string said = Run("set qos fabric queue=1 scheduler=wrr", 0);
    EXPECT_FALSE(Says(said, "Operation successful")) << said;
    EXPECT_TRUE(Sets().empty());
}

}  // namespace
