// Whether a policy's ports have room for more bandwidth beside its traffic
// classes' minimum bandwidths and its default traffic class's share.
#include "qosact.h"
#include "qosmsg.h"
#include "utllist.h"

namespace {

constexpr uint64_t KBPS_PER_MBPS = 1000;
constexpr uint64_t PERCENT = 100;

// A word never given (or none) counts as 0.
constexpr uint64_t given_f(uint32_t word)
{
    return word == QOS_NOT_SET || word == QOS_NONE ? 0 : word;
}

}  // namespace

// The sums are kept in 64 bits so that a large request cannot wrap round
// to a small need.
uint32_t qosPolicyBandwidthCheck(uint32_t policyKey, uint32_t requested)
{
    const qosPolicyT *policy = qosPolicyFind(policyKey);
    if (policy == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:BandwidthCheck Failed - Policy %u Not Found", qosNumber(policyKey));
        return 0;
    }
    if (utlListCountGet(policy->ports) == 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:BandwidthCheck OK - Policy %u Not linked to a port",
                 qosNumber(policyKey));
        return 1;
    }
    uint32_t cursor = 0;
    for (uint32_t port = qosPolicyPortGetLast(policy, &cursor); port != QOS_ALL;
         port = qosPolicyPortGetPrev(policy, &cursor)) {
        const uint64_t portBandwidth = switchPortGetSpeedMbps(port) * KBPS_PER_MBPS;
        const uint64_t dtcBandwidth = given_f(policy->p.dtcPercent) * portBandwidth / PERCENT;
        const uint64_t needed = policy->totalTcBandwidth + dtcBandwidth + given_f(requested);
        if (needed > portBandwidth) {
            qosTrace(QOS_DEBUG_TRACE, "\r\n          PortBandwidth=%u, Policy's Required Bandwidth=%u",
                     static_cast<uint32_t>(portBandwidth), static_cast<uint32_t>(needed));
            qosTrace(QOS_DEBUG_TRACE, "\r\n          TC total Bandwidth=%u, DTC Bandwidth=%u, Bandwidth requested=%u",
                     policy->totalTcBandwidth, static_cast<uint32_t>(dtcBandwidth),
                     static_cast<uint32_t>(given_f(requested)));
            return 0;
        }
    }
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:BandwidthCheck OK - Policy %u", qosNumber(policyKey));
    return 1;
}
