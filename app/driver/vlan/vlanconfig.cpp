// The VLAN section of a saved configuration: the VLANs as CREATE VLAN
// lines with their classification rules, then their members and the ports
// on their rules as ADD, SET and DELETE VLAN PORT lines that rebuild the
// same membership when run in order.
#include "ipv6mldcfg.h"
#include "utllayout.h"
#include "utlprint.h"
#include "vlancmdint.h"

namespace {

struct portTextT {
    char text[SWITCH_PORT_STRING_LIMIT];
};

// The map's port text; false when it names no port.
bool portText_f(const switchPortMapT *map, portTextT *buffer)
{
    buffer->text[0] = '\0';
    if (switchPortMapIsEmpty(map) != 0)
        return false;
    switchMakePortStringIncDormant(map, buffer->text, sizeof buffer->text, SWITCH_SCOPE_PLAIN);
    return buffer->text[0] != '\0';
}

// A VLAN's creation line; a VLAN made private and nested by one command
// gets both keywords, so that the line makes it again.
void createWrite_f(uint32_t out, const vlanRecordT *vlan)
{
    if (vlan->vid == VLAN_DEFAULT_VID)
        return;
    utlPrint(out, "create %z=\"%s\" %z=%u", "VLAN", vlan->name, "VID", vlan->vid);
    if (vlan->isPrivate != 0)
        utlPrint(out, " %z", "PRIVATE");
    if (vlan->isNested != 0)
        utlPrint(out, " %z", "NESTED");
    utlPrint(out, "\r\n");
}

// The protocol and subnet rules of a VLAN (onPorts false), or which ports
// are on each (onPorts true; a private VLAN's uplink ports on their own line).
void rulesWrite_f(uint32_t out, const vlanRecordT *vlan, bool onPorts)
{
    // Each rule line: the lead, then the rule itself.
    const auto lines = [&](const switchPortMapT *map, auto &&rule) {
        if (!onPorts) {
            utlPrint(out, "add %z=\"%u\" ", "VLAN", vlan->vid);
            rule();
            utlPrint(out, "\r\n");
            return;
        }
        for (const bool uplink : {true, false}) {
            if (uplink && vlan->isPrivate == 0)
                continue;
            switchPortMapT ports = *map;
            if (vlan->isPrivate != 0) {
                switchPortMapT uplinks{};
                switchPortMapAnd(map, &vlan->uplinkPorts, &uplinks);
                if (uplink)
                    ports = uplinks;
                else
                    switchPortMapSubtract(&uplinks, &ports);
            }
            portTextT buffer;
            if (!portText_f(&ports, &buffer))
                continue;
            utlPrint(out, "add %z=\"%u\" %z=%s ", "VLAN", vlan->vid, "PORT", buffer.text);
            rule();
            if (uplink)
                utlPrint(out, " %z", "UPLINK");
            if (vlan->isNested != 0)
                utlPrint(out, " %z=%s", "NESTEDTYPE", "customer");
            utlPrint(out, "\r\n");
        }
    };
    for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
        lines(rule->rule.portMap, [&] {
            utlPrint(out, "%z=%I", "SUBNET", rule->rule.subnet, 0u);
            if (!onPorts)
                utlPrint(out, " %z=%I", "MASK", rule->rule.mask, 0u);
        });
    }
    for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next) {
        char value[VLAN_PROTOCOL_TEXT_SIZE];
        vlanProtocolValueText(&rule->rule, value);
        lines(rule->rule.portMap, [&] { utlPrint(out, "%z=%s", "PROTOCOL", value); });
    }
}

void nestedPortsWrite_f(uint32_t out, const vlanRecordT *vlan)
{
    portTextT buffer;
    if (vlan->portAssocMap != nullptr && portText_f(vlan->portAssocMap, &buffer))
        utlPrint(out, "add vlan=\"%u\" port=%s nestedtype=customer\r\n", vlan->vid, buffer.text);
    if (portText_f(&vlan->corePorts, &buffer))
        utlPrint(out, "add vlan=\"%u\" port=%s nestedtype=core\r\n", vlan->vid, buffer.text);
}

void untaggedWrite_f(uint32_t out, const vlanRecordT *vlan)
{
    portTextT buffer;
    if (vlan->isPrivate != 0 && switchPortMapIsEmpty(&vlan->taggedPorts) == 0) {
        switchPortMapT uplinks = vlan->taggedPorts;
        switchPortMapSubtract(&vlan->dynTaggedPorts, &uplinks);
        switchPortMapT only{};
        switchPortMapAnd(&uplinks, &vlan->uplinkPorts, &only);
        if (portText_f(&only, &buffer))
            utlPrint(out, "add %z=\"%u\" %z=%s %z=%z %z\r\n", "VLAN", vlan->vid, "PORT", buffer.text, "FRAME",
                     "TAGGED", "UPLINK");
    }
    if (vlan->vid == VLAN_DEFAULT_VID || vlan->portAssocMap == nullptr)
        return;
    // The untagged members come from the port association, without the
    // ports that port assignment placed here.
    switchPortMapT ports = *vlan->portAssocMap;
    vlanAssignPortConfiguredMap(vlan->vid, &ports);
    switchPortMapSubtract(&vlan->dynUntaggedPorts, &ports);
    if (vlan->isPrivate != 0) {
        switchPortMapT uplinks{};
        switchPortMapAnd(&ports, &vlan->uplinkPorts, &uplinks);
        if (portText_f(&uplinks, &buffer))
            utlPrint(out, "add %z=\"%u\" %z=%s %z\r\n", "VLAN", vlan->vid, "PORT", buffer.text, "UPLINK");
        switchPortMapSubtract(&vlan->uplinkPorts, &ports);
    }
    if (portText_f(&ports, &buffer))
        utlPrint(out, "add %z=\"%u\" %z=%s\r\n", "VLAN", vlan->vid, "PORT", buffer.text);
}

void taggedWrite_f(uint32_t out, const vlanRecordT *vlan)
{
    if (vlan->vid == VLAN_DEFAULT_VID || vlan->isNested != 0 || switchPortMapIsEmpty(&vlan->taggedPorts) != 0)
        return;
    switchPortMapT ports = vlan->taggedPorts;
    switchPortMapSubtract(&vlan->dynTaggedPorts, &ports);
    if (vlan->isPrivate != 0)
        switchPortMapSubtract(&vlan->uplinkPorts, &ports);
    portTextT buffer;
    if (portText_f(&ports, &buffer))
        utlPrint(out, "add %z=\"%u\" %z=%s %z=%z\r\n", "VLAN", vlan->vid, "PORT", buffer.text, "FRAME", "TAGGED");
}

bool untaggedSomewhere_f(absPortNumT port)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (switchPortMapIsMember(&vlan->untaggedPorts, port) != 0)
            return true;
    }
    return false;
}

// The default VLAN's lines: ports tagged there, and the ports that are in
// it nowhere (deleted after the other VLANs took them).
void defaultWrite_f(uint32_t out)
{
    const vlanRecordT *vlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (vlan == nullptr)
        return;
    switchPortMapT configured = vlan->untaggedPorts;
    vlanAssignPortConfiguredMap(VLAN_DEFAULT_VID, &configured);
    switchPortMapT added{};
    switchPortMapT set{};
    switchPortMapT deleted{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&configured, port) != 0 || switchPortIsMirrorPort(port) != 0)
            continue;
        const bool taggedHere = switchPortMapIsMember(&vlan->taggedPorts, port) != 0;
        if (!untaggedSomewhere_f(port)) {
            if (taggedHere)
                switchPortMapAddPort(&set, port);
            else if (vlanPortIsNestedMember(port) == 0 && vlanPortIsPrivateMember(port) == 0)
                switchPortMapAddPort(&deleted, port);
        } else if (taggedHere) {
            switchPortMapAddPort(&added, port);
        }
    }
    portTextT buffer;
    if (vlan->isPrivate != 0) {
        switchPortMapT uplinks{};
        switchPortMapAnd(&added, &vlan->uplinkPorts, &uplinks);
        if (portText_f(&uplinks, &buffer)) {
            utlPrint(out, "add %z=\"%u\" %z=%s %z=%z %z\r\n", "VLAN", 1u, "PORT", buffer.text, "FRAME", "TAGGED",
                     "UPLINK");
            switchPortMapSubtract(&uplinks, &added);
        }
    }
    if (portText_f(&added, &buffer))
        utlPrint(out, "add %z=\"%u\" %z=%s %z=%z\r\n", "VLAN", 1u, "PORT", buffer.text, "FRAME", "TAGGED");
    if (portText_f(&set, &buffer))
        utlPrint(out, "set %z=\"%u\" %z=%s %z=%z\r\n", "VLAN", 1u, "PORT", buffer.text, "FRAME", "TAGGED");
    if (portText_f(&deleted, &buffer))
        utlPrint(out, "delete %z=\"%u\" %z=%s\r\n", "VLAN", 1u, "PORT", buffer.text);
}

}  // namespace

void vlanConfigWrite(uint16_t handle, uint8_t pass)
{
    const uint32_t out = handle;
    const bool general = pass == 0 || pass == 1;
    const bool ports = pass == 0 || pass == 2;
    printConfigHeader(out, pass == 2 ? "VLAN port" : "VLAN general");
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->isStatic == 0)
            continue;
        if (general) {
            createWrite_f(out, vlan);
            rulesWrite_f(out, vlan, false);
        }
        if (!ports)
            continue;
        if (vlan->isNested != 0)
            nestedPortsWrite_f(out, vlan);
        else
            untaggedWrite_f(out, vlan);
    }
    // The MLD snooping commands are this module's: their section follows the general part.
    if (general)
        mldSnoopConfigWrite(out, pass);
    if (!ports)
        return;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->isStatic == 0 || vlan->vid == VLAN_DEFAULT_VID)
            continue;
        taggedWrite_f(out, vlan);
        rulesWrite_f(out, vlan, true);
    }
    defaultWrite_f(out);
    if (const vlanRecordT *vlan = vlanGetVlanPt(VLAN_DEFAULT_VID); vlan != nullptr)
        rulesWrite_f(out, vlan, true);
}
