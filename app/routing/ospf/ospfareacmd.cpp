// ADD, SET and DELETE OSPF AREA, and the change of an area's configuration
// that SET makes.
#include "ospfarea.h"
#include "ospfareaint.h"
#include "ospfcmd.h"
#include "ospfflood.h"
#include "ospfinter.h"
#include "ospfmain.h"
#include "ospfstart.h"
#include "utlmsg.h"

namespace {

constexpr const char *AREA_TEXT = "AREA";
constexpr uint32_t AREA_SET_PARAMETERS = OSPF_AREA_CHG_AUTHENTICATION | OSPF_AREA_CHG_STUBAREA |
                                         OSPF_AREA_CHG_STUBMETRIC | OSPF_AREA_CHG_SUMMARY |
                                         OSPF_AREA_CHG_NSSATRANSLATOR | OSPF_AREA_CHG_NSSASTABILITY;
constexpr uint32_t NSSA_ONLY_PARAMETERS = OSPF_AREA_CHG_NSSATRANSLATOR | OSPF_AREA_CHG_NSSASTABILITY;

// Areas run only while OSPF does: starting OSPF starts every area, so an
// area added or changed while it is stopped is only stored.
bool running_f() { return ospf_g.runState == OSPF_RUN_RUNNING; }

uint32_t start_f(utlPrintHandleT output, ospfAreaT *area)
{
    if (running_f() && ospfAreaStart(area, true) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DID_NOT_START, AREA_TEXT);
        return 0;
    }
    return 1;
}

// Stopping also detaches the ranges, interfaces and hosts attached while
// OSPF was stopped, so that none points at a deleted area.
uint32_t stop_f(utlPrintHandleT output, ospfAreaT *area)
{
    if (ospfAreaStop(area) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, AREA_TEXT);
        return 0;
    }
    return 1;
}

// An NSSA given STUBAREA=NSSA without SUMMARY sends summaries.
void nssaSummaryDefault_f(ospfAreaCfgT *cfg, uint32_t *mask)
{
    if ((*mask & OSPF_AREA_CHG_STUBAREA) != 0 && cfg->nssa == 1 && (*mask & OSPF_AREA_CHG_SUMMARY) == 0) {
        cfg->summary = OSPF_AREA_SUMMARY_SEND;
        *mask |= OSPF_AREA_CHG_SUMMARY;
    }
}

// The translator parameters belong to NSSAs: the template's or the existing area's.
bool nssaOnlyRefused_f(utlPrintHandleT output, const ospfAreaCfgT *cfg, uint32_t mask)
{
    if ((mask & NSSA_ONLY_PARAMETERS) == 0 || cfg->nssa == 1) {
        return false;
    }
    const ospfAreaT *area = ospfAreaFind(cfg->areaId);
    if (area != nullptr && ospfAreaIsNssa(area) != 0) {
        return false;
    }
    ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NSSA_ONLY);
    return true;
}

uint32_t addFailure_f(utlPrintHandleT output, uint32_t result)
{
    switch (result) {
    case OSPF_AREA_ADD_EXISTS:
        ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_MSG_ALREADY_EXISTS, AREA_TEXT);
        break;
    case OSPF_AREA_ADD_NO_MEMORY:
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_OUT_OF_MEMORY);
        break;
    case OSPF_AREA_ADD_FULL:
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_AREA_MAXIMUM);
        break;
    default:
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_INTERNAL_ERROR);
        break;
    }
    return 0;
}

uint32_t areaAdd_f(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask)
{
    ospfAreaCfgT cfg = *tmpl;
    if (cfg.areaId == OSPF_AREA_BACKBONE) {
        if ((mask & OSPF_AREA_CHG_STUBAREA) == 0) {
            cfg.importExternal = OSPF_AREA_IMPORT_EXTERNAL;
        }
        if ((mask & OSPF_AREA_CHG_SUMMARY) == 0) {
            cfg.summary = OSPF_AREA_SUMMARY_SEND;
        }
    }
    nssaSummaryDefault_f(&cfg, &mask);
    if (nssaOnlyRefused_f(output, &cfg, mask) || ospfAreaCfgCheck(output, &cfg) != 0) {
        return 0;
    }
    ospfAreaT *area = nullptr;
    uint32_t result = ospfAreaAdd(&area, &cfg, OSPF_AREA_MODE_CMD);
    if (result != OSPF_AREA_ADD_OK) {
        return addFailure_f(output, result);
    }
    if (start_f(output, area) == 0) {
        return 0;
    }
    ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}

uint32_t areaSet_f(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask)
{
    if ((mask & AREA_SET_PARAMETERS) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_MISSING);
        return 0;
    }
    ospfAreaCfgT cfg = *tmpl;
    nssaSummaryDefault_f(&cfg, &mask);
    if (nssaOnlyRefused_f(output, &cfg, mask) || ospfCmdAreaChange(output, &cfg, mask) == 0) {
        return 0;
    }
    ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}

uint32_t areaDelete_f(utlPrintHandleT output, const ospfAreaCfgT *tmpl)
{
    ospfAreaT *area = ospfAreaFind(tmpl->areaId);
    if (area == nullptr) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_MSG_NOT_FOUND, AREA_TEXT);
        return 0;
    }
    if (stop_f(output, area) == 0) {
        return 0;
    }
    ospfAreaDelete(area);
    ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}

}  // namespace

uint32_t ospfCmdAreaChange(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask)
{
    ospfAreaT *area = ospfAreaFind(tmpl->areaId);
    if (area == nullptr) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DOES_NOT_EXIST, AREA_TEXT);
        return 0;
    }
    ospfAreaCfgT cfg = area->cfg;
    int32_t merged = ospfAreaCfgMerge(&cfg, tmpl, mask);
    if (ospfAreaCfgCheck(output, &cfg) != 0) {
        return 0;
    }
    bool restart = merged == OSPF_AREA_MERGE_RESTART;
    if (restart && stop_f(output, area) == 0) {
        return 0;
    }
    area->cfg = cfg;
    if (restart) {
        if (start_f(output, area) == 0)
            return 0;
        // What the area takes of summaries follows its new stub and summary
        // settings at once.
        ospfSummariesRemakeAll();
        ospfDefaultSummaryUpdate(area);
        return 1;
    }
    auto bits = static_cast<uint32_t>(merged);
    if ((bits & OSPF_AREA_CHG_STUBMETRIC) != 0) {
        ospfDefaultSummaryUpdate(area);
    }
    if ((bits & OSPF_AREA_CHG_NSSASTABILITY) != 0) {
        utlTimerTimeoutSet(&area->stabilityTimer, area->cfg.stabilityInterval);
    }
    if ((bits & OSPF_AREA_CHG_NSSATRANSLATOR) != 0) {
        ospfAreaNssaRoleChange(area);
    }
    return 1;
}

uint32_t ospfCmdAreaAdd(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask)
{
    ospfCmdPause();
    uint32_t result = areaAdd_f(output, tmpl, mask);
    ospfCmdResume();
    return result;
}

uint32_t ospfCmdAreaSet(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask)
{
    ospfCmdPause();
    uint32_t result = areaSet_f(output, tmpl, mask);
    ospfCmdResume();
    return result;
}

uint32_t ospfCmdAreaDelete(utlPrintHandleT output, const ospfAreaCfgT *tmpl)
{
    ospfCmdPause();
    uint32_t result = areaDelete_f(output, tmpl);
    ospfCmdResume();
    return result;
}
