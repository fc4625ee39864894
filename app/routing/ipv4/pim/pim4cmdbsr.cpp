// ADD, SET and DELETE PIM BSRCANDIDATE: this router as candidate bootstrap
// router, with its preference, hash mask length and address. A candidate
// whose interface has no address yet is kept configured and starts when
// the address comes; one bound to an interface runs while that interface
// is up.
#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "scr.h"
#include "utlmsg.h"

namespace {

// W61 for a candidate without an address, left out while the boot
// configuration runs.
void noAddressWarn_f(const cmdContextT *context)
{
    if (scrBootConfigActive_g == 0)
        pim4CmdMsg(context, UTL_MSG_SEVERITY_WARNING, PIM4_MSG_NOT_FOUND, pim4Text::IP_ADDRESS);
}

void bsmIntervalTake_f(const pim4CmdParamsT *params)
{
    if (!pim4CmdGiven(params, PIM4_P_BSMINTERVAL))
        return;
    pim4CmdTrace("Parsing old style add pim bsrcandidate\r\n");
    pim4Global_g.bsmInterval = params->bsmInterval;
}

// Stored as configured: the candidate waits for an address.
void configuredOnly_f(const pim4CmdParamsT *params, uint32_t preference)
{
    pim4Bsr_g.candBsrEnabled = 1;
    pim4Bsr_g.candBsrPreference = preference;
    bsmIntervalTake_f(params);
}

void startCandidate_f(const pim4CmdParamsT *params, uint32_t preference)
{
    bsmIntervalTake_f(params);
    pim4Bsr_g.candBsrHashMaskLen = params->hashMaskLength;
    pim4EnableC_BSR(preference);
}

}  // namespace

int32_t pim4CmdAddBSRCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdAddBSRCandidatePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    const uint32_t preference = pim4CmdGiven(params, PIM4_P_PREFERENCE) ? params->priority
                                                                       : pim4Bsr_g.candBsrPreference;
    if (pim4CmdGiven(params, PIM4_P_HASHMASKLENGTH))
        pim4Bsr_g.candBsrHashMaskLen = params->hashMaskLength;
    if (pim4Bsr_g.candBsrEnabled != 0) {
        pim4CmdMsg(context, UTL_MSG_SEVERITY_INFO, PIM4_MSG_EXISTS, pim4Text::BSR_CANDIDATE_CONFIG);
        return 1;
    }
    if (pim4CmdGiven(params, PIM4_P_CANDIDATE_INTERFACE)) {
        pim4Bsr_g.candBsrAddress = params->candidateAddress;
        pim4Bsr_g.candBsrInterfaceSet = 1;
        pim4Bsr_g.candBsrIfIndex = params->candidateIfIndex;
        pim4Bsr_g.candBsrLogInt = params->candidateLogInt;
        const bool local = ipIfIdType(ipIntGetIfId(params->candidateIfIndex)) == IP_IF_TYPE_LOCAL;
        if (local || ipLogIntIsUp(params->candidateIfIndex, params->candidateLogInt) != 0) {
            startCandidate_f(params, preference);
        } else {
            noAddressWarn_f(context);
            configuredOnly_f(params, preference);
        }
        return pim4CmdSucceeded(context);
    }
    const uint32_t address = pim4AnyInterfaceAddressGet();
    pim4Bsr_g.candBsrAddress = address;
    if (address != 0) {
        startCandidate_f(params, preference);
    } else {
        noAddressWarn_f(context);
        pim4Bsr_g.candBsrHashMaskLen = params->hashMaskLength;
        configuredOnly_f(params, preference);
    }
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdSetBSRCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdSetBSRCandidatePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    if (pim4Bsr_g.candBsrEnabled == 0)
        return pim4CmdError(context, PIM4_MSG_NONE_CONFIGURED, pim4Text::BSR_CANDIDATE);
    const bool interface = pim4CmdGiven(params, PIM4_P_CANDIDATE_INTERFACE);
    if (!pim4CmdGiven(params, PIM4_P_PREFERENCE) && !pim4CmdGiven(params, PIM4_P_HASHMASKLENGTH) && !interface)
        return pim4CmdError(context, PIM4_MSG_REQUIRED, pim4Text::PREFERENCE_OR_HASH);
    const bool elected = pim4Bsr_g.state == PIM4_BSR_ELECTED;
    // Pending, the router holds itself as the BSR it will be elected as.
    const bool self = elected || (pim4Bsr_g.state == PIM4_BSR_PENDING && pim4BsrIsSelf(&pim4Bsr_g));
    const uint32_t oldMaskLen = pim4Bsr_g.bsrHashMaskLen;
    if (pim4CmdGiven(params, PIM4_P_HASHMASKLENGTH)) {
        pim4Bsr_g.candBsrHashMaskLen = params->hashMaskLength;
        if (self)
            pim4Bsr_g.bsrHashMaskLen = params->hashMaskLength;
    }
    if (pim4CmdGiven(params, PIM4_P_PREFERENCE)) {
        pim4Bsr_g.candBsrPreference = params->priority;
        if (self) {
            pim4Bsr_g.bsrPriority = params->priority;
            pim4Bsr_g.bsrHashMaskLen = pim4Bsr_g.candBsrHashMaskLen;
        } else if (params->priority >= pim4Bsr_g.bsrPriority) {
            pim4StateBSR(&pim4Bsr_g, PIM4_EV_BSM_FROM_ELECTED, nullptr, 0, nullptr);
        }
    }
    // The (*,G) entries choose their RPs with the new length at once.
    if (pim4Bsr_g.bsrHashMaskLen != oldMaskLen)
        pim4RPSetUpdate(&pim4Bsr_g, 0, 1);
    if (interface) {
        // Moved to a down interface the candidate stops first, so that its
        // last bootstrap message names the address it was elected under.
        if (ipLogIntIsUp(params->candidateIfIndex, params->candidateLogInt) == 0)
            pim4CandBsrHold();
        else if (self)
            pim4Bsr_g.bsrAddress = params->candidateAddress;
        pim4Bsr_g.candBsrAddress = params->candidateAddress;
        pim4Bsr_g.candBsrInterfaceSet = 1;
        pim4Bsr_g.candBsrIfIndex = params->candidateIfIndex;
        pim4Bsr_g.candBsrLogInt = params->candidateLogInt;
        pim4CandBsrInterfaceFollow();
    }
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdDeleteBSRCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdDeleteBSRCandidatePostHandler");
    if (pim4Bsr_g.candBsrEnabled == 0) {
        pim4CmdMsg(context, UTL_MSG_SEVERITY_ERROR, PIM4_MSG_NONE_CONFIGURED, pim4Text::BSR);
        return 1;
    }
    pim4DisableC_BSR();
    pim4CmdMsg(context, UTL_MSG_SEVERITY_INFO, PIM4_MSG_HAS_BEEN_DISABLED, pim4Text::BSR_CANDIDATE_CONFIG);
    return 1;
}
