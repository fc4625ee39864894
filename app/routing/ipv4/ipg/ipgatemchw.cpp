// Hardware multicast routing switched with the multicast routing
// protocols: a protocol is active when it is enabled and has at least one
// interface.
#include "dvmrp.h"
#include "ipgigmp.h"
#include "ipgmchw.h"
#include "pim.h"
#include "swiprim.h"

uint32_t ipMcastHwRouting_g = 0;
uint32_t ipMcastHwParams_g[IP_MCAST_HW_WORDS] = {};

namespace {

constexpr uint32_t PARAMS_AT_START_f[IP_MCAST_HW_WORDS] = {0, 1, 1, 255, 0};

bool ProtocolActive()
{
    return (pim4Enabled_g != 0 && pim4InterfaceCount_g > 0) || (dvmrpEnabled_g != 0 && dvmrpInterfaceCount_g > 0);
}

}  // namespace

void ipMcastHwParamsReset()
{
    for (uint32_t k = 0; k < IP_MCAST_HW_WORDS; ++k)
        ipMcastHwParams_g[k] = PARAMS_AT_START_f[k];
}

uint32_t ipMcastHwAvailable() { return switchIp4MulticastSwitchingIsOn(); }

int32_t ipMcastHwRoutingUpdate(uint32_t enable)
{
    if (ipMcastHwAvailable() == 0)
        return 0;
    const bool on = ipMcastHwRouting_g != 0;
    if (enable != 0) {
        if (on || !ProtocolActive())
            return 0;
        const uint32_t *p = ipMcastHwParams_g;
        if (const int32_t result = switchIp4MulticastConfigSet(p[0], p[1], p[2], p[3], p[4]); result != SWITCH_OK)
            return result;
        if (const int32_t result = switchIp4MulticastStatusSet(1); result != SWITCH_OK)
            return result;
        ipMcastHwRouting_g = 1;
        return 0;
    }
    if (!on || ProtocolActive())
        return 0;
    if (const int32_t result = switchIp4MulticastStatusSet(0); result != SWITCH_OK)
        return result;
    ipMcastHwRouting_g = 0;
    // Snooping programs its layer-2 groups again, now that nothing routes them.
    igmpSnoopReconstruct();
    return 0;
}
