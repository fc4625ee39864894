// Whether a port may take a port authentication role: MAC-based
// authentication is not on it, and an authenticator port is in one VLAN,
// outside spanning tree, in no trunk but one LACP made, and learns freely.
#include <strings.h>

#include "pacmdint.h"
#include "stp.h"
#include "swi.h"
#include "vlan.h"
#include "vlancmdint.h"

namespace {

constexpr uint32_t TRUNK_NAME_MAX = 17;
constexpr char LACP_TRUNK_PREFIX_f[] = "lacp";

uint32_t refuse_f(utlPrintHandleT handle, uint32_t number)
{
    paCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number);
    return 0;
}

}  // namespace

uint32_t paCmdPortAuthenticatorCheck(uint32_t ifIndex, utlPrintHandleT handle)
{
    absPortNumT port = 0;
    if (switchPortFindByIfIndex(ifIndex, &port) == 0)
        return 1;
    if (vlanCountVlansOfPort(port) >= 2)
        return refuse_f(handle, PA_MSG_MULTIPLE_VLAN);
    // Spanning tree's states 0 and 5 both mean the port is outside it.
    const uint32_t state = stpPortStateMaxGet(port);
    if (state != STP_PORT_STATE_DISABLED && state != STP_PORT_STATE_STP_DISABLED)
        return refuse_f(handle, PA_MSG_STP_PORT);
    char trunk[TRUNK_NAME_MAX + 1] = {};
    if (switchPortGetTrunkName(port, trunk, sizeof trunk) != 0 &&
        strncasecmp(trunk, LACP_TRUNK_PREFIX_f, sizeof LACP_TRUNK_PREFIX_f - 1) != 0)
        return refuse_f(handle, PA_MSG_TRUNK_MEMBER);
    if (paPortLearningIdle(port) == 0)
        return refuse_f(handle, PA_MSG_LEARNING);
    return 1;
}

uint32_t paCmdPortEnableCheck(uint32_t ifIndex, const paCmdParamsT *block, utlPrintHandleT handle)
{
    if (pamacPortEnabledGet(ifIndex) != 0)
        return refuse_f(handle, PA_MSG_MAC_BASED_PORT);
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    if (type == PA_ROLE_AUTHENTICATOR || type == PA_ROLE_BOTH)
        return paCmdPortAuthenticatorCheck(ifIndex, handle);
    return 1;
}

bool paCmdGuestVlanCheck(const cmdContextT *context, const paCmdParamsT *block, absPortNumT port)
{
    if (!paCmdGiven(block, PA_P_GUESTVLAN) || block->guestVid == 0)
        return true;
    const vlanRecordT *vlan = vlanGetValidVlanPt(block->guestVid);
    switchPortMapT map{};
    switchPortMapAddPort(&map, port);
    if (vlan != nullptr && vlanCmdPortAddCheck(vlan, &map, 0, 0, 0, nullptr, context->handle) != 0)
        return true;
    paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_GUEST_INVALID, paVlanNameGet(block->guestVid));
    return false;
}
