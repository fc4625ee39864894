// Port VLAN properties: the per-VLAN maps of ports taken out of a VLAN,
// for any reason and by the administrator.
#include "swi.h"
#include "swiportvlan.h"

namespace {

switchPortMapT disabled_f[SWITCH_VID_COUNT]{};
switchPortMapT userDisabled_f[SWITCH_VID_COUNT]{};

}  // namespace

switchPortMapT *switchVlanDisabledMapGet(uint32_t vid)
{
    return vid < SWITCH_VID_COUNT ? &disabled_f[vid] : nullptr;
}

switchPortMapT *switchVlanUserDisabledMapGet(uint32_t vid)
{
    return vid < SWITCH_VID_COUNT ? &userDisabled_f[vid] : nullptr;
}

void switchVlanDisabledMapsClear()
{
    for (switchPortMapT &map : disabled_f)
        switchPortMapClear(&map);
    for (switchPortMapT &map : userDisabled_f)
        switchPortMapClear(&map);
}
