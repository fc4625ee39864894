// The VLANs of authenticator ports: the guest VLAN of single-supplicant
// ports, the VLAN a RADIUS Access-Accept assigns, and the way back to the
// port's own VLAN.
#include <cstring>

#include "paint.h"
#include "userrad.h"
#include "vlan.h"
#include "vlancmdint.h"

namespace {

constexpr uint32_t TUNNEL_TYPE_VLAN = 13;
constexpr uint32_t TUNNEL_MEDIUM_IEEE_802 = 6;
constexpr uint32_t SEVERITY_GUEST_VLAN = 7;

// Whether the port may join the VLAN as an untagged member (the VLAN
// commands' own check, silent).
bool mayJoin_f(uint32_t vid, absPortNumT port)
{
    const vlanRecordT *vlan = vlanGetValidVlanPt(vid);
    if (vlan == nullptr)
        return false;
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, port);
    return vlanCmdPortAddCheck(vlan, &ports, 0, 0, 0, nullptr, VLAN_SILENT) != 0;
}

bool guestState_f(uint32_t state)
{
    return state == 0 || state == PA_AUTH_PAE_INITIALIZE || state == PA_AUTH_PAE_DISCONNECTED ||
           state == PA_AUTH_PAE_CONNECTING;
}

// Moves the port into the VLAN: the assignment state and the VLAN after
// follow; false (state back to own) when the VLAN layer refused.
bool assign_f(paPortT *port, uint32_t vid)
{
    port->vlanState = PA_VLAN_STATE_ASSIGNED;
    if (vlanAssignPortAssign(port->portNumber, vid) == 0) {
        port->vlanState = PA_VLAN_STATE_OWN;
        return false;
    }
    port->vlanAfter = vid;
    port->vlanMoved = 1;
    return true;
}

uint32_t refuse_f(uint32_t *reason, uint32_t code)
{
    *reason = code;
    return 0;
}

// Another attached supplicant of the port is authorised.
bool othersAuthorised_f(const paPortT *port, const paAttachedSuppT *self)
{
    for (const paAttachedSuppT *a = paPortAttachedNext(port, nullptr); a != nullptr; a = paPortAttachedNext(port, a)) {
        if (a != self && a->portStatus == PA_STATUS_AUTHORISED)
            return true;
    }
    return false;
}

}  // namespace

void paGuestVlanApply(paPortT *port, uint32_t enter)
{
    if (port == nullptr || port->isEth != 0)
        return;
    if (enter == 0) {
        if (port->vlanState == PA_VLAN_STATE_GUEST) {
            paVlanRevert(port);
            port->vlanState = PA_VLAN_STATE_OWN;
            // The guest VLAN authorised the whole port: out of it the port
            // is held again as its own state says.
            paPortSwitchReprogram(port);
        }
        return;
    }
    if (switchPortIsLinkUp(port->portNumber) == 0 || port->guestVid == 0 || port->vlanState != PA_VLAN_STATE_OWN ||
        port->mode != PA_MODE_SINGLE || port->role != PA_ROLE_AUTHENTICATOR || !guestState_f(port->authPaeState) ||
        port->portControl != PA_CONTROL_AUTO)
        return;
    if (!mayJoin_f(port->guestVid, port->portNumber)) {
        char name[PA_PORT_NAME_MAX];
        paPortNameGet(port->ifIndex, name);
        paLogMessage("paauth", __LINE__, PA_LOG_SUBTYPE_PAE, SEVERITY_GUEST_VLAN, PA_MSG_GUEST_VLAN_INVALID, name,
                     uint32_t(std::strlen(name)));
        return;
    }
    paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_AUTHORISED, 1, 1, nullptr);
    port->vlanState = PA_VLAN_STATE_GUEST;
    if (vlanAssignPortAssign(port->portNumber, port->guestVid) == 0) {
        port->vlanState = PA_VLAN_STATE_OWN;
        paPortSwitchReprogram(port);
        return;
    }
    port->vlanMoved = 1;
}

uint32_t paVlanRevert(paPortT *port)
{
    if (port->vlanMoved != 0) {
        if (vlanAssignPortRevert(port->portNumber) == 0) {
            paInternalError("paauth", __LINE__, PA_ERROR_VLAN_REVERT);
            return 1;
        }
        port->vlanMoved = 0;
    }
    if (port->vlanAssignment == PA_OFF && paPortSuppVpaCount(port) == 0 && port->guestVid == 0 &&
        port->vlanAssignEnabledByPa != 0) {
        vlanAssignPortDisable(port->portNumber);
        port->vlanAssignEnabledByPa = 0;
    }
    return 0;
}

uint32_t paRadiusVlanGet(const utlQueueT *tunnels, uint32_t wantedVid, absPortNumT port, uint32_t *vid)
{
    bool groups = false;
    bool counted = false;
    if (tunnels != nullptr) {
        for (const utlQueueT *link = tunnels->next; link != tunnels; link = link->next) {
            const auto *tunnel = reinterpret_cast<const radiusTunnelT *>(link);
            if (tunnel->tunnelType != int32_t(TUNNEL_TYPE_VLAN) || tunnel->mediumType != int32_t(TUNNEL_MEDIUM_IEEE_802))
                continue;
            for (const utlQueueT *g = tunnel->groups.next; g != &tunnel->groups; g = g->next) {
                groups = true;
                const uint32_t found = vlanGetVidByNameOrId(reinterpret_cast<const radiusTunnelGroupT *>(g)->text);
                if (found == 0 || !mayJoin_f(found, port))
                    continue;
                if (wantedVid == 0 || found == wantedVid) {
                    *vid = found;
                    return 1;
                }
                counted = true;
            }
        }
    }
    if (counted)
        return 4;
    return groups ? 3 : 2;
}

uint32_t paVlanAssignPort(paPortT *port, const utlQueueT *tunnels)
{
    const uint32_t current = vlanAssignPortGetVlan(port->portNumber);
    port->vlanBefore = current;
    port->vlanAfter = current;
    uint32_t vid = 0;
    uint32_t result = paRadiusVlanGet(tunnels, vlanAssignPortGetAssignedVlan(port->portNumber), port->portNumber, &vid);
    if (result == 3)
        return refuse_f(&port->reason, PA_REASON_INVALID_VLAN);
    if (port->portStatus != PA_STATUS_AUTHORISED) {
        if (result == 2)
            vid = vlanAssignPortGetDefaultVlan(port->portNumber);
        else if (result != 1)
            return refuse_f(&port->reason, PA_REASON_CONFLICTING_VLAN);
        return assign_f(port, vid) ? 1 : 0;
    }
    // Re-authentication: the same VLAN stays; another one is taken afresh.
    if (result == 1 || result == 2) {
        if (result == 2)
            vid = vlanAssignPortGetDefaultVlan(port->portNumber);
        if (vid == current)
            return 1;
    }
    paVlanRevert(port);
    port->vlanState = PA_VLAN_STATE_OWN;
    result = paRadiusVlanGet(tunnels, 0, port->portNumber, &vid);
    if (result == 2)
        vid = vlanAssignPortGetDefaultVlan(port->portNumber);
    else if (result != 1)
        return refuse_f(&port->reason, PA_REASON_CONFLICTING_VLAN);
    return assign_f(port, vid) ? 1 : 0;
}

uint32_t paVlanAssignAttached(paAttachedSuppT *attached, const utlQueueT *tunnels)
{
    paPortT *port = attached->port;
    const absPortNumT number = port->portNumber;
    const uint32_t current = vlanAssignPortGetVlan(number);
    attached->vlanBefore = current;
    attached->vlanAfter = current;
    const uint32_t assigned = vlanAssignPortGetAssignedVlan(number);
    const uint32_t wanted = othersAuthorised_f(port, attached) ? current : assigned;
    uint32_t vid = 0;
    uint32_t result = paRadiusVlanGet(tunnels, wanted, number, &vid);
    if (result == 3)
        return refuse_f(&attached->reason, PA_REASON_INVALID_VLAN);
    if (result == 2)
        vid = vlanAssignPortGetDefaultVlan(number);
    if (assigned == 0 && (result == 1 || result == 2)) {
        if (!assign_f(port, vid))
            return refuse_f(&attached->reason, PA_REASON_INVALID_VLAN);
        attached->vlanAfter = port->vlanAfter;
        return 1;
    }
    if ((result == 1 || result == 2) && vid == wanted)
        return 1;
    if (attached->portStatus == PA_STATUS_AUTHORISED && !othersAuthorised_f(port, attached)) {
        paVlanRevert(port);
        port->vlanState = PA_VLAN_STATE_OWN;
        result = paRadiusVlanGet(tunnels, 0, number, &vid);
        if (result == 2)
            vid = vlanAssignPortGetDefaultVlan(number);
        if ((result == 1 || result == 2) && assign_f(port, vid)) {
            attached->vlanAfter = port->vlanAfter;
            return 1;
        }
        return refuse_f(&attached->reason, PA_REASON_CONFLICTING_VLAN);
    }
    if (attached->secureVlan == PA_OFF) {
        attached->vlanAfter = current;
        return 1;
    }
    return refuse_f(&attached->reason, PA_REASON_CONFLICTING_VLAN);
}
