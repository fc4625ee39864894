// SHOW, SET and PURGE of the PKI module's global parameters.
#include <cstring>

#include "pki.h"
#include "pkimainint.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t DEBUG_INDENT_f = 24;

struct shownTypeT {
    uint32_t bit;
    const char *keyword;
};
// The order of the parameter display's list of enabled types.
constexpr shownTypeT SHOWN_TYPES_f[] = {
    {PKI_DEBUG_MPPKT, "MPPKT"},           {PKI_DEBUG_MPSTATE, "MPSTATE"},
    {PKI_DEBUG_MPTRACE, "MPTRACE"},       {PKI_DEBUG_OPPKT, "OPPKT"},
    {PKI_DEBUG_OPLDAPTRACE, "OPLDAPTRACE"}, {PKI_DEBUG_OPHTTPTRACE, "OPHTTPTRACE"},
    {PKI_DEBUG_CMDTRACE, "CMDTRACE"},     {PKI_DEBUG_CRTVGSTATE, "CRTVGSTATE"},
    {PKI_DEBUG_CRTVGTRACE, "CRTVGTRACE"}, {PKI_DEBUG_CRTVUSTATE, "CRTVUSTATE"},
    {PKI_DEBUG_CRTVUTRACE, "CRTVUTRACE"}, {PKI_DEBUG_CRTRUTRACE, "CRTRUTRACE"},
    {PKI_DEBUG_CERTTRACE, "CERTTRACE"},   {PKI_DEBUG_CRTDBTRACE, "CRTDBTRACE"},
    {PKI_DEBUG_CRLTRACE, "CRLTRACE"},     {PKI_DEBUG_CRLSTATE, "CRLSTATE"},
    {PKI_DEBUG_CRLRUTRACE, "CRLRUTRACE"},
};

void subjectAltNameSet_f(const char *text)
{
    char *name = pkiGlobalParams_g.subjectAltName;
    std::memset(name, 0, sizeof pkiGlobalParams_g.subjectAltName);
    if (text == nullptr || utlStrCaseCmp(text, "none") == 0)
        return;
    std::strncpy(name, text, PKI_SUBJECT_ALT_NAME_MAX);
}

}  // namespace

uint32_t pkiCmdActionShowGlobalParameters(uint32_t handle)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionShowGlobalParameters called\r\n");
    const pkiGlobalParamsT &params = pkiGlobalParams_g;
    utlPrint(handle,
             "\r\nPKI Module parameters:\r\n  subjectAltName .......... %s\r\n  CRL update period ....... %u hours\r\n"
             "  CMP retry period ........ %u seconds\r\n  CMP maximum retries ..... %u\r\n"
             "  Max. # of certificates .. %u\r\n  Debug device ............ %u\r\n  Debug types enabled:  ",
             params.subjectAltName, params.crlUpdatePeriod, params.cmpRetryPeriod, params.cmpRetryMax,
             params.certStoreLimit, params.debugDevice);
    if (params.debugMask == 0) {
        utlPrint(handle, "none\r\n");
        return 1;
    }
    utlPrint(handle, "\r\n");
    for (const shownTypeT &type : SHOWN_TYPES_f)
        if (pkiDebugOn(type.bit))
            utlPrint(handle, "%r%s\r\n", ' ', DEBUG_INDENT_f, type.keyword);
    return 1;
}

uint32_t pkiCmdActionSetGlobalParameters(uint32_t, bool subjectAltNameGiven, const char *subjectAltName,
                                         bool crlUpdatePeriodGiven, uint32_t crlUpdatePeriod,
                                         bool cmpRetryPeriodGiven, uint32_t cmpRetryPeriod, bool cmpRetryMaxGiven,
                                         uint32_t cmpRetryMax, bool certStoreLimitGiven, uint32_t certStoreLimit)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE,
                  "pkiCmdActionSetGlobalParameters called\r\n  %u:%s\r\n  %u:%u\r\n  %u:%u\r\n  %u:%u\r\n  %u:%u\r\n",
                  subjectAltNameGiven ? 1 : 0, subjectAltName != nullptr ? subjectAltName : "",
                  crlUpdatePeriodGiven ? 1 : 0, crlUpdatePeriod, cmpRetryPeriodGiven ? 1 : 0, cmpRetryPeriod,
                  cmpRetryMaxGiven ? 1 : 0, cmpRetryMax, certStoreLimitGiven ? 1 : 0, certStoreLimit);
    pkiGlobalParamsT &params = pkiGlobalParams_g;
    if (subjectAltNameGiven)
        subjectAltNameSet_f(subjectAltName);
    if (crlUpdatePeriodGiven) {
        const uint32_t previous = params.crlUpdatePeriod;
        params.crlUpdatePeriod = crlUpdatePeriod;
        pkiUnitsCrlPeriodChanged(previous);
    }
    if (cmpRetryPeriodGiven)
        params.cmpRetryPeriod = cmpRetryPeriod;
    if (cmpRetryMaxGiven)
        params.cmpRetryMax = cmpRetryMax;
    if (certStoreLimitGiven)
        params.certStoreLimit = certStoreLimit;
    return 1;
}

uint32_t pkiCmdActionPurge(uint32_t)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionPurge called\r\n");
    pkiParamsDefault();
    pkiUnitsPurge();
    return 1;
}

uint32_t pkiCmdActionShowCounters(uint32_t handle)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionShowCounters called\r\n");
    pkiUnitsCountersShow(handle);
    return 1;
}
