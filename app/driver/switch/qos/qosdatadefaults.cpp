// The hardware settings record, the defaults the start-up loads into it and
// the chip, and the resend of its global part.
#include <cstddef>
#include <cstring>

#include "qosdataint.h"
#include "qosmsg.h"

qosHwSettingsT qosHwSettings_g{};

namespace {

constexpr uint32_t DEFAULT_QUEUE_LENGTH = 128;
constexpr uint32_t DEFAULT_WRR_WEIGHT = 6;
constexpr uint32_t DEFAULT_PORT_QUEUE = 2;
constexpr uint32_t DEFAULT_QUEUE_TO_PRIO[QOS_QUEUES] = {1, 2, 0, 3, 4, 5, 6, 7};
constexpr uint32_t DEFAULT_PRIO_TO_QUEUE[QOS_PRIORITIES] = {2, 0, 1, 3, 4, 5, 6, 7};


void dscpFieldSend_f(uint32_t table, uint32_t dscp, uint32_t bwClass, uint32_t field, const uint32_t *value)
{
    swmxQosMapEntryValueT entry{table, dscp, bwClass, value};
    qosSwitchMessageSend(0, QOS_ACTION_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                         QOS_NOT_SET, QOS_PID_DSCP_FIELD + field, reinterpret_cast<uintptr_t>(&entry));
}

// Marking: class 1 only; remarking: classes 1..3. Each entry keeps its DSCP
// and class, queue and priority 0.
void dscpDefaults_f()
{
    for (uint32_t table = 0; table < 2; ++table) {
        const uint32_t lastClass = table == 0 ? 1 : QOS_BW_CLASSES;
        for (uint32_t dscp = 0; dscp < QOS_DSCP_COUNT; ++dscp)
            for (uint32_t bwClass = 1; bwClass <= lastClass; ++bwClass) {
                qosDscpEntryT &entry = qosHwSettings_g.dscpMap[table][dscp][bwClass];
                entry = {dscp, bwClass, 0, 0};
                dscpFieldSend_f(table, dscp, bwClass, 0, &entry.newDscp);
                dscpFieldSend_f(table, dscp, bwClass, 1, &entry.newBwClass);
                dscpFieldSend_f(table, dscp, bwClass, 2, &entry.newQueue);
                dscpFieldSend_f(table, dscp, bwClass, 3, &entry.newPriority);
            }
    }
}

void queueRemarkDefaults_f()
{
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue)
        for (uint32_t bwClass = 1; bwClass <= QOS_BW_CLASSES; ++bwClass) {
            uint32_t &slot = qosHwSettings_g.queueRemarkMap[queue][bwClass];
            slot = 0;
            swmxQosMapEntryValueT entry{1, queue, bwClass, &slot};
            qosSwitchMessageSend(0, QOS_ACTION_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                 QOS_NOT_SET, QOS_PID_QUEUE_REMARK, reinterpret_cast<uintptr_t>(&entry));
        }
}

void portSend_f(absPortNumT port, uint32_t parameter, uintptr_t value)
{
    qosSwitchMessageSend(0, QOS_ACTION_SET, qosKey(port), QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                         QOS_NOT_SET, parameter, value);
}

void egressQueueDefaults_f(absPortNumT port)
{
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        qosEgressQueueT &entry = qosHwSettings_g.portEgressQueue[port][queue];
        entry = {DEFAULT_QUEUE_LENGTH, QOS_NONE, 0, DEFAULT_WRR_WEIGHT};
        const uint32_t *fields[] = {&entry.length, &entry.maxBandwidth, &entry.scheduler, &entry.wrrWeight};
        for (uint32_t field = 0; field < 4; ++field) {
            swmxQosQueueValueT value{queue, fields[field]};
            portSend_f(port, QOS_PID_EGRESS_QUEUE + field, reinterpret_cast<uintptr_t>(&value));
        }
    }
}

void portQueueDefaults_f(absPortNumT port)
{
    qosPortQueueT &entry = qosHwSettings_g.portQueue[port];
    entry.port = port;
    entry.defaultQueue = DEFAULT_PORT_QUEUE;
    portSend_f(port, QOS_PID_PORT_QUEUE, reinterpret_cast<uintptr_t>(&entry.defaultQueue));
    entry.forceDefaultQueue = 0;
    portSend_f(port, QOS_PID_PORT_FORCE, reinterpret_cast<uintptr_t>(&entry.forceDefaultQueue));
    entry.redId = QOS_NONE;
    portSend_f(port, QOS_PID_PORT_RED, reinterpret_cast<uintptr_t>(&entry.redId));
}

// Every port of scope 3 that the per-port tables hold: the tables have no
// room for a port beyond them.
template <typename fnT>
void portsWalk_f(fnT fn)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (port < QOS_PORT_TABLE_SIZE)
            fn(port);
}

void mapDefault_f(uint32_t *field, const uint32_t (&values)[8], uint32_t parameter)
{
    for (uint32_t n = 0; n < 8; ++n)
        field[n] = values[n];
    qosGlobalSend(0, parameter, field);
}

// Back to the all-zero start, keeping the mirror of the switch layer's
// priority map (the switch layer owns it). True when the global part held
// anything, that is when the chip has to be told it is gone.
bool settingsReset_f()
{
    static const qosHwSettingsT ZERO{};
    qosHwSettingsT &s = qosHwSettings_g;
    const auto differs = [](const auto &field, const auto &zero) {
        return std::memcmp(&field, &zero, sizeof(field)) != 0;
    };
    const bool global = s.schedulerMode != 0 || s.queueingEnabled != 0 || s.regenEnabled != 0 ||
                        differs(s.egressUserMap, ZERO.egressUserMap) ||
                        std::memcmp(s.egressSrcVlanMap, ZERO.egressSrcVlanMap,
                                    offsetof(qosHwSettingsT, cosqMaxPackets) -
                                        offsetof(qosHwSettingsT, egressSrcVlanMap)) != 0;
    uint32_t mirror[QOS_PRIORITIES];
    std::memcpy(mirror, s.switchPriorityMap, sizeof(mirror));
    s = ZERO;
    std::memcpy(s.switchPriorityMap, mirror, sizeof(mirror));
    return global;
}

}  // namespace

int32_t qosGlobalSend(uint32_t ctx, uint32_t parameter, const void *value)
{
    return qosSwitchMessageSend(ctx, QOS_ACTION_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_NOT_SET, parameter, reinterpret_cast<uintptr_t>(value));
}

void qosHwDefaultsSet()
{
    const bool globalHeld = settingsReset_f();
    dscpDefaults_f();
    queueRemarkDefaults_f();
    portsWalk_f(egressQueueDefaults_f);
    portsWalk_f(portQueueDefaults_f);
    mapDefault_f(qosHwSettings_g.queueToPrioMap, DEFAULT_QUEUE_TO_PRIO, QOS_PID_QUEUE_TO_PRIO);
    mapDefault_f(qosHwSettings_g.prioToQueueMap, DEFAULT_PRIO_TO_QUEUE, QOS_PID_PRIO_TO_QUEUE);
    if (qosFabricPresent(0) != 0)
        qosFabricDefaultsSet();
    // A purge: the chip's global settings go back to the start too.
    if (globalHeld)
        qosHwSettingsRefresh();
}

void qosHwSettingsRefresh()
{
    qosHwSettingsT &s = qosHwSettings_g;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Refreshing HW parameters");
    // With priority queueing in QOS mode the user row is held off the chip.
    static constexpr uint32_t CLEARED_ROW[8] = {};
    const bool qosMode = s.queueingEnabled != 0 && s.queueingMode == QOS_QUEUEING_MODE_QOS;
    const struct {
        uint32_t parameter;
        const void *value;
    } order[] = {
        {QOS_PID_EGRESS_USER, qosMode ? CLEARED_ROW : s.egressUserMap},
        {QOS_PID_EGRESS_USER + 1, s.egressSrcVlanMap},
        {QOS_PID_EGRESS_USER + 2, s.egressDestMacMap},
        {QOS_PID_EGRESS_USER + 3, s.egressDestL3Map},
        {QOS_PID_EGRESS_USER + 4, s.egressDestIpmcMap},
        {QOS_PID_REGEN_USER, s.regenUserMap},
        {QOS_PID_REGEN_USER + 1, s.regenSrcVlanMap},
        {QOS_PID_REGEN_USER + 2, s.regenDestMacMap},
        {QOS_PID_REGEN_USER + 3, s.regenDestL3Map},
        {QOS_PID_REGEN_USER + 4, s.regenDestIpmcMap},
        {QOS_PID_EGRESS_L2_PREC, s.egressL2Prec},
        {QOS_PID_EGRESS_L3_PREC, s.egressL3Prec},
        {QOS_PID_REGEN_L2_PREC, s.regenL2Prec},
        {QOS_PID_REGEN_L3_PREC, s.regenL3Prec},
        {QOS_PID_EGRESS_TOS, s.egressTosMap},
        {QOS_PID_REGEN_TOS, s.regenTosMap},
        {QOS_PID_SCHEDULER_MODE, &s.schedulerMode},
    };
    for (const auto &entry : order)
        qosGlobalSend(0, entry.parameter, entry.value);
    qosSwitchMessageSend(0, s.queueingEnabled != 0 ? QOS_ACTION_ENABLE : QOS_ACTION_DISABLE, QOS_NOT_SET,
                         QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_PID_QUEUEING, 0);
    qosSwitchMessageSend(0, s.regenEnabled != 0 ? QOS_ACTION_ENABLE : QOS_ACTION_DISABLE, QOS_NOT_SET, QOS_NOT_SET,
                         QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_PID_REGEN, 0);
}
