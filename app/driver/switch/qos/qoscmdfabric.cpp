// SET QOS FABRIC: which fabric queue each egress queue uses (QUEUEMAP), or
// the scheduler and WRR weight of fabric queues (QUEUE with SCHEDULER,
// WRRWEIGHT or both) on every fabric port. Every refusal comes before
// anything is sent; the sends stop at the first failure and keep what went
// before.
#include <cstring>

#include "qoscmdint.h"
#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint32_t FABRIC_PORTS = 5;
constexpr uint32_t FABRIC_QUEUES = 4;
constexpr uint32_t FABRIC_QUEUE_MAX = FABRIC_QUEUES - 1;
constexpr uint32_t MAP_TEXT_LENGTH = 15;
constexpr uint32_t WRR_WEIGHT_MAX = 30;
constexpr uint32_t CMSG_UNAVAILABLE = 90;
constexpr uint32_t CMSG_EXCLUSIVE = 93;
constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT schedulerValues[] = {{"\002STRICT", EXACT, 0, 0}, {"\003WRR", EXACT, 0, 1}, END_K};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT params_f[] = {
    {"\003FABRIC", EXACT, 0, T_FLAG, QOS_P_FABRIC, NO_VALUE, {}, 0, 0, "The switch fabric", nullptr},
    {"\003QUEUE", EXACT, 0, T_RANGE_LIST, QOS_P_QUEUE, 0, {}, 0, 0, "Fabric queues 0 to 3; all four without a value",
     LIST_HELP},
    {"\003SCHEDULER", EXACT, 0, T_KEYWORD, QOS_P_SCHEDULER, REQUIRED, schedulerValues, 0, 0,
     "How the fabric queues are served: STRICT or WRR", nullptr},
    {"\003WRRWEIGHT", EXACT, 0, T_DECIMAL, QOS_P_WRRWEIGHT, REQUIRED | RANGE, {}, 1, WRR_WEIGHT_MAX,
     "The fabric queues' weighted round robin weight", nullptr},
    {"\006QUEUEMAP", EXACT, 0, T_STRING, QOS_P_QUEUEMAP, REQUIRED | RANGE, {}, MAP_TEXT_LENGTH, MAP_TEXT_LENGTH,
     "The fabric queue of egress queues 0 to 7", "eight fabric queues 0 to 3 separated by commas (0,0,1,1,2,2,3,3)"},
    END_P,
};

constexpr uint32_t ALL_FABRIC_QUEUES_f[2] = {0, FABRIC_QUEUE_MAX};

// QUEUEMAP: eight digits, each a fabric queue.
int32_t queueMap_f(cmdContextT *context, qosCmdParamsT *block, const void *value, uint32_t size)
{
    uint32_t map[QOS_QUEUES];
    if (qosCmdMapTextParse(static_cast<const char *>(value), size, map) == 0) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_VALUE_NOT_ALLOWED, "QUEUEMAP");
        return qosCmdStoreEnd(context);
    }
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        if (map[queue] > FABRIC_QUEUE_MAX) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, "QUEUEMAP", FABRIC_QUEUE_MAX);
            return qosCmdStoreEnd(context);
        }
        block->fabricQueueMap[queue] = map[queue];
    }
    return 1;
}

using fabricSetterT = int32_t (*)(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t value);

// One setting on every fabric port of each chosen queue, ascending: false at
// the first refusal.
bool eachQueuePort_f(uint32_t ctx, const uint32_t chosen[FABRIC_QUEUES], fabricSetterT set, uint32_t value)
{
    for (uint32_t queue = 0; queue < FABRIC_QUEUES; ++queue) {
        if (chosen[queue] == QOS_NOT_SET)
            continue;
        for (uint32_t port = 0; port < FABRIC_PORTS; ++port)
            if (set(ctx, port, queue, value) < 0)
                return false;
    }
    return true;
}

}  // namespace

const utlCmdRecordT qosCmdFabricSetRecord_g{"SET QOS FABRIC", params_f,        qosCmdParamsInit,
                                            qosCmdFabricParamStore, qosCmdFabricSet, qosCmdListsEnd};

int32_t qosCmdFabricParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                               uint32_t size, uint32_t)
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    const bool has = present != 0 && value != nullptr && size > 0;
    uint32_t word = 0;
    if (has && param->id != QOS_P_QUEUEMAP)
        std::memcpy(&word, value, sizeof word);
    int32_t result = 1;
    switch (param->id) {
    case QOS_P_QUEUE:
        result = has ? qosCmdStoreList(context, &block->thirdList, value, size)
                     : qosCmdStoreList(context, &block->thirdList, ALL_FABRIC_QUEUES_f, 2);
        break;
    case QOS_P_SCHEDULER:
        if (has)
            block->fabricScheduler = word;
        break;
    case QOS_P_WRRWEIGHT:
        if (has)
            block->fabricWrrWeight = word;
        break;
    case QOS_P_QUEUEMAP:
        if (has)
            result = queueMap_f(context, block, value, size);
        break;
    default:
        break;
    }
    return result == 0 ? 0 : qosCmdStoreMarked(context, param, present);
}

int32_t qosCmdFabricSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:SET QOS FABRIC");
    const bool queueMap = qosCmdSeen(*block, QOS_P_QUEUEMAP);
    const bool queue = qosCmdSeen(*block, QOS_P_QUEUE);
    const bool scheduler = qosCmdSeen(*block, QOS_P_SCHEDULER);
    const bool weight = qosCmdSeen(*block, QOS_P_WRRWEIGHT);
    if (qosFabricPresent(context->handle) == 0) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, CMSG_UNAVAILABLE);
        return qosCmdObjFailed(block);
    }
    if (queueMap && (queue || scheduler || weight)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, CMSG_EXCLUSIVE, "QUEUE, SCHEDULER or WRRWEIGHT", "QUEUEMAP");
        return qosCmdObjFailed(block);
    }
    if (!queueMap && !queue) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY,
                  "at least one of the following: QUEUE, QUEUEMAP");
        return qosCmdObjFailed(block);
    }
    if (queueMap) {
        if (qosFabricQueueMapSet(context->handle, block->fabricQueueMap) < 0)
            return qosCmdObjFailed(block);
        return qosCmdObjDone(context, block);
    }
    if (!scheduler && !weight) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY,
                  "at least one of the following: SCHEDULER, WRRWEIGHT");
        return qosCmdObjFailed(block);
    }
    uint32_t chosen[FABRIC_QUEUES];
    if (!qosCmdSelectionBuild(context, block->thirdList, true, chosen, "QUEUE", nullptr))
        return qosCmdObjFailed(block);
    if (scheduler && !eachQueuePort_f(context->handle, chosen, qosFabricSchedulerSet, block->fabricScheduler))
        return qosCmdObjFailed(block);
    if (weight && !eachQueuePort_f(context->handle, chosen, qosFabricWeightSet, block->fabricWrrWeight))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}
