// The command tables of the QoS object, membership, destroy and port
// commands: the parameter descriptors (one parameter id per keyword in
// every record), the records with their callbacks and the entries under
// CREATE, SET, ADD, DELETE and DESTROY QOS. Every entry that changes the
// configuration needs manager privilege.
#include "qoscmd.h"
#include "qoscmdint.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint8_t T_PORT = 38;
constexpr uint8_t T_QUANTITY = 43;
constexpr uint8_t T_QUANTITY_OR_KEYWORD = 44;
constexpr uint8_t MANAGER = 0x02;
constexpr uint32_t UNIT_BYTES = 0;
constexpr uint32_t UNIT_KBPS = 5;
// Printable characters and TAB.
constexpr uint32_t DESCRIPTION_CLASSES = 0x80;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT noneValues[] = {{"\004NONE", EXACT, 0, QOS_NONE}, END_K};
constexpr utlKeywordT actionValues[] = {{"\003FORWARD", EXACT, 0, QOS_CMD_ACTION_FORWARD},
                                        {"\003DISCARD", EXACT, 0, QOS_CMD_ACTION_DISCARD},
                                        {"\005SENDMIRROR", EXACT, 0, QOS_CMD_ACTION_SENDMIRROR},
                                        {"\005SENDVLANPORT", EXACT, 0, QOS_CMD_ACTION_SENDVLANPORT},
                                        {"\004NONE", EXACT, 0, QOS_CMD_ACTION_NONE},
                                        END_K};
constexpr utlKeywordT premarkingValues[] = {
    {"\004USEMARKVALUE", EXACT, 0, 0}, {"\004USEDSCP", EXACT, 0, 1}, {"\004NONE", EXACT, 0, QOS_NONE}, END_K};
constexpr utlKeywordT remarkingValues[] = {{"\004USEDSCPMAP", EXACT, 0, 0},   {"\002BWCLASS", EXACT, 0, 1},
                                           {"\005PRIORITY", EXACT, 0, 2},     {"\005PRIO+BWCLASS", EXACT, 0, 3},
                                           {"\004NONE", EXACT, 0, QOS_NONE}, END_K};
constexpr utlKeywordT booleanValues[] = {{"\002ON", EXACT, 0, 1},   {"\002OFF", EXACT, 0, 0},
                                         {"\001YES", EXACT, 0, 1},  {"\001NO", EXACT, 0, 0},
                                         {"\001TRUE", EXACT, 0, 1}, {"\001FALSE", EXACT, 0, 0},
                                         END_K};
constexpr utlKeywordT stormStatusValues[] = {{"\003ENABLE", EXACT, 0, 1}, {"\003DISABLE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT stormActionValues[] = {
    {"\005LINKDOWN", EXACT, 0, 0}, {"\002PORTDISABLE", EXACT, 0, 1}, {"\004VLANDISABLE", EXACT, 0, 2}, END_K};
constexpr utlKeywordT schedulerValues[] = {
    {"\002STRICT", EXACT, 0, 0}, {"\004WRR1", EXACT, 0, 1}, {"\004WRR2", EXACT, 0, 2}, END_K};

constexpr utlCmdQuantityArgT bandwidthLimits{{UNIT_KBPS, 1, 16000000}, noneValues};
constexpr utlCmdQuantityArgT stormRateLimits{{UNIT_KBPS, 1, 10000000}, noneValues};
constexpr utlCmdRateLimitsT burstLimits{UNIT_BYTES, 0, 16777216};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint32_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, type, static_cast<uint8_t>(id), flags, arg, min, max, help, nullptr};
}

constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";

constexpr utlCmdParamT list_f(const char *keyword, uint32_t id, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_RANGE_LIST, static_cast<uint8_t>(id), REQUIRED, {}, 0, 0, help,
                        LIST_HELP};
}

constexpr utlCmdParamT customList_f(const char *keyword, uint32_t id, utlCmdTypeParserT parser, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_CUSTOM, static_cast<uint8_t>(id), REQUIRED, utlCmdParamArgT(parser), 0,
                        0, help, LIST_HELP};
}

constexpr utlCmdParamT listOrAll_f(const char *keyword, uint32_t id, const char *help)
{
    return customList_f(keyword, id, qosCmdNumberListOrAllParse, help);
}

constexpr utlCmdParamT keyword_f(const char *keyword, uint32_t id, const utlKeywordT *values, const char *help)
{
    return param_f(keyword, T_KEYWORD, id, REQUIRED, values, 0, 0, help);
}

constexpr utlCmdParamT bandwidth_f(const char *keyword, uint32_t id, const char *help)
{
    return param_f(keyword, T_QUANTITY_OR_KEYWORD, id, REQUIRED, &bandwidthLimits, 0, 0, help);
}

constexpr utlCmdParamT burst_f(const char *keyword, uint32_t id, const char *help)
{
    return param_f(keyword, T_QUANTITY, id, REQUIRED, &burstLimits, 0, 0, help);
}

constexpr utlCmdParamT DESCRIPTION_P{"\004DESCRIPTION", EXACT, 0, T_STRING, QOS_P_DESCRIPTION,
                                     UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_CHAR_CLASSES, DESCRIPTION_CLASSES, 0,
                                     QOS_DESCRIPTION_SIZE - 1, "A description of up to 15 characters", nullptr};
constexpr utlCmdParamT MARKVALUE_P = param_f("\002MARKVALUE", T_KEYWORD_OR_DECIMAL, QOS_P_MARKVALUE,
                                             REQUIRED | RANGE, noneValues, 0, 63, "The DSCP value to mark with");
constexpr utlCmdParamT PORT_P = param_f("\002PORT", T_PORT, QOS_P_PORT, REQUIRED | UTL_CMD_PARAM_MIN, {}, 1, 0,
                                        "The port SENDVLANPORT sends to");
constexpr utlCmdParamT VLAN_P = param_f("\004VLAN", T_DECIMAL, QOS_P_VLAN, REQUIRED | RANGE, {}, 1, 4094,
                                        "The VLAN SENDVLANPORT sends to");
constexpr utlCmdParamT stormTimeout_f(const char *keyword)
{
    return param_f(keyword, T_KEYWORD_OR_DECIMAL, QOS_P_STORMTIMEOUT, REQUIRED | RANGE, noneValues, 1, 86400,
                   "Seconds the storm action holds");
}
constexpr utlCmdParamT stormWindow_f(const char *keyword)
{
    return param_f(keyword, T_KEYWORD_OR_DECIMAL, QOS_P_STORMWINDOW, REQUIRED | RANGE, noneValues, 100, 60000,
                   "Milliseconds over which the storm rate is measured");
}
constexpr utlCmdParamT stormRate_f(const char *keyword)
{
    return param_f(keyword, T_QUANTITY_OR_KEYWORD, QOS_P_STORMRATE, REQUIRED, &stormRateLimits, 0, 0,
                   "The rate above which storm protection acts");
}

// CREATE and SET QOS POLICY: the default traffic class carries the DTC names.
constexpr utlCmdParamT policyParams_f[] = {
    list_f("\004POLICY", QOS_P_POLICY, "Policy numbers"),
    DESCRIPTION_P,
    MARKVALUE_P,
    param_f("\004DTCACTION", T_KEYWORD_LIST, QOS_P_ACTION, REQUIRED, actionValues, 0, 0,
            "The action on the default traffic class's packets"),
    PORT_P,
    VLAN_P,
    bandwidth_f("\010DTCMAXBANDWIDTH", QOS_P_MAXBANDWIDTH, "The default traffic class's maximum bandwidth"),
    bandwidth_f("\010DTCMINBANDWIDTH", QOS_P_MINBANDWIDTH, "The default traffic class's minimum bandwidth"),
    burst_f("\010DTCMAXBURSTSIZE", QOS_P_MAXBURSTSIZE, "The default traffic class's maximum burst size"),
    burst_f("\010DTCMINBURSTSIZE", QOS_P_MINBURSTSIZE, "The default traffic class's minimum burst size"),
    keyword_f("\005DTCPREMARKING", QOS_P_PREMARKING, premarkingValues, "How the default traffic class premarks"),
    keyword_f("\005DTCREMARKING", QOS_P_REMARKING, remarkingValues, "How the default traffic class remarks"),
    keyword_f("\005DTCDROPBWCLASS3", QOS_P_DROPBWCLASS3, booleanValues, "Drop bandwidth class 3 packets"),
    keyword_f("\005DTCIGNOREBWCLASS", QOS_P_IGNOREBWCLASS3, booleanValues, "Ignore the packets' bandwidth class"),
    keyword_f("\011DTCSTORMSTATUS", QOS_P_STORMSTATUS, stormStatusValues, "Storm protection on or off"),
    keyword_f("\011DTCSTORMACTION", QOS_P_STORMACTION, stormActionValues, "What storm protection does"),
    stormRate_f("\011DTCSTORMRATE"),
    stormTimeout_f("\011DTCSTORMTIMEOUT"),
    stormWindow_f("\011DTCSTORMWINDOW"),
    END_P,
};

constexpr utlCmdParamT trafficClassParams_f[] = {
    list_f("\002TRAFFICCLASS", QOS_P_TRAFFICCLASS, "Traffic class numbers"),
    DESCRIPTION_P,
    MARKVALUE_P,
    param_f("\002ACTION", T_KEYWORD_LIST, QOS_P_ACTION, REQUIRED, actionValues, 0, 0,
            "The action on the traffic class's packets"),
    PORT_P,
    VLAN_P,
    bandwidth_f("\003MAXBANDWIDTH", QOS_P_MAXBANDWIDTH, "The traffic class's maximum bandwidth"),
    bandwidth_f("\003MINBANDWIDTH", QOS_P_MINBANDWIDTH, "The traffic class's minimum bandwidth"),
    burst_f("\005MAXBURSTSIZE", QOS_P_MAXBURSTSIZE, "The traffic class's maximum burst size"),
    burst_f("\005MINBURSTSIZE", QOS_P_MINBURSTSIZE, "The traffic class's minimum burst size"),
    keyword_f("\004PREMARKING", QOS_P_PREMARKING, premarkingValues, "How the traffic class premarks"),
    keyword_f("\003REMARKING", QOS_P_REMARKING, remarkingValues, "How the traffic class remarks"),
    keyword_f("\005DROPBWCLASS3", QOS_P_DROPBWCLASS3, booleanValues, "Drop bandwidth class 3 packets"),
    keyword_f("\003IGNOREBWCLASS3", QOS_P_IGNOREBWCLASS3, booleanValues, "Ignore the packets' bandwidth class"),
    keyword_f("\006STORMSTATUS", QOS_P_STORMSTATUS, stormStatusValues, "Storm protection on or off"),
    keyword_f("\006STORMACTION", QOS_P_STORMACTION, stormActionValues, "What storm protection does"),
    stormRate_f("\006STORMRATE"),
    stormTimeout_f("\006STORMTIMEOUT"),
    stormWindow_f("\006STORMWINDOW"),
    END_P,
};

constexpr utlCmdParamT flowGroupParams_f[] = {
    list_f("\002FLOWGROUP", QOS_P_FLOWGROUP, "Flow group numbers"),
    DESCRIPTION_P,
    MARKVALUE_P,
    param_f("\002ACTION", T_KEYWORD_LIST, QOS_P_ACTION, REQUIRED, actionValues, 0, 0,
            "The action on the flow group's packets"),
    keyword_f("\004PREMARKING", QOS_P_PREMARKING, premarkingValues, "How the flow group premarks"),
    PORT_P,
    VLAN_P,
    END_P,
};

// ADD takes member lists; DELETE also ALL.
constexpr utlCmdParamT policyNumber_P =
    param_f("\004POLICY", T_DECIMAL, QOS_P_POLICY, REQUIRED | RANGE, {}, 0, QOS_POLICY_MAX, "A policy number");
constexpr utlCmdParamT trafficClassNumber_P = param_f("\002TRAFFICCLASS", T_DECIMAL, QOS_P_TRAFFICCLASS,
                                                      REQUIRED | RANGE, {}, 0, QOS_TRAFFIC_CLASS_MAX,
                                                      "A traffic class number");
constexpr utlCmdParamT flowGroupNumber_P = param_f("\002FLOWGROUP", T_DECIMAL, QOS_P_FLOWGROUP, REQUIRED | RANGE, {},
                                                   0, QOS_FLOW_GROUP_MAX, "A flow group number");

constexpr utlCmdParamT addPolicyParams_f[] = {
    policyNumber_P, list_f("\002TRAFFICCLASS", QOS_P_TRAFFICCLASS, "Traffic classes"), END_P};
constexpr utlCmdParamT deletePolicyParams_f[] = {
    policyNumber_P, listOrAll_f("\002TRAFFICCLASS", QOS_P_TRAFFICCLASS, "Traffic classes"), END_P};
constexpr utlCmdParamT addTrafficClassParams_f[] = {
    trafficClassNumber_P, list_f("\002FLOWGROUP", QOS_P_FLOWGROUP, "Flow groups"), END_P};
constexpr utlCmdParamT deleteTrafficClassParams_f[] = {
    trafficClassNumber_P, listOrAll_f("\002FLOWGROUP", QOS_P_FLOWGROUP, "Flow groups"), END_P};
constexpr utlCmdParamT addFlowGroupParams_f[] = {
    flowGroupNumber_P, customList_f("\005CLASSIFIER", QOS_P_CLASSIFIER, qosCmdClassifierListParse, "Classifier rules"),
    END_P};
constexpr utlCmdParamT deleteFlowGroupParams_f[] = {
    flowGroupNumber_P,
    customList_f("\005CLASSIFIER", QOS_P_CLASSIFIER, qosCmdClassifierListOrAllParse, "Classifier rules"), END_P};

constexpr utlCmdParamT destroyPolicyParams_f[] = {listOrAll_f("\004POLICY", QOS_P_POLICY, "Policies"), END_P};
constexpr utlCmdParamT destroyTrafficClassParams_f[] = {
    listOrAll_f("\002TRAFFICCLASS", QOS_P_TRAFFICCLASS, "Traffic classes"), END_P};
constexpr utlCmdParamT destroyFlowGroupParams_f[] = {listOrAll_f("\002FLOWGROUP", QOS_P_FLOWGROUP, "Flow groups"),
                                                     END_P};
constexpr utlCmdParamT destroyRedParams_f[] = {listOrAll_f("\003RED", QOS_P_RED, "RED curves"), END_P};

// SET QOS PORT=ports and its sub-commands.
constexpr utlCmdParamT portValue_P{"\002PORT", EXACT, 0, T_CUSTOM, QOS_P_PORT, REQUIRED,
                                   utlCmdParamArgT(qosCmdPortListParse), 0, 0, "Ports, or ALL",
                                   "ALL, a port, a range (e.g. 1-5) or a comma-separated list of ports and ranges"};
constexpr utlCmdParamT portQueueParams_f[] = {
    param_f("\004POLICY", T_KEYWORD_OR_DECIMAL, QOS_P_POLICY, REQUIRED | RANGE, noneValues, 0, QOS_POLICY_MAX,
            "The policy the ports use, or NONE"),
    param_f("\004DEFAULTQUEUE", T_DECIMAL, QOS_P_DEFAULTQUEUE, REQUIRED | RANGE, {}, 0, QOS_QUEUES - 1,
            "The egress queue of packets no rule places"),
    keyword_f("\004FORCEDEFQUEUE", QOS_P_FORCEDEFQUEUE, booleanValues, "Put every packet in the default queue"),
    param_f("\003RED", T_KEYWORD_OR_DECIMAL, QOS_P_RED, REQUIRED | RANGE, noneValues, 1, QOS_RED_CURVE_MAX,
            "The ports' RED curve, or NONE"),
    END_P,
};
constexpr utlCmdParamT portEgressParams_f[] = {
    utlCmdParamT{"\003EGRESSQUEUE", EXACT, 0, T_RANGE_LIST, QOS_P_EGRESSQUEUE, 0, {}, 0, 0,
                 "Egress queues; all eight without a value", LIST_HELP},
    param_f("\001LENGTH", T_DECIMAL, QOS_P_LENGTH, REQUIRED | RANGE, {}, 16, 128, "The queue length"),
    bandwidth_f("\003MAXBANDWIDTH", QOS_P_MAXBANDWIDTH, "The queues' maximum bandwidth"),
    keyword_f("\003SCHEDULER", QOS_P_SCHEDULER, schedulerValues, "How the queues are served"),
    param_f("\003WRRWEIGHT", T_DECIMAL, QOS_P_WRRWEIGHT, REQUIRED | RANGE, {}, 6, 255,
            "The queues' weighted round robin weight"),
    END_P,
};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdStoreT store,
                                 utlCmdExecuteT execute)
{
    return utlCmdRecordT{name, params, qosCmdParamsInit, store, execute, qosCmdListsEnd};
}

constexpr utlCmdRecordT createPolicy_f =
    record_f("CREATE QOS POLICY", policyParams_f, qosCmdPolicyParamStore, qosCmdPolicyCreate);
constexpr utlCmdRecordT setPolicy_f =
    record_f("SET QOS POLICY", policyParams_f, qosCmdPolicyParamStore, qosCmdPolicySet);
constexpr utlCmdRecordT createTrafficClass_f = record_f("CREATE QOS TRAFFICCLASS", trafficClassParams_f,
                                                        qosCmdTrafficClassParamStore, qosCmdTrafficClassCreate);
constexpr utlCmdRecordT setTrafficClass_f = record_f("SET QOS TRAFFICCLASS", trafficClassParams_f,
                                                     qosCmdTrafficClassParamStore, qosCmdTrafficClassSet);
constexpr utlCmdRecordT createFlowGroup_f =
    record_f("CREATE QOS FLOWGROUP", flowGroupParams_f, qosCmdFlowGroupParamStore, qosCmdFlowGroupCreate);
constexpr utlCmdRecordT setFlowGroup_f =
    record_f("SET QOS FLOWGROUP", flowGroupParams_f, qosCmdFlowGroupParamStore, qosCmdFlowGroupSet);

constexpr utlCmdRecordT addPolicy_f =
    record_f("ADD QOS POLICY", addPolicyParams_f, qosCmdAddPolicyParamStore, qosCmdPolicyAdd);
constexpr utlCmdRecordT deletePolicy_f =
    record_f("DELETE QOS POLICY", deletePolicyParams_f, qosCmdAddPolicyParamStore, qosCmdPolicyDelete);
constexpr utlCmdRecordT addTrafficClass_f = record_f("ADD QOS TRAFFICCLASS", addTrafficClassParams_f,
                                                     qosCmdAddTrafficClassParamStore, qosCmdTrafficClassAdd);
constexpr utlCmdRecordT deleteTrafficClass_f = record_f(
    "DELETE QOS TRAFFICCLASS", deleteTrafficClassParams_f, qosCmdAddTrafficClassParamStore, qosCmdTrafficClassDelete);
constexpr utlCmdRecordT addFlowGroup_f =
    record_f("ADD QOS FLOWGROUP", addFlowGroupParams_f, qosCmdAddFlowGroupParamStore, qosCmdFlowGroupAdd);
constexpr utlCmdRecordT deleteFlowGroup_f =
    record_f("DELETE QOS FLOWGROUP", deleteFlowGroupParams_f, qosCmdAddFlowGroupParamStore, qosCmdFlowGroupDelete);

constexpr utlCmdRecordT destroyPolicy_f =
    record_f("DESTROY QOS POLICY", destroyPolicyParams_f, qosCmdDestroyParamStore, qosCmdDestroy);
constexpr utlCmdRecordT destroyTrafficClass_f =
    record_f("DESTROY QOS TRAFFICCLASS", destroyTrafficClassParams_f, qosCmdDestroyParamStore, qosCmdDestroy);
constexpr utlCmdRecordT destroyFlowGroup_f =
    record_f("DESTROY QOS FLOWGROUP", destroyFlowGroupParams_f, qosCmdDestroyParamStore, qosCmdDestroy);
constexpr utlCmdRecordT destroyRed_f =
    record_f("DESTROY QOS RED", destroyRedParams_f, qosCmdDestroyParamStore, qosCmdDestroy);

// The PORT value has set the block up: the sub-commands have no initialiser.
constexpr utlCmdRecordT portPolicy_f{"SET QOS PORT POLICY", portQueueParams_f, nullptr, qosCmdPortParamStore,
                                     qosCmdPortPolicySet, qosCmdListsEnd};
constexpr utlCmdRecordT portQueue_f{"SET QOS PORT", portQueueParams_f, nullptr, qosCmdPortParamStore,
                                    qosCmdPortQueueSet, qosCmdListsEnd};
constexpr utlCmdRecordT portEgress_f{"SET QOS PORT EGRESSQUEUE", portEgressParams_f, nullptr, qosCmdPortParamStore,
                                     qosCmdPortEgressQueueSet, qosCmdListsEnd};

constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdEntryT entry_f(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return utlCmdEntryT{keyword, EXACT, MANAGER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, help, record};
}

constexpr utlCmdEntryT portSubTable_f[] = {
    entry_f("\004POLICY", "The policy the ports use", &portPolicy_f),
    entry_f("\004DEFAULTQUEUE", "The ports' default egress queue", &portQueue_f),
    entry_f("\004FORCEDEFQUEUE", "Put every packet of the ports in the default queue", &portQueue_f),
    entry_f("\003RED", "The ports' RED curve", &portQueue_f),
    entry_f("\003EGRESSQUEUE", "The ports' egress queue settings", &portEgress_f),
    END_E,
};
constexpr utlCmdValueTableT portValues_f{"SET QOS PORT", &portValue_P, qosCmdPortValueStore, portSubTable_f};

}  // namespace

const utlCmdEntryT qosCmdCreateTable_g[] = {
    entry_f("\004POLICY", "Create QoS policies", &createPolicy_f),
    entry_f("\002TRAFFICCLASS", "Create QoS traffic classes", &createTrafficClass_f),
    entry_f("\002FLOWGROUP", "Create QoS flow groups", &createFlowGroup_f),
    entry_f("\003RED", "Create a RED curve", &qosCmdRedCreateRecord_g),
    entry_f("\005PORTGROUP", "Create QoS port groups", &qosCmdPortGroupCreateRecord_g),
    END_E,
};

const utlCmdEntryT qosCmdSetTable_g[] = {
    entry_f("\004POLICY", "Change QoS policies", &setPolicy_f),
    entry_f("\002TRAFFICCLASS", "Change QoS traffic classes", &setTrafficClass_f),
    entry_f("\002FLOWGROUP", "Change QoS flow groups", &setFlowGroup_f),
    entry_f("\003RED", "Change a RED curve's thresholds", &qosCmdRedSetRecord_g),
    entry_f("\005DSCPMAP", "Change the DSCP premarking and remarking tables", &qosCmdDscpMapSetRecord_g),
    entry_f("\006QUEUE2PRIOMAP", "Change the new user priority of queues", &qosCmdQueueToPrioMapSetRecord_g),
    entry_f("\004PRIO2QUEUEMAP", "Change the egress queue of each user priority", &qosCmdPrioToQueueMapSetRecord_g),
    entry_f("\005DEFAULTPRIORITY", "Change the user priority each queue gives", &qosCmdDefaultPrioritySetRecord_g),
    entry_f("\003FABRIC", "Change the queue scheduling of the switch fabric", &qosCmdFabricSetRecord_g),
    entry_f("\005PORTGROUP", "Change QoS port groups", &qosCmdPortGroupSetRecord_g),
    {"\002PORT", EXACT, MANAGER, UTL_CMD_KIND_VALUE_TABLE, QOS_MODULE_ID, "Set the QoS settings of ports",
     &portValues_f},
    END_E,
};

const utlCmdEntryT qosCmdAddTable_g[] = {
    entry_f("\004POLICY", "Add traffic classes to a QoS policy", &addPolicy_f),
    entry_f("\002TRAFFICCLASS", "Add flow groups to a QoS traffic class", &addTrafficClass_f),
    entry_f("\002FLOWGROUP", "Add classifiers to a QoS flow group", &addFlowGroup_f),
    entry_f("\005PORTGROUP", "Add ports to a QoS port group", &qosCmdPortGroupAddRecord_g),
    END_E,
};

const utlCmdEntryT qosCmdDeleteTable_g[] = {
    entry_f("\004POLICY", "Delete traffic classes from a QoS policy", &deletePolicy_f),
    entry_f("\002TRAFFICCLASS", "Delete flow groups from a QoS traffic class", &deleteTrafficClass_f),
    entry_f("\002FLOWGROUP", "Delete classifiers from a QoS flow group", &deleteFlowGroup_f),
    entry_f("\005PORTGROUP", "Delete ports from a QoS port group", &qosCmdPortGroupDeleteRecord_g),
    END_E,
};

const utlCmdEntryT qosCmdDestroyTable_g[] = {
    entry_f("\004POLICY", "Destroy QoS policies", &destroyPolicy_f),
    entry_f("\002TRAFFICCLASS", "Destroy QoS traffic classes", &destroyTrafficClass_f),
    entry_f("\002FLOWGROUP", "Destroy QoS flow groups", &destroyFlowGroup_f),
    entry_f("\003RED", "Destroy QoS RED curves", &destroyRed_f),
    entry_f("\005PORTGROUP", "Destroy QoS port groups", &qosCmdPortGroupDestroyRecord_g),
    END_E,
};
