// DESTROY QOS POLICY, TRAFFICCLASS, FLOWGROUP and RED: one handler, the
// object kind told by the keyword on the line. Every listed number is
// checked first; a destroy that fails stops the command and what was
// destroyed before stays destroyed.
#include <array>

#include "qoscmdobjint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t RED_OPERATOR_MIN = 2;

struct destroyKindT {
    uint32_t id;
    const char *keyword;
    const char *name;  // in the traces
    uint32_t min;
    uint32_t max;
    qosCmdExistsFnT exists;
    int32_t (*destroy)(uint32_t ctx, uint32_t number);
    int32_t (*destroyAll)(uint32_t ctx);
};

uint32_t redExists_f(uint32_t number)
{
    return qosRedCurveExists(number);
}

const std::array<destroyKindT, 4> kinds_f = {{
    {QOS_P_POLICY, "POLICY", "policy", 0, QOS_POLICY_MAX, qosPolicyExists, qosPolicyDestroy,
     [](uint32_t) {
         qosPolicyDestroyAll();
         return int32_t{0};
     }},
    {QOS_P_TRAFFICCLASS, "TRAFFICCLASS", "trafficclass", 0, QOS_TRAFFIC_CLASS_MAX, qosTrafficClassExists,
     qosTrafficClassDestroy,
     [](uint32_t) {
         qosTrafficClassDestroyAll();
         return int32_t{0};
     }},
    {QOS_P_FLOWGROUP, "FLOWGROUP", "flowgroup", 0, QOS_FLOW_GROUP_MAX, qosFlowGroupExists, qosFlowGroupDestroy,
     [](uint32_t) {
         qosFlowGroupDestroyAll();
         return int32_t{0};
     }},
    {QOS_P_RED, "RED", "red", RED_OPERATOR_MIN, QOS_RED_CURVE_MAX, redExists_f, qosRedCurveDestroyByNumber,
     qosRedCurvesDestroyAll},
}};

const destroyKindT *kindOf_f(const qosCmdParamsT &block)
{
    for (const destroyKindT &kind : kinds_f) {
        if (qosCmdSeen(block, kind.id))
            return &kind;
    }
    return nullptr;
}

bool numberChecked_f(const cmdContextT *context, const destroyKindT &kind, uint32_t number)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s = %u", kind.name, number);
    if (number < kind.min) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_LOW, kind.keyword, kind.min);
        return false;
    }
    if (!qosCmdObjNumberKnown(context, number, kind.keyword, kind.max, kind.exists))
        return false;
    // The per-speed default curves stay while the ports' speeds need them.
    uint32_t index = 0;
    if (kind.id == QOS_P_RED && qosRedSpeedDefaultFind(number, &index) != 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_DEFAULT_RED, number);
        return false;
    }
    return true;
}

}  // namespace

int32_t qosCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const destroyKindT *kind = kindOf_f(*block);
    if (kind == nullptr)
        return qosCmdObjFailed(block);
    const qosCmdListT &list = qosCmdObjList(*block, kind->id);
    if (list.count == 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s = ALL", kind->name);
        if (!qosCmdObjApplied(context, kind->destroyAll(context->handle)))
            return qosCmdObjFailed(block);
        return qosCmdObjDone(context, block);
    }
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        if (!numberChecked_f(context, *kind, number))
            return qosCmdObjFailed(block);
    }
    cursor = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        if (!qosCmdObjApplied(context, kind->destroy(context->handle, number)))
            return qosCmdObjFailed(block);
    }
    return qosCmdObjDone(context, block);
}
