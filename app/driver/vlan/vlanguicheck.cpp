// The checks the web GUI's VLAN forms run before they build a command: may
// these ports be added, deleted or change their tagging, and may a rule of
// the VLAN go. Lighter than the command checks (no dynamic, rule, nested
// or private checks: the command itself makes those); refusals go to the
// GUI on handle 9.
#include "utlmsg.h"
#include "vlancmdint.h"
#include "vlangui.h"

namespace {

vlanRecordT *vlanOfVid_f(uint32_t vid)
{
    vlanKeyT key{};
    key.vid = vid;
    return vlanListFind(&key);
}

switchPortMapT configured_f(const vlanRecordT *vlan)
{
    switchPortMapT map = vlan->untaggedPorts;
    vlanAssignPortConfiguredMap(vlan->vid, &map);
    return map;
}

// Refuses with the message naming the first port of the map for which fn
// holds; nothing is printed on VLAN_SILENT.
template <typename Fn>
bool refused_f(const switchPortMapT *ports, uint32_t out, uint32_t number, Fn fn)
{
    absPortNumT found = SWITCH_PORT_NONE;
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (found == SWITCH_PORT_NONE && fn(port))
            found = port;
    });
    if (found == SWITCH_PORT_NONE)
        return false;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, number, vlanPortDisplay(found));
    return true;
}

// A VLAN other than `except` for which fn holds.
template <typename Fn>
bool anyOther_f(const vlanRecordT *except, Fn fn)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan != except && fn(vlan))
            return true;
    }
    return false;
}

bool untaggedAnywhere_f(absPortNumT port)
{
    return anyOther_f(nullptr, [&](const vlanRecordT *v) { return switchPortMapIsMember(&v->untaggedPorts, port) != 0; });
}

// The VLAN of the VID and the ports of the text: false after the refusal.
bool formOf_f(uint32_t vid, const char *text, vlanRecordT **vlan, switchPortMapT *ports)
{
    *vlan = vlanOfVid_f(vid);
    if (*vlan == nullptr) {
        vlanMsg(VLAN_GUI_HANDLE, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN);
        return false;
    }
    *ports = switchPortMapT{};
    return vlanGuiPortListParse(text != nullptr ? text : "", ports) != 0;
}

}  // namespace

uint32_t vlanGuiPortAddCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t print,
                             uint32_t out)
{
    const uint32_t to = print != 0 ? out : VLAN_SILENT;
    const switchPortMapT configured = configured_f(vlan);
    if (refused_f(ports, to, VLAN_MSG_PORT_BELONGS, [&](absPortNumT port) {
            return switchPortMapIsMember(&configured, port) != 0 || switchPortMapIsMember(&vlan->taggedPorts, port) != 0;
        }))
        return 0;
    if (tagged == 0 && refused_f(ports, to, VLAN_MSG_UNTAGGED_ELSEWHERE, [&](absPortNumT port) {
            return anyOther_f(vlan, [&](const vlanRecordT *other) {
                if (other->vid == VLAN_DEFAULT_VID)
                    return false;
                const switchPortMapT map = configured_f(other);
                return switchPortMapIsMember(&map, port) != 0;
            });
        }))
        return 0;
    if (vlanCmdTrunkCheck(ports, to) == 0)
        return 0;
    return refused_f(ports, to, VLAN_MSG_MIRROR, [](absPortNumT port) { return switchPortIsMirrorPort(port) != 0; })
               ? 0
               : 1;
}

uint32_t vlanGuiPortDeleteCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t print, uint32_t out)
{
    const uint32_t to = print != 0 ? out : VLAN_SILENT;
    const switchPortMapT configured = configured_f(vlan);
    if (refused_f(ports, to, VLAN_MSG_PORT_NOT_MEMBER, [&](absPortNumT port) {
            return switchPortMapIsMember(&configured, port) == 0 && switchPortMapIsMember(&vlan->taggedPorts, port) == 0;
        }))
        return 0;
    const auto taggedElsewhere = [&](absPortNumT port, const vlanRecordT *except) {
        return anyOther_f(except, [&](const vlanRecordT *other) {
            return other->isStatic != 0 && switchPortMapIsMember(&other->taggedPorts, port) != 0;
        });
    };
    if (refused_f(ports, to, VLAN_MSG_NO_STATIC, [&](absPortNumT port) {
            if (switchPortMapIsMember(&vlan->taggedPorts, port) != 0)
                return !untaggedAnywhere_f(port) && !taggedElsewhere(port, vlan);
            return vlan->vid == VLAN_DEFAULT_VID && !taggedElsewhere(port, nullptr);
        }))
        return 0;
    return vlanCmdTrunkCheck(ports, to);
}

uint32_t vlanGuiPortFrameCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t out)
{
    if (tagged == 0) {
        if (refused_f(ports, out, VLAN_MSG_NOT_TAGGED,
                      [&](absPortNumT port) { return switchPortMapIsMember(&vlan->taggedPorts, port) == 0; }))
            return 0;
        return refused_f(ports, out, VLAN_MSG_UNTAGGED_ELSEWHERE, untaggedAnywhere_f) ? 0 : 1;
    }
    const switchPortMapT configured = configured_f(vlan);
    return refused_f(ports, out, VLAN_MSG_NOT_UNTAGGED,
                     [&](absPortNumT port) { return switchPortMapIsMember(&configured, port) == 0; })
               ? 0
               : 1;
}

uint32_t vlanGuiCheckPortList(uint32_t vid, const char *text)
{
    vlanRecordT *vlan = nullptr;
    switchPortMapT ports{};
    if (!formOf_f(vid, text, &vlan, &ports))
        return 0;
    return vlanGuiPortDeleteCheck(vlan, &ports, 1, VLAN_GUI_HANDLE);
}

uint32_t vlanGuiCheckPortFrame(uint32_t vid, const char *text, uint32_t tagged)
{
    vlanRecordT *vlan = nullptr;
    switchPortMapT ports{};
    if (!formOf_f(vid, text, &vlan, &ports))
        return 0;
    return vlanGuiPortFrameCheck(vlan, &ports, tagged, VLAN_GUI_HANDLE);
}

uint32_t vlanGuiCheckPortAdd(uint32_t vid, const char *text, uint32_t tagged)
{
    vlanRecordT *vlan = nullptr;
    switchPortMapT ports{};
    if (!formOf_f(vid, text, &vlan, &ports))
        return 0;
    absPortNumT twoStps = SWITCH_PORT_NONE;
    if (switchStpLimitEnabledGet() == 0 && vlanPortInOtherStp(vlan->stpName, &ports, tagged, &twoStps) != 0 &&
        twoStps != SWITCH_PORT_NONE) {
        vlanMsg(VLAN_GUI_HANDLE, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_TWO_STPS, vlanPortDisplay(twoStps));
        return 0;
    }
    return vlanGuiPortAddCheck(vlan, &ports, tagged, 1, VLAN_GUI_HANDLE);
}

uint32_t vlanGuiAssocRuleGet(uint32_t vid, uint32_t key, uint32_t list)
{
    const vlanRecordT *vlan = vlanOfVid_f(vid);
    if (vlan == nullptr)
        return 0;
    const switchPortMapT *held = nullptr;
    if (list == VLAN_GUI_RULES_SUBNET) {
        const vlanSubnetRuleT *rule = vlan->subnetRules;
        while (rule != nullptr && rule->rule.subnet != key)
            rule = rule->next;
        if (rule == nullptr)
            return 0;
        held = rule->rule.portMap;
    } else if (list == VLAN_GUI_RULES_PROTOCOL) {
        const vlanProtocolRuleT *rule = vlanProtocolRuleAt(vlan, key);
        if (rule == nullptr)
            return 0;
        held = rule->rule.portMap;
    } else {
        return 0;
    }
    return held == nullptr || switchPortMapIsEmpty(held) != 0 ? 1 : 0;
}
