// The displays of the switch-wide QoS settings: the hardware scheduler,
// priority queueing and VLAN priority remapping, the priority and queue
// maps, the egress and user priority schemes, the DSCP marking tables, the
// queue remarking and the fabric's queue settings.
#include <cstring>

#include "qosdata.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE = 78;
constexpr uint32_t SHORT_RULE = 22;
constexpr uint32_t MAP_RULE = 24;
constexpr uint32_t DSCP_RULE = 75;
constexpr uint32_t DSCP_VALUE_COLUMN = 30;
constexpr uint32_t DSCP_FIELD = 10;
constexpr uint32_t DSCPS = 64;
constexpr uint32_t BW_CLASSES = 3;
constexpr uint32_t FABRIC_QUEUES = 4;
constexpr uint32_t MSG_UNAVAILABLE = 90;
// Where the scheme rows' values stand: under L2 Prec, L3 Prec and P0..P7.
constexpr uint32_t PREC_COLUMNS[2] = {21, 30};
constexpr uint32_t P0_COLUMN = 39;
constexpr uint32_t P_STEP = 4;

const char *onOff_f(uint32_t on)
{
    return on != 0 ? "ENABLED" : "DISABLED";
}

// Spaces from the column to the target (one at least, so values never touch).
uint32_t gap_f(uint32_t column, uint32_t target)
{
    return column < target ? target - column : 1;
}

// One row of a scheme: its label, the L2 and L3 precedence and the eight
// values of its map, each under its heading.
void schemeRow_f(uint32_t handle, const char *label, uint32_t l2, uint32_t l3, const uint32_t *map)
{
    char text[160];
    uint32_t length = utlSprint(text, "%s", label);
    const auto place = [&](uint32_t target, uint32_t value) {
        for (uint32_t n = gap_f(length, target); n > 0 && length + 1 < sizeof text; --n)
            text[length++] = ' ';
        text[length] = '\0';
        char digits[12];
        const uint32_t width = utlSprint(digits, "%u", value);
        if (length + width < sizeof text) {
            std::memcpy(text + length, digits, width + 1);
            length += width;
        }
    };
    place(PREC_COLUMNS[0], l2);
    place(PREC_COLUMNS[1], l3);
    for (uint32_t p = 0; p < QOS_PRIORITIES; ++p)
        place(P0_COLUMN + P_STEP * p, map[p]);
    utlPrint(handle, "\r\n%s", text);
}

// A precedence-only row: label, then the L2 and L3 values.
void precedenceRow_f(uint32_t handle, const char *label, uint32_t l2, uint32_t l3)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(label));
    const uint32_t first = gap_f(length, PREC_COLUMNS[0]);
    const uint32_t second = gap_f(PREC_COLUMNS[0] + 1, PREC_COLUMNS[1]);
    utlPrint(handle, "\r\n%s%r%u%r%u", label, ' ', first, l2, ' ', second, l3);
}

void tosTable_f(uint32_t handle, const uint8_t *tosMap)
{
    utlPrint(handle,
             "\r\n TOS Pri | TOS Pri | TOS Pri | TOS Pri | TOS Pri | TOS Pri | TOS Pri | TOS Pri\r\n %r\r\n", '-',
             RULE);
    for (uint32_t r = 0; r < 8; ++r) {
        for (uint32_t tos = r; tos < DSCPS; tos += 8) {
            if (tos == r)
                utlPrint(handle, "   ");
            else
                utlPrint(handle, tos < 10 ? "|   " : "|  ");
            utlPrint(handle, "%u  %u  ", tos, tosMap[tos]);
        }
        utlPrint(handle, "\r\n");
    }
}

const char *const SCHEME_HEADING =
    "\r\n%s\r\n%r\r\n %s\r\n %r\r\n Internal Priority   L2 Prec  L3 Prec  P0  P1  P2  P3  P4  P5  P6  P7\r\n %r";
const char *const PRECEDENCE_HEADING = "\r\n Internal Priority   L2 Prec  L3 Prec\r\n %r";

// A DSCP table row: the label padded to the value column, then class 1's
// value and either the other two classes' or two dashes.
void dscpRow_f(uint32_t handle, const char *label, uint32_t table, const uint32_t values[BW_CLASSES])
{
    const uint32_t used = 2 + 3 + static_cast<uint32_t>(std::strlen(label));
    utlPrint(handle, "\r\n   %s%r%U", label, ' ', gap_f(used, DSCP_VALUE_COLUMN), values[0], -DSCP_FIELD);
    if (table == 0) {
        utlPrint(handle, "%w%w", "-", DSCP_FIELD, "-", DSCP_FIELD);
        return;
    }
    utlPrint(handle, "%U%U", values[1], -DSCP_FIELD, values[2], -DSCP_FIELD);
}

void dscpTable_f(uint32_t handle, const uint32_t *dscpList, uint32_t table)
{
    utlPrint(handle, table == 0 ? "\r\n DSCP-based QOS Marking Parameters\r\n"
                                : "\r\n DSCP-based QOS Remarking Parameters\r\n");
    for (uint32_t slot = 0; slot < DSCPS; ++slot) {
        const uint32_t dscp = dscpList[slot];
        if (dscp == QOS_NOT_SET || dscp >= DSCPS)
            continue;
        const qosDscpEntryT *entries = qosHwSettings_g.dscpMap[table][dscp];
        utlPrint(handle, "\r\n DSCP/Markvalue %u", dscp);
        utlPrint(handle, "\r\n   BandwidthClass           1         2         3\r\n   %r", '-', DSCP_RULE);
        uint32_t values[BW_CLASSES];
        const auto row = [&](const char *label, uint32_t qosDscpEntryT::*field) {
            for (uint32_t c = 0; c < BW_CLASSES; ++c)
                values[c] = entries[c + 1].*field;
            dscpRow_f(handle, label, table, values);
        };
        row("NewDSCP", &qosDscpEntryT::newDscp);
        row("NewBandwidthClass", &qosDscpEntryT::newBwClass);
        row("NewQueue", &qosDscpEntryT::newQueue);
        row("NewPriority", &qosDscpEntryT::newPriority);
        utlPrint(handle, "\r\n   %r\r\n", '-', DSCP_RULE);
    }
}

// A scheme's heading, its five map rows (destination L3 and IP multicast
// share one precedence entry) and the precedence heading.
void schemeRows_f(uint32_t handle, const char *title, uint32_t enabled, const uint32_t *const maps[5],
                  const uint32_t *l2, const uint32_t *l3)
{
    static const char *const LABELS[5] = {" user priority", " source VLAN pri.", " dest. MAC pri.", " dest. L3 pri.",
                                          " dest IP MC pri."};
    static constexpr uint32_t PRECEDENCE[5] = {0, 1, 2, 3, 3};
    utlPrint(handle, SCHEME_HEADING, title, '-', RULE, onOff_f(enabled), '-', RULE, '-', RULE);
    for (uint32_t row = 0; row < 5; ++row)
        schemeRow_f(handle, LABELS[row], l2[PRECEDENCE[row]], l3[PRECEDENCE[row]], maps[row]);
    utlPrint(handle, PRECEDENCE_HEADING, '-', RULE);
}

// The eight rows of a remapping table and its closing rule.
void remapRows_f(uint32_t handle, const uint32_t *map)
{
    for (uint32_t i = 0; i < QOS_PRIORITIES; ++i)
        utlPrint(handle, "\r\n     %u     |     %u", i, map[i]);
    utlPrint(handle, "\r\n%r", '-', RULE);
}

// The eight rows of a priority or queue map in the row's format, and its rule.
void mapRows_f(uint32_t handle, const char *row, const uint32_t *map)
{
    for (uint32_t i = 0; i < QOS_PRIORITIES; ++i)
        utlPrint(handle, row, i, map[i]);
    utlPrint(handle, "\r\n %r\r\n", '-', MAP_RULE);
}

}  // namespace

int32_t qosSchedulerShow(uint32_t handle)
{
    utlPrint(handle, "\r\nQOS Scheduler Information\r\n%r\r\n Scheduler = ", '-', RULE);
    switch (qosHwSettings_g.schedulerMode) {
    case 0: utlPrint(handle, "STRICT\r\n"); break;
    case 1: utlPrint(handle, "LOWERPRIORITY\r\n"); break;
    case 2: utlPrint(handle, "INTERNALMEM\r\n"); break;
    default: break;
    }
    return 1;
}

int32_t qosPriorityQueueingShow(uint32_t handle)
{
    const qosHwSettingsT &hw = qosHwSettings_g;
    utlPrint(handle,
             "\r\nQOS Priority Queueing\r\n%r\r\nQOS Priority Queueing ..................... %s\r\n"
             "QOS Mode .................................. %s\r\n %r\r\nVLAN Priority Remap\r\n\r\n"
             " In VTUP   |   Queue\r\n %r",
             '-', RULE, onOff_f(hw.queueingEnabled), hw.queueingMode == 1 ? "QOS" : "VLANPRIORITY", '-', RULE, '-',
             SHORT_RULE);
    remapRows_f(handle, hw.egressUserMap);
    return 1;
}

int32_t qosVlanRemapShow(uint32_t handle)
{
    const qosHwSettingsT &hw = qosHwSettings_g;
    utlPrint(handle,
             "\r\nQOS VLAN Tag User Priority Remapping\r\n%r\r\nVLAN Tag User Priority Remapping .......... %s\r\n"
             " %r\r\nVLAN Priority Remap\r\n\r\n In VTUP   |   Out VTUP\r\n %r",
             '-', RULE, onOff_f(hw.regenEnabled), '-', RULE, '-', SHORT_RULE);
    remapRows_f(handle, hw.regenUserMap);
    return 1;
}

int32_t qosPrioToQueueShow(uint32_t handle)
{
    utlPrint(handle, "\r\n Vlan Tag user Priority to Queue Mapping\r\n %r\r\n\r\n User Priority      Queue\r\n %r", '-',
             RULE, '-', MAP_RULE);
    mapRows_f(handle, "\r\n %u                  %u", qosHwSettings_g.prioToQueueMap);
    return 1;
}

int32_t qosQueueToPrioShow(uint32_t handle)
{
    utlPrint(handle, "\r\n QOS Queue to Vlan Tag User Priority Mapping\r\n %r\r\n\r\n Queue      user priority\r\n %r",
             '-', RULE, '-', MAP_RULE);
    mapRows_f(handle, "\r\n %u           %u", qosHwSettings_g.queueToPrioMap);
    return 1;
}

int32_t qosEgressSchemeShow(uint32_t handle)
{
    const qosHwSettingsT &hw = qosHwSettings_g;
    const uint32_t *maps[5] = {hw.egressUserMap, hw.egressSrcVlanMap, hw.egressDestMacMap, hw.egressDestL3Map,
                               hw.egressDestIpmcMap};
    schemeRows_f(handle, "QOS Egress Queue Priority Mapping Scheme", hw.queueingEnabled, maps, hw.egressL2Prec,
                 hw.egressL3Prec);
    precedenceRow_f(handle, " Classifier priority", hw.egressL2Prec[4], hw.egressL3Prec[4]);
    precedenceRow_f(handle, " MARKVALUE priority", hw.egressL2Prec[5], hw.egressL3Prec[5]);
    utlPrint(handle, "\r\n");
    tosTable_f(handle, hw.egressTosMap);
    return 1;
}

int32_t qosUserPrioritySchemeShow(uint32_t handle)
{
    const qosHwSettingsT &hw = qosHwSettings_g;
    const uint32_t *maps[5] = {hw.regenUserMap, hw.regenSrcVlanMap, hw.regenDestMacMap, hw.regenDestL3Map,
                               hw.regenDestIpmcMap};
    schemeRows_f(handle, "QOS User Priority Mapping Scheme", hw.regenEnabled, maps, hw.regenL2Prec, hw.regenL3Prec);
    precedenceRow_f(handle, " MARKVALUE priority", hw.regenL2Prec[4], hw.regenL3Prec[4]);
    utlPrint(handle, "\r\n");
    tosTable_f(handle, hw.regenTosMap);
    return 1;
}

int32_t qosDscpMarkingShow(uint32_t handle, const uint32_t *dscpList, uint32_t table)
{
    if (dscpList == nullptr)
        return 1;
    if (table == 0 || table == QOS_NONE)
        dscpTable_f(handle, dscpList, 0);
    if (table == 1 || table == QOS_NONE)
        dscpTable_f(handle, dscpList, 1);
    return 1;
}

int32_t qosQueueRemarkShow(uint32_t handle, const uint32_t *queueList)
{
    if (queueList == nullptr)
        return 1;
    utlPrint(handle, "\r\n DSCP-based QOS Remarking Parameters\r\n");
    for (uint32_t slot = 0; slot < QOS_QUEUES; ++slot) {
        const uint32_t queue = queueList[slot];
        if (queue == QOS_NOT_SET || queue >= QOS_QUEUES)
            continue;
        const uint32_t *map = qosHwSettings_g.queueRemarkMap[queue];
        utlPrint(handle, "\r\n Queue %u", queue);
        utlPrint(handle, "\r\n   BandwidthClass           1         2         3\r\n   %r", '-', DSCP_RULE);
        const uint32_t values[BW_CLASSES] = {map[1], map[2], map[3]};
        dscpRow_f(handle, "NewPriority", 1, values);
        utlPrint(handle, "\r\n   %r\r\n", '-', DSCP_RULE);
    }
    return 1;
}

int32_t qosFabricShow(uint32_t handle)
{
    if (qosFabricPresent(handle) == 0) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, QOS_MODULE_ID, MSG_UNAVAILABLE));
        return 1;
    }
    const qosHwSettingsT &hw = qosHwSettings_g;
    utlPrint(handle, "\r\n QOS settings on the Fabric\r\n ==========================\r\n\r\n"
                     "  Egress Queue to Fabric Queue mapping:\r\n  -------------------------------------\r\n\r\n"
                     "     Egress Queue    Fabric Queue\r\n     ----------------------------\r\n");
    for (uint32_t q = 0; q < QOS_QUEUES; ++q)
        utlPrint(handle, "     %u               %u\r\n", q, hw.fabricQueueMap[q]);
    utlPrint(handle, "\r\n  Individual Fabric Queue Settings:\r\n  ---------------------------------\r\n\r\n");
    for (uint32_t f = 0; f < FABRIC_QUEUES; ++f) {
        utlPrint(handle, "     Fabric Queue %u:\r\n", f);
        const uint32_t scheduler = hw.fabricScheduler[f];
        if (scheduler == 0)
            utlPrint(handle, "     Scheduler .................... Strict Priority\r\n");
        else if (scheduler == 1)
            utlPrint(handle, "     Scheduler .................... Weighted Round Robin\r\n");
        utlPrint(handle, "     WRR Weight ................... ");
        if (scheduler == 1)
            utlPrint(handle, "%u\r\n", hw.fabricWeight[f]);
        else
            utlPrint(handle, "N/A\r\n");
        utlPrint(handle, "     Egress Queue ................. ");
        bool any = false;
        for (uint32_t q = 0; q < QOS_QUEUES; ++q) {
            if (hw.fabricQueueMap[q] != f)
                continue;
            utlPrint(handle, any ? ",%u" : "%u", q);
            any = true;
        }
        if (!any)
            utlPrint(handle, "None");
        utlPrint(handle, "\r\n\r\n");
    }
    return 1;
}
