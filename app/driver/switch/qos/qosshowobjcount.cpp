// The byte counters of the traffic classes on a port, read from the chip
// layer's conditioners, and their reset.
#include "qosact.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "swmxtrfc.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PID_DTC_COUNTERS = 29;
constexpr uint32_t PID_TC_COUNTERS = 126;
constexpr uint32_t COUNTERS_WANTED = 1;

// The counters as the chip layer fills them: the asker's request word,
// which a successful read turns to 0, then the five byte counts.
using countersT = swmxTrfCondCountersT;
static_assert(sizeof(countersT) == 48);

// The link of the port and its policy; null for either missing.
const qosPolicyT *portPolicy_f(absPortNumT port)
{
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    return link != nullptr ? qosPolicyFind(link->policy) : nullptr;
}

// The port's policy and the traffic class of the number: 1; 0 when
// either is missing; -100 when the port has no link record.
int32_t classOnPort_f(uint32_t number, absPortNumT port, const qosPolicyT **policy,
                      const qosTrafficClassT **trafficClass)
{
    if (qosPortLinkFind(qosKey(port)) == nullptr)
        return QOS_FAILED;
    *policy = portPolicy_f(port);
    *trafficClass = qosTrafficClassFind(qosKey(number));
    return *policy != nullptr && *trafficClass != nullptr ? 1 : 0;
}

// The five counter lines, or the error line when the read failed.
int32_t print_f(uint32_t handle, int32_t read, const countersT &counters)
{
    if (read != 0 || counters.status != 0) {
        utlPrint(handle, "    **ERROR retrieving stats**\r\n\r\n");
        return QOS_FAILED;
    }
    utlPrint(handle, "    Aggregate Bytes .............. %L\r\n", &counters.aggregate);
    utlPrint(handle, "    BwConformanceClass1 bytes .... %L\r\n", &counters.green);
    utlPrint(handle, "    BwConformanceClass2 bytes .... %L\r\n", &counters.yellow);
    utlPrint(handle, "    BwConformanceClass3 bytes .... %L\r\n", &counters.red);
    utlPrint(handle, "    Dropped bytes ................ %L\r\n\r\n", &counters.dropped);
    return 0;
}

// The traffic class's counters when it belongs to the policy.
int32_t classCounters_f(uint32_t handle, const qosTrafficClassT &trafficClass, const qosPolicyT &policy,
                        absPortNumT port)
{
    if (trafficClass.policy != policy.p.number)
        return 0;
    utlPrint(handle, "  Traffic Class %u:\r\n", qosNumber(trafficClass.p.number));
    if (trafficClass.p.description[0] != '\0')
        utlPrint(handle, "    Description: %s\r\n", trafficClass.p.description);
    countersT counters{};
    counters.status = COUNTERS_WANTED;
    const int32_t read = qosTrafficClassPortQuery(0, qosKey(port), trafficClass.p.number, PID_TC_COUNTERS,
                                                  reinterpret_cast<uintptr_t>(&counters));
    return print_f(handle, read, counters);
}

int32_t classReset_f(const qosTrafficClassT &trafficClass, const qosPolicyT &policy, absPortNumT port)
{
    if (trafficClass.policy != policy.p.number)
        return 0;
    const int32_t sent = qosTrafficClassPortUpdate(0, qosKey(port), trafficClass.p.number, PID_TC_COUNTERS, 0);
    return sent != 0 ? QOS_FAILED : 0;
}

// Each traffic class, newest first; -100 when one failed (the walk goes on).
template <typename F>
int32_t everyClass_f(F each)
{
    int32_t result = 0;
    for (const qosTrafficClassT *trafficClass = qosTrafficClassGetLast(); trafficClass != nullptr;
         trafficClass = qosTrafficClassGetPrev(trafficClass))
        if (each(*trafficClass) != 0)
            result = QOS_FAILED;
    return result;
}

}  // namespace

int32_t qosTrafficClassCountersShow(uint32_t handle, uint32_t number, absPortNumT port)
{
    const qosPolicyT *policy = nullptr;
    const qosTrafficClassT *trafficClass = nullptr;
    if (const int32_t found = classOnPort_f(number, port, &policy, &trafficClass); found <= 0)
        return found;
    return classCounters_f(handle, *trafficClass, *policy, port);
}

int32_t qosPortCountersShow(uint32_t handle, absPortNumT port)
{
    if (qosPortLinkFind(qosKey(port)) == nullptr)
        return QOS_FAILED;
    if (qosTrafficClassGetLast() == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO: No classifiers attached to interface %u",
                 switchPortGetDisplayNum(port));
        return 0;
    }
    const qosPolicyT *policy = portPolicy_f(port);
    if (policy == nullptr)
        return 0;
    return everyClass_f([&](const qosTrafficClassT &trafficClass) {
        return classCounters_f(handle, trafficClass, *policy, port);
    });
}

int32_t qosPolicyCountersShow(uint32_t handle, absPortNumT port)
{
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (link == nullptr)
        return QOS_FAILED;
    utlPrint(handle, "  Default Traffic Class:\r\n");
    countersT counters{};
    counters.status = COUNTERS_WANTED;
    const int32_t read = qosPolicyPortQuery(0, qosKey(port), link->policy, PID_DTC_COUNTERS,
                                            reinterpret_cast<uintptr_t>(&counters));
    return print_f(handle, read, counters);
}

int32_t qosTrafficClassCountersReset(uint32_t, uint32_t number, absPortNumT port)
{
    const qosPolicyT *policy = nullptr;
    const qosTrafficClassT *trafficClass = nullptr;
    if (const int32_t found = classOnPort_f(number, port, &policy, &trafficClass); found <= 0)
        return found;
    return classReset_f(*trafficClass, *policy, port);
}

int32_t qosPortTcCountersReset(uint32_t, absPortNumT port)
{
    if (qosPortLinkFind(qosKey(port)) == nullptr)
        return QOS_FAILED;
    const qosPolicyT *policy = portPolicy_f(port);
    if (policy == nullptr)
        return 0;
    return everyClass_f(
        [&](const qosTrafficClassT &trafficClass) { return classReset_f(trafficClass, *policy, port); });
}

int32_t qosPolicyCountersReset(uint32_t, absPortNumT port)
{
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (link == nullptr)
        return QOS_FAILED;
    return qosPolicyPortUpdate(0, qosKey(port), link->policy, PID_DTC_COUNTERS, 0) != 0 ? QOS_FAILED : 0;
}
