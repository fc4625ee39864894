// The network-LSA of a network where this router is Designated Router.
#include "ospfflood.h"

#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospforigint.h"

namespace {

constexpr uint32_t BODY_MAX = OSPF_LSA_MAX_LEN - OSPF_LSA_HDR_LEN;
constexpr uint32_t WORD = 4;

// The mask, this router, then each Full neighbour in list order; 0 when no
// neighbour is Full.
uint32_t bodyBuild(const ospfIfT *ifc, uint8_t *body)
{
    ipPut32(body, ifc->mask);
    ipPut32(body + WORD, ospf_g.cfg.routerId);
    uint32_t length = 2 * WORD;
    uint32_t full = 0;
    for (const ospfNbrT *nbr = ifc->nbrList; nbr != nullptr && length + WORD <= BODY_MAX; nbr = nbr->next) {
        if (nbr->state != OSPF_NBR_STATE_FULL)
            continue;
        ipPut32(body + length, nbr->routerId);
        length += WORD;
        ++full;
    }
    return full == 0 ? 0 : length;
}

}  // namespace

uint32_t ospfMakeNetworkLsa(ospfIfT *ifc, uint32_t cause)
{
    (void)cause;
    ospfAreaT *area = ifc->area;
    if (area == nullptr || ifc->address == 0 || !ospfRouterIdValid(ospf_g.cfg.routerId))
        return 0;
    ospfLsaT *present = ospfLsaLookup(area, OSPF_LSA_NETWORK, ifc->address, ospf_g.cfg.routerId);
    uint8_t body[BODY_MAX];
    const uint32_t length = ifc->dr == ifc->address ? bodyBuild(ifc, body) : 0;
    if (length == 0) {
        // No longer DR, or alone on the network: this router's network-LSA goes.
        if (present == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(present)) >= OSPF_LSA_MAX_AGE)
            return 0;
        ospfLsaFlush(present, area);
        return 1;
    }
    const ospfOrigT orig{area, present, OSPF_LSA_NETWORK, ifc->address, ospfAreaOptionsGet(area), body, length,
                         nullptr, ifc, 1};
    uint32_t flooded = 0;
    return ospfLsaOriginate(orig, &flooded) != nullptr ? 1 : 0;
}
