// The handler of the SHOW BGP records: each parameter present selects its
// display, in a fixed order; the route listing's selection (prefix, AS-path
// expression, community, peer) is checked whole before anything is printed.
#include <cstring>

#include "bgpcmd.h"
#include "bgpcmdshow.h"
#include "bgpdb.h"
#include "bgpint.h"
#include "bgpupdt.h"
#include "cmd.h"
#include "ipgcmd.h"
#include "ipgrmaplist.h"
#include "utlfree.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t DETAIL_ALL_f = 0xFFFFFFFF;

// The counter sets in the order they are shown.
void countersShow_f(uint32_t handle, uint32_t sets)
{
    if (sets == 0)
        sets = BGP_SHOW_COUNTERS_UPDATE;
    if ((sets & BGP_SHOW_COUNTERS_RIB) != 0)
        bgpRibShowCounters(handle);
    if ((sets & BGP_SHOW_COUNTERS_UPDATE) != 0)
        bgpUpdtCountersShow(handle);
    if ((sets & BGP_SHOW_COUNTERS_DB) != 0)
        bgpDbShow(handle, 0);
    if ((sets & BGP_SHOW_COUNTERS_DB_ALL) != 0)
        bgpDbShow(handle, DETAIL_ALL_f);
    if ((sets & BGP_SHOW_COUNTERS_PROCESS) != 0)
        bgpProcessShow(handle);
    if ((sets & BGP_SHOW_COUNTERS_NEXTHOP) != 0)
        bgpRibShowNextHops(handle);
}

// SHOW BGP PEER[=address]: the table, or one peer in full.
int32_t peerShow_f(cmdContextT *context)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (p.peer == BGP_CMD_PEER_ALL) {
        bgpPeerShowAll(context->handle, 0);
        return 1;
    }
    const bgpPeerT *peer = bgpPeerFind(p.peer);
    if (peer == nullptr)
        return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEER");
    bgpPeerShow(context->handle, peer, 1);
    return 1;
}

// The peer index of the route listing's selection.
uint32_t routePeerIndex_f()
{
    if (!bgpCmdSeen(BGP_CMD_P_PEER))
        return BGP_SHOW_PEER_ANY;
    const uint32_t address = bgpCmdParams_g.peer;
    if (address == bgpMainRouterIdGet())
        return BGP_SHOW_PEER_LOCAL;
    const bgpPeerT *peer = bgpPeerFind(address);
    return peer != nullptr ? peer->index : BGP_SHOW_PEER_NONE;
}

// SHOW BGP ROUTE: the selection whole, then the listing.
int32_t routeShow_f(cmdContextT *context)
{
    bgpShowRouteSelectionT selection{};
    if (bgpCmdShowRouteSelect(context, &selection) == 0)
        return 0;
    bgpRibShowRoutes(context->handle, selection.address, selection.mask, selection.wellKnownCommunity,
                     selection.community, selection.hasRegExp != 0 ? selection.regExp : nullptr,
                     selection.peerIndex);
    return 1;
}

// SHOW BGP PEERTEMPLATE[=n]: every template, or template n.
int32_t templateShow_f(cmdContextT *context)
{
    const uint32_t n = bgpCmdParams_g.templateNumber;
    if (n == 0) {
        bgpPeerTemplateShowAll(context->handle);
        return 1;
    }
    if (bgpPeerTemplateGet(n) == nullptr)
        return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEERTEMPLATE");
    bgpPeerTemplateShow(context->handle, n);
    return 1;
}

}  // namespace

uint32_t bgpCmdShowRouteSelect(const cmdContextT *context, bgpShowRouteSelectionT *selection)
{
    static_assert(sizeof selection->regExp / sizeof selection->regExp[0] == IP_AS_PATH_TOKENS);
    const bgpCmdParamsT &p = bgpCmdParams_g;
    *selection = {};
    uint32_t lengthMask = p.prefixLength;
    bgpCmdPrefixLenToMask(&lengthMask);
    uint32_t mask = p.mask;
    if (bgpCmdPrefixMaskResolve(context->handle, p.route, lengthMask, &mask) == 0)
        return 0;
    const uint32_t length = static_cast<uint32_t>(strnlen(p.regExp, sizeof p.regExp));
    if (bgpCmdRegExpCharsCheck(p.regExp, length) == 0) {
        bgpCmdError(context, BGP_MSG_INVALID_CHARS, "REGEXP");
        return 0;
    }
    if (length > 0) {
        if (ipAsPathRegexCompile(p.regExp, selection->regExp) == 0) {
            bgpCmdError(context, BGP_SHOW_MSG_REGEXP_SYNTAX);
            return 0;
        }
        selection->hasRegExp = 1;
    }
    selection->address = p.route & mask;
    selection->mask = mask;
    selection->wellKnownCommunity = p.wellKnownCommunity;
    selection->community = p.community;
    selection->peerIndex = routePeerIndex_f();
    return 1;
}

int32_t bgpCmdShowStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    switch (param->id) {
    case BGP_CMD_P_ROUTE:
        if (bgpCmdParamFirstSeen(context, param) == 0)
            return 0;
        // Without a value: every route (0.0.0.0, mask 0).
        p.route = present != 0 ? bgpCmdValueWordAt(value, size, 0) : 0;
        p.prefixLength = present != 0 ? bgpCmdValueWordAt(value, size, 1) : BGP_CMD_PREFIX_LENGTH_NONE;
        return 1;
    case BGP_CMD_P_COMMUNITY:
        if (bgpCmdParamFirstSeen(context, param) == 0)
            return 0;
        p.wellKnownCommunity = bgpCmdValueWordAt(value, size, 0);
        p.community = bgpCmdValueWordAt(value, size, 1);
        return 1;
    case BGP_CMD_P_PEERTEMPLATE:
        if (bgpCmdParamFirstSeen(context, param) == 0)
            return 0;
        p.templateNumber = present != 0 ? ipgCmdValueWord(value, size) : 0;
        return 1;
    case BGP_CMD_P_ROUTES:
        return bgpCmdParamFirstSeen(context, param) != 0 ? 1 : 0;
    default:
        return bgpCmdParamStore(context, param, present, value, size, op);
    }
}

int32_t bgpCmdShowHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (bgpCmdSeen(BGP_CMD_P_PEER) && !bgpCmdSeen(BGP_CMD_P_ROUTE) && peerShow_f(context) == 0)
        return 0;
    if (bgpCmdSeen(BGP_CMD_P_AGGREGATE))
        bgpAggregateShow(handle);
    if (bgpCmdSeen(BGP_CMD_P_CONFEDERATIONID))
        bgpConfedShow(handle);
    if (bgpCmdSeen(BGP_CMD_P_COUNTERS))
        countersShow_f(handle, p.counters);
    if (bgpCmdSeen(BGP_CMD_P_IMPORT))
        bgpImportShow(handle);
    if (bgpCmdSeen(BGP_CMD_P_NETWORK))
        bgpNetworkShow(handle);
    if (bgpCmdSeen(BGP_CMD_P_PROCESSES))
        bgpProcessShow(handle);
    if (bgpCmdSeen(BGP_CMD_P_BACKOFF))
        bgpBackoffShow(handle);
    if (bgpCmdSeen(BGP_CMD_P_MEMLIMIT)) {
        bgpMemLimitShow(handle);
        if (bgpCmdSeen(BGP_CMD_P_SCAN))
            utlFreeOwnerShow(handle, BGP_MODULE_ID);
    }
    if (bgpCmdSeen(BGP_CMD_P_ROUTE) && routeShow_f(context) == 0)
        return 0;
    if (bgpCmdSeen(BGP_CMD_P_PEERTEMPLATE) && templateShow_f(context) == 0)
        return 0;
    return 1;
}
