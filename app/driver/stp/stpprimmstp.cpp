// The spanning-tree instances' VLANs while MSTP takes over and gives back:
// at MSTP enable the instances' GVRP applications and registrations are
// withdrawn; at MSTP disable every instance's VLANs return to it in the VLAN
// layer, the switch chips (every member port forwarding, spanning tree off)
// and GVRP.
#include <cstdio>

#include "garp.h"
#include "stpint.h"
#include "swiportop.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

// Calls `each` with the key and ports of every VLAN of the instance.
template <typename F>
void instanceVlans_f(const stpInstanceT *instance, F each)
{
    if (instance->vlanList == nullptr)
        return;
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it));
        vlanKeyT key{};
        std::snprintf(key.name, sizeof(key.name), "%s", entry->name);
        key.vid = entry->vid;
        switchPortMapT ports{};
        vlanGetAllPorts(&key, &ports);
        each(key, ports);
    }
}

}  // namespace

void stpGarpDetach()
{
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i)) {
        garpGvrStpDisable(i->name);
        instanceVlans_f(i, [i](const vlanKeyT &key, const switchPortMapT &ports) {
            garpStpDeregisterAttribute(i->name, key.vid, &ports);
            garpDeleteVlanPorts(key.vid, i->name, &ports);
        });
    }
}

void stpVlansToHardware()
{
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i)) {
        instanceVlans_f(i, [i](const vlanKeyT &key, const switchPortMapT &ports) {
            vlanSetStp(i->name, &key, i->stpIndex);
            switchStpAddPorts(i->stpIndex, key.vid, &ports);
            absPortNumT cursor = SWITCH_PORT_START;
            while (switchPortMapGetNextPort(&ports, &cursor) == 0)
                switchPortSetStpState(cursor, i->stpIndex, STP_PORT_STATE_STP_DISABLED);
            garpAddVlanPorts(key.vid, i->name, &ports, 1);
        });
    }
}
