// The QoS module's hardware side: every QoS setting that is not part of a
// QoS object (priority schemes, DSCP tables, queue maps, queue limits, the
// per-port queue settings and egress queues, the fabric settings) kept in
// one record and handed to the chip as switch messages; the objects'
// parameter setters with the meter rounding and the recovery when the
// hardware refuses a change; the start-up defaults. The first argument of
// most operations is the command's output handle (0 for internal callers).
#pragma once

#include <cstdint>

#include "qos.h"

struct qosDscpEntryT {
    uint32_t newDscp;
    uint32_t newBwClass;
    uint32_t newQueue;
    uint32_t newPriority;
};
// A port's egress queue: length, maximum bandwidth (kbit/s, -1 none),
// scheduler (0 STRICT, 1 WRR1, 2 WRR2) and WRR weight.
struct qosEgressQueueT {
    uint32_t length;
    uint32_t maxBandwidth;
    uint32_t scheduler;
    uint32_t wrrWeight;
};
// A port's queue settings; also the record qosPortQueueParamsSet takes.
struct qosPortQueueT {
    uint32_t defaultQueue;
    uint32_t forceDefaultQueue;  // 0 off, 1 on
    uint32_t redId;              // plain curve number, -1 none
    uint32_t port;
};

struct qosHwSettingsT {
    uint32_t schedulerMode;  // 0 STRICT, 1 LOWERPRIORITY, 2 INTERNALMEM
    uint32_t queueingMode;   // 1 QOS, else VLANPRIORITY
    uint32_t queueingEnabled;
    uint32_t egressUserMap[8];
    uint32_t switchPriorityMap[8];
    uint32_t egressSrcVlanMap[8];
    uint32_t egressDestMacMap[8];
    uint32_t egressDestL3Map[8];
    uint32_t egressDestIpmcMap[8];
    uint32_t egressL2Prec[6];
    uint32_t egressL3Prec[6];
    uint8_t egressTosMap[64];
    uint32_t regenEnabled;
    uint32_t regenUserMap[8];
    uint32_t regenSrcVlanMap[8];
    uint32_t regenDestMacMap[8];
    uint32_t regenDestL3Map[8];
    uint32_t regenDestIpmcMap[8];
    uint32_t regenL2Prec[5];
    uint32_t regenL3Prec[5];
    uint8_t regenTosMap[64];
    uint32_t cosqMaxPackets[4];
    uint32_t cosqMaxLatency[4];
    qosDscpEntryT dscpMap[2][64][4];  // [marking 0 / remarking 1][DSCP][bandwidth class 1..3]
    uint32_t queueRemarkMap[8][4];    // [queue][bandwidth class 1..3]: new priority
    qosEgressQueueT portEgressQueue[QOS_PORT_TABLE_SIZE][QOS_QUEUES];
    uint32_t queueToPrioMap[8];
    uint32_t prioToQueueMap[8];
    qosPortQueueT portQueue[QOS_PORT_TABLE_SIZE];
    uint32_t fabricQueueMap[8];
    uint32_t fabricScheduler[4];
    uint32_t fabricWeight[4];
};
extern qosHwSettingsT qosHwSettings_g;

// Start-up and refresh.
void qosHwDefaultsSet();
void qosHwSettingsRefresh();

// Global settings.
int32_t qosModeSet(uint32_t ctx, uint32_t value);
int32_t qosPriorityQueueingEnableSet(uint32_t ctx, uint32_t on);
int32_t qosRegenEnableSet(uint32_t ctx, uint32_t on);
// Five rows (user, source VLAN, destination MAC, destination L3, IP
// multicast); a null row is left alone.
struct qosSchemeMapsT {
    const uint32_t *rows[5];
};
int32_t qosEgressMapsSet(uint32_t ctx, const qosSchemeMapsT *maps);
int32_t qosRegenMapsSet(uint32_t ctx, const qosSchemeMapsT *maps);
int32_t qosEgressPrecedenceSet(uint32_t ctx, const uint32_t *l2, const uint32_t *l3);
int32_t qosRegenPrecedenceSet(uint32_t ctx, const uint32_t *l2, const uint32_t *l3);
int32_t qosEgressTosMapEntrySet(uint32_t ctx, uint32_t tos, uint32_t priority);
int32_t qosRegenTosMapEntrySet(uint32_t ctx, uint32_t tos, uint32_t priority);
int32_t qosPriorityMapSet(uint32_t ctx, const uint32_t *map8);
// The switch layer's priority map after it programmed it; nothing is sent.
void qosSwitchPriorityMirrorSet(const uint8_t *map8);
int32_t qosCosQLimitsSet(uint32_t ctx, const uint32_t *maxPackets, const uint32_t *maxLatency);
int32_t qosPrioToQueueMapSet(uint32_t ctx, const uint32_t *map8);
int32_t qosQueueToPrioMapSet(uint32_t ctx, const uint32_t *map8);
struct qosQueueRemarkParamsT {
    uint32_t queues[8];   // -3 for none
    uint32_t bwClass[4];  // words 1..3 used, -3 for none
    uint32_t newPriority;
};
int32_t qosQueueRemarkMapSet(uint32_t ctx, const qosQueueRemarkParamsT *params);
struct qosDscpMapParamsT {
    uint32_t table;  // 0 marking, 1 remarking, -1 both
    uint32_t dscp[64];  // -3 for none
    uint32_t bwClass[4];  // words 1..3 used
    qosDscpEntryT entry;  // each -3 = leave
};
int32_t qosDscpMapSet(uint32_t ctx, const qosDscpMapParamsT *params);
int32_t qosPriorityQueueingEnable(uint32_t ctx);
int32_t qosPriorityQueueingDisable(uint32_t ctx);
int32_t qosPriorityQueueingModeApply(uint32_t ctx, uint32_t mode);
int32_t qosVlanQueueMapSet(uint32_t ctx, const uint32_t *map8);
int32_t qosVlanRemapEnable(uint32_t ctx);
int32_t qosVlanRemapDisable(uint32_t ctx);
int32_t qosVlanRemapSet(uint32_t ctx, const uint32_t *map8);
// 1 and the plain policy number when a policy's port list holds the port;
// 0 when none does, and always 0 before the module's start-up.
uint32_t qosPortPolicyFind(absPortNumT port, uint32_t *policy);

// Per port; a port beyond the per-port tables is refused with -98.
int32_t qosPortQueueParamsSet(uint32_t ctx, const qosPortQueueT *params);
struct qosEgressQueueParamsT {
    uint32_t port;
    uint32_t queues[8];  // slot q holds q when queue q changes, else -3
    qosEgressQueueT values;  // each -3 = leave
};
int32_t qosEgressQueueParamsSet(uint32_t ctx, const qosEgressQueueParamsT *params);
// Copies the port's queue settings: 1; 0 for a port beyond the table.
uint32_t qosPortQueueSettingsGet(absPortNumT port, qosPortQueueT *out);
int32_t qosPortEgressQueueCountersGet(uint32_t ctx, absPortNumT port, void *record);

// Objects: the setters store the given fields, send them while the object
// is applied and put the snapshot back when the hardware refuses.
int32_t qosFlowGroupParamsSet(uint32_t ctx, qosFlowGroupT *flowGroup, const qosFlowGroupParamsT *params);
int32_t qosTrafficClassParamsSet(uint32_t ctx, qosTrafficClassT *trafficClass, const qosTrafficClassParamsT *params);
int32_t qosPolicyParamsSet(uint32_t ctx, qosPolicyT *policy, const qosPolicyParamsT *params);
// The parameter part with plain numbers; 1.
uint32_t qosFlowGroupParamsGet(const qosFlowGroupT *flowGroup, qosFlowGroupParamsT *out);
uint32_t qosTrafficClassParamsGet(const qosTrafficClassT *trafficClass, qosTrafficClassParamsT *out);
uint32_t qosPolicyParamsGet(const qosPolicyT *policy, qosPolicyParamsT *out);
uint32_t qosRedCurveParamsGet(const qosRedCurveT *curve, qosRedCurveParamsT *out);
// A params record with every word "not given" (-3, empty description, the
// storm part's "not given" pattern, no action flag).
void qosPolicyParamsClear(qosPolicyParamsT *params);
void qosTrafficClassParamsClear(qosTrafficClassParamsT *params);
void qosFlowGroupParamsClear(qosFlowGroupParamsT *params);
void qosRedCurveParamsClear(qosRedCurveParamsT *params);

int32_t qosRedCurveParamsSet(uint32_t ctx, qosRedCurveT *curve, const qosRedCurveParamsT *params);
int32_t qosRedCurveSetByNumber(uint32_t ctx, const qosRedCurveParamsT *params);
int32_t qosRedCurveCreateWithParams(uint32_t ctx, const qosRedCurveParamsT *params);
uint32_t qosRedCurveExists(uint32_t number);
int32_t qosRedCurveDestroyByNumber(uint32_t ctx, uint32_t number);
int32_t qosRedSpeedDefaultsDestroy(uint32_t ctx);
int32_t qosRedCurvesDestroyAll(uint32_t ctx);
uint32_t qosRedSpeedDefaultFind(uint32_t number, uint32_t *index);
// Brings rates and burst sizes to what the chip's token bucket can do;
// -100 for a null meter or a peak below the committed rate.
int32_t qosMeterParamsRecalc(qosMeterT *meter);

// The fabric entry points: forward to the fabric setters.
int32_t qosFabricWeightSet(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t weight);
int32_t qosFabricSchedulerSet(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t scheduler);
int32_t qosFabricQueueMapSet(uint32_t ctx, const uint32_t *map8);
// The fabric setters and the fabric defaults the start-up loads when the
// switch has a fabric (the port and queue commands' side).
int32_t qosFabricWeightApply(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t weight);
int32_t qosFabricSchedulerApply(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t scheduler);
int32_t qosFabricQueueMapApply(uint32_t ctx, const uint32_t *map8);
void qosFabricDefaultsSet();
