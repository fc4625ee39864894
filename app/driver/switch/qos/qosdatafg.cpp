// A flow group's parameters: stored in its record, sent while it is
// applied to ports, and put back when the chip refuses a change.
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

void recoverSend_f(const qosObjSetT &s, uint32_t parameter, const void *value, const char *failure)
{
    if (qosObjResend(s, 0, parameter, value) < 0)
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s", failure);
}

// After a refusal: the number and description back, and the settings the
// change gave put back in the record and, while applied, on the chip with
// handle 0. A setting the change did not give is not resent.
int32_t recover_f(const qosObjSetT &s, qosFlowGroupParamsT *p, const qosFlowGroupParamsT &snapshot,
                  const qosFlowGroupParamsT &params, int32_t failure)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting FG %u Parameters Failed - Recovering", qosNumber(p->number));
    p->number = snapshot.number;
    qosDescriptionCopy(p->description, snapshot.description);
    p->premarking = snapshot.premarking;
    recoverSend_f(s, PID_FG_PREMARKING, &p->premarking, "Recover premark Failed");
    p->markValue = snapshot.markValue;
    recoverSend_f(s, PID_FG_MARK_VALUE, &p->markValue, "Recover markvalue Failed");
    if (qosActionGiven(params.action)) {
        p->action = snapshot.action;
        recoverSend_f(s, QOS_PID_FG_ACTION, &p->action, "Recover action Failed");
    }
    return failure;
}

}  // namespace

int32_t qosFlowGroupParamsSet(uint32_t ctx, qosFlowGroupT *flowGroup, const qosFlowGroupParamsT *params)
{
    if (flowGroup == nullptr || params == nullptr)
        return QOS_FAILED;
    qosFlowGroupParamsT &p = flowGroup->p;
    const qosFlowGroupParamsT snapshot = p;
    qosObjSetT s{ctx, &p.number, qosFlowGroupUpdate, qosFlowGroupActiveIndex(p.number) != QOS_NOT_SET, 0};
    if (params->number != QOS_NOT_SET)
        p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting FG %u Parameters", qosNumber(p.number));
    int32_t result = qosObjRedStep(&s, &p.redId, params->redId, qosRedFlowGroupLink, qosRedFlowGroupUnlink, PID_FG_RED);
    if (result < 0)
        return recover_f(s, &p, snapshot, *params, result);
    if (params->description[0] != '\0')
        qosDescriptionCopy(p.description, params->description);
    result = qosObjWordsStep(&s, &p, *params, WORDS);
    if (result >= 0)
        result = qosObjActionStep(&s, &p.action, params->action, true, "\r\nQOS  INFO:Setting Action on Flow Group %u",
                                  QOS_PID_FG_ACTION);
    if (result < 0)
        return recover_f(s, &p, snapshot, *params, result);
    return s.last;
}
