// Priority queueing and VLAN priority remapping: switching them on and off,
// the queueing mode and the user rows they program.
#include "qosdataint.h"
#include "qosmsg.h"

namespace {

// Precedence rows: classifier first (QOS mode) or user priority first.
constexpr uint32_t CLASSIFIER_FIRST[6] = {5, 1, 2, 3, 4, 6};
constexpr uint32_t USER_FIRST[6] = {6, 1, 2, 3, 4, 5};

qosSchemeMapsT userRow_f(const uint32_t *row)
{
    return qosSchemeMapsT{{row, nullptr, nullptr, nullptr, nullptr}};
}

// QOS mode keeps the user row off the chip (the row itself is kept) and
// puts the classifier first; any other mode programs the user row and puts
// the user priority first.
int32_t modeProgram_f(uint32_t ctx, uint32_t mode)
{
    if (mode == QOS_QUEUEING_MODE_QOS) {
        static constexpr uint32_t CLEARED_ROW[8] = {};
        qosGlobalSend(0, QOS_PID_EGRESS_USER, CLEARED_ROW);
        return qosEgressPrecedenceSet(ctx, CLASSIFIER_FIRST, CLASSIFIER_FIRST);
    }
    const qosSchemeMapsT maps = userRow_f(qosHwSettings_g.egressUserMap);
    const int32_t result = qosEgressMapsSet(ctx, &maps);
    if (result < 0)
        return result;
    return qosEgressPrecedenceSet(ctx, USER_FIRST, USER_FIRST);
}

}  // namespace

int32_t qosPriorityQueueingEnable(uint32_t ctx)
{
    qosPriorityQueueingEnableSet(ctx, 1);
    return modeProgram_f(ctx, qosHwSettings_g.queueingMode);
}

int32_t qosPriorityQueueingDisable(uint32_t ctx)
{
    return qosPriorityQueueingEnableSet(ctx, 0);
}

int32_t qosPriorityQueueingModeApply(uint32_t ctx, uint32_t mode)
{
    if (qosHwSettings_g.queueingEnabled == 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Priority Queueing is disabled");
        return QOS_FAILED;
    }
    const int32_t result = modeProgram_f(ctx, mode);
    if (result >= 0)
        qosHwSettings_g.queueingMode = mode;
    return result;
}

int32_t qosVlanQueueMapSet(uint32_t ctx, const uint32_t *map8)
{
    if (qosHwSettings_g.queueingEnabled == 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Priority Queueing is disabled");
        return QOS_FAILED;
    }
    if (qosHwSettings_g.queueingMode == QOS_QUEUEING_MODE_QOS) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Priority Queueing Mode is QOS");
        return QOS_FAILED;
    }
    const qosSchemeMapsT maps = userRow_f(map8);
    return qosEgressMapsSet(ctx, &maps);
}

int32_t qosVlanRemapEnable(uint32_t ctx)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nEnabling VLAN priority Remapping");
    const int32_t result = qosRegenEnableSet(ctx, 1);
    if (result < 0)
        return result;
    qosTrace(QOS_DEBUG_TRACE, "\r\nSetting VLAN priority Remapping values");
    const qosSchemeMapsT maps = userRow_f(qosHwSettings_g.regenUserMap);
    return qosRegenMapsSet(ctx, &maps);
}

int32_t qosVlanRemapDisable(uint32_t ctx)
{
    return qosRegenEnableSet(ctx, 0);
}

int32_t qosVlanRemapSet(uint32_t ctx, const uint32_t *map8)
{
    if (qosHwSettings_g.regenEnabled == 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:VLAN Priority Remapping is disabled");
        return QOS_FAILED;
    }
    const qosSchemeMapsT maps = userRow_f(map8);
    return qosRegenMapsSet(ctx, &maps);
}
