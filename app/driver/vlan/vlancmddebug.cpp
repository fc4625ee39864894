// ENABLE, DISABLE and SHOW VLAN DEBUG: each VLAN's packet debugging, where
// its output goes and for how long.
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlstr.h"
#include "vlancmdint.h"
#include "vlancmdparam.h"

namespace {

constexpr uint32_t CMSG_VALUE_REQUIRED = 10;
constexpr uint32_t CMSG_NO_VALUE = 5;
constexpr uint32_t MODE_COLUMN = 26;
constexpr uint32_t RULE_WIDTH = 76;

// The opening of ENABLE and DISABLE; false after its refusal.
bool opening_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return false;
    const uint32_t out = vlanCmdOut(context);
    if (!vlanCmdGiven(VLAN_PAR_DEBUG)) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_REQUIRED, "DEBUG");
        return false;
    }
    const vlanKeyT &key = vlanCmdParams_g.key;
    if (key.vid == 0 && key.name[0] == '\0') {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, CMSG_VALUE_REQUIRED, "VLAN");
        return false;
    }
    return true;
}

// Calls fn for every VLAN the command names.
template <typename Fn>
void forVlans_f(Fn fn)
{
    const vlanKeyT &key = vlanCmdParams_g.key;
    if (utlStringCaseCompare(key.name, "ALL") != 0) {
        vlanRecordT *vlan = vlanListFind(&key);
        if (vlan != nullptr)
            fn(vlan);
        return;
    }
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext)
        fn(vlan);
}

void rule_f(uint32_t out)
{
    utlPrint(out, "  %r\r\n", '-', RULE_WIDTH);
}

}  // namespace

int32_t vlanCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (!opening_f(context))
        return 0;
    const vlanCmdParamsT &params = vlanCmdParams_g;
    const uint32_t output = vlanCmdGiven(VLAN_PAR_OUTPUT) ? params.output : vlanCmdOut(context);
    forVlans_f([&](vlanRecordT *vlan) {
        vlan->debugFlags |= params.debug;
        vlan->debugOutput = output;
        if (vlanCmdGiven(VLAN_PAR_TIMEOUT)) {
            vlan->debugTimeout = params.timeout;
            if (params.timeout != 0) {
                utlTimerTimeoutSet(&vlan->debugTimer, params.timeout);
                utlTimerStart(&vlan->debugTimer);
            } else {
                utlTimerStop(&vlan->debugTimer);
            }
        } else if (vlan->debugTimeout != 0) {
            utlTimerTimeoutSet(&vlan->debugTimer, vlan->debugTimeout);
            utlTimerStart(&vlan->debugTimer);
        }
    });
    return vlanCmdSuccess(context);
}

int32_t vlanCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (!opening_f(context))
        return 0;
    const uint32_t modes = vlanCmdParams_g.debug;
    forVlans_f([&](vlanRecordT *vlan) { vlan->debugFlags &= ~modes; });
    return vlanCmdSuccess(context);
}

int32_t vlanCmdShowDebug(cmdContextT *context)
{
    const uint32_t out = vlanCmdOut(context);
    if (vlanCmdParams_g.key.vid != 0 || vlanCmdParams_g.key.name[0] != '\0') {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, CMSG_NO_VALUE, "VLAN");
        return 0;
    }
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        utlPrint(out, "\r\n  Vlan      Enabled Debug Modes       Output     Timeout\r\n");
        rule_f(out);
        utlPrint(out, "  Vlan%U  ", vlan->vid, -4);
        if (vlan->debugFlags == 0) {
            utlPrint(out, "None\r\n");
            rule_f(out);
            continue;
        }
        uint32_t column = 0;
        if ((vlan->debugFlags & VLAN_DEBUG_PKT) != 0) {
            utlPrint(out, "PKT");
            column = 3;
        }
        utlPrint(out, "%r%U", ' ', MODE_COLUMN - column, vlan->debugOutput, -11);
        if (vlan->debugTimeout != 0)
            utlPrint(out, "%U\r\n", vlan->debugTimeout, -10);
        else
            utlPrint(out, "None\r\n");
        rule_f(out);
    }
    return 1;
}
