// The RADIUS answers port authentication takes, as far as it goes without
// its 802.1X and MAC-based state machines: each call is counted and its
// values kept in paRadiusSeen_g; the caller frees what it handed over.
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

void macSeen_f(const uint8_t *mac)
{
    if (mac != nullptr)
        std::memcpy(paRadiusSeen_g.mac, mac, sizeof paRadiusSeen_g.mac);
    else
        std::memset(paRadiusSeen_g.mac, 0, sizeof paRadiusSeen_g.mac);
}

}  // namespace

void pamacRadiusResult(uintptr_t context, uint32_t result, const utlQueueT *tunnels)
{
    ++paRadiusSeen_g.macResults;
    paRadiusSeen_g.context = context;
    paRadiusSeen_g.result = result;
    tunnelsSeen_f(tunnels);
}

void userEapolBackendDispatch(uintptr_t eapContext, const uint8_t *mac, const uint8_t *eapPacket, uint32_t eapLength,
                              const uint8_t *state, uint32_t stateLength, const utlQueueT *tunnels)
{
    paRadiusSeenT &seen = paRadiusSeen_g;
    ++seen.dispatches;
    seen.context = eapContext;
    macSeen_f(mac);
    seen.eapGiven = eapPacket != nullptr ? 1 : 0;
    seen.eapLength = eapPacket != nullptr && eapLength <= sizeof seen.eap ? eapLength : 0;
    if (seen.eapLength > 0)
        std::memcpy(seen.eap, eapPacket, seen.eapLength);
    seen.stateLength = state != nullptr && stateLength <= sizeof seen.state ? stateLength : 0;
    if (seen.stateLength > 0)
        std::memcpy(seen.state, state, seen.stateLength);
    tunnelsSeen_f(tunnels);
}

void userEapolBackendNotify(uintptr_t eapContext, const uint8_t *mac)
{
    ++paRadiusSeen_g.notifies;
    paRadiusSeen_g.context = eapContext;
    macSeen_f(mac);
}
