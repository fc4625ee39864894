// ADD, SET and DELETE OSPF REDISTRIBUTE: the redistribution definitions as
// the operator makes, changes and removes them, with the general settings
// that follow them and the route table offered again afterwards.
#include <cstring>

#include "cmd.h"
#include "ipgroute.h"
#include "ipgroutemap.h"
#include "ospfcmd.h"
#include "ospfredist.h"
#include "utlmsg.h"

namespace {

constexpr const char *REDISTRIBUTE_f = "REDISTRIBUTE";
constexpr const char *DEFINITION_f = "Redistribution for specified routing protocol";
constexpr const char *ROUTEMAP_f = "Specified ROUTEMAP";

// PROTOCOL is required on every REDISTRIBUTE line: false after the message.
bool protocolGiven_f(cmdContextT *context)
{
    if (ospfCmdParams_g.valued[OSPF_CMD_P_PROTOCOL] != 0)
        return true;
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, REDISTRIBUTE_f, "PROTOCOL", "PROTOCOL");
    return false;
}

// A route map named on the line must exist: false after the message.
bool routeMapKnown_f(cmdContextT *context, const ospfRedistDefT *given)
{
    if ((ospfCmdParams_g.redistMask & OSPF_REDIST_CHG_ROUTEMAP) == 0 || given->routeMap[0] == '\0' ||
        ipRouteMapFind(given->routeMap) != nullptr)
        return true;
    ospfCmdError(context, OSPF_MSG_NOT_FOUND, ROUTEMAP_f);
    return false;
}

// The general settings that say a protocol is imported follow its definition.
void generalOnAdd_f(const ospfRedistDefT *def)
{
    ospfCfgGeneralT &cfg = ospf_g.cfg;
    switch (def->protocol) {
    case OSPF_REDIST_BGP:
        cfg.bgpImportLimit = def->limit;
        cfg.bgpImport = OSPF_ON;
        break;
    case OSPF_REDIST_RIP: cfg.ripExchange = cfg.ripExchange == 0 ? OSPF_RIP_IMPORT : OSPF_RIP_IMPORT | OSPF_RIP_EXPORT; break;
    case OSPF_REDIST_STATIC: cfg.staticExport = OSPF_ON; break;
    default: break;
    }
}

void generalOnDelete_f(uint32_t protocol)
{
    ospfCfgGeneralT &cfg = ospf_g.cfg;
    switch (protocol) {
    case OSPF_REDIST_BGP: cfg.bgpImport = OSPF_OFF; break;
    case OSPF_REDIST_RIP: cfg.ripExchange = cfg.ripExchange == OSPF_RIP_IMPORT ? 0 : OSPF_RIP_EXPORT; break;
    case OSPF_REDIST_STATIC:
        if (cfg.staticExport == OSPF_ON)
            cfg.staticExport = OSPF_OFF;
        break;
    default: break;
    }
}

// Whether `limit` still leaves room above `count` routes.
bool room_f(uint32_t limit, uint32_t count) { return limit > count; }

// Applies the fields given on a SET line; true when redistribution has to be
// run again for them.
bool fieldsApply_f(ospfRedistDefT *def, const ospfRedistDefT *given, uint32_t mask)
{
    bool changed = false;
    if ((mask & OSPF_REDIST_CHG_LIMIT) != 0) {
        // Only a limit that refuses routes now redistributed, or makes room
        // for refused ones, changes what is redistributed.
        changed = room_f(def->limit, def->count) != room_f(given->limit, def->count) || given->limit < def->count;
        def->previousLimit = def->limit;
        def->limit = given->limit;
        if (def->protocol == OSPF_REDIST_BGP)
            ospf_g.cfg.bgpImportLimit = given->limit;
    }
    if ((mask & OSPF_REDIST_CHG_METRIC) != 0 && def->metric != given->metric) {
        def->metric = given->metric;
        changed = true;
    }
    if ((mask & OSPF_REDIST_CHG_ROUTEMAP) != 0 && std::strncmp(def->routeMap, given->routeMap, sizeof def->routeMap) != 0) {
        std::memcpy(def->routeMap, given->routeMap, sizeof def->routeMap);
        changed = true;
    }
    if ((mask & OSPF_REDIST_CHG_SUBNET) != 0 && def->subnets != given->subnets) {
        def->subnets = given->subnets;
        changed = true;
    }
    if ((mask & OSPF_REDIST_CHG_TAG) != 0 && def->tag != given->tag) {
        def->tag = given->tag;
        changed = true;
    }
    if ((mask & OSPF_REDIST_CHG_TYPE) != 0 && def->metricType != given->metricType) {
        def->metricType = given->metricType;
        changed = true;
    }
    def->changeBits = mask;
    return changed;
}

}  // namespace

int32_t ospfCmdRedistAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (!protocolGiven_f(context))
        return 0;
    const ospfRedistDefT *given = ospfCmdParams_g.redist;
    if (ospfRedistDefFind(given->protocol) != nullptr)
        return ospfCmdError(context, OSPF_MSG_ALREADY_EXISTS, DEFINITION_f);
    if (!routeMapKnown_f(context, given))
        return 0;
    ospfCmdPause();
    ospfRedistDefT *def = ospfRedistDefCreate(given->protocol);
    if (def != nullptr) {
        const utlLinkT links = def->poolLinks;
        *def = *given;
        def->poolLinks = links;
        def->previousLimit = def->limit;
        def->count = 0;
        def->changeBits = ospfCmdParams_g.redistMask;
        ospfRedistributeRerun(def->protocol);
        generalOnAdd_f(def);
    }
    ospfCmdResume();
    if (def == nullptr)
        return ospfCmdError(context, OSPF_CMSG_INTERNAL_ERROR);
    return ospfCmdSuccess(context);
}

int32_t ospfCmdRedistSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (!protocolGiven_f(context))
        return 0;
    const ospfRedistDefT *given = ospfCmdParams_g.redist;
    ospfRedistDefT *def = ospfRedistDefFind(given->protocol);
    if (def == nullptr)
        return ospfCmdError(context, OSPF_MSG_NOT_FOUND, DEFINITION_f);
    if (!routeMapKnown_f(context, given))
        return 0;
    ospfCmdPause();
    if (fieldsApply_f(def, given, ospfCmdParams_g.redistMask))
        ospfRedistributeRerun(def->protocol);
    ospfCmdResume();
    return ospfCmdSuccess(context);
}

int32_t ospfCmdRedistDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (!protocolGiven_f(context))
        return 0;
    const uint32_t protocol = ospfCmdParams_g.redist->protocol;
    if (ospfRedistDefFind(protocol) == nullptr)
        return ospfCmdError(context, OSPF_MSG_NOT_FOUND, DEFINITION_f);
    ospfCmdPause();
    generalOnDelete_f(protocol);
    const uint32_t deleted = ospfRedistDefDelete(protocol);
    if (deleted != 0)
        ospfRedistributeWithdraw(protocol);
    ospfCmdResume();
    if (deleted == 0)
        return ospfCmdError(context, OSPF_CMSG_INTERNAL_ERROR);
    return ospfCmdSuccess(context);
}
