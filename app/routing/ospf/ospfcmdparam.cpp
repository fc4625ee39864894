// The OSPF command parameter record: its initialiser and the parser's store,
// which files every parameter into the template the line's object selects.
#include <cstring>

#include "cmd.h"
#include "ipgcmd.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "utlmsg.h"

ospfCmdParamsT ospfCmdParams_g;

namespace {

// The templates the record points at.
ospfCfgGeneralT general_f;
ospfAreaCfgT area_f;
ospfRangeCfgT range_f;
ospfIfCfgT intf_f;
ospfNbrCfgT nbr_f;
ospfHostCfgT host_f;
ospfSummaryAddrCfgT summaryAddr_f;
ospfRedistDefT redist_f;

// The on/off words give 1 or 0; a few fields keep 1 for on and 2 for off.
uint32_t onTwoOff_f(uint32_t word) { return word != 0 ? OSPF_ON : OSPF_OFF; }

void generalStore_f(ospfCmdParamsT &p, uint32_t id, uint32_t word, const void *value, uint32_t size)
{
    ospfCfgGeneralT &g = *p.general;
    switch (id) {
    case OSPF_CMD_P_ROUTERID: g.routerId = word; p.generalMask |= OSPF_CHG_ROUTER_ID; break;
    case OSPF_CMD_P_ASEXTERNAL:
        // ON: 1 and 2; OFF: 2 and 2; NSSA: 1 and 1.
        g.asExternal = word == 2 ? OSPF_OFF : OSPF_ON;
        g.asExternalNssa = word == 3 ? OSPF_ON : OSPF_OFF;
        p.generalMask |= OSPF_CHG_ASEXTERNAL;
        break;
    case OSPF_CMD_P_RIP: g.ripExchange = word; p.generalMask |= OSPF_CHG_RIP; break;
    case OSPF_CMD_P_DYNINTERFACE:
        g.dynamicInterface = static_cast<uint8_t>(word);
        p.generalMask |= OSPF_CHG_DYNAMIC_IF;
        break;
    case OSPF_CMD_P_DEFROUTE:
        g.defaultRoute = static_cast<uint8_t>(onTwoOff_f(word));
        p.generalMask |= OSPF_CHG_DEFROUTE;
        break;
    case OSPF_CMD_P_GENERAL_TYPE:
        g.extMetricType = static_cast<uint16_t>(word);
        p.generalMask |= OSPF_CHG_EXT_METRIC_TYPE;
        break;
    case OSPF_CMD_P_METRIC: g.extMetric = word; p.generalMask |= OSPF_CHG_EXT_METRIC; break;
    case OSPF_CMD_P_PTPSTUB: g.ptpStub = word; p.generalMask |= OSPF_CHG_PTP_STUB; break;
    case OSPF_CMD_P_STATICEXPORT:
        g.staticExport = onTwoOff_f(word);
        p.generalMask |= OSPF_CHG_STATIC_EXPORT;
        break;
    case OSPF_CMD_P_BGPIMPORT:
        g.bgpImport = static_cast<uint8_t>(onTwoOff_f(word));
        p.generalMask |= OSPF_CHG_BGP_IMPORT;
        break;
    case OSPF_CMD_P_BGPFILTER: g.bgpFilter = word; p.generalMask |= OSPF_CHG_BGP_FILTER; break;
    case OSPF_CMD_P_BGPLIMIT: g.bgpImportLimit = word; p.generalMask |= OSPF_CHG_BGP_LIMIT; break;
    case OSPF_CMD_P_INROUTEMAP:
        ipgCmdValueText(g.inRouteMap, sizeof g.inRouteMap - 1, value, size);
        p.generalMask |= OSPF_CHG_BGP_IMPORT;
        break;
    case OSPF_CMD_P_AUTOCOST: g.autoCost = word; p.generalMask |= OSPF_CHG_AUTOCOST; break;
    case OSPF_CMD_P_REFBANDWIDTH: g.refBandwidth = word; p.generalMask |= OSPF_CHG_REF_BANDWIDTH; break;
    case OSPF_CMD_P_PASSIVEINTERFACEDEFAULT: g.passiveDefault = word; p.generalMask |= OSPF_CHG_PASSIVE; break;
    default: break;
    }
}

void areaStore_f(ospfCmdParamsT &p, uint32_t id, uint32_t word)
{
    ospfAreaCfgT &a = *p.area;
    switch (id) {
    case OSPF_CMD_P_AREA_AUTHENTICATION: a.authType = word; p.areaMask |= OSPF_AREA_CHG_AUTHENTICATION; break;
    case OSPF_CMD_P_STUBAREA:
        // NSSA: import external 1 and NSSA 1; ON a stub area; OFF a normal area.
        a.nssa = word == 2 ? 1 : 0;
        a.importExternal = word == 1 ? OSPF_AREA_IMPORT_NO_EXTERNAL : OSPF_AREA_IMPORT_EXTERNAL;
        p.areaMask |= OSPF_AREA_CHG_STUBAREA;
        break;
    case OSPF_CMD_P_STUBMETRIC: a.stubMetric = word; p.areaMask |= OSPF_AREA_CHG_STUBMETRIC; break;
    case OSPF_CMD_P_SUMMARY: a.summary = word; p.areaMask |= OSPF_AREA_CHG_SUMMARY; break;
    case OSPF_CMD_P_NSSATRANSLATOR: a.translatorRole = word; p.areaMask |= OSPF_AREA_CHG_NSSATRANSLATOR; break;
    case OSPF_CMD_P_NSSASTABILITY: a.stabilityInterval = word; p.areaMask |= OSPF_AREA_CHG_NSSASTABILITY; break;
    default: break;
    }
}

void ifStore_f(ospfCmdParamsT &p, uint32_t id, uint32_t word, const void *value, uint32_t size)
{
    ospfIfCfgT &c = *p.intf;
    switch (id) {
    case OSPF_CMD_P_PASSIVE: c.passive = word; p.ifMask |= OSPF_IF_CHG_PASSIVE; break;
    case OSPF_CMD_P_IF_AUTHENTICATION: c.authentication = word; p.ifMask |= OSPF_IF_CHG_AUTH; break;
    case OSPF_CMD_P_PASSWORD:
        // NONE arrives as a keyword (size 0) and clears the password; at most 8 bytes are kept.
        std::memset(c.password, 0, sizeof c.password);
        if (size > 0)
            std::memcpy(c.password, value, size < sizeof c.password ? size : sizeof c.password);
        p.ifMask |= OSPF_IF_CHG_PASSWORD;
        break;
    case OSPF_CMD_P_NETWORK: c.networkType = word; p.ifMask |= OSPF_IF_CHG_NETWORK; break;
    case OSPF_CMD_P_POLLINTERVAL: c.pollInterval = word; p.ifMask |= OSPF_IF_CHG_POLL; break;
    case OSPF_CMD_P_HELLOINTERVAL: c.helloInterval = word; p.ifMask |= OSPF_IF_CHG_HELLO; break;
    case OSPF_CMD_P_DEADINTERVAL: c.deadInterval = word; p.ifMask |= OSPF_IF_CHG_DEAD; break;
    case OSPF_CMD_P_RXMTINTERVAL: c.rxmtInterval = word; p.ifMask |= OSPF_IF_CHG_RXMT; break;
    case OSPF_CMD_P_TRANSITDELAY: c.transitDelay = word; p.ifMask |= OSPF_IF_CHG_TRANSIT_DELAY; break;
    case OSPF_CMD_P_VIRTUALLINK: c.virtualNbr = word; p.ifMask |= OSPF_IF_CHG_VIRTUAL_NBR; break;
    case OSPF_CMD_P_BOOST1: c.metricBoost = word; p.ifMask |= OSPF_IF_CHG_BOOST; break;
    case OSPF_CMD_P_DEMAND: c.demandCircuit = word; p.ifMask |= OSPF_IF_CHG_DEMAND; break;
    default: break;
    }
}

// The redistribution template's fields (PROTOCOL, ROUTEMAP, SUBNET, LIMIT,
// and METRIC, TAG and TYPE on a REDISTRIBUTE line).
void redistStore_f(ospfCmdParamsT &p, uint32_t id, uint32_t word, const void *value, uint32_t size)
{
    ospfRedistDefT &r = *p.redist;
    switch (id) {
    case OSPF_CMD_P_PROTOCOL: r.protocol = word; p.redistMask |= OSPF_REDIST_CHG_PROTOCOL; break;
    case OSPF_CMD_P_METRIC: r.metric = word; p.redistMask |= OSPF_REDIST_CHG_METRIC; break;
    case OSPF_CMD_P_ROUTEMAP:
        // NONE arrives as a keyword (size 0) and clears the name.
        r.routeMap[0] = '\0';
        if (size > 0)
            ipgCmdValueText(r.routeMap, sizeof r.routeMap - 1, value, size);
        p.redistMask |= OSPF_REDIST_CHG_ROUTEMAP;
        break;
    case OSPF_CMD_P_SUBNET: r.subnets = word; p.redistMask |= OSPF_REDIST_CHG_SUBNET; break;
    case OSPF_CMD_P_TAG: r.tag = word; p.redistMask |= OSPF_REDIST_CHG_TAG; break;
    case OSPF_CMD_P_TYPE: r.metricType = word; p.redistMask |= OSPF_REDIST_CHG_TYPE; break;
    case OSPF_CMD_P_LIMIT: r.limit = word; p.redistMask |= OSPF_REDIST_CHG_LIMIT; break;
    default: break;
    }
}

// Parameters that serve several objects go by which object parameter the line has.
void sharedStore_f(ospfCmdParamsT &p, uint32_t id, uint32_t word)
{
    switch (id) {
    case OSPF_CMD_P_AREA:
        if (ospfCmdParamPresent(OSPF_CMD_P_RANGE)) {
            p.range->areaId = word;
            p.rangeMask |= OSPF_RANGE_CHANGE_AREA;
        } else if (ospfCmdParamPresent(OSPF_CMD_P_INTERFACE)) {
            p.intf->areaId = word;
            p.ifMask |= OSPF_IF_CHG_AREA;
        } else {
            p.area->areaId = word;
            p.areaMask |= OSPF_AREA_CHG_AREA;
        }
        break;
    case OSPF_CMD_P_MASK:
        if (ospfCmdParamPresent(OSPF_CMD_P_RANGE)) {
            p.range->mask = word;
            p.rangeMask |= OSPF_RANGE_CHANGE_MASK;
        } else if (ospfCmdParamPresent(OSPF_CMD_P_HOST)) {
            p.host->mask = word;
            p.hostMask |= OSPF_HOST_CHANGE_MASK;
        } else if (ospfCmdParamPresent(OSPF_CMD_P_SUMMARYADDRESS)) {
            p.summaryAddr->mask = word;
            p.summaryAddrMask |= OSPF_SUMADDR_CHANGE_MASK;
        }
        break;
    case OSPF_CMD_P_METRIC:
        if (ospfCmdParamPresent(OSPF_CMD_P_HOST)) {
            p.host->metric = word;
            p.hostMask |= OSPF_HOST_CHANGE_METRIC;
        } else if (ospfCmdParamPresent(OSPF_CMD_P_REDISTRIBUTE)) {
            redistStore_f(p, id, word, nullptr, 0);
        } else {
            generalStore_f(p, id, word, nullptr, 0);
        }
        break;
    case OSPF_CMD_P_PRIORITY:
        if (ospfCmdParamPresent(OSPF_CMD_P_NEIGHBOUR)) {
            p.nbr->priority = word;
            p.nbrMask |= OSPF_NBR_CHANGE_PRIORITY;
        } else {
            p.intf->priority = word;
            p.ifMask |= OSPF_IF_CHG_PRIORITY;
        }
        break;
    case OSPF_CMD_P_TAG:
        if (ospfCmdParamPresent(OSPF_CMD_P_REDISTRIBUTE)) {
            redistStore_f(p, id, word, nullptr, 0);
        } else if (ospfCmdParamPresent(OSPF_CMD_P_SUMMARYADDRESS)) {
            p.summaryAddr->tag = word;
            p.summaryAddrMask |= OSPF_SUMADDR_CHANGE_TAG;
        }
        break;
    case OSPF_CMD_P_TYPE:
        if (ospfCmdParamPresent(OSPF_CMD_P_REDISTRIBUTE))
            redistStore_f(p, id, word, nullptr, 0);
        else
            p.lsaType = word;
        break;
    default: break;
    }
}

}  // namespace

int32_t ospfCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    if (context != nullptr)
        context->module = OSPF_MODULE_ID;
    ospfCmdParamsT &p = ospfCmdParams_g;
    p = ospfCmdParamsT{};
    p.general = &general_f;
    p.area = &area_f;
    p.range = &range_f;
    p.intf = &intf_f;
    p.nbr = &nbr_f;
    p.host = &host_f;
    p.summaryAddr = &summaryAddr_f;
    p.redist = &redist_f;
    ospfCfgGeneralDefaults(p.general);
    ospfAreaCfgDefaults(p.area, OSPF_AREA_MODE_CMD);
    ospfRangeCfgDefaults(p.range, 0);
    ospfIfCfgDefaults(p.intf, 0, 0);
    nbr_f = ospfNbrCfgT{};
    nbr_f.kind = OSPF_NBR_CFG_KIND;
    nbr_f.priority = OSPF_NBR_DEFAULT_PRIORITY;
    ospfHostCfgDefaults(p.host, 0);
    ospfSummaryAddrCfgDefaults(p.summaryAddr, 0);
    ospfRedistDefDefaults(p.redist, OSPF_REDIST_STATIC);
    p.showDebug = OSPF_SHOW_DEBUG_ALL;
    return 1;
}

int32_t ospfCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    const uint32_t id = param->id;
    ospfCmdParamsT &p = ospfCmdParams_g;
    if (id == 0 || id >= OSPF_CMD_P_COUNT) {
        // "%W": the text, its length and the most characters shown.
        const char *keyword = utlCmdKeywordText(param->keyword);
        const auto length = static_cast<uint32_t>(std::strlen(keyword));
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_NOT_RECOGNISED, keyword, length, length);
        return 0;
    }
    if (p.present[id] != 0) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    p.present[id] = 1;
    if (present == 0) {
        // INROUTEMAP= with nothing after it takes the in route map away.
        if (id == OSPF_CMD_P_INROUTEMAP)
            generalStore_f(p, id, 0, nullptr, 0);
        return 1;
    }
    p.valued[id] = 1;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case OSPF_CMD_P_INTERFACE: {
        uint32_t pair[2] = {0, 0};
        if (value != nullptr && size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        p.ifId = pair[0];
        p.ifLogical = pair[1];
        p.intf->ifId = pair[0];
        p.intf->logIntNumber = pair[1];
        break;
    }
    case OSPF_CMD_P_HOST: p.host->address = word; break;
    case OSPF_CMD_P_RANGE: p.range->address = word; break;
    case OSPF_CMD_P_NEIGHBOUR:
        p.nbr->ipAddress = word;
        p.nbrMask |= OSPF_NBR_CHANGE_ADDRESS;
        break;
    case OSPF_CMD_P_SUMMARYADDRESS:
        p.summaryAddr->address = word;
        p.summaryAddrMask |= OSPF_SUMADDR_CHANGE_ADDRESS;
        break;
    case OSPF_CMD_P_ADVERTISE:
        p.summaryAddr->advertise = word;
        p.summaryAddrMask |= OSPF_SUMADDR_CHANGE_ADVERTISE;
        break;
    case OSPF_CMD_P_EFFECT:
        p.range->effect = word;
        p.rangeMask |= OSPF_RANGE_CHANGE_EFFECT;
        break;
    case OSPF_CMD_P_IPADDRESS: p.ipAddress = word; break;
    case OSPF_CMD_P_LSA: p.lsaId = word; break;
    case OSPF_CMD_P_ROUTE: p.routeId = word; break;
    case OSPF_CMD_P_ROUTE_TYPE: p.routeType = word; break;
    case OSPF_CMD_P_SHOW_DEBUG: p.showDebug = word; break;
    case OSPF_CMD_P_DEBUG: p.debugBits |= word; break;
    case OSPF_CMD_P_DETAIL: p.detailBits |= word; break;
    case OSPF_CMD_P_TIMEOUT: p.debugTimeout = word; break;
    case OSPF_CMD_P_ID: p.md5KeyId = word; break;
    case OSPF_CMD_P_MD5KEY: ipgCmdValueText(p.md5Key, sizeof p.md5Key - 1, value, size); break;
    case OSPF_CMD_P_AREA:
    case OSPF_CMD_P_MASK:
    case OSPF_CMD_P_METRIC:
    case OSPF_CMD_P_PRIORITY:
    case OSPF_CMD_P_TAG:
    case OSPF_CMD_P_TYPE: sharedStore_f(p, id, word); break;
    case OSPF_CMD_P_PROTOCOL:
    case OSPF_CMD_P_ROUTEMAP:
    case OSPF_CMD_P_SUBNET: redistStore_f(p, id, word, value, size); break;
    case OSPF_CMD_P_LIMIT:
        if (ospfCmdParamPresent(OSPF_CMD_P_REDISTRIBUTE))
            redistStore_f(p, id, word, value, size);
        break;
    case OSPF_CMD_P_AREA_AUTHENTICATION:
    case OSPF_CMD_P_STUBAREA:
    case OSPF_CMD_P_STUBMETRIC:
    case OSPF_CMD_P_SUMMARY:
    case OSPF_CMD_P_NSSATRANSLATOR:
    case OSPF_CMD_P_NSSASTABILITY: areaStore_f(p, id, word); break;
    case OSPF_CMD_P_PASSIVE:
    case OSPF_CMD_P_IF_AUTHENTICATION:
    case OSPF_CMD_P_PASSWORD:
    case OSPF_CMD_P_NETWORK:
    case OSPF_CMD_P_POLLINTERVAL:
    case OSPF_CMD_P_HELLOINTERVAL:
    case OSPF_CMD_P_DEADINTERVAL:
    case OSPF_CMD_P_RXMTINTERVAL:
    case OSPF_CMD_P_TRANSITDELAY:
    case OSPF_CMD_P_VIRTUALLINK:
    case OSPF_CMD_P_BOOST1:
    case OSPF_CMD_P_DEMAND: ifStore_f(p, id, word, value, size); break;
    default: generalStore_f(p, id, word, value, size); break;
    }
    return 1;
}
