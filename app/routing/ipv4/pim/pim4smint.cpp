// PIM sparse mode in the multicast protocol interop registry (id 0): its
// registration and the callbacks by which the other protocols join and
// prune groups and sources through it.
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

bool pim4InteropFlagsAny(const uint8_t *flags)
{
    for (uint32_t i = 0; i < PIM4_INTEROP_FLAGS; ++i) {
        if (flags[i] != 0)
            return true;
    }
    return false;
}

namespace {

void pim4FlagsClear_f(uint8_t *flags)
{
    for (uint32_t i = 0; i < PIM4_INTEROP_FLAGS; ++i)
        flags[i] = 0;
}

// Sets a protocol's flag; true when it is now the only one set.
bool pim4FlagSet_f(uint8_t *flags, uint32_t protocol)
{
    if (protocol >= PIM4_INTEROP_FLAGS)
        return false;
    const bool before = pim4InteropFlagsAny(flags);
    flags[protocol] = 1;
    return !before;
}

// Clears a protocol's flag; true when none is left.
bool pim4FlagClear_f(uint8_t *flags, uint32_t protocol)
{
    if (protocol >= PIM4_INTEROP_FLAGS || flags[protocol] == 0)
        return false;
    flags[protocol] = 0;
    return !pim4InteropFlagsAny(flags);
}

void pim4smInteropOtherUp()
{
    ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMSM);
    pim4Sm_g.interopActive = 1;
}

void pim4smInteropOtherDown()
{
    ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMSM);
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        pim4FlagsClear_f(rp->joinedBy);
        rp->pruneAllowed = 1;
        pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_INTEROP_ALL_PRUNE);
    }
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        pim4FlagsClear_f(starG->joinedBy);
        starG->pruneAllowed = 1;
        starG->interopJoined = 0;
        pim4StateStarGUpstreamJP(starG, PIM4_EV_INTEROP_STAR_G_PRUNE);
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
            pim4FlagsClear_f(sg->joinedBy);
            sg->pruneAllowed = 1;
            sg->registerViaInterop = 0;
            pim4StateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_PRUNE);
        }
    }
    pim4Sm_g.interopActive = 0;
}

uint32_t pim4smInteropSGWanted(const uint32_t *source, const uint32_t *group)
{
    const pim4SGT *sg = pim4SGFindOrAdd(*source, *group);
    return sg != nullptr && !sg->sourcePt->viaOtherProtocol && sg->RPFIntToSrc != nullptr ? 1 : 0;
}

void pim4smProcStarStarJoin(uint32_t protocol)
{
    pim4RPListSync();
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        const bool first = pim4FlagSet_f(rp->joinedBy, protocol);
        if (pim4InteropFlagsAny(rp->joinedBy))
            rp->pruneAllowed = 0;
        if (first)
            pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_INTEROP_ALL_JOIN);
    }
}

void pim4smProcStarStarPrune(uint32_t protocol)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (pim4FlagClear_f(rp->joinedBy, protocol)) {
            rp->pruneAllowed = 1;
            pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_INTEROP_ALL_PRUNE);
        }
    }
}

void pim4smProcStarGJoin(const uint32_t *group, uint32_t protocol)
{
    pim4StarGT *starG = pim4StarGFindOrAdd(*group);
    if (starG == nullptr)
        return;
    const bool first = pim4FlagSet_f(starG->joinedBy, protocol);
    starG->pruneAllowed = 0;
    if (first)
        pim4StateStarGUpstreamJP(starG, PIM4_EV_INTEROP_STAR_G_JOIN);
}

void pim4smProcStarGPrune(const uint32_t *group, uint32_t protocol)
{
    pim4StarGT *starG = pim4StarGListFind(*group, PIM4_HOST_MASK, 2);
    if (starG != nullptr && pim4FlagClear_f(starG->joinedBy, protocol)) {
        starG->pruneAllowed = 1;
        pim4StateStarGUpstreamJP(starG, PIM4_EV_INTEROP_STAR_G_PRUNE);
    }
}

void pim4smProcSGJoin(const uint32_t *source, const uint32_t *group, uint32_t protocol)
{
    pim4SGT *sg = pim4SGFindOrAdd(*source, *group);
    if (sg == nullptr)
        return;
    const bool first = pim4FlagSet_f(sg->joinedBy, protocol);
    sg->pruneAllowed = 0;
    if (first)
        pim4StateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_JOIN);
}

void pim4smProcSGPrune(const uint32_t *source, const uint32_t *group, uint32_t protocol)
{
    pim4SGT *sg = pim4SGListFindByIP(*source, *group);
    if (sg != nullptr && pim4FlagClear_f(sg->joinedBy, protocol)) {
        sg->pruneAllowed = 1;
        pim4StateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_PRUNE);
    }
}

void pim4smProcSGDelete(const uint32_t *source, const uint32_t *group)
{
    pim4StarGT *starG = pim4StarGListFind(*group, PIM4_HOST_MASK, 2);
    pim4SourceT *src = pim4SourceListFind(*source);
    pim4SGT *sg = starG != nullptr && src != nullptr ? pim4SGListFind(starG, *source) : nullptr;
    if (sg == nullptr || !src->viaOtherProtocol || sg == pim4Sm_g.announcingDelete)
        return;
    pim4SGListDelete(sg, 0);
    if (src->sgCount == 0)
        pim4SourceListDelete(src);
    if (starG->sgCount == 0)
        pim4StarGListDelete(starG);
}

}  // namespace

void pim4smInteropRegister()
{
    ipMcastInteropRegister(IP_MCAST_INTEROP_PIMSM, pim4smInteropOtherUp, pim4smInteropOtherDown,
                           pim4smInteropSGWanted, pim4smProcStarStarJoin, pim4smProcStarStarPrune,
                           pim4smProcStarGJoin, pim4smProcStarGPrune, pim4smProcSGJoin, pim4smProcSGPrune,
                           pim4smProcSGCreate, pim4smProcSGDelete, pim4smProcSGRxDataStart, pim4smProcSGRxDataStop,
                           pim4smProcRxSGData, nullptr, nullptr);
}

void pim4smInteropUnregister()
{
    ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMSM);
    ipMcastInteropUnregister(IP_MCAST_INTEROP_PIMSM);
}
