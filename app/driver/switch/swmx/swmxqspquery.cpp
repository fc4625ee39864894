// Whether storm protection holds a port down or out of a VLAN: the switch
// layer's displays, configuration writer and ingress filtering ask.
#include "swmxqspports.h"

namespace {

// 1 when a record covering the port is in the state `held` asks for; 0
// when none is or the shared ports cannot be found.
template <typename F> uint32_t heldBy_f(absPortNumT port, const char *who, uint32_t line, F held)
{
    uint32_t shared = 0;
    switchPortMapT ports{};
    if (!swmxQspHookSharedPorts(port, who, line, &shared, &ports))
        return 0;
    uint32_t found = 0;
    swmxQspEachRecord([&](const swmxQspConfigT *record) {
        if (swmxQspRecordCovers(record, &ports, port) && held(record))
            found = 1;
        return found == 0;
    });
    return found;
}

}  // namespace

uint32_t swmxQspPortIsDisabled(absPortNumT port)
{
    if (switchPortIsEnabled(port) != 0)
        return 0;
    return heldBy_f(port, "swmxQspPortIsDisabled", __LINE__, [](const swmxQspConfigT *record) {
        return record->actionState == SWMX_QSP_LINK_DOWN || record->actionState == SWMX_QSP_PORT_DISABLE;
    });
}

uint32_t swmxQspPortIsDisabledByVlan(absPortNumT port, uint32_t vid)
{
    if (vid != 0 && switchPortIsVlanDisabled(port, vid) == 0)
        return 0;
    return heldBy_f(port, "swmxQspPortIsDisabledByVlan", __LINE__, [vid](const swmxQspConfigT *record) {
        return record->actionState == SWMX_QSP_VLAN_DISABLE && (vid == 0 || swmxQspVlanIsSet(record, vid));
    });
}
