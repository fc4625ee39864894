// GUI pages 1 and 5: the server's settings with the names of its policies
// and ranges, and the module's message counters. One object each.
#include "dhcpgui.h"
#include "guiobject.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t PAGE_SUMMARY_f = 1;
constexpr uint32_t PAGE_COUNTERS_f = 5;
constexpr char NONE_f[] = "None";

constexpr uint32_t FIELD_SERVER_f = 1;
constexpr uint32_t FIELD_BOOTP_f = 2;
constexpr uint32_t FIELD_POLICIES_f = 3;
constexpr uint32_t FIELD_RANGES_f = 4;
constexpr uint32_t FIELD_RANGE_COUNT_f = 5;

// The names joined by ",", or "None" as a short text when there are none.
void namesField_f(uint32_t field, const std::vector<dhcpGuiNameT> &names)
{
    if (names.empty()) {
        guiAddText(field, NONE_f);
        return;
    }
    utlDtmsgT *message = utlDtmsgCreate();
    for (size_t n = 0; n < names.size() && message != nullptr; ++n) {
        if (n != 0)
            utlDtmsgStringPut(message, ",");
        utlDtmsgStringPut(message, names[n].data());
    }
    dhcpGuiMessageField(field, message);
}

}  // namespace

void dhcpGuiSummaryBuild()
{
    const std::vector<dhcpGuiNameT> ranges = dhcpGuiRangeNames();
    guiStartObject(DHCP_MODULE_ID, PAGE_SUMMARY_f);
    guiAddNumber(DHCP_GUI_FIELD_ROW, 1);
    guiAddFlag(FIELD_SERVER_f, dhcp_g.serverEnabled);
    guiAddFlag(FIELD_BOOTP_f, dhcp_g.bootpEnabled);
    namesField_f(FIELD_POLICIES_f, dhcpGuiPolicyNames());
    namesField_f(FIELD_RANGES_f, ranges);
    guiAddNumber(FIELD_RANGE_COUNT_f, static_cast<uint32_t>(ranges.size()));
    guiEndObject();
}

void dhcpGuiCountersBuild()
{
    guiStartObject(DHCP_MODULE_ID, PAGE_COUNTERS_f);
    guiAddNumber(48, dhcp_g.inMessages);
    guiAddNumber(49, dhcp_g.outMessages);
    guiAddNumber(50, dhcp_g.inDhcp);
    guiAddNumber(51, dhcp_g.outDhcp);
    guiAddNumber(52, dhcp_g.inBootp);
    guiAddNumber(53, dhcp_g.outBootp);
    guiEndObject();
}
