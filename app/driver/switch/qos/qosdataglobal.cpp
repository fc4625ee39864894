// The global hardware settings: each setter stores into the settings record
// first, then sends the setting to the chip.
#include <cstring>

#include "qosdataint.h"
#include "qosmsg.h"
#include "utl_trap.h"

namespace {

constexpr char utlSourceName_f[] = "qosdata";
constexpr uint32_t ROW_WORDS = 8;
constexpr uint32_t EGRESS_PREC_WORDS = 6;
constexpr uint32_t REGEN_PREC_WORDS = 5;
constexpr uint32_t COSQ_QUEUES = 4;

void rowTrace_f(const char *label, const uint32_t *row)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s", label);
    for (uint32_t n = 0; n < ROW_WORDS; ++n)
        qosTrace(QOS_DEBUG_TRACE, "%u,", row[n]);
}

int32_t enableSend_f(uint32_t parameter, uint32_t on)
{
    return qosSwitchMessageSend(0, on != 0 ? QOS_ACTION_ENABLE : QOS_ACTION_DISABLE, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, parameter, 0);
}

// The five scheme rows of one table in their order, with their traces.
struct schemeT {
    uint32_t firstParameter;
    uint32_t *fields[5];
    const char *labels[5];
};

const schemeT EGRESS_SCHEME{QOS_PID_EGRESS_USER,
                            {qosHwSettings_g.egressUserMap, qosHwSettings_g.egressSrcVlanMap,
                             qosHwSettings_g.egressDestMacMap, qosHwSettings_g.egressDestL3Map,
                             qosHwSettings_g.egressDestIpmcMap},
                            {"Set Egres User:", "Set Egres srcVlanP:", "Set Egres destMacP:", "Set Egres destL3P:",
                             "Set Egres destIPMCP:"}};
const schemeT REGEN_SCHEME{QOS_PID_REGEN_USER,
                           {qosHwSettings_g.regenUserMap, qosHwSettings_g.regenSrcVlanMap,
                            qosHwSettings_g.regenDestMacMap, qosHwSettings_g.regenDestL3Map,
                            qosHwSettings_g.regenDestIpmcMap},
                           {"Set Regen User:", "Set Regen srcVlan:", "Set Regen destMacP:", "Set Regen destL3P:",
                            "Set Regen destIPMCP:"}};

void schemeSet_f(const schemeT &scheme, const qosSchemeMapsT *maps)
{
    if (maps == nullptr)
        return;
    for (uint32_t row = 0; row < 5; ++row) {
        if (maps->rows[row] == nullptr)
            continue;
        std::memcpy(scheme.fields[row], maps->rows[row], ROW_WORDS * sizeof(uint32_t));
        rowTrace_f(scheme.labels[row], scheme.fields[row]);
        qosGlobalSend(0, scheme.firstParameter + row, scheme.fields[row]);
    }
}

void precedenceSet_f(uint32_t *field, const uint32_t *row, uint32_t words, uint32_t parameter)
{
    if (row == nullptr)
        return;
    std::memcpy(field, row, words * sizeof(uint32_t));
    qosGlobalSend(0, parameter, field);
}

int32_t tosEntrySet_f(uint8_t *table, uint32_t tos, uint32_t priority, uint32_t parameter)
{
    if (tos >= QOS_DSCP_COUNT) {
        UTL_ASSERT_TRUE(tos < QOS_DSCP_COUNT);
        return QOS_BAD_ARGUMENT;
    }
    table[tos] = static_cast<uint8_t>(priority);
    qosGlobalSend(0, parameter, table);
    return 0;
}

// One queue limit array: sent whole; on success the given entries are kept.
int32_t cosqSet_f(uint32_t ctx, const uint32_t *values, uint32_t *field, uint32_t parameter, const char *label)
{
    if (values == nullptr)
        return 0;
    const int32_t result = qosGlobalSend(ctx, parameter, values);
    if (result < 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s:FAILED", label);
        return result;
    }
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s:", label);
    for (uint32_t n = 0; n < COSQ_QUEUES; ++n) {
        if (values[n] == QOS_NOT_SET)
            continue;
        qosTrace(QOS_DEBUG_TRACE, "\r\nCosQ%u = %u", n, values[n]);
        field[n] = values[n];
    }
    return 0;
}

int32_t mapSet_f(uint32_t ctx, uint32_t *field, const uint32_t *map8, uint32_t parameter, const char *label)
{
    std::memcpy(field, map8, ROW_WORDS * sizeof(uint32_t));
    rowTrace_f(label, field);
    return qosGlobalSend(ctx, parameter, field);
}

}  // namespace

int32_t qosModeSet(uint32_t, uint32_t value)
{
    qosHwSettings_g.schedulerMode = value;
    qosGlobalSend(0, QOS_PID_SCHEDULER_MODE, &qosHwSettings_g.schedulerMode);
    return 0;
}

int32_t qosPriorityQueueingEnableSet(uint32_t, uint32_t on)
{
    qosHwSettings_g.queueingEnabled = on;
    enableSend_f(QOS_PID_QUEUEING, on);
    return 0;
}

int32_t qosRegenEnableSet(uint32_t, uint32_t on)
{
    qosHwSettings_g.regenEnabled = on;
    enableSend_f(QOS_PID_REGEN, on);
    return 0;
}

int32_t qosEgressMapsSet(uint32_t, const qosSchemeMapsT *maps)
{
    schemeSet_f(EGRESS_SCHEME, maps);
    return 0;
}

int32_t qosRegenMapsSet(uint32_t, const qosSchemeMapsT *maps)
{
    schemeSet_f(REGEN_SCHEME, maps);
    return 0;
}

int32_t qosEgressPrecedenceSet(uint32_t, const uint32_t *l2, const uint32_t *l3)
{
    precedenceSet_f(qosHwSettings_g.egressL2Prec, l2, EGRESS_PREC_WORDS, QOS_PID_EGRESS_L2_PREC);
    precedenceSet_f(qosHwSettings_g.egressL3Prec, l3, EGRESS_PREC_WORDS, QOS_PID_EGRESS_L3_PREC);
    return 0;
}

int32_t qosRegenPrecedenceSet(uint32_t, const uint32_t *l2, const uint32_t *l3)
{
    precedenceSet_f(qosHwSettings_g.regenL2Prec, l2, REGEN_PREC_WORDS, QOS_PID_REGEN_L2_PREC);
    precedenceSet_f(qosHwSettings_g.regenL3Prec, l3, REGEN_PREC_WORDS, QOS_PID_REGEN_L3_PREC);
    return 0;
}

int32_t qosEgressTosMapEntrySet(uint32_t, uint32_t tos, uint32_t priority)
{
    return tosEntrySet_f(qosHwSettings_g.egressTosMap, tos, priority, QOS_PID_EGRESS_TOS);
}

int32_t qosRegenTosMapEntrySet(uint32_t, uint32_t tos, uint32_t priority)
{
    return tosEntrySet_f(qosHwSettings_g.regenTosMap, tos, priority, QOS_PID_REGEN_TOS);
}

int32_t qosPriorityMapSet(uint32_t ctx, const uint32_t *map8)
{
    if (map8 == nullptr)
        return 0;
    std::memcpy(qosHwSettings_g.switchPriorityMap, map8, ROW_WORDS * sizeof(uint32_t));
    const int32_t result = qosGlobalSend(ctx, QOS_PID_PRIORITY_MAP, qosHwSettings_g.switchPriorityMap);
    if (result < 0)
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Set Priority:FAILED");
    else
        rowTrace_f("Set Priority:", qosHwSettings_g.switchPriorityMap);
    return result;
}

void qosSwitchPriorityMirrorSet(const uint8_t *map8)
{
    if (map8 == nullptr)
        return;
    for (uint32_t n = 0; n < ROW_WORDS; ++n)
        qosHwSettings_g.switchPriorityMap[n] = map8[n];
}

int32_t qosCosQLimitsSet(uint32_t ctx, const uint32_t *maxPackets, const uint32_t *maxLatency)
{
    const int32_t result = cosqSet_f(ctx, maxPackets, qosHwSettings_g.cosqMaxPackets, QOS_PID_COSQ_MAX_PACKETS,
                                     "Set CosQ Max Packets");
    if (result < 0)
        return result;
    return cosqSet_f(ctx, maxLatency, qosHwSettings_g.cosqMaxLatency, QOS_PID_COSQ_MAX_LATENCY,
                     "Set CosQ Max Latency");
}

int32_t qosPrioToQueueMapSet(uint32_t ctx, const uint32_t *map8)
{
    return mapSet_f(ctx, qosHwSettings_g.prioToQueueMap, map8, QOS_PID_PRIO_TO_QUEUE, "Set priority to queue map:");
}

int32_t qosQueueToPrioMapSet(uint32_t ctx, const uint32_t *map8)
{
    return mapSet_f(ctx, qosHwSettings_g.queueToPrioMap, map8, QOS_PID_QUEUE_TO_PRIO, "Set default priority:");
}
