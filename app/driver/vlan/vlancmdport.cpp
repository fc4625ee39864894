// ADD VLAN PORT, DELETE VLAN PORT and SET VLAN PORT FRAME: membership and
// tagging changes by command, after their checks.
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"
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

// The opening of the three commands: the privilege check and the VLAN;
// nullptr after a refusal.
vlanRecordT *vlanOpening_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return nullptr;
    return commandVlan_f(vlanCmdOut(context));
}

// The ports a membership command needs; false after message 59.
bool portsGiven_f(uint32_t out)
{
    if (vlanCmdGiven(VLAN_PAR_PORT) && switchPortMapIsEmpty(&vlanCmdParams_g.ports) == 0)
        return true;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_REQUIRED, "PORT");
    return false;
}

vlanRecordT *opening_f(cmdContextT *context)
{
    vlanRecordT *vlan = vlanOpening_f(context);
    return vlan != nullptr && portsGiven_f(vlanCmdOut(context)) ? vlan : nullptr;
}

// The rule forms of ADD and DELETE; -1 when the command is not one.
int32_t ruleForm_f(cmdContextT *context, bool add)
{
    if (!vlanCmdRuleGiven())
        return -1;
    vlanRecordT *vlan = vlanOpening_f(context);
    if (vlan == nullptr)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    const bool withPorts = vlanCmdGiven(VLAN_PAR_PORT);
    if (vlanCmdRuleFormCheck(out, withPorts) == 0 || (withPorts && !portsGiven_f(out)))
        return 0;
    if (withPorts)
        return add ? vlanCmdAddPortRule(context, vlan) : vlanCmdDeletePortRule(context, vlan);
    if (!add)
        return vlanCmdDeleteRule(context, vlan);
    return vlanCmdRuleValueCheck(out) != 0 ? vlanCmdAddRule(context, vlan) : 0;
}

// ADD VLAN PORT NESTEDTYPE: a core port joins tagged, a customer port
// untagged, after the hardware took their roles.
bool addNested_f(vlanRecordT *vlan, uint32_t out)
{
    const vlanCmdParamsT &params = vlanCmdParams_g;
    if (params.nestedType != VLAN_NESTED_CUSTOMER && params.nestedType != VLAN_NESTED_CORE) {
        utlPrint(VLAN_CONSOLE, "ERROR: nested type not recognised\r\n");
        return false;
    }
    const uint32_t tagged = params.nestedType == VLAN_NESTED_CORE ? 1 : 0;
    if (vlanCmdPortAddCheck(vlan, &params.ports, tagged, 0, VLAN_TYPE_PORT, &params, out) == 0)
        return false;
    if (vlanNestedPortsAdd(vlan, &params.ports, params.nestedType, out) == 0) {
        vlanInternalError(out, "Hardware error adding nested port(s)");
        return false;
    }
    return vlanAddPorts(vlan, &params.ports, tagged, 0, out, 1, 0) != 0;
}

}  // namespace

int32_t vlanCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (const int32_t done = ruleForm_f(context, true); done >= 0)
        return done;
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
    if (params.nestedType != VLAN_NESTED_NONE)
        return addNested_f(vlan, out) ? vlanCmdSuccess(context) : 0;
    if (vlanCmdPortAddCheck(vlan, &params.ports, tagged, uplink, VLAN_TYPE_PORT, &params, out) == 0)
        return 0;
    if (vlanAddPorts(vlan, &params.ports, tagged, uplink, out, 1, 0) == 0)
        return 0;
    return vlanCmdSuccess(context);
}

int32_t vlanCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (const int32_t done = ruleForm_f(context, false); done >= 0)
        return done;
    vlanRecordT *vlan = opening_f(context);
    if (vlan == nullptr)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    const switchPortMapT &ports = vlanCmdParams_g.ports;
    if (vlanCmdPortDeleteCheck(vlan, &ports, VLAN_TYPE_PORT, &vlanCmdParams_g, out) == 0)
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
