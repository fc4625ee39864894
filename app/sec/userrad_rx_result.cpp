// The answers RADIUS hands to its callers: the terminal login's result,
// MAC-based authentication's accept, reject or silence, and 802.1X's EAP
// packet with its State and VLAN tunnels; and the tunnel list of an
// Access-Accept.
#include <cstring>

#include "pa.h"
#include "userradint.h"
#include "utl_wire.h"
#include "utlfree.h"

namespace {

constexpr uint8_t TAG_MAX_f = 0x1F;
constexpr uint8_t EAP_CODE_FAILURE_f = 4;
constexpr uint32_t TUNNEL_VALUE_LENGTH_f = 4;

utlFreeListT tunnelRecords_f;
utlFreeListT groupRecords_f;

void listsMake_f()
{
    if (tunnelRecords_f.magic != 0)
        return;
    // A response's attributes grow these lists: they stop at the pool's
    // record floor, and what does not fit is left out.
    utlFreeListCreateBounded(&tunnelRecords_f, sizeof(radiusTunnelT));
    utlFreeListCreateBounded(&groupRecords_f, sizeof(radiusTunnelGroupT));
}

radiusTunnelT *tunnelOf_f(utlQueueT *tunnels, uint8_t tag)
{
    for (utlQueueT *link = tunnels->next; link != tunnels; link = link->next) {
        auto *tunnel = reinterpret_cast<radiusTunnelT *>(link);
        if (tunnel->tag == tag)
            return tunnel;
    }
    auto *tunnel = static_cast<radiusTunnelT *>(utlFreeListGetZeroed(&tunnelRecords_f));
    if (tunnel == nullptr)
        return nullptr;
    tunnel->tag = tag;
    tunnel->tunnelType = -1;
    tunnel->mediumType = -1;
    utlQueueInitNoLock(&tunnel->groups);
    utlQueueAppend(tunnels, &tunnel->links);
    return tunnel;
}

void groupAdd_f(radiusTunnelT *tunnel, const uint8_t *text, uint32_t length)
{
    for (utlQueueT *link = tunnel->groups.next; link != &tunnel->groups; link = link->next) {
        const auto *group = reinterpret_cast<const radiusTunnelGroupT *>(link);
        if (group->length == length && std::memcmp(group->text, text, length) == 0)
            return;
    }
    auto *group = static_cast<radiusTunnelGroupT *>(utlFreeListGetZeroed(&groupRecords_f));
    if (group == nullptr)
        return;
    group->length = length;
    std::memcpy(group->text, text, length);
    utlQueueAppend(&tunnel->groups, &group->links);
}

// Tunnel-Type and Tunnel-Medium-Type: a tag byte and a 24-bit value; the
// first of each tag counts.
void typeAdd_f(utlQueueT *tunnels, const uint8_t *attribute)
{
    if (attribute[1] - 2u != TUNNEL_VALUE_LENGTH_f)
        return;
    const uint8_t *value = attribute + 2;
    radiusTunnelT *tunnel = tunnelOf_f(tunnels, value[0] <= TAG_MAX_f ? value[0] : 0);
    if (tunnel == nullptr)
        return;
    const auto number = static_cast<int32_t>(UtlWireGetU32(value) & 0xFFFFFF);
    int32_t &field = attribute[0] == RADIUS_ATTR_TUNNEL_TYPE ? tunnel->tunnelType : tunnel->mediumType;
    if (field == -1)
        field = number;
}

void eapAnswer_f(radiusRequestT *request, const uint8_t *packet, uint32_t length)
{
    uint8_t eap[RADIUS_PACKET_MAX];
    const uint32_t eapLength = radiusAttributesConcatenate(packet, length, RADIUS_ATTR_EAP_MESSAGE, eap);
    switch (packet[0]) {
    case RADIUS_CODE_ACCESS_ACCEPT: {
        // An Accept without EAP gives the supplicant nothing to finish on.
        if (eapLength == 0)
            return;
        utlQueueT tunnels;
        utlQueueInitNoLock(&tunnels);
        radiusTunnelsParse(packet, length, &tunnels);
        userEapolBackendDispatch(request->eapContext, request->mac, eap, eapLength, nullptr, 0, &tunnels);
        radiusTunnelsFree(&tunnels);
        return;
    }
    case RADIUS_CODE_ACCESS_REJECT:
        if (eapLength > 0)
            eap[0] = EAP_CODE_FAILURE_f;
        userEapolBackendDispatch(request->eapContext, request->mac, eapLength > 0 ? eap : nullptr, eapLength,
                                 nullptr, 0, nullptr);
        return;
    default: {
        if (eapLength == 0)
            return;
        const uint8_t *state = nullptr;
        for (const uint8_t *at = radiusAttributeNext(packet, length, RADIUS_ATTR_STATE, nullptr); at != nullptr;
             at = radiusAttributeNext(packet, length, RADIUS_ATTR_STATE, at))
            state = at;
        userEapolBackendDispatch(request->eapContext, request->mac, eap, eapLength,
                                 state != nullptr ? state + 2 : nullptr, state != nullptr ? state[1] - 2u : 0,
                                 nullptr);
        return;
    }
    }
}

void macAnswer_f(radiusRequestT *request, const uint8_t *packet, uint32_t length)
{
    if (packet[0] != RADIUS_CODE_ACCESS_ACCEPT) {
        pamacRadiusResult(request->ownerContext, PAMAC_RADIUS_REJECT, nullptr);
        return;
    }
    utlQueueT tunnels;
    utlQueueInitNoLock(&tunnels);
    radiusTunnelsParse(packet, length, &tunnels);
    pamacRadiusResult(request->ownerContext, PAMAC_RADIUS_ACCEPT, &tunnels);
    radiusTunnelsFree(&tunnels);
}

}  // namespace

void radiusTunnelsParse(const uint8_t *packet, uint32_t length, utlQueueT *tunnels)
{
    listsMake_f();
    const uint8_t *end = packet + length;
    for (const uint8_t *at = packet + RADIUS_HEADER_SIZE; at + 2 <= end && at[1] >= 2 && at + at[1] <= end;
         at += at[1]) {
        if (at[0] == RADIUS_ATTR_TUNNEL_TYPE || at[0] == RADIUS_ATTR_TUNNEL_MEDIUM_TYPE) {
            typeAdd_f(tunnels, at);
        } else if (at[0] == RADIUS_ATTR_TUNNEL_PRIVATE_GROUP_ID && at[1] > 2) {
            // A first byte above 0x1F is text: the tag is 0.
            const uint8_t *value = at + 2;
            uint32_t valueLength = at[1] - 2u;
            uint8_t tag = 0;
            if (value[0] <= TAG_MAX_f) {
                tag = value[0];
                ++value;
                --valueLength;
            }
            radiusTunnelT *tunnel = valueLength > 0 ? tunnelOf_f(tunnels, tag) : nullptr;
            if (tunnel != nullptr)
                groupAdd_f(tunnel, value, valueLength);
        }
    }
}

void radiusTunnelsFree(utlQueueT *tunnels)
{
    while (tunnels->next != tunnels) {
        auto *tunnel = reinterpret_cast<radiusTunnelT *>(tunnels->next);
        while (tunnel->groups.next != &tunnel->groups) {
            utlQueueT *group = tunnel->groups.next;
            utlQueueRemove(group);
            utlFreeListPut(&groupRecords_f, group);
        }
        utlQueueRemove(&tunnel->links);
        utlFreeListPut(&tunnelRecords_f, tunnel);
    }
}

void radiusResponseProcess(radiusRequestT *request, const uint8_t *packet, uint32_t length)
{
    utlQueueRemove(&request->links);
    if (request->owner == USER_MODULE_ID)
        radiusLoginAnswer(request, packet, length);
    else if (request->owner == USER_REQUESTER_PORTAUTH && request->eap != 0)
        eapAnswer_f(request, packet, length);
    else if (request->owner == USER_REQUESTER_PORTAUTH)
        macAnswer_f(request, packet, length);
    radiusRequestFree(request);
}

void radiusRequestUnanswered(radiusRequestT *request)
{
    utlTimerStop(&request->timer);
    utlQueueRemove(&request->links);
    if (request->completion != nullptr)
        request->completion(request, nullptr, 0, request->completionArg);
    if (request->owner == USER_MODULE_ID)
        radiusLoginAnswer(request, nullptr, 0);
    else if (request->owner == USER_REQUESTER_PORTAUTH && request->eap != 0)
        userEapolBackendNotify(request->eapContext, request->mac);
    else if (request->owner == USER_REQUESTER_PORTAUTH)
        pamacRadiusResult(request->ownerContext, PAMAC_RADIUS_NO_ANSWER, nullptr);
    radiusRequestFree(request);
}
