// The candidate-issuer machine's searches: candidates taken from the
// request's list, the local search by the issuer's name, the remote search
// through the certificate retrieval unit, and what that retrieval brings.
#include <cstdio>
#include <cstring>

#include "mono.h"
#include "pkicrtru.h"
#include "pkicrtvgint.h"
#include "pkicrtvuint.h"
#include "utlasn1.h"
#include "utllist.h"

namespace {

// The issuer's name as the directory search takes it.
constexpr uint32_t ISSUER_TEXT_MAX = 127;

uint32_t temporaryNames_f = 0;

// The next temporary name: d0, d1, ... since start-up.
void temporaryName_f(char (&name)[PKI_CERT_NAME_SIZE])
{
    std::snprintf(name, sizeof name, "d%u", temporaryNames_f++);
}

// Takes names from the front of the list until one the database still
// knows; it becomes the current candidate. False when the list ran out.
bool nextUsable_f(pkiCrtvuRequestT *request)
{
    for (uintptr_t item = utlListRemoveFirst(request->candidates); item != 0;
         item = utlListRemoveFirst(request->candidates)) {
        auto *name = reinterpret_cast<char *>(item);
        const bool usable = pkiCertExists(name) != 0;
        if (usable) {
            crtvgTrace(pkiTraceKindT::INFO, " getNextCICFound: rid %u cname %s", request->requestId, name);
            crtvuNameCopy(request->currentCandidate, name);
        } else {
            ++pkiCrtvgCounters_g.getNextCICNotFound;
            crtvgTrace(pkiTraceKindT::ERROR, " getNextCICNotFound: rid %u cname %s", request->requestId, name);
        }
        crtvgNameFree(name);
        if (usable)
            return true;
    }
    return false;
}

bool sameSerial_f(const pkiCertT *held, const pkiCertT *fetched)
{
    return held->serialLength == fetched->serialLength &&
           std::memcmp(held->serial, fetched->serial, fetched->serialLength) == 0;
}

// A fetched certificate with the subject and serial number of one held
// already adds nothing.
bool duplicate_f(const pkiCertT *fetched)
{
    const auto subject = reinterpret_cast<uintptr_t>(fetched->subject);
    for (const pkiCertT *held = pkiCrtdbFindFirst(PKI_CRTDB_BY_SUBJECT, subject); held != nullptr;
         held = pkiCrtdbFindNext(PKI_CRTDB_BY_SUBJECT, subject))
        if (sameSerial_f(held, fetched))
            return true;
    return false;
}

// Lists a fetched certificate as a candidate of the request.
void retrievedAdd_f(pkiCrtvuRequestT *request, switchPktT *object, const char *retrievalName,
                    const pkiLocationT *location, uint32_t type)
{
    // A search may bring several certificates under the one name it was
    // started with (an issuer's renewed or cross certificates): each after
    // the first gets a temporary name of its own instead of being lost.
    char name[PKI_CERT_NAME_SIZE] = {};
    if (pkiCertExists(retrievalName) != 0)
        temporaryName_f(name);
    else
        crtvuNameCopy(name, retrievalName);
    pkiCertT *cert = pkiCertCreate(name, object, type, 0, PKI_CERT_SOURCE_VLD_UNIT, location, nullptr);
    if (cert == nullptr)
        return;
    if (duplicate_f(cert)) {
        pkiCertFree(cert);
        return;
    }
    if (pkiCrtdbAdd(cert) == 0) {
        // Refused for its name (the record is still ours), or listed and
        // evicted at once (already released).
        if (pkiCrtdbFindByName(name) != nullptr)
            pkiCertFree(cert);
        return;
    }
    utlListAdd(request->candidates, reinterpret_cast<uintptr_t>(crtvgNameAlloc(cert->name)));
    crtvgTrace(pkiTraceKindT::INFO, " remoteRetrievedRequestCICFound: rid %u cname %s", request->requestId,
               cert->name);
}

}  // namespace

void crtvgSearchInit()
{
    temporaryNames_f = 0;
}

void getNextCIC(pkiCrtvuRequestT *request)
{
    const bool using_ = request->candidateState == PKI_CRTVG_USINGLOC || request->candidateState == PKI_CRTVG_USINGREM;
    crtvgEventPost(request->requestId, using_ && nextUsable_f(request) ? PKI_CRTVG_EV_REQPLUS : PKI_CRTVG_EV_REQMINUS);
}

void startGetLocal(pkiCrtvuRequestT *request)
{
    const pkiCertT *cert = crtvuRequestCert(request, __LINE__, PKI_CRTVG_SOURCE_FILE);
    const auto issuer = reinterpret_cast<uintptr_t>(cert->issuer);
    bool found = false;
    for (const pkiCertT *candidate = pkiCrtdbFindFirst(PKI_CRTDB_BY_SUBJECT, issuer); candidate != nullptr;
         candidate = pkiCrtdbFindNext(PKI_CRTDB_BY_SUBJECT, issuer)) {
        if (!found)
            crtvuNameCopy(request->currentCandidate, candidate->name);
        else
            utlListAdd(request->candidates, reinterpret_cast<uintptr_t>(crtvgNameAlloc(candidate->name)));
        found = true;
        crtvgTrace(pkiTraceKindT::INFO, " startGetLocalCICFound: rid %u cname %s", request->requestId,
                   candidate->name);
    }
    crtvgEventPost(request->requestId, found ? PKI_CRTVG_EV_LOCGETPLUS : PKI_CRTVG_EV_LOCGETMINUS);
}

void startGetRemote(pkiCrtvuRequestT *request)
{
    crtvgTrace(pkiTraceKindT::INFO, " startGetRemote: rid %u", request->requestId);
    const pkiCertT *cert = crtvuRequestCert(request, __LINE__, PKI_CRTVG_SOURCE_FILE);
    pkiLocationT *location = pkiLocationAlloc();
    location->type = PKI_LOCATION_ANYLDAP;
    utlAsn1DnFormat(location->string, cert->issuer, ISSUER_TEXT_MAX + 1);
    location->string[ISSUER_TEXT_MAX] = '\0';
    char name[PKI_CERT_NAME_SIZE] = {};
    temporaryName_f(name);
    if (crtruStart(PKI_CERT_SOURCE_VLD_UNIT, request->requestId, name, location, PKI_CERT_TYPE_CA, 0, 0, nullptr) ==
        0) {
        ++pkiCrtvgCounters_g.startGetRemoteFail;
        crtvgTrace(pkiTraceKindT::INFO, " startGetRemoteFail: rid %u cname %s iss %s", request->requestId, cert->name,
                   location->string);
        crtvgEventPost(request->requestId, PKI_CRTVG_EV_REMGETMINUS);
    }
    pkiLocationFree(location);
}

void crtvgReportFound(pkiCrtvuRequestT *request)
{
    gncicResult(request, 1);
}

void crtvgReportNone(pkiCrtvuRequestT *request)
{
    gncicResult(request, 0);
}

void crtvgReportRetrieved(pkiCrtvuRequestT *request)
{
    // The validation unit examines the current candidate next: that is the
    // first retrieved certificate, not what the local phase left there.
    gncicResult(request, nextUsable_f(request) ? 1 : 0);
}

void remoteRetrievedRequest(uint32_t requestId, uint32_t flags, switchPktT *object, const char *name,
                            const pkiLocationT *location, uint32_t type)
{
    pkiCrtvuRequestT *request = dbFind(requestId);
    if (request == nullptr) {
        ++pkiCrtvgCounters_g.remoteRetrievdReqNotFnd;
        crtvgTrace(pkiTraceKindT::ERROR, " remoteRetrievedRequestNotFound: rid %u", requestId);
        if (object != nullptr)
            monoAppBufferChainFree(object);
        return;
    }
    if (flags == 0) {
        if (object != nullptr)
            monoAppBufferChainFree(object);
        crtvgEventPost(requestId, PKI_CRTVG_EV_REMGETMINUS);
        return;
    }
    if ((flags & PKI_CRTVG_RETRIEVED_OBJECT) != 0) {
        crtvuAssert(object != nullptr, __LINE__, PKI_CRTVG_SOURCE_FILE);
        retrievedAdd_f(request, object, name, location, type);
    } else if (object != nullptr) {
        monoAppBufferChainFree(object);
    }
    if ((flags & PKI_CRTVG_RETRIEVED_DONE) != 0) {
        crtvgTrace(pkiTraceKindT::INFO, " remoteRetrievedRequestCICDone: rid %u", requestId);
        crtvgEventPost(requestId, PKI_CRTVG_EV_REMGETPLUS);
    }
}
