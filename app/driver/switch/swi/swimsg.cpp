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
    {265, "Port %P belongs to another trunk group"},
    {266, "Port %P already belongs to this trunk group"},
    {267, "The mirror port (port %P) cannot be added to a trunk group"},
    {268, "The speed of port %P is inconsistent with ports in the trunk"},
    {269, "The speed of port %P is inconsistent with the other ports"},
    {271, "Too many ports specified; the maximum allowed in a trunk is %u"},
    {274, "The port belongs to a trunk group, it cannot be the mirror port"},
    {275, "No mirror port has been set for ports %s"},
    {286, "%s already enabled"},
    {287, "%s already disabled"},
    {288, "Switch operation failed"},
    {289, "Port %P has not been installed"},
    {291, "All ports in a trunk group must have the same VLAN configuration"},
    {299, "Port %P cannot be set to the specified speed or duplex mode"},
    {301, "The mirror port must be only a member of the default VLAN"},
    {308, "Ageing timer unchanged"},
    {312, "Port %P has been disabled by the Port Security feature"},
    {313, "Switch learning has been disabled - Port Security inoperative"},
    {315, "Port %P cannot be added to a trunk containing the other ports already specified"},
    {318, "Port %P does not support or can not be set to the specified master/slave mode"},
    {322, "Port %P is in a trunk group; cannot set maximum bandwidth"},
    {329, "The mirror port must belong only to the Port VCR of the default VLAN"},
    {341, "Insufficient space in the hardware packet classifier tables"},
    {350, "Port %P is operating at less than its maximum speed:\r\nthis may affect QoS policy %u"},
    {358, "Adding Port %P to a trunk group will cause the previous\r\negress port limit to be over written"},
    {364, "Port %u is under port authentication control"},
    {371, "All ports in a trunk group must have the same %s configuration"},
    {376, "LACP disabled on Port(s) %s"},
    {377, "Port %u.%u.%u not applicable to this host"},
    {378, "Ports %u.%u.%u-%u.%u.%u not applicable to this host"},
    {391, "Auto MDI/MDI-X is not able to be controlled for this port"},
    {394, "Auto MDI/MDI-X can not be enabled when speed/duplex is forced"},
    {398, "Port %P is already an uplink port in private VLAN %u"},
    {SWITCH_MSG_NO_FREE_RESOURCE, "Insufficient free resource for the %s"},
    {425, "Port %P belongs to a QOS port group.  It cannot be added to a trunk"},
    {427, "Cannot specify ALL for parameter %s"},
    {432, "Port %P is an ZOLT ring port and cannot be added to the trunk"},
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
