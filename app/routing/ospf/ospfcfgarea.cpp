// The configuration lines of summary addresses, areas, ranges and the stub
// hosts the operator added.
#include "ospfarea.h"
#include "ospfcfgint.h"
#include "ospfrange.h"
#include "ospfshowint.h"

namespace {

// Keywords as the command tables spell them (count byte = minimum abbreviation).
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_NSSATRANSLATOR_f = kw_f("\005NSSATRANSLATOR");
const uint8_t *const K_NSSASTABILITY_f = kw_f("\005NSSASTABILITY");

constexpr uint32_t STUB_METRIC_DEFAULT = 1;
constexpr uint32_t HOST_METRIC_DEFAULT = 1;
constexpr uint32_t HOST_MASK_DEFAULT = 0xFFFFFFFF;

const char *authKeyword_f(uint32_t type)
{
    switch (type) {
    case OSPF_AUTH_PASSWORD: return "PASSWORD";
    case OSPF_AUTH_MD5: return "MD5";
    default: return "NONE";
    }
}

void areaLine_f(utlPrintHandleT out, const ospfAreaCfgT &cfg)
{
    if (cfg.areaId == OSPF_AREA_BACKBONE)
        utlPrint(out, "add ospf area=backbone");
    else
        utlPrint(out, "add ospf area=%I", cfg.areaId, 0);
    if (cfg.authType != OSPF_AUTH_NONE)
        utlPrint(out, " authentication=%z", authKeyword_f(cfg.authType));
    if (cfg.stubMetric != STUB_METRIC_DEFAULT)
        utlPrint(out, " stubmetric=%u", cfg.stubMetric);
    // A stub area is what an area added without STUBAREA is.
    if (cfg.importExternal != OSPF_AREA_IMPORT_NO_EXTERNAL)
        utlPrint(out, cfg.nssa != 0 ? " stubarea=nssa" : " stubarea=off");
    utlPrint(out, cfg.summary == OSPF_AREA_SUMMARY_NONE ? " summary=no" : " summary=send");
    if (cfg.translatorRole != OSPF_NSSA_ROLE_CANDIDATE)
        utlPrint(out, " %k=%z", K_NSSATRANSLATOR_f, "ALWAYS");
    if (cfg.stabilityInterval != OSPF_NSSA_STABILITY_DEFAULT)
        utlPrint(out, " %k=%u", K_NSSASTABILITY_f, cfg.stabilityInterval);
    utlPrint(out, "\r\n");
}

}  // namespace

void ospfCfgSummaryAddrWrite(utlPrintHandleT out)
{
    for (const ospfSummaryAddrT *s = ospfSummaryAddrList_g; s != nullptr; s = s->next) {
        utlPrint(out, "add ospf summary=%I mask=%I", s->cfg.address, 0, s->cfg.mask, 0);
        if (s->cfg.advertise != 1)
            utlPrint(out, " advertise=no");
        if (s->cfg.tag != 0)
            utlPrint(out, " tag=%u", s->cfg.tag);
        utlPrint(out, "\r\n");
    }
}

void ospfCfgAreaWrite(utlPrintHandleT out)
{
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        areaLine_f(out, area->cfg);
}

void ospfCfgRangeWrite(utlPrintHandleT out)
{
    for (const ospfRangeT *range = ospfRangeList_g; range != nullptr; range = range->next) {
        ospfShowTextT area;
        utlPrint(out, "add ospf range=%I area=%s mask=%I", range->cfg.address, 0,
                 ospfCfgAreaText(range->cfg.areaId, &area), range->cfg.mask, 0);
        if (range->cfg.effect != OSPF_RANGE_ADVERTISE)
            utlPrint(out, " effect=donotadvertise");
        utlPrint(out, "\r\n");
    }
}

void ospfCfgHostWrite(utlPrintHandleT out)
{
    for (const ospfHostT *host = ospfHostList_g; host != nullptr; host = host->next) {
        // Hosts learnt from the router's own interfaces come back by themselves.
        if (host->origin != OSPF_HOST_CONFIGURED)
            continue;
        utlPrint(out, "add ospf stub=%I", host->cfg.address, 0);
        if (host->cfg.mask != HOST_MASK_DEFAULT)
            utlPrint(out, " mask=%I", host->cfg.mask, 0);
        if (host->cfg.metric != HOST_METRIC_DEFAULT)
            utlPrint(out, " metric=%u", host->cfg.metric);
        utlPrint(out, "\r\n");
    }
}
