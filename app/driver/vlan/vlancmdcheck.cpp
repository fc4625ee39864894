// The checks of the VLAN membership commands: what an addition, a deletion
// or a change of tagging would break, refused with the port it names
// before anything changes.
#include <cstring>

#include "pa.h"
#include "utlmsg.h"
#include "utlstr.h"
#include "vlancmdint.h"
#include "zolt.h"

namespace {

constexpr uint32_t TRUNK_NAME_SIZE = 16;

// The first port of the map for which fn is true, or SWITCH_PORT_NONE.
template <typename Fn>
absPortNumT firstPort_f(const switchPortMapT *ports, Fn fn)
{
    absPortNumT found = SWITCH_PORT_NONE;
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (found == SWITCH_PORT_NONE && fn(port))
            found = port;
    });
    return found;
}

// Refuses with the numbered message naming the port (and the extra value) when one is found.
bool refused_f(absPortNumT port, uint32_t out, uint32_t number, uint32_t extra = 0)
{
    if (port == SWITCH_PORT_NONE)
        return false;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, number, vlanPortDisplay(port), extra);
    return true;
}

bool untaggedAnywhere_f(absPortNumT port, const vlanRecordT *except)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan != except && switchPortMapIsMember(&vlan->untaggedPorts, port) != 0)
            return true;
    }
    return false;
}

bool taggedInOtherStatic_f(absPortNumT port, const vlanRecordT *except)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan != except && vlan->isStatic != 0 && switchPortMapIsMember(&vlan->taggedPorts, port) != 0)
            return true;
    }
    return false;
}

bool taggedAnywhere_f(absPortNumT port)
{
    return taggedInOtherStatic_f(port, nullptr);
}

// The VLAN other than `except` (and other than the default VLAN when
// skipDefault) for which fn holds, or nullptr.
template <typename Fn>
const vlanRecordT *otherVlan_f(const vlanRecordT *except, bool skipDefault, Fn fn)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan != except && !(skipDefault && vlan->vid == VLAN_DEFAULT_VID) && fn(vlan))
            return vlan;
    }
    return nullptr;
}

uint32_t nestedCheck_f(const vlanRecordT *vlan, const switchPortMapT *ports, const vlanCmdParamsT *params,
                       uint32_t out)
{
    const bool typeGiven = params->nestedType != VLAN_NESTED_NONE;
    if (vlan->isNested == 0 && typeGiven) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ALLOWED_VLAN, "non-nested");
        return 0;
    }
    if (vlan->isNested != 0 && !typeGiven) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_REQUIRED, "NESTEDTYPE");
        return 0;
    }
    if (!typeGiven)
        return 1;
    const bool core = params->nestedType == VLAN_NESTED_CORE;
    // A core port carries tags only: no rule classifies onto it.
    if (core && (params->present[VLAN_PAR_PROTOCOL] != 0 || params->present[VLAN_PAR_SUBNET] != 0)) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ALLOWED_PORT, "NESTEDTYPE");
        return 0;
    }
    const vlanRecordT *clash = otherVlan_f(nullptr, true, [&](const vlanRecordT *other) {
        return switchPortMapIntersects(core ? &other->customerPorts : &other->corePorts, ports) != 0;
    });
    if (clash != nullptr) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ALLOWED_PORT, core ? "CUSTOMER" : "NESTED");
        return 0;
    }
    return 1;
}

// The ports of a ring's control VLAN are the ring's own.
bool ringControlRefused_f(const vlanRecordT *vlan, uint32_t out)
{
    if (zoltApiIsControlVlan(vlan->vid) == 0)
        return false;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_RING_CONTROL, vlan->vid);
    return true;
}

uint32_t privateCheck_f(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t uplink, uint32_t out)
{
    if (uplink != 0) {
        if (vlan->isPrivate == 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_PRIVATE, vlan->vid);
            return 0;
        }
        if (switchPortMapIsEmpty(&vlan->uplinkPorts) == 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_HAS_UPLINK, vlan->vid);
            return 0;
        }
        const vlanRecordT *holder = nullptr;
        const absPortNumT privatePort = firstPort_f(ports, [&](absPortNumT port) {
            holder = otherVlan_f(nullptr, false, [&](const vlanRecordT *other) {
                return other->isPrivate != 0 && switchPortMapIsMember(&other->privatePorts, port) != 0;
            });
            return holder != nullptr;
        });
        if (refused_f(privatePort, out, VLAN_MSG_PRIVATE_PORT, holder != nullptr ? holder->vid : 0))
            return 0;
        if (switchPortMapCountPorts(ports) > 1) {
            // Several uplink ports are one trunk group, exactly.
            const absPortNumT first = firstPort_f(ports, [](absPortNumT) { return true; });
            char name[TRUNK_NAME_SIZE] = {};
            bool oneGroup = switchPortGetTrunkName(first, name, sizeof name) != 0;
            vlanForEachPort(ports, [&](absPortNumT port) {
                char other[TRUNK_NAME_SIZE] = {};
                if (switchPortGetTrunkName(port, other, sizeof other) == 0 || std::strcmp(name, other) != 0)
                    oneGroup = false;
            });
            absPortNumT cursor = SWITCH_PORT_START;
            absPortNumT port = 0;
            while (oneGroup && switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
                char other[TRUNK_NAME_SIZE] = {};
                if (switchPortMapIsMember(ports, port) == 0 && switchPortGetTrunkName(port, other, sizeof other) != 0 &&
                    std::strcmp(name, other) == 0)
                    oneGroup = false;
            }
            if (!oneGroup) {
                vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_UPLINK_TRUNK);
                return 0;
            }
        }
        return 1;
    }
    if (vlan->isPrivate != 0) {
        if (switchPortMapIsEmpty(&vlan->uplinkPorts) != 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_UPLINK, vlan->vid);
            return 0;
        }
        const vlanRecordT *holder = nullptr;
        const absPortNumT uplinkPort = firstPort_f(ports, [&](absPortNumT port) {
            holder = otherVlan_f(nullptr, false, [&](const vlanRecordT *other) {
                return other->isPrivate != 0 && switchPortMapIsMember(&other->uplinkPorts, port) != 0;
            });
            return holder != nullptr;
        });
        return refused_f(uplinkPort, out, VLAN_MSG_UPLINK_PORT, holder != nullptr ? holder->vid : 0) ? 0 : 1;
    }
    const vlanRecordT *holder = nullptr;
    const absPortNumT member = firstPort_f(ports, [&](absPortNumT port) {
        holder = otherVlan_f(vlan, false, [&](const vlanRecordT *other) {
            const switchPortMapT members = vlanMembers(other);
            return other->isPrivate != 0 && switchPortMapIsMember(&members, port) != 0;
        });
        return holder != nullptr;
    });
    return refused_f(member, out, VLAN_MSG_IN_PRIVATE, holder != nullptr ? holder->vid : 0) ? 0 : 1;
}

// Ports under VLAN port assignment join a VLAN untagged, by port only.
uint32_t assignedCheck_f(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t uplink,
                         uint32_t kind, uint32_t out)
{
    const absPortNumT enabled =
        firstPort_f(ports, [](absPortNumT port) { return vlanAssignPortIsEnabled(port) != 0; });
    if (enabled == SWITCH_PORT_NONE)
        return 1;
    const char *why = nullptr;
    if (tagged != 0)
        why = "not be tagged";
    else if (vlan->isNested != 0)
        why = "not be added to a nested VLAN";
    else if (uplink != 0)
        why = "not be an uplink port";
    else if (vlanIsPortClassificationOnly(vlan->vid) == 0 || kind != VLAN_TYPE_PORT)
        why = "only be added to a Port classification VLAN";
    if (why == nullptr)
        return 1;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ASSIGNED_PORT, vlanPortDisplay(enabled), why);
    return 0;
}

}  // namespace

uint32_t vlanCmdTrunkCheck(const switchPortMapT *ports, uint32_t out)
{
    uint32_t allowed = 1;
    vlanForEachPort(ports, [&](absPortNumT port) {
        char name[TRUNK_NAME_SIZE] = {};
        if (allowed == 0 || switchPortGetTrunkName(port, name, sizeof name) == 0 || utlStrNCaseCmp(name, "lacp", 4) == 0)
            return;
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT other = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &other) != 0) {
            char otherName[TRUNK_NAME_SIZE] = {};
            if (switchPortMapIsMember(ports, other) == 0 &&
                switchPortGetTrunkName(other, otherName, sizeof otherName) != 0 && std::strcmp(name, otherName) == 0) {
                vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_TRUNK, name);
                allowed = 0;
                return;
            }
        }
    });
    return allowed;
}

uint32_t vlanCmdPortAddCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged,
                             uint32_t uplink, uint32_t kind, const vlanCmdParamsT *params, uint32_t out)
{
    if (params != nullptr && nestedCheck_f(vlan, ports, params, out) == 0)
        return 0;
    if (vlan->isStatic == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_DYNAMIC);
        return 0;
    }
    const bool byRule = kind == VLAN_TYPE_PROTOCOL || kind == VLAN_TYPE_SUBNET;
    if (byRule && vlan->assocPresent[kind] == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_WRONG_KIND, vlanRuleKindKeyword(kind));
        return 0;
    }
    // Rules name existing rules whatever the addition (nothing is found to
    // put the ports on otherwise).
    if (byRule && (params == nullptr || vlanCmdRuleSelectionCheck(vlan, kind, params, out) == 0))
        return 0;
    switchPortMapT configured = vlan->untaggedPorts;
    vlanAssignPortConfiguredMap(vlan->vid, &configured);
    const bool ruleChecked = tagged == 0 && vlanHwClassifyReady_g != 0;
    const absPortNumT member = firstPort_f(ports, [&](absPortNumT port) {
        return switchPortMapIsMember(&vlan->taggedPorts, port) != 0 ||
               (!ruleChecked && switchPortMapIsMember(&configured, port) != 0);
    });
    if (refused_f(member, out, VLAN_MSG_PORT_BELONGS))
        return 0;
    if (ruleChecked) {
        uint32_t allowed = 1;
        vlanForEachPort(ports, [&](absPortNumT port) {
            if (allowed != 0 && vlanCmdPortRuleAddCheck(vlan, port, kind, params, out) == 0)
                allowed = 0;
        });
        if (allowed == 0)
            return 0;
    }
    if (tagged == 0 && byRule) {
        if (refused_f(firstPort_f(ports, [](absPortNumT port) { return !untaggedAnywhere_f(port, nullptr); }), out,
                      VLAN_MSG_NEEDS_PORT_RULE))
            return 0;
    } else if (tagged == 0) {
        const vlanRecordT *holder = nullptr;
        const absPortNumT associated = firstPort_f(ports, [&](absPortNumT port) {
            holder = otherVlan_f(nullptr, true, [&](const vlanRecordT *other) {
                if (other->portAssocMap == nullptr)
                    return false;
                // A port assigned there is configured elsewhere.
                switchPortMapT configuredAssoc = *other->portAssocMap;
                vlanAssignPortConfiguredMap(other->vid, &configuredAssoc);
                return switchPortMapIsMember(&configuredAssoc, port) != 0;
            });
            return holder != nullptr;
        });
        if (associated != SWITCH_PORT_NONE) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_PORT_RULE, vlanPortDisplay(associated), holder->name);
            return 0;
        }
    }
    absPortNumT twoStps = SWITCH_PORT_NONE;
    if (switchStpLimitEnabledGet() == 0 && vlanPortInOtherStp(vlan->stpName, ports, tagged, &twoStps) != 0 &&
        refused_f(twoStps, out, VLAN_MSG_TWO_STPS))
        return 0;
    if (vlanCmdTrunkCheck(ports, out) == 0)
        return 0;
    if (refused_f(firstPort_f(ports, [](absPortNumT port) { return switchPortIsMirrorPort(port) != 0; }), out,
                  VLAN_MSG_MIRROR))
        return 0;
    // An authenticator port carries one VLAN only.
    if (tagged != 0 && portAuthPortMapHasAuthenticator(ports) != 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_AUTHENTICATOR);
        return 0;
    }
    if (assignedCheck_f(vlan, ports, tagged, uplink, kind, out) == 0)
        return 0;
    if (privateCheck_f(vlan, ports, uplink, out) == 0)
        return 0;
    if (ringControlRefused_f(vlan, out))
        return 0;
    // A ring port blocks by VLAN, which a running spanning tree would undo.
    return stpVlanInEnabledInstance(vlan->vid) != 0 &&
                   refused_f(firstPort_f(ports, [](absPortNumT port) { return zoltApiIsRingPort(port) != 0; }), out,
                             VLAN_MSG_RING_PORT_STP)
               ? 0
               : 1;
}

uint32_t vlanCmdPortDeleteCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t kind,
                                const vlanCmdParamsT *params, uint32_t out)
{
    if (vlan->isStatic == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_DYNAMIC);
        return 0;
    }
    const bool byRule = kind == VLAN_TYPE_PROTOCOL || kind == VLAN_TYPE_SUBNET;
    if (byRule) {
        if (vlan->assocPresent[kind] == 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_WRONG_KIND, vlanRuleKindKeyword(kind));
            return 0;
        }
        const bool empty = kind == VLAN_TYPE_PROTOCOL ? vlan->protocolRules == nullptr : vlan->subnetRules == nullptr;
        if (empty) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_RULES, vlanRuleKindKeyword(kind));
            return 0;
        }
        if (params == nullptr || vlanCmdRuleSelectionCheck(vlan, kind, params, out) == 0)
            return 0;
    }
    switchPortMapT configured = vlan->untaggedPorts;
    vlanAssignPortConfiguredMap(vlan->vid, &configured);
    const absPortNumT outside = firstPort_f(ports, [&](absPortNumT port) {
        return switchPortMapIsMember(&configured, port) == 0 && switchPortMapIsMember(&vlan->taggedPorts, port) == 0;
    });
    if (refused_f(outside, out, VLAN_MSG_PORT_NOT_MEMBER))
        return 0;
    // An untagged port leaves what the command names: its rules, or its
    // port association (a port only rules hold has none to leave).
    uint32_t allowed = 1;
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (allowed != 0 && switchPortMapIsMember(&configured, port) != 0 &&
            vlanCmdPortRuleDeleteCheck(vlan, port, kind, params, out) == 0)
            allowed = 0;
    });
    if (allowed == 0)
        return 0;
    if (byRule)
        return vlanCmdTrunkCheck(ports, out);
    const absPortNumT stranded = firstPort_f(ports, [&](absPortNumT port) {
        if (switchPortMapIsMember(&vlan->taggedPorts, port) != 0)
            return !untaggedAnywhere_f(port, nullptr) && !taggedInOtherStatic_f(port, vlan) &&
                   vlanPortIsNestedMember(port) == 0 && vlan->isPrivate == 0;
        // The default VLAN's untagged ports go nowhere else.
        return vlan->vid == VLAN_DEFAULT_VID && !taggedAnywhere_f(port);
    });
    if (refused_f(stranded, out, VLAN_MSG_NO_STATIC))
        return 0;
    if (vlanCmdTrunkCheck(ports, out) == 0)
        return 0;
    if (switchPortMapIntersects(ports, &vlan->uplinkPorts) != 0 && switchPortMapIsEmpty(&vlan->privatePorts) == 0) {
        switchPortMapT left = vlan->privatePorts;
        switchPortMapSubtract(ports, &left);
        if (switchPortMapIsEmpty(&left) == 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_HAS_PRIVATE, vlan->vid);
            return 0;
        }
    }
    return ringControlRefused_f(vlan, out) ? 0 : 1;
}

uint32_t vlanCmdPortFrameCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged,
                               uint32_t out)
{
    if (vlan->isStatic == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_DYNAMIC);
        return 0;
    }
    if (tagged == 0) {
        if (refused_f(firstPort_f(ports, [&](absPortNumT port) {
                          return switchPortMapIsMember(&vlan->taggedPorts, port) == 0;
                      }),
                      out, VLAN_MSG_NOT_TAGGED))
            return 0;
        if (refused_f(firstPort_f(ports, [](absPortNumT port) { return untaggedAnywhere_f(port, nullptr); }), out,
                      VLAN_MSG_UNTAGGED_ELSEWHERE))
            return 0;
        return ringControlRefused_f(vlan, out) ? 0 : 1;
    }
    if (const absPortNumT enabled =
            firstPort_f(ports, [](absPortNumT port) { return vlanAssignPortIsEnabled(port) != 0; });
        enabled != SWITCH_PORT_NONE) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ASSIGNED_PORT, vlanPortDisplay(enabled), "not be tagged");
        return 0;
    }
    if (refused_f(firstPort_f(ports, [&](absPortNumT port) {
                      return switchPortMapIsMember(&vlan->untaggedPorts, port) == 0;
                  }),
                  out, VLAN_MSG_NOT_UNTAGGED))
        return 0;
    const absPortNumT unassociated = firstPort_f(ports, [&](absPortNumT port) {
        return vlan->portAssocMap == nullptr || switchPortMapIsMember(vlan->portAssocMap, port) == 0;
    });
    if (unassociated != SWITCH_PORT_NONE) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ON_RULE, vlanPortDisplay(unassociated),
                "Port VLAN classification");
        return 0;
    }
    // A tagged port is classified by its tag only: no rule may hold it, and
    // no other VLAN may have it untagged.
    if (refused_f(firstPort_f(ports, [&](absPortNumT port) { return vlanRulesNamePort(vlan, port) != 0; }), out,
                  VLAN_MSG_RULE_PORT_ONLY))
        return 0;
    if (refused_f(firstPort_f(ports, [&](absPortNumT port) { return untaggedAnywhere_f(port, vlan); }), out,
                  VLAN_MSG_UNTAGGED_ONE_VLAN))
        return 0;
    return ringControlRefused_f(vlan, out) ? 0 : 1;
}
