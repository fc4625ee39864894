// The policy displays: the table of policies with their traffic classes
// and where they are applied (ports, trunks, port groups, interfaces),
// and each policy's settings with those of its default traffic class.
#include <cstring>

#include "qosact.h"
#include "qosshow.h"
#include "qosshowobjint.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PORTS_COLUMN = 42;
constexpr uint32_t INTERFACE_INDENT = 15;

bool listed_f(const char *text)
{
    return std::strcmp(text, "None") != 0;
}

// The interface lines; true when one was printed.
bool interfaces_f(uint32_t handle, const qosPolicyT &policy)
{
    bool printed = false;
    const auto line = [&](utlListT list, const char *label) {
        if (list == nullptr || utlListCountGet(list) == 0)
            return;
        utlPrint(handle, "\r\n    %r %s: %s", ' ', INTERFACE_INDENT, label, qosNumberListFormat(list, qosListText_g));
        printed = true;
    };
    line(policy.inboundInterfaces, "In Interface");
    line(policy.outboundInterfaces, "Out Interface");
    return printed;
}

void row_f(uint32_t handle, const qosPolicyT &policy)
{
    qosShowObj::rowStart(handle, policy.p.number, policy.p.description);
    qosListColumnPrint(handle, qosNumberListFormat(policy.trafficClasses, qosListText_g));
    uint32_t column = PORTS_COLUMN;
    bool printed = false;
    if (const char *ports = qosPortListFormat(policy.ports, qosListText_g, 0); listed_f(ports)) {
        utlPrint(handle, "Port: ");
        qosListColumnPrint(handle, ports);
        column += 26;
        printed = true;
    }
    printed = qosShowObj::policyTrunkLines(handle, policy, false, &column) || printed;
    printed = qosShowObj::policyGroupLines(handle, policy, false, &column) || printed;
    printed = interfaces_f(handle, policy) || printed;
    if (!printed)
        utlPrint(handle, "None");
}

void dtcRate_f(uint32_t handle, const char *label, uint32_t kbps)
{
    qosShowObj::rateLine(handle, label, label, kbps == QOS_NOT_SET ? QOS_NONE : kbps);
}

void defaultClass_f(uint32_t handle, const qosPolicyParamsT &p)
{
    utlPrint(handle, "\r\n\r\nDefault Traffic Class:");
    dtcRate_f(handle, "  Minimum Bandwidth ......... ", p.dtcMinBandwidth);
    qosShowObj::bytesLine(handle, "  Minimum Burst Size ........ ", p.dtcMinBurstSize);
    dtcRate_f(handle, "  Maximum Bandwidth ......... ", p.dtcMaxBandwidth);
    qosShowObj::bytesLine(handle, "  Maximum Burst Size ........ ", p.dtcMaxBurstSize);
    utlPrint(handle, "\r\n  Drop BandwidthClass3 ...... %s",
             qosShowObj::yesNo(p.dtcDropBwClass3 == QOS_NOT_SET ? 0 : p.dtcDropBwClass3));
    utlPrint(handle, "\r\n  Ignore BandwidthClass ..... %s",
             qosShowObj::yesNo(p.dtcIgnoreBwClass == QOS_NOT_SET ? 0 : p.dtcIgnoreBwClass));
    utlPrint(handle, "\r\n  Premarking ................ %s", qosShowObj::premarkingText(p.dtcPremarking));
    utlPrint(handle, "\r\n  Remarking ................. %s", qosShowObj::remarkingText(p.dtcRemarking));
    if (p.markValue == QOS_NONE || p.markValue == QOS_NOT_SET)
        utlPrint(handle, "\r\n  Mark value ................ None");
    else
        utlPrint(handle, "\r\n  Mark value ................ %u", p.markValue);
    qosActionPrint(&p.dtcAction, 2, QOS_ACTION_SHOW, handle);
    qosStormShow(&p.dtcStorm, 2, 0, handle);
}

void detail_f(uint32_t handle, const qosPolicyT &policy)
{
    qosShowObj::activeIndex(handle, qosPolicyActiveIndex(policy.p.number));
    qosShowObj::identity(handle, policy.p.number, policy.p.description);
    utlPrint(handle, "\r\nTCs Assigned .............. ");
    qosWrappedListPrint(handle, qosNumberListFormat(policy.trafficClasses, qosListText_g));
    utlPrint(handle, "\r\nPort(s) Assigned to ....... ");
    qosWrappedListPrint(handle, qosPortListFormat(policy.ports, qosListText_g, 0));
    uint32_t column = 0;
    qosShowObj::policyTrunkLines(handle, policy, true, &column);
    qosShowObj::policyGroupLines(handle, policy, true, &column);
    defaultClass_f(handle, policy.p);
    utlPrint(handle, "\r\n");
}

}  // namespace

int32_t qosPolicyListShow(uint32_t handle)
{
    const qosPolicyT *policy = qosPolicyGetLast();
    if (policy == nullptr) {
        qosShowObj::nothingToDisplay(handle, "policies");
        return 1;
    }
    utlPrint(handle,
             "\r\nQOS Policy Information\r\n Id    Description     Trafficclasses      Ports Assigned to\r\n %r",
             '-', qosShowObj::RULE);
    for (; policy != nullptr; policy = qosPolicyGetPrev(policy))
        row_f(handle, *policy);
    utlPrint(handle, "\r\n");
    return 1;
}

int32_t qosPolicyShow(uint32_t handle, uint32_t number)
{
    const qosPolicyT *policy = qosPolicyFind(qosKey(number));
    if (policy == nullptr)
        return 0;
    detail_f(handle, *policy);
    return 1;
}

int32_t qosPolicyShowAll(uint32_t handle)
{
    for (const qosPolicyT *policy = qosPolicyGetLast(); policy != nullptr; policy = qosPolicyGetPrev(policy))
        detail_f(handle, *policy);
    return 1;
}
