// The steps every origination of this router's LSAs shares, their refresh,
// and the scheduling of the router-LSA.
#include "ospfflood.h"

#include <cstring>

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospforigint.h"
#include "ospfroute.h"

namespace {

constexpr uint32_t LOG_SEVERITY_REFRESH = 2;
constexpr uint32_t SEQ_INITIAL = 0x80000001;

void checksumSet(ospfLsaT *lsa)
{
    uint8_t *data = ospfLsaData(lsa);
    ospfLsaChecksum(data + OSPF_LSA_CHECKSUM_START, ospfLsaLengthGet(lsa) - OSPF_LSA_CHECKSUM_START,
                    OSPF_LSA_CHECKSUM_POSITION);
}

// Step 1: an instance this router installed less than MinLSInterval ago
// makes the new one wait for event 1006. True when deferred. A copy of its
// own LSA received from a neighbour (newer than the router's, often the
// MaxAge copy of a flushed instance) is no origination of this router's: the
// new instance goes out at once, as waiting could lose it when that copy
// leaves the database first.
bool deferred(ospfLsaT *present)
{
    if (present == nullptr || present->neighbour != nullptr || present->secondsInstalled >= OSPF_LSA_MIN_INTERVAL)
        return false;
    const auto argument = reinterpret_cast<uintptr_t>(present);
    if (ospfEventTimeGet(OSPF_EV_LSAUPDATE, argument, ospfLsaRefreshEvent) == 0)
        ospfEventAdd(OSPF_EV_LSAUPDATE, (OSPF_LSA_MIN_INTERVAL - present->secondsInstalled) * OSPF_TICKS_PER_SECOND,
                     argument, ospfLsaRefreshEvent);
    if (ospfLsaAgeOf(ospfLsaAgeGet(present)) < OSPF_LSA_MAX_AGE)
        ospfLsaAgeSet(present, 0);
    return true;
}

// Step 3 at the top of the sequence space: the present instance is flushed
// and a router-LSA comes again 2 seconds later, from the initial number
// once the flushed one has left the database.
void wrap(const ospfOrigT &orig)
{
    if (ospfLsaAgeOf(ospfLsaAgeGet(orig.present)) < OSPF_LSA_MAX_AGE)
        ospfLsaFlush(orig.present, orig.area);
    if (orig.type == OSPF_LSA_ROUTER)
        ospfRouterLsaSchedule(orig.area);
}

void headerWrite(ospfLsaT *lsa, const ospfOrigT &orig, uint32_t sequence)
{
    uint8_t *data = ospfLsaData(lsa);
    ipPut16(data + OSPF_LSA_OFF_AGE, 0);
    data[OSPF_LSA_OFF_OPTIONS] = orig.options;
    data[OSPF_LSA_OFF_TYPE] = orig.type;
    ipPut32(data + OSPF_LSA_OFF_LSID, orig.lsId);
    ipPut32(data + OSPF_LSA_OFF_ADV_RTR, ospf_g.cfg.routerId);
    ipPut32(data + OSPF_LSA_OFF_SEQ, sequence);
    ipPut16(data + OSPF_LSA_OFF_LENGTH, static_cast<uint16_t>(OSPF_LSA_HDR_LEN + orig.bodyLength));
    std::memcpy(data + OSPF_LSA_HDR_LEN, orig.body, orig.bodyLength);
    checksumSet(lsa);
}

// The interface a network-LSA was made for, while it is still one of the
// router's interfaces with that address.
ospfIfT *networkInterface(const ospfLsaT *lsa)
{
    for (ospfIfT *ifc = ospfIfs_g.first; ifc != nullptr; ifc = ifc->next)
        if (ifc == lsa->intf && ifc->address == ospfLsaIdGet(lsa))
            return ifc;
    return nullptr;
}

void refreshRestart(ospfLsaT *lsa, int32_t delay)
{
    const auto argument = reinterpret_cast<uintptr_t>(lsa);
    ospfEventCancel(OSPF_EV_REFRESHLSA, argument, ospfLsaRefreshEvent);
    ospfEventAdd(OSPF_EV_REFRESHLSA, static_cast<uint32_t>(delay), argument, ospfLsaRefreshEvent);
}

// A self-originated LSA of type 5 or 7 refreshed: filtered out it is
// withdrawn and flushed; one with sources (or a translation) is made again
// from its first source, else the same contents go out with the next number.
void externalRefresh(ospfLsaT *lsa, uint32_t code)
{
    ipRouteT probe{};
    probe.dest = ospfLsaIdGet(lsa);
    probe.mask = ipGet32(ospfLsaData(lsa) + OSPF_EXT_OFF_MASK);
    probe.protocol = OSPF_ROUTE_PROTOCOL;
    if (ipRouteFilterCheck(&probe) == IP_FILTER_EXCLUDE) {
        lsa->withdrawn = 1;
        ospfLsaFlush(lsa, lsa->area);
        return;
    }
    if (ospfLsaExternalSrcFirst(lsa) != nullptr || lsa->translation != 0) {
        ospfMakeExternalLsaGuts(lsa, probe.dest, probe.mask, nullptr, code, 1, lsa->area);
        return;
    }
    const ospfOrigT orig{lsa->area, lsa, ospfLsaTypeGet(lsa), ospfLsaIdGet(lsa), ospfLsaOptionsGet(lsa),
                         ospfLsaData(lsa) + OSPF_LSA_HDR_LEN, ospfLsaLengthGet(lsa) - OSPF_LSA_HDR_LEN, lsa->route,
                         lsa->intf, 1};
    uint32_t flooded = 0;
    ospfLsaOriginate(orig, &flooded);
}

}  // namespace

void ospfLsaSeqBackOff(ospfLsaT *lsa)
{
    uint8_t *data = ospfLsaData(lsa);
    ipPut32(data + OSPF_LSA_OFF_SEQ, ipGet32(data + OSPF_LSA_OFF_SEQ) - 1);
    ospfLsaAgeSet(lsa, 0);
    checksumSet(lsa);
}

ospfLsaT *ospfLsaOriginate(const ospfOrigT &orig, uint32_t *flooded)
{
    *flooded = 0;
    if (OSPF_LSA_HDR_LEN + orig.bodyLength > ospfLsaCapacity(orig.type) || deferred(orig.present))
        return nullptr;
    ospfLsaT *lsa = ospfLsaAlloc(orig.type);
    if (lsa == nullptr)
        return nullptr;
    uint32_t sequence = SEQ_INITIAL;
    if (orig.present != nullptr) {
        if (ospfLsaSeqGet(orig.present) == OSPF_LSA_MAX_SEQ) {
            ospfLsaFree(lsa);
            wrap(orig);
            return nullptr;
        }
        sequence = static_cast<uint32_t>(ospfLsaSeqGet(orig.present)) + 1;
    }
    headerWrite(lsa, orig, sequence);
    lsa->route = orig.route;
    lsa->area = orig.type == OSPF_LSA_AS_EXTERNAL ? nullptr : orig.area;
    lsa->intf = orig.intf;
    lsa->neighbour = nullptr;
    lsa->secondsInstalled = 0;
    lsa->withdrawn = 0;
    lsa->unchanged = ospfLsaContentsEqual(lsa, orig.present);
    const bool replacing = orig.present != nullptr;
    if (ospfLsaInstall(orig.area, lsa) != 0) {
        ospfLsaFree(lsa);
        return nullptr;
    }
    // The install carries a flushed instance's withdrawn mark over to what
    // replaces it; a new instance of the router's own is advertised, not
    // flooded at MaxAge as the flush was.
    lsa->withdrawn = 0;
    if (orig.flood == 0) {
        refreshRestart(lsa, OSPF_REFRESH_NOW_TICKS);
        lsa->unchanged = 0;
        if (replacing && (orig.type == OSPF_LSA_SUMMARY || orig.type == OSPF_LSA_AS_SUMMARY))
            ospfLsaSeqBackOff(lsa);
        return lsa;
    }
    *flooded = ospfFloodLsa(orig.area, nullptr, lsa, nullptr, nullptr);
    refreshRestart(lsa, OSPF_REFRESH_DELAY_TICKS);
    lsa->unchanged = 1;
    return lsa;
}

void ospfLsaRefreshEvent(uintptr_t argument, uintptr_t code)
{
    auto *lsa = reinterpret_cast<ospfLsaT *>(argument);
    const uint32_t type = ospfLsaTypeGet(lsa);
    ospfLog(OSPF_LOG_REFRESH_LSA, LOG_SEVERITY_REFRESH, "Refresh %s LSA %I: router ID: %I", ospfLsaTypeName(type),
            ospfLsaIdGet(lsa), 0, ospfLsaAdvRtrGet(lsa), 0);
    switch (type) {
    case OSPF_LSA_ROUTER:
        ospfMakeRouterLsa(lsa->area, static_cast<uint32_t>(code));
        break;
    case OSPF_LSA_NETWORK:
        if (ospfIfT *ifc = networkInterface(lsa); ifc != nullptr)
            ospfMakeNetworkLsa(ifc, static_cast<uint32_t>(code));
        else if (ospfLsaAgeOf(ospfLsaAgeGet(lsa)) < OSPF_LSA_MAX_AGE)
            ospfLsaFlush(lsa, lsa->area);
        break;
    case OSPF_LSA_SUMMARY:
    case OSPF_LSA_AS_SUMMARY:
        ospfSummaryRefresh(lsa, static_cast<uint32_t>(code));
        break;
    default:
        externalRefresh(lsa, static_cast<uint32_t>(code));
        break;
    }
}

void ospfRouterLsaSchedule(ospfAreaT *area)
{
    const auto argument = reinterpret_cast<uintptr_t>(area);
    ospfEventCancel(OSPF_EV_ROUTER_LSA, argument, ospfRouterLsaEvent);
    ospfEventAdd(OSPF_EV_ROUTER_LSA, OSPF_ROUTER_LSA_WRAP_DELAY_TICKS, argument, ospfRouterLsaEvent);
}

void ospfRouterLsaEvent(uintptr_t argument, uintptr_t code)
{
    ospfMakeRouterLsa(reinterpret_cast<ospfAreaT *>(argument), static_cast<uint32_t>(code));
}
