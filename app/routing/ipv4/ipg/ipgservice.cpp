// The IP module as the main loop drives it: the work word and its service,
// and the module's enable word other modules read.
#include "ip.h"
#include "ipg.h"
#include "ipgroute.h"

volatile uint32_t ipWork_g = 0;

namespace {

constexpr uint32_t IP_WORK_DEFERRED_f = 0x8;

}  // namespace

uint32_t ipIsEnabled() { return ipGlobal_g.enabled; }

void ipEnabledSet(uint32_t enabled) { ipGlobal_g.enabled = enabled != 0 ? 1 : 0; }

void ipService()
{
    const uint32_t work = ipWork_g;
    ipWork_g = work & IP_WORK_DEFERRED_f;
    if ((work & IP_WORK_DEFERRED_f) != 0)
        ipRouteDeferredService();
}
