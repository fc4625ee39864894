// The VLAN module's web GUI objects, by page kind: the switch's ports, each
// VLAN with its members, each VLAN's type and port pickers, the protocol
// attachments, the subnet and protocol rules and the port associations.
// Each builder walks the VLANs in VID order and stops when the page engine
// wants no more objects.
#include <cstring>

#include "gui.h"
#include "guiobject.h"
#include "swiguiports.h"
#include "sysmod.h"
#include "utlsprint.h"
#include "vlancmdint.h"
#include "vlangui.h"

namespace {

constexpr uint32_t MODULE = 89;
constexpr uint32_t KIND_SWITCH = 1;
constexpr uint32_t KIND_VLANS = 2;
constexpr uint32_t KIND_TYPES = 3;
constexpr uint32_t KIND_ATTACHMENTS = 4;
constexpr uint32_t KIND_SUBNETS = 5;
constexpr uint32_t KIND_PROTOCOLS = 6;
constexpr uint32_t KIND_PORT_RULES = 9;
// guiEndObject's bit for "no more objects wanted".
constexpr uint32_t GUI_END_STOP = 0x2;
// The 802.2 SAP whose attachment marks a VLAN as carrying spanning tree.
constexpr uint8_t SAP_STP = 0x42;
constexpr uint32_t SHORT_TEXT = 64;

struct portTextT {
    char text[SWITCH_PORT_STRING_LIMIT];
};

void portList_f(uint32_t field, const switchPortMapT *map)
{
    portTextT buffer;
    const switchPortMapT none{};
    switchMakePortString(map != nullptr ? map : &none, buffer.text, sizeof buffer.text);
    guiAddText(field, buffer.text);
}

// The port=value list of up to three maps, earlier maps first; the rest
// of the ports take `otherValue`.
void portValues_f(uint32_t field, std::initializer_list<switchPortMapValueT> maps, uint32_t otherValue)
{
    const switchPortMapValueT *values[5] = {};
    switchPortMapValueT rows[4] = {};
    uint32_t count = 0;
    for (const switchPortMapValueT &map : maps)
        rows[count++] = map;
    rows[count] = {{}, otherValue};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
        switchPortMapAddPort(&rows[count].map, port);
    for (uint32_t i = 0; i <= count; ++i)
        values[i] = &rows[i];
    portTextT buffer;
    switchMakePortValueString(values, buffer.text, sizeof buffer.text);
    switchGuiDataText(field, buffer.text);
}

switchPortMapT configured_f(const vlanRecordT *vlan)
{
    switchPortMapT map = vlan->untaggedPorts;
    vlanAssignPortConfiguredMap(vlan->vid, &map);
    return map;
}

switchPortMapT mirrorPorts_f()
{
    switchPortMapT map{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortIsMirrorPort(port) != 0)
            switchPortMapAddPort(&map, port);
    return map;
}

switchPortMapT union_f(const switchPortMapT &a, const switchPortMapT &b)
{
    switchPortMapT out{};
    switchPortMapOr(&a, &b, &out);
    return out;
}

// Finishes the object and lets other threads run: false when the page
// engine wants no more objects.
bool end_f()
{
    const uint32_t answer = guiEndObject();
    guiYieldCheck();
    return (answer & GUI_END_STOP) == 0;
}

void switchObject_f()
{
    guiStartObject(MODULE, KIND_SWITCH);
    guiAddNumber(150, sysHostIdGet());
    portTextT buffer;
    switchGuiPortMapsGet(buffer.text, sizeof buffer.text);
    switchGuiDataText(148, buffer.text);
    end_f();
}

bool carriesStp_f(const vlanRecordT *vlan)
{
    const char *stp = vlanProtocolDisplayName(0, VLAN_ENCAP_SAP, &SAP_STP);
    for (const vlanAttachmentT *attachment : vlan->protocolSlots)
        if (attachment != nullptr && attachment->displayName != nullptr && std::strcmp(attachment->displayName, stp) == 0)
            return true;
    return false;
}

bool vlanObject_f(const vlanRecordT *vlan)
{
    const uint32_t host = sysHostIdGet();
    char text[SHORT_TEXT];
    guiStartObject(MODULE, KIND_VLANS);
    utlSnprint(text, sizeof text, "%u.0.%u", host, vlan->vid);
    guiAddText(101, text);
    guiAddNumber(150, host);
    guiAddText(102, vlan->name);
    guiAddNumber(103, vlan->vid);
    utlSnprint(text, sizeof text, "vlan%u", vlan->vid);
    guiAddText(146, text);
    const switchPortMapT untagged = configured_f(vlan);
    portList_f(104, &untagged);
    portList_f(105, &vlan->taggedPorts);
    const switchPortMapT members = union_f(untagged, vlan->taggedPorts);
    switchPortMapT trunked{};
    switchPortMapTrunkMembersGet(vlan->vid, &members, &trunked);
    portList_f(106, &trunked);
    guiAddText(107, vlan->stpName);
    guiAddFlag(109, carriesStp_f(vlan) ? 1 : 0);
    portValues_f(108, {{untagged, 1}, {union_f(vlan->taggedPorts, mirrorPorts_f()), 9}}, 0);
    return end_f();
}

bool typeObject_f(const vlanRecordT *vlan)
{
    guiStartObject(MODULE, KIND_TYPES);
    guiAddNumber(101, vlan->vid);
    guiAddText(115, vlanTypeName(vlan->type));
    guiAddNumber(116, vlan->type);
    const switchPortMapT mirrors = mirrorPorts_f();
    portValues_f(145, {{configured_f(vlan), 0}}, 9);
    portValues_f(149, {{vlan->taggedPorts, 1}, {mirrors, 9}}, 0);
    portValues_f(148, {{union_f(vlan->taggedPorts, mirrors), 9}}, 0);
    return end_f();
}

// The discriminator an attachment listens on, as SHOW VLAN gives it.
void discriminatorText_f(const vlanRecordT *vlan, const vlanAttachmentT *attachment, char *text, uint32_t size)
{
    const vlanDiscrimEntryT *entry = attachment->discrimEntry;
    switch (attachment->encapsulation) {
    case VLAN_ENCAP_ETHII:
        if (vlan->ethIIDiscrim.allFlag != 0 || entry == nullptr)
            utlSnprint(text, size, "all");
        else
            utlSnprint(text, size, "%x", entry->value, 4);
        break;
    case VLAN_ENCAP_SAP:
        if (vlan->llcDiscrim.allFlag != 0 || entry == nullptr)
            utlSnprint(text, size, "all");
        else
            utlSnprint(text, size, "%x", entry->value, 2);
        break;
    default:
        if (vlan->snapDiscrim.allFlag != 0 || entry == nullptr)
            utlSnprint(text, size, "all");
        else
            utlSnprint(text, size, "%x%x  ", entry->value, 6, static_cast<uint32_t>(entry->protocolId), 4);
        break;
    }
}

bool attachmentObjects_f(const vlanRecordT *vlan, uint8_t *counter)
{
    for (const vlanAttachmentT *attachment : vlan->protocolSlots) {
        if (attachment == nullptr)
            continue;
        char text[SHORT_TEXT];
        guiStartObject(MODULE, KIND_ATTACHMENTS);
        utlSnprint(text, sizeof text, "%u", static_cast<uint32_t>((*counter)++));
        guiAddText(110, text);
        guiAddNumber(103, vlan->vid);
        const uint32_t module = attachment->moduleId;
        guiAddText(111, module < MODULE_COUNT && moduleNames_g[module] != nullptr ? moduleNames_g[module] : "");
        guiAddText(112, attachment->displayName != nullptr ? attachment->displayName : "");
        guiAddText(113, vlanFormatName(attachment->encapsulation));
        if (attachment->encapsulation < VLAN_ENCAP_NETWARERAW) {
            discriminatorText_f(vlan, attachment, text, sizeof text);
            guiAddText(114, text);
        }
        if (!end_f())
            return false;
    }
    return true;
}

void addressBytes_f(uint32_t firstField, uint32_t address)
{
    for (uint32_t i = 0; i < 4; ++i)
        guiAddNumberByte(firstField + i, address >> (24 - 8 * i));
}

bool subnetObjects_f(const vlanRecordT *vlan)
{
    if (vlan->type != VLAN_TYPE_SUBNET && vlan->type != VLAN_TYPE_MULTIPLE)
        return true;
    for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
        const vlanAssocSubnetT &r = rule->rule;
        char text[SHORT_TEXT];
        guiStartObject(MODULE, KIND_SUBNETS);
        guiAddText(102, vlan->name);
        guiAddNumber(103, vlan->vid);
        guiAddText(142, "IP Subnet");
        guiAddNumberByte(144, 1);
        utlSnprint(text, sizeof text, "%I, %I", r.subnet, 0u, r.mask, 0u);
        guiAddText(131, text);
        utlSnprint(text, sizeof text, "subnet=%I", r.subnet, 0u);
        guiAddText(132, text);
        guiAddAddress(117, r.subnet);
        addressBytes_f(121, r.subnet);
        guiAddAddress(118, r.mask);
        addressBytes_f(127, r.mask);
        portList_f(108, r.portMap);
        if (!end_f())
            return false;
    }
    return true;
}

bool protocolObjects_f(const vlanRecordT *vlan)
{
    uint32_t index = 0;
    for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next, ++index) {
        const vlanAssocProtocolT &r = rule->rule;
        const uint8_t *v = r.value;
        char text[SHORT_TEXT];
        char value[SHORT_TEXT];
        guiStartObject(MODULE, KIND_PROTOCOLS);
        guiAddText(102, vlan->name);
        guiAddNumber(103, vlan->vid);
        guiAddText(142, "Protocol");
        guiAddNumber(144, 2);
        guiAddNumber(110, index);
        utlSnprint(text, sizeof text, "protocol=%u", index);
        guiAddText(133, text);
        guiAddText(119, vlanEncapName(r.encapsulation));
        portList_f(108, r.portMap);
        const char *name = r.name[0] == '-' ? "" : r.name;
        guiAddText(112, name);
        if (r.encapsulation == VLAN_ENCAP_SAP)
            utlSnprint(value, sizeof value, "%x", static_cast<uint32_t>(v[0]), 2);
        else if (r.encapsulation == VLAN_ENCAP_SNAP)
            utlSnprint(value, sizeof value, "%x%x",
                       static_cast<uint32_t>(v[0]) << 24 | static_cast<uint32_t>(v[1]) << 16 |
                           static_cast<uint32_t>(v[2]) << 8 | v[3],
                       8, static_cast<uint32_t>(v[4]), 2);
        else
            utlSnprint(value, sizeof value, "%x", static_cast<uint32_t>(v[0] << 8 | v[1]), 4);
        guiAddText(113, value);
        utlSnprint(text, sizeof text, "%s 0x%s", name, value);
        guiAddText(134, text);
        if (!end_f())
            return false;
    }
    return true;
}

bool portRuleObject_f(const vlanRecordT *vlan)
{
    const switchPortMapT none{};
    const switchPortMapT &associated = vlan->portAssocMap != nullptr ? *vlan->portAssocMap : none;
    guiStartObject(MODULE, KIND_PORT_RULES);
    guiAddText(102, vlan->name);
    guiAddNumber(103, vlan->vid);
    guiAddText(142, "Port");
    guiAddNumberByte(144, 0);
    portValues_f(147, {{associated, 1}}, 0);
    portList_f(108, &associated);
    return end_f();
}

}  // namespace

uint32_t vlanGuiPageGet(uint8_t kind)
{
    if (kind == KIND_SWITCH) {
        switchObject_f();
        return 1;
    }
    if (kind < KIND_VLANS || (kind > KIND_PROTOCOLS && kind != KIND_PORT_RULES))
        return 0;
    uint8_t counter = 0;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        bool more = true;
        switch (kind) {
        case KIND_VLANS:
            more = vlanObject_f(vlan);
            break;
        case KIND_TYPES:
            more = typeObject_f(vlan);
            break;
        case KIND_ATTACHMENTS:
            more = attachmentObjects_f(vlan, &counter);
            break;
        case KIND_SUBNETS:
            more = subnetObjects_f(vlan);
            break;
        case KIND_PROTOCOLS:
            more = protocolObjects_f(vlan);
            break;
        default:
            more = portRuleObject_f(vlan);
            break;
        }
        if (!more)
            break;
    }
    return 1;
}
