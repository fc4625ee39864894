// SHOW OSPF AREA: the area table, or the details of each area with its
// ranges and interfaces.
#include "cmd.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfrange.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utllayout.h"
#include "utltimer.h"

namespace {

const char *stubText_f(const ospfAreaCfgT &cfg)
{
    if (cfg.nssa != 0)
        return "NSSA";
    return cfg.importExternal != OSPF_AREA_IMPORT_EXTERNAL ? "Yes" : "No";
}

void tableRow_f(utlPrintHandleT out, const ospfAreaT *area)
{
    ospfShowTextT name, auth, summary;
    const ospfAreaCfgT &cfg = area->cfg;
    utlPrint(out, "\r\n%w%r%w%r%w%r%w%r%U%r%w", ospfShowAreaName(cfg.areaId, &name), 15, ' ', 2,
             ospfShowActive(area->active), 8, ' ', 5, ospfShowAuthType(cfg.authType, &auth), 8, ' ', 8,
             stubText_f(cfg), 4, ' ', 4, cfg.stubMetric, 8, ' ', 7, ospfShowSummary(cfg.summary, &summary), 4);
}

void nssaLines_f(utlPrintHandleT out, const ospfAreaT *area)
{
    const ospfAreaCfgT &cfg = area->cfg;
    printMLineVar(out, 2, 0, "Role", "%s", ospfShowTranslatorRole(cfg.translatorRole));
    printMLineVar(out, 2, 0, "Stability Interval", "%u", cfg.stabilityInterval);
    printMLineVar(out, 2, 0, "State", "%s", ospfShowTranslatorState(area->nssaTranslatorState));
    if (utlTimerIsRunning(&area->stabilityTimer) != 0)
        printMLineVar(out, 2, 0, "Timer Running. Expires in", "%us", utlTimerRemainingGet(&area->stabilityTimer));
}

void rangesLines_f(utlPrintHandleT out, const ospfAreaT *area)
{
    uint32_t count = 0;
    for (const ospfRangeT *range = ospfRangeList_g; range != nullptr; range = range->next) {
        if (range->cfg.areaId != area->cfg.areaId)
            continue;
        if (count++ == 0)
            printMLineLabelVar(out, 1, "Ranges");
        printMLineVar(out, 2, 0, "Range", "%I", range->cfg.address, 0);
        printMLineVar(out, 3, 0, "Mask", "%I", range->cfg.mask, 0);
    }
    if (count == 0)
        printMLineVar(out, 1, 0, "Ranges", "%s", "None");
}

// The interfaces shown under an area: its own, and the virtual links under the backbone.
bool ifInArea_f(const ospfIfT *iface, uint32_t areaId)
{
    if (iface->dynamic != OSPF_IF_CONFIGURED)
        return false;
    if (ipIfIdType(iface->cfg.ifId) == OSPF_IF_KIND_VIRTUAL)
        return areaId == OSPF_AREA_BACKBONE;
    return iface->cfg.areaId == areaId;
}

void interfaceLines_f(utlPrintHandleT out, const ospfAreaT *area)
{
    uint32_t count = 0;
    for (const ospfIfT *iface = ospfIfs_g.sortedFirst; iface != nullptr; iface = iface->sortedNext) {
        if (!ifInArea_f(iface, area->cfg.areaId))
            continue;
        if (count++ == 0)
            printMLineLabelVar(out, 1, "Interfaces");
        ospfShowTextT type, state;
        printMLineLabelVar(out, 2, "%j", iface->cfg.ifId, iface->cfg.logIntNumber, 0);
        printMLineVar(out, 3, 0, "Type", "%s", ospfShowIfType(iface->type, &type));
        printMLineVar(out, 3, 0, "State", "%s", ospfShowIfState(iface->state, iface->cfg.passive, &state));
    }
    if (count == 0)
        printMLineVar(out, 1, 0, "Interfaces", "%s", "None");
}

void details_f(utlPrintHandleT out, const ospfAreaT *area)
{
    const ospfAreaCfgT &cfg = area->cfg;
    ospfShowTextT text;
    printMLineLabelVar(out, 0, "Area %s", ospfShowAreaName(cfg.areaId, &text));
    printMLineVar(out, 1, 0, "State", "%s", ospfShowActive(area->active));
    printMLineVar(out, 1, 0, "Authentication", "%s", ospfShowAuthType(cfg.authType, &text));
    printMLineVar(out, 1, 0, "Stub area", "%s", cfg.importExternal != OSPF_AREA_IMPORT_EXTERNAL ? "Yes" : "No");
    printMLineVar(out, 1, 0, "Stub Cost", "%u", cfg.stubMetric);
    printMLineVar(out, 1, 0, "NSSA", "%s", ospfShowYesAny(cfg.nssa));
    if (cfg.nssa != 0)
        nssaLines_f(out, area);
    printMLineVar(out, 1, 0, "Summary LSAs", "%s", ospfShowSummary(cfg.summary, &text));
    printMLineVar(out, 1, 0, "SPF runs", "%u", area->spfRunCount);
    printMLineVar(out, 1, 0, "Area border router count", "%u", area->abrCount);
    printMLineVar(out, 1, 0, "AS border router count", "%u", area->asbrCount);
    printMLineVar(out, 1, 0, "LSA count", "%u", area->lsdbCounts.lsaCount);
    printMLineVar(out, 1, 0, "LSA sum of checksums", "%u", area->lsdbCounts.checksumSum);
    printNewLines(out, 1);
    rangesLines_f(out, area);
    printNewLines(out, 1);
    interfaceLines_f(out, area);
    printNewLines(out, 1);
}

}  // namespace

int32_t ospfShowArea(cmdContextT *context, const utlCmdRecordT *)
{
    if (ospfShowFullAndSummary(context))
        return 0;
    const ospfCmdParamsT &p = ospfCmdParams_g;
    const utlPrintHandleT out = context->handle;
    const bool named = p.valued[OSPF_CMD_P_AREA] != 0;
    const bool full = ospfCmdParamPresent(OSPF_CMD_P_FULL) || (!ospfCmdParamPresent(OSPF_CMD_P_SUMMARY) && named);
    uint32_t shown = 0;
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (named && area->cfg.areaId != p.area->areaId)
            continue;
        if (full) {
            details_f(out, area);
        } else {
            if (shown == 0) {
                utlPrint(out, "\r\n\r\nArea%rState%rAuthentication%rStubArea%rStubMetric%rSummary LSAs", ' ', 13,
                         ' ', 5, ' ', 2, ' ', 2, ' ', 2);
                ospfShowRule(out);
            }
            tableRow_f(out, area);
        }
        ++shown;
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "AREA");
    if (!full) {
        ospfShowRule(out);
        utlPrint(out, "\r\n");
    }
    return 1;
}
