// The management unit's commands that make and release requests: the
// checks before an enrollment or key-update request is created, the hand-off
// to the CMP machine or the manual enrollment, and DESTROY PKI.
#include "pki.h"
#include "pkimcmp.h"
#include "pkimint.h"

namespace {

// A request that cannot be made is reported on the terminal as failed:
// nothing was created, so no later report will come.
uint32_t refused_f(uint32_t terminal, const char *name, const char *why)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR, "  %s", why);
    pkimResultReport(terminal, name, PKIM_RESULT_FAILED);
    return PKIM_CREATE_REFUSED;
}

bool given_f(const char *text) { return text != nullptr && text[0] != '\0'; }

uint32_t nameTaken_f(const char *name)
{
    if (pkimRequestFindByName(name) == nullptr)
        return 0;
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR, "  Enrolment request name already exists.");
    return 1;
}

uint32_t started_f(uint32_t result) { return result != 0 ? PKIM_CREATE_DONE : PKIM_CREATE_REFUSED; }

// Releases the first request of the kind; false when there is none.
bool killFirstOfKind_f(uint32_t kind)
{
    for (pkimRequestT *request = pkimRequestNext(true); request != nullptr; request = pkimRequestNext(false)) {
        if (request->kind == kind) {
            pkimRequestKill(request);
            return true;
        }
    }
    return false;
}

uint32_t destroyByName_f(const char *name)
{
    pkimRequestT *request = pkimRequestFindByName(name);
    if (request == nullptr)
        return 0;
    pkimRequestKill(request);
    return 1;
}

}  // namespace

uint32_t pkimEnrollmentCreate(uint32_t terminal, const char *name, uint32_t keyPair, uint32_t protocol,
                              const pkiLocationT *location, uint32_t requestType, uint32_t format,
                              const char *secretValue, const char *referenceNumber, const char *caName,
                              uint32_t insertSubject)
{
    const bool texts = given_f(secretValue) && given_f(referenceNumber);
    if (protocol == PKIM_PROTOCOL_CMP && !texts)
        return refused_f(terminal, name, "ReferenceNumber and Secret are required for CMP.");
    if (protocol == PKIM_PROTOCOL_MANUAL && requestType == PKIM_TYPE_PKIX && !texts)
        return refused_f(terminal, name, "ReferenceNumber and Secret are required for Manual PKIX CSR's");
    if (protocol == PKIM_PROTOCOL_CMP && location == nullptr)
        return refused_f(terminal, name, "Location is required for CMP.");
    if (protocol == PKIM_PROTOCOL_CMP && requestType == PKIM_TYPE_PKCS10)
        return refused_f(terminal, name, "PKCS10 Format is not supported using CMP.");
    if (nameTaken_f(name) != 0)
        return PKIM_CREATE_EXISTS;
    if (protocol == PKIM_PROTOCOL_MANUAL)
        return started_f(
            mmanCsrStart(terminal, name, keyPair, location, requestType, format, secretValue, referenceNumber));
    const uint32_t started = mcmpStartEnrollment(terminal, name, keyPair, protocol, location, requestType,
                                                 secretValue, referenceNumber, caName, insertSubject);
    if (started == 0)
        pkimResultReport(terminal, name, PKIM_RESULT_FAILED);
    return started_f(started);
}

uint32_t pkimKeyUpdateCreate(uint32_t terminal, const char *name, const char *certificateName, uint32_t keyPair,
                             const pkiLocationT *location)
{
    if (location == nullptr) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR, "  Location is required.");
        pkimResultReport(terminal, name, PKIM_RESULT_FAILED);
        return PKIM_CREATE_REFUSED;
    }
    if (nameTaken_f(name) != 0)
        return PKIM_CREATE_EXISTS;
    const uint32_t started = mcmpStartKeyUpdate(terminal, name, certificateName, keyPair, location);
    if (started == 0)
        pkimResultReport(terminal, name, PKIM_RESULT_FAILED);
    return started_f(started);
}

uint32_t pkimCertificateCreate(uint32_t terminal, const char *name, uint32_t serial, const char *subject,
                               uint32_t keyPair, uint32_t format)
{
    return mmanCertCreate(terminal, name, serial, subject, keyPair, format) != 0 ? PKIM_CREATE_DONE
                                                                                 : PKIM_CREATE_REFUSED;
}

uint32_t pkimEnrollmentDestroy(const char *name) { return destroyByName_f(name); }
uint32_t pkimKeyUpdateDestroy(const char *name) { return destroyByName_f(name); }

uint32_t pkimEnrollmentDestroyAll()
{
    while (killFirstOfKind_f(PKIM_KIND_ENROLLMENT)) {
    }
    return 1;
}

uint32_t pkimKeyUpdateDestroyAll()
{
    while (killFirstOfKind_f(PKIM_KIND_KEY_UPDATE)) {
    }
    return 1;
}
