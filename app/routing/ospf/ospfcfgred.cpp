// The redistribution definitions as "add ospf red prot=..." lines, each with
// the fields that differ from a new definition's.
#include "ospfcfgint.h"
#include "ospfredist.h"

namespace {

// Keywords as the command tables spell them (count byte = minimum abbreviation).
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_ADD_f = kw_f("\003ADD");
const uint8_t *const K_OSPF_f = kw_f("\004OSPF");
const uint8_t *const K_REDISTRIBUTE_f = kw_f("\003REDISTRIBUTE");
const uint8_t *const K_PROTOCOL_f = kw_f("\004PROTOCOL");
const uint8_t *const K_INTERFACE_f = kw_f("\003INTERFACE");
const uint8_t *const K_STATIC_f = kw_f("\003STATIC");
const uint8_t *const K_RIP_f = kw_f("\003RIP");
const uint8_t *const K_BGP_f = kw_f("\003BGP");
const uint8_t *const K_METRIC_f = kw_f("\003METRIC");
const uint8_t *const K_ORIGINAL_f = kw_f("\002ORIGINAL");
const uint8_t *const K_ROUTEMAP_f = kw_f("\006ROUTEMAP");
const uint8_t *const K_SUBNET_f = kw_f("\006SUBNET");
const uint8_t *const K_OFF_f = kw_f("\003OFF");
const uint8_t *const K_TAG_f = kw_f("\003TAG");
const uint8_t *const K_TYPE_f = kw_f("\002TYPE");
const uint8_t *const K_LIMIT_f = kw_f("\003LIMIT");

const uint8_t *protocolKeyword_f(uint32_t protocol)
{
    switch (protocol) {
    case OSPF_REDIST_INTERFACE: return K_INTERFACE_f;
    case OSPF_REDIST_RIP: return K_RIP_f;
    case OSPF_REDIST_BGP: return K_BGP_f;
    default: return K_STATIC_f;
    }
}

// The general metric type reaches every definition but the interface one
// that has no type of its own. A type 2 beside a general type 1 is the
// definition's own: it is written, so that the general line after it does
// not carry it to type 1 when the script runs.
bool generalTypeOneReaches_f(const ospfRedistDefT &def)
{
    return def.protocol != OSPF_REDIST_INTERFACE && ospf_g.cfg.extMetricType != OSPF_EXT_METRIC_TYPE_2;
}

void redistLine_f(utlPrintHandleT out, const ospfRedistDefT &def)
{
    utlPrint(out, "%k %k %k %k=%k", K_ADD_f, K_OSPF_f, K_REDISTRIBUTE_f, K_PROTOCOL_f, protocolKeyword_f(def.protocol));
    if (def.metric == OSPF_REDIST_METRIC_ORIGINAL)
        utlPrint(out, " %k=%k", K_METRIC_f, K_ORIGINAL_f);
    else if (def.metric != OSPF_REDIST_METRIC_DEFAULT)
        utlPrint(out, " %k=%u", K_METRIC_f, def.metric);
    if (def.routeMap[0] != '\0')
        utlPrint(out, " %k=%s", K_ROUTEMAP_f, def.routeMap);
    if (def.subnets != 1)
        utlPrint(out, " %k=%k", K_SUBNET_f, K_OFF_f);
    if (def.tag != OSPF_REDIST_TAG_ORIGINAL)
        utlPrint(out, " %k=%u", K_TAG_f, def.tag);
    if (def.metricType == OSPF_REDIST_TYPE_ORIGINAL)
        utlPrint(out, " %k=%k", K_TYPE_f, K_ORIGINAL_f);
    else if (def.metricType != OSPF_EXT_METRIC_TYPE_2 || generalTypeOneReaches_f(def))
        utlPrint(out, " %k=%s", K_TYPE_f, def.metricType == OSPF_EXT_METRIC_TYPE_1 ? "1" : "2");
    if (def.limit != OSPF_REDIST_LIMIT_DEFAULT)
        utlPrint(out, " %k=%u", K_LIMIT_f, def.limit);
    utlPrint(out, "\r\n");
}

}  // namespace

void ospfCfgRedistWrite(utlPrintHandleT out)
{
    for (const ospfRedistDefT *def = ospfRedistDefNext(nullptr); def != nullptr; def = ospfRedistDefNext(def))
        redistLine_f(out, *def);
}
