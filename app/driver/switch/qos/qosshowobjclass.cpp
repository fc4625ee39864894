// The traffic class displays: the table of traffic classes with their
// policy and flow groups, and each traffic class's settings.
#include <iterator>

#include "qosact.h"
#include "qosshow.h"
#include "qosshowobjint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t POLICY_WIDTH = 10;

void row_f(uint32_t handle, const qosTrafficClassT &trafficClass)
{
    qosShowObj::rowStart(handle, trafficClass.p.number, trafficClass.p.description);
    // The policy's column starts with a space, for a number as for None.
    char policy[16];
    if (trafficClass.policy == QOS_NOT_SET)
        utlSprint(policy, " None");
    else
        utlSprint(policy, " %u", qosNumber(trafficClass.policy));
    utlPrint(handle, "%w", policy, POLICY_WIDTH);
    qosListColumnPrint(handle, qosNumberListFormat(trafficClass.flowGroups, qosListText_g));
}

const char *fairHashText_f(uint32_t value)
{
    static const char *const TEXTS[] = {"LOW", "MODLOW", "HIGH"};
    return value < std::size(TEXTS) ? TEXTS[value] : "MODHIGH";
}

void meter_f(uint32_t handle, const qosTrafficClassParamsT &p)
{
    qosShowObj::rateLine(handle, "Minimun Bandwidth ......... ", "Minimum Bandwidth ......... ", p.minBandwidth);
    qosShowObj::bytesLine(handle, "Minimum Burst Size ........ ", p.minBurstSize);
    qosShowObj::rateLine(handle, "Maximum Bandwidth ......... ", "Maximum Bandwidth ......... ", p.maxBandwidth);
    qosShowObj::bytesLine(handle, "Maximum Burst Size ........ ", p.maxBurstSize);
    if (p.dropBwClass3 != QOS_NOT_SET)
        utlPrint(handle, "\r\nDrop BandwidthClass3 ...... %s", qosShowObj::yesNo(p.dropBwClass3));
    if (p.ignoreBwClass3 != QOS_NOT_SET)
        utlPrint(handle, "\r\nIgnore BandwidthClass ..... %s", qosShowObj::yesNo(p.ignoreBwClass3));
}

void detail_f(uint32_t handle, const qosTrafficClassT &trafficClass)
{
    const qosTrafficClassParamsT &p = trafficClass.p;
    qosShowObj::activeIndex(handle, qosTrafficClassActiveIndex(p.number));
    qosShowObj::identity(handle, p.number, p.description);
    if (trafficClass.policy == QOS_NOT_SET)
        utlPrint(handle, "\r\nPolicy Assigned to ........ None");
    else
        utlPrint(handle, "\r\nPolicy Assigned to ........ %u", qosNumber(trafficClass.policy));
    utlPrint(handle, "\r\nFlow Groups ............... ");
    qosWrappedListPrint(handle, qosNumberListFormat(trafficClass.flowGroups, qosListText_g));
    meter_f(handle, p);
    if (p.weight != QOS_NOT_SET)
        utlPrint(handle, "\r\nWeight .................... %u", p.weight);
    qosShowObj::numberLine(handle, "Priority .................. ", p.priority);
    if (p.remarkPriority != QOS_NOT_SET)
        utlPrint(handle, "\r\nRemark Priority ........... %s", p.remarkPriority != 0 ? "YES" : "NO");
    qosShowObj::keyLine(handle, "Red Curve ................. ", p.redId);
    if (p.premarking != QOS_NOT_SET)
        utlPrint(handle, "\r\nPremarking ................ %s", qosShowObj::premarkingText(p.premarking));
    if (p.remarking != QOS_NOT_SET)
        utlPrint(handle, "\r\nRemarking ................. %s", qosShowObj::remarkingText(p.remarking));
    qosShowObj::numberLine(handle, "Mark Value ................ ", p.markValue);
    qosActionPrint(&p.action, 0, QOS_ACTION_SHOW, handle);
    qosStormShow(&p.storm, 0, 0, handle);
    if (p.stats != QOS_NOT_SET)
        utlPrint(handle, "\r\nStats ..................... %s", p.stats == 0 ? "ACCEPT" : "DISCARD");
    if (p.numHashedFlows == 0)
        utlPrint(handle, "\r\nNum Hashed Flows .......... None");
    else if (p.numHashedFlows != QOS_NOT_SET)
        utlPrint(handle, "\r\nNum Hashed Flows .......... %u", p.numHashedFlows);
    if (p.fairHashLimit != QOS_NOT_SET)
        utlPrint(handle, "\r\nFair Hash Limit ........... %s\r\n", fairHashText_f(p.fairHashLimit));
    utlPrint(handle, "\r\n");
}

}  // namespace

int32_t qosTrafficClassListShow(uint32_t handle)
{
    const qosTrafficClassT *trafficClass = qosTrafficClassGetLast();
    if (trafficClass == nullptr) {
        qosShowObj::nothingToDisplay(handle, "trafficclasses");
        return 1;
    }
    utlPrint(handle, "\r\nQOS Traffic Class Information\r\n Id    Description      Policy   FlowGroups\r\n%r", '-',
             qosShowObj::RULE);
    for (; trafficClass != nullptr; trafficClass = qosTrafficClassGetPrev(trafficClass))
        row_f(handle, *trafficClass);
    utlPrint(handle, "\r\n");
    return 1;
}

int32_t qosTrafficClassShow(uint32_t handle, uint32_t number)
{
    const qosTrafficClassT *trafficClass = qosTrafficClassFind(qosKey(number));
    if (trafficClass == nullptr)
        return 0;
    detail_f(handle, *trafficClass);
    return 1;
}

int32_t qosTrafficClassShowAll(uint32_t handle)
{
    for (const qosTrafficClassT *trafficClass = qosTrafficClassGetLast(); trafficClass != nullptr;
         trafficClass = qosTrafficClassGetPrev(trafficClass))
        detail_f(handle, *trafficClass);
    return 1;
}
