// The hourly check of trusted certificates: validity period and revocation.
#include "pkicertint.h"
#include "pkicrli.h"
#include "pkilog.h"

namespace {

// Sources whose expiry or revocation is not logged.
constexpr uint32_t LOG_NONE = 0;

uint32_t expiredLog_f(uint32_t source)
{
    switch (source) {
    case PKI_CERT_SOURCE_COMMAND:
        return PKI_LOG_USER_EXPIRED;
    case PKI_CERT_SOURCE_UM_ISAKMP:
        return PKI_LOG_ISAKMP_EXPIRED;
    case PKI_CERT_SOURCE_SSL:
        return PKI_LOG_SSL_EXPIRED;
    default:
        return LOG_NONE;
    }
}

uint32_t revokedLog_f(uint32_t source)
{
    switch (source) {
    case PKI_CERT_SOURCE_COMMAND:
        return PKI_LOG_USER_REVOKED;
    case PKI_CERT_SOURCE_UM_ISAKMP:
        return PKI_LOG_ISAKMP_REVOKED;
    case PKI_CERT_SOURCE_SSL:
        return PKI_LOG_SSL_REVOKED;
    default:
        return LOG_NONE;
    }
}

void untrust_f(pkiCertT *cert, uint32_t reason)
{
    cert->failReason = reason;
    cert->state = PKI_CERT_STATE_UNTRUSTED;
    pkiCertRevalidateValidatedBy(cert);
}

void checkVisit_f(void *entry, uintptr_t)
{
    pkiCertValidityCheck(static_cast<pkiCertT *>(entry));
}

void checkTimerExpired_f(uintptr_t)
{
    pkiCertValidityCheckAll();
    utlTimerStart(&pkiCertUnit_g.checkTimer);
}

}  // namespace

void pkiCertValidityCheck(pkiCertT *cert)
{
    if (cert->state != PKI_CERT_STATE_TRUSTED) {
        return;
    }
    utlDateTimeT now;
    pkiNowUtc(&now);
    const bool early = utlDateTimeCompare(&now, &cert->notBefore) == UTL_DATE_TIME_EARLIER;
    const bool late = utlDateTimeCompare(&now, &cert->notAfter) == UTL_DATE_TIME_LATER;
    if (early || late) {
        const uint32_t log = late ? expiredLog_f(cert->source) : LOG_NONE;
        if (log != LOG_NONE) {
            pkiLog(__FILE__, __LINE__, log, cert->name);
        }
        untrust_f(cert, PKI_CERT_FAIL_BAD_TIME);
        return;
    }
    const char *crl = crliRevokedFind(cert->serial, cert->serialLength, cert->issuer);
    if (crl != nullptr) {
        const uint32_t log = revokedLog_f(cert->source);
        if (log != LOG_NONE) {
            pkiLog(__FILE__, __LINE__, log, cert->name, crl);
        }
        untrust_f(cert, PKI_CERT_FAIL_REVOKED);
    }
}

void pkiCertValidityCheckAll()
{
    pkiCrtdbTraverse(checkVisit_f, 0);
}

void pkiCertValidityCheckNow()
{
    pkiCertValidityCheckAll();
    utlTimerStart(&pkiCertUnit_g.checkTimer);
}

void pkiCertCheckTimerStart()
{
    utlTimerInit(&pkiCertUnit_g.checkTimer, UTL_TIMER_TICK_1S, checkTimerExpired_f, 0);
    utlTimerTimeoutSet(&pkiCertUnit_g.checkTimer, PKI_CERT_CHECK_PERIOD);
    utlTimerStart(&pkiCertUnit_g.checkTimer);
}
