// ADD VLAN PORT, DELETE VLAN PORT and SET VLAN PORT FRAME: membership and
// tagging changes by command, after their checks.
#include "user.h"
#include "utlmsg.h"
#include "utlstr.h"
#include "vlancmdint.h"
#include "vlancmdparam.h"

namespace {

// The VLAN the command names; ALL is refused with 274.
vlanRecordT *commandVlan_f(uint32_t out)
{
    const vlanKeyT &key = vlanCmdParams_g.key;
    if (utlStringCaseCompare(key.name, "ALL") == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ALL_VLANS);
        return nullptr;
    }
    vlanRecordT *vlan = vlanListFind(&key);
    if (vlan == nullptr)
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN);
    return vlan;
}

// The opening of the three commands: the privilege check, the VLAN and
// its ports; nullptr after a refusal.
vlanRecordT *opening_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return nullptr;
    const uint32_t out = vlanCmdOut(context);
    vlanRecordT *vlan = commandVlan_f(out);
    if (vlan == nullptr)
        return nullptr;
    if (vlanCmdGiven(VLAN_PAR_PORT) && switchPortMapIsEmpty(&vlanCmdParams_g.ports) == 0)
        return vlan;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_REQUIRED, "PORT");
    return nullptr;
}

}  // namespace

int32_t vlanCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    vlanRecordT *vlan = opening_f(context);
    if (vlan == nullptr)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    const vlanCmdParamsT &params = vlanCmdParams_g;
    const uint32_t tagged = params.frame == VLAN_FRAME_TAGGED ? 1 : 0;
    const uint32_t uplink = vlanCmdGiven(VLAN_PAR_UPLINK) ? 1 : 0;
    if (vlan->isNested != 0 && tagged != 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ALLOWED_VLAN, "NESTED");
        return 0;
    }
    if (vlanCmdPortAddCheck(vlan, &params.ports, tagged, uplink, &params, out) == 0)
        return 0;
    if (vlanAddPorts(vlan, &params.ports, tagged, uplink, out, 1, 0) == 0)
        return 0;
    if (vlan->isNested != 0) {
        switchPortMapMerge(&params.ports,
                           params.nestedType == VLAN_NESTED_CORE ? &vlan->corePorts : &vlan->customerPorts);
    }
    return vlanCmdSuccess(context);
}

int32_t vlanCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    vlanRecordT *vlan = opening_f(context);
    if (vlan == nullptr)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    const switchPortMapT &ports = vlanCmdParams_g.ports;
    if (vlanCmdPortDeleteCheck(vlan, &ports, out) == 0)
        return 0;
    if (vlanDeletePorts(vlan, &ports, out, 1, 0) == 0)
        return 0;
    switchPortMapSubtract(&ports, &vlan->corePorts);
    switchPortMapSubtract(&ports, &vlan->customerPorts);
    return vlanCmdSuccess(context);
}

int32_t vlanCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    vlanRecordT *vlan = opening_f(context);
    if (vlan == nullptr)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    if (vlan->isNested != 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ALLOWED_VLAN, "nested");
        return 0;
    }
    const uint32_t tagged = vlanCmdParams_g.frame == VLAN_FRAME_TAGGED ? 1 : 0;
    if (vlanCmdPortFrameCheck(vlan, &vlanCmdParams_g.ports, tagged, out) == 0)
        return 0;
    vlanPortsTaggingChange(vlan, &vlanCmdParams_g.ports, tagged, out);
    return vlanCmdSuccess(context);
}
