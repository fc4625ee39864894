// RESET QOS PORT and PORTGROUP ... COUNTERS: clears the byte counters of
// the traffic classes the line picks of each named port's policy (enhanced
// mode QOSCOUNTERS only). Ports without a policy are passed over; a failed
// reset does not stop the walk.
#include "qoscmdcounterint.h"
#include "qoscmdobjint.h"
#include "qosport.h"
#include "qosshow.h"
#include "swi.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_GROUP_RESET = 290;

// One port's resets: the number of reset calls made (-1 when the traffic
// class list was refused) and whether all of them succeeded.
struct portResetT {
    int32_t calls;
    bool ok;
};

portResetT portReset_f(const cmdContextT *context, const qosCmdParamsT &block, absPortNumT port,
                       const qosPolicyT &policy)
{
    const uint32_t handle = context->handle;
    switch (qosCmdCounterPick(block)) {
    case qosCmdCounterPickT::every: {
        const bool classes = qosPortTcCountersReset(handle, port) >= 0;
        return {2, qosPolicyCountersReset(handle, port) >= 0 && classes};
    }
    case qosCmdCounterPickT::defaultOnly:
        return {1, qosPolicyCountersReset(handle, port) >= 0};
    case qosCmdCounterPickT::listed:
        break;
    }
    if (!qosCmdCounterClassesKnown(context, block.secondList))
        return {-1, false};
    const uint32_t policyNumber = qosNumber(policy.p.number);
    portResetT done{0, true};
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block.secondList, &cursor, &number) != 0) {
        if (qosPolicyHasTrafficClass(policyNumber, number) == 0)
            continue;
        ++done.calls;
        done.ok = qosTrafficClassCountersReset(handle, number, port) >= 0 && done.ok;
    }
    return done;
}

}  // namespace

int32_t qosCmdCountersReset(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (!qosCmdCounterClassesReady(context, block))
        return qosCmdObjFailed(block);
    bool ok = true;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (qosCmdCounterPortNext(*block, &cursor, &port) != 0) {
        const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
        bool named = false;
        const qosPolicyT *policy = link != nullptr ? qosCmdCounterPolicyOf(*link, &named) : nullptr;
        if (policy == nullptr)
            continue;
        const portResetT reset = portReset_f(context, *block, port, *policy);
        if (reset.calls < 0)
            return qosCmdObjFailed(block);
        uint32_t group = 0;
        if (reset.calls > 0 && qosPortGroupOfPort(port, &group) == 0)
            qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_GROUP_RESET, group);
        ok = reset.ok && ok;
    }
    return qosCmdCounterEnd(context, block, ok);
}
