// SET QOS DSCPMAP, QUEUE2PRIOMAP, PRIO2QUEUEMAP and DEFAULTPRIORITY: the
// switch-wide maps that choose a packet's queue and its marking. Each
// handler checks the line's values, fills the setter's record and hands it
// to the hardware parameters, which keep and send the new entries.
#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint32_t DSCP_MAX = 63;
constexpr uint32_t QUEUE_MAX = QOS_QUEUES - 1;
constexpr uint32_t PRIORITY_MAX = 7;
constexpr uint32_t BW_CLASS_MAX = 3;
constexpr uint32_t TABLE_PREMARKING = 0;
constexpr uint32_t TABLE_REMARKING = 1;
constexpr uint32_t MAP_TEXT_LENGTH = 15;
constexpr uint32_t MSG_MISSING = 7;

constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";
constexpr const char *MAP_HELP = "eight digits 0..7 separated by commas, e.g. 2,0,1,3,4,5,6,7";

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT tableValues_f[] = {{"\004PREMARKING", EXACT, 0, TABLE_PREMARKING},
                                         {"\003REMARKING", EXACT, 0, TABLE_REMARKING},
                                         {"\004NONE", EXACT, 0, QOS_NONE},
                                         END_K};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT number_f(const char *keyword, uint32_t id, uint32_t min, uint32_t max, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_DECIMAL, static_cast<uint8_t>(id), REQUIRED | RANGE, {}, min, max,
                        help, nullptr};
}

constexpr utlCmdParamT list_f(const char *keyword, uint32_t id, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_RANGE_LIST, static_cast<uint8_t>(id), REQUIRED, {}, 0, 0, help,
                        LIST_HELP};
}

// A map text: the parser refuses a longer one, the store any other text.
constexpr utlCmdParamT mapText_f(const char *keyword, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_STRING, QOS_P_PRIO2QUEUEMAP, REQUIRED | UTL_CMD_PARAM_MAX, {}, 0,
                        MAP_TEXT_LENGTH, help, MAP_HELP};
}

constexpr utlCmdParamT BWCLASS_P = list_f("\003BWCLASS", QOS_P_BWCLASS, "Bandwidth classes 1..3");
constexpr utlCmdParamT NEWPRIORITY_P =
    number_f("\004NEWPRIORITY", QOS_P_NEWPRIORITY, 0, PRIORITY_MAX, "The user priority the packets leave with");

constexpr utlCmdParamT dscpMapParams_f[] = {
    utlCmdParamT{"\005DSCPMAP", EXACT, 0, T_KEYWORD, QOS_P_DSCPMAP, 0, tableValues_f, 0, 0,
                 "PREMARKING, REMARKING, or both tables without a value", nullptr},
    list_f("\004DSCP", QOS_P_DSCP, "DSCP values 0..63"),
    BWCLASS_P,
    number_f("\004NEWDSCP", QOS_P_NEWDSCP, 0, DSCP_MAX, "The DSCP the packets get"),
    number_f("\004NEWBWCLASS", QOS_P_NEWBWCLASS, 1, BW_CLASS_MAX, "The bandwidth class the packets get"),
    number_f("\004NEWQUEUE", QOS_P_NEWQUEUE, 0, QUEUE_MAX, "The egress queue the packets go to"),
    NEWPRIORITY_P,
    END_P,
};

constexpr utlCmdParamT queueToPrioParams_f[] = {
    utlCmdParamT{"\006QUEUE2PRIOMAP", EXACT, 0, T_FLAG, QOS_P_QUEUE2PRIOMAP, NO_VALUE, {}, 0, 0,
                 "The new user priority of queues and bandwidth classes", nullptr},
    list_f("\003QUEUE", QOS_P_QUEUE, "Egress queues 0..7"),
    BWCLASS_P,
    NEWPRIORITY_P,
    END_P,
};

constexpr utlCmdParamT prioToQueueParams_f[] = {
    mapText_f("\004PRIO2QUEUEMAP", "The egress queue of user priorities 0 to 7"), END_P};
constexpr utlCmdParamT defaultPriorityParams_f[] = {
    mapText_f("\005DEFAULTPRIORITY", "The user priority given to queues 0 to 7"), END_P};

// A setter's result ends the command: -99 silently, another failure with
// message 257, success with common message 3.
int32_t applied_f(const cmdContextT *context, qosCmdParamsT *block, int32_t result)
{
    if (!qosCmdObjApplied(context, result))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

// The bandwidth class slots: the BWCLASS list, each class 1..3 and, where
// only class 1 may be named, 1; without BWCLASS the default classes (all
// three, or class 1 alone).
bool bwClasses_f(const cmdContextT *context, const qosCmdParamsT &block, bool onlyFirst, uint32_t (&slots)[4])
{
    const bool listed = qosCmdSeen(block, QOS_P_BWCLASS);
    for (uint32_t c = 0; c <= BW_CLASS_MAX; ++c) {
        const bool byDefault = !listed && c >= 1 && (c == 1 || !onlyFirst);
        slots[c] = byDefault ? c : QOS_NOT_SET;
        if (byDefault)
            qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:bwClass = %u", c);
    }
    if (!listed)
        return true;
    uint32_t cursor = 0;
    uint32_t bwClass = 0;
    while (qosCmdListNext(block.thirdList, &cursor, &bwClass) != 0) {
        if (bwClass < 1) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_LOW, "BWCLASS", 1);
            return false;
        }
        const uint32_t max = onlyFirst ? 1 : BW_CLASS_MAX;
        if (bwClass > max) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, "BWCLASS", max);
            return false;
        }
        slots[bwClass] = bwClass;
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:bwClass = %u", bwClass);
    }
    return true;
}

uint32_t given_f(const qosCmdParamsT &block, uint32_t id, uint32_t value, const char *trace)
{
    if (!qosCmdSeen(block, id))
        return QOS_NOT_SET;
    qosTrace(QOS_DEBUG_COMMAND, trace, value);
    return value;
}

void tableTrace_f(uint32_t table)
{
    qosTrace(QOS_DEBUG_COMMAND, table == TABLE_PREMARKING   ? "\r\nQOS   CMD:dscpMap = Premarking "
                                : table == TABLE_REMARKING ? "\r\nQOS   CMD:dscpMap = Remarking "
                                                           : "\r\nQOS   CMD:dscpMap = Premarking & Remarking");
}

void mapTrace_f(const char *title, const char *entry, const uint32_t (&map)[8])
{
    qosTrace(QOS_DEBUG_COMMAND, title);
    for (uint32_t n = 0; n < 8; ++n)
        qosTrace(QOS_DEBUG_COMMAND, entry, n, map[n]);
}

constexpr uint32_t NEW_VALUE_IDS[] = {QOS_P_NEWDSCP, QOS_P_NEWBWCLASS, QOS_P_NEWQUEUE, QOS_P_NEWPRIORITY};

}  // namespace

int32_t qosCmdDscpMapSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (!qosCmdSeen(*block, QOS_P_DSCP)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING);
        return qosCmdObjFailed(block);
    }
    if (!qosCmdObjSomethingGiven(context, *block, NEW_VALUE_IDS,
                                 "at least one of NEWDSCP, NEWBWCLASS, NEWQUEUE, NEWPRIORITY"))
        return qosCmdObjFailed(block);
    qosDscpMapParamsT params{};
    params.table = block->dscpMapTable;
    tableTrace_f(params.table);
    if (!qosCmdSelectionBuild(context, block->firstList, true, params.dscp, "DSCP", "\r\nQOS   CMD:dscp = %u") ||
        !bwClasses_f(context, *block, params.table != TABLE_REMARKING, params.bwClass))
        return qosCmdObjFailed(block);
    params.entry.newDscp = given_f(*block, QOS_P_NEWDSCP, block->newDscp, "\r\nQOS   CMD:newDscp = %u");
    params.entry.newBwClass =
        given_f(*block, QOS_P_NEWBWCLASS, block->newBwClass, "\r\nQOS   CMD:newBwClass = %u");
    params.entry.newQueue = given_f(*block, QOS_P_NEWQUEUE, block->newQueue, "\r\nQOS   CMD:newQueue = %u");
    params.entry.newPriority =
        given_f(*block, QOS_P_NEWPRIORITY, block->newPriority, "\r\nQOS   CMD:newPriority = %u");
    return applied_f(context, block, qosDscpMapSet(context->handle, &params));
}

int32_t qosCmdQueueToPrioMapSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (!qosCmdSeen(*block, QOS_P_QUEUE)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING);
        return qosCmdObjFailed(block);
    }
    if (!qosCmdSeen(*block, QOS_P_NEWPRIORITY)) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY, "NEWPRIORITY");
        return qosCmdObjFailed(block);
    }
    qosQueueRemarkParamsT params{};
    if (!qosCmdSelectionBuild(context, block->firstList, true, params.queues, "QUEUE", "\r\nQOS   CMD:queue = %u") ||
        !bwClasses_f(context, *block, false, params.bwClass))
        return qosCmdObjFailed(block);
    params.newPriority = given_f(*block, QOS_P_NEWPRIORITY, block->newPriority, "\r\nQOS   CMD:newPriority = %u");
    return applied_f(context, block, qosQueueRemarkMapSet(context->handle, &params));
}

int32_t qosCmdPrioToQueueMapSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    mapTrace_f("\r\nQOS   CMD:prio2QueueMap Parameter:", "\r\nQOS   CMD:queue%u = %u", block->prioToQueueMap);
    return applied_f(context, block, qosPrioToQueueMapSet(context->handle, block->prioToQueueMap));
}

int32_t qosCmdDefaultPrioritySet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    mapTrace_f("\r\nQOS   CMD:defaultPriority Parameter:", "\r\nQOS   CMD:VPT%u = %u", block->defaultPriorityMap);
    return applied_f(context, block, qosQueueToPrioMapSet(context->handle, block->defaultPriorityMap));
}

const utlCmdRecordT qosCmdDscpMapSetRecord_g{"SET QOS DSCPMAP", dscpMapParams_f, qosCmdParamsInit,
                                             qosCmdDscpMapParamStore, qosCmdDscpMapSet, qosCmdListsEnd};
const utlCmdRecordT qosCmdQueueToPrioMapSetRecord_g{"SET QOS QUEUE2PRIOMAP", queueToPrioParams_f, qosCmdParamsInit,
                                                    qosCmdQueueToPrioParamStore, qosCmdQueueToPrioMapSet,
                                                    qosCmdListsEnd};
const utlCmdRecordT qosCmdPrioToQueueMapSetRecord_g{"SET QOS PRIO2QUEUEMAP", prioToQueueParams_f, qosCmdParamsInit,
                                                    qosCmdPrioToQueueParamStore, qosCmdPrioToQueueMapSet,
                                                    qosCmdListsEnd};
const utlCmdRecordT qosCmdDefaultPrioritySetRecord_g{"SET QOS DEFAULTPRIORITY", defaultPriorityParams_f,
                                                     qosCmdParamsInit, qosCmdDefaultPriorityParamStore,
                                                     qosCmdDefaultPrioritySet, qosCmdListsEnd};
