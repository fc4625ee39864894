// PIM's lines of the configuration script: every setting that differs from
// its default, as the commands that restore it, in the order they must
// replay (interfaces, candidate BSR, static RPs, candidate RP, timers,
// logging, the security check, and "enable pim" last).
#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "utllayout.h"

namespace {

struct timerLineT {
    const char *keyword;
    uint32_t pim4GlobalT::*setting;
    uint32_t defaultValue;
};

constexpr timerLineT TIMER_LINES_f[] = {
    {"jpinterval", &pim4GlobalT::joinPruneInterval, PIM4_DEFAULT_JOIN_PRUNE_INTERVAL},
    {"probetime", &pim4GlobalT::registerProbeTime, PIM4_DEFAULT_REGISTER_PROBE_TIME},
    {"suppressiontime", &pim4GlobalT::registerSuppressionTime, PIM4_DEFAULT_REGISTER_SUPPRESSION_TIME},
    {"keepalive", &pim4GlobalT::keepAliveTime, PIM4_DEFAULT_KEEPALIVE_TIME},
    {"bsminterval", &pim4GlobalT::bsmInterval, PIM4_DEFAULT_BSM_INTERVAL},
    {"advinterval", &pim4GlobalT::rpAdvInterval, PIM4_DEFAULT_RP_ADV_INTERVAL},
    {"pruneholdtime", &pim4GlobalT::pruneHoldTime, PIM4_DEFAULT_PRUNE_HOLD_TIME},
    {"sourcealivetime", &pim4GlobalT::sourceAliveTime, PIM4_DEFAULT_SOURCE_ALIVE_TIME},
    {"srinterval", &pim4GlobalT::stateRefreshInterval, PIM4_DEFAULT_STATE_REFRESH_INTERVAL},
};

void interfaceWrite_f(utlPrintHandleT out, const pim4InterfaceT *pimInt)
{
    const uint32_t ifId = ipIntGetIfId(pimInt->ifIndex);
    utlPrint(out, "add pim interface=%j", ifId, pimInt->logIntNumber, 0);
    if (ipIfIdType(ifId) == IP_IF_TYPE_FR)
        utlPrint(out, " dlci=%u", pimInt->dlci);
    if (pimInt->mode == PIM4_MODE_DENSE) {
        utlPrint(out, " mode=dense");
        if (pimInt->stateRefreshCapable != 0)
            utlPrint(out, " srcapable=yes");
    } else {
        if (pimInt->drPriority != PIM4_DEFAULT_DR_PRIORITY)
            utlPrint(out, " drpriority=%u", pimInt->drPriority);
        if (pimInt->electByIpAddress != 0)
            utlPrint(out, " electby=ipaddress");
        else if (pimInt->drPriority == PIM4_DR_PRIORITY_BY_ADDRESS)
            utlPrint(out, " electby=drpriority");
    }
    if (pimInt->helloInterval != PIM4_DEFAULT_HELLO_INTERVAL)
        utlPrint(out, " hellointerval=%u", pimInt->helloInterval);
    utlPrint(out, "\r\n");
}

// " interface=%j" of a candidate bound to a logical interface that still exists.
void candidateInterfaceWrite_f(utlPrintHandleT out, uint32_t bound, uint32_t ifIndex, uint32_t logIntNumber)
{
    if (bound != 0 && ipLogIntGet(ifIndex, logIntNumber) != nullptr)
        utlPrint(out, " interface=%j", ipIntGetIfId(ifIndex), logIntNumber, 0);
}

void bsrCandidateWrite_f(utlPrintHandleT out)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    if (bsr.candBsrEnabled == 0)
        return;
    utlPrint(out, "add pim bsrcandidate");
    if (bsr.candBsrPreference != PIM4_DEFAULT_BSR_PREFERENCE)
        utlPrint(out, " preference=%u", bsr.candBsrPreference);
    if (bsr.candBsrHashMaskLen != PIM4_DEFAULT_HASH_MASK_LEN)
        utlPrint(out, " hashmasklen=%u", bsr.candBsrHashMaskLen);
    candidateInterfaceWrite_f(out, bsr.candBsrInterfaceSet, bsr.candBsrIfIndex, bsr.candBsrLogInt);
    utlPrint(out, "\r\n");
}

void groupWrite_f(utlPrintHandleT out, uint32_t group, uint32_t mask)
{
    utlPrint(out, " group=%I", group, 0u);
    if (mask != PIM4_MASK_HOST)
        utlPrint(out, " mask=%I", mask, 0u);
}

void staticRPsWrite_f(utlPrintHandleT out)
{
    const utlQueueT *rps = &pim4Bsr_g.staticRPList;
    for (const utlQueueT *r = rps->next; r != nullptr && r != rps; r = r->next) {
        const auto *rp = reinterpret_cast<const pim4StaticRPT *>(r);
        for (const utlQueueT *g = rp->groupList.next; g != nullptr && g != &rp->groupList; g = g->next) {
            const auto *prefix = reinterpret_cast<const pim4StaticRPGroupT *>(g);
            utlPrint(out, "add pim rpcandidate=%I", rp->rpAddress, 0u);
            groupWrite_f(out, prefix->group, prefix->mask);
            utlPrint(out, "\r\n");
        }
    }
}

void candidateRPWrite_f(utlPrintHandleT out)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    if (bsr.candRPActive == 0)
        return;
    bool first = true;
    for (const utlQueueT *g = bsr.candRPGroupList.next; g != nullptr && g != &bsr.candRPGroupList; g = g->next) {
        const auto *prefix = reinterpret_cast<const pim4CRPGroupT *>(g);
        utlPrint(out, "add pim rpcandidate");
        groupWrite_f(out, prefix->group, prefix->mask);
        if (first) {
            if (bsr.candRPPriority != PIM4_DEFAULT_C_RP_PRIORITY)
                utlPrint(out, " priority=%u", bsr.candRPPriority);
            candidateInterfaceWrite_f(out, bsr.candRPInterfaceSet, bsr.candRPIfIndex, bsr.candRPLogInt);
            first = false;
        }
        utlPrint(out, "\r\n");
    }
}

void globalsWrite_f(utlPrintHandleT out)
{
    for (const timerLineT &line : TIMER_LINES_f) {
        const uint32_t value = pim4Global_g.*line.setting;
        if (value != line.defaultValue)
            utlPrint(out, "set pim %s=%u\r\n", line.keyword, value);
    }
    const uint32_t logTrap = pim4Global_g.logTrapOptions;
    if (logTrap != 0) {
        utlPrint(out, "set pim log=%s ", pim4LogOptionName(logTrap & 0xFF));
        const uint32_t trap = logTrap >> PIM4_TRAP_SHIFT & 0xFF;
        if (trap != 0)
            utlPrint(out, "trap=%s\r\n", pim4LogOptionName(trap));
        else
            utlPrint(out, "\r\n");
    }
    if (pim4Global_g.bsmSecurityCheck == 0)
        utlPrint(out, "disable pim bsmsecuritycheck\r\n");
    if (pim4Enabled_g != 0)
        utlPrint(out, "enable pim\r\n");
}

}  // namespace

uint32_t pim4ConfigWrite(uint32_t handle)
{
    const utlPrintHandleT out = handle;
    printConfigHeaderModule(out, PIM4_MODULE_ID);
    for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next)
        interfaceWrite_f(out, pimInt);
    bsrCandidateWrite_f(out);
    staticRPsWrite_f(out);
    candidateRPWrite_f(out);
    globalsWrite_f(out);
    return 1;
}
