// The dense-mode entries of a received Join/Prune: a Join or Prune for this
// router goes to the downstream machine of the receiving interface; one
// addressed to RPF'(S,G) on the RPF interface tells the upstream machine
// that another router joined or pruned. Only a prune addressed elsewhere may
// make the records it needs for that check, and they go again when it does
// not concern this router.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

// True when the message names RPF'(S,G) and came in on its interface.
bool toRpfPrime_f(const pim4dmSGT *sg, const pim4InterfaceT *pimInt, uint32_t upstream)
{
    const pim4NbrT *rpfPrime = pim4dmRPFPrimeGet(sg);
    return rpfPrime != nullptr && rpfPrime->address == upstream && rpfPrime->pimInterface == pimInt;
}

// What existed before a check made the records of (S,G).
struct madeT {
    bool group;
    bool source;
    bool sg;
};

// The records the check made and nobody else uses go again.
void unmake_f(const madeT *existed, uint32_t source, uint32_t group)
{
    pim4dmStarGT *starG = pim4dmStarGListFind(group, PIM4_HOST_MASK, 2);
    pim4dmSourceT *src = pim4dmSourceListFind(source);
    if (!existed->sg && starG != nullptr && src != nullptr) {
        if (pim4dmSGT *sg = pim4dmSGListFind(starG, src); sg != nullptr)
            pim4dmSGListDelete(sg);
    }
    if (!existed->source && src != nullptr && src->sgCount == 0)
        pim4dmSourceListDelete(src);
    if (!existed->group && starG != nullptr && starG->sgCount == 0)
        pim4dmStarGListDelete(starG);
}

// A Prune(S,G) addressed to another router; 1 when no record could be made.
uint32_t pruneSeen_f(pim4InterfaceT *pimInt, uint32_t upstream, uint32_t source, uint32_t group)
{
    pim4dmStarGT *starG = pim4dmStarGListFind(group, PIM4_HOST_MASK, 2);
    pim4dmSourceT *src = pim4dmSourceListFind(source);
    const madeT existed{starG != nullptr, src != nullptr, starG != nullptr && src != nullptr &&
                                                              pim4dmSGListFind(starG, src) != nullptr};
    pim4dmSGT *sg = pim4dmSGFindOrCreate(source, group);
    if (sg != nullptr && toRpfPrime_f(sg, pimInt, upstream)) {
        pim4dmRxSGPruneToRPF(sg);
        return 0;
    }
    unmake_f(&existed, source, group);
    return sg == nullptr ? 1 : 0;
}

}  // namespace

uint32_t pim4dmRxJPEntry(pim4InterfaceT *pimInt, uint32_t upstream, uint32_t forMe, uint32_t source, uint32_t group,
                         uint32_t joined, uint32_t holdtime)
{
    if (!forMe && !joined)
        return pruneSeen_f(pimInt, upstream, source, group);
    pim4dmSGT *sg = pim4dmSGFind(source, group);
    if (sg == nullptr)
        return 1;
    if (forMe && joined)
        pim4dmRxSGJoin(sg, pimInt);
    else if (forMe)
        pim4dmRxSGPrune(sg, pimInt, holdtime);
    else if (toRpfPrime_f(sg, pimInt, upstream))
        pim4dmRxSGJoinToRPF(sg);
    return 0;
}

pim4dmSGT *pim4dmSGFind(uint32_t source, uint32_t group)
{
    pim4dmStarGT *starG = pim4dmStarGListFind(group, PIM4_HOST_MASK, 2);
    pim4dmSourceT *src = starG != nullptr ? pim4dmSourceListFind(source) : nullptr;
    return src != nullptr ? pim4dmSGListFind(starG, src) : nullptr;
}
