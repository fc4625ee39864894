// The validation unit's checks and endings: the checks on the certificate
// itself when a request starts, the candidate's own validation, and the
// success and failure that end a request.
#include <cstring>

#include "pkicrli.h"
#include "pkicrtvuint.h"
#include "pkilog.h"
#include "utlasn1.h"
#include "utldate.h"

namespace {

// The keyCertSign bit of the key-usage octet holding bits 0-7.
constexpr uint8_t KEY_USAGE_CERT_SIGN = 0x04;

// No log message for the certificate's source.
constexpr uint32_t LOG_NONE = UINT32_MAX;

uint32_t expiredMessage_f(uint32_t source)
{
    switch (source) {
    case PKI_CERT_SOURCE_COMMAND: return PKI_LOG_USER_EXPIRED;
    case PKI_CERT_SOURCE_UM_ISAKMP: return PKI_LOG_ISAKMP_EXPIRED;
    case PKI_CERT_SOURCE_SSL: return PKI_LOG_SSL_EXPIRED;
    default: return LOG_NONE;
    }
}

uint32_t revokedMessage_f(uint32_t source)
{
    switch (source) {
    case PKI_CERT_SOURCE_COMMAND: return PKI_LOG_USER_REVOKED;
    case PKI_CERT_SOURCE_UM_ISAKMP: return PKI_LOG_ISAKMP_REVOKED;
    case PKI_CERT_SOURCE_SSL: return PKI_LOG_SSL_REVOKED;
    default: return LOG_NONE;
    }
}

void log_f(uint32_t message, uint32_t line, const char *name, const char *list = nullptr)
{
    if (message != LOG_NONE)
        pkiLog(PKI_CRTVU_SOURCE_FILE, line, message, name, list);
}

void fail_f(pkiCrtvuRequestT *request, pkiCertT *cert, uint32_t reason)
{
    cert->failReason = reason;
    crtvuEventPost(request->requestId, PKI_CRTVU_EV_INIT_CHKS_FAIL);
}

bool timeValid_f(const pkiCrtvuRequestT *request, const pkiCertT *cert)
{
    utlDateTimeT now{};
    pkiNowUtc(&now);
    const bool early = now.kind == UTL_DATE_TIME_KIND_NONE ||
                       utlDateTimeCompare(&now, &cert->notBefore) == UTL_DATE_TIME_EARLIER;
    const bool late = !early && utlDateTimeCompare(&now, &cert->notAfter) == UTL_DATE_TIME_LATER;
    if (!early && !late)
        return true;
    if (late)
        log_f(expiredMessage_f(cert->source), __LINE__, cert->name);
    ++pkiCrtvuCounters_g.startInitChecksBadTime;
    crtvuTrace(pkiTraceKindT::ERROR, " startInitChecksBadTime: rid %u\r\n                      ct %T%D nb %T%D na %T%D",
               request->requestId, &now, &now, &cert->notBefore, &cert->notBefore, &cert->notAfter,
               &cert->notAfter);
    return false;
}

bool notRevoked_f(const pkiCrtvuRequestT *request, const pkiCertT *cert)
{
    const char *list = crliRevokedFind(cert->serial, cert->serialLength, cert->issuer);
    if (list == nullptr)
        return true;
    log_f(revokedMessage_f(cert->source), __LINE__, cert->name, list);
    ++pkiCrtvuCounters_g.startInitChecksRevoked;
    crtvuTrace(pkiTraceKindT::ERROR, " startInitChecksRevoked: rid %u cname %s", request->requestId, cert->name);
    return false;
}

// Whether the certificate may sign others: 0, or the failure reason. Its
// own basicConstraints saying it is no CA rules it out whatever the type it
// was given, and so does a critical key usage without certificate signing.
uint32_t signerRefusal_f(const pkiCertT *cert)
{
    if (cert->basicConstraintsPresent != 0 && cert->basicConstraintsCa == 0)
        return PKI_CERT_FAIL_ISSUER_NOT_CA;
    const uint32_t usageLength = cert->keyUsageLength < PKI_CERT_KEY_USAGE_KEPT ? cert->keyUsageLength
                                                                                : PKI_CERT_KEY_USAGE_KEPT;
    if (cert->keyUsageCritical != 0 && usageLength != 0 &&
        (cert->keyUsage[usageLength - 1] & KEY_USAGE_CERT_SIGN) == 0)
        return PKI_CERT_FAIL_NO_CERT_SIGN;
    return 0;
}

// Counts and traces a refused issuer.
void signerRefusalTrace_f(const pkiCrtvuRequestT *request, const pkiCertT *cert, uint32_t reason)
{
    if (reason == PKI_CERT_FAIL_ISSUER_NOT_CA) {
        ++pkiCrtvuCounters_g.startInitChecksIssNotCA;
        crtvuTrace(pkiTraceKindT::ERROR, " startInitChecksIssuerNotCA: rid %u cname %s", request->requestId,
                   cert->name);
        return;
    }
    ++pkiCrtvuCounters_g.startInitChcksBadKeyUsge;
    uint8_t shown[4] = {};
    std::memcpy(shown, cert->keyUsage, cert->keyUsageLength < sizeof shown ? cert->keyUsageLength : sizeof shown);
    crtvuTrace(pkiTraceKindT::ERROR, " startInitChecksBadKeyUsage: rid %u cname %s %h", request->requestId,
               cert->name, shown, static_cast<uint32_t>(sizeof shown));
}

// An issuer under validation must have been added as a CA and may sign.
bool issuerFit_f(const pkiCrtvuRequestT *request, pkiCertT *cert)
{
    const uint32_t reason = cert->type != PKI_CERT_TYPE_CA ? PKI_CERT_FAIL_ISSUER_NOT_CA : signerRefusal_f(cert);
    if (reason == 0)
        return true;
    cert->failReason = reason;
    signerRefusalTrace_f(request, cert, reason);
    return false;
}

bool selfSigned_f(const pkiCertT *cert)
{
    return utlAsn1DnCompare(cert->issuer, cert->subject) != 0 && cert->subjKeyIdLength == cert->authKeyIdLength &&
           std::memcmp(cert->subjKeyId, cert->authKeyId, cert->subjKeyIdLength) == 0;
}

// Ends the request with its result: a sub-request answers its parent, any
// other requestor hears through the certificate database.
void requestEnd_f(pkiCrtvuRequestT *request, pkiCertT *cert, uint32_t valid)
{
    if (request->requestor == PKI_CERT_SOURCE_VLD_UNIT) {
        crtvuAssert(request->level > 0, __LINE__);
        pkiCrtvuRequestT *parent = dbFind(request->requestorId);
        if (parent != nullptr && valid == 0 &&
            (cert->failReason == PKI_CERT_FAIL_ISSUER_NOT_CA || cert->failReason == PKI_CERT_FAIL_NO_CERT_SIGN))
            parent->issuerRefusal = cert->failReason;
        crtvuEventPost(request->requestorId, valid != 0 ? PKI_CRTVU_EV_CIC_VALID : PKI_CRTVU_EV_CIC_INVALID);
    }
    const uint32_t requestor = request->requestor;
    const uint32_t requestorId = request->requestorId;
    const uintptr_t requestorArg = request->requestorArg;
    crtvuAssert(dbRemove(requestor, requestorId) == request, __LINE__);
    destroyRequest(request);
    if (requestor != PKI_CERT_SOURCE_VLD_UNIT)
        pkiCertValidated(valid, requestor, requestorId, requestorArg, cert);
}

}  // namespace

void startInitChecks(pkiCrtvuRequestT *request)
{
    pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    if (request->level > PKI_CRTVU_LEVEL_MAX) {
        pkiLog(PKI_CRTVU_SOURCE_FILE, __LINE__, PKI_LOG_CHAIN_TOO_LONG, cert->name, PKI_CRTVU_LEVEL_MAX);
        ++pkiCrtvuCounters_g.startInitChecksTooDeep;
        crtvuTrace(pkiTraceKindT::ERROR, " startInitChecksTooDeep: rid %u level %u", request->requestId,
                   request->level);
        fail_f(request, cert, PKI_CERT_FAIL_TOO_DEEP);
        return;
    }
    if (!timeValid_f(request, cert)) {
        fail_f(request, cert, PKI_CERT_FAIL_BAD_TIME);
        return;
    }
    if (!notRevoked_f(request, cert)) {
        fail_f(request, cert, PKI_CERT_FAIL_REVOKED);
        return;
    }
    if (request->level > 0 && !issuerFit_f(request, cert)) {
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_INIT_CHKS_FAIL);
        return;
    }
    if (cert->state == PKI_CERT_STATE_TRUSTED) {
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_CERT_IMPL_TRSTD);
        return;
    }
    const bool self = selfSigned_f(cert);
    if (cert->manualTrust != 0) {
        // A trusted self-signed certificate still has its signature checked
        // with its own key.
        if (self) {
            crtvuNameCopy(request->currentCandidate, cert->name);
            crtvuEventPost(request->requestId, PKI_CRTVU_EV_CERT_SELF_SIGND);
        } else {
            crtvuEventPost(request->requestId, PKI_CRTVU_EV_CERT_IMPL_TRSTD);
        }
        return;
    }
    if (self) {
        cert->failReason = PKI_CERT_FAIL_SELF_NOT_TRUSTED;
        ++pkiCrtvuCounters_g.startInitChcksSSgnUntrst;
        crtvuTrace(pkiTraceKindT::ERROR, " startInitChecksSelfSignedUntrusted: rid %u cname %s", request->requestId,
                   cert->name);
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_INIT_CHKS_FAIL);
        return;
    }
    crtvuEventPost(request->requestId, PKI_CRTVU_EV_INIT_CHKS_GOOD);
}

void gncicResult(pkiCrtvuRequestT *request, uint32_t found)
{
    if (found != 0) {
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_CIC_FOUND);
        return;
    }
    pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    // An issuer that was found but may not sign says more than "none found".
    cert->failReason = request->issuerRefusal != 0 ? request->issuerRefusal : PKI_CERT_FAIL_NO_ISSUER;
    ++pkiCrtvuCounters_g.gncicResultNoCIC;
    crtvuTrace(pkiTraceKindT::ERROR, " gncicResultNoCIC: rid %u cname %s", request->requestId, cert->name);
    crtvuEventPost(request->requestId, PKI_CRTVU_EV_NO_CIC);
}

void startValCIC(pkiCrtvuRequestT *request)
{
    pkiCertT *candidate = pkiCrtdbFindByName(request->currentCandidate);
    uint32_t answer = PKI_CRTVU_EV_CIC_INVALID;
    if (candidate == nullptr) {
        ++pkiCrtvuCounters_g.startValCICCertNotFound;
        crtvuTrace(pkiTraceKindT::ERROR, " startValCICCertNotFound: rid %u cname %s", request->requestId,
                   request->currentCandidate);
    } else if (candidate->state == PKI_CERT_STATE_TRUSTED) {
        ++pkiCrtvuCounters_g.startValCICAlreadyTrustd;
        crtvuTrace(pkiTraceKindT::INFO, " startValCICAlreadyTrusted: rid %u cname %s", request->requestId,
                   candidate->name);
        // Trusted for its own use is not enough to sign: an end entity
        // trusted by its own validation is no issuer.
        const uint32_t refusal = signerRefusal_f(candidate);
        if (refusal == 0) {
            answer = PKI_CRTVU_EV_CIC_VALID;
        } else {
            request->issuerRefusal = refusal;
            signerRefusalTrace_f(request, candidate, refusal);
        }
    } else if (candidate->state == PKI_CERT_STATE_VALIDATING) {
        // Being validated higher up this chain (or by another request): a
        // loop of issuers ends here instead of recursing.
        ++pkiCrtvuCounters_g.startValCICAlrdyVldating;
        crtvuTrace(pkiTraceKindT::ERROR, " startValCICAlreadyValidating: rid %u cname %s", request->requestId,
                   candidate->name);
    } else if (startRequest(PKI_CERT_SOURCE_VLD_UNIT, request->requestId, 0, candidate, request->level + 1) != 0) {
        return;  // the sub-request answers with CICValid or CICInvalid
    } else {
        ++pkiCrtvuCounters_g.startValCICStartVURqFail;
        crtvuTrace(pkiTraceKindT::ERROR, " startValCICStartVUReqFail: rid %u cname %s", request->requestId,
                   candidate->name);
    }
    crtvuEventPost(request->requestId, answer);
}

void finalChecks(pkiCrtvuRequestT *request)
{
    // A revocation list may have come into force while the request ran (one
    // of an issuer trusted on the way up is checked meanwhile): a revoked
    // certificate is not reported valid because its first check came early.
    pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    if (!notRevoked_f(request, cert)) {
        cert->failReason = PKI_CERT_FAIL_REVOKED;
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_FINAL_CHKS_FAIL);
        return;
    }
    crtvuEventPost(request->requestId, PKI_CRTVU_EV_FINAL_CHKS_GOOD);
}

void requestSucceeded(pkiCrtvuRequestT *request)
{
    pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    cert->state = PKI_CERT_STATE_TRUSTED;
    crtvuNameCopy(cert->validatedBy, request->currentCandidate);
    // An issuer trusted on the way up a chain is not reported to the
    // certificate database, which puts the CRLs of a newly trusted issuer
    // in force: the CRL database hears of it here, or a revocation list
    // waiting for this issuer would never be used.
    if (request->requestor == PKI_CERT_SOURCE_VLD_UNIT)
        crliCertTrusted(cert);
    requestEnd_f(request, cert, 1);
}

void requestFailed(pkiCrtvuRequestT *request)
{
    pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    cert->state = PKI_CERT_STATE_UNTRUSTED;
    requestEnd_f(request, cert, 0);
}
