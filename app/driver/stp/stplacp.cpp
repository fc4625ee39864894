// The ports of spanning-tree instances as link aggregation's state per
// instance reads them, and the map of forwarding ports LACP lets carry
// traffic. The default instance is the only one and holds every port.
#include "stp.h"

namespace {

switchPortMapT lacpForwarding_f{};

}  // namespace

uint32_t stpPortInstanceGet(absPortNumT port, uint32_t first, uint32_t, stpPortInstanceT *out)
{
    if (first == 0 || switchPortGet(port) == nullptr || out == nullptr)
        return 0;
    out->index = STP_DEFAULT_INSTANCE;
    out->enabled = stpDefault_g.enabled;
    out->state = stpDefault_g.forwarding != 0 ? STP_PORT_FORWARDING : STP_PORT_BLOCKING;
    return 1;
}

void stpLacpForwardingSet(uint32_t instance, absPortNumT port, uint32_t state)
{
    if (instance != STP_DEFAULT_INSTANCE)
        return;
    if (state != 0)
        switchPortMapAddPort(&lacpForwarding_f, port);
    else
        switchPortMapRemovePort(&lacpForwarding_f, port);
}

const switchPortMapT *stpLacpForwardingMapGet(uint32_t instance)
{
    return instance == STP_DEFAULT_INSTANCE ? &lacpForwarding_f : nullptr;
}
