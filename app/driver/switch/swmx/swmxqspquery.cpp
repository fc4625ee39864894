// Whether storm protection holds a port down or out of a VLAN: the switch
// layer's displays, configuration writer and ingress filtering ask.
#include "swmxqspports.h"

uint32_t swmxQspPortIsDisabled(absPortNumT port)
{
    if (switchPortIsEnabled(port) != 0)
        return 0;
    uint32_t shared = 0;
    switchPortMapT ports{};
    if (!swmxQspHookSharedPorts(port, "swmxQspPortIsDisabled", __LINE__, &shared, &ports))
        return 0;
    uint32_t held = 0;
    swmxQspEachRecord([&](const swmxQspConfigT *record) {
        if (swmxQspRecordCovers(record, &ports, port) &&
            (record->actionState == SWMX_QSP_LINK_DOWN || record->actionState == SWMX_QSP_PORT_DISABLE))
            held = 1;
        return held == 0;
    });
    return held;
}

uint32_t swmxQspPortIsDisabledByVlan(absPortNumT port, uint32_t vid)
{
    if (vid != 0 && switchPortIsVlanDisabled(port, vid) == 0)
        return 0;
    uint32_t shared = 0;
    switchPortMapT ports{};
    if (!swmxQspHookSharedPorts(port, "swmxQspPortIsDisabledByVlan", __LINE__, &shared, &ports))
        return 0;
    uint32_t held = 0;
    swmxQspEachRecord([&](const swmxQspConfigT *record) {
        if (swmxQspRecordCovers(record, &ports, port) && record->actionState == SWMX_QSP_VLAN_DISABLE &&
            (vid == 0 || swmxQspVlanIsSet(record, vid)))
            held = 1;
        return held == 0;
    });
    return held;
}
