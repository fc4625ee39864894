// SHOW VLAN and SHOW VLAN PORT: the settings, members and attachments of
// one VLAN or of all, and the VLANs of each port.
#include "sysmod.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlstr.h"
#include "vlancmdint.h"
#include "vlancmdparam.h"

namespace {

constexpr uint32_t RULE_WIDTH = 75;
constexpr uint32_t ATTACH_RULE_WIDTH = 67;

struct portTextT {
    char text[SWITCH_PORT_STRING_LIMIT];
};

void portList_f(uint32_t out, const switchPortMapT *map, uint32_t indent)
{
    portTextT buffer;
    switchMakePortString(map, buffer.text, sizeof buffer.text);
    utlPrintWordWrap(out, buffer.text, indent, UTL_WRAP_COMMA);
}

void portLine_f(uint32_t out, const char *format, uint32_t dots, const switchPortMapT *map)
{
    portTextT buffer;
    switchMakePortString(map, buffer.text, sizeof buffer.text);
    utlPrint(out, format, '.', dots, buffer.text);
}

bool hasRules_f(const vlanRecordT *vlan)
{
    return vlan->subnetRules != nullptr || vlan->protocolRules != nullptr || vlan->macRules != nullptr ||
           vlan->limitedProtocolRules != nullptr;
}

void mirrorLine_f(uint32_t out, const vlanRecordT *vlan)
{
    utlPrint(out, " Mirror port %r ", '.', 8);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (vlan->vid == VLAN_DEFAULT_VID && switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortIsMirrorPort(port) != 0) {
            utlPrint(out, "%P \r\n", vlanPortDisplay(port));
            return;
        }
    }
    utlPrint(out, "None\r\n");
}

void attachments_f(uint32_t out, const vlanRecordT *vlan)
{
    utlPrint(out, " Attachments:\r\n");
    utlPrint(out, " Module           Protocol         Format    Discrim     MAC address\r\n");
    utlPrint(out, " %r\r\n", '-', ATTACH_RULE_WIDTH);
    bool any = false;
    for (const vlanAttachmentT *attachment : vlan->protocolSlots) {
        if (attachment == nullptr)
            continue;
        any = true;
        const char *module =
            attachment->moduleId < MODULE_COUNT && moduleNames_g[attachment->moduleId] != nullptr
                ? moduleNames_g[attachment->moduleId]
                : "";
        utlPrint(out, " %w", module, 16);
        utlPrint(out, " %w", attachment->displayName != nullptr ? attachment->displayName : "", 16);
        const uint32_t encap = attachment->encapsulation < 4 ? attachment->encapsulation : 0;
        const vlanDiscrimEntryT *entry = attachment->discrimEntry;
        switch (encap) {
        case VLAN_ENCAP_ETHII:
            utlPrint(out, " %w  ", vlanFormatName(VLAN_ENCAP_ETHII), 8);
            if (vlan->ethIIDiscrim.allFlag != 0 || entry == nullptr)
                utlPrint(out, "all         ");
            else
                utlPrint(out, "%x        ", entry->value, 4);
            break;
        case VLAN_ENCAP_SAP:
            utlPrint(out, " %w  ", vlanFormatName(VLAN_ENCAP_SAP), 8);
            if (vlan->llcDiscrim.allFlag != 0 || entry == nullptr)
                utlPrint(out, "all         ");
            else
                utlPrint(out, "%x          ", entry->value, 2);
            break;
        case VLAN_ENCAP_SNAP:
            utlPrint(out, "%w  ", vlanFormatName(VLAN_ENCAP_SNAP), 8);
            if (vlan->snapDiscrim.allFlag != 0 || entry == nullptr)
                utlPrint(out, "all         ");
            else
                utlPrint(out, "%x%x  ", entry->value, 6, static_cast<uint32_t>(entry->protocolId), 4);
            break;
        default:
            utlPrint(out, " %w  ", vlanFormatName(VLAN_ENCAP_NETWARERAW), 8);
            break;
        }
        utlPrint(out, "   -\r\n");
    }
    if (!any)
        utlPrint(out, "   -                 -               -          -           -\r\n");
    utlPrint(out, " %r\r\n", '-', ATTACH_RULE_WIDTH);
}

void detail_f(uint32_t out, const vlanRecordT *vlan)
{
    utlPrint(out, " Name %r %s\r\n", '.', 15, vlan->name);
    utlPrint(out, " Identifier %r %u\r\n", '.', 9, vlan->vid);
    utlPrint(out, " Status %r %s\r\n", '.', 13, vlan->isStatic != 0 ? "static" : "dynamic");
    if (vlanHwClassifyReady_g != 0)
        utlPrint(out, " Type %r %s\r\n", '.', 15, vlanTypeName(vlan->type));
    utlPrint(out, " Private %r %s\r\n", '.', 12, vlan->isPrivate != 0 ? "Yes" : "No");
    utlPrint(out, " Nested %r %s\r\n", '.', 13, vlan->isNested != 0 ? "Yes" : "No");
    switchPortMapT configured = vlan->untaggedPorts;
    vlanAssignPortConfiguredMap(vlan->vid, &configured);
    if (switchPortMapEqual(&configured, &vlan->untaggedPorts) != 0) {
        utlPrint(out, " Untagged ports %r ", '.', 5);
        portList_f(out, &vlan->untaggedPorts, 22);
    } else {
        utlPrint(out, " Untagged Ports \r\n");
        utlPrint(out, "   Configured %r ", '.', 7);
        portList_f(out, &configured, 19);
        utlPrint(out, "   Actual %r ", '.', 11);
        portList_f(out, &vlan->untaggedPorts, 17);
    }
    utlPrint(out, " Tagged ports %r ", '.', 7);
    portList_f(out, &vlan->taggedPorts, 22);
    if (vlan->isPrivate != 0) {
        portLine_f(out, " Uplink Ports %r %s\r\n", 7, &vlan->uplinkPorts);
        portLine_f(out, " Private Ports %r %s\r\n", 6, &vlan->privatePorts);
    }
    if (vlan->isNested != 0) {
        portLine_f(out, " Core ports %r %s\r\n", 9, &vlan->corePorts);
        portLine_f(out, " Customer ports %r %s\r\n", 5, &vlan->customerPorts);
    }
    if (vlan->type != VLAN_TYPE_PORT) {
        utlPrint(out, " Associations");
        if (!hasRules_f(vlan)) {
            utlPrint(out, " %r Port only\r\n", '.', 7);
        } else {
            utlPrint(out, ":\r\n");
            vlanShowRules(out, vlan);
        }
    }
    if (vlanHwClassifyReady_g != 0 && vlan->portAssocMap != nullptr) {
        utlPrint(out, " Port associations %r ", '.', 2);
        portList_f(out, vlan->portAssocMap, 22);
    }
    const switchPortMapT members = vlanMembers(vlan);
    switchPortMapT disabled{};
    vlanForEachPort(&members, [&](absPortNumT port) {
        if (switchPortIsEnabled(port) == 0 || switchPortIsVlanDisabled(port, vlan->vid) != 0)
            switchPortMapAddPort(&disabled, port);
    });
    utlPrint(out, " Disabled Ports %r ", '.', 5);
    portList_f(out, &disabled, 22);
    utlPrint(out, " Spanning Tree %r %s\r\n", '.', 6, vlan->stpName);
    switchPortMapT trunked{};
    switchPortMapTrunkMembersGet(vlan->vid, &members, &trunked);
    portLine_f(out, " Trunk ports %r %s\r\n", 8, &trunked);
    mirrorLine_f(out, vlan);
    attachments_f(out, vlan);
}

void portDetail_f(uint32_t out, absPortNumT port, const vlanRecordT *shownVlan)
{
    // An assigned port shows its assigned VLAN under that VLAN and under
    // its configured one, with both names, and nothing under any other.
    const vlanRecordT *vlan = shownVlan;
    if (const uint32_t assigned = vlanAssignPortGetAssignedVlan(port); assigned != 0) {
        const uint32_t configured = vlanAssignPortGetDefaultVlan(port);
        if (shownVlan->vid != assigned && shownVlan->vid != configured)
            return;
        vlan = vlanGetVlanPt(assigned);
        if (vlan == nullptr)
            return;
        utlPrint(out, "   Assigned VLAN Name %r %s\r\n", '.', 12, vlan->name);
        if (const vlanRecordT *home = vlanGetVlanPt(configured); home != nullptr)
            utlPrint(out, "   Configured VLAN Name %r %s\r\n", '.', 10, home->name);
    } else {
        utlPrint(out, "   VLAN Name %r %s\r\n", '.', 21, vlan->name);
    }
    utlPrint(out, "   Type %r %s\r\n", '.', 26, vlanTypeName(vlan->type));
    if (vlan->isNested != 0 && switchPortMapIsMember(&vlan->customerPorts, port) != 0)
        utlPrint(out, "   Nestedtype %r %s\r\n", '.', 20, "CUSTOMER");
    else if (vlan->isNested != 0 && switchPortMapIsMember(&vlan->corePorts, port) != 0)
        utlPrint(out, "   Nestedtype %r %s\r\n", '.', 20, "CORE");
    if (vlan->isPrivate != 0)
        utlPrint(out, "   Port Type %r %s\r\n", '.', 21,
                 switchPortMapIsMember(&vlan->uplinkPorts, port) != 0 ? "Uplink" : "Private");
    utlPrint(out, "   Outgoing packets %r ", '.', 14);
    if (switchPortMapIsMember(&vlan->taggedPorts, port) != 0) {
        utlPrint(out, "tagged\r\n\r\n");
        return;
    }
    utlPrint(out, "untagged\r\n");
    const bool associated = vlan->portAssocMap != nullptr && switchPortMapIsMember(vlan->portAssocMap, port) != 0;
    utlPrint(out, "   Associations");
    if (!hasRules_f(vlan)) {
        utlPrint(out, " %r %s\r\n", '.', 18, associated ? "Port only" : "None");
    } else {
        utlPrint(out, ":\r\n");
        vlanShowPortRules(out, port, vlan);
    }
    utlPrint(out, "   Port association %r %s\r\n\r\n", '.', 14, associated ? "Yes" : "No");
}

bool allVlans_f()
{
    return !vlanCmdGiven(VLAN_PAR_VLAN) || (vlanCmdParams_g.key.name[0] == '\0' && vlanCmdParams_g.key.vid == 0) ||
           utlStringCaseCompare(vlanCmdParams_g.key.name, "ALL") == 0;
}

int32_t showPorts_f(uint32_t out)
{
    const vlanCmdParamsT &params = vlanCmdParams_g;
    const bool showAll = params.portsAll != 0 || switchPortMapIsEmpty(&params.ports) != 0;
    if (allVlans_f()) {
        utlPrint(out, "\r\n VLAN Port Information\r\n%r\r\n", '-', RULE_WIDTH);
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
            if (!showAll && switchPortMapIsMember(&params.ports, port) == 0)
                continue;
            utlPrint(out, " Port %r %P\r\n", '.', 26, vlanPortDisplay(port));
            for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
                const switchPortMapT members = vlanMembers(vlan);
                if (switchPortMapIsMember(&members, port) != 0)
                    portDetail_f(out, port, vlan);
            }
        }
        utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
        return 1;
    }
    const vlanRecordT *vlan = vlanListFind(&params.key);
    if (vlan == nullptr) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN);
        return 0;
    }
    // The members, with the ports configured here and assigned elsewhere.
    switchPortMapT members = vlanMembers(vlan);
    switchPortMapT configured = members;
    vlanAssignPortConfiguredMap(vlan->vid, &configured);
    switchPortMapMerge(&configured, &members);
    const switchPortMapT &shown = showAll ? members : params.ports;
    if (!showAll) {
        switchPortMapT outside = params.ports;
        switchPortMapSubtract(&members, &outside);
        absPortNumT first = SWITCH_PORT_NONE;
        vlanForEachPort(&outside, [&](absPortNumT port) {
            if (first == SWITCH_PORT_NONE)
                first = port;
        });
        if (first != SWITCH_PORT_NONE) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_PORT_NOT_MEMBER, vlanPortDisplay(first));
            return 0;
        }
    }
    utlPrint(out, "\r\n VLAN Port Information\r\n%r\r\n", '-', RULE_WIDTH);
    bool printed = false;
    vlanForEachPort(&shown, [&](absPortNumT port) {
        utlPrint(out, " Port %r %P\r\n", '.', 26, vlanPortDisplay(port));
        portDetail_f(out, port, vlan);
        printed = true;
    });
    if (!printed)
        utlPrint(out, " VLAN has no ports\r\n");
    utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
    return 1;
}

}  // namespace

const char *vlanTypeName(uint32_t type)
{
    static constexpr const char *NAMES[VLAN_TYPE_COUNT] = {"Port-based",     "Limited protocol-based",
                                                           "MAC address-based", "Protocol-based",
                                                           "IP subnet-based", "Multiple Type"};
    return NAMES[type < VLAN_TYPE_COUNT ? type : VLAN_TYPE_PORT];
}

const char *vlanFormatName(uint32_t encapsulation)
{
    static constexpr const char *NAMES[4] = {"Ethernet", "802.2   ", "SNAP    ", "Novell  "};
    return NAMES[encapsulation < 4 ? encapsulation : VLAN_ENCAP_NETWARERAW];
}

int32_t vlanCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = vlanCmdOut(context);
    if (vlanCmdGiven(VLAN_PAR_DEBUG))
        return vlanCmdShowDebug(context);
    if (vlanCmdGiven(VLAN_PAR_PORT))
        return showPorts_f(out);
    if (allVlans_f()) {
        utlPrint(out, "\r\n VLAN Information\r\n%r\r\n", '-', RULE_WIDTH);
        // VID by VID from the table, at the session's pace: a VLAN another
        // session destroys while this display waits is not visited.
        for (uint32_t vid = 0; vid < VLAN_VID_LIMIT; vid++) {
            const vlanRecordT *vlan = vlanTable_g[vid];
            if (vlan == nullptr)
                continue;
            detail_f(out, vlan);
            utlPrint(out, "\r\n");
            if (cmdOutputPace(out) == 0)
                break;
        }
        utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
        return 1;
    }
    const vlanRecordT *vlan = vlanListFind(&vlanCmdParams_g.key);
    if (vlan == nullptr) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN);
        return 0;
    }
    utlPrint(out, "\r\n VLAN Information\r\n%r\r\n", '-', RULE_WIDTH);
    detail_f(out, vlan);
    utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
    return 1;
}
