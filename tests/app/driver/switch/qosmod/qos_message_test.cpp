// The QoS switch message: its words, its trace on the debug output, the
// switch layer's answers reduced to three results, the default class
// percentage turned into the port's kbit/s, and the thin senders.
#include <gtest/gtest.h>

#include <string>

#include "qos_module_unit.h"
#include "qosdata.h"
#include "utlprint.h"

class qosMessageTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(qosDebugOutput_g);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        qosModuleTest::TearDown();
    }
    static std::string Traced() { return utlPrintCaptureTake(qosDebugOutput_g); }
};

TEST_F(qosMessageTest, CarriesItsWordsWithThePortKeyCleared)
{
    const uint32_t value = 77;
    EXPECT_EQ(qosSwitchMessageSend(9, SWMX_QOS_SET, qosKey(Abs(0, 1)), 55, 1, 2, 3, 4, 112,
                                   reinterpret_cast<uintptr_t>(&value)),
              0);
    const std::vector<qosSeenT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const swmxQosInfoT &info = sent[0].info;
    EXPECT_EQ(info.action, SWMX_QOS_SET);
    EXPECT_EQ(info.port, Abs(0, 1));
    EXPECT_EQ(info.reserved, QOS_NOT_SET);
    EXPECT_EQ(info.trafficClass, 1u);
    EXPECT_EQ(info.flowGroup, 2u);
    EXPECT_EQ(info.classifier, 3u);
    EXPECT_EQ(info.redId, 4u);
    EXPECT_EQ(info.parameter, 112u);
    EXPECT_EQ(sent[0].words[0], 77u);
    EXPECT_EQ(info.outHandle, 9u);
    // Both instances are asked.
    EXPECT_EQ(Seen().size(), 2u);
}

TEST_F(qosMessageTest, TracesEveryFieldWhileTraceIsOn)
{
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_DELETE, QOS_NOT_SET, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                   QOS_NOT_SET, QOS_NOT_SET, 0),
              0);
    EXPECT_EQ(Traced(), "");

    qosDebugFlags_g = QOS_DEBUG_TRACE;
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_DELETE, QOS_NOT_SET, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                   QOS_NOT_SET, QOS_NOT_SET, 0),
              0);
    EXPECT_EQ(Traced(), "\r\nQOS  INFO:SWIMSG A=2 port=N TCI=N FGI=N CLI=N REDI=N PID=N p=N \r\nQOS  INFO:SWIMSG OK\r\n");

    const uint32_t value = 5;
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_ADD, Abs(0, 2), 0, 7, 8, 0, 1, 205,
                                   reinterpret_cast<uintptr_t>(&value)),
              0);
    EXPECT_EQ(Traced(), "\r\nQOS  INFO:SWIMSG A=0 port=" + std::to_string(Abs(0, 2)) +
                            " TCI=7 FGI=8 CLI=0 REDI=1 PID=205 p=5 \r\nQOS  INFO:SWIMSG OK\r\n");

    // The trunk message carries the trunk group id itself.
    EXPECT_EQ(qosTrunkPortJoinSend(6, qosKey(Abs(0, 2))), 0);
    EXPECT_NE(Traced().find("PID=1350 p=6 "), std::string::npos);
    EXPECT_EQ(Sent().back().info.value, 6u);
}

TEST_F(qosMessageTest, ReducesTheSwitchAnswers)
{
    struct caseT {
        int32_t answer;
        int32_t result;
        bool ok;
    };
    qosDebugFlags_g = QOS_DEBUG_TRACE;
    for (const caseT c : {caseT{0, 0, true}, caseT{2, 0, true}, caseT{-193, QOS_HW_FULL, false},
                          caseT{-1, QOS_FAILED, false}, caseT{-100, QOS_FAILED, false}}) {
        Answer() = [&](uint32_t, const swmxQosInfoT &) { return c.answer; };
        EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_DELETE, 5, 0, 0, 0, 0, 0, QOS_PID_POLICY, 0), c.result)
            << c.answer;
        EXPECT_EQ(Traced().find("SWIMSG OK") != std::string::npos, c.ok) << c.answer;
    }
}

TEST_F(qosMessageTest, TurnsTheDefaultClassPercentageIntoThePortsRate)
{
    const absPortNumT port = Abs(0, 0);
    const uint32_t speed = switchPortGetSpeedMbps(port);
    ASSERT_NE(speed, 0u);
    qosDebugFlags_g = QOS_DEBUG_TRACE;
    const uint32_t percent = 25;
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_SET, qosKey(port), 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                   QOS_NOT_SET, QOS_PID_DTC_PERCENT, reinterpret_cast<uintptr_t>(&percent)),
              0);
    EXPECT_EQ(Sent().back().words[0], speed * 1000 / 4);
    EXPECT_NE(Traced().find("p=25 DTCBand=" + std::to_string(speed * 1000 / 4) + " "), std::string::npos);
    EXPECT_EQ(percent, 25u);  // the caller's word is left alone
    const uint32_t none = QOS_NONE;
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_SET, port, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                   QOS_PID_DTC_PERCENT, reinterpret_cast<uintptr_t>(&none)),
              0);
    EXPECT_EQ(Sent().back().words[0], QOS_NONE);

    // A port carrying a policy keeps the speed the share was taken of.
    qosPolicyParamsT params;
    qosPolicyParamsClear(&params);
    params.number = 1;
    ASSERT_EQ(qosPolicyCreate(0, &params), 0);
    const qosPortLinkT *link = qosPortLinkAdd(qosKey(port), qosPolicyFind(qosKey(1)), 0, 0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->savedSpeed, 0u);
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_SET, port, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                   QOS_PID_DTC_PERCENT, reinterpret_cast<uintptr_t>(&percent)),
              0);
    EXPECT_EQ(link->savedSpeed, speed);
    EXPECT_NE(Traced().find("\r\nQOS  INFO:Saved port "), std::string::npos);
}

TEST_F(qosMessageTest, ThinSendersNameTheirObject)
{
    EXPECT_EQ(qosRedCurveHwAdd(3, qosKey(4)), 0);
    EXPECT_EQ(qosTrunkPortLeaveSend(2, qosKey(Abs(0, 1))), 0);
    uint32_t counters[12] = {1};
    EXPECT_EQ(qosPortQuery(0, Abs(0, 1), 29, reinterpret_cast<uintptr_t>(counters)), 0);
    const std::vector<qosSeenT> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].info.action, SWMX_QOS_ADD);
    EXPECT_EQ(sent[0].info.redId, 4u);
    EXPECT_EQ(sent[0].info.parameter, QOS_PID_RED);
    EXPECT_EQ(sent[0].info.port, QOS_NOT_SET);
    EXPECT_EQ(sent[0].info.outHandle, 3u);
    EXPECT_EQ(sent[1].info.action, SWMX_QOS_DELETE);
    EXPECT_EQ(sent[1].info.parameter, QOS_PID_TRUNK_PORT);
    EXPECT_EQ(sent[1].info.port, Abs(0, 1));
    EXPECT_EQ(sent[2].info.action, SWMX_QOS_GET);
    EXPECT_EQ(sent[2].info.value, reinterpret_cast<uintptr_t>(counters));
    // An update of a curve that does not exist sends nothing.
    EXPECT_EQ(qosRedCurveHwUpdate(0, qosKey(4), 305, 0), QOS_FAILED);
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(qosMessageTest, AsksTheDriverWhetherThereIsAFabric)
{
    Answer() = [](uint32_t, const swmxQosInfoT &info) {
        if (info.parameter == QOS_PID_FABRIC)
            *reinterpret_cast<uint32_t *>(info.value) = 1;
        return 0;
    };
    EXPECT_EQ(qosFabricPresent(0), 1u);
    Answer() = [](uint32_t, const swmxQosInfoT &info) {
        *reinterpret_cast<uint32_t *>(info.value) = 1;
        return -1;
    };
    EXPECT_EQ(qosFabricPresent(0), 0u);
}
