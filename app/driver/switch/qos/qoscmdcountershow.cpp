// SHOW QOS PORT and PORTGROUP ... COUNTERS: the egress queue lengths of the
// named ports (any enhanced mode), or the byte counters of the traffic
// classes of each port's policy (enhanced mode QOSCOUNTERS only).
#include "qoscmdcounterint.h"
#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qosport.h"
#include "qosshow.h"
#include "swi.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_NOTHING_TO_DISPLAY = 277;
constexpr int32_t LENGTH_WIDTH = 6;

// The wanted flags from EGRESSQUEUE: its list, or all eight queues
// without a value; false after the message for a queue above 7.
bool queuesWanted_f(const cmdContextT *context, const qosCmdParamsT &block, swmxQosPortQueueLengthsT *counters)
{
    uint32_t queues[QOS_QUEUES];
    if (!qosCmdSelectionBuild(context, block.thirdList, qosCmdValued(block, QOS_P_EGRESSQUEUE), queues,
                              "EGRESSQUEUE", "\r\nQOS   CMD:egressQueue[%u] = %u"))
        return false;
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue)
        counters->queues[queue].wanted = queues[queue] == QOS_NOT_SET ? 0 : 1;
    return true;
}

void egressPrint_f(uint32_t handle, absPortNumT port, const swmxQosPortQueueLengthsT &counters)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    utlPrint(out, "\r\nPort %P Egress Queue Counters:\r\n", switchPortGetDisplayNum(port));
    utlPrint(out, "  Port queue length ......... %U (maximum %u)\r\n", counters.portLength, LENGTH_WIDTH,
             counters.portLimit);
    utlPrint(out, "  Egress queue length:\r\n");
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        const swmxQosQueueStateT &q = counters.queues[queue];
        if (q.wanted != 0)
            utlPrint(out, "    Queue %u ................. %U (maximum %u)\r\n", queue, q.length, LENGTH_WIDTH,
                     q.limit);
    }
    utlPrint(out, "\r\n");
}

int32_t egressShow_f(cmdContextT *context, qosCmdParamsT *block)
{
    swmxQosPortQueueLengthsT counters{};
    if (!queuesWanted_f(context, *block, &counters))
        return qosCmdObjFailed(block);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (qosCmdCounterPortNext(*block, &cursor, &port) != 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:portEgressQueue.port = %u", port);
        if (!qosCmdObjApplied(context, qosPortEgressQueueCountersGet(context->handle, port, &counters)))
            return qosCmdObjFailed(block);
        egressPrint_f(context->handle, port, counters);
    }
    return qosCmdObjDone(context, block);
}

// The counters the line picks of one port's policy; false when a display failed.
bool policyCountersShow_f(uint32_t handle, const qosCmdParamsT &block, absPortNumT port, const qosPolicyT &policy)
{
    switch (qosCmdCounterPick(block)) {
    case qosCmdCounterPickT::every: {
        const bool classes = qosPortCountersShow(handle, port) >= 0;
        return qosPolicyCountersShow(handle, port) >= 0 && classes;
    }
    case qosCmdCounterPickT::defaultOnly:
        return qosPolicyCountersShow(handle, port) >= 0;
    case qosCmdCounterPickT::listed:
        break;
    }
    const uint32_t policyNumber = qosNumber(policy.p.number);
    bool shown = false;
    bool ok = true;
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block.secondList, &cursor, &number) != 0) {
        if (qosPolicyHasTrafficClass(policyNumber, number) == 0)
            continue;
        shown = true;
        ok = qosTrafficClassCountersShow(handle, number, port) >= 0 && ok;
    }
    if (!shown)
        utlPrint(static_cast<utlPrintHandleT>(handle), "No specified Traffic Classes are attached.\r\n\r\n");
    return ok;
}

// One port's block: its heading, its policy and the picked counters; false
// when a display failed.
bool portCountersShow_f(uint32_t handle, const qosCmdParamsT &block, absPortNumT port, const qosPortLinkT &link)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    uint32_t group = 0;
    if (qosCmdSeen(block, QOS_P_PORTGROUP) && qosPortGroupOfPort(port, &group) == 0)
        utlPrint(out, "Port Group %u:\r\n", group);
    else
        utlPrint(out, "Port %P:\r\n", switchPortGetDisplayNum(port));
    bool named = false;
    const qosPolicyT *policy = qosCmdCounterPolicyOf(link, &named);
    if (!named) {
        utlPrint(out, "  Policy: NONE\r\n");
        return true;
    }
    if (policy == nullptr) {
        utlPrint(out, "  Policy: **ERROR RETRIEVING POLICY INFO**\r\n");
        return true;
    }
    utlPrint(out, "  Policy: %u\r\n", qosNumber(policy->p.number));
    if (policy->p.description[0] != '\0')
        utlPrint(out, "  Description: %s\r\n", policy->p.description);
    utlPrint(out, "\r\n");
    return policyCountersShow_f(handle, block, port, *policy);
}

int32_t classesShow_f(cmdContextT *context, qosCmdParamsT *block)
{
    if (!qosCmdCounterClassesReady(context, block))
        return qosCmdObjFailed(block);
    if (qosPolicyGetFirst() == nullptr && qosTrafficClassGetFirst() == nullptr) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOTHING_TO_DISPLAY, "traffic classes");
        return qosCmdObjFailed(block);
    }
    if (qosCmdCounterPick(*block) == qosCmdCounterPickT::listed &&
        !qosCmdCounterClassesKnown(context, block->secondList))
        return qosCmdObjFailed(block);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "QOS Counter Information\r\n\r\n");
    bool anyLinked = false;
    bool ok = true;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (qosCmdCounterPortNext(*block, &cursor, &port) != 0) {
        const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
        if (link == nullptr)
            continue;
        anyLinked = true;
        ok = portCountersShow_f(context->handle, *block, port, *link) && ok;
    }
    if (!anyLinked)
        utlPrint(out, block->allPorts != 0
                          ? "Nothing to display, there are no ports with policies attached.\r\n"
                          : "Nothing to display, none of the specified ports have policies attached.\r\n");
    return qosCmdCounterEnd(context, block, ok);
}

}  // namespace

int32_t qosCmdCountersShow(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (qosCmdSeen(*block, QOS_P_EGRESSQUEUE))
        return egressShow_f(context, block);
    return classesShow_f(context, block);
}
