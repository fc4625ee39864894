// The objects' parameters: the meter brought to the token bucket, the
// minimum-above-maximum refusal, the rounding reports, the recovery when
// the chip refuses a change of an applied class, and the RED curve
// threshold order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qos_module_unit.h"
#include "qosact.h"
#include "qosdata.h"
#include "utlprint.h"

namespace {

constexpr uint32_t HANDLE = 5;

}  // namespace

class qosHwObjectTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(HANDLE);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        qosModuleTest::TearDown();
    }
    static std::string Printed() { return utlPrintCaptureTake(HANDLE); }
    static qosTrafficClassT *NewClass(uint32_t number)
    {
        qosTrafficClassParamsT params;
        qosTrafficClassParamsClear(&params);
        // What CREATE QOS TRAFFICCLASS passes when nothing else is given.
        params.number = number;
        params.maxBandwidth = QOS_NONE;
        params.minBandwidth = QOS_NONE;
        params.markValue = QOS_NONE;
        params.premarking = QOS_NONE;
        params.remarking = QOS_NONE;
        params.dropBwClass3 = 0;
        params.ignoreBwClass3 = 0;
        params.maxBurstSize = 0;
        params.minBurstSize = 0;
        EXPECT_EQ(qosTrafficClassCreate(0, &params), 0);
        return qosTrafficClassFind(qosKey(number));
    }
    // Class 1 in policy 1 on port 1.
    qosTrafficClassT *AppliedClass()
    {
        qosPolicyParamsT policy;
        qosPolicyParamsClear(&policy);
        policy.number = 1;
        EXPECT_EQ(qosPolicyCreate(0, &policy), 0);
        qosTrafficClassT *trafficClass = NewClass(1);
        EXPECT_EQ(qosPolicyTrafficClassAdd(0, 1, 1), 0);
        EXPECT_EQ(qosPortPolicyAttach(0, Abs(0, 1), 1), 0);
        EXPECT_NE(qosTrafficClassActiveIndex(qosKey(1)), QOS_NOT_SET);
        Seen().clear();
        return trafficClass;
    }
    static std::vector<uint32_t> Ids()
    {
        std::vector<uint32_t> ids;
        for (const qosSeenT &seen : Sent())
            ids.push_back(seen.info.parameter);
        return ids;
    }
};

TEST_F(qosHwObjectTest, MeterComesToWhatTheBucketCanDo)
{
    struct caseT {
        uint32_t max, min;
        uint32_t roundedMax, roundedMin;
    };
    // Single-rate: both bandwidths the achieved rate. Two-rate with a minimum
    // below the smallest rate of the maximum's range: raised to it.
    const caseT cases[] = {
        {1000000, QOS_NONE, 999905, 999905},
        {1000, QOS_NONE, 1000, 1000},
        {166000, 1, 166000, 3},
        {1328000, 1, 1328000, 21},
        {10624000, 1, 10624000, 163},
        {84992000, 1, 84992000, 1297},
    };
    for (const caseT &c : cases) {
        qosMeterT meter{0, 0, c.max, c.min, 1500, 1500, QOS_NONE};
        EXPECT_EQ(qosMeterParamsRecalc(&meter), 0) << c.max;
        EXPECT_EQ(meter.maxBandwidth, c.roundedMax) << c.max;
        EXPECT_EQ(meter.minBandwidth, c.roundedMin) << c.max;
    }
    EXPECT_EQ(qosMeterParamsRecalc(nullptr), QOS_FAILED);
}

TEST_F(qosHwObjectTest, MinimumAboveMaximumIsRefusedAndRoundingReported)
{
    qosTrafficClassT *trafficClass = NewClass(2);
    ASSERT_NE(trafficClass, nullptr);
    qosTrafficClassParamsT params;
    qosTrafficClassParamsClear(&params);
    params.maxBandwidth = 1000;
    EXPECT_EQ(qosTrafficClassParamsSet(HANDLE, trafficClass, &params), 0);
    EXPECT_EQ(Printed(), "");  // 1000 kbit/s is exact

    qosTrafficClassParamsClear(&params);
    params.minBandwidth = 2000;
    params.maxBurstSize = 9000;
    EXPECT_EQ(qosTrafficClassParamsSet(HANDLE, trafficClass, &params), QOS_HW_FULL);
    const std::string refused = Printed();
    EXPECT_NE(refused.find("Parameter minBandwidth, value too high; maximum is 1000kb/s"), std::string::npos)
        << refused;
    EXPECT_EQ(trafficClass->p.maxBandwidth, 1000u);
    EXPECT_EQ(trafficClass->p.minBandwidth, QOS_NONE);
    EXPECT_NE(trafficClass->p.maxBurstSize, 9000u);

    // A single-rate class keeps its minimum "none"; only the maximum rounds.
    qosTrafficClassParamsClear(&params);
    params.maxBandwidth = 1000000;
    EXPECT_EQ(qosTrafficClassParamsSet(HANDLE, trafficClass, &params), 0);
    EXPECT_NE(Printed().find("Parameter MAXBANDWIDTH, value has been rounded to 999905"), std::string::npos);
    EXPECT_EQ(trafficClass->p.maxBandwidth, 999905u);
    EXPECT_EQ(trafficClass->p.minBandwidth, QOS_NONE);
    EXPECT_TRUE(Sent().empty());  // not applied: nothing to send
}

TEST_F(qosHwObjectTest, AppliedClassSendsTheRequestAndRecoversFromARefusal)
{
    qosTrafficClassT *trafficClass = AppliedClass();
    ASSERT_NE(trafficClass, nullptr);
    const uint32_t oldMark = trafficClass->p.markValue;
    const uint32_t oldPremarking = trafficClass->p.premarking;

    qosTrafficClassParamsT params;
    qosTrafficClassParamsClear(&params);
    params.maxBandwidth = 1000000;
    EXPECT_EQ(qosTrafficClassParamsSet(HANDLE, trafficClass, &params), 0);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back().info.parameter, QOS_PID_TC_METER);
    EXPECT_EQ(Sent().back().words[2], 1000000u);  // the request, not the rounding
    EXPECT_EQ(Sent().back().words[3], QOS_NOT_SET);

    Seen().clear();
    Printed();
    qosTrafficClassParamsClear(&params);
    params.markValue = 10;
    params.premarking = 0;
    params.maxBandwidth = 2000;
    Answer() = [](uint32_t, const swmxQosInfoT &info) { return info.parameter == 123 ? -1 : 0; };
    EXPECT_EQ(qosTrafficClassParamsSet(HANDLE, trafficClass, &params), QOS_FAILED);
    // The mark value went out, the premarking was refused; recovery puts the
    // mark value, the premarking and the meter back on the chip and in the record.
    const std::vector<uint32_t> ids = Ids();
    const std::vector<uint32_t> expected{112, 123, 112, 123, QOS_PID_TC_METER};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(Sent()[2].words[0], oldMark);
    EXPECT_EQ(trafficClass->p.markValue, oldMark);
    EXPECT_EQ(trafficClass->p.premarking, oldPremarking);
    EXPECT_EQ(trafficClass->p.maxBandwidth, 999905u);
    EXPECT_EQ(Sent()[4].words[2], 999905u);
    EXPECT_EQ(Sent()[4].info.outHandle, HANDLE);
    EXPECT_EQ(Sent()[2].info.outHandle, 0u);
}

TEST_F(qosHwObjectTest, RedThresholdsKeepStartBelowStop)
{
    qosRedCurveT *curve = qosRedCurveCreate(0, qosKey(3));
    ASSERT_NE(curve, nullptr);
    const uint32_t queueStop = curve->p.queues[2].stop2;
    qosRedCurveParamsT params;
    qosRedCurveParamsClear(&params);
    params.number = 3;
    params.curveStart = 1000;
    params.curveStop = 2000;
    params.queues[2].start2 = queueStop + 100;
    params.queues[2].stop2 = queueStop + 200;
    params.queues[2].averaging = 4;
    Seen().clear();
    EXPECT_EQ(qosRedCurveParamsSet(0, curve, &params), 0);
    // A pair the curve never had goes start first; a pair raised above the
    // current stop goes stop first, then the averaging.
    std::vector<uint32_t> expected{301, 302, 310, 309, 305};
    EXPECT_EQ(Ids(), expected);
    EXPECT_EQ(Sent()[0].info.redId, 3u);
    EXPECT_EQ(Sent()[2].words[0], 2u);
    EXPECT_EQ(Sent()[2].pointed, queueStop + 200);
    EXPECT_EQ(curve->p.queues[2].start2, queueStop + 100);

    qosRedCurveParamsClear(&params);
    params.curveStart = 3000;
    params.curveStop = 4000;
    Seen().clear();
    EXPECT_EQ(qosRedCurveParamsSet(0, curve, &params), 0);
    expected = {302, 301};
    EXPECT_EQ(Ids(), expected);
    params.curveStart = 10;
    params.curveStop = 20;
    Seen().clear();
    EXPECT_EQ(qosRedCurveParamsSet(0, curve, &params), 0);
    expected = {301, 302};  // lowered: start first
    EXPECT_EQ(Ids(), expected);

    // Refused whole before anything changes: an equal pair, a stop at the
    // current start, a start at the current stop.
    struct caseT {
        uint32_t start, stop;
    };
    for (const caseT c : {caseT{15, 15}, caseT{QOS_NOT_SET, 10}, caseT{20, QOS_NOT_SET}}) {
        qosRedCurveParamsClear(&params);
        params.curveDrop = 3;
        params.queues[0].start1 = c.start;
        params.queues[0].stop1 = c.stop;
        curve->p.queues[0].start1 = 10;
        curve->p.queues[0].stop1 = 20;
        Seen().clear();
        EXPECT_EQ(qosRedCurveParamsSet(0, curve, &params), QOS_FAILED) << c.start << " " << c.stop;
        EXPECT_TRUE(Sent().empty());
        EXPECT_NE(curve->p.curveDrop, 3u);
    }
}

// The default class's share that does not fit beside the classes on the
// policy's port is refused and the share put back.
TEST_F(qosHwObjectTest, PolicyShareBeyondThePortIsRefused)
{
    AppliedClass();
    qosPolicyT *policy = qosPolicyFind(qosKey(1));
    ASSERT_NE(policy, nullptr);
    const uint32_t oldShare = policy->p.dtcPercent;
    qosPolicyParamsT params;
    qosPolicyParamsClear(&params);
    params.dtcPercent = 101;
    params.markValue = 7;
    EXPECT_EQ(qosPolicyParamsSet(HANDLE, policy, &params), QOS_FAILED);
    EXPECT_EQ(policy->p.dtcPercent, oldShare);
    EXPECT_NE(policy->p.markValue, 7u);

    params.dtcPercent = 50;
    Seen().clear();
    EXPECT_EQ(qosPolicyParamsSet(HANDLE, policy, &params), 0);
    EXPECT_EQ(policy->p.dtcPercent, 50u);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{QOS_PID_DTC_PERCENT, 17}));
}
