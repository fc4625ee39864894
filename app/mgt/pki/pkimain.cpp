// The PKI module's start-up: its records at their defaults, every unit
// started in order, and its place in the shell's debug facility.
#include <cstring>

#include "pki.h"
#include "pkicmd_msg.h"
#include "pkimainint.h"

pkiGlobalParamsT pkiGlobalParams_g = {};
uint32_t pkiStartupFlag_g = 0;

void pkiParamsDefault()
{
    pkiGlobalParamsT &params = pkiGlobalParams_g;
    params.crlUpdatePeriod = PKI_CRL_UPDATE_PERIOD_DEFAULT;
    params.cmpRetryMax = PKI_CMP_RETRY_MAX_DEFAULT;
    params.cmpRetryPeriod = PKI_CMP_RETRY_PERIOD_DEFAULT;
    std::memset(params.subjectAltName, 0, sizeof params.subjectAltName);
    params.certStoreLimit = PKI_CERT_STORE_LIMIT_DEFAULT;
    params.debugMask = 0;
    params.debugDevice = PKI_DEBUG_DEVICE_DEFAULT;
}

void pkiInit()
{
    pkiMsgInit();
    pkimWork_g = 0;
    pkiParamsDefault();
    pkiUnitsStart();
    // The certificates of the boot configuration are validated one at a
    // time until the validation unit sees a single request left.
    pkiStartupFlag_g = 1;
    pkiDebugRegister();
}
