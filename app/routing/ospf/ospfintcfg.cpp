// The operations behind the OSPF interface commands: the configuration
// check, a change of an interface's configuration, and reset, enable and
// disable of an interface.
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfrange.h"
#include "ospfstart.h"
#include "utlmsg.h"

namespace {

constexpr const char *INTERFACE_f = "INTERFACE";

void error_f(utlPrintHandleT out, uint32_t number) { ospfCmdMsg(out, UTL_MSG_SEVERITY_ERROR, number, INTERFACE_f); }

uint32_t refuse_f(utlPrintHandleT out, uint32_t number)
{
    ospfCmdMsg(out, UTL_MSG_SEVERITY_ERROR, number);
    return OSPF_IF_CHECK_FAILED;
}

// The interface's network lies inside a range of the area.
bool networkInAreaRange_f(uint32_t address, uint32_t mask, uint32_t areaId)
{
    const ospfRangeT *range = ospfRangeFindCovering(address);
    return range != nullptr && range->cfg.areaId == areaId && (range->cfg.mask & mask) == range->cfg.mask;
}

uint32_t virtualCheck_f(utlPrintHandleT out, const ospfIfCfgT *cfg)
{
    if (ospfAreaFind(0) == nullptr)
        return refuse_f(out, OSPF_MSG_IF_NO_BACKBONE);
    if (cfg->areaId == 0)
        return refuse_f(out, OSPF_MSG_IF_BAD_TRANSIT_AREA);
    if (cfg->passive == 1)
        return refuse_f(out, OSPF_MSG_VIRTUAL_NOT_PASSIVE);
    if (ospfAreaFind(cfg->areaId) == nullptr)
        return refuse_f(out, OSPF_MSG_IF_NO_TRANSIT_AREA);
    return 0;
}

bool isNbma_f(uint32_t kind, uint32_t networkType)
{
    return kind == IP_IF_TYPE_FR || networkType == OSPF_IF_NET_NBMA;
}

// A change between broadcast and NBMA brings the neighbours' kind and the
// default intervals of the new type with it (intervals given stay).
void networkTypeChange_f(ospfIfT *iface, ospfIfCfgT *cfg, uint32_t bits)
{
    const bool wasNbma = iface->cfg.networkType == OSPF_IF_NET_NBMA;
    const bool nowNbma = cfg->networkType == OSPF_IF_NET_NBMA;
    if (wasNbma == nowNbma)
        return;
    const bool helloGiven = (bits & OSPF_IF_CHG_HELLO) != 0;
    const bool deadGiven = (bits & OSPF_IF_CHG_DEAD) != 0;
    for (ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next)
        nbr->kind = nowNbma ? OSPF_NBR_KIND_CONFIGURED : OSPF_NBR_KIND_LEARNED;
    if (nowNbma) {
        if (!helloGiven && cfg->helloInterval == OSPF_IF_DEF_HELLO)
            cfg->helloInterval = OSPF_IF_NBMA_HELLO;
        if (!deadGiven && cfg->deadInterval == OSPF_IF_DEF_DEAD)
            cfg->deadInterval = 4 * cfg->helloInterval;
        if (!deadGiven && (bits & OSPF_IF_CHG_POLL) == 0 && cfg->pollInterval == OSPF_IF_DEF_POLL)
            cfg->pollInterval = 4 * cfg->helloInterval;
    } else {
        if (!helloGiven && cfg->helloInterval == OSPF_IF_NBMA_HELLO)
            cfg->helloInterval = OSPF_IF_DEF_HELLO;
        if (!deadGiven && cfg->deadInterval == 4 * OSPF_IF_NBMA_HELLO)
            cfg->deadInterval = 4 * cfg->helloInterval;
    }
}

bool changed_f(uint32_t bits, uint32_t bit, uint32_t before, uint32_t after)
{
    return (bits & bit) != 0 && before != after;
}

// Brings a configured interface into its area when it is enabled and OSPF
// runs (while starting, OSPF's start activates what it covers itself); true
// when it is there or need not be.
bool start_f(ospfIfT *iface)
{
    if (iface->cfg.status != OSPF_IF_STATUS_ENABLED || ospf_g.runState != OSPF_RUN_RUNNING)
        return true;
    ospfIfBind(iface);
    return ospfIfActivate(iface) != 0;
}

bool stop_f(ospfIfT *iface)
{
    if (iface->area == nullptr)
        return true;
    return ospfIfDeactivate(iface) != 0;
}

ospfIfT *configured_f(utlPrintHandleT out, const ospfIfCfgT *cfg)
{
    ospfIfT *iface = ospfIfFindByCfg(cfg);
    if (iface == nullptr)
        error_f(out, OSPF_MSG_DOES_NOT_EXIST);
    return iface;
}

// The configured interface when its status is not `status` already.
ospfIfT *statusChangeable_f(utlPrintHandleT out, const ospfIfCfgT *cfg, uint32_t status, uint32_t alreadyMessage)
{
    ospfIfT *iface = configured_f(out, cfg);
    if (iface != nullptr && iface->cfg.status == status) {
        error_f(out, alreadyMessage);
        return nullptr;
    }
    return iface;
}

bool stopOrSay_f(utlPrintHandleT out, ospfIfT *iface)
{
    if (stop_f(iface))
        return true;
    error_f(out, OSPF_MSG_CANNOT_SHUTDOWN);
    return false;
}

bool startOrSay_f(utlPrintHandleT out, ospfIfT *iface)
{
    if (start_f(iface))
        return true;
    error_f(out, OSPF_MSG_DID_NOT_START);
    return false;
}

}  // namespace

uint32_t ospfIfRestart(ospfIfT *iface)
{
    if (iface == nullptr || iface->dynamic != OSPF_IF_CONFIGURED)
        return 0;
    stop_f(iface);
    return start_f(iface) ? 1 : 0;
}

uint32_t ospfIfCfgCheck(utlPrintHandleT out, const ospfIfCfgT *cfg)
{
    const uint32_t kind = ipIfIdType(cfg->ifId);
    if (!ospfIfKindSupported(kind))
        return refuse_f(out, OSPF_MSG_IF_NOT_SUPPORTED);
    if (kind == OSPF_IF_KIND_VIRTUAL) {
        if (virtualCheck_f(out, cfg) != 0)
            return OSPF_IF_CHECK_FAILED;
    } else {
        const ipLogIntT *logInt = ipLogIntGet(ipIntGetIndexByIfId(cfg->ifId), cfg->logIntNumber);
        if (logInt == nullptr)
            return refuse_f(out, OSPF_MSG_IF_NOT_IP);
        if (ospfAreaFind(cfg->areaId) == nullptr)
            return refuse_f(out, OSPF_MSG_IF_NO_AREA);
        if (logInt->address != 0 && !networkInAreaRange_f(logInt->address, logInt->mask, cfg->areaId))
            return refuse_f(out, OSPF_MSG_IF_OUTSIDE_RANGES);
    }
    if (kind == IP_IF_TYPE_FR && cfg->pollInterval <= cfg->helloInterval)
        return refuse_f(out, OSPF_MSG_IF_POLL_NOT_LARGER);
    if (cfg->deadInterval < 2 * cfg->helloInterval)
        return refuse_f(out, OSPF_MSG_IF_DEAD_TOO_SHORT);
    return 0;
}

int32_t ospfIfCfgApply(ospfIfCfgT *current, const ospfIfCfgT *update, uint32_t bits)
{
    const bool restart = changed_f(bits, OSPF_IF_CHG_AREA, current->areaId, update->areaId) ||
                         changed_f(bits, OSPF_IF_CHG_PASSIVE, current->passive, update->passive) ||
                         changed_f(bits, OSPF_IF_CHG_NETWORK, current->networkType, update->networkType) ||
                         changed_f(bits, OSPF_IF_CHG_VIRTUAL_NBR, current->virtualNbr, update->virtualNbr) ||
                         changed_f(bits, OSPF_IF_CHG_DEMAND, current->demandCircuit, update->demandCircuit);
    const bool priority = changed_f(bits, OSPF_IF_CHG_PRIORITY, current->priority, update->priority);
    struct fieldT {
        uint32_t bit;
        uint32_t ospfIfCfgT::*field;
    };
    static constexpr fieldT FIELDS[] = {
        {OSPF_IF_CHG_AREA, &ospfIfCfgT::areaId},
        {OSPF_IF_CHG_DEAD, &ospfIfCfgT::deadInterval},
        {OSPF_IF_CHG_POLL, &ospfIfCfgT::pollInterval},
        {OSPF_IF_CHG_VIRTUAL_NBR, &ospfIfCfgT::virtualNbr},
        {OSPF_IF_CHG_TRANSIT_DELAY, &ospfIfCfgT::transitDelay},
        {OSPF_IF_CHG_RXMT, &ospfIfCfgT::rxmtInterval},
        {OSPF_IF_CHG_HELLO, &ospfIfCfgT::helloInterval},
        {OSPF_IF_CHG_PRIORITY, &ospfIfCfgT::priority},
        {OSPF_IF_CHG_DEMAND, &ospfIfCfgT::demandCircuit},
        {OSPF_IF_CHG_BOOST, &ospfIfCfgT::metricBoost},
        {OSPF_IF_CHG_AUTH, &ospfIfCfgT::authentication},
        {OSPF_IF_CHG_PASSIVE, &ospfIfCfgT::passive},
        {OSPF_IF_CHG_NETWORK, &ospfIfCfgT::networkType},
    };
    for (const fieldT &f : FIELDS) {
        if ((bits & f.bit) != 0)
            current->*f.field = update->*f.field;
    }
    if ((bits & OSPF_IF_CHG_PASSWORD) != 0) {
        for (uint32_t i = 0; i < OSPF_IF_PASSWORD_LEN; ++i)
            current->password[i] = update->password[i];
    }
    if (restart)
        return OSPF_IF_APPLY_RESTART;
    return priority ? OSPF_IF_APPLY_PRIORITY : 0;
}

uint32_t ospfIfCfgChange(utlPrintHandleT out, const ospfIfCfgT *cfg, uint32_t bits)
{
    // The passive default reaches the dynamic records too: they only keep it.
    ospfIfT *dynamic = ospfIfFindByCfg(cfg) == nullptr ? ospfIfFind(cfg->ifId, cfg->logIntNumber, 1) : nullptr;
    if (dynamic != nullptr && bits == OSPF_IF_CHG_PASSIVE) {
        dynamic->cfg.passive = cfg->passive;
        return 1;
    }
    ospfIfT *iface = configured_f(out, cfg);
    if (iface == nullptr)
        return 0;
    const uint32_t kind = ipIfIdType(iface->cfg.ifId);
    const uint32_t networkType = (bits & OSPF_IF_CHG_NETWORK) != 0 ? cfg->networkType : iface->cfg.networkType;
    if ((bits & OSPF_IF_CHG_POLL) != 0 && !isNbma_f(kind, networkType)) {
        ospfCmdMsg(out, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_IF_POLL_NBMA);
        return 0;
    }
    ospfIfCfgT next = iface->cfg;
    const int32_t result = ospfIfCfgApply(&next, cfg, bits);
    if (ospfIfCfgCheck(out, &next) != 0)
        return 0;
    networkTypeChange_f(iface, &next, bits);
    if (result == OSPF_IF_APPLY_RESTART && !stopOrSay_f(out, iface))
        return 0;
    iface->cfg = next;
    if (result == OSPF_IF_APPLY_RESTART) {
        ospfIfBind(iface);
        if (!startOrSay_f(out, iface))
            return 0;
    } else if (result == OSPF_IF_APPLY_PRIORITY) {
        ospfIfEventRun(iface, OSPF_IFE_NBR_CHANGE);
    }
    return 1;
}

uint32_t ospfIfReset(utlPrintHandleT out, const ospfIfCfgT *cfg)
{
    ospfIfT *iface = configured_f(out, cfg);
    if (iface == nullptr)
        return 0;
    if (ospfIsEnabled() == 0) {
        ospfCmdMsg(out, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_MODULE_CANNOT_RESET);
        return 0;
    }
    return stopOrSay_f(out, iface) && startOrSay_f(out, iface) ? 1 : 0;
}

uint32_t ospfIfEnable(utlPrintHandleT out, const ospfIfCfgT *cfg)
{
    ospfIfT *iface = statusChangeable_f(out, cfg, OSPF_IF_STATUS_ENABLED, OSPF_MSG_ALREADY_ENABLED);
    if (iface == nullptr)
        return 0;
    iface->cfg.status = OSPF_IF_STATUS_ENABLED;
    return startOrSay_f(out, iface) ? 1 : 0;
}

uint32_t ospfIfDisable(utlPrintHandleT out, const ospfIfCfgT *cfg)
{
    ospfIfT *iface = statusChangeable_f(out, cfg, OSPF_IF_STATUS_DISABLED, OSPF_MSG_ALREADY_DISABLED);
    if (iface == nullptr || !stopOrSay_f(out, iface))
        return 0;
    iface->cfg.status = OSPF_IF_STATUS_DISABLED;
    return 1;
}
