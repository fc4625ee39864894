// OSPF interface records: the router's interface lists, look-ups, names,
// creation in place of a logical interface's dynamic record, deletion, and
// the binding of an interface to its IP logical interface.
#include "ospfint.h"

#include <cctype>
#include <cstring>

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfstart.h"
#include "utlsprint.h"

ospfIfListsT ospfIfs_g{};

namespace {

constexpr uint32_t NAME_SIZE_f = 40;

constexpr const char *STATE_NAMES_f[OSPF_IFS_COUNT] = {"unknown", "down",    "loopback", "waiting",
                                                       "ptp",     "DR",      "backupDR", "otherDR"};
constexpr const char *EVENT_NAMES_f[OSPF_IFE_COUNT] = {"IFaceUp   ", "WaitTimer ", "BackupSeen", "NbrChange ",
                                                       "LoopInd   ", "UnloopInd ", "IFaceDown "};

void nameOf_f(const ospfIfT *iface, char *name)
{
    utlSprint(name, "%j", iface->cfg.ifId, iface->cfg.logIntNumber, 0);
}

// Case-insensitive order of the printed names.
int nameCompare_f(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

void listAppend_f(ospfIfT *iface)
{
    iface->next = nullptr;
    ospfIfT **tail = &ospfIfs_g.first;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = iface;
    char name[NAME_SIZE_f];
    char other[NAME_SIZE_f];
    nameOf_f(iface, name);
    ospfIfT **at = &ospfIfs_g.sortedFirst;
    for (; *at != nullptr; at = &(*at)->sortedNext) {
        nameOf_f(*at, other);
        if (nameCompare_f(name, other) < 0)
            break;
    }
    iface->sortedNext = *at;
    *at = iface;
    ++ospfIfs_g.count;
}

bool listUnlink_f(ospfIfT *iface)
{
    bool found = false;
    for (ospfIfT **at = &ospfIfs_g.first; *at != nullptr; at = &(*at)->next) {
        if (*at == iface) {
            *at = iface->next;
            found = true;
            break;
        }
    }
    for (ospfIfT **at = &ospfIfs_g.sortedFirst; *at != nullptr; at = &(*at)->sortedNext) {
        if (*at == iface) {
            *at = iface->sortedNext;
            break;
        }
    }
    if (found)
        --ospfIfs_g.count;
    return found;
}

ospfIfT *recordCreate_f(const ospfIfCfgT *cfg, uint32_t dynamic)
{
    auto *iface = static_cast<ospfIfT *>(utlPoolAlloc(&ospf_g.pools[OSPF_POOL_IF], sizeof(ospfIfT)));
    if (iface == nullptr)
        return nullptr;
    const utlLinkT links = iface->poolLinks;
    *iface = ospfIfT{};
    iface->poolLinks = links;
    iface->md5Keys = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    if (iface->md5Keys == nullptr) {
        utlPoolFree(&ospf_g.pools[OSPF_POOL_IF], iface);
        return nullptr;
    }
    iface->cfg = *cfg;
    iface->dynamic = dynamic;
    iface->state = OSPF_IFS_DOWN;
    iface->cost = OSPF_IF_DEF_COST;
    ospf_g.bytesInUse += OSPF_IF_RECORD_BYTES;
    return iface;
}

void recordFree_f(ospfIfT *iface)
{
    // Nothing may point at the record once it is gone: its area's list, its
    // neighbours' link to it, and its events (after the neighbours, whose
    // going down may schedule one).
    if (iface->area != nullptr)
        ospfIfDeactivate(iface);
    ospfNbrIfDetach(iface);
    ospfEventCancelAll(reinterpret_cast<uintptr_t>(iface));
    ospfMd5KeysFree(iface);
    utlListDestroy(iface->md5Keys);
    ospf_g.bytesInUse -= ospf_g.bytesInUse >= OSPF_IF_RECORD_BYTES ? OSPF_IF_RECORD_BYTES : ospf_g.bytesInUse;
    utlPoolFree(&ospf_g.pools[OSPF_POOL_IF], iface);
}

}  // namespace

void ospfIfModuleInit()
{
    ospfIfs_g = ospfIfListsT{};
    ospfIfs_g.initialised = 1;
    ospfMd5KeyFreeInit();
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt->ipInt != nullptr && logInt->ipInt->index != IP_INT_LOCAL_INDEX)
            ospfIfDynamicCreate(logInt->ipInt->ifId, logInt->number);
    }
    ospfAreaActivity_g = ospfAreaActivityT{0, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO,
                                           0, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO};
}

void ospfIfCfgDefaults(ospfIfCfgT *cfg, interfaceIdT ifId, uint32_t logIntNumber)
{
    *cfg = ospfIfCfgT{};
    cfg->recordKind = 1;
    cfg->ifId = ifId;
    cfg->logIntNumber = logIntNumber;
    cfg->passive = ospf_g.cfg.passiveDefault == 1 ? 1 : 0;
    cfg->deadInterval = OSPF_IF_DEF_DEAD;
    cfg->pollInterval = OSPF_IF_DEF_POLL;
    cfg->transitDelay = OSPF_IF_DEF_TRANSIT_DELAY;
    cfg->rxmtInterval = OSPF_IF_DEF_RXMT;
    cfg->helloInterval = OSPF_IF_DEF_HELLO;
    cfg->priority = OSPF_IF_DEF_PRIORITY;
    cfg->status = OSPF_IF_STATUS_DISABLED;
    cfg->authentication = OSPF_IF_AUTH_INHERIT;
}

const char *ospfIfStateName(uint32_t state) { return state < OSPF_IFS_COUNT ? STATE_NAMES_f[state] : "unknown"; }

const char *ospfIfEventName(uint32_t event) { return event < OSPF_IFE_COUNT ? EVENT_NAMES_f[event] : "???"; }

ospfIfT *ospfIfFind(interfaceIdT ifId, uint32_t logIntNumber, uint32_t includeDynamic)
{
    for (ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next) {
        if (iface->cfg.ifId == ifId && iface->cfg.logIntNumber == logIntNumber &&
            (includeDynamic != 0 || iface->dynamic == OSPF_IF_CONFIGURED))
            return iface;
    }
    return nullptr;
}

ospfIfT *ospfIfFindByCfg(const ospfIfCfgT *cfg)
{
    return cfg != nullptr ? ospfIfFind(cfg->ifId, cfg->logIntNumber, 0) : nullptr;
}

ospfIfT *ospfIfFindCovering(uint32_t address, uint32_t includeDynamic)
{
    for (ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next) {
        if (iface->address == 0 || (includeDynamic == 0 && iface->dynamic != OSPF_IF_CONFIGURED))
            continue;
        if (((address ^ iface->address) & iface->mask) == 0)
            return iface;
    }
    return nullptr;
}

ospfIfT *ospfIfFindForRoute(const ipRouteT *route)
{
    if (route == nullptr)
        return nullptr;
    const interfaceIdT ifId = ipIntGetIfId(route->ipIntIndex);
    return ifId != 0 ? ospfIfFind(ifId, route->logIntNumber, 1) : nullptr;
}

uint32_t ospfIfBind(ospfIfT *iface)
{
    const uint32_t kind = ipIfIdType(iface->cfg.ifId);
    switch (kind) {
    case IP_IF_TYPE_ETH:
    case IP_IF_TYPE_VLAN:
        iface->type = iface->cfg.networkType == OSPF_IF_NET_NBMA ? OSPF_IF_NET_NBMA : OSPF_IF_NET_BROADCAST;
        break;
    case IP_IF_TYPE_PPP:
        iface->type = OSPF_IF_NET_PTP;
        break;
    case IP_IF_TYPE_FR:
        iface->type = iface->cfg.networkType != OSPF_IF_NET_BY_KIND ? iface->cfg.networkType : OSPF_IF_NET_NBMA;
        break;
    case OSPF_IF_KIND_VIRTUAL:
        iface->type = OSPF_IF_NET_VIRTUAL;
        iface->ipIntIndex = 0;
        iface->mibIfIndex = 0;
        iface->unnumberedIndex = 0;
        iface->address = 0;
        iface->mask = 0;
        iface->cost = 0;
        return 1;
    default:
        return 0;
    }
    const uint32_t index = ipIntGetIndexByIfId(iface->cfg.ifId);
    const ipLogIntT *logInt = ipLogIntGet(index, iface->cfg.logIntNumber);
    if (logInt == nullptr)
        return 0;
    iface->ipIntIndex = index;
    iface->mibIfIndex = logInt->ipInt->mibIfIndex;
    iface->address = logInt->address;
    iface->mask = logInt->address != 0 ? logInt->mask : 0;
    iface->unnumberedIndex = logInt->address == 0 ? iface->mibIfIndex : 0;
    iface->cost = logInt->ospfMetric;
    iface->costSet = logInt->ospfMetricSet;
    return 1;
}

uint32_t ospfIfAdd(ospfIfT **out, const ospfIfCfgT *cfg, uint32_t kind)
{
    if (!ospfIfKindSupported(kind))
        return OSPF_IF_ADD_UNSUPPORTED;
    if (kind != OSPF_IF_KIND_VIRTUAL &&
        ipLogIntGet(ipIntGetIndexByIfId(cfg->ifId), cfg->logIntNumber) == nullptr)
        return OSPF_IF_ADD_NO_IP;
    if (ospfIfFindByCfg(cfg) != nullptr)
        return OSPF_IF_ADD_EXISTS;
    // The new record first: without memory the dynamic record stays.
    ospfIfT *iface = recordCreate_f(cfg, OSPF_IF_CONFIGURED);
    if (iface == nullptr)
        return OSPF_IF_ADD_NO_MEMORY;
    ospfIfDestroy(ospfIfFind(cfg->ifId, cfg->logIntNumber, 1));
    iface->cfg.status = OSPF_IF_STATUS_ENABLED;
    ospfIfBind(iface);
    listAppend_f(iface);
    if (out != nullptr)
        *out = iface;
    return OSPF_IF_ADD_OK;
}

uint32_t ospfIfDestroy(ospfIfT *iface)
{
    if (iface == nullptr || !listUnlink_f(iface))
        return 0;
    recordFree_f(iface);
    return 1;
}

uint32_t ospfIfDelete(ospfIfT *iface)
{
    if (iface == nullptr)
        return 0;
    const interfaceIdT ifId = iface->cfg.ifId;
    const uint32_t number = iface->cfg.logIntNumber;
    const bool configured = iface->dynamic == OSPF_IF_CONFIGURED;
    if (ospfIfDestroy(iface) == 0)
        return 0;
    if (configured)
        ospfIfDynamicCreate(ifId, number);
    return 1;
}

ospfIfT *ospfIfDynamicCreate(interfaceIdT ifId, uint32_t logIntNumber)
{
    const uint32_t kind = ipIfIdType(ifId);
    if (ospfIfs_g.initialised == 0 || kind == OSPF_IF_KIND_VIRTUAL || !ospfIfKindSupported(kind) ||
        ospfIfFind(ifId, logIntNumber, 1) != nullptr)
        return nullptr;
    if (ipLogIntGet(ipIntGetIndexByIfId(ifId), logIntNumber) == nullptr)
        return nullptr;
    ospfIfCfgT cfg{};
    ospfIfCfgDefaults(&cfg, ifId, logIntNumber);
    ospfIfT *iface = recordCreate_f(&cfg, OSPF_IF_DYNAMIC);
    if (iface == nullptr)
        return nullptr;
    ospfIfBind(iface);
    listAppend_f(iface);
    return iface;
}

uint32_t ospfIfAuthType(const ospfIfT *iface)
{
    if (iface->cfg.authentication != OSPF_IF_AUTH_INHERIT)
        return iface->cfg.authentication;
    return iface->area != nullptr ? iface->area->cfg.authType : OSPF_IF_AUTH_NONE;
}
