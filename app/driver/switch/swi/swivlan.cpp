// Port VLAN properties: the per-VLAN maps of ports taken out of a VLAN.
#include "swi.h"

namespace {

switchPortMapT disabled_f[SWITCH_VID_COUNT]{};

}  // namespace

switchPortMapT *switchVlanDisabledMapGet(uint32_t vid)
{
    return vid < SWITCH_VID_COUNT ? &disabled_f[vid] : nullptr;
}

void switchVlanDisabledMapsClear()
{
    for (switchPortMapT &map : disabled_f)
        switchPortMapClear(&map);
}
