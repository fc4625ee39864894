// The switch module's numbered messages (module 87).
#include <array>

#include "swi.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t LAST = 433;

struct textT {
    uint32_t number;
    const char *text;
};
constexpr textT TEXTS[] = {
    {256, "Parameter %s, too long"},
    {257, "Parameter %s, value too high; maximum is %u"},
    {258, "Port %P does not exist; maximum port is %P"},
    {259, "The %s specified does not exist"},
    {260, "Port %P does not exist; minimum port is %P"},
    {261, "%s and %s cannot be used together"},
    {262, "Creating the %s would exceed the maximum number allowed"},
    {263, "The %s specified already exists"},
    {264, "A new %s could not be created"},
    {265, "Port %P belongs to another trunk group"},
    {266, "Port %P already belongs to this trunk group"},
    {267, "The mirror port (port %P) cannot be added to a trunk group"},
    {268, "The speed of port %P is inconsistent with ports in the trunk"},
    {269, "The speed of port %P is inconsistent with the other ports"},
    {270, "The %s contains the maximum number of %s"},
    {271, "Too many ports specified; the maximum allowed in a trunk is %u"},
    {272, "Port %P does not belong to the trunk group specified"},
    {273, "A trunk group must be empty of ports before it can be destroyed"},
    {274, "The port belongs to a trunk group, it cannot be the mirror port"},
    {275, "No mirror port has been set for ports %s"},
    {276, "Invalid queue entered, queues range from %u to %u inclusive"},
    {277, "Must specify %u queues in the list"},
    {278, "Invalid trunk speed; %s ports cannot be set to that speed"},
    {279, "Autonegotiation has not been configured on port %P"},
    {280, "Port %P is in a trunk group, it cannot autonegotiate"},
    {281, "%s does not belong to %s"},
    {282, "A filter entry already exists for the VID and MAC address"},
    {283, "Multicast MAC addresses are not allowed"},
    {284, "Port %P does not belong to any VLAN as an untagged port"},
    {285, "Filter entry %u does not exist"},
    {286, "%s already enabled"},
    {287, "%s already disabled"},
    {288, "Switch operation failed"},
    {289, "Port %P has not been installed"},
    {290, "Port %P does not belong to any VLAN as an untagged port"},
    {291, "All ports in a trunk group must have the same VLAN configuration"},
    {295, "Additional parameter(s) required for this command"},
    {296, "Speed of port %P is set by its trunk group"},
    {298, "Switch port %P ACCEPTABLE parameter set to %s"},
    {299, "Port %P cannot be set to the specified speed or duplex mode"},
    {300, "For optimal performance, mirror three ports or less"},
    {301, "The mirror port must be only a member of the default VLAN"},
    {302, "Port %P is the mirror port. Cannot set mirroring on it"},
    {303, "The MIRROR parameter for port %P is not set to NONE"},
    {304, "No change, this port is currently the mirror port"},
    {308, "Ageing timer unchanged"},
    {311, "Port Security off: LEARN parameter has not been set on port %P"},
    {312, "Port %P has been disabled by the Port Security feature"},
    {313, "Switch learning has been disabled - Port Security inoperative"},
    {314, "A switch chip number must be specified on the %s parameter"},
    {315, "Port %P cannot be added to a trunk containing the other ports already specified"},
    {317, "%s has already been added to %s"},
    {318, "Port %P does not support or can not be set to the specified master/slave mode"},
    {319, "%s%s%s been configured to use autonegotiation at the specified speed"},
    {322, "Port %P is in a trunk group; cannot set maximum bandwidth"},
    {326, "Classifier %u cannot be used for the following reason:\r\n  %s"},
    {328, "All ports in a trunk group must belong to the same switch\r\ninstance"},
    {329, "The mirror port must belong only to the Port VCR of the default VLAN"},
    {341, "Insufficient space in the hardware packet classifier tables"},
    {348, "Port(s) can not work in specified speed"},
    {350, "Port %P is operating at less than its maximum speed:\r\nthis may affect QoS policy %u"},
    {353, "Port value is invalid"},
    {356, "Port(s) can not work on trunk speed"},
    {358, "Adding Port %P to a trunk group will cause the previous\r\negress port limit to be over written"},
    {361, "The requested mirror port has a learn limit set."},
    {362, "The requested mirror port has a filter set."},
    {363, "A learn limit cannot be set when PORTAUTH is enabled on this port"},
    {364, "Port %u is under port authentication control"},
    {369, "Can't set speed on a copper GBIC port"},
    {370, "Broadcast MAC addresses are not allowed"},
    {371, "All ports in a trunk group must have the same %s configuration"},
    {372, "BPDU Forwarding not allowed - %sSTP is enabled"},
    {373, "Port %P is the mirror port. Cannot set learn rate on it"},
    {374, "Trunk names beginning with lacp are reserved"},
    {375, "LACP trunks cannot be directly modified"},
    {376, "LACP disabled on Port(s) %s"},
    {377, "Port %u.%u.%u not applicable to this host"},
    {378, "Ports %u.%u.%u-%u.%u.%u not applicable to this host"},
    {381, "Cannot use Flow and Link parameters together"},
    {382, "Port mirroring is not available on a 10GE line card"},
    {383, "Port mirroring is not available on a 10GE switch port"},
    {384, "Port trunking is not available on a 10GE switch port"},
    {388, "Port %u is gigabit, and cannot have its polarity changed"},
    {391, "Auto MDI/MDI-X is not able to be controlled for this port"},
    {392, "MDI/MDI-X can not be manually set when in auto MDI/MDI-X mode"},
    {394, "Auto MDI/MDI-X can not be enabled when speed/duplex is forced"},
    {395, "Auto MDI/MDI-X is disabled by default when a port is set to a\r\nfixed mode. The port polarity defaults to MDI-X"},
    {396, "The %s parameter requires a %s number"},
    {397, "%s is already set to that value"},
    {398, "Port %P is already an uplink port in private VLAN %u"},
    {399, "The specfied ports are in an uplink trunk group in\r\nprivate VLAN %u"},
    {400, "Loopback mode should only be used for testing, please restart\r\nthe switch to assure normal operation"},
    {401, "Ingress filtering has been turned on for port %P"},
    {402, "The specified switch instance does not support %s"},
    {SWITCH_MSG_NO_FREE_RESOURCE, "Insufficient free resource for the %s"},
    {405, "A maximum of 8 egress ports and/or 8 ingress ports can be\r\nmirrored"},
    {406, "The port is enabled for VLAN Assignment, it cannot be a mirror port"},
    {407, "The LINK parameter can only be used with copper non-uplink ports"},
    {408, "The parameter LINK=disable can only be used on fixed ports"},
    {409, "The %s parameter is not available on this product"},
    {410, "Port %P parameter MODE setting has no effect"},
    {421, "%u rule spaces required on instance %u for the L4 port range"},
    {424, "Parameter %s cannot have the same value as %s"},
    {425, "Port %P belongs to a QOS port group.  It cannot be added to a trunk"},
    {426, "Ingress filtering has been turned %s for port(s) %s"},
    {427, "Cannot specify ALL for parameter %s"},
    {428, "Port %P is not a member of the specified VLAN"},
    {429, "Cannot turn ingress filtering off because %s"},
    {430, "All ports in trunk %s have been %s for VLAN %s"},
    {431, "Trunk is being used by ZOLT and cannot be directly modified"},
    {432, "Port %P is an ZOLT ring port and cannot be added to the trunk"},
    {433, "Port %P is disabled for VLAN %u by ZOLT and cannot be enabled"},
};

constexpr std::array<const char *, LAST - UTL_MSG_MODULE_BASE + 1> texts_f = [] {
    std::array<const char *, LAST - UTL_MSG_MODULE_BASE + 1> texts{};
    for (const textT &entry : TEXTS)
        texts[entry.number - UTL_MSG_MODULE_BASE] = entry.text;
    return texts;
}();

}  // namespace

void switchMsgTableInstall()
{
    utlMsgModuleTableSet(SWITCH_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}
