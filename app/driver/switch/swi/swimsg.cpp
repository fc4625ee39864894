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
    {286, "%s already enabled"},
    {287, "%s already disabled"},
    {288, "Switch operation failed"},
    {289, "Port %P has not been installed"},
    {308, "Ageing timer unchanged"},
    {312, "Port %P has been disabled by the Port Security feature"},
    {341, "Insufficient space in the hardware packet classifier tables"},
    {377, "Port %u.%u.%u not applicable to this host"},
    {378, "Ports %u.%u.%u-%u.%u.%u not applicable to this host"},
    {SWITCH_MSG_NO_FREE_RESOURCE, "Insufficient free resource for the %s"},
    {427, "Cannot specify ALL for parameter %s"},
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
