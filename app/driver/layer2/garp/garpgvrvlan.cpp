// The VLAN side of GVRP: a registered VID creates a VLAN learnt from the
// peers ("gvrp" and the VID) and adds the receiving port to it as a tagged
// member learnt dynamically; a leave removes the port again and destroys a
// learnt VLAN that no port holds any more. VLANs made by configuration are
// never destroyed here. Failures of the VLAN layer are only traced: the GID
// registration stays as it is.
#include <cstdio>

#include "garpint.h"
#include "stp.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

uint32_t vidAt_f(const garpApplicationT *app, uint32_t index)
{
    return index < GARP_GID_COUNT ? app->gvd.vids[index] : 0;
}

bool isMember_f(uint32_t vid, absPortNumT port)
{
    return vlanIsPortTagged(vid, port) != 0 || vlanIsPortUntagged(vid, port) != 0;
}

}  // namespace

void garpGvrJoinIndication(void *context, garpPortT *port, uint32_t index)
{
    auto *app = static_cast<garpApplicationT *>(context);
    const uint32_t vid = vidAt_f(app, index);
    if (vid == 0)
        return;
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan != nullptr) {
        garpTrace(port, "garpGvrJoinIndication: VLAN with VID %u already exists\r\n", vid);
    } else {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "gvrp%u", vid);
        key.vid = vid;
        if (vlanDynamicCreate(&key, 0, 0, app->debugOutput) == 0) {
            garpTrace(port, "garpGvrJoinIndication: Failed to create VLAN named %s\r\n", key.name);
            return;
        }
        garpTrace(port, "garpGvrJoinIndication: Created dynamic VLAN named %s\r\n", key.name);
        // A learnt VLAN of another instance's application belongs to that
        // instance; the default application's stays where new VLANs go.
        if (utlStringCaseCompare(app->stpName, "default") != 0) {
            if (stpVlanAddByName(app->stpName, &key) == 0) {
                garpTrace(port, "garpGvrJoinIndication: Failed to add VLAN %s to STP %s\r\n", key.name,
                          app->stpName);
                vlanDynamicDestroy(&key, 0, 0, app->debugOutput);
                return;
            }
            garpTrace(port, "garpGvrJoinIndication: Added VLAN %s to STP %s\r\n", key.name, app->stpName);
        }
    }
    if (isMember_f(vid, port->port)) {
        garpTrace(port, "garpGvrJoinIndication: Port %P already a member of VLAN (VID = %u)\r\n", port->port, vid);
        return;
    }
    const vlanKeyT key{"", vid};
    if (vlanExternalAddPort(&key, port->port, 1, 1, 0, app->debugOutput) != 0)
        garpTrace(port, "garpGvrJoinIndication: Added port %P to VLAN (VID = %u)\r\n", port->port, vid);
    else
        garpTrace(port, "garpGvrJoinIndication: Failed to add port %P to VLAN (VID = %u)\r\n", port->port, vid);
}

void garpGvrLeaveIndication(void *context, garpPortT *port, uint32_t index, uint32_t fromReset)
{
    auto *app = static_cast<garpApplicationT *>(context);
    const uint32_t vid = vidAt_f(app, index);
    if (vid == 0)
        return;
    if (fromReset == 0 && garpGidRegistered(port->machines[index].registrar)) {
        garpTrace(port, "garpGvrLeaveIndication: Attribute still registered\r\n");
        return;
    }
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan == nullptr) {
        garpTrace(port, "garpGvrLeaveIndication: VLAN does not exist!!\r\n");
        return;
    }
    const vlanKeyT key = vlanKeyOf(vlan);
    if (!isMember_f(vid, port->port)) {
        garpTrace(port, "garpGvrLeaveIndication: Port %P not in VLAN (VID = %u)\r\n", port->port, vid);
    } else if (switchPortMapIsMember(&vlan->dynTaggedPorts, port->port) == 0 &&
               switchPortMapIsMember(&vlan->dynUntaggedPorts, port->port) == 0) {
        // A membership the configuration made is not the peer's to take away
        // (its registration was not fixed when the database was full).
        garpTrace(port, "garpGvrLeaveIndication: Port %P configured in VLAN (VID = %u), kept\r\n", port->port, vid);
    } else {
        // The port was learnt: GARP is not told of its own removal.
        if (vlanExternalDeletePort(&key, port->port, 0, app->debugOutput) != 0)
            garpTrace(port, "garpGvrLeaveIndication: Deleted port %P from VLAN (VID = %u)\r\n", port->port, vid);
        else
            garpTrace(port, "garpGvrLeaveIndication: Failed to delete port %P from VLAN (VID = %u)\r\n", port->port,
                      vid);
    }
    if (vlanIsStatic(&key) != 0)
        return;
    switchPortMapT members{};
    vlanGetAllPorts(&key, &members);
    if (switchPortMapIsEmpty(&members) == 0)
        return;
    if (vlanDynamicDestroy(&key, 0, 0, app->debugOutput) != 0)
        garpTrace(port, "garpGvrLeaveIndication: Destroyed VLAN (VID = %u)\r\n", vid);
    else
        garpTrace(port, "garpGvrLeaveIndication: Failed to destroy VLAN (VID = %u)\r\n", vid);
}
