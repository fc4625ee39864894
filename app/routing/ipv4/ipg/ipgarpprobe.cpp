// Probes of an address for other modules (the DHCP server asks whether a
// host already uses an address before it hands it out): a resolution with
// its own request count, one request a second, whatever the wait timeout
// of next hops is set to.
#include "ipgarpint.h"

namespace {

constexpr uint32_t PROBE_INTERVAL_SECONDS = 1;

}  // namespace

uint32_t ipArpProbe(uint32_t address, uint32_t ifIndex, uint32_t logIntNumber, uint32_t attempts, void *context,
                    ipArpCallbackFnT callback)
{
    if (attempts == 0 || callback == nullptr || arpLogIntGet(ifIndex, logIntNumber) == nullptr)
        return 0;
    return arpResolveStart(address, ifIndex, logIntNumber, attempts, PROBE_INTERVAL_SECONDS, context, callback);
}
