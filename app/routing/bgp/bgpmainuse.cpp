// What the commands and the IP module ask before they change something a
// peer may depend on: whether an enabled peer has a remote AS, and whether
// a peer's policy names a local interface as its session's source.
#include "bgpint.h"

uint32_t bgpMainRemoteAsUnused(uint32_t as)
{
    for (const bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr && peer->config.enabled != 0 && peer->config.remoteAs == as)
            return 0;
    }
    return 1;
}

namespace {

bool names_f(const bgpPeerPolicyT *policy, uint32_t localInterface)
{
    return policy != nullptr && policy->localInterface >= 0 &&
           static_cast<uint32_t>(policy->localInterface) == localInterface;
}

}  // namespace

// Every policy is asked, a disabled peer's and a template's too: either
// would open a later session from an interface that no longer exists.
uint32_t bgpMainLocalInterfaceUsed(uint32_t localInterface)
{
    for (const bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr && names_f(peer->config.policy, localInterface))
            return 1;
    }
    for (uint32_t n = 1; n <= BGP_TEMPLATE_MAX; ++n) {
        if (names_f(bgpPeerTemplateGet(n), localInterface))
            return 1;
    }
    return 0;
}
