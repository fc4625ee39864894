// The PKI module's part of the configuration script: the global parameters
// that differ from their defaults, then the units' own lines. The debug
// settings are not written.
#include "pki.h"
#include "pkicmd.h"
#include "pkimainint.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// The module stands once in the configuration order. The keywords print
// their mandatory abbreviation: "set pki crlup=N" and so on.
constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;

void number_f(uint16_t handle, const char *keyword, uint32_t value, uint32_t defaultValue)
{
    if (value != defaultValue)
        utlPrint(handle, "set pki %k=%u\r\n", keyword, value);
}

}  // namespace

void pkiConfigWrite(uint16_t handle, uint8_t pass)
{
    if ((pass != PASS_ALL_f && pass != PASS_FIRST_f) || !pkiUnitsStarted())
        return;
    const pkiGlobalParamsT &params = pkiGlobalParams_g;
    printConfigHeaderModule(handle, PKI_MODULE_ID);
    number_f(handle, PKI_CMD_KW_CRLUPDATEPERIOD, params.crlUpdatePeriod, PKI_CRL_UPDATE_PERIOD_DEFAULT);
    number_f(handle, PKI_CMD_KW_CMPRETRYMAX, params.cmpRetryMax, PKI_CMP_RETRY_MAX_DEFAULT);
    number_f(handle, PKI_CMD_KW_CMPRETRYPERIOD, params.cmpRetryPeriod, PKI_CMP_RETRY_PERIOD_DEFAULT);
    // Bare as typed; quoted only when a blank or another separator would
    // otherwise cut the name short when the script is read back.
    if (params.subjectAltName[0] != 0)
        utlPrint(handle, "set pki %k=%s%s%s\r\n", PKI_CMD_KW_SUBJECTALTNAME, utlCmdQuote(params.subjectAltName),
                 params.subjectAltName, utlCmdQuoteClose(params.subjectAltName));
    number_f(handle, PKI_CMD_KW_CERTSTORELIMIT, params.certStoreLimit, PKI_CERT_STORE_LIMIT_DEFAULT);
    pkiUnitsConfigWrite(handle);
}
