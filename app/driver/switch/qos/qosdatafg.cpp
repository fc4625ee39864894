// A flow group's parameters: stored in its record, sent while it is
// applied to ports, and put back when the chip refuses a change.
#include <cstring>

#include "qosact.h"
#include "qosdataint.h"
#include "qosmsg.h"

namespace {

constexpr uint32_t PID_FG_PRIORITY = 201;
constexpr uint32_t PID_FG_REMARK_PRIORITY = 202;
constexpr uint32_t PID_FG_RED = 203;
constexpr uint32_t PID_FG_MARK_VALUE = 204;
constexpr uint32_t PID_FG_PREMARKING = 206;

constexpr qosWordFieldT<qosFlowGroupParamsT> WORDS[] = {
    {PID_FG_PRIORITY, &qosFlowGroupParamsT::priority},
    {PID_FG_REMARK_PRIORITY, &qosFlowGroupParamsT::remarkPriority},
    {PID_FG_PREMARKING, &qosFlowGroupParamsT::premarking},
    {PID_FG_MARK_VALUE, &qosFlowGroupParamsT::markValue},
};

struct setT {
    uint32_t ctx;
    qosFlowGroupT *flowGroup;
    const qosFlowGroupParamsT *params;
    qosFlowGroupParamsT snapshot;
    bool applied;
    int32_t last;
};

uint32_t key_f(const setT &s)
{
    return s.flowGroup->p.number;
}

int32_t send_f(setT &s, uint32_t parameter, const void *value)
{
    s.last = qosFlowGroupUpdate(s.ctx, key_f(s), parameter, reinterpret_cast<uintptr_t>(value));
    return s.last;
}

int32_t redStep_f(setT &s)
{
    qosFlowGroupParamsT &p = s.flowGroup->p;
    const uint32_t red = s.params->redId;
    if (p.redId == QOS_NOT_SET && red != QOS_NOT_SET)
        p.redId = red == QOS_NONE ? red : qosKey(red);
    if (red == QOS_NOT_SET)
        return 0;
    if (red == QOS_NONE) {
        if (p.redId != QOS_NONE)
            qosRedFlowGroupUnlink(p.redId, key_f(s));
        p.redId = QOS_NONE;
    } else {
        const int32_t linked = qosRedFlowGroupLink(qosKey(red), key_f(s));
        if (linked < 0)
            return linked;
        p.redId = qosKey(red);
    }
    return send_f(s, PID_FG_RED, &red);
}

int32_t wordsStep_f(setT &s)
{
    for (const auto &word : WORDS) {
        const uint32_t value = s.params->*word.field;
        if (value == QOS_NOT_SET)
            continue;
        s.flowGroup->p.*word.field = value;
        if (s.applied && send_f(s, word.parameter, &(s.flowGroup->p.*word.field)) < 0)
            return s.last;
    }
    return 0;
}

int32_t actionStep_f(setT &s)
{
    if (qosActionGiven(s.params->action))
        s.flowGroup->p.action = s.params->action;
    if (!s.applied)
        return 0;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Action on Flow Group %u", qosNumber(key_f(s)));
    return send_f(s, QOS_PID_FG_ACTION, &s.flowGroup->p.action);
}

void recoverSend_f(setT &s, uint32_t parameter, const void *value, const char *failure)
{
    if (s.applied &&
        qosFlowGroupUpdate(0, key_f(s), parameter, reinterpret_cast<uintptr_t>(value)) < 0)
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s", failure);
}

int32_t recover_f(setT &s, int32_t failure)
{
    qosFlowGroupParamsT &p = s.flowGroup->p;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting FG %u Parameters Failed - Recovering", qosNumber(p.number));
    p.number = s.snapshot.number;
    qosDescriptionCopy(p.description, s.snapshot.description);
    p.premarking = s.snapshot.premarking;
    recoverSend_f(s, PID_FG_PREMARKING, &p.premarking, "Recover premark Failed");
    p.markValue = s.snapshot.markValue;
    recoverSend_f(s, PID_FG_MARK_VALUE, &p.markValue, "Recover markvalue Failed");
    if (qosActionGiven(p.action)) {
        p.action = s.snapshot.action;
        recoverSend_f(s, QOS_PID_FG_ACTION, &p.action, "Recover action Failed");
    }
    return failure;
}

}  // namespace

int32_t qosFlowGroupParamsSet(uint32_t ctx, qosFlowGroupT *flowGroup, const qosFlowGroupParamsT *params)
{
    if (flowGroup == nullptr || params == nullptr)
        return QOS_FAILED;
    setT s{ctx, flowGroup, params, flowGroup->p, qosFlowGroupActiveIndex(flowGroup->p.number) != QOS_NOT_SET, 0};
    if (params->number != QOS_NOT_SET)
        flowGroup->p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting FG %u Parameters", qosNumber(flowGroup->p.number));
    int32_t result = redStep_f(s);
    if (result < 0)
        return recover_f(s, result);
    if (params->description[0] != '\0')
        qosDescriptionCopy(flowGroup->p.description, params->description);
    result = wordsStep_f(s);
    if (result >= 0)
        result = actionStep_f(s);
    if (result < 0)
        return recover_f(s, result);
    return s.last;
}
