// OSPF's web GUI page: the object kinds, and the objects of areas, ranges,
// stub hosts, the general configuration and the counters. The GUI task
// only reads OSPF records, between the OSPF task's units of work.
#include "ospfcfg.h"

#include "guiobject.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfguiint.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfshowint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t ADDRESS_BYTES_FIELD = 7;
constexpr uint32_t MASK_BYTES_FIELD = 17;
constexpr uint32_t ROUTER_ID_BYTES_FIELD = 68;
// The general object's field 65 always carries this value.
constexpr uint32_t GENERAL_FIELD_65_VALUE = 2;
// The import-external value of an NSSA in the management view; this router
// keeps an NSSA as its own flag, so only a stored value could carry it.
constexpr uint32_t IMPORT_NSSA = 3;

const char *stubAreaText_f(uint32_t importExternal)
{
    if (importExternal == OSPF_AREA_IMPORT_EXTERNAL)
        return "Off";
    return importExternal == OSPF_AREA_IMPORT_NO_EXTERNAL || importExternal == IMPORT_NSSA ? "On" : "";
}

uint32_t activeVirtualLinks_f()
{
    uint32_t count = 0;
    for (const ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next)
        if (ipIfIdType(iface->cfg.ifId) == OSPF_IF_KIND_VIRTUAL && iface->area != nullptr)
            ++count;
    return count;
}

}  // namespace

void ospfGuiAddAddressBytes(uint32_t field, uint32_t address, uint32_t byteField)
{
    guiAddAddress(field, address);
    for (uint32_t i = 0; i < 4; ++i)
        guiAddNumberByte(byteField + i, address >> (24 - 8 * i) & 0xFF);
}

uint32_t ospfGuiPage(uint8_t kind)
{
    switch (kind) {
    case OSPF_GUI_AREAS: ospfGuiAreasBuild(); break;
    case OSPF_GUI_RANGES: ospfGuiRangesBuild(); break;
    case OSPF_GUI_INTERFACES: ospfGuiInterfacesBuild(); break;
    case OSPF_GUI_HOSTS: ospfGuiHostsBuild(); break;
    case OSPF_GUI_NEIGHBOURS: ospfGuiNeighboursBuild(); break;
    case OSPF_GUI_GENERAL: ospfGuiGeneralBuild(); break;
    case OSPF_GUI_COUNTERS: ospfGuiCountersBuild(); break;
    case OSPF_GUI_MD5_KEYS: ospfGuiMd5KeysBuild(); break;
    default: return 0;
    }
    return 1;
}

void ospfGuiAreasBuild()
{
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        const ospfAreaCfgT &cfg = area->cfg;
        ospfShowTextT auth, summary;
        guiStartObject(OSPF_MODULE_ID, OSPF_GUI_AREAS);
        ospfGuiAddAddressBytes(1, cfg.areaId, ADDRESS_BYTES_FIELD);
        guiAddText(2, ospfShowActive(area->active));
        guiAddText(3, ospfShowAuthType(cfg.authType, &auth));
        guiAddText(4, stubAreaText_f(cfg.importExternal));
        guiAddNumber(5, cfg.stubMetric);
        guiAddText(6, ospfShowSummary(cfg.summary, &summary));
        guiEndObject();
    }
}

void ospfGuiRangesBuild()
{
    for (const ospfRangeT *range = ospfRangeList_g; range != nullptr; range = range->next) {
        ospfShowTextT effect;
        guiStartObject(OSPF_MODULE_ID, OSPF_GUI_RANGES);
        guiAddAddress(1, range->cfg.areaId);
        ospfGuiAddAddressBytes(15, range->cfg.address, ADDRESS_BYTES_FIELD);
        ospfGuiAddAddressBytes(16, range->cfg.mask, MASK_BYTES_FIELD);
        guiAddNumber(21, range->cfg.effect);
        guiAddText(22, ospfShowEffect(range->cfg.effect, &effect));
        guiEndObject();
    }
}

void ospfGuiHostsBuild()
{
    for (const ospfHostT *host = ospfHostList_g; host != nullptr; host = host->next) {
        char key[24];
        utlSnprint(key, sizeof key, "%uX%u", host->cfg.address, host->cfg.mask);
        guiStartObject(OSPF_MODULE_ID, OSPF_GUI_HOSTS);
        guiAddText(51, key);
        if (const ospfRangeT *range = ospfRangeFindCovering(host->cfg.address); range != nullptr)
            guiAddAddress(1, range->cfg.areaId);
        else
            guiAddText(1, "");
        ospfGuiAddAddressBytes(15, host->cfg.address, ADDRESS_BYTES_FIELD);
        ospfGuiAddAddressBytes(16, host->cfg.mask, MASK_BYTES_FIELD);
        guiAddFlag(2, host->active == 1 ? 1 : 0);
        guiAddNumber(50, host->cfg.metric);
        guiEndObject();
    }
}

void ospfGuiGeneralBuild()
{
    const ospfCfgGeneralT &cfg = ospf_g.cfg;
    const bool enabled = cfg.moduleState == OSPF_STATE_ENABLED;
    guiStartObject(OSPF_MODULE_ID, OSPF_GUI_GENERAL);
    guiAddAddress(60, cfg.routerId);
    guiAddText(61, enabled ? "Enabled" : "Disabled");
    guiAddFlag(62, enabled ? 1 : 0);
    guiAddText(63, ospfShowYesOne(ospfAreaActivity_g.areaBorder));
    guiAddText(64, ospfShowYesOne(ospfAreaActivity_g.backboneActive));
    guiAddText(66, ospfShowYesOne(cfg.asExternal));
    guiAddFlag(67, cfg.asExternal == OSPF_ON ? 1 : 0);
    for (uint32_t i = 0; i < 4; ++i) {
        if (cfg.routerId == 0)
            guiAddText(ROUTER_ID_BYTES_FIELD + i, "");
        else
            guiAddNumberByte(ROUTER_ID_BYTES_FIELD + i, cfg.routerId >> (24 - 8 * i) & 0xFF);
    }
    guiAddNumber(65, GENERAL_FIELD_65_VALUE);
    guiAddNumber(72, cfg.bgpImport == OSPF_OFF ? 0 : cfg.bgpImport);
    guiAddNumber(73, cfg.bgpFilter);
    guiAddNumber(74, cfg.bgpImportLimit);
    guiAddNumber(75, cfg.ripExchange);
    guiEndObject();
}

void ospfGuiCountersBuild()
{
    guiStartObject(OSPF_MODULE_ID, OSPF_GUI_COUNTERS);
    // The display's count and the current one are the same count here: it
    // is brought up to date before every area-border check.
    guiAddNumber(80, ospfAreaActivity_g.activeAreas);
    guiAddNumber(81, ospfAreaActivity_g.activeAreas);
    guiAddNumber(82, activeVirtualLinks_f());
    guiAddNumber(83, ospfLsdb_g.externalCounts.lsaCount);
    guiAddNumber(84, ospfLsdb_g.originatedCount);
    guiAddNumber(85, ospfLsdb_g.receivedCount);
    guiAddNumber(86, ospfLsdb_g.externalCounts.dcClearCount);
    guiEndObject();
}
