// EGP updates: learning the networks of a received update into the route
// table, and building the update that answers a poll from the networks the
// router reaches (its interfaces, EGP-learned routes and, with EXPORTRIP,
// RIP routes), every count and the message bounded.
#include <algorithm>
#include <vector>

#include "ipg.h"
#include "ipgbytes.h"
#include "ipgegpint.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"

namespace {

// One network an update lists.
struct listedT {
    uint32_t gateway;
    uint32_t distance;
    uint32_t network;
};

// Reads the network part of `bytes` bytes at `at`, high bytes first.
uint32_t networkRead_f(const uint8_t *at, uint32_t bytes)
{
    uint32_t network = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        network |= static_cast<uint32_t>(at[i]) << (24 - 8 * i);
    return network;
}

void learn_f(ipEgpNeighbourT *n, uint32_t network, uint32_t distance, uint32_t lifetime)
{
    const uint32_t mask = ipEgpClassfulMask(network);
    if (mask == 0 || (network & ~mask) != 0 || distance >= IP_EGP_DISTANCE_UNREACHABLE)
        return;
    // A network the neighbour announced before keeps its route: the
    // announcement renews its lifetime and distance.
    ipRouteT *route = ipRouteFind(network, mask, n->address, 0, 0, IP_PROTO_EGP, IP_TOS_ANY);
    if (route != nullptr) {
        if (route->metric1 != distance)
            ipRouteUpdate(route, distance);
    } else {
        route = ipRouteAdd(network, mask, n->address, distance, IP_METRIC_NONE, n->ipIntIndex, n->logIntNum,
                           IP_PROTO_EGP, 0, 0xFFFFFFFF, n->port, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
    }
    if (route == nullptr)
        return;
    if (ipEgpRouteInfoT *info = ipEgpRouteInfo(route); info != nullptr)
        info->lifetime = lifetime;
}

// The gateway an update names for a route: its next hop when that lies on
// the shared network, else the router itself there.
uint32_t gatewayFor_f(const ipRouteT *route, uint32_t shared, uint32_t sharedMask, uint32_t own)
{
    if (route->nextHop != 0 && (route->nextHop & sharedMask) == shared && ipAddressIsOwn(route->nextHop) == 0)
        return route->nextHop;
    return own;
}

void collect_f(std::vector<listedT> *listed, uint32_t protocol, uint32_t shared, uint32_t sharedMask, uint32_t own,
               const ipRouteT *towards)
{
    const ipRouteTempListT *routes = ipRouteCollectProtocol(protocol);
    if (routes == nullptr)
        return;
    for (uint32_t i = 0; i < routes->count; ++i) {
        const ipRouteT *route = routes->routes[i];
        const uint32_t mask = ipEgpClassfulMask(route->dest);
        // Only whole classful networks can be named, and the shared one
        // needs no naming.
        if (route->type == IP_ROUTE_INVALID || route->inactive != 0 || mask == 0 || route->mask != mask ||
            route->dest == shared)
            continue;
        if (protocol == IP_PROTO_RIP && (route->metric1 >= IP_EGP_RIP_METRIC_LIMIT ||
                                         (route->ipIntIndex == towards->ipIntIndex &&
                                          route->logIntNumber == towards->logIntNumber)))
            continue;
        const uint32_t distance = protocol == IP_PROTO_INTERFACE ? 0 : std::min(route->metric1, 254u);
        listed->push_back(listedT{gatewayFor_f(route, shared, sharedMask, own), distance, route->dest});
    }
}

// A bounded writer of the update's bytes.
struct writerT {
    uint8_t *message;
    uint32_t size;
    uint32_t at;
    bool room(uint32_t bytes) const { return at + bytes <= size; }
    void byte(uint32_t value) { message[at++] = static_cast<uint8_t>(value); }
    void part(uint32_t value, uint32_t bytes, uint32_t fromByte)
    {
        for (uint32_t i = fromByte; i < fromByte + bytes; ++i)
            byte(value >> (24 - 8 * i));
    }
};

}  // namespace

void ipEgpUpdateProcess(ipEgpNeighbourT *n, const uint8_t *message, uint32_t length)
{
    n->t3 = IP_EGP_ABORT_ALIVE;
    const uint32_t lifetime = std::max(3 * n->pollInterval, IP_EGP_LIFETIME_MIN);
    if (length < IP_EGP_UPDATE_HEADER_LENGTH)
        return;
    const uint32_t gateways = static_cast<uint32_t>(message[10]) + message[11];
    const uint32_t source = ipGet32(message + 12);
    const uint32_t networkBytes = ipEgpNetworkBytes(source);
    if (networkBytes == 0)
        return;
    const uint32_t hostBytes = 4 - networkBytes;
    uint32_t at = IP_EGP_UPDATE_HEADER_LENGTH;
    for (uint32_t g = 0; g < gateways; ++g) {
        if (at + hostBytes + 1 > length)
            return;
        at += hostBytes;  // the gateway: the route's next hop is the neighbour
        const uint32_t distances = message[at++];
        for (uint32_t d = 0; d < distances; ++d) {
            if (at + 2 > length)
                return;
            const uint32_t distance = message[at];
            const uint32_t networks = message[at + 1];
            at += 2;
            for (uint32_t k = 0; k < networks; ++k) {
                if (at >= length)
                    return;
                // The leading bits of the first byte give the network part's size.
                const uint32_t bytes = ipEgpNetworkBytes(static_cast<uint32_t>(message[at]) << 24);
                if (bytes == 0 || at + bytes > length)
                    return;
                learn_f(n, networkRead_f(message + at, bytes), distance, lifetime);
                at += bytes;
            }
        }
    }
}

uint32_t ipEgpUpdateBuild(const ipEgpNeighbourT *n, uint8_t *message, uint32_t size)
{
    if (size < IP_EGP_UPDATE_HEADER_LENGTH)
        return 0;
    for (uint32_t i = 10; i < IP_EGP_UPDATE_HEADER_LENGTH; ++i)
        message[i] = 0;
    const uint32_t sharedMask = ipEgpClassfulMask(n->pollNetwork);
    const uint32_t shared = n->pollNetwork & sharedMask;
    ipPut32(message + 12, shared);
    writerT out{message, size, IP_EGP_UPDATE_HEADER_LENGTH};
    // The router's own address on the shared network: the route towards the
    // poll's network, or else the one towards the neighbour.
    const ipRouteT *towards = sharedMask != 0 ? ipRouteLookup(shared, 0, 0) : nullptr;
    if (towards == nullptr || towards->dest == 0)
        towards = ipRouteLookup(n->address, 0, 0);
    const ipLogIntT *logInt = towards != nullptr ? ipLogIntGet(towards->ipIntIndex, towards->logIntNumber) : nullptr;
    if (sharedMask == 0 || logInt == nullptr || (logInt->address & sharedMask) != shared)
        return out.at;
    std::vector<listedT> listed;
    collect_f(&listed, IP_PROTO_INTERFACE, shared, sharedMask, logInt->address, towards);
    collect_f(&listed, IP_PROTO_EGP, shared, sharedMask, logInt->address, towards);
    if (ipGlobal_g.exportRip != 0)
        collect_f(&listed, IP_PROTO_RIP, shared, sharedMask, logInt->address, towards);
    // Each network once, at its lowest distance; grouped by gateway, then distance.
    std::sort(listed.begin(), listed.end(), [](const listedT &a, const listedT &b) {
        return a.network != b.network ? a.network < b.network : a.distance < b.distance;
    });
    listed.erase(std::unique(listed.begin(), listed.end(),
                             [](const listedT &a, const listedT &b) { return a.network == b.network; }),
                 listed.end());
    std::sort(listed.begin(), listed.end(), [](const listedT &a, const listedT &b) {
        if (a.gateway != b.gateway)
            return a.gateway < b.gateway;
        return a.distance != b.distance ? a.distance < b.distance : a.network < b.network;
    });
    const uint32_t hostBytes = 4 - ipEgpNetworkBytes(shared);
    uint32_t gateways = 0;
    uint32_t distancesAt = 0;  // the open block's count of distances
    uint32_t networksAt = 0;   // the open group's count of networks
    const listedT *previous = nullptr;
    for (const listedT &entry : listed) {
        const uint32_t bytes = ipEgpNetworkBytes(entry.network);
        const bool newBlock = previous == nullptr || entry.gateway != previous->gateway;
        const bool newGroup =
            newBlock || entry.distance != previous->distance || message[networksAt] == IP_EGP_COUNT_MAX;
        if (newBlock) {
            if (gateways == IP_EGP_COUNT_MAX || !out.room(hostBytes + 1 + 2 + bytes))
                break;
            ++gateways;
            out.part(entry.gateway, hostBytes, 4 - hostBytes);
            distancesAt = out.at;
            out.byte(0);
        } else if (newGroup && (message[distancesAt] == IP_EGP_COUNT_MAX || !out.room(2 + bytes))) {
            break;
        } else if (!newGroup && !out.room(bytes)) {
            break;
        }
        if (newGroup) {
            ++message[distancesAt];
            out.byte(entry.distance);
            networksAt = out.at;
            out.byte(0);
        }
        out.part(entry.network, bytes, 0);
        ++message[networksAt];
        previous = &entry;
    }
    message[10] = static_cast<uint8_t>(gateways);
    return out.at;
}
