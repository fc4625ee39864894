// The router-LSA of an area: its flags and one link per interface as the
// interface's state allows, then the area's stub hosts.
#include "ospfflood.h"

#include "ipgip.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospforigint.h"
#include "ospfrange.h"

namespace {

constexpr uint32_t HOST_MASK = 0xFFFFFFFF;
constexpr uint32_t LINK_METRIC_MAX = 0xFFFF;
constexpr uint32_t BODY_MAX = OSPF_LSA_MAX_LEN - OSPF_LSA_HDR_LEN;

// The body being built: flags, link count, links.
struct bodyT {
    uint8_t bytes[BODY_MAX];
    uint32_t length = OSPF_RTR_OFF_LINKS - OSPF_LSA_HDR_LEN;
    uint16_t links = 0;
};

void linkAdd(bodyT &body, uint32_t linkId, uint32_t linkData, uint8_t type, uint32_t metric)
{
    if (body.length + OSPF_RTR_LINK_LEN > BODY_MAX)
        return;
    uint8_t *link = body.bytes + body.length;
    ipPut32(link, linkId);
    ipPut32(link + 4, linkData);
    link[8] = type;
    link[9] = 0;
    ipPut16(link + 10, static_cast<uint16_t>(metric > LINK_METRIC_MAX ? LINK_METRIC_MAX : metric));
    body.length += OSPF_RTR_LINK_LEN;
    ++body.links;
}

void stubNetworkAdd(bodyT &body, const ospfIfT *ifc)
{
    linkAdd(body, ifc->address & ifc->mask, ifc->mask, OSPF_LINK_STUB, ifc->cost);
}

bool isFull(const ospfNbrT *nbr) { return nbr->state == OSPF_NBR_STATE_FULL; }

const ospfNbrT *fullNeighbour(const ospfIfT *ifc)
{
    for (const ospfNbrT *nbr = ifc->nbrList; nbr != nullptr; nbr = nbr->next)
        if (isFull(nbr))
            return nbr;
    return nullptr;
}

// A transit network needs a Full adjacency with the DR, or this router as
// DR with a Full neighbour.
bool transitUp(const ospfIfT *ifc)
{
    if (ifc->dr == 0)
        return false;
    if (ifc->dr == ifc->address)
        return fullNeighbour(ifc) != nullptr;
    for (const ospfNbrT *nbr = ifc->nbrList; nbr != nullptr; nbr = nbr->next)
        if (isFull(nbr) && nbr->cfg.ipAddress == ifc->dr)
            return true;
    return false;
}

void pointToPointAdd(bodyT &body, const ospfIfT *ifc)
{
    const ospfNbrT *nbr = fullNeighbour(ifc);
    if (nbr == nullptr)
        return;
    const bool isVirtual = ifc->type == OSPF_IF_NET_VIRTUAL;
    const uint32_t linkData = ifc->address != 0 ? ifc->address : ifc->unnumberedIndex;
    linkAdd(body, nbr->routerId, linkData, isVirtual ? OSPF_LINK_VIRTUAL : OSPF_LINK_PTP, ifc->cost);
    if (!isVirtual && ifc->address != 0 && ospf_g.cfg.ptpStub == 1)
        linkAdd(body, nbr->cfg.ipAddress, HOST_MASK, OSPF_LINK_STUB, ifc->cost);
}

// A Full neighbour of an NBMA interface not in DROther: one transit link per
// address other than the DR's.
void nbmaNeighboursAdd(bodyT &body, const ospfIfT *ifc)
{
    uint32_t previous = 0;
    for (const ospfNbrT *nbr = ifc->nbrList; nbr != nullptr; nbr = nbr->next) {
        const uint32_t address = nbr->cfg.ipAddress;
        if (!isFull(nbr) || address == ifc->dr || address == previous)
            continue;
        linkAdd(body, address, ifc->address, OSPF_LINK_TRANSIT, ifc->cost);
        previous = address;
    }
}

void multiAccessAdd(bodyT &body, ospfIfT *ifc)
{
    ifc->transit = transitUp(ifc) ? 1 : 0;
    if (ifc->transit != 0)
        linkAdd(body, ifc->dr, ifc->address, OSPF_LINK_TRANSIT, ifc->cost);
    else
        stubNetworkAdd(body, ifc);
    if (ifc->type == OSPF_IF_NET_NBMA && ifc->state != OSPF_IFS_DROTHER)
        nbmaNeighboursAdd(body, ifc);
}

bool passiveUp(const ospfIfT *ifc)
{
    return ifc->cfg.passive == 1 && ifc->cfg.status == OSPF_IF_STATUS_ENABLED &&
           ipLogIntIsUp(ifc->ipIntIndex, ifc->cfg.logIntNumber) != 0;
}

void interfaceAdd(bodyT &body, ospfIfT *ifc)
{
    ifc->transit = 0;
    // A passive interface stays Down: its IP interface being up is what
    // puts its network in as a stub.
    if (passiveUp(ifc)) {
        stubNetworkAdd(body, ifc);
        return;
    }
    if (ifc->state == OSPF_IFS_DOWN || ifc->state == OSPF_IFS_UNKNOWN)
        return;
    switch (ifc->state) {
    case OSPF_IFS_LOOPBACK:
        linkAdd(body, ifc->address, HOST_MASK, OSPF_LINK_STUB, 0);
        break;
    case OSPF_IFS_PTP:
        pointToPointAdd(body, ifc);
        break;
    case OSPF_IFS_WAITING:
        stubNetworkAdd(body, ifc);
        break;
    default:
        multiAccessAdd(body, ifc);
        break;
    }
}

// The router's local interfaces 1 to 15 whose addresses a range of the area
// covers: host routes of the area.
void localInterfacesAdd(bodyT &body, const ospfAreaT *area)
{
    constexpr uint32_t LOCAL_METRIC = 1;
    for (uint32_t number = 1; number < IP_LOG_INT_MAX; ++number) {
        const ipLogIntT *logInt = ipLogIntGet(IP_INT_LOCAL_INDEX, number);
        if (logInt == nullptr || logInt->address == 0)
            continue;
        const ospfRangeT *range = ospfRangeFindCovering(logInt->address);
        if (range != nullptr && range->area == area)
            linkAdd(body, logInt->address, logInt->mask, OSPF_LINK_STUB, LOCAL_METRIC);
    }
}

uint8_t flagsOf(const ospfAreaT *area)
{
    uint8_t flags = 0;
    if (ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES)
        flags |= OSPF_RTR_FLAG_B;
    const bool normal = ospfAreaIsStub(area) == 0 && ospfAreaIsNssa(area) == 0;
    const bool boundary = ospf_g.cfg.asExternal == OSPF_ON || ospfAreaActivity_g.nssaBorder == OSPF_ACTIVITY_YES;
    if (normal && boundary)
        flags |= OSPF_RTR_FLAG_E;
    if (area->fullVirtualLinks > 0)
        flags |= OSPF_RTR_FLAG_V;
    if (ospfAreaIsNssa(area) != 0 &&
        (area->nssaTranslatorState == OSPF_NSSA_ENABLED || area->nssaTranslatorState == OSPF_NSSA_ELECTED))
        flags |= OSPF_RTR_FLAG_NT;
    return flags;
}

void bodyBuild(bodyT &body, ospfAreaT *area)
{
    body.bytes[0] = flagsOf(area);
    body.bytes[1] = 0;
    for (ospfIfT *ifc = area->ifList; ifc != nullptr; ifc = ifc->areaNext)
        interfaceAdd(body, ifc);
    localInterfacesAdd(body, area);
    for (const ospfHostT *host = area->hostList; host != nullptr; host = host->areaNext)
        linkAdd(body, host->cfg.address, host->cfg.mask, OSPF_LINK_STUB, host->cfg.metric);
    ipPut16(body.bytes + (OSPF_RTR_OFF_LINK_COUNT - OSPF_LSA_HDR_LEN), body.links);
}

}  // namespace

uint32_t ospfMakeRouterLsa(ospfAreaT *area, uint32_t cause)
{
    (void)cause;
    // Areas originate while OSPF starts them (before they count as active)
    // and while it runs; not while it stops.
    const bool originating = ospf_g.runState == OSPF_RUN_STARTING || ospf_g.runState == OSPF_RUN_RUNNING;
    if (area == nullptr || !originating || !ospfRouterIdValid(ospf_g.cfg.routerId))
        return 0;
    bodyT body;
    bodyBuild(body, area);
    const uint32_t routerId = ospf_g.cfg.routerId;
    const ospfOrigT orig{area, ospfLsaLookup(area, OSPF_LSA_ROUTER, routerId, routerId), OSPF_LSA_ROUTER, routerId,
                         ospfAreaOptionsGet(area), body.bytes, body.length, nullptr, nullptr, 1};
    uint32_t flooded = 0;
    ospfLsaT *lsa = ospfLsaOriginate(orig, &flooded);
    // Flooded nowhere, the instance keeps the number the next one takes.
    if (lsa != nullptr && flooded == 0 && ospfLsaSeqGet(lsa) != OSPF_LSA_INITIAL_SEQ)
        ospfLsaSeqBackOff(lsa);
    return lsa != nullptr ? 1 : 0;
}
