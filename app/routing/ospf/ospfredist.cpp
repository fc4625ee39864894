// The redistribution definitions: one per source protocol, kept in the order
// they were made, created and deleted as the general configuration and the
// REDISTRIBUTE commands ask.
#include <cstring>

#include "ipgroute.h"
#include "ospfredist.h"
#include "utllist.h"

namespace {

// The definitions in creation order (ospfRedistDefT *).
utlListT defs_f = nullptr;

utlPoolT *pool_f() { return &ospf_g.pools[OSPF_POOL_REDIST_DEF]; }

bool listValid_f() { return defs_f != nullptr && utlListStateGet(defs_f) != UTL_LIST_STATE_INVALID; }

}  // namespace

void ospfRedistDefDefaults(ospfRedistDefT *def, uint32_t protocol)
{
    *def = ospfRedistDefT{};
    def->protocol = protocol;
    def->metric = OSPF_REDIST_METRIC_DEFAULT;
    def->subnets = 1;
    def->metricType = OSPF_EXT_METRIC_TYPE_2;
    def->limit = OSPF_REDIST_LIMIT_DEFAULT;
    def->previousLimit = OSPF_REDIST_LIMIT_DEFAULT;
}

namespace {

void debug_f(const char *text)
{
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("%s", text);
}

bool ripImport_f(const ospfCfgGeneralT *cfg) { return (cfg->ripExchange & OSPF_RIP_IMPORT) != 0; }
bool bgpImport_f(const ospfCfgGeneralT *cfg) { return cfg->bgpImport == OSPF_ON; }
bool asExternal_f(const ospfCfgGeneralT *cfg) { return cfg->asExternal == OSPF_ON; }
bool staticExport_f(const ospfCfgGeneralT *cfg) { return cfg->staticExport == OSPF_ON; }

// A definition the general configuration makes takes its external metric
// and metric type.
void fromGeneral_f(uint32_t protocol, const ospfCfgGeneralT *cfg)
{
    ospfRedistDefT *def = ospfRedistDefCreate(protocol);
    if (def == nullptr)
        return;
    def->metric = cfg->extMetric;
    def->metricType = cfg->extMetricType;
    if (protocol == OSPF_REDIST_BGP)
        def->limit = cfg->bgpImportLimit;
}

// The general metric and metric type reach every definition that still
// holds the previous general values, unless its own REDISTRIBUTE command
// gave that field (a saved script gives it back before the general line).
void generalMetricFollow_f(const ospfCfgGeneralT *old, const ospfCfgGeneralT *cfg)
{
    for (ospfRedistDefT *def = ospfRedistDefNext(nullptr); def != nullptr; def = ospfRedistDefNext(def)) {
        if (def->protocol == OSPF_REDIST_INTERFACE)
            continue;
        if ((def->changeBits & OSPF_REDIST_CHG_METRIC) == 0 && def->metric == old->extMetric)
            def->metric = cfg->extMetric;
        if ((def->changeBits & OSPF_REDIST_CHG_TYPE) == 0 && def->metricType == old->extMetricType)
            def->metricType = cfg->extMetricType;
    }
}

}  // namespace

ospfRedistDefT *ospfRedistDefCreate(uint32_t protocol)
{
    ospfRedistDefT *def = ospfRedistDefFind(protocol);
    if (def != nullptr)
        return def;
    if (!listValid_f()) {
        defs_f = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
        if (defs_f == nullptr)
            return nullptr;
    }
    def = static_cast<ospfRedistDefT *>(utlPoolAlloc(pool_f(), sizeof(ospfRedistDefT)));
    if (def == nullptr)
        return nullptr;
    const utlLinkT links = def->poolLinks;
    ospfRedistDefDefaults(def, protocol);
    def->poolLinks = links;
    utlListAddTail(defs_f, reinterpret_cast<uintptr_t>(def));
    ospf_g.bytesInUse += sizeof(ospfRedistDefT);
    return def;
}

uint32_t ospfRedistDefDelete(uint32_t protocol)
{
    ospfRedistDefT *def = ospfRedistDefFind(protocol);
    if (def == nullptr)
        return 0;
    utlListFindRemove(defs_f, reinterpret_cast<uintptr_t>(def));
    // A pending limit-log timeout has nothing left to report.
    ospfEventCancel(protocol, protocol, ospfRedsitributeLimitExceededLogTimeout);
    utlPoolFree(pool_f(), def);
    ospf_g.bytesInUse -= sizeof(ospfRedistDefT);
    return 1;
}

ospfRedistDefT *ospfRedistDefFind(uint32_t protocol)
{
    for (ospfRedistDefT *def = ospfRedistDefNext(nullptr); def != nullptr; def = ospfRedistDefNext(def)) {
        if (def->protocol == protocol)
            return def;
    }
    return nullptr;
}

ospfRedistDefT *ospfRedistDefNext(const ospfRedistDefT *def)
{
    if (!listValid_f())
        return nullptr;
    utlListIterT iter{};
    if (utlListIterInit(&iter, defs_f) != 0)
        return nullptr;
    while (utlListIterValid(&iter)) {
        auto *item = reinterpret_cast<ospfRedistDefT *>(utlListIterNext(&iter));
        if (def == nullptr)
            return item;
        if (item == def)
            return utlListIterValid(&iter) ? reinterpret_cast<ospfRedistDefT *>(utlListIterNext(&iter)) : nullptr;
    }
    return nullptr;
}

void ospfRedistDefsClear()
{
    if (!listValid_f())
        return;
    while (utlListRemoveFirst(defs_f) != 0) {
    }
}

void ospfRedistDefsPurge()
{
    while (ospfRedistDefT *def = ospfRedistDefNext(nullptr))
        ospfRedistDefDelete(def->protocol);
}

uint32_t ospfRedistributeCountDecrement(uint32_t protocol)
{
    ospfRedistDefT *def = ospfRedistDefFind(protocol);
    if (def == nullptr)
        return 0;
    if (def->count > 0)
        --def->count;
    return def->count;
}

const char *ospfRedistProtocolName(uint32_t protocol)
{
    switch (protocol) {
    case OSPF_REDIST_INTERFACE: return "INTERFACE";
    case OSPF_REDIST_STATIC: return "STATIC";
    case OSPF_REDIST_RIP: return "RIP";
    case OSPF_REDIST_BGP: return "BGP";
    default: return ipRouteProtocolName(protocol);
    }
}

void ospfRedistDefsUpdate(const ospfCfgGeneralT *newCfg)
{
    const ospfCfgGeneralT *old = &ospf_g.cfg;
    if (!ripImport_f(old) && ripImport_f(newCfg)) {
        fromGeneral_f(OSPF_REDIST_RIP, newCfg);
        debug_f("\r\nREDISTRIBUTE DEBUG: RIP Import ON redistribution definition created");
    } else if (ripImport_f(old) && !ripImport_f(newCfg)) {
        ospfRedistDefDelete(OSPF_REDIST_RIP);
        debug_f("\r\nREDISTRIBUTE DEBUG: RIP Import OFF redistribution definition deleted");
    }
    if (!bgpImport_f(old) && bgpImport_f(newCfg)) {
        fromGeneral_f(OSPF_REDIST_BGP, newCfg);
        debug_f("\r\nREDISTRIBUTE DEBUG: BGP Import ON redistribution definition created");
    } else if (bgpImport_f(old) && !bgpImport_f(newCfg)) {
        ospfRedistDefDelete(OSPF_REDIST_BGP);
        debug_f("\r\nREDISTRIBUTE DEBUG: BGP Import OFF redistribution definition deleted");
    }
    const bool asExtOn = !asExternal_f(old) && asExternal_f(newCfg) && staticExport_f(newCfg);
    const bool exportOn = !staticExport_f(old) && staticExport_f(newCfg) && asExternal_f(newCfg);
    if (ospfRedistDefFind(OSPF_REDIST_STATIC) == nullptr && (asExtOn || exportOn)) {
        debug_f("\r\nREDISTRIBUTE DEBUG: Asext ON and Static export turned on");
        fromGeneral_f(OSPF_REDIST_STATIC, newCfg);
        debug_f("\r\nREDISTRIBUTE DEBUG: Static redistribution definition created");
    } else if (staticExport_f(old) && !staticExport_f(newCfg)) {
        debug_f("\r\nREDISTRIBUTE DEBUG: Static export turned off");
        if (ospfRedistDefDelete(OSPF_REDIST_STATIC) != 0)
            debug_f("\r\nREDISTRIBUTE DEBUG: Static redistribution definition deleted");
    }
    generalMetricFollow_f(old, newCfg);
    if (ospfRedistDefT *bgp = ospfRedistDefFind(OSPF_REDIST_BGP); bgp != nullptr && old->bgpImportLimit != newCfg->bgpImportLimit) {
        bgp->previousLimit = bgp->limit;
        bgp->limit = newCfg->bgpImportLimit;
    }
}
