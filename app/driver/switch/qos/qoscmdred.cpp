// CREATE and SET QOS RED: a new curve takes the operator template (the
// block's defaults) on all eight queues; SET changes the averaging value
// and the thresholds and drop values of the three bandwidth classes on the
// queues named (all eight without QUEUE). Thresholds are bytes, rounded up
// to the chip's 256-byte steps.
#include <cstring>

#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint8_t T_QUANTITY = 43;
constexpr uint32_t UNIT_BYTES = 0;
constexpr uint32_t THRESHOLD_MAX = 16777216;
constexpr uint32_t THRESHOLD_STEP = 256;
constexpr uint32_t DROP_MAX = 15;
constexpr uint32_t AVERAGING_MAX = 15;
// Printable characters and TAB.
constexpr uint32_t DESCRIPTION_CLASSES = 0x80;

// A queue entry's words in parameter id order: AVERAGING, then START, STOP
// and DROP of bandwidth classes 1, 2 and 3.
constexpr uint32_t VALUES = 10;
constexpr uint32_t qosRedQueueT::*ENTRY_FIELDS[VALUES] = {
    &qosRedQueueT::averaging, &qosRedQueueT::start1, &qosRedQueueT::stop1, &qosRedQueueT::drop1,
    &qosRedQueueT::start2,    &qosRedQueueT::stop2,  &qosRedQueueT::drop2, &qosRedQueueT::start3,
    &qosRedQueueT::stop3,     &qosRedQueueT::drop3};
constexpr const char *NAMES[VALUES] = {"AVERAGING", "START1", "STOP1", "DROP1", "START2",
                                       "STOP2",     "DROP2",  "START3", "STOP3", "DROP3"};
constexpr const char *TRACES[VALUES] = {
    "\r\nQOS   CMD:averaging = %u", "\r\nQOS   CMD:start1 = %R", "\r\nQOS   CMD:stop1 = %R",
    "\r\nQOS   CMD:drop1 = %u",     "\r\nQOS   CMD:start2 = %R", "\r\nQOS   CMD:stop2 = %R",
    "\r\nQOS   CMD:drop2 = %u",     "\r\nQOS   CMD:start3 = %R", "\r\nQOS   CMD:stop3 = %R",
    "\r\nQOS   CMD:drop3 = %u"};

constexpr bool isThreshold_f(uint32_t index)
{
    return index % 3 != 0;
}

constexpr uint32_t SET_IDS[] = {QOS_P_AVERAGING, QOS_P_START1,     QOS_P_START1 + 1, QOS_P_START1 + 2,
                                QOS_P_START1 + 3, QOS_P_START1 + 4, QOS_P_START1 + 5, QOS_P_START1 + 6,
                                QOS_P_START1 + 7, QOS_P_DROP3,      QOS_P_DESCRIPTION};

constexpr utlCmdRateLimitsT THRESHOLD_LIMITS{UNIT_BYTES, 0, THRESHOLD_MAX};

constexpr utlCmdParamT number_f(const char *keyword, uint32_t id, uint32_t min, uint32_t max, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_DECIMAL, static_cast<uint8_t>(id), REQUIRED | RANGE, {}, min, max,
                        help, nullptr};
}

constexpr utlCmdParamT threshold_f(const char *keyword, uint32_t id, const char *help)
{
    return utlCmdParamT{keyword, EXACT, 0, T_QUANTITY, static_cast<uint8_t>(id), REQUIRED, &THRESHOLD_LIMITS, 0, 0,
                        help, nullptr};
}

constexpr utlCmdParamT DESCRIPTION_P{"\004DESCRIPTION", EXACT, 0, T_STRING, QOS_P_DESCRIPTION,
                                     UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_CHAR_CLASSES, DESCRIPTION_CLASSES, 0,
                                     QOS_DESCRIPTION_SIZE - 1, "A description of up to 15 characters", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT createParams_f[] = {
    number_f("\003RED", QOS_P_RED, 2, QOS_RED_CURVE_MAX, "The number of the new RED curve"),
    DESCRIPTION_P,
    END_P,
};

constexpr utlCmdParamT setParams_f[] = {
    number_f("\003RED", QOS_P_RED, 1, QOS_RED_CURVE_MAX, "The RED curve to change"),
    DESCRIPTION_P,
    number_f("\004AVERAGING", QOS_P_AVERAGING, 0, AVERAGING_MAX, "How slowly the average queue length follows"),
    threshold_f("\006START1", QOS_P_START1, "Bandwidth class 1: the queue length where dropping starts"),
    threshold_f("\005STOP1", QOS_P_START1 + 1, "Bandwidth class 1: the queue length where dropping is at its full rate"),
    number_f("\005DROP1", QOS_P_START1 + 2, 0, DROP_MAX, "Bandwidth class 1: the drop probability at STOP1"),
    threshold_f("\006START2", QOS_P_START1 + 3, "Bandwidth class 2: the queue length where dropping starts"),
    threshold_f("\005STOP2", QOS_P_START1 + 4, "Bandwidth class 2: the queue length where dropping is at its full rate"),
    number_f("\005DROP2", QOS_P_START1 + 5, 0, DROP_MAX, "Bandwidth class 2: the drop probability at STOP2"),
    threshold_f("\006START3", QOS_P_START1 + 6, "Bandwidth class 3: the queue length where dropping starts"),
    threshold_f("\005STOP3", QOS_P_START1 + 7, "Bandwidth class 3: the queue length where dropping is at its full rate"),
    number_f("\005DROP3", QOS_P_DROP3, 0, DROP_MAX, "Bandwidth class 3: the drop probability at STOP3"),
    utlCmdParamT{"\003QUEUE", EXACT, 0, T_RANGE_LIST, QOS_P_QUEUE, REQUIRED, {}, 0, 0,
                 "Egress queues; all eight without QUEUE",
                 "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges"},
    END_P,
};

void traceValue_f(uint32_t index, uint32_t value)
{
    if (isThreshold_f(index)) {
        const utlPrintValueT bytes = qosByteValue(value);
        qosTrace(QOS_DEBUG_COMMAND, TRACES[index], &bytes);
    } else {
        qosTrace(QOS_DEBUG_COMMAND, TRACES[index], value);
    }
}

// The record with the number and description; every other word not given.
qosRedCurveParamsT params_f(const qosCmdParamsT &block)
{
    qosRedCurveParamsT params{};
    qosRedCurveParamsClear(&params);
    params.number = block.redId;
    std::memcpy(params.description, block.description, sizeof params.description);
    params.description[QOS_DESCRIPTION_SIZE - 1] = '\0';
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:red = %u", block.redId);
    if (params.description[0] != '\0')
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:description = %s", params.description);
    return params;
}

// Each threshold on the line, in id order, rounded up to a whole step
// with common message 80 naming it; values[i] holds the value of entry
// word i, not given where the line has none.
void lineValues_f(const cmdContextT *context, qosCmdParamsT *block, uint32_t values[VALUES])
{
    for (uint32_t index = 0; index < VALUES; ++index) {
        const uint32_t id = QOS_P_AVERAGING + index;
        values[index] = QOS_NOT_SET;
        if (!qosCmdSeen(*block, id))
            continue;
        uint32_t value = *qosCmdRedValueField(block, id);
        if (isThreshold_f(index) && value % THRESHOLD_STEP != 0) {
            value = (value / THRESHOLD_STEP + 1) * THRESHOLD_STEP;
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_ROUNDED, NAMES[index], value);
        }
        values[index] = value;
        traceValue_f(index, value);
    }
}

}  // namespace

int32_t qosCmdRedCreate(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (qosRedCurveExists(block->redId) != 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_EXISTS, "RED", block->redId);
        return qosCmdObjFailed(block);
    }
    qosRedCurveParamsT params = params_f(*block);
    for (uint32_t index = 0; index < VALUES; ++index) {
        const uint32_t value = *qosCmdRedValueField(block, QOS_P_AVERAGING + index);
        traceValue_f(index, value);
        for (qosRedQueueT &queue : params.queues)
            queue.*ENTRY_FIELDS[index] = value;
    }
    if (!qosCmdObjApplied(context, qosRedCurveCreateWithParams(context->handle, &params)))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdRedSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (!qosCmdObjSomethingGiven(context, *block, SET_IDS,
                                 "at least one of averaging, start1, stop1, drop1, start2, stop2, drop2, start3, "
                                 "stop3, drop3, or DESCRIPTION"))
        return qosCmdObjFailed(block);
    if (qosRedCurveExists(block->redId) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "RED", block->redId);
        return qosCmdObjFailed(block);
    }
    qosRedCurveParamsT params = params_f(*block);
    uint32_t values[VALUES];
    lineValues_f(context, block, values);
    uint32_t queues[QOS_QUEUES];
    if (!qosCmdSelectionBuild(context, block->firstList, qosCmdSeen(*block, QOS_P_QUEUE), queues, "QUEUE", nullptr))
        return qosCmdObjFailed(block);
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        if (queues[queue] == QOS_NOT_SET)
            continue;
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:queue = %u", queue);
        for (uint32_t index = 0; index < VALUES; ++index)
            params.queues[queue].*ENTRY_FIELDS[index] = values[index];
    }
    if (!qosCmdObjApplied(context, qosRedCurveSetByNumber(context->handle, &params)))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

const utlCmdRecordT qosCmdRedCreateRecord_g{"CREATE QOS RED", createParams_f, qosCmdParamsInit,
                                            qosCmdRedParamStore, qosCmdRedCreate, qosCmdListsEnd};
const utlCmdRecordT qosCmdRedSetRecord_g{"SET QOS RED", setParams_f, qosCmdParamsInit, qosCmdRedParamStore,
                                         qosCmdRedSet, qosCmdListsEnd};
