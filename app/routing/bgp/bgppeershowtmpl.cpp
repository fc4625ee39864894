// The display of the policy templates.
#include "bgpint.h"
#include "bgppeershow.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_WIDTH_f = 60;

const char *yesNo_f(uint32_t value) { return value != 0 ? "Yes" : "No"; }

}  // namespace

void bgpPeerTemplateShow(uint32_t handle, uint32_t n)
{
    const bgpPeerPolicyT *policy = bgpPeerTemplateGet(n);
    if (n == 0 || policy == nullptr)
        return;
    utlPrint(handle, "\r\nTemplate............. %u\r\n", n);
    bgpPeerDescriptionShow(handle, policy->description);
    utlPrint(handle, "Role ................ %s\r\n", policy->client != 0 ? "Client" : "Non-Client");
    utlPrint(handle, "Connect retry ....... %us\r\n", policy->connectRetry);
    utlPrint(handle, "Hold time ........... %us\r\n", policy->holdTime);
    utlPrint(handle, "Keep alive .......... %us\r\n", policy->keepAlive);
    bgpPeerPolicyLinesShow(handle, policy);
    bgpPeerFilteringShow(handle, policy);
    utlPrint(handle, "Next hop self ....... %s\r\n", yesNo_f(policy->nextHopSelf));
    utlPrint(handle, "Send community ...... %s\r\n\n", yesNo_f(policy->sendCommunity));
    utlPrint(handle, "Private AS Filter ... %s\r\n", yesNo_f(policy->privateAsFilter));
}

void bgpPeerTemplateShowAll(uint32_t handle)
{
    utlPrint(handle, "BGP Peer Template Information\r\n%r\r\n", '-', RULE_WIDTH_f);
    uint32_t shown = 0;
    for (uint32_t n = 1; n <= BGP_TEMPLATE_MAX; ++n) {
        if (bgpPeerTemplateGet(n) == nullptr)
            continue;
        bgpPeerTemplateShow(handle, n);
        utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f);
        ++shown;
    }
    if (shown == 0)
        utlPrint(handle, "No Peer Policy Templates Defined.\r\n%r\r\n", '-', RULE_WIDTH_f);
}
