// The RADIUS server's answer to a MAC-based request: handed to the
// supplicant's backend machine, an Accept first moving the port to the VLAN
// the answer names (or refused when that VLAN cannot be used).
#include "pamacint.h"
#include "vlan.h"

namespace {

pamacSuppT *suppOfSession_f(uintptr_t sessionId)
{
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->enabled == 0)
            continue;
        for (pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
            if (supp->sessionId != PA_SESSION_NONE && supp->sessionId == sessionId)
                return supp;
        }
    }
    return nullptr;
}

uint32_t refuse_f(pamacSuppT *supp, uint32_t reason)
{
    supp->reason = reason;
    return 0;
}

uint32_t assigned_f(pamacSuppT *supp, pamacPortT *port)
{
    supp->postVlan = vlanAssignPortGetVlan(port->portNumber);
    port->vlanAssigned = 1;
    return 1;
}

}  // namespace

uint32_t pamacVlanAssign(pamacSuppT *supp, const utlQueueT *tunnels)
{
    pamacPortT *port = supp->port;
    absPortNumT number = 0;
    if (port->isEth != 0 || switchPortFindByIfIndex(port->ifIndex, &number) == 0)
        return 0;
    const uint32_t current = vlanAssignPortGetVlan(number);
    const uint32_t reference = port->authorisedCount != 0 ? current : vlanAssignPortGetAssignedVlan(number);
    supp->preVlan = current;
    supp->postVlan = current;
    uint32_t vid = 0;
    uint32_t result = paRadiusVlanGet(tunnels, reference, number, &vid);
    if (result == 2)
        vid = vlanAssignPortGetDefaultVlan(number);
    if (result == 3)
        return refuse_f(supp, PA_REASON_INVALID_VLAN);
    if (reference == 0) {
        if (vlanAssignPortAssign(number, vid) == 0)
            return refuse_f(supp, PA_REASON_INVALID_VLAN);
        return assigned_f(supp, port);
    }
    if (result != 4 && vid == reference) {
        supp->postVlan = reference;
        return 1;
    }
    // A reauthentication of the port's only authorised supplicant may move
    // the port; any other supplicant must agree with the VLAN in force.
    if (supp->authPortStatus == PA_STATUS_AUTHORISED && port->authorisedCount == 1) {
        vlanAssignPortRevert(number);
        port->vlanAssigned = 0;
        result = paRadiusVlanGet(tunnels, 0, number, &vid);
        if (result == 2)
            vid = vlanAssignPortGetDefaultVlan(number);
        if ((result == 1 || result == 2) && vlanAssignPortAssign(number, vid) != 0)
            return assigned_f(supp, port);
        return refuse_f(supp, PA_REASON_CONFLICTING_VLAN);
    }
    if (supp->secureVlan != PA_OFF)
        return refuse_f(supp, PA_REASON_CONFLICTING_VLAN);
    supp->postVlan = reference;
    return 1;
}

void pamacRadiusResult(uintptr_t sessionId, uint32_t result, const utlQueueT *tunnels)
{
    pamacSuppT *supp = suppOfSession_f(sessionId);
    if (supp == nullptr)
        return;
    switch (result) {
    case PAMAC_RADIUS_ACCEPT:
        if (supp->port->isEth != 0 || supp->vlanAssignment == PA_OFF || pamacVlanAssign(supp, tunnels) != 0) {
            supp->reason = PA_REASON_SERVER_AUTH;
            supp->serverAccept = 1;
        } else {
            supp->serverReject = 1;
        }
        break;
    case PAMAC_RADIUS_REJECT:
        supp->serverReject = 1;
        supp->reason = PA_REASON_SERVER_REJECT;
        break;
    case PAMAC_RADIUS_NO_ANSWER:
        supp->serverTimeout = 1;
        supp->reason = PA_REASON_SERVER_TIMEOUT;
        break;
    default:
        break;
    }
    pamacBackendRun(supp, 0);
}
