// The QoS configuration lines of the switch-wide tables (priority
// queueing, VLAN priority remapping, the hardware queues, the priority and
// DSCP maps), the stored lines of absent ports, the ports' egress queues,
// the port groups and the fabric. A table is written only where it differs
// from what the module's start-up loads.
#include "qoscfgint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "swiprim.h"
#include "utllayout.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

using namespace qosCfg;

constexpr uint32_t IDENTITY[8] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr uint32_t DEFAULT_PRIORITIES[8] = {1, 2, 0, 3, 4, 5, 6, 7};
constexpr uint32_t DEFAULT_PRIO_TO_QUEUE[8] = {2, 0, 1, 3, 4, 5, 6, 7};
constexpr uint32_t DEFAULT_FABRIC_MAP[8] = {0, 0, 1, 1, 2, 2, 3, 3};
constexpr uint32_t HW_QUEUES = 4;
constexpr uint32_t FABRIC_QUEUES = 4;
constexpr uint32_t DSCPS = 64;
constexpr uint32_t BW_CLASSES = 3;
constexpr uint32_t DEFAULT_LENGTH = 128;
constexpr uint32_t DEFAULT_WRR_WEIGHT = 6;
constexpr uint32_t DEFAULT_FABRIC_WEIGHT = 1;

bool differs_f(const uint32_t *map, const uint32_t *defaults)
{
    for (uint32_t i = 0; i < 8; ++i)
        if (map[i] != defaults[i])
            return true;
    return false;
}

void map8_f(uint32_t handle, const char *prefix, const uint32_t *m)
{
    utlPrint(handle, prefix, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
}

void mapLine_f(uint32_t handle, const char *keyword, const uint32_t *m)
{
    utlPrint(handle, "set qos %k=%u,%u,%u,%u,%u,%u,%u,%u\r\n", keyword, m[0], m[1], m[2], m[3], m[4], m[5], m[6],
             m[7]);
}

// Priority queueing and VLAN priority remapping: their mode and maps are
// written only while they are on, as nothing reads them otherwise.
void queueing_f(uint32_t handle)
{
    const qosHwSettingsT &hw = qosHwSettings_g;
    if (hw.queueingEnabled != 0) {
        utlPrint(handle, "enable qos priorityqueueing\r\n");
        if (hw.queueingMode == 0) {
            utlPrint(handle, "set qos priorityqueueing mode=vlanpriority\r\n");
            if (differs_f(hw.egressUserMap, IDENTITY))
                map8_f(handle, "set qos vlanqueuemap=%u,%u,%u,%u,%u,%u,%u,%u\r\n", hw.egressUserMap);
        }
    }
    if (hw.regenEnabled != 0) {
        utlPrint(handle, "enable qos vlanpriorityremapping\r\n");
        if (differs_f(hw.regenUserMap, IDENTITY))
            map8_f(handle, "set qos vlanremap=%u,%u,%u,%u,%u,%u,%u,%u\r\n", hw.regenUserMap);
    }
    if (hw.schedulerMode == 1)
        utlPrint(handle, "set qos hwscheduler=LOWERPRIORITY\r\n");
    else if (hw.schedulerMode == 2)
        utlPrint(handle, "set qos hwscheduler=INTERNALMEM\r\n");
    for (uint32_t q = 0; q < HW_QUEUES; ++q) {
        const uint32_t packets = hw.cosqMaxPackets[q];
        const uint32_t latency = hw.cosqMaxLatency[q];
        if (packets == 0 && latency == 0)
            continue;
        utlPrint(handle, "set qos %k=%u", HWQUEUE, q);
        if (packets != 0)
            number(handle, MAXPACKETS, packets);
        if (latency != 0)
            number(handle, MAXLATENCY, latency);
        utlPrint(handle, "\r\n");
    }
}

bool holdsQos_f(const char *line)
{
    return utlStrCaseStr(line, " qos") != nullptr;
}

void storedLines_f(uint32_t handle)
{
    bool any = false;
    for (uint32_t n = 0; const char *line = switchFailedPortCmdGet(n); ++n)
        any = any || holdsQos_f(line);
    if (!any)
        return;
    printConfigHeader(handle, "QOS swapped out port");
    for (uint32_t n = 0; const char *line = switchFailedPortCmdGet(n); ++n)
        if (holdsQos_f(line) && switchRestoreFailedPortCmd(line) != 0)
            utlPrint(handle, "%s\r\n", line);
}

void dscpEntry_f(uint32_t handle, const char *table, uint32_t dscp, uint32_t bwClass, const qosDscpEntryT &e)
{
    const auto start = [&]() {
        utlPrint(handle, "set qos %k=%s %k=%u %k=%u", DSCPMAP, table, DSCP, dscp, BWCLASS, bwClass);
    };
    if (e.newDscp != dscp || e.newBwClass != bwClass) {
        start();
        if (e.newDscp != dscp)
            number(handle, NEWDSCP, e.newDscp);
        if (e.newBwClass != bwClass)
            number(handle, NEWBWCLASS, e.newBwClass);
        utlPrint(handle, "\r\n");
    }
    if (e.newQueue != 0 || e.newPriority != 0) {
        start();
        if (e.newQueue != 0)
            number(handle, NEWQUEUE, e.newQueue);
        if (e.newPriority != 0)
            number(handle, NEWPRIORITY, e.newPriority);
        utlPrint(handle, "\r\n");
    }
}

void maps_f(uint32_t handle)
{
    const qosHwSettingsT &hw = qosHwSettings_g;
    if (differs_f(hw.queueToPrioMap, DEFAULT_PRIORITIES))
        mapLine_f(handle, DEFAULTPRIORITY, hw.queueToPrioMap);
    if (differs_f(hw.prioToQueueMap, DEFAULT_PRIO_TO_QUEUE))
        mapLine_f(handle, PRIO2QUEUEMAP, hw.prioToQueueMap);
    for (uint32_t d = 0; d < DSCPS; ++d)
        dscpEntry_f(handle, "prem", d, 1, hw.dscpMap[0][d][1]);
    for (uint32_t d = 0; d < DSCPS; ++d)
        for (uint32_t c = 1; c <= BW_CLASSES; ++c)
            dscpEntry_f(handle, "rem", d, c, hw.dscpMap[1][d][c]);
    for (uint32_t q = 0; q < QOS_QUEUES; ++q)
        for (uint32_t c = 1; c <= BW_CLASSES; ++c)
            if (const uint32_t priority = hw.queueRemarkMap[q][c]; priority != 0)
                utlPrint(handle, "set qos queue2priomap %k=%u %k=%u %k=%u\r\n", QUEUE, q, BWCLASS, c, NEWPRIORITY,
                         priority);
}

void egressQueues_f(uint32_t handle)
{
    absPortNumT cursor = 0x0FFFFFFF;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (port >= QOS_PORT_TABLE_SIZE)
            continue;
        const uint32_t display = switchPortGetDisplayNum(port);
        for (uint32_t q = 0; q < QOS_QUEUES; ++q) {
            const qosEgressQueueT &e = qosHwSettings_g.portEgressQueue[port][q];
            if (e.length != DEFAULT_LENGTH || e.maxBandwidth != QOS_NONE) {
                utlPrint(handle, "set qos %k=%P %k=%u", PORT, display, EGRESSQUEUE, q);
                if (e.length != DEFAULT_LENGTH)
                    number(handle, LENGTH, e.length);
                if (e.maxBandwidth != QOS_NONE)
                    rate(handle, MAXBANDWIDTH, e.maxBandwidth);
                utlPrint(handle, "\r\n");
            }
            if (e.scheduler != 0 || e.wrrWeight != DEFAULT_WRR_WEIGHT) {
                utlPrint(handle, "set qos %k=%P %k=%u", PORT, display, EGRESSQUEUE, q);
                if (e.scheduler != 0)
                    word(handle, SCHEDULER, e.scheduler == 1 ? "wrr1" : e.scheduler == 2 ? "wrr2" : "strict");
                if (e.wrrWeight != DEFAULT_WRR_WEIGHT)
                    number(handle, WRRWEIGHT, e.wrrWeight);
                utlPrint(handle, "\r\n");
            }
        }
    }
}

}  // namespace

void qosCfg::hwTablesPrint(uint32_t handle)
{
    queueing_f(handle);
    storedLines_f(handle);
    maps_f(handle);
    egressQueues_f(handle);
}

void qosPortGroupPrintConfig(uint32_t handle)
{
    for (const qosPortGroupT *g = qosPortGroupFirst(); g != nullptr; g = qosPortGroupNext(g)) {
        utlPrint(handle, "create qos %k=%u", PORTGROUP, qosNumber(g->number));
        if (switchPortMapIsEmpty(&g->portMap) == 0) {
            utlPrint(handle, " %k=", PORT);
            switchPrintPortMap(&g->portMap, handle);
        }
        description(handle, g->description);
        utlPrint(handle, "\r\n");
    }
    for (const qosPortGroupT *g = qosPortGroupFirst(); g != nullptr; g = qosPortGroupNext(g))
        if (g->policy != QOS_NOT_SET)
            utlPrint(handle, "set qos %k=%u %k=%u\r\n", PORTGROUP, qosNumber(g->number), POLICY, qosNumber(g->policy));
}

void qosFabricPrintConfig(uint32_t handle)
{
    if (qosFabricPresent(0) == 0)
        return;
    const qosHwSettingsT &hw = qosHwSettings_g;
    if (differs_f(hw.fabricQueueMap, DEFAULT_FABRIC_MAP))
        map8_f(handle, "\r\nset qos fabric queuemap=%u,%u,%u,%u,%u,%u,%u,%u\r\n", hw.fabricQueueMap);
    for (uint32_t q = 0; q < FABRIC_QUEUES; ++q) {
        if (hw.fabricScheduler[q] != 1)
            continue;
        utlPrint(handle, "set qos fabric queue=%u sch=wrr", q);
        if (hw.fabricWeight[q] != DEFAULT_FABRIC_WEIGHT)
            utlPrint(handle, " wrr=%u", hw.fabricWeight[q]);
        utlPrint(handle, "\r\n");
    }
}
