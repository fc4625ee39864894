// The flow group displays: the table of flow groups with their traffic
// class and classifiers, and each flow group's settings.
#include "qosact.h"
#include "qosshow.h"
#include "qosshowobjint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t CLASSIFIER_LOW = 1;
constexpr uint32_t CLASSIFIER_HIGH = 9999;
constexpr uint32_t CLASS_WIDTH = 14;

const char *classifiers_f(const qosFlowGroupT &flowGroup)
{
    return qosNumberRangeListFormat(flowGroup.classifiers, qosListText_g, CLASSIFIER_LOW, CLASSIFIER_HIGH, 0);
}

void row_f(uint32_t handle, const qosFlowGroupT &flowGroup)
{
    qosShowObj::rowStart(handle, flowGroup.p.number, flowGroup.p.description);
    if (flowGroup.trafficClass == QOS_NOT_SET) {
        utlPrint(handle, "None          ");
    } else {
        char number[16];
        utlSprint(number, "%u", qosNumber(flowGroup.trafficClass));
        utlPrint(handle, "%w", number, CLASS_WIDTH);
    }
    qosListColumnPrint(handle, classifiers_f(flowGroup));
}

void detail_f(uint32_t handle, const qosFlowGroupT &flowGroup)
{
    const qosFlowGroupParamsT &p = flowGroup.p;
    qosShowObj::activeIndex(handle, qosFlowGroupActiveIndex(p.number));
    qosShowObj::identity(handle, p.number, p.description);
    if (flowGroup.trafficClass == QOS_NOT_SET)
        utlPrint(handle, "\r\nTC Assigned to ............ None");
    else
        utlPrint(handle, "\r\nTC Assigned to ............ %u", qosNumber(flowGroup.trafficClass));
    utlPrint(handle, "\r\nClassifiers ............... ");
    qosWrappedListPrint(handle, classifiers_f(flowGroup));
    qosShowObj::numberLine(handle, "Priority .................. ", p.priority);
    if (p.remarkPriority != QOS_NOT_SET)
        utlPrint(handle, "\r\nRemark Priority ........... %s", p.remarkPriority != 0 ? "YES" : "NO");
    qosShowObj::keyLine(handle, "Red Curve ................. ", p.redId);
    if (p.premarking != QOS_NOT_SET)
        utlPrint(handle, "\r\nPremarking ................ %s", p.premarking == 0 ? "USEMARKVALUE" : "USEDSCP");
    qosShowObj::numberLine(handle, "Mark Value ................ ", p.markValue);
    qosActionPrint(&p.action, 0, QOS_ACTION_SHOW, handle);
    utlPrint(handle, "\r\n");
}

}  // namespace

int32_t qosFlowGroupListShow(uint32_t handle)
{
    const qosFlowGroupT *flowGroup = qosFlowGroupGetLast();
    if (flowGroup == nullptr) {
        qosShowObj::nothingToDisplay(handle, "flowgroups");
        return 1;
    }
    utlPrint(handle, "\r\nFlow Group Information\r\n Id    Description     Assigned TC   Classifiers\r\n%r", '-',
             qosShowObj::RULE);
    for (; flowGroup != nullptr; flowGroup = qosFlowGroupGetPrev(flowGroup))
        row_f(handle, *flowGroup);
    utlPrint(handle, "\r\n");
    return 1;
}

int32_t qosFlowGroupShow(uint32_t handle, uint32_t number)
{
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(number));
    if (flowGroup == nullptr)
        return 0;
    detail_f(handle, *flowGroup);
    return 1;
}

int32_t qosFlowGroupShowAll(uint32_t handle)
{
    for (const qosFlowGroupT *flowGroup = qosFlowGroupGetLast(); flowGroup != nullptr;
         flowGroup = qosFlowGroupGetPrev(flowGroup))
        detail_f(handle, *flowGroup);
    return 1;
}
