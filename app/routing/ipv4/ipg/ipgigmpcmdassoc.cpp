// CREATE, DESTROY, ADD and DELETE IP IGMP: the static group associations
// and their ports.
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgigmp.h"
#include "ipgigmpcmd.h"
#include "ipgip.h"
#include "user.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t WARNING_f = UTL_MSG_SEVERITY_WARNING;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_BAD_INTERFACE_f = 4;
constexpr uint32_t MSG_NOT_FOUND_f = 61;
constexpr uint32_t MSG_EXISTS_f = 63;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_TYPE_UNKNOWN_f = 262;
constexpr uint32_t MSG_PAIR_f = 395;
constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr const char *ASSOCIATION_f = "Specified IGMP association";
constexpr const char *NOT_IN_VLAN_f = "These ports do not belong to the interface";
constexpr const char *LOGICAL_f =
    "static IGMP associations are made on an IP interface, not on one of its logical interfaces";
constexpr uint32_t LOCAL_SCOPE_LAST_f = 0xE00000FF;  // 224.0.0.255
constexpr uint32_t CLASS_D_MASK_f = 0xF0000000;
constexpr uint32_t CLASS_D_f = 0xE0000000;

// The command's interface, checked as every association command does.
struct targetT {
    uint32_t ifId;
    uint32_t number;
    uint32_t ipIntIndex;
    bool vlan;
    switchPortMapT vlanPorts;  // the VLAN's ports, for a VLAN interface
};

// The logical interface must exist (common message 4) and have an IP
// interface index (message 262). An association belongs to the IP
// interface as a whole: a logical interface other than the first is
// refused.
bool target_f(cmdContextT *context, const ipgIgmpCmdParamsT *params, targetT *target)
{
    if (ipgIgmpCmdWholeInterface(context, params, LOGICAL_f) == 0)
        return false;
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(params->ifId, params->logNumber, &logInt) == 0 || logInt == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_BAD_INTERFACE_f);
        return false;
    }
    target->ipIntIndex = ipIntGetIndexByIfId(params->ifId);
    if (target->ipIntIndex == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_TYPE_UNKNOWN_f);
        return false;
    }
    target->ifId = params->ifId;
    target->number = params->logNumber;
    target->vlan = ipIfIdType(params->ifId) == IP_IF_TYPE_VLAN;
    target->vlanPorts = switchPortMapT{};
    if (target->vlan) {
        vlanKeyT key{};
        key.vid = ipIfIdNumber(params->ifId);
        vlanGetAllPorts(&key, &target->vlanPorts);
    }
    return true;
}

// Refuses a non-empty set with message 395 naming its ports; 1 when empty.
bool portsNone_f(const cmdContextT *context, const switchPortMapT *ports, const char *text)
{
    if (switchPortMapIsEmpty(ports) != 0)
        return true;
    char list[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(ports, list, sizeof list);
    ipgCmdMsg(context, ERROR_f, MSG_PAIR_f, text, list);
    return false;
}

// The given ports outside the VLAN.
switchPortMapT outside_f(const switchPortMapT *ports, const switchPortMapT *vlanPorts)
{
    switchPortMapT outside = *ports;
    switchPortMapSubtract(vlanPorts, &outside);
    return outside;
}

bool required_f(cmdContextT *context, const ipgIgmpCmdParamsT *params, bool withPort, const char *text)
{
    const bool given = params->valued[IGMP_P_DESTINATION] != 0 && params->present[IGMP_P_INTERFACE] != 0 &&
                       (!withPort || params->present[IGMP_P_PORT] != 0);
    if (!given)
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, text);
    return given;
}

// ADD and DELETE: the checks they share, up to the association's ports.
bool portsCommand_f(cmdContextT *context, const ipgIgmpCmdParamsT *params, const char *vlanOnly, targetT *target,
                    switchPortMapT *current)
{
    if (userSecurityOfficerCheck(context) == 0 ||
        !required_f(context, params, true, "DESTINATION, INTERFACE and PORT") || !target_f(context, params, target))
        return false;
    if (!target->vlan) {
        ipgCmdMsg(context, ERROR_f, MSG_PAIR_f, "Invalid interface", vlanOnly);
        return false;
    }
    if (igmpStaticPortsGet(current, target->ifId, params->destination, IGMP_FILTER_NONE) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, ASSOCIATION_f);
        return false;
    }
    return true;
}

}  // namespace

int32_t ipgIgmpCmdAssocCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    if (!required_f(context, params, false, "DESTINATION and INTERFACE"))
        return 0;
    const uint32_t group = params->destination;
    if ((group & CLASS_D_MASK_f) != CLASS_D_f) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "a valid multicast address");
        return 0;
    }
    if (group <= LOCAL_SCOPE_LAST_f) {
        ipgCmdMsg(context, ERROR_f, MSG_PAIR_f, "Invalid address", "cannot use any 224.0.0.x address");
        return 0;
    }
    targetT target{};
    if (!target_f(context, params, &target))
        return 0;
    if (igmpStaticFind(target.ifId, group, IGMP_FILTER_NONE) != nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_EXISTS_f, ASSOCIATION_f);
        return 0;
    }
    const bool portGiven = params->present[IGMP_P_PORT] != 0;
    switchPortMapT ports{};
    if (!target.vlan) {
        if (portGiven)
            ipgCmdMsg(context, WARNING_f, MSG_PAIR_f, "Can only specify ports for VLAN interfaces",
                      "PORT parameter ignored");
    } else if (portGiven && params->allPorts == 0) {
        const switchPortMapT outside = outside_f(&params->ports, &target.vlanPorts);
        if (!portsNone_f(context, &outside, NOT_IN_VLAN_f))
            return 0;
        ports = params->ports;
    }
    // No ports (or ALL): the association covers every member port.
    if (igmpStaticCreate(target.ifId, group, &ports) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, "no room for another static IGMP association");
        return 0;
    }
    igmpStaticApply(target.ipIntIndex, target.ifId, target.number, &ports, group);
    igmpTimerStart();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgIgmpCmdAssocDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    targetT target{};
    if (!required_f(context, params, false, "DESTINATION and INTERFACE") || !target_f(context, params, &target))
        return 0;
    const uint32_t group = params->destination;
    switchPortMapT ports{};
    if (igmpStaticPortsGet(&ports, target.ifId, group, IGMP_FILTER_NONE) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, ASSOCIATION_f);
        return 0;
    }
    igmpStaticRemove(target.ipIntIndex, target.number, &ports, group, target.ifId);
    igmpStaticDestroy(target.ifId, group);
    igmpTimerStart();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgIgmpCmdAssocPortsAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    targetT target{};
    switchPortMapT current{};
    if (!portsCommand_f(context, params, "can only add static IGMP ports to a VLAN interface", &target, &current))
        return 0;
    const switchPortMapT given = params->allPorts != 0 ? target.vlanPorts : params->ports;
    const switchPortMapT outside = outside_f(&given, &target.vlanPorts);
    if (!portsNone_f(context, &outside, NOT_IN_VLAN_f))
        return 0;
    switchPortMapT already{};
    switchPortMapAnd(&given, &current, &already);
    if (!portsNone_f(context, &already, "These ports already belong to the static association"))
        return 0;
    switchPortMapT joined{};
    switchPortMapOr(&current, &given, &joined);
    igmpStaticPortsSet(target.ifId, params->destination, &joined);
    igmpStaticApply(target.ipIntIndex, target.ifId, target.number, &given, params->destination);
    igmpTimerStart();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgIgmpCmdAssocPortsDelete(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    targetT target{};
    switchPortMapT current{};
    if (!portsCommand_f(context, params, "can only remove static IGMP ports from a VLAN interface", &target,
                        &current))
        return 0;
    const switchPortMapT going = params->allPorts != 0 ? current : params->ports;
    const switchPortMapT missing = outside_f(&going, &current);
    if (!portsNone_f(context, &missing, "These ports were not found in the static association"))
        return 0;
    switchPortMapT kept = current;
    switchPortMapSubtract(&going, &kept);
    igmpStaticPortsSet(target.ifId, params->destination, &kept);
    igmpStaticRemove(target.ipIntIndex, target.number, &going, params->destination, target.ifId);
    igmpTimerStart();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}
