// The hardware settings: the start-up defaults in their order, the resend of
// the global part, the map setters, priority queueing modes and the DSCP
// tables.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "qos_module_unit.h"
#include "qosdata.h"

namespace {

// The parameter ids sent, as runs of equal ids: {id, count}.
std::vector<std::pair<uint32_t, uint32_t>> Runs(const std::vector<qosSeenT> &sent)
{
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (const qosSeenT &seen : sent) {
        if (!runs.empty() && runs.back().first == seen.info.parameter)
            ++runs.back().second;
        else
            runs.emplace_back(seen.info.parameter, 1);
    }
    return runs;
}

uint32_t PlainPorts()
{
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        ++count;
    return count;
}

}  // namespace

class qosHwSettingsTest : public qosModuleTest {};

TEST_F(qosHwSettingsTest, DefaultsGoOutInTheirOrderAndLeaveTheMaps)
{
    qosHwDefaultsSet();
    const std::vector<qosSeenT> sent = Sent();
    const uint32_t ports = PlainPorts();
    ASSERT_GT(ports, 0u);
    // DSCP fields cycle per entry: 64 marking entries of class 1, then 64 x 3
    // remarking entries; then the queue remark table, the egress queues and
    // port queues port by port, the two maps and the fabric query.
    const uint32_t dscpEntries = 64 + 64 * 3;
    ASSERT_GE(sent.size(), dscpEntries * 4 + 24 + ports * (32 + 3) + 3);
    for (uint32_t n = 0; n < dscpEntries * 4; ++n)
        ASSERT_EQ(sent[n].info.parameter, 1100 + n % 4) << n;
    EXPECT_EQ(sent[0].words[0], 0u);                 // marking table
    EXPECT_EQ(sent[64 * 4].words[0], 1u);            // then remarking
    EXPECT_EQ(sent[64 * 4 + 4].words[2], 2u);        // class 2 of DSCP 0
    const auto runs = Runs(std::vector<qosSeenT>(sent.begin() + dscpEntries * 4, sent.end()));
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], std::make_pair(1000u, 24u));
    std::vector<uint32_t> rest;
    for (size_t n = 1; n < runs.size(); ++n)
        rest.push_back(runs[n].first);
    // Each port's egress queues (1300..1303 per queue), then each port's queue settings.
    size_t at = 0;
    for (uint32_t port = 0; port < ports; ++port)
        for (uint32_t queue = 0; queue < 8; ++queue)
            for (uint32_t field = 0; field < 4; ++field)
                ASSERT_EQ(rest[at++], 1300 + field);
    for (uint32_t port = 0; port < ports; ++port)
        for (uint32_t field = 0; field < 3; ++field)
            ASSERT_EQ(rest[at++], 1200 + field);
    ASSERT_EQ(rest.size(), at + 3);
    EXPECT_EQ(rest[at], 900u);
    EXPECT_EQ(rest[at + 1], 950u);
    EXPECT_EQ(rest[at + 2], QOS_PID_FABRIC);
    EXPECT_EQ(sent.back().info.action, SWMX_QOS_GET);

    // User priority 0 goes to queue 2; queue 0 sends user priority 1.
    EXPECT_EQ(qosHwSettings_g.prioToQueueMap[0], 2u);
    EXPECT_EQ(qosHwSettings_g.queueToPrioMap[0], 1u);
    const absPortNumT port = Abs(0, 1);
    qosPortQueueT queue{};
    ASSERT_EQ(qosPortQueueSettingsGet(port, &queue), 1u);
    EXPECT_EQ(queue.defaultQueue, 2u);
    EXPECT_EQ(queue.forceDefaultQueue, 0u);
    EXPECT_EQ(queue.redId, QOS_NONE);
    EXPECT_EQ(queue.port, port);
    const qosEgressQueueT &egress = qosHwSettings_g.portEgressQueue[port][7];
    EXPECT_EQ(egress.length, 128u);
    EXPECT_EQ(egress.maxBandwidth, QOS_NONE);
    EXPECT_EQ(egress.wrrWeight, 6u);
    EXPECT_EQ(qosHwSettings_g.dscpMap[1][46][3].newDscp, 46u);
    EXPECT_EQ(qosHwSettings_g.dscpMap[1][46][3].newBwClass, 3u);
    EXPECT_EQ(qosHwSettings_g.dscpMap[0][46][2].newDscp, 0u);  // marking keeps class 1 only
}

TEST_F(qosHwSettingsTest, RefreshResendsTheGlobalPartHoldingTheUserRowInQosMode)
{
    const uint32_t row[8] = {7, 6, 5, 4, 3, 2, 1, 0};
    qosSchemeMapsT maps{{row, nullptr, nullptr, nullptr, nullptr}};
    EXPECT_EQ(qosEgressMapsSet(0, &maps), 0);
    Seen().clear();
    qosHwSettingsRefresh();
    std::vector<uint32_t> ids;
    for (const qosSeenT &seen : Sent())
        ids.push_back(seen.info.parameter);
    const std::vector<uint32_t> order{401, 402, 403, 404, 405, 501, 502, 503, 504, 505,
                                      406, 407, 506, 507, 408, 508, 600, 400, 500};
    EXPECT_EQ(ids, order);
    EXPECT_EQ(Sent()[0].words[0], 7u);
    EXPECT_EQ(Sent()[17].info.action, SWMX_QOS_DISABLE);

    qosHwSettings_g.queueingMode = 1;
    EXPECT_EQ(qosPriorityQueueingEnable(0), 0);
    Seen().clear();
    qosHwSettingsRefresh();
    EXPECT_EQ(Sent()[0].words[0], 0u);  // the row stays in the record only
    EXPECT_EQ(qosHwSettings_g.egressUserMap[0], 7u);
    EXPECT_EQ(Sent()[17].info.action, SWMX_QOS_ENABLE);
    EXPECT_EQ(qosHwSettings_g.egressL2Prec[0], 5u);  // classifier first
}

TEST_F(qosHwSettingsTest, QueueingModeRulesTheVlanQueueMap)
{
    const uint32_t map[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(qosVlanQueueMapSet(0, map), QOS_FAILED);  // queueing off
    EXPECT_EQ(qosPriorityQueueingModeApply(0, 1), QOS_FAILED);
    EXPECT_TRUE(Sent().empty());

    EXPECT_EQ(qosPriorityQueueingEnable(0), 0);
    EXPECT_EQ(qosPriorityQueueingModeApply(0, 1), 0);
    Seen().clear();
    EXPECT_EQ(qosVlanQueueMapSet(0, map), QOS_FAILED);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(qosHwSettings_g.egressUserMap[0], 0u);

    EXPECT_EQ(qosPriorityQueueingModeApply(0, 0), 0);
    EXPECT_EQ(qosHwSettings_g.egressL3Prec[0], 6u);  // user priority first
    Seen().clear();
    EXPECT_EQ(qosVlanQueueMapSet(0, map), 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].info.parameter, 401u);
    EXPECT_EQ(qosHwSettings_g.egressUserMap[0], 1u);

    EXPECT_EQ(qosVlanRemapSet(0, map), QOS_FAILED);  // remapping off
    EXPECT_EQ(qosVlanRemapEnable(0), 0);
    EXPECT_EQ(qosVlanRemapSet(0, map), 0);
    EXPECT_EQ(qosHwSettings_g.regenUserMap[7], 1u);
}

TEST_F(qosHwSettingsTest, DscpMapTablesAndRefusals)
{
    qosDscpMapParamsT params{};
    params.table = QOS_NONE;
    for (uint32_t &dscp : params.dscp)
        dscp = QOS_NOT_SET;
    params.dscp[0] = 10;
    params.bwClass[0] = QOS_NOT_SET;
    params.bwClass[1] = 2;
    params.bwClass[2] = QOS_NOT_SET;
    params.bwClass[3] = QOS_NOT_SET;
    params.entry = {QOS_NOT_SET, QOS_NOT_SET, 5, QOS_NOT_SET};
    EXPECT_EQ(qosDscpMapSet(0, &params), 0);
    EXPECT_EQ(qosHwSettings_g.dscpMap[0][10][2].newQueue, 5u);
    EXPECT_EQ(qosHwSettings_g.dscpMap[1][10][2].newQueue, 5u);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].info.parameter, 1102u);

    params.table = 0;
    params.entry.newQueue = 6;
    EXPECT_EQ(qosDscpMapSet(0, &params), 0);
    EXPECT_EQ(qosHwSettings_g.dscpMap[0][10][2].newQueue, 6u);
    EXPECT_EQ(qosHwSettings_g.dscpMap[1][10][2].newQueue, 5u);

    // A DSCP beyond the table is refused before anything changes.
    Seen().clear();
    params.dscp[1] = 64;
    params.entry.newQueue = 7;
    EXPECT_EQ(qosDscpMapSet(0, &params), QOS_BAD_ARGUMENT);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(qosHwSettings_g.dscpMap[0][10][2].newQueue, 6u);

    // A refusal ends the operation with the chip's answer.
    params.dscp[1] = QOS_NOT_SET;
    Answer() = [](uint32_t, const swmxQosInfoT &) { return -193; };
    EXPECT_EQ(qosDscpMapSet(0, &params), QOS_HW_FULL);
}

TEST_F(qosHwSettingsTest, QueueLimitsKeepOnlyWhatTheChipTook)
{
    const uint32_t packets[4] = {10, QOS_NOT_SET, 30, 40};
    EXPECT_EQ(qosCosQLimitsSet(0, packets, nullptr), 0);
    EXPECT_EQ(qosHwSettings_g.cosqMaxPackets[0], 10u);
    EXPECT_EQ(qosHwSettings_g.cosqMaxPackets[1], 0u);
    Answer() = [](uint32_t, const swmxQosInfoT &) { return -1; };
    const uint32_t latency[4] = {1, 2, 3, 4};
    EXPECT_EQ(qosCosQLimitsSet(0, nullptr, latency), QOS_FAILED);
    EXPECT_EQ(qosHwSettings_g.cosqMaxLatency[0], 0u);
}

TEST_F(qosHwSettingsTest, PurgeTakesTheGlobalSettingsBackToTheStart)
{
    const uint8_t mirror[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    qosSwitchPriorityMirrorSet(mirror);
    EXPECT_EQ(qosPriorityQueueingEnable(0), 0);
    EXPECT_EQ(qosModeSet(0, 2), 0);
    Seen().clear();
    EXPECT_EQ(qosPurge(0), 0);
    EXPECT_EQ(qosHwSettings_g.queueingEnabled, 0u);
    EXPECT_EQ(qosHwSettings_g.schedulerMode, 0u);
    EXPECT_EQ(qosHwSettings_g.egressL2Prec[0], 0u);
    EXPECT_EQ(qosHwSettings_g.switchPriorityMap[0], 3u);  // the switch layer's, kept
    bool queueingOff = false;
    for (const qosSeenT &seen : Sent())
        if (seen.info.parameter == 400 && seen.info.action == SWMX_QOS_DISABLE)
            queueingOff = true;
    EXPECT_TRUE(queueingOff);

    // A start with nothing held sends no global settings.
    Seen().clear();
    qosHwDefaultsSet();
    for (const qosSeenT &seen : Sent())
        EXPECT_NE(seen.info.parameter, 400u);
}
