// The STAC LZS process's displays: its part of a channel and its counters.
#include "encoint.h"
#include "encostacint.h"
#include "utlprint.h"

namespace {

const char *const GENERAL_LABELS[STAC_GENERAL_COUNTERS] = {
    "procHandPrmBadJobTyp", "procHandParmNullCfg",  "procHandPrmNullInPkt", "procHandPrmNllOutPkt",
    "procHandParmBadMdl",   "procHandHwCompFail",   "procHandSwCompFail",   "procHandCmpNullChkPt",
    "procHandCompGood",     "procHandHwDecompFail", "procHandSwDecompFail", "procHandDecmpChkFail",
    "procHandDecompGood",   "procHandConfEDone",    "procHandConfDDone",    "procHandResetEDone",
    "procHandResetDDone",   "procHandFailRecnfJob", "procHandFailUnkwnJob", "configNoResource",
    "configHwNoHistory",    "configSwNoHistory",    "configGood",           "destroyParmNullConfg",
    "destroyGood",
};

const char *const CODER_LABELS[STAC_CODER_COUNTERS] = {
    "compParmNullHistPt",   "compParmNullSourcePt", "compParmNullResultPt", "compParmBadMdl",
    "compMdlAbort",         "compError",            "compGood",             "decompParmNullHistPt",
    "decompParmNullSourPt", "decompParmNullReslPt", "decompParmBadMdl",     "decompMdlAbort",
    "decompDestExhaust",    "decompEocMissing",     "decompError",          "decompGood",
    "resetParmNullHistPt",  "rstDcmpParmNullHstPt", "resetDecompGood",      "resetDecompError",
    "dmyCompParmNullHstPt", "dummyCompError",       "dummyCompGood",        "setSpeedParmBadSpeed",
    "allocHistParmBadChan", "allocHstChainNotCntg", "allocHstChainTooShrt", "allocHistGood",
};

const char *checkName_f(uint32_t checkType)
{
    if (checkType == ENCO_STAC_CHECK_XOR8)
        return "XOR8";
    if (checkType == ENCO_STAC_CHECK_SEQ256)
        return "SEQ256";
    return "NONE";
}

}  // namespace

void encoStacChannelShow(uint32_t handle, const void *config)
{
    const auto *record = static_cast<const encoStacConfigT *>(config);
    if (record == nullptr)
        return;
    utlPrint(handle, "    Max Data Length...%U\r\n", record->maxDataLength, 4);
    utlPrint(handle, "    Check Type........%s\r\n", checkName_f(record->checkType));
    utlPrint(handle, "    Hardware..........N/A\r\n");
}

void encoStacCountersShow(uint32_t handle)
{
    encoCounterGroupShow(handle, "General Enco STAC Counters", GENERAL_LABELS, encoStacCounters_g,
                         STAC_GENERAL_COUNTERS);
    encoCounterGroupShow(handle, "Enco STAC SW Counters", CODER_LABELS, encoStacCoderCounters_g,
                         STAC_CODER_COUNTERS);
}
