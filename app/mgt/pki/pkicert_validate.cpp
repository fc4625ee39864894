// Validation of database certificates: starting requests, the results the
// validation unit reports, revalidation along the validated-by tree, and
// the operator's change of trust and type.
#include "pkicertint.h"
#include "pkicmd_msg.h"
#include "pkienco.h"
#include "pkicrli.h"
#include "pkicrtvu.h"
#include "pkilog.h"
#include "utlstr.h"

namespace {

constexpr uint32_t REFERENCE_SHIFT = 16;
constexpr uint32_t SESSION_MASK = 0xFFFF;


void revalidateFrom_f(pkiCertT *cert);

// The TRUSTED certificates validated through `cert`, each with its own
// subtree. Each certificate names one validator and the walk starts from
// one that is no longer TRUSTED (or no longer listed), so what it reaches
// is a tree and the walk ends at its leaves.
void revalidateChildren_f(const pkiCertT *cert)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        auto *held = reinterpret_cast<pkiCertT *>(utlListIterNext(&walk));
        if (held != cert && held->state == PKI_CERT_STATE_TRUSTED && utlStrCmp(held->validatedBy, cert->name) == 0) {
            revalidateFrom_f(held);
        }
    }
}

void revalidateFrom_f(pkiCertT *cert)
{
    revalidateChildren_f(cert);
    if (cert->source != PKI_CERT_SOURCE_VLD_UNIT) {
        pkiCertValidationStart(PKI_CERT_SOURCE_CERT_UNIT, pkiCertNextReference(0), 0, cert);
    }
}

// A root that issued itself: issuer equal to subject and equal key identifiers.
bool selfIssuedRoot_f(const pkiCertT *cert)
{
    return utlAsn1DnCompare(cert->issuer, cert->subject) == 1 && cert->subjKeyIdLength == cert->authKeyIdLength &&
           utlMemCmp(cert->subjKeyId, cert->authKeyId, cert->subjKeyIdLength) == 0;
}

}  // namespace

uint32_t pkiCertNextReference(uint32_t low)
{
    const uint32_t id = pkiCrtdb_g.reference << REFERENCE_SHIFT | (low & SESSION_MASK);
    pkiCrtdb_g.reference++;
    return id;
}

uint32_t pkiCertValidationStart(uint32_t requester, uint32_t requesterId, uintptr_t requesterArg, pkiCertT *cert)
{
    return startRequest(requester, requesterId, requesterArg, cert, 0);
}

void pkiCertValidated(uint32_t result, uint32_t requester, uint32_t requesterId, uintptr_t requesterArg,
                      pkiCertT *cert)
{
    if (result == 1 && cert != nullptr) {
        // A CRL of this issuer may now be put in force, then what it issued revalidates.
        crliCertTrusted(cert);
        pkiCertRevalidateIssued(cert);
    }
    switch (requester) {
    case PKI_CERT_SOURCE_COMMAND:
    case PKI_CERT_SOURCE_CERT_UNIT:
        break;
    case PKI_CERT_SOURCE_MGMT_PROT:
        if (requesterArg != 0) {
            reinterpret_cast<pkiCertDoneFnT>(requesterArg)(requesterId, result);
        }
        break;
    default:
        // Peers' certificates (SSL, key exchange): the relay passes SSL's on.
        pkiSslValidationResult(result, requester, requesterId, requesterArg, cert);
        break;
    }
}

void pkiCertRevalidateIssued(const pkiCertT *cert)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        auto *held = reinterpret_cast<pkiCertT *>(utlListIterNext(&walk));
        if (held->state != PKI_CERT_STATE_UNTRUSTED || held->issuer == nullptr ||
            utlAsn1DnCompare(held->issuer, cert->subject) != 1 || selfIssuedRoot_f(held)) {
            continue;
        }
        pkiCertValidationStart(PKI_CERT_SOURCE_CERT_UNIT, pkiCertNextReference(0), 0, held);
    }
}

void pkiCertRevalidate(pkiCertT *cert)
{
    revalidateFrom_f(cert);
}

void pkiCertRevalidateValidatedBy(const pkiCertT *cert)
{
    revalidateChildren_f(cert);
}

uint32_t pkiCertSetTrustType(utlPrintHandleT handle, const char *name, uint32_t setTrust, uint32_t trust,
                             uint32_t setType, uint32_t type)
{
    pkiCertT *cert = pkiCrtdbFindByName(name);
    if (cert == nullptr) {
        pkiMsgError(handle, PKI_MSG_CERT_NOT_FOUND, name);
        return 0;
    }
    bool typeChanged = false;
    if (setType != 0 && type != cert->type) {
        cert->type = type;
        cert->state = PKI_CERT_STATE_UNTRUSTED;
        typeChanged = true;
    }
    if (setTrust != 0 && trust != cert->manualTrust) {
        const bool wasTrusted = cert->manualTrust != 0;
        cert->manualTrust = trust;
        cert->state = PKI_CERT_STATE_UNTRUSTED;
        if (wasTrusted) {
            pkiLog(__FILE__, __LINE__, PKI_LOG_MANUAL_UNTRUSTED, cert->name);
            pkiCertRevalidate(cert);
        } else {
            pkiLog(__FILE__, __LINE__, PKI_LOG_MANUAL_TRUSTED, cert->name);
            pkiCertValidationStart(PKI_CERT_SOURCE_CERT_UNIT, pkiCertNextReference(handle), 0, cert);
        }
        return 1;
    }
    if (typeChanged) {
        pkiCertValidationStart(PKI_CERT_SOURCE_CERT_UNIT, pkiCertNextReference(handle), 0, cert);
        return 1;
    }
    pkiMsgInfo(handle, PKI_MSG_UNNECESSARY);
    return 0;
}
