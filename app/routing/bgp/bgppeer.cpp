// BGP's peer tables: the peer slots, the peer list sorted by address, the
// templates and their member lists; the defaults of configuration blocks
// and policies, and the lookups the rest of BGP and the IP module use.
#include <cstring>

#include "bgpint.h"
#include "ipg.h"
#include "ipgprefl.h"
#include "utlsprint.h"

bgpGlobalsT bgpGlobal_g{};
bgpPeerT *bgpPeerTable_g[BGP_PEER_MAX];
uint32_t bgpPeerCount_g = 0;
bgpPeerPolicyT *bgpTemplateTable_g[BGP_TEMPLATE_MAX + 1];
utlListT bgpTemplateMembers_g[BGP_TEMPLATE_MAX + 1];
utlFreeListT bgpPeerFree_g{};
utlFreeListT bgpPolicyFree_g{};

namespace {

constexpr uint32_t DEFAULT_LOCAL_PREF_f = 100;
constexpr uint32_t UPDATE_SEND_RESERVE_f = 200;

uint32_t peerListOrder_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = reinterpret_cast<const bgpPeerT *>(key)->config.address;
    const uint32_t b = reinterpret_cast<const bgpPeerT *>(item)->config.address;
    if (a == b)
        return UTL_LIST_ORDER_EQUAL;
    return a > b ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
}

// The key is an address.
uint32_t peerListMatch_f(uintptr_t key, uintptr_t item)
{
    return static_cast<uint32_t>(key) == reinterpret_cast<const bgpPeerT *>(item)->config.address ? UTL_LIST_MATCH
                                                                                                   : 4;
}

void listRebuild_f(utlListT *list, uint32_t orderType, utlListMatchFnT match, utlListOrderFnT order)
{
    if (utlListStateGet(*list) != UTL_LIST_STATE_INVALID) {
        while (utlListRemoveFirst(*list) != 0) {
        }
        utlListDestroy(*list);
    }
    *list = utlListCreate(orderType, match, order);
}

void prefixList_f(uint8_t type, const char *name, uint32_t key, bool add)
{
    if (type != BGP_FILTER_PREFIX_LIST || key == 0)
        return;
    if (add)
        ipgPreflPrefixlistUserRegister(name, key, BGP_MODULE_ID);
    else
        ipgPreflPrefixlistUserUnRegister(name, key);
}

bool nameIs_f(const char *field, const char *name)
{
    return name[0] != '\0' && std::strncmp(field, name, BGP_NAME_SIZE) == 0;
}

}  // namespace

void bgpPeerInit()
{
    if (bgpPeerFree_g.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&bgpPeerFree_g, sizeof(bgpPeerT));
        utlFreeListCreate(&bgpPolicyFree_g, sizeof(bgpPeerPolicyT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &bgpPeerFree_g);
    }
    listRebuild_f(&bgpGlobal_g.peerList, UTL_LIST_SORTED, peerListMatch_f, peerListOrder_f);
    bgpPeerCount_g = 0;
    std::memset(bgpTemplateTable_g, 0, sizeof bgpTemplateTable_g);
    std::memset(bgpPeerTable_g, 0, sizeof bgpPeerTable_g);
    for (uint32_t n = 1; n <= BGP_TEMPLATE_MAX; ++n)
        listRebuild_f(&bgpTemplateMembers_g[n], UTL_LIST_FIFO, nullptr, nullptr);
    utlQueueInit(&bgpGlobal_g.sendList);
    if (utlListStateGet(bgpGlobal_g.confedPeers) == UTL_LIST_STATE_INVALID)
        bgpGlobal_g.confedPeers = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    bgpGlobal_g.defaultLocalPref = DEFAULT_LOCAL_PREF_f;
    bgpGlobal_g.med = BGP_MED_NONE;
    bgpGlobal_g.prefExternal = BGP_PREF_DEFAULT;
    bgpGlobal_g.prefInternal = BGP_PREF_DEFAULT;
    bgpGlobal_g.selectionTimer = BGP_SELECTION_TIMER_DEFAULT;
    bgpGlobal_g.updateSendReserve = UPDATE_SEND_RESERVE_f;
    bgpGlobal_g.traceOff = 0xFFFFFFFF;
    bgpGlobal_g.enabledPeerCount = 0;
}

void bgpPeerConfigDefaults(bgpPeerConfigT *config)
{
    std::memset(config, 0, sizeof *config);
    config->externalHops = 1;
    config->capabilityMatching = 1;
}

bgpPeerPolicyT *bgpPeerPolicyDefaults(bgpPeerPolicyT *policy)
{
    std::memset(policy, 0, sizeof *policy);
    policy->connectRetry = 120;
    policy->holdTime = 90;
    policy->inPathFilter = BGP_NO_PATH_FILTER;
    policy->keepAlive = 30;
    policy->minAsOriginated = 15;
    policy->minRouteAdvert = 30;
    policy->outPathFilter = BGP_NO_PATH_FILTER;
    policy->inFilterNumber = BGP_NO_FILTER_NUMBER;
    policy->outFilterNumber = BGP_NO_FILTER_NUMBER;
    policy->inFilterType = BGP_FILTER_NONE;
    policy->outFilterType = BGP_FILTER_NONE;
    policy->localInterface = -1;
    return policy;
}

void bgpPolicyPrefixListsRegister(const bgpPeerPolicyT *policy, uint32_t key)
{
    prefixList_f(policy->inFilterType, policy->inFilterName, key, true);
    prefixList_f(policy->outFilterType, policy->outFilterName, key, true);
}

void bgpPolicyPrefixListsUnregister(const bgpPeerPolicyT *policy, uint32_t key)
{
    prefixList_f(policy->inFilterType, policy->inFilterName, key, false);
    prefixList_f(policy->outFilterType, policy->outFilterName, key, false);
}

bgpPeerT *bgpPeerFind(uint32_t address)
{
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return nullptr;
    return reinterpret_cast<bgpPeerT *>(utlListFindMatch(bgpGlobal_g.peerList, address));
}

void bgpPeerCountsGet(uint32_t *configured, uint32_t *established)
{
    uint32_t up = 0;
    for (const bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr && peer->state == BGP_STATE_ESTABLISHED)
            ++up;
    }
    *configured = bgpPeerCount_g;
    *established = up;
}

const char *bgpPeerRoleName(const bgpPeerT *peer)
{
    if (peer->config.enabled == 0)
        return "Disabled";
    if (peer->config.remoteAs != ipGlobal_g.autonomousSystem)
        return peer->peerType == BGP_PEER_TYPE_CONFED ? "Confed Peer" : "eBGP Peer";
    return peer->config.policy->client != 0 ? "Client" : "Non-Client";
}

uint32_t bgpPeerRouteRefreshCapable(uint32_t address)
{
    const bgpPeerT *peer = bgpPeerFind(address);
    return peer != nullptr && (peer->capabilities & BGP_CAP_ROUTE_REFRESH) != 0 ? 1 : 0;
}

bgpPeerPolicyT *bgpPeerTemplateGet(uint32_t n)
{
    return n <= BGP_TEMPLATE_MAX ? bgpTemplateTable_g[n] : nullptr;
}

uint32_t bgpRouteMapInUse(const char *name)
{
    if (name == nullptr || utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const bgpPeerT *peer = reinterpret_cast<const bgpPeerT *>(item);
        const bgpPeerPolicyT *policy = peer->config.policy;
        if (nameIs_f(policy->inRouteMap, name) || nameIs_f(policy->outRouteMap, name))
            return peer->config.address;
    }
    return 0;
}

uint32_t bgpFilterInUse(uint32_t filter)
{
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return 0;
    char name[BGP_NAME_SIZE];
    utlSnprint(name, sizeof name, "%u", filter);
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const bgpPeerT *peer = reinterpret_cast<const bgpPeerT *>(item);
        const bgpPeerPolicyT *policy = peer->config.policy;
        if (nameIs_f(policy->inFilterName, name) || nameIs_f(policy->outFilterName, name))
            return peer->config.address;
    }
    return 0;
}

uint32_t bgpEnabledGet() { return bgpGlobal_g.enabled; }

uint32_t bgpConfedPeerAsIs(uint32_t as)
{
    if (utlListStateGet(bgpGlobal_g.confedPeers) != UTL_LIST_STATE_ITEMS)
        return 0;
    return utlListFindMatch(bgpGlobal_g.confedPeers, as) != 0 ? 1 : 0;
}
