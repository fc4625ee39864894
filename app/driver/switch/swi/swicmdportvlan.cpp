// ENABLE and DISABLE SWITCH PORT ... VLAN: the listed ports taken out of a
// VLAN (or each of their VLANs) by the administrator and back, with ingress
// filtering following: on while a port is out of a VLAN, off again after.
#include <strings.h>

#include "swicmd.h"
#include "swiportvlan.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_TOGETHER = 261;
constexpr uint32_t MSG_NOT_VLAN_MEMBER = 428;
constexpr uint32_t VID_SLOTS = 4096;

bool allVlans_f()
{
    return !switchCmdValued(SWITCH_P_VLAN) ||
           (switchCmd_g.vlanByNumber == 0 && strcasecmp(switchCmd_g.vlanName, "ALL") == 0);
}

// The port is a member of the named VLAN (any VLAN passes with ALL).
bool member_f(absPortNumT port)
{
    return allVlans_f() || vlanIsPortTagged(switchCmd_g.vid, port) != 0 ||
           vlanIsPortUntagged(switchCmd_g.vid, port) != 0;
}

// The VLANs the command names for the port: the one given, or each of the port's.
template <typename actionT>
bool eachVid_f(absPortNumT port, actionT action)
{
    if (!allVlans_f())
        return action(switchCmd_g.vid);
    static uint32_t vids[VID_SLOTS];
    const uint32_t count = vlanGetVidsOfPort(port, vids);
    for (uint32_t i = 0; i < count && i < VID_SLOTS; ++i) {
        if (!action(vids[i]))
            return false;
    }
    return true;
}

}  // namespace

bool switchCmdPortVlanRefused(const cmdContextT *context, bool withLink)
{
    const char *other = switchCmdValued(SWITCH_P_FLOW)             ? "FLOW"
                        : switchCmdGiven(SWITCH_P_AUTOMDI)         ? "AUTOMDI"
                        : switchCmd_g.egressQueueCount != 0        ? "EGRESSQUEUE"
                        : withLink && switchCmdValued(SWITCH_P_LINK) ? "LINK"
                                                                   : nullptr;
    if (other != nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOGETHER, "VLAN", other);
        return true;
    }
    return !switchCmdEachPort([context](absPortNumT port, const switchPortT *record) {
        if (member_f(port))
            return true;
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_VLAN_MEMBER, record->displayNum);
        return false;
    });
}

int32_t switchCmdPortVlanSet(cmdContextT *context, uint32_t enable)
{
    // Ring protection may hold a port out: then nothing changes.
    if (enable != 0 && !switchCmdEachPort([context](absPortNumT port, const switchPortT *) {
            return eachVid_f(port, [context, port](uint32_t vid) {
                return switchPortVlanEnableAllowed(port, vid, SWITCH_VLAN_REASON_ADMIN, context->handle,
                                                   UTL_MSG_SEVERITY_ERROR) != 0;
            });
        }))
        return 0;
    switchCmdEachPort([context, enable](absPortNumT port, const switchPortT *) {
        return eachVid_f(port, [context, enable, port](uint32_t vid) {
            // The administrator's own record of what they took out, which the configuration writes.
            switchPortMapT *user = switchVlanUserDisabledMapGet(vid);
            if (enable != 0) {
                switchPortVlanEnable(port, vid, SWITCH_VLAN_REASON_ADMIN, context->handle);
                if (user != nullptr)
                    switchPortMapRemovePort(user, port);
            } else {
                switchPortVlanDisable(port, vid, SWITCH_VLAN_REASON_ADMIN, context->handle);
                if (user != nullptr)
                    switchPortMapAddPort(user, port);
            }
            return true;
        });
    });
    if (enable != 0)
        switchPortMapIngressFilterDisable(&switchCmd_g.portMap, context->handle);
    else
        switchPortMapIngressFilterEnable(&switchCmd_g.portMap, context->handle);
    switchCmdSuccess(context);
    return 1;
}
