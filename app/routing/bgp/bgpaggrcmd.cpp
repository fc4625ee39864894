// The aggregate commands: ADD, SET and DELETE BGP AGGREGATE with their
// parameters, their checks and messages. Each settles the prefix from its
// "/length", MASK or the classful default, checks a named route map and
// calls the aggregate list.
#include <cstring>

#include "bgpaggr.h"
#include "bgpcmd.h"
#include "cmd.h"
#include "ipgcmd.h"
#include "ipgroutemap.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_IP_CIDR = 32;

// The route map of the command being parsed; empty for none.
char routeMap_f[BGP_NAME_SIZE];

int32_t init_f(cmdContextT *context, const utlCmdRecordT *record)
{
    std::memset(routeMap_f, 0, sizeof routeMap_f);
    return bgpCmdParamsInit(context, record);
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    if (bgpCmdParamFirstSeen(context, param) == 0)
        return 0;
    bgpCmdParamsT &p = bgpCmdParams_g;
    switch (param->id) {
    case BGP_CMD_P_AGGREGATE:
        p.aggregate = bgpCmdValueWordAt(value, size, 0);
        p.prefixLength = present != 0 ? bgpCmdValueWordAt(value, size, 1) : BGP_CMD_PREFIX_LENGTH_NONE;
        return 1;
    case BGP_CMD_P_MASK: p.mask = ipgCmdValueWord(value, size); return 1;
    case BGP_CMD_P_SUMMARY:
        p.summary = ipgCmdValueWord(value, size);
        p.aggregateChanges |= BGP_AGGREGATE_CHANGE_SUMMARY;
        return 1;
    case BGP_CMD_P_ROUTEMAP:
        // Without a value the route map goes.
        if (present != 0 && size != 0)
            ipgCmdValueText(routeMap_f, sizeof routeMap_f - 1, value, size);
        p.aggregateChanges |= BGP_AGGREGATE_CHANGE_ROUTE_MAP;
        return 1;
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_UNKNOWN_ID);
    }
}

// The prefix's mask from the "/length", MASK or the class of the address;
// 0 after the resolver's message.
uint32_t prefixSettle_f(const cmdContextT *context, uint32_t *mask)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    uint32_t lengthMask = p.prefixLength;
    bgpCmdPrefixLenToMask(&lengthMask);
    *mask = p.mask;
    return bgpCmdPrefixMaskResolve(context->handle, p.aggregate, lengthMask, mask);
}

// A named route map must be well formed and exist: 0 after the message.
int32_t routeMapCheck_f(const cmdContextT *context)
{
    if (bgpCmdNameCharsCheck(routeMap_f) == 0)
        return bgpCmdError(context, BGP_MSG_INVALID_CHARS, "ROUTEMAP");
    if (routeMap_f[0] != '\0' && ipRouteMapExists(routeMap_f) == 0)
        return bgpCmdError(context, BGP_MSG_NO_ROUTE_MAP, "ROUTEMAP");
    return 1;
}

int32_t result_f(const cmdContextT *context, uint32_t result)
{
    switch (result) {
    case BGP_AGGREGATE_DONE: return bgpCmdSuccess(context);
    case BGP_AGGREGATE_EXISTS: return bgpCmdError(context, BGP_MSG_EXISTS, "AGGREGATE", "ENTRY");
    case BGP_AGGREGATE_NOT_FOUND: return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "AGGREGATE", "ENTRY");
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, result);
    }
}

int32_t add_f(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    uint32_t mask = 0;
    if (prefixSettle_f(context, &mask) == 0)
        return 0;
    if ((p.aggregate & ~mask) != 0)
        return bgpCmdError(context, BGP_MSG_INCONSISTENT);
    if (routeMapCheck_f(context) == 0)
        return 0;
    return result_f(context, bgpMainAggregateAdd(p.aggregate, mask, p.summary, routeMap_f));
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    uint32_t mask = 0;
    if (prefixSettle_f(context, &mask) == 0 || routeMapCheck_f(context) == 0)
        return 0;
    return result_f(context,
                    bgpMainAggregateSet(p.aggregate & mask, mask, p.summary, routeMap_f, p.aggregateChanges));
}

int32_t delete_f(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    uint32_t mask = 0;
    if (prefixSettle_f(context, &mask) == 0)
        return 0;
    return result_f(context, bgpMainAggregateDelete(p.aggregate & mask, mask));
}

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT yesNo_f[] = {{"\002NO", EXACT, 0, 0}, {"\003YES", EXACT, 0, 1}, END_K};

constexpr utlCmdParamT AGGREGATE_P{"\003AGGREGATE", EXACT, 0, T_IP_CIDR, BGP_CMD_P_AGGREGATE, REQUIRED, 0, 0, 0,
                                   "The prefix of the aggregate, address[/length]", nullptr};
constexpr utlCmdParamT MASK_P{"\004MASK", EXACT, 0, T_ADDRESS, BGP_CMD_P_MASK, REQUIRED, 0, 0, 0,
                              "The mask of the aggregate", nullptr};
constexpr utlCmdParamT ROUTEMAP_P{"\006ROUTEMAP", EXACT, 0, T_STRING, BGP_CMD_P_ROUTEMAP, UTL_CMD_PARAM_MAX, 0, 0,
                                  BGP_NAME_SIZE - 1, "The route map of the aggregate route", nullptr};
constexpr utlCmdParamT SUMMARY_P{"\003SUMMARY", EXACT, 0, T_KEYWORD, BGP_CMD_P_SUMMARY, REQUIRED, yesNo_f, 0, 0,
                                 "Whether only the aggregate is announced: NO or YES", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT changeParams_f[] = {AGGREGATE_P, MASK_P, ROUTEMAP_P, SUMMARY_P, END_P};
constexpr utlCmdParamT deleteParams_f[] = {AGGREGATE_P, MASK_P, END_P};

}  // namespace

const utlCmdRecordT bgpCmdAggregateAddRec_g{"aggregateAdd", changeParams_f, init_f, store_f, add_f, nullptr};
const utlCmdRecordT bgpCmdAggregateSetRec_g{"aggregateSet", changeParams_f, init_f, store_f, set_f, nullptr};
const utlCmdRecordT bgpCmdAggregateDeleteRec_g{"aggregateDelete", deleteParams_f, init_f, store_f, delete_f,
                                               nullptr};
