// The QoS module's start and purge: the per-speed default RED curves
// numbered from 1 in speed order, each port on its speed's curve as
// tail-drop, the start's order with the initialised flag raised last, and
// a purge that leaves the start-up state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qos_module_unit.h"
#include "qosdata.h"
#include "shell_cmd_debug.h"
#include "utlprint.h"

class qosStartTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
            saved_[port] = switchPortGet(port)->maxSpeedClass;
    }
    void TearDown() override
    {
        for (const auto &[port, speedClass] : saved_)
            switchPortGet(port)->maxSpeedClass = speedClass;
        qosModuleTest::TearDown();
    }
    // Gives the ports the speed classes in turn.
    void Speeds(const std::vector<uint32_t> &classes)
    {
        size_t at = 0;
        for (const auto &[port, speedClass] : saved_)
            switchPortGet(port)->maxSpeedClass = classes[at++ % classes.size()];
    }
    // The curves, oldest first: number and description.
    static std::vector<std::string> Curves()
    {
        std::vector<std::string> curves;
        for (const qosRedCurveT *c = qosRedCurveGetFirst(); c != nullptr; c = qosRedCurveGetNext(c))
            curves.push_back(std::to_string(qosNumber(c->p.number)) + " " + c->p.description);
        return curves;
    }
    std::map<absPortNumT, uint32_t> saved_;
};

TEST_F(qosStartTest, DefaultCurvesAreNumberedInSpeedOrderWithoutGaps)
{
    struct caseT {
        std::vector<uint32_t> speeds;
        std::vector<std::string> curves;
    };
    const caseT cases[] = {
        {{3}, {"1 1G Defaults"}},
        {{4, 2}, {"1 100M Defaults", "2 10G Defaults"}},
        {{4, 3, 2}, {"1 100M Defaults", "2 1G Defaults", "3 10G Defaults"}},
    };
    for (const caseT &c : cases) {
        Speeds(c.speeds);
        EXPECT_EQ(qosPurge(0), 0);
        EXPECT_EQ(Curves(), c.curves);
        for (const auto &[port, unused] : saved_) {
            uint32_t key = 0;
            ASSERT_EQ(qosPortDefaultRedGet(port, &key), 0) << port;
            const qosRedCurveT *curve = qosRedCurveFind(key);
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(qosListHas(curve->tailDropPorts, qosKey(port)), 1u) << port;
        }
    }
    const qosRedCurveT *tenGig = qosRedSpeedDefault_f[2];
    ASSERT_NE(tenGig, nullptr);
    EXPECT_EQ(tenGig->p.queues[3].start2, 1048576u);
    EXPECT_EQ(tenGig->p.queues[3].stop2, 1310720u);
    EXPECT_EQ(tenGig->p.queues[3].averaging, 9u);
}

TEST_F(qosStartTest, APortWithoutItsSpeedsCurveHasNoDefault)
{
    const absPortNumT port = saved_.begin()->first;
    uint32_t key = 0;
    EXPECT_EQ(qosPortDefaultRedGet(port, nullptr), QOS_BAD_ARGUMENT);
    EXPECT_EQ(qosPortDefaultRedGet(switchGetLastPortNum() + 1, &key), QOS_BAD_ARGUMENT);
    switchPortGet(port)->maxSpeedClass = 1;
    EXPECT_EQ(qosPortDefaultRedGet(port, &key), QOS_FAILED);
    // A speed class no port had when the curves were made has none either.
    Speeds({3});
    EXPECT_EQ(qosPurge(0), 0);
    switchPortGet(port)->maxSpeedClass = 2;
    EXPECT_EQ(qosPortDefaultRedGet(port, &key), QOS_FAILED);
}

TEST_F(qosStartTest, StartSendsTheCurvesThenTheDefaultsAndIsInitialisedLast)
{
    std::vector<uint32_t> flagSeen;
    Answer() = [&](uint32_t instance, const swmxQosInfoT &) {
        if (instance == 0)
            flagSeen.push_back(qosInitialised_g);
        return 0;
    };
    qosDebugFlags_g = QOS_DEBUG_TRACE;
    Seen().clear();
    EXPECT_EQ(qosInit(), 1u);
    EXPECT_EQ(qosInitialised_g, 1u);
    EXPECT_EQ(qosDebugFlags_g, 0u);
    EXPECT_EQ(qosDebugOutput_g, 16u);
    const std::vector<qosSeenT> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(flagSeen, std::vector<uint32_t>(sent.size(), 0));
    EXPECT_EQ(sent[0].info.action, SWMX_QOS_ADD);
    EXPECT_EQ(sent[0].info.parameter, QOS_PID_RED);
    EXPECT_EQ(sent[0].info.redId, 1u);
    // Every curve message comes before the first hardware default.
    size_t lastCurve = 0;
    size_t firstOther = sent.size();
    for (size_t at = 0; at < sent.size(); ++at) {
        if (sent[at].info.redId != QOS_NOT_SET)
            lastCurve = at;
        else if (firstOther == sent.size())
            firstOther = at;
    }
    EXPECT_LT(lastCurve, firstOther);
    EXPECT_LT(firstOther, sent.size());
}

TEST_F(qosStartTest, AStartWhoseCurvesFailStillFinishes)
{
    Answer() = [](uint32_t, const swmxQosInfoT &info) { return info.redId != QOS_NOT_SET ? -1 : 0; };
    EXPECT_EQ(qosInit(), 0u);
    EXPECT_EQ(qosInitialised_g, 1u);
}

TEST_F(qosStartTest, PurgeLeavesOnlyTheDefaultCurves)
{
    const std::vector<std::string> start = Curves();
    ASSERT_FALSE(start.empty());
    qosPolicyParamsT policy;
    qosPolicyParamsClear(&policy);
    policy.number = 1;
    ASSERT_EQ(qosPolicyCreate(0, &policy), 0);
    qosTrafficClassParamsT trafficClass;
    qosTrafficClassParamsClear(&trafficClass);
    trafficClass.number = 2;
    ASSERT_EQ(qosTrafficClassCreate(0, &trafficClass), 0);
    qosFlowGroupParamsT flowGroup;
    qosFlowGroupParamsClear(&flowGroup);
    flowGroup.number = 3;
    ASSERT_EQ(qosFlowGroupCreate(0, &flowGroup), 0);
    ASSERT_EQ(qosPolicyTrafficClassAdd(0, 1, 2), 0);
    ASSERT_EQ(qosTrafficClassFlowGroupAdd(0, 2, 3), 0);
    qosRedCurveParamsT curve;
    qosRedCurveParamsClear(&curve);
    curve.number = 4;
    ASSERT_EQ(qosRedCurveCreateWithParams(0, &curve), 0);
    ASSERT_EQ(qosRedFlowGroupLink(qosKey(4), qosKey(3)), 0);
    const absPortNumT port = saved_.begin()->first;
    const qosPortQueueT queue{QOS_NOT_SET, QOS_NOT_SET, 4, port};
    ASSERT_EQ(qosPortQueueParamsSet(0, &queue), 0);

    EXPECT_EQ(qosPurge(0), 0);
    EXPECT_EQ(qosPolicyGetLast(), nullptr);
    EXPECT_EQ(qosTrafficClassGetLast(), nullptr);
    EXPECT_EQ(qosFlowGroupGetLast(), nullptr);
    EXPECT_EQ(Curves(), start);
    qosPortQueueT settings{};
    ASSERT_EQ(qosPortQueueSettingsGet(port, &settings), 1u);
    EXPECT_EQ(settings.redId, QOS_NONE);
}

TEST_F(qosStartTest, ShowDebugListsTheOptionsThatAreOn)
{
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(16);
    qosDebugFlags_g = QOS_DEBUG_TRACE | QOS_DEBUG_COMMAND;
    shellDebugShow(16, QOS_MODULE_ID);
    const std::string shown = utlPrintCaptureTake(16);
    utlPrintCaptureSet(false);
    EXPECT_NE(shown.find("Selected Debug Options for Module"), std::string::npos) << shown;
    EXPECT_NE(shown.find("TRACE"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CMD"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("DETAIL"), std::string::npos) << shown;
}
