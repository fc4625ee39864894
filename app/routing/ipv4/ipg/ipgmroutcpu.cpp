// The copy to the CPU of a route's switch entry. While the switch forwards
// a route the CPU sees none of its packets, so an owned route's entry is
// made to copy to the CPU once its sample countdown runs out (six checks,
// 50 to 60 seconds); the first packet that reaches the CPU then switches
// the copy off and starts the countdown again. A downstream interface that
// is not a VLAN, or a protocol's data hook, keeps the copy on.
#include "ipgmchw.h"
#include "ipgmroutint.h"
#include "swiprim.h"

namespace {

// Checks of a route whose lifetime is above the threshold, and of any other.
constexpr uint32_t SAMPLE_CHECKS_f = 6;
constexpr uint32_t SAMPLE_CHECKS_SHORT_f = 1;
constexpr uint32_t SAMPLE_LIFETIME_f = 60;

int32_t cpuCopy_f(ipMRouteT *route, uint32_t on)
{
    if (ipMcastHwRouting_g == 0 || route->inHardware == 0)
        return 0;
    if (on != 0)
        route->hwCopiedToCpu = 1;
    return switchIp4MulticastSetCPU(route->source, route->group, route->vid, route->port, on);
}

}  // namespace

int32_t ipMRouteHwCpuSet(ipMRouteT *route) { return cpuCopy_f(route, 1); }

int32_t ipMRouteHwCpuClear(ipMRouteT *route) { return cpuCopy_f(route, 0); }

int32_t ipMRouteHwCpuFlagUpdate(ipMRouteT *route)
{
    if (route->snoopCpu != 0 || route->tmrCpu != 0 || route->otherCpu != 0)
        return ipMRouteHwCpuSet(route);
    return ipMRouteHwCpuClear(route);
}

void ipMRouteCpuTimerStart(ipMRouteT *route)
{
    route->cpuSampleCountdown = route->lifetime > SAMPLE_LIFETIME_f ? SAMPLE_CHECKS_f : SAMPLE_CHECKS_SHORT_f;
}

void ipMRouteCpuCheck(ipMRouteT *route)
{
    if (route->cpuSampleCountdown == 0 || --route->cpuSampleCountdown != 0)
        return;
    if (route->tmrCpu == 0 && route->snoopCpu == 0 && route->otherCpu == 0)
        ipMRouteHwCpuSet(route);
    route->tmrCpu = 1;
}
