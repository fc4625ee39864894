// The QoS module's object model: flow groups of classifier rules, traffic
// classes of flow groups, policies of traffic classes applied to ports,
// RED curves, port groups and the link records of the ports that carry a
// policy. Every object is named inside the model by its key, the operator's
// number with bit 31 set; in every link and parameter word QOS_NOT_SET (-3)
// means "not set" and QOS_NONE (-1) "none". Results: 0 success (or the
// count or flag named), -97 no such object or trunk, -98 bad argument, -99
// already in the requested state or refused by the hardware, -100 any
// other failure.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utllist.h"

inline constexpr uint32_t QOS_MODULE_ID = 99;
inline constexpr uint32_t QOS_PRIORITIES = 8;
inline constexpr uint32_t QOS_QUEUES = 8;
inline constexpr uint32_t QOS_KEY_BIT = 0x80000000;
inline constexpr uint32_t QOS_NONE = 0xFFFFFFFF;     // -1: explicitly none
inline constexpr uint32_t QOS_ALL = 0xFFFFFFFE;      // -2
inline constexpr uint32_t QOS_NOT_SET = 0xFFFFFFFD;  // -3: never given
inline constexpr uint32_t QOS_DESCRIPTION_SIZE = 16;  // 15 characters and the NUL
inline constexpr uint32_t QOS_POLICY_MAX = 255;
inline constexpr uint32_t QOS_TRAFFIC_CLASS_MAX = 1023;
inline constexpr uint32_t QOS_FLOW_GROUP_MAX = 1023;
inline constexpr uint32_t QOS_RED_CURVE_MAX = 4;
inline constexpr uint32_t QOS_PORT_GROUPS = 32;
// The per-port tables of the hardware settings hold ports 0 to 51.
inline constexpr uint32_t QOS_PORT_TABLE_SIZE = 52;

constexpr uint32_t qosKey(uint32_t number)
{
    return number | QOS_KEY_BIT;
}
constexpr uint32_t qosNumber(uint32_t key)
{
    return key & ~QOS_KEY_BIT;
}

// Results of the QoS module's operations.
inline constexpr int32_t QOS_NO_SUCH_GROUP = -97;
inline constexpr int32_t QOS_BAD_ARGUMENT = -98;
inline constexpr int32_t QOS_HW_FULL = -99;  // also "already so"
inline constexpr int32_t QOS_FAILED = -100;

// An action of a traffic class, flow group or policy: its flags, and the
// VLAN and absolute port SENDVLANPORT sends to.
inline constexpr uint32_t QOS_ACTION_NONE = 1u << 31;
inline constexpr uint32_t QOS_ACTION_FORWARD = 1u << 30;
inline constexpr uint32_t QOS_ACTION_DISCARD = 1u << 29;
inline constexpr uint32_t QOS_ACTION_SENDMIRROR = 1u << 28;
inline constexpr uint32_t QOS_ACTION_SENDVLANPORT = 1u << 27;
inline constexpr uint32_t QOS_ACTION_GIVEN_MASK = 0x78000000;  // bits 27..30
struct qosActionT {
    uint32_t flags;
    uint32_t vlan;
    uint32_t port;
};

// Storm protection of a traffic class or a policy's default traffic class.
// Status 2 and action 3 with rate, timeout and window -3 is "not given".
struct qosStormT {
    uint32_t status;
    uint32_t action;   // 0 link down, 1 port disable, 2 VLAN disable
    uint32_t rate;     // kbit/s
    uint32_t timeout;  // seconds
    uint32_t window;   // milliseconds
};

// The seven meter words of a traffic class or a default traffic class, as
// sent with parameters 125 and 28.
struct qosMeterT {
    uint32_t dropBwClass3;
    uint32_t ignoreBwClass;
    uint32_t maxBandwidth;  // kbit/s, -1 none
    uint32_t minBandwidth;  // kbit/s, -1 none
    uint32_t maxBurstSize;  // bytes
    uint32_t minBurstSize;  // bytes
    uint32_t remarking;     // 0 DSCP map, 1 bandwidth class, 2 priority, 3 both, -1 none
};
static_assert(sizeof(qosMeterT) == 7 * sizeof(uint32_t));

// The parameter part of each object: the record from its number on. In a
// record the number is the key; in a parameter record handed to a setter
// it is the plain number, and -3 words (an empty description) leave the
// field as it is.
struct qosPolicyParamsT {
    uint32_t number;
    char description[QOS_DESCRIPTION_SIZE];
    uint32_t queueType;
    uint32_t numQueues;
    uint32_t maxQueueLength;
    uint32_t dtcPriority;
    uint32_t dtcPercent;
    uint32_t dtcWeight;
    uint32_t markValue;        // -1 none
    uint32_t inDscpOverwrite;  // INDSCPOVERWRITE
    uint32_t remarkInDscp;     // REMARKINDSCP
    uint32_t dtcDropBwClass3;
    uint32_t dtcIgnoreBwClass;
    uint32_t dtcMaxBandwidth;  // kbit/s, -1 none
    uint32_t dtcMinBandwidth;  // kbit/s, -1 none
    uint32_t dtcMaxBurstSize;
    uint32_t dtcMinBurstSize;
    uint32_t dtcPremarking;  // 0 use mark value, 1 use DSCP
    uint32_t dtcRemarking;   // 0 DSCP map, 1 bandwidth class, 2 priority, 3 both
    qosActionT dtcAction;
    qosStormT dtcStorm;
};

struct qosPolicyT {
    utlListT trafficClasses;      // keys, newest last
    utlListT inboundInterfaces;   // empty: nothing adds to them
    utlListT outboundInterfaces;  // empty
    utlListT ports;               // port keys
    uint32_t totalTcBandwidth;    // kbit/s: the linked classes' minimum bandwidths
    qosPolicyParamsT p;
};

struct qosTrafficClassParamsT {
    uint32_t number;
    char description[QOS_DESCRIPTION_SIZE];
    uint32_t minBandwidth;  // kbit/s, -1 none
    uint32_t maxBandwidth;  // kbit/s, -1 none
    uint32_t weight;
    uint32_t maxQueueLength;
    uint32_t priority;  // -1 none
    uint32_t remarkPriority;
    uint32_t burstQueueLength;
    uint32_t redId;  // RED curve key, -1 none
    uint32_t exceedAction;
    uint32_t exceedRemarkValue;
    uint32_t markValue;  // -1 none
    uint32_t stats;
    uint32_t prefOutputQLen;
    uint32_t discardPrefQLen;
    uint32_t discardWantQLen;
    uint32_t numHashedFlows;
    uint32_t fairHashLimit;
    uint32_t premarking;
    uint32_t dropBwClass3;
    uint32_t ignoreBwClass3;
    uint32_t maxBurstSize;
    uint32_t minBurstSize;
    uint32_t remarking;
    qosActionT action;
    qosStormT storm;
};

struct qosTrafficClassT {
    utlListT flowGroups;  // keys
    uint32_t policy;      // key, -3 none
    qosTrafficClassParamsT p;
};

struct qosFlowGroupParamsT {
    uint32_t number;
    char description[QOS_DESCRIPTION_SIZE];
    uint32_t priority;  // -1 none
    uint32_t remarkPriority;
    uint32_t redId;      // RED curve key, -1 none
    uint32_t markValue;  // -1 none
    uint32_t premarking;
    qosActionT action;
};

struct qosFlowGroupT {
    utlListT classifiers;  // plain classifier rule numbers
    uint32_t trafficClass;  // key, -3 none
    qosFlowGroupParamsT p;
};

// One egress queue of a RED curve: averaging, then start, stop (bytes) and
// drop value of bandwidth classes 1, 2 and 3.
struct qosRedQueueT {
    uint32_t averaging;
    uint32_t start1, stop1, drop1;
    uint32_t start2, stop2, drop2;
    uint32_t start3, stop3, drop3;
};

struct qosRedCurveParamsT {
    uint32_t number;
    char description[QOS_DESCRIPTION_SIZE];
    uint32_t unused[3];
    uint32_t curveStart;
    uint32_t curveStop;
    uint32_t curveDrop;
    qosRedQueueT queues[QOS_QUEUES];
};

struct qosRedCurveT {
    utlListT trafficClasses;  // keys of the classes that use the curve
    utlListT flowGroups;      // keys of the flow groups that use it
    utlListT ports;           // port keys whose queue settings name it
    utlListT tailDropPorts;   // port keys it serves as their speed's default
    qosRedCurveParamsT p;
};

// A port group: ports that share one policy. Also its parameter record:
// policy -3 leaves it, -1 sets none; an empty description or map leaves them.
struct qosPortGroupT {
    uint32_t number;  // key
    uint32_t policy;  // -3 none
    uint32_t reserved;
    char description[QOS_DESCRIPTION_SIZE];
    switchPortMapT portMap;
};
using qosPortGroupParamsT = qosPortGroupT;

// One per port that carries a policy.
struct qosPortLinkT {
    uint32_t port;       // port key
    uint32_t policy;     // policy key
    uint32_t savedSpeed;  // Mbit/s, when the default class percentage was sent
    uint32_t tgid;       // the trunk group it came with, else 0
    uint32_t portGroup;  // the port group key it came with, else 0
};

// ---------------------------------------------------------------------------
// Lists and records (qosobjlist.cpp)

// Creates the six object lists and the record stores once; 1 done.
uint32_t qosListsCreate();

qosPolicyT *qosPolicyFind(uint32_t key);
qosTrafficClassT *qosTrafficClassFind(uint32_t key);
qosFlowGroupT *qosFlowGroupFind(uint32_t key);
qosRedCurveT *qosRedCurveFind(uint32_t key);
qosPortLinkT *qosPortLinkFind(uint32_t portKey);
qosPortGroupT *qosPortGroupListFind(uint32_t key);

// Walks from the newest: the last record, then the one before; null at the end.
qosPolicyT *qosPolicyGetLast();
qosPolicyT *qosPolicyGetPrev(const qosPolicyT *policy);
qosTrafficClassT *qosTrafficClassGetLast();
qosTrafficClassT *qosTrafficClassGetPrev(const qosTrafficClassT *trafficClass);
qosFlowGroupT *qosFlowGroupGetLast();
qosFlowGroupT *qosFlowGroupGetPrev(const qosFlowGroupT *flowGroup);
qosRedCurveT *qosRedCurveGetLast();
qosRedCurveT *qosRedCurveGetPrev(const qosRedCurveT *curve);
qosPortGroupT *qosPortGroupGetLast();
qosPortGroupT *qosPortGroupGetPrev(const qosPortGroupT *group);
// Oldest first, for the callers that walk from the first record.
qosPolicyT *qosPolicyGetFirst();
qosPolicyT *qosPolicyGetNext(const qosPolicyT *policy);
qosTrafficClassT *qosTrafficClassGetFirst();
qosTrafficClassT *qosTrafficClassGetNext(const qosTrafficClassT *trafficClass);
qosFlowGroupT *qosFlowGroupGetFirst();
qosFlowGroupT *qosFlowGroupGetNext(const qosFlowGroupT *flowGroup);
qosRedCurveT *qosRedCurveGetFirst();
qosRedCurveT *qosRedCurveGetNext(const qosRedCurveT *curve);
qosPortGroupT *qosPortGroupFirst();
qosPortGroupT *qosPortGroupNext(const qosPortGroupT *group);
qosPortLinkT *qosPortLinkGetFirst();
qosPortLinkT *qosPortLinkGetNext(const qosPortLinkT *link);
// A traffic class's flow groups and a flow group's classifier numbers,
// newest first: the record (or number) and a cursor of the position.
qosFlowGroupT *qosTrafficClassFlowGroupGetLast(const qosTrafficClassT *trafficClass, uint32_t *cursor);
qosFlowGroupT *qosTrafficClassFlowGroupGetPrev(const qosTrafficClassT *trafficClass, uint32_t *cursor);
// The classifier walk answers 0 at the end.
uint32_t qosFlowGroupClassifierGetLast(const qosFlowGroupT *flowGroup, uint32_t *cursor);
uint32_t qosFlowGroupClassifierGetPrev(const qosFlowGroupT *flowGroup, uint32_t *cursor);
// A policy's ports as plain port numbers, newest first; -2 at the end.
uint32_t qosPolicyPortGetLast(const qosPolicyT *policy, uint32_t *cursor);
uint32_t qosPolicyPortGetPrev(const qosPolicyT *policy, uint32_t *cursor);

// A list of 32-bit items: a copy (null when the source is null or no list
// can be made), and its items dropped with the list.
utlListT qosListCopy(utlListT list);
void qosListDrain(utlListT list);
// 1 when the list holds the item.
uint32_t qosListHas(utlListT list, uint32_t item);
// The item's position counted from the newest (0), or -3 when absent.
uint32_t qosListPositionFromLast(utlListT list, uint32_t item);

// ---------------------------------------------------------------------------
// Create, set, destroy (qosobjcreate.cpp, qosobjdestroy.cpp)

int32_t qosPolicyCreate(uint32_t ctx, const qosPolicyParamsT *params);
int32_t qosTrafficClassCreate(uint32_t ctx, const qosTrafficClassParamsT *params);
int32_t qosFlowGroupCreate(uint32_t ctx, const qosFlowGroupParamsT *params);
int32_t qosPolicySet(uint32_t ctx, const qosPolicyParamsT *params);
int32_t qosTrafficClassSet(uint32_t ctx, const qosTrafficClassParamsT *params);
int32_t qosFlowGroupSet(uint32_t ctx, const qosFlowGroupParamsT *params);
// By plain number: -100 when absent, else 0.
int32_t qosPolicyDestroy(uint32_t ctx, uint32_t number);
int32_t qosTrafficClassDestroy(uint32_t ctx, uint32_t number);
int32_t qosFlowGroupDestroy(uint32_t ctx, uint32_t number);
void qosPolicyDestroyAll();
void qosTrafficClassDestroyAll();
void qosFlowGroupDestroyAll();
// The record behind a destroy (by key), as the destroy operations use it.
int32_t qosPolicyDelete(uint32_t ctx, qosPolicyT *policy);
int32_t qosTrafficClassDelete(uint32_t ctx, qosTrafficClassT *trafficClass);
int32_t qosFlowGroupDelete(uint32_t ctx, qosFlowGroupT *flowGroup);
// A new curve with the operator template, announced to the driver; null
// when no record could be taken or the driver refuses the curve.
qosRedCurveT *qosRedCurveCreate(uint32_t ctx, uint32_t key);
int32_t qosRedCurveDestroy(uint32_t ctx, uint32_t key);
// A new port group at the list's tail (key and policy -3, empty): the
// caller writes the key; null when none could be taken. Destroy: -97 when
// absent, else 0; the members' switch-layer group numbers become 0.
qosPortGroupT *qosPortGroupCreate();
int32_t qosPortGroupDestroy(uint32_t key);
// 1 or 0, by plain number, with the debug traces.
uint32_t qosPolicyExists(uint32_t number);
uint32_t qosTrafficClassExists(uint32_t number);
uint32_t qosFlowGroupExists(uint32_t number);

// ---------------------------------------------------------------------------
// Links (qosobjlink.cpp, qosobjclass.cpp, qosobjred.cpp); plain numbers
// unless a key is named.

int32_t qosPolicyTrafficClassAdd(uint32_t ctx, uint32_t policy, uint32_t trafficClass);
int32_t qosPolicyTrafficClassRemove(uint32_t ctx, uint32_t policy, uint32_t trafficClass);
int32_t qosPolicyTrafficClassesRemoveAll(uint32_t ctx, uint32_t policy);
int32_t qosTrafficClassFlowGroupAdd(uint32_t ctx, uint32_t trafficClass, uint32_t flowGroup);
int32_t qosTrafficClassFlowGroupRemove(uint32_t ctx, uint32_t trafficClass, uint32_t flowGroup);
int32_t qosTrafficClassFlowGroupsRemoveAll(uint32_t ctx, uint32_t trafficClass);
int32_t qosFlowGroupClassifierAdd(uint32_t ctx, uint32_t flowGroup, uint32_t classifier);
int32_t qosFlowGroupClassifierRemove(uint32_t ctx, uint32_t flowGroup, uint32_t classifier);
int32_t qosFlowGroupClassifiersRemoveAll(uint32_t ctx, uint32_t flowGroup);
// By key: link and activate; unlink (1 done, 0 when either is absent).
int32_t qosFlowGroupTrafficClassLink(uint32_t ctx, uint32_t flowGroupKey, uint32_t trafficClassKey);
uint32_t qosFlowGroupTrafficClassUnlink(uint32_t flowGroupKey, uint32_t trafficClassKey);
int32_t qosTrafficClassPolicyLink(uint32_t ctx, uint32_t trafficClassKey, uint32_t policyKey);
uint32_t qosTrafficClassPolicyUnlink(uint32_t trafficClassKey, uint32_t policyKey);
int32_t qosRedFlowGroupLink(uint32_t redKey, uint32_t flowGroupKey);
int32_t qosRedTrafficClassLink(uint32_t redKey, uint32_t trafficClassKey);
uint32_t qosRedFlowGroupUnlink(uint32_t redKey, uint32_t flowGroupKey);
uint32_t qosRedTrafficClassUnlink(uint32_t redKey, uint32_t trafficClassKey);
// A new link record for the port (port key, policy key) at the list's
// tail, and the port key at the tail of the policy's port list; null when
// none could be taken.
qosPortLinkT *qosPortLinkAdd(uint32_t portKey, qosPolicyT *policy, uint32_t tgid, uint32_t portGroupKey);
// Removes the port's link record and the port from its policy's port
// list: 1, or 0 when the port had no link or its policy is gone.
uint32_t qosPortPolicyUnlink(uint32_t portKey);

// Policy on ports and trunks (qosportlink.cpp, qosporttrunk.cpp): keys.
int32_t qosPortPolicyLink(uint32_t ctx, uint32_t policyKey, uint32_t portKey);
int32_t qosPolicyTrunkLink(absPortNumT port, uint32_t policyKey);
// Removes the link records of every member of the port's trunk and their
// keys from the policy's port list.
void qosPolicyTrunkUnlink(absPortNumT port, uint32_t policyKey);
// The switch layer's trunk code: a port joined (event 0) or left (event 2)
// a trunk group. 0 done, 1 nothing to do, -97/-98/-100 as the results say.
inline constexpr uint32_t QOS_TRUNK_JOIN = 0;
inline constexpr uint32_t QOS_TRUNK_LEAVE = 2;
int32_t qosTrunkPortChange(absPortNumT port, uint32_t event);

// Queries by plain number.
qosRedCurveT *qosFlowGroupRedGet(const qosFlowGroupT *flowGroup);
qosRedCurveT *qosTrafficClassRedGet(const qosTrafficClassT *trafficClass);
uint32_t qosTrafficClassPolicyGet(uint32_t trafficClass, uint32_t *policy);
uint32_t qosFlowGroupTrafficClassGet(uint32_t flowGroup, uint32_t *trafficClass);
uint32_t qosPolicyHasTrafficClass(uint32_t policy, uint32_t trafficClass);
uint32_t qosTrafficClassHasFlowGroup(uint32_t trafficClass, uint32_t flowGroup);
uint32_t qosFlowGroupClassifierIsMember(uint32_t flowGroup, uint32_t classifier);

// ---------------------------------------------------------------------------
// Default RED curves by port speed class (qosreddefault.cpp)

// The record per speed class (0 100 Mbit/s, 1 1 Gbit/s, 2 10 Gbit/s), null
// for a class that has no port.
inline constexpr uint32_t QOS_SPEED_CLASSES = 3;
extern qosRedCurveT *qosRedSpeedDefault_f[QOS_SPEED_CLASSES];
// The four templates (three speeds, then the operator curves' one).
void qosRedTemplatesInit(qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1]);
int32_t qosRedDefaultsCreate();
// The key of the port's speed-class default curve: 0; -98 for a port
// without record or a null result; -100 when its class has no curve.
int32_t qosPortDefaultRedGet(absPortNumT port, uint32_t *redKey);

#include "qosport.h"
