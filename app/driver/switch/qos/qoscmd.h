// The QoS commands: the parameter block every QoS command record shares
// (one numbering of parameter ids for all of them), the store callbacks
// and value parsers that fill it, the action and storm checks, the
// command records and their handlers. Values in the block: -3 not given,
// -1 NONE, -2 ALL; object numbers plain. A handler checks every value
// before it changes anything, gives back the block's lists on every path,
// and reports -99 silently, any other failure with message 257 "QOS
// Operation Failed" and success with common message 3.
#pragma once

#include <cstdint>

#include "qos.h"
#include "utlcmd.h"

// Parameter ids.
inline constexpr uint32_t QOS_P_POLICY = 1;
inline constexpr uint32_t QOS_P_TRAFFICCLASS = 2;
inline constexpr uint32_t QOS_P_CLASSIFIER = 3;
inline constexpr uint32_t QOS_P_FLOWGROUP = 4;
inline constexpr uint32_t QOS_P_DESCRIPTION = 5;
inline constexpr uint32_t QOS_P_MINBANDWIDTH = 9;  // also DTCMINBANDWIDTH
inline constexpr uint32_t QOS_P_MAXBANDWIDTH = 10;  // also DTCMAXBANDWIDTH
inline constexpr uint32_t QOS_P_MARKVALUE = 12;
inline constexpr uint32_t QOS_P_RED = 16;
inline constexpr uint32_t QOS_P_PORT = 25;
inline constexpr uint32_t QOS_P_SCHEDULER = 37;
inline constexpr uint32_t QOS_P_DEBUG = 44;
inline constexpr uint32_t QOS_P_QUEUE = 48;  // 75 and 88 in other records
inline constexpr uint32_t QOS_P_PREMARKING = 56;
inline constexpr uint32_t QOS_P_DROPBWCLASS3 = 57;
inline constexpr uint32_t QOS_P_IGNOREBWCLASS3 = 58;
inline constexpr uint32_t QOS_P_MAXBURSTSIZE = 59;
inline constexpr uint32_t QOS_P_MINBURSTSIZE = 60;
inline constexpr uint32_t QOS_P_REMARKING = 61;
inline constexpr uint32_t QOS_P_AVERAGING = 62;
inline constexpr uint32_t QOS_P_START1 = 63;  // 63..71: START1 STOP1 DROP1 START2 ... DROP3
inline constexpr uint32_t QOS_P_DROP3 = 71;
inline constexpr uint32_t QOS_P_DEFAULTQUEUE = 72;
inline constexpr uint32_t QOS_P_FORCEDEFQUEUE = 73;
inline constexpr uint32_t QOS_P_PRIO2QUEUEMAP = 74;  // also DEFAULTPRIORITY
inline constexpr uint32_t QOS_P_DSCPMAP = 76;
inline constexpr uint32_t QOS_P_DSCP = 77;
inline constexpr uint32_t QOS_P_BWCLASS = 78;
inline constexpr uint32_t QOS_P_NEWDSCP = 79;
inline constexpr uint32_t QOS_P_NEWBWCLASS = 80;
inline constexpr uint32_t QOS_P_NEWQUEUE = 81;
inline constexpr uint32_t QOS_P_NEWPRIORITY = 82;
inline constexpr uint32_t QOS_P_EGRESSQUEUE = 83;
inline constexpr uint32_t QOS_P_LENGTH = 84;
inline constexpr uint32_t QOS_P_WRRWEIGHT = 85;
inline constexpr uint32_t QOS_P_SHOW_PRIO2QUEUEMAP = 86;
inline constexpr uint32_t QOS_P_QUEUE2PRIOMAP = 87;
inline constexpr uint32_t QOS_P_COUNTERS = 90;
inline constexpr uint32_t QOS_P_ACTION = 92;  // also DTCACTION
inline constexpr uint32_t QOS_P_VLAN = 93;
inline constexpr uint32_t QOS_P_PORTGROUP = 95;
inline constexpr uint32_t QOS_P_STORMACTION = 96;
inline constexpr uint32_t QOS_P_STORMRATE = 97;
inline constexpr uint32_t QOS_P_STORMSTATUS = 98;
inline constexpr uint32_t QOS_P_STORMTIMEOUT = 99;
inline constexpr uint32_t QOS_P_STORMWINDOW = 100;
inline constexpr uint32_t QOS_P_FABRIC = 101;
inline constexpr uint32_t QOS_P_QUEUEMAP = 102;
inline constexpr uint32_t QOS_P_COUNT = 104;

// A list of [low, high] pairs in a pool buffer, ended by a 0 word; count is
// the number of words (two per range). Count 0 with no buffer after ALL
// (or -2 where the command says so).
struct qosCmdListT {
    uint32_t *words;
    int32_t count;
};

// Action keyword bits as the ACTION value table gives them.
inline constexpr uint32_t QOS_CMD_ACTION_FORWARD = 1;
inline constexpr uint32_t QOS_CMD_ACTION_DISCARD = 2;
inline constexpr uint32_t QOS_CMD_ACTION_SENDMIRROR = 4;
inline constexpr uint32_t QOS_CMD_ACTION_SENDVLANPORT = 8;
inline constexpr uint32_t QOS_CMD_ACTION_NONE = 16;

struct qosCmdParamsT {
    uint16_t seen[QOS_P_COUNT];
    uint32_t valueGiven[QOS_P_COUNT];
    uint32_t policy;        // single POLICY; 0
    uint32_t trafficClass;  // single TRAFFICCLASS; 0
    uint32_t flowGroup;     // single FLOWGROUP; 0
    char description[QOS_DESCRIPTION_SIZE];
    qosCmdListT firstList;  // POLICY, CLASSIFIER, FLOWGROUP, RED, QUEUE, DSCP lists
    switchPortMapT portMap;
    uint32_t portCount;
    uint32_t allPorts;
    qosCmdListT secondList;  // TRAFFICCLASS list
    uint32_t defaultOnly;
    uint32_t minBandwidth;  // -1
    uint32_t maxBandwidth;  // -1
    uint32_t markValue;     // -1
    uint32_t redId;         // RED of CREATE, SET and SHOW QOS RED; -3
    uint32_t scheduler;     // SET QOS PORT; 0
    uint32_t premarking;    // -1
    uint32_t dropBwClass3;  // 0
    uint32_t ignoreBwClass3;  // 0
    uint32_t maxBurstSize;  // 0
    uint32_t minBurstSize;  // 0
    uint32_t remarking;     // -1
    uint32_t averaging;     // 9
    uint32_t start[3];      // 25600, 15360, 5120
    uint32_t stop[3];       // 30720, 25600, 15360
    uint32_t drop[3];       // 1, 1, 1
    uint32_t actionFlags;   // qosActionT flags; none set
    uint32_t actionVlan;    // -3
    uint32_t actionPort;    // absolute port; -3
    uint32_t defaultQueue;  // 2
    uint32_t forceDefaultQueue;  // 0
    uint32_t prioToQueueMap[8];
    uint32_t defaultPriorityMap[8];
    uint32_t dscpMapTable;  // -1 when given without value
    qosCmdListT thirdList;  // BWCLASS, EGRESSQUEUE, fabric QUEUE lists
    uint32_t newDscp, newBwClass, newQueue, newPriority;  // 0
    uint32_t length;     // SET QOS PORT; 0
    uint32_t wrrWeight;  // SET QOS PORT; 0
    uint32_t portRedId;  // RED of SET QOS PORT; -1
    qosCmdListT fourthList;  // PORTGROUP list; count -2 ALL
    uint32_t stormStatus;   // 2 not given; 1 ENABLE, 0 DISABLE
    uint32_t stormAction;   // 3 not given; 0 LINKDOWN, 1 PORTDISABLE, 2 VLANDISABLE
    uint32_t stormRate;     // -3
    uint32_t stormTimeout;  // -3
    uint32_t stormWindow;   // -3
    uint32_t fabricQueueMap[8];  // 0,0,1,1,2,2,3,3
    uint32_t fabricScheduler;  // 0
    uint32_t fabricWrrWeight;  // 1
    uint32_t debugOptions;     // 0
};

// The block of the command line being run (the command context's scratch).
qosCmdParamsT *qosCmdParams(cmdContextT *context);
// 1 when the parameter was seen / came with a value.
bool qosCmdSeen(const qosCmdParamsT &block, uint32_t id);
bool qosCmdValued(const qosCmdParamsT &block, uint32_t id);
// Gives back the four lists' buffers.
void qosCmdListsRelease(qosCmdParamsT *block);
// The list's numbers one by one, ranges expanded: 1 and the next number
// (cursor starts at 0), 0 at the end.
uint32_t qosCmdListNext(const qosCmdListT &list, uint32_t *cursor, uint32_t *number);
// The module's numbered message on the context's output (severity, number, args).
void qosCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// The common message table's message (module 99).
void qosCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// Installs module 99's message texts; the module's initialiser calls it
// before anything can print one.
void qosCmdMsgInit();
// 1 when the session may change the QoS configuration (manager); else 0
// after printing the refusal.
uint32_t qosCmdManagerCheck(cmdContextT *context);

// The common initialiser and the store callbacks.
int32_t qosCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPolicyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t op);
int32_t qosCmdTrafficClassParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                     const void *value, uint32_t size, uint32_t op);
int32_t qosCmdFlowGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t op);
int32_t qosCmdPortValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                             const void *value, uint32_t size, uint32_t op);
int32_t qosCmdPortParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                             const void *value, uint32_t size, uint32_t op);
int32_t qosCmdAddPolicyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t op);
int32_t qosCmdAddTrafficClassParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                        const void *value, uint32_t size, uint32_t op);
int32_t qosCmdAddFlowGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                     const void *value, uint32_t size, uint32_t op);
int32_t qosCmdDestroyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t op);
// Value parsers.
int32_t qosCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);
int32_t qosCmdNumberListOrAllParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                   utlCmdItemT *item);
int32_t qosCmdTrafficClassListParse(cmdContextT *context, const utlCmdRecordT *record,
                                    const utlCmdParamT *param, utlCmdItemT *item);
uint32_t qosCmdMapTextParse(const char *text, uint32_t length, uint32_t result[8]);
int32_t qosCmdPortListStore(cmdContextT *context, const uint32_t *values, uint32_t count);

// Action and storm protection parameters.
inline constexpr uint32_t QOS_CMD_KIND_POLICY = 10;
inline constexpr uint32_t QOS_CMD_KIND_TRAFFIC_CLASS = 100;
inline constexpr uint32_t QOS_CMD_KIND_FLOW_GROUP = 200;
inline constexpr uint32_t QOS_CMD_CREATE = 1;
inline constexpr uint32_t QOS_CMD_SET = 2;
int32_t qosCmdActionCheck(qosCmdParamsT *block, uint32_t handle);
int32_t qosCmdActionCopy(qosActionT *action, const qosCmdParamsT *block, uint32_t kind);
int32_t qosCmdStormCheck(qosCmdParamsT *block, uint32_t mode);
int32_t qosCmdStormCopy(qosStormT *storm, qosCmdParamsT *block);
int32_t qosCmdStormVlanDisableCheck(uint32_t trafficClass, uint32_t force);

// Handlers: CREATE and SET QOS POLICY, TRAFFICCLASS, FLOWGROUP.
int32_t qosCmdPolicyCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPolicySet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdTrafficClassCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdTrafficClassSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdFlowGroupCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdFlowGroupSet(cmdContextT *context, const utlCmdRecordT *record);
// ADD and DELETE QOS POLICY, TRAFFICCLASS, FLOWGROUP; DESTROY QOS
// POLICY, TRAFFICCLASS, FLOWGROUP, RED (the object chosen by the record).
int32_t qosCmdPolicyAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPolicyDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdTrafficClassAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdTrafficClassDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdFlowGroupAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdFlowGroupDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
// SET QOS PORT's sub-commands.
int32_t qosCmdPortPolicySet(cmdContextT *context, const utlCmdRecordT *record);
// DEFAULTQUEUE, FORCEDEFQUEUE and RED.
int32_t qosCmdPortQueueSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortEgressQueueSet(cmdContextT *context, const utlCmdRecordT *record);

// The command tables' entries under CREATE, SET, ADD, DELETE and DESTROY
// (each "QOS" keyword's next table).
extern const utlCmdEntryT qosCmdCreateTable_g[];
extern const utlCmdEntryT qosCmdSetTable_g[];
extern const utlCmdEntryT qosCmdAddTable_g[];
extern const utlCmdEntryT qosCmdDeleteTable_g[];
extern const utlCmdEntryT qosCmdDestroyTable_g[];

// ---------------------------------------------------------------------------
// The RED curve, map, port group, display, counter, fabric, debug and purge
// commands. Each handler returns 1 on success, 0 on failure.

// Store callbacks.
int32_t qosCmdRedParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t op);
int32_t qosCmdDscpMapParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t op);
int32_t qosCmdQueueToPrioParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                    const void *value, uint32_t size, uint32_t op);
int32_t qosCmdPrioToQueueParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                    const void *value, uint32_t size, uint32_t op);
int32_t qosCmdDefaultPriorityParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                        const void *value, uint32_t size, uint32_t op);
int32_t qosCmdPortGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t op);
int32_t qosCmdShowParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                             uint32_t size, uint32_t op);
int32_t qosCmdShowPortValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op);
int32_t qosCmdShowPortParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op);
int32_t qosCmdShowPortGroupValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                      const void *value, uint32_t size, uint32_t op);
int32_t qosCmdResetValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                              const void *value, uint32_t size, uint32_t op);
int32_t qosCmdCounterParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t op);
int32_t qosCmdDebugParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                              const void *value, uint32_t size, uint32_t op);
int32_t qosCmdFabricParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t op);

// CREATE and SET QOS RED; SET QOS DSCPMAP, QUEUE2PRIOMAP, PRIO2QUEUEMAP and
// DEFAULTPRIORITY.
int32_t qosCmdRedCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdRedSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdDscpMapSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdQueueToPrioMapSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPrioToQueueMapSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdDefaultPrioritySet(cmdContextT *context, const utlCmdRecordT *record);

// CREATE, SET, ADD, DELETE, DESTROY and SHOW QOS PORTGROUP.
int32_t qosCmdPortGroupCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortGroupSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortGroupAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortGroupDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortGroupDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortGroupShow(cmdContextT *context, const utlCmdRecordT *record);
// May the ports join group number group (which need not exist yet) / leave
// it: 0, or -99 after the refusal was printed.
int32_t qosCmdPortGroupPortsAddCheck(uint32_t group, const switchPortMapT *ports);
int32_t qosCmdPortGroupPortsDeleteCheck(uint32_t group, const switchPortMapT *ports, uint32_t all);

// SET QOS FABRIC; the SHOW QOS displays; SHOW QOS PORT; ENABLE and DISABLE
// QOS DEBUG; PURGE QOS (an entry handler: the command takes no parameters).
int32_t qosCmdFabricSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPurge(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// SHOW and RESET QOS PORT and PORTGROUP ... COUNTERS. The port group step
// puts the first port of each selected group into the block's port map:
// 1 PORTGROUP not on the line, 0 done, -99 refused after a message.
int32_t qosCmdCountersShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdCountersReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t qosCmdPortGroupCounterPorts(cmdContextT *context);

// The command records and value tables the QoS verb tables point at, each
// defined beside its handlers.
extern const utlCmdRecordT qosCmdRedCreateRecord_g;
extern const utlCmdRecordT qosCmdRedSetRecord_g;
extern const utlCmdRecordT qosCmdDscpMapSetRecord_g;
extern const utlCmdRecordT qosCmdQueueToPrioMapSetRecord_g;
extern const utlCmdRecordT qosCmdPrioToQueueMapSetRecord_g;
extern const utlCmdRecordT qosCmdDefaultPrioritySetRecord_g;
extern const utlCmdRecordT qosCmdPortGroupCreateRecord_g;
extern const utlCmdRecordT qosCmdPortGroupSetRecord_g;
extern const utlCmdRecordT qosCmdPortGroupAddRecord_g;
extern const utlCmdRecordT qosCmdPortGroupDeleteRecord_g;
extern const utlCmdRecordT qosCmdPortGroupDestroyRecord_g;
// SHOW QOS PORTGROUP[=groups] followed by nothing or by COUNTERS.
extern const utlCmdValueTableT qosCmdShowPortGroupValues_g;
extern const utlCmdRecordT qosCmdFabricSetRecord_g;
extern const utlCmdRecordT qosCmdShowPolicyRecord_g;
extern const utlCmdRecordT qosCmdShowTrafficClassRecord_g;
extern const utlCmdRecordT qosCmdShowFlowGroupRecord_g;
extern const utlCmdRecordT qosCmdShowRedRecord_g;
extern const utlCmdRecordT qosCmdShowDefaultPriorityRecord_g;
extern const utlCmdRecordT qosCmdShowPrioToQueueMapRecord_g;
extern const utlCmdRecordT qosCmdShowQueueToPrioMapRecord_g;
extern const utlCmdRecordT qosCmdShowDscpMapRecord_g;
extern const utlCmdRecordT qosCmdShowFabricRecord_g;
// SHOW QOS PORT=ports followed by nothing, EGRESSQUEUE or COUNTERS.
extern const utlCmdValueTableT qosCmdShowPortValues_g;
extern const utlCmdRecordT qosCmdDebugEnableRecord_g;
extern const utlCmdRecordT qosCmdDebugDisableRecord_g;
// The COUNTERS sub-records of SHOW QOS PORT and SHOW QOS PORTGROUP.
extern const utlCmdRecordT qosCmdShowPortCountersRecord_g;
extern const utlCmdRecordT qosCmdShowPortGroupCountersRecord_g;

// The tables under SHOW, RESET, ENABLE and DISABLE QOS.
extern const utlCmdEntryT qosCmdShowTable_g[];
extern const utlCmdEntryT qosCmdResetTable_g[];
extern const utlCmdEntryT qosCmdEnableTable_g[];
extern const utlCmdEntryT qosCmdDisableTable_g[];
