// Building, installing and flooding one AS-external or NSSA LSA: the Options
// with the P bit, the metric word, the forwarding address and the tag of its
// first source, and the translation of a type-5 LSA made again.
#include "ospfext.h"

#include "ipgbytes.h"
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospforigint.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfroute.h"

namespace {

constexpr uint8_t OPTION_BIT_0 = 0x01;       // cleared by the reserved setting
constexpr uint32_t METRIC_MASK = 0xFFFFFF;
constexpr uint32_t RIP_INFINITY = 16;
constexpr uint32_t EGP_INFINITY = 255;
constexpr uint32_t BODY_LEN = OSPF_EXT_LEN - OSPF_LSA_HDR_LEN;

bool nssaDebug() { return ospfDebugOn(OSPF_DEBUG_NSSA); }

uint32_t pointerWord(const void *pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

bool atMaxAge(const ospfLsaT *lsa) { return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE; }

const ospfRouteExtT *extOf(const ipRouteT *route) { return static_cast<const ospfRouteExtT *>(route->ospfInfo); }

void flushPresent(ospfLsaT *lsa)
{
    if (!atMaxAge(lsa))
        ospfLsaFlush(lsa, lsa->area);
    lsa->route = nullptr;
}

// The area's range with the longest mask that holds the network, or nullptr.
const ospfRangeT *mostSpecificRange(const ospfAreaT *area, uint32_t lsId, uint32_t mask)
{
    const ospfRangeT *best = nullptr;
    for (const ospfRangeT *range = area->rangeList; range != nullptr; range = range->areaNext) {
        const uint32_t rangeMask = range->cfg.mask;
        if (rangeMask <= mask && (lsId & rangeMask) == (range->cfg.address & rangeMask) &&
            (best == nullptr || rangeMask > best->cfg.mask))
            best = range;
    }
    return best;
}

// Step 3 for type 7: the P bit. A range's P-bit flag is its advertise
// effect: a range that is not advertised keeps its type-7 LSAs inside the NSSA.
bool pBitOf(const ospfAreaT *area, uint32_t lsId, uint32_t mask)
{
    if (ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:%u LSA id:%I P Bit NOT set (router is ABR)",
                           OSPF_LSA_NSSA, lsId, 0);
        return false;
    }
    const ospfRangeT *range = mostSpecificRange(area, lsId, mask);
    if (range == nullptr) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:%u LSA id:%I no range found P Bit set",
                           OSPF_LSA_NSSA, lsId, 0);
        return true;
    }
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:%u LSA id:%I in range:%I mask:%I", OSPF_LSA_NSSA,
                       lsId, 0, range->cfg.address, 0, range->cfg.mask, 0);
    if (range->cfg.effect != OSPF_RANGE_ADVERTISE)
        return false;
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:%u LSA id:%I P Bit set", OSPF_LSA_NSSA, lsId, 0);
    return true;
}

// Step 4: E bit and metric.
uint32_t metricWordOf(const ipRouteT *source, const ospfAreaT *area, uint8_t type, uint32_t lsId, uint32_t mask)
{
    const ospfRouteExtT *ext = extOf(source);
    const bool type2 = ext == nullptr || ext->redistMetricType == OSPF_EXT_METRIC_TYPE_2;
    uint32_t metric = ext != nullptr ? ext->redistMetric : source->metric1;
    if ((source->protocol == IP_PROTO_RIP && source->metric1 >= RIP_INFINITY) ||
        (source->protocol == IP_PROTO_EGP && source->metric1 >= EGP_INFINITY)) {
        metric = OSPF_LS_INFINITY;
    } else if (type == OSPF_LSA_NSSA && lsId == 0 && mask == 0) {
        // The NSSA default: the area's default cost on top of the metric.
        const uint64_t sum = static_cast<uint64_t>(metric) + area->cfg.stubMetric;
        metric = sum == 0 ? 0 : static_cast<uint32_t>(sum > OSPF_LS_INFINITY ? OSPF_LS_INFINITY : sum - 1);
    }
    if (metric > OSPF_LS_INFINITY)
        metric = OSPF_LS_INFINITY;
    return (type2 ? OSPF_EXT_E_BIT : 0) | (metric & METRIC_MASK);
}

// Step 5: the forwarding address; false when the LSA must not be made.
bool forwardOf(const ipRouteT *source, const ospfAreaT *area, uint8_t type, bool pBit, uint32_t *forward)
{
    *forward = 0;
    if (ospfLsaExternalForwardAddrTest(source) != 0) {
        *forward = source->nextHop;
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts forwarding address set to next hop");
        return true;
    }
    if (type != OSPF_LSA_NSSA || !pBit) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts not NSSA ASBR");
        return true;
    }
    if (ospf_g.cfg.asExternalNssa != OSPF_ON) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts not NSSA ASBR Type 7 LSA P bit set");
        // A type-7 LSA with the P bit is translated only with a forwarding
        // address: one of this router's addresses when there is one.
        *forward = ospfLsaGetForwardingAddress(source, area->cfg.areaId);
        return true;
    }
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts find non zero forwarding address");
    *forward = ospfLsaGetForwardingAddress(source, area->cfg.areaId);
    if (*forward != 0)
        return true;
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts cannot find non zero forwarding address");
    return false;
}

// Step 1 for a translation: the type-7 LSA of its route and the range it lies in.
ospfLsaT *retranslate(ospfLsaT *present, ipRouteT *source)
{
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts NSSA Translated type:%u LSA id:%I ",
                       ospfLsaTypeGet(present), ospfLsaIdGet(present), 0);
    const ospfRouteExtT *ext = extOf(source);
    ospfAreaT *area = ext != nullptr ? ospfAreaFind(ext->areaId) : nullptr;
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts Found area areaPtr:%x ", pointerWord(area));
    if (area == nullptr || ospfAreaIsNssa(area) == 0)
        return nullptr;
    ospfLsaT *type7 = ospfLsaLookupNet(area, OSPF_LSA_NSSA, source->dest, source->mask, ext->origRouter);
    ospfRangeT *range = type7 != nullptr ? ospfAreaFindMostSpecificRange(area, type7) : nullptr;
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts  lsaPtr:%x rangePtr:%x ", pointerWord(type7),
                       pointerWord(range));
    if (type7 == nullptr)
        return nullptr;
    ospfMakeExternalNssaLSA(type7, range);
    return ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, ospfLsaIdGet(present), ospf_g.cfg.routerId);
}

void floodDebug(uint8_t type, uint32_t lsId, const ospfAreaT *area)
{
    if (!nssaDebug())
        return;
    if (type == OSPF_LSA_AS_EXTERNAL)
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts flooding type:%u LSA id:%I all areas", type, lsId, 0);
    else
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts flooding type:%u LSA id:%I area:%I", type, lsId, 0,
                       area->cfg.areaId, 0);
}

// The present instance already says what the values say (and is not being flushed).
bool unchanged(const ospfLsaT *present, const ospfExtLsaValuesT &values)
{
    const uint8_t *data = ospfLsaData(present);
    return !atMaxAge(present) && ospfLsaLengthGet(present) == OSPF_EXT_LEN &&
           ospfLsaOptionsGet(present) == values.options && ipGet32(data + OSPF_EXT_OFF_MASK) == values.mask &&
           ipGet32(data + OSPF_EXT_OFF_METRIC) == values.metricWord &&
           ipGet32(data + OSPF_EXT_OFF_FORWARD) == values.forward && ipGet32(data + OSPF_EXT_OFF_TAG) == values.tag;
}

}  // namespace

uint8_t ospfLsaExternalOptions(uint32_t type)
{
    uint8_t options = OSPF_OPT_DC;
    if (type == OSPF_LSA_AS_EXTERNAL)
        options |= OSPF_OPT_E;
    if (ospf_g.cfg.reservedSetting != OSPF_ON)
        options |= OPTION_BIT_0;
    return options;
}

ospfLsaT *ospfLsaExternalBuild(const ospfExtLsaValuesT &values)
{
    ospfLsaT *present = values.present;
    // A wrap of the sequence space after MinLSInterval: the present instance
    // goes and its source leaves the protocol's redistribution count.
    if (present != nullptr && ospfLsaSeqGet(present) == OSPF_LSA_MAX_SEQ &&
        present->secondsInstalled >= OSPF_LSA_MIN_INTERVAL) {
        flushPresent(present);
        if (values.route != nullptr) {
            const uint32_t count = ospfRedistributeCountDecrement(values.route->protocol);
            if (ospfDebugOn(OSPF_DEBUG_REDIST))
                ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: ospfMakeExternalLsaGuts() Prot %s currentRedistributeLevel-- => %u",
                               ospfRedistProtocolName(values.route->protocol), count);
        }
        return nullptr;
    }
    uint8_t body[BODY_LEN];
    ipPut32(body, values.mask);
    ipPut32(body + 4, values.metricWord);
    ipPut32(body + 8, values.forward);
    ipPut32(body + 12, values.tag);
    ospfAreaT *area = values.type == OSPF_LSA_AS_EXTERNAL ? nullptr : values.area;
    const ospfOrigT orig{area,          present, values.type,  values.lsId, values.options, body,
                         sizeof(body),  values.route, values.intf, values.flood};
    uint32_t flooded = 0;
    ospfLsaT *lsa = ospfLsaOriginate(orig, &flooded);
    if (lsa == nullptr)
        return nullptr;
    lsa->translation = values.translation;
    if (present == nullptr && values.route != nullptr)
        ospfLsaExternalSrcAdd(lsa, values.route);
    return lsa;
}

ospfLsaT *ospfMakeExternalLsaGuts(ospfLsaT *present, uint32_t lsId, uint32_t mask, ipRouteT *source, uint32_t cause,
                                  uint32_t flood, ospfAreaT *area)
{
    const uint8_t type = present != nullptr ? ospfLsaTypeGet(present)
                                            : static_cast<uint8_t>(area != nullptr ? OSPF_LSA_NSSA : OSPF_LSA_AS_EXTERNAL);
    if (type == OSPF_LSA_AS_EXTERNAL)
        area = nullptr;
    else if (present != nullptr && present->area != nullptr)
        area = present->area;
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts creating type:%u LSA id:%I Mask:%I", type, lsId, 0,
                       mask, 0);
    if (present != nullptr) {
        source = ospfLsaExternalSrcFirst(present);
        if (source == nullptr) {
            flushPresent(present);
            return nullptr;
        }
        if (type == OSPF_LSA_AS_EXTERNAL && present->translation != 0)
            return retranslate(present, source);
    }
    if (source == nullptr || (type == OSPF_LSA_NSSA && area == nullptr)) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:%u Forward:%I Next:%I %s", type, 0, 0, 0, 0,
                           "RoutePt NULL");
        return nullptr;
    }
    const bool pBit = type == OSPF_LSA_NSSA && pBitOf(area, lsId, mask);
    uint8_t options = ospfLsaExternalOptions(type);
    if (pBit)
        options |= OSPF_OPT_NP;
    uint32_t forward = 0;
    const bool made = forwardOf(source, area, type, pBit, &forward);
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:%u Forward:%I Next:%I %s", type, forward, 0,
                       source->nextHop, 0, "");
    if (!made)
        return nullptr;
    const ospfRouteExtT *ext = extOf(source);
    const ospfExtLsaValuesT values{area,
                                   present,
                                   type,
                                   lsId,
                                   mask,
                                   options,
                                   metricWordOf(source, area, type, lsId, mask),
                                   forward,
                                   ext != nullptr ? ext->redistTag : source->tag,
                                   source,
                                   present != nullptr ? present->intf : nullptr,
                                   present != nullptr ? present->translation : 0,
                                   flood};
    if (present != nullptr && cause != OSPF_EV_REFRESHLSA && unchanged(present, values)) {
        present->route = source;
        return present;
    }
    ospfLsaT *lsa = ospfLsaExternalBuild(values);
    if (lsa != nullptr && flood != 0)
        floodDebug(type, lsId, area);
    return lsa;
}
