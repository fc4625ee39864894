// bgp4PathAttrTable: the best learned route of each prefix with its path
// attributes, indexed by prefix, prefix length and peer address.
#include "bgpdb.h"
#include "bgpint.h"
#include "bgpmib.h"
#include "bgprib.h"

namespace {

constexpr uint32_t INDEX_LENGTH_f = 9;
constexpr uint32_t TEXT_MAX_f = 255;
constexpr uint32_t SIGNED_MAX_f = 2147483647;
constexpr uint32_t SEGMENT_TYPE_SET_f = 1;
constexpr int32_t FALSE_f = 1;
constexpr int32_t TRUE_f = 2;
constexpr char HEX_f[] = "0123456789ABCDEF";

struct rowT {
    bgpRibRouteT *route;
    uint32_t peerAddress;
};

uint32_t peerAddressOf_f(const bgpRibRouteT *route)
{
    const bgpPeerT *peer = route->peerIndex < BGP_PEER_MAX ? bgpPeerTable_g[route->peerIndex] : nullptr;
    return peer != nullptr ? peer->config.address : 0;
}

void indexOf_f(const bgpRibRouteT *route, uint32_t *index)
{
    const uint32_t peerAddress = peerAddressOf_f(route);
    for (uint32_t i = 0; i < 4; ++i) {
        index[i] = route->node->address >> (24 - 8 * i) & 0xFF;
        index[5 + i] = peerAddress >> (24 - 8 * i) & 0xFF;
    }
    index[4] = route->node->length;
}

uint32_t addressAt_f(const uint32_t *sub)
{
    return sub[0] << 24 | sub[1] << 16 | sub[2] << 8 | sub[3];
}

// The route after the row in table order, null at the end.
bgpRibRouteT *after_f(const bgpRibRouteT *route)
{
    return bgpRibPathAttrLookup(route->node->address, route->node->length, peerAddressOf_f(route), 1);
}

bgpRibRouteT *exact_f(const uint32_t *index)
{
    for (uint32_t i = 0; i < INDEX_LENGTH_f; ++i) {
        if (index[i] > (i == 4 ? 32u : 255u))
            return nullptr;
    }
    return bgpRibPathAttrLookup(addressAt_f(index), index[4], addressAt_f(index + 5), 0);
}

// The first row whose index follows the given sub-identifiers in OID order.
// An index that names a row steps on from it; any other is compared along
// the table from its start.
bgpRibRouteT *next_f(const uint32_t *index, uint32_t count)
{
    if (count == INDEX_LENGTH_f) {
        if (const bgpRibRouteT *route = exact_f(index))
            return after_f(route);
    }
    bgpRibRouteT *route = bgpRibPathAttrLookup(0, 0, 0, 1);
    while (route != nullptr) {
        uint32_t own[INDEX_LENGTH_f];
        indexOf_f(route, own);
        if (snmpOidCompare(own, INDEX_LENGTH_f, index, count) == SNMP_OID_LARGER)
            return route;
        route = after_f(route);
    }
    return nullptr;
}

// Two hex digits per octet: type and count of each segment, then each AS
// number high octet first. A segment that would take the text past 255
// characters is left out and ends it.
uint32_t asPathText_f(const bgpPathAttribT *attributes, uint8_t *text)
{
    uint32_t length = 0;
    const auto put = [&](uint32_t octet) {
        text[length++] = static_cast<uint8_t>(HEX_f[octet >> 4 & 0xF]);
        text[length++] = static_cast<uint8_t>(HEX_f[octet & 0xF]);
    };
    const bgpAsPathSegListT *path = attributes->asPathList;
    if (path == nullptr || path->segments == nullptr || utlListStateGet(path->segments) != UTL_LIST_STATE_ITEMS) {
        put(SEGMENT_TYPE_SET_f);
        put(0);
        return length;
    }
    utlListIterT iterator;
    utlListIterInit(&iterator, path->segments);
    while (utlListIterValid(&iterator)) {
        const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(utlListIterGet(&iterator));
        if (length + 4 + 4 * uint32_t{segment->numAs} > TEXT_MAX_f)
            break;
        put(segment->segType);
        put(segment->numAs);
        for (uint32_t i = 0; i < segment->numAs; ++i) {
            put(segment->asNumbers[i] >> 8);
            put(segment->asNumbers[i] & 0xFF);
        }
    }
    return length;
}

bool best_f(const bgpRibRouteT *route)
{
    const bgpRibNodeT *node = route->node;
    return node->routes == route && (route->flags & (BGP_RIB_ROUTE_UNREACHABLE | BGP_RIB_ROUTE_AGGREGATE)) == 0 &&
           (node->flags & BGP_RIB_NODE_SUMMARISED) == 0;
}

int32_t capped_f(uint32_t v)
{
    return static_cast<int32_t>(v > SIGNED_MAX_f ? SIGNED_MAX_f : v);
}

void columnValue_f(const bgpRibRouteT *route, uint32_t column, snmpVarBindT *binding, snmpValueT *value)
{
    const bgpPathAttribT *a = route->attributes;
    switch (column) {
    case 1:
        bgpMibAddressValue(value, peerAddressOf_f(route));
        break;
    case 2:
        value->u.integer = route->node->length;
        break;
    case 3:
        bgpMibAddressValue(value, route->node->address);
        break;
    case 4:
        value->u.integer = a->origin + 1;
        break;
    case 5:
        value->u.string = {binding->octets, asPathText_f(a, binding->octets)};
        break;
    case 6:
        bgpMibAddressValue(value, a->nextHop);
        break;
    case 7:
        value->u.integer = (a->flags & BGP_ATTR_FLAG_MED) != 0 ? capped_f(a->med) : -1;
        break;
    case 8:
    case 12:
        value->u.integer = capped_f(a->localPref);
        break;
    case 9:
        value->u.integer = a->atomicAggregate + 1;
        break;
    case 10:
        value->u.integer = a->aggregatorAs;
        break;
    case 11:
        bgpMibAddressValue(value, a->aggregatorAddr);
        break;
    case 13:
        value->u.integer = best_f(route) ? TRUE_f : FALSE_f;
        break;
    default:
        // Unrecognised attributes are not shown.
        value->u.string = {binding->octets, 0};
        break;
    }
}

}  // namespace

uint32_t bgpMibPathAttrGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                           snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    const uint32_t *index = binding->name.subIds + prefix;
    bgpRibRouteT *route = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        if (given != INDEX_LENGTH_f)
            return SNMP_HANDLER_BAD_INDEX;
        route = exact_f(index);
    } else {
        route = mode == SNMP_MODE_FIRST ? bgpRibPathAttrLookup(0, 0, 0, 1) : next_f(index, given);
    }
    if (route == nullptr)
        return bgpMibMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    if (mode != SNMP_MODE_EXACT) {
        uint32_t own[INDEX_LENGTH_f];
        indexOf_f(route, own);
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppend(&binding->name, own, INDEX_LENGTH_f);
    }
    value->type = descriptor->type;
    columnValue_f(route, descriptor->tag, binding, value);
    return SNMP_HANDLER_OK;
}
