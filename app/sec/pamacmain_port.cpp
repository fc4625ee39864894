// What MAC-based authentication programs in the switch for a port: the
// authorised entries of its supplicants, the port's own state (open, or
// only authorised sources with unknown ones shown to the CPU), the flush of
// what it learned, and the port's VLAN while supplicants hold it assigned.
#include "pamacint.h"
#include "swiportauth.h"
#include "swiportflush.h"
#include "vlan.h"

namespace {

bool anySuppWantsVlanAssign_f(const pamacPortT *port)
{
    for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
        if (supp->vlanAssignment != PA_OFF)
            return true;
    }
    return false;
}

}  // namespace

int32_t pamacPortAuthSet(const pamacPortT *port, uint32_t authorise, uint32_t forceAuth, const uint8_t *mac)
{
    if (port == nullptr || port->isEth != 0)
        return 0;
    if (mac != nullptr)
        return switchPortAuthMacSet(port->portNumber, 0, authorise, 0, forceAuth != 0 ? 1 : 0, mac);
    // A port that is not open passes only its authorised stations and
    // shows the CPU every other source, so that it can be learned.
    switchPortAuthLearnSet(port->portNumber, authorise != 0 ? 0 : 1);
    return switchPortAuthMacSet(port->portNumber, 1, authorise, authorise, 1, nullptr);
}

void pamacPortAddrFlush(absPortNumT port)
{
    switchPortFlush(port, 0);
    switchPortAuthMacRemove(port, nullptr);
}

void pamacPortAuthMacRemove(absPortNumT port, const uint8_t *mac)
{
    switchPortAuthMacRemove(port, mac);
}

uint32_t pamacPortVlanGet(const pamacPortT *port)
{
    return port->isEth != 0 ? 0 : vlanAssignPortGetVlan(port->portNumber);
}

const char *pamacVlanNameGet(uint32_t vid)
{
    return paVlanNameGet(vid);
}

void pamacPortVlanRelease(pamacPortT *port)
{
    if (port->isEth != 0)
        return;
    if (port->vlanAssigned != 0) {
        if (vlanAssignPortRevert(port->portNumber) == 0) {
            // Still marked assigned: the next release tries again.
            pamacLogMessage(__LINE__, PA_LOG_SUBTYPE_PAE, 7, PA_MSG_INTERNAL_ERROR, PAMAC_ERROR_VLAN_REVERT);
            return;
        }
        port->vlanAssigned = 0;
    }
    if (port->vlanAssignment == PA_OFF && !anySuppWantsVlanAssign_f(port) && port->vlanAssignEnabledHere != 0) {
        vlanAssignPortDisable(port->portNumber);
        port->vlanAssignEnabledHere = 0;
    }
}
