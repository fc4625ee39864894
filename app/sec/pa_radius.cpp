// The RADIUS answers MAC-based authentication takes, as far as it goes
// without its state machine: each call is counted and its values kept in
// paRadiusSeen_g; the caller frees what it handed over.
#include <cstring>

#include "pa.h"
#include "userrad.h"

paRadiusSeenT paRadiusSeen_g;

namespace {

void tunnelsSeen_f(const utlQueueT *tunnels)
{
    paRadiusSeenT &seen = paRadiusSeen_g;
    seen.tunnels = 0;
    seen.groups = 0;
    seen.group[0] = '\0';
    if (tunnels == nullptr)
        return;
    for (const utlQueueT *link = tunnels->next; link != tunnels; link = link->next)
        ++seen.tunnels;
    if (seen.tunnels == 0)
        return;
    const auto *first = reinterpret_cast<const radiusTunnelT *>(tunnels->next);
    seen.tag = first->tag;
    seen.tunnelType = first->tunnelType;
    seen.mediumType = first->mediumType;
    for (const utlQueueT *link = first->groups.next; link != &first->groups; link = link->next)
        ++seen.groups;
    if (seen.groups > 0)
        std::strcpy(seen.group, reinterpret_cast<const radiusTunnelGroupT *>(first->groups.next)->text);
}

}  // namespace

void pamacRadiusResult(uintptr_t context, uint32_t result, const utlQueueT *tunnels)
{
    ++paRadiusSeen_g.macResults;
    paRadiusSeen_g.context = context;
    paRadiusSeen_g.result = result;
    tunnelsSeen_f(tunnels);
}
