// The RP of a group: a static RP first, else the hash of the group over the
// RPs of the longest RP-set prefix that holds it.
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

// The PIM-SM hash function's constants and its modulus 2^31.
constexpr uint32_t PIM4_HASH_MULTIPLIER = 1103515245;
constexpr uint32_t PIM4_HASH_INCREMENT = 12345;
constexpr uint32_t PIM4_HASH_MODULUS_MASK = 0x7FFFFFFF;

uint32_t pim4RPHash(uint32_t group, uint32_t rp)
{
    const uint32_t m = pim4MaskFromLength(pim4Bsr_g.bsrHashMaskLen);
    const uint32_t inner = PIM4_HASH_MULTIPLIER * (group & m) + PIM4_HASH_INCREMENT;
    return (PIM4_HASH_MULTIPLIER * (inner ^ rp) + PIM4_HASH_INCREMENT) & PIM4_HASH_MODULUS_MASK;
}

uint32_t pim4RPSelectByHash(uint32_t group, uint32_t *rpAddress, const pim4RPSetGroupT *groupEntry)
{
    const pim4RPSetRPT *best = nullptr;
    uint32_t bestHash = 0;
    const utlQueueT *rps = &groupEntry->rpList;
    for (const pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(rps); rp != nullptr; rp = pim4RingNext(rps, rp)) {
        // A lower priority value, then a higher hash, then a higher address.
        const uint32_t hash = pim4RPHash(group, rp->rpAddress);
        if (best == nullptr || rp->priority < best->priority ||
            (rp->priority == best->priority &&
             (hash > bestHash || (hash == bestHash && rp->rpAddress > best->rpAddress)))) {
            best = rp;
            bestHash = hash;
        }
    }
    if (best == nullptr)
        return 1;
    *rpAddress = best->rpAddress;
    return 0;
}

// The RP address for the (*,G): 0 and the address, or 1 when it has none.
static uint32_t pim4StarGRPChoose_f(const pim4StarGT *starG, uint32_t *rpAddress)
{
    const pim4StaticRPGroupT *prefix = pim4StaticRPGroupListFind(starG->group, starG->mask, 0);
    if (prefix != nullptr) {
        *rpAddress = static_cast<const pim4StaticRPT *>(prefix->owner)->rpAddress;
        return 0;
    }
    const pim4RPSetGroupT *entry = pim4RPSetGroupFind(starG->group, starG->mask, 0);
    if (entry == nullptr)
        return 1;
    return pim4RPSelectByHash(starG->group, rpAddress, entry);
}

void pim4StarGRPRecalc(pim4StarGT *starG)
{
    uint32_t rpAddress = 0;
    if (pim4StarGRPChoose_f(starG, &rpAddress) != 0) {
        pim4StarGRPAttach(starG, nullptr);
        return;
    }
    pim4RPEntryT *rp = pim4RPListFind(rpAddress);
    if (rp == nullptr)
        rp = pim4RPListAdd(rpAddress);
    if (rp == nullptr) {
        pim4StarGRPAttach(starG, nullptr);
        return;
    }
    const pim4RPEntryT *old = starG->rpEntry;
    if (old == rp)
        return;
    if (old != nullptr && old->rpAddress != rpAddress)
        pim4Log(PIM4_LOG_RP_CHANGED, old->rpAddress, 0u, rpAddress, 0u, starG->group, 0u);
    pim4StarGRPAttach(starG, rp);
}
