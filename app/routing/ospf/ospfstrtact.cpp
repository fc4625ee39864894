// Tying configured ranges, interfaces, hosts and NBMA neighbours to their
// areas while OSPF runs: an interface or host takes part in an area only
// while a started range of that area covers its address.
#include "mono.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfrange.h"
#include "ospfstart.h"

namespace {

bool covers_f(const ospfRangeT *range, uint32_t address) { return (address & range->cfg.mask) == range->cfg.address; }

// A mask is valid when its ones are contiguous from the top.
bool maskValid_f(uint32_t mask) { return (~mask & (~mask + 1)) == 0; }

bool overlap_f(const ospfRangeCfgT &a, const ospfRangeCfgT &b)
{
    return (a.address & b.mask) == b.address || (b.address & a.mask) == a.address;
}

// The started range covering the address: in the given area, or in any area
// for OSPF_AREA_ANY_f.
constexpr uint32_t OSPF_AREA_ANY_f = 0xFFFFFFFF;
ospfRangeT *startedRange_f(uint32_t address, uint32_t areaId)
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (areaId != OSPF_AREA_ANY_f && area->cfg.areaId != areaId)
            continue;
        for (ospfRangeT *range = area->rangeList; range != nullptr; range = range->areaNext) {
            if (covers_f(range, address))
                return range;
        }
    }
    return nullptr;
}

bool rangeOverlapsStarted_f(const ospfRangeT *range)
{
    for (const ospfRangeT *other = ospfRangeList_g; other != nullptr; other = other->next) {
        if (other != range && other->area != nullptr && overlap_f(other->cfg, range->cfg))
            return true;
    }
    return false;
}

bool isVirtual_f(const ospfIfT *intf) { return ((intf->cfg.ifId >> 8) & 0xFF) == OSPF_IF_KIND_VIRTUAL; }

void routerLsaLater_f(ospfAreaT *area)
{
    if (ospfIsEnabled() != 0)
        ospfRouterLsaSchedule(area);
}

// Hosts ascend by address; equal addresses by descending mask.
bool hostBefore_f(const ospfHostT *a, const ospfHostT *b)
{
    return a->cfg.address < b->cfg.address || (a->cfg.address == b->cfg.address && a->cfg.mask > b->cfg.mask);
}

ospfAreaT *hostArea_f(const ospfHostT *host)
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        for (const ospfHostT *on = area->hostList; on != nullptr; on = on->areaNext) {
            if (on == host)
                return area;
        }
    }
    return nullptr;
}

void areaLinkSorted_f(ospfAreaT *area, ospfRangeT *range)
{
    ospfRangeT *after = nullptr;
    for (ospfRangeT *at = area->rangeList; at != nullptr && at->cfg.address < range->cfg.address; at = at->areaNext)
        after = at;
    ospfListInsertAfter(reinterpret_cast<void **>(&area->rangeList), after, range, OSPF_LINK_AREA);
}

uint32_t hostAttach_f(ospfHostT *host)
{
    if (host->active == 1)
        return 1;
    ospfRangeT *range = startedRange_f(host->cfg.address, OSPF_AREA_ANY_f);
    if (range == nullptr)
        return 0;
    ospfAreaT *area = range->area;
    ospfHostT *after = nullptr;
    for (ospfHostT *at = area->hostList; at != nullptr && hostBefore_f(at, host); at = at->areaNext)
        after = at;
    ospfListInsertAfter(reinterpret_cast<void **>(&area->hostList), after, host, OSPF_LINK_AREA);
    ++area->hostCount;
    host->active = 1;
    ospfRangeCount(host->cfg.address, 1, 1);
    routerLsaLater_f(area);
    return 1;
}

// The configured NBMA neighbours the interface's network covers.
void nbmaNbrsActivate_f(const ospfIfT *intf)
{
    if (intf->type != OSPF_IF_NET_NBMA)
        return;
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (nbr->kind == OSPF_NBR_KIND_CONFIGURED && nbr->ifc == nullptr)
            ospfNbmaNbrActivate(nbr);
    }
}

}  // namespace

uint32_t ospfRangeStart(ospfRangeT *range, uint32_t areaId, uint32_t enabled)
{
    if (range == nullptr)
        return 0;
    if (range->area == nullptr) {
        if (range->countUp != 0 || range->countDown != 0 || range->countOther != 0)
            monoAppAssertFail(MONO_APP_ASSERT_FATAL, "ospfstrt", __LINE__);
        ospfAreaT *area = ospfAreaFind(areaId);
        if (area == nullptr || !maskValid_f(range->cfg.mask) || (range->cfg.address & ~range->cfg.mask) != 0 ||
            rangeOverlapsStarted_f(range))
            return 0;
        range->area = area;
        areaLinkSorted_f(area, range);
    }
    // A range attached while OSPF is disabled brings its interfaces in when
    // OSPF starts; hosts join at once.
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr && enabled != 0; intf = intf->next) {
        if (intf->area == nullptr && !isVirtual_f(intf) && intf->cfg.areaId == areaId && covers_f(range, intf->address))
            ospfIfActivate(intf);
    }
    for (ospfHostT *host = ospfHostList_g; host != nullptr; host = host->next) {
        if (host->active != 1 && covers_f(range, host->cfg.address))
            ospfHostActivate(host, enabled);
    }
    return 1;
}

uint32_t ospfRangeStop(ospfRangeT *range)
{
    if (range == nullptr || range->area == nullptr)
        return 0;
    ospfAreaT *area = range->area;
    for (ospfIfT *intf = area->ifList; intf != nullptr;) {
        ospfIfT *next = intf->areaNext;
        if (!isVirtual_f(intf) && covers_f(range, intf->address))
            ospfIfDeactivate(intf);
        intf = next;
    }
    for (ospfHostT *host = area->hostList; host != nullptr;) {
        ospfHostT *next = host->areaNext;
        if (covers_f(range, host->cfg.address))
            ospfHostShutdown(host);
        host = next;
    }
    ospfLsaRangeFlush(range);
    ospfListRemove(reinterpret_cast<void **>(&area->rangeList), range, OSPF_LINK_AREA);
    range->area = nullptr;
    range->countUp = 0;
    range->countDown = 0;
    range->countOther = 0;
    routerLsaLater_f(area);
    return 1;
}

uint32_t ospfHostActivate(ospfHostT *host, uint32_t enabled)
{
    if (host != nullptr)
        return hostAttach_f(host);
    for (ospfHostT *each = ospfHostList_g; each != nullptr; each = each->next) {
        if (each->origin == OSPF_HOST_CONFIGURED)
            hostAttach_f(each);
    }
    return 1;
}

uint32_t ospfHostShutdown(ospfHostT *host)
{
    if (host == nullptr || host->active != 1)
        return 0;
    ospfAreaT *area = hostArea_f(host);
    host->active = 0;
    if (area == nullptr)
        return 1;
    ospfListRemove(reinterpret_cast<void **>(&area->hostList), host, OSPF_LINK_AREA);
    --area->hostCount;
    ospfRangeCount(host->cfg.address, 0, 1);
    routerLsaLater_f(area);
    return 1;
}

uint32_t ospfIfActivate(ospfIfT *intf)
{
    if (intf == nullptr || intf->dynamic != OSPF_IF_CONFIGURED)
        return 0;
    if (intf->area != nullptr)
        return 1;
    ospfAreaT *area = nullptr;
    if (isVirtual_f(intf)) {
        area = ospfAreaFind(OSPF_AREA_BACKBONE);
        if (area == nullptr || area->active == 0)
            return 0;
    } else {
        ospfRangeT *range = startedRange_f(intf->address, intf->cfg.areaId);
        if (range == nullptr)
            return 0;
        area = range->area;
    }
    intf->area = area;
    intf->options = ospfAreaOptionsGet(area);
    ospfListInsertAfter(reinterpret_cast<void **>(&area->ifList), nullptr, intf, OSPF_LINK_AREA);
    ++area->ifCount;
    if (!isVirtual_f(intf))
        ospfRangeCount(intf->address, 1, 1);
    if (ospfIsEnabled() != 0 && intf->cfg.status == OSPF_IF_STATUS_ENABLED && !isVirtual_f(intf))
        ospfIfEventRun(intf, OSPF_IFE_UP);
    nbmaNbrsActivate_f(intf);
    routerLsaLater_f(area);
    return 1;
}

uint32_t ospfIfDeactivate(ospfIfT *intf)
{
    if (intf == nullptr || intf->area == nullptr)
        return 0;
    ospfAreaT *area = intf->area;
    ospfIfEventRun(intf, OSPF_IFE_DOWN);
    ospfNbrIfDetach(intf);
    ospfListRemove(reinterpret_cast<void **>(&area->ifList), intf, OSPF_LINK_AREA);
    --area->ifCount;
    if (!isVirtual_f(intf))
        ospfRangeCount(intf->address, 0, 1);
    intf->area = nullptr;
    intf->options = 0;
    routerLsaLater_f(area);
    return 1;
}

uint32_t ospfNbmaNbrActivate(ospfNbrT *nbr)
{
    if (nbr == nullptr)
        return 0;
    if (nbr->ifc != nullptr)
        return 1;
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next) {
        if (intf->area == nullptr || intf->type != OSPF_IF_NET_NBMA || intf->address == 0 ||
            ((nbr->cfg.ipAddress ^ intf->address) & intf->mask) != 0)
            continue;
        nbr->ifc = intf;
        ospfNbrIfLink(nbr);
        ospfNbrCfgStart(nbr);
        return 1;
    }
    return 0;
}

uint32_t ospfRangeCount(uint32_t address, uint32_t up, uint32_t notify)
{
    ospfRangeT *range = startedRange_f(address, OSPF_AREA_ANY_f);
    if (range == nullptr)
        return 0;
    if (up != 0) {
        ++range->countUp;
        ++range->countDown;
        if (range->countUp == 1 && notify != 0)
            ospfIfCountUpdate(range, 1, 1);
        return 1;
    }
    if (range->countUp == 0)
        return 0;
    --range->countUp;
    --range->countDown;
    if (range->countUp == 0 && notify != 0)
        ospfIfCountUpdate(range, 0, 1);
    return 1;
}
