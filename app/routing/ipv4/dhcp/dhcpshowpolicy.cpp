// SHOW DHCP POLICY: one policy or all in list order, each with its base
// and every option its chain supplies.
#include <cstring>

#include "dhcpcmd.h"

namespace {

constexpr int32_t KEYWORD_DOTS_f = 17;  // keyword and dots fill this many columns
constexpr const char *HEADING_f = "\r\n\r\nDHCP Policies\r\n";

}  // namespace

void dhcpCmdPolicyPrint(utlPrintHandleT out, const dhcpPolicyT *policy)
{
    utlPrint(out, "\r\nName: %s\r\n", policy->name);
    utlPrint(out, "  Base Policy: ");
    if (policy->basePolicy != nullptr)
        utlPrint(out, "%s\r\n", policy->basePolicy->name);
    else
        utlPrint(out, "none\r\n");
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code) {
        const dhcpPolicyT *supplier = dhcpPolicyOptionOwner(policy, code);
        const char *keyword = dhcpOptionInfo_g[code].keyword;
        if (supplier == nullptr || keyword == nullptr)
            continue;
        const char *text = utlCmdKeywordText(keyword);
        const auto dots = KEYWORD_DOTS_f - static_cast<int32_t>(std::strlen(text));
        uint32_t column = utlPrint(out, "  %d %z %r ", code, 2, text, '.', dots);
        if (policy->basePolicy != nullptr)
            column += utlPrint(out, "(%s) ", supplier->name);
        dhcpCmdValuePrint(out, supplier, code, DHCP_FORM_DISPLAY, column);
        utlPrint(out, "\r\n");
    }
    utlPrint(out, "\r\n");
}

int32_t dhcpCmdShowPolicy(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    if (params->slot[DHCP_P_POLICY].hasValue != 0) {
        const dhcpPolicyT *policy = dhcpPolicyFind(params->policy);
        if (policy == nullptr) {
            dhcpCmdMessage(context, DHCP_MSG_NAME_NOT_FOUND, utlCmdKeywordText(DHCP_KW_POLICY),
                           params->policy);
            return 0;
        }
        utlPrint(out, HEADING_f);
        dhcpCmdPolicyPrint(out, policy);
        return 1;
    }
    const dhcpPolicyT *policy = dhcpCmdPolicyAfter(nullptr);
    if (policy == nullptr) {
        utlPrint(out, "\r\n\r\nNo DHCP policies are currently defined\r\n");
        return 1;
    }
    utlPrint(out, HEADING_f);
    // The reader may hold the display up, and other lines run meanwhile:
    // the walk goes on from the name of the policy last shown.
    char shown[DHCP_NAME_SIZE];
    while (policy != nullptr) {
        dhcpCmdPolicyPrint(out, policy);
        std::memcpy(shown, policy->name, sizeof shown);
        if (cmdOutputPace(out) == 0)
            break;
        policy = dhcpCmdPolicyAfter(shown);
    }
    return 1;
}
