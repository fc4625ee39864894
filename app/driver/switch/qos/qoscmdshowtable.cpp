// The SHOW QOS records of the QoS objects, the global tables and the
// fabric, and their store callback: an object keyword without a value
// asks for the list view (-1), with ALL for every object in detail (-2),
// with a number for that object; QUEUE and DSCP choose what a display
// shows; DSCPMAP names a table (-1 for both).
#include <cstring>

#include "qoscmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT allValues[] = {{"\003ALL", EXACT, 0, QOS_ALL}, END_K};
constexpr utlKeywordT dscpTableValues[] = {{"\003PREMARKING", EXACT, 0, 0},
                                           {"\003REMARKING", EXACT, 0, 1},
                                           {"\004NONE", EXACT, 0, QOS_NONE},
                                           END_K};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT object_f(const char *keyword, uint32_t id, uint32_t max, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_KEYWORD_OR_DECIMAL, static_cast<uint8_t>(id), RANGE, allValues, 0, max,
                        help, nullptr};
}

constexpr utlCmdParamT list_f(const char *keyword, uint32_t id, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_RANGE_LIST, static_cast<uint8_t>(id), REQUIRED, {}, 0, 0, help,
                        LIST_HELP};
}

constexpr utlCmdParamT flag_f(const char *keyword, uint32_t id, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_FLAG, static_cast<uint8_t>(id), NO_VALUE, {}, 0, 0, help, nullptr};
}

constexpr utlCmdParamT QUEUE_P = list_f("\003QUEUE", QOS_P_QUEUE, "The queues to show");

constexpr utlCmdParamT policyParams_f[] = {
    object_f("\004POLICY", QOS_P_POLICY, QOS_POLICY_MAX, "ALL, or the policy to show"), END_P};
constexpr utlCmdParamT trafficClassParams_f[] = {
    object_f("\002TRAFFICCLASS", QOS_P_TRAFFICCLASS, QOS_TRAFFIC_CLASS_MAX, "ALL, or the traffic class to show"),
    END_P};
constexpr utlCmdParamT flowGroupParams_f[] = {
    object_f("\002FLOWGROUP", QOS_P_FLOWGROUP, QOS_FLOW_GROUP_MAX, "ALL, or the flow group to show"), END_P};
constexpr utlCmdParamT redParams_f[] = {
    object_f("\003RED", QOS_P_RED, 1023, "ALL, or the RED curve to show"), QUEUE_P, END_P};
constexpr utlCmdParamT defaultPriorityParams_f[] = {
    flag_f("\005DEFAULTPRIORITY", QOS_P_PRIO2QUEUEMAP, "The user priority each queue gives"), END_P};
constexpr utlCmdParamT prioToQueueParams_f[] = {
    flag_f("\004PRIO2QUEUEMAP", QOS_P_SHOW_PRIO2QUEUEMAP, "The egress queue of each user priority"), END_P};
constexpr utlCmdParamT queueToPrioParams_f[] = {
    flag_f("\006QUEUE2PRIOMAP", QOS_P_QUEUE2PRIOMAP, "The new user priority of each queue"), QUEUE_P, END_P};
constexpr utlCmdParamT dscpMapParams_f[] = {
    utlCmdParamT{"\005DSCPMAP", EXACT, 0, T_KEYWORD, QOS_P_DSCPMAP, 0, dscpTableValues, 0, 0,
                 "PREMARKING, REMARKING, or NONE for both tables", nullptr},
    list_f("\004DSCP", QOS_P_DSCP, "The DSCP values to show"),
    END_P,
};
constexpr utlCmdParamT fabricParams_f[] = {
    flag_f("\003FABRIC", QOS_P_FABRIC, "The QoS settings of the switch fabric"), END_P};

constexpr utlCmdRecordT show_f(const char *name, const utlCmdParamT *params)
{
    return utlCmdRecordT{name, params, qosCmdParamsInit, qosCmdShowParamStore, qosCmdShow, qosCmdListsEnd};
}

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size > 0)
        std::memcpy(&word, value, sizeof word);
    return word;
}

}  // namespace

const utlCmdRecordT qosCmdShowPolicyRecord_g = show_f("SHOW QOS POLICY", policyParams_f);
const utlCmdRecordT qosCmdShowTrafficClassRecord_g = show_f("SHOW QOS TRAFFICCLASS", trafficClassParams_f);
const utlCmdRecordT qosCmdShowFlowGroupRecord_g = show_f("SHOW QOS FLOWGROUP", flowGroupParams_f);
const utlCmdRecordT qosCmdShowRedRecord_g = show_f("SHOW QOS RED", redParams_f);
const utlCmdRecordT qosCmdShowDefaultPriorityRecord_g = show_f("SHOW QOS DEFAULTPRIORITY", defaultPriorityParams_f);
const utlCmdRecordT qosCmdShowPrioToQueueMapRecord_g = show_f("SHOW QOS PRIO2QUEUEMAP", prioToQueueParams_f);
const utlCmdRecordT qosCmdShowQueueToPrioMapRecord_g = show_f("SHOW QOS QUEUE2PRIOMAP", queueToPrioParams_f);
const utlCmdRecordT qosCmdShowDscpMapRecord_g = show_f("SHOW QOS DSCPMAP", dscpMapParams_f);
const utlCmdRecordT qosCmdShowFabricRecord_g = show_f("SHOW QOS FABRIC", fabricParams_f);

int32_t qosCmdShowParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                             uint32_t size, uint32_t)
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    const bool has = present != 0 && value != nullptr && size > 0;
    const uint32_t number = has ? word_f(value, size) : QOS_NONE;
    int32_t result = 1;
    switch (param->id) {
    case QOS_P_POLICY:
        block->policy = number;
        break;
    case QOS_P_TRAFFICCLASS:
        block->trafficClass = number;
        break;
    case QOS_P_FLOWGROUP:
        block->flowGroup = number;
        break;
    case QOS_P_RED:
        block->redId = number;
        break;
    case QOS_P_DSCPMAP:
        block->dscpMapTable = number;
        break;
    case QOS_P_QUEUE:
    case QOS_P_DSCP:
        result = qosCmdStoreList(context, &block->firstList, has ? value : nullptr, size);
        break;
    default:
        break;
    }
    return result == 0 ? 0 : qosCmdStoreMarked(context, param, present);
}
