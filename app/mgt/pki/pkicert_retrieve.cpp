// Retrievals of certificates: starting one through the retrieval unit, the
// outcome it reports, and the retrieval-failed entries kept for the
// operator's configuration.
#include "pkicertint.h"
#include "pkicmd_msg.h"
#include "pkienco.h"
#include "pkicrtru.h"
#include "pkix509.h"
#include "utlstr.h"

namespace {

constexpr uint32_t SESSION_MASK = 0xFFFF;
// crtruStart's answers.
constexpr uint32_t CRTRU_START_FAILED = 0;
constexpr uint32_t CRTRU_UNDER_WAY = 1;

// What the add answered, as failure handling needs it.
constexpr int32_t ADD_NOT_ADDED = 0;
constexpr int32_t ADD_EQUIVALENT_TRUSTED = -1;
constexpr int32_t ADD_EQUIVALENT = -2;
// A failure that came before any add (no data, or data that did not convert).
constexpr int32_t ADD_NOT_TRIED = 1;

void failedEntryKeep_f(const char *name, uint32_t type, uint32_t manualTrust, const pkiLocationT *location,
                       const pkiLocationT *proxy)
{
    pkiCertFailedT *entry = pkiCertFailedCreate(name, type, manualTrust, location, proxy);
    if (pkiCrtdbFailedAdd(entry) != 1) {
        pkiCertFailedFree(entry);
    }
}

// A file is read while the operator waits at the prompt: a bad one is
// refused there and then, and nothing of it is kept. What a server failed
// to deliver is kept as a retrieval-failed entry, so that the configuration
// still holds the operator's certificate.
bool fromFile_f(const pkiLocationT *location)
{
    return location != nullptr && location->type == PKI_LOCATION_FILE;
}

uint32_t commandFailure_f(int32_t added, uint32_t requesterId, const char *name, const pkiLocationT *location,
                          const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust)
{
    const utlPrintHandleT handle = requesterId & SESSION_MASK;
    if (added == ADD_EQUIVALENT) {
        pkiMsgError(handle, PKI_MSG_EXISTS, "Equivalent certificate");
        return 1;
    }
    if (added == ADD_NOT_ADDED && !fromFile_f(location)) {
        failedEntryKeep_f(name, type, manualTrust, location, proxy);
    }
    pkiMsgError(handle, PKI_MSG_CERT_NOT_RETRIEVED, name);
    return 0;
}

uint32_t failure_f(int32_t added, uint32_t requester, uint32_t requesterId, switchPktT *data, const char *name,
                   const pkiLocationT *location, const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust)
{
    if (data != nullptr) {
        monoAppBufferChainFree(data);
    }
    // The operator hears of a failure on the terminal; SSL through the relay
    // of peers' verdicts, as a certificate that is not trusted.
    if (requester == PKI_CERT_SOURCE_COMMAND) {
        return commandFailure_f(added, requesterId, name, location, proxy, type, manualTrust);
    }
    if (requester != PKI_CERT_SOURCE_MGMT_PROT) {
        pkiSslValidationResult(0, requester, requesterId, 0, nullptr);
    }
    return 0;
}

}  // namespace

uint32_t pkiCertRetrieve(uint32_t requester, uint32_t requesterId, const char *name, const pkiLocationT *location,
                         uint32_t type, uint32_t manualTrust, uintptr_t requesterArg, const pkiLocationT *proxy)
{
    const uint32_t started = crtruStart(requester, requesterId, name, location, type, manualTrust, requesterArg, proxy);
    if (started == CRTRU_START_FAILED && requester == PKI_CERT_SOURCE_COMMAND) {
        if (fromFile_f(location)) {
            pkiMsgError(requesterId & SESSION_MASK, PKI_MSG_CERT_NOT_RETRIEVED, name);
        } else {
            failedEntryKeep_f(name, type, manualTrust, location, proxy);
        }
    }
    return started == CRTRU_UNDER_WAY ? 1 : 0;
}

uint32_t pkiCertRetrieved(uint32_t requester, uint32_t requesterId, uint32_t result, switchPktT *data,
                          const char *name, const pkiLocationT *location, const pkiLocationT *proxy, uint32_t type,
                          uint32_t manualTrust, uintptr_t requesterArg)
{
    if (result != PKI_CERT_RETRIEVED || data == nullptr) {
        pkiCertTrace("\r\nPKI CERT  ERROR: retrievedRequestFail: r %u rid %u res %u cname %s", requester, requesterId,
                     result, name);
        return failure_f(ADD_NOT_TRIED, requester, requesterId, data, name, location, proxy, type, manualTrust);
    }
    switchPktT *der = pkiX509PemDecode(data);
    if (der == nullptr) {
        return failure_f(ADD_NOT_TRIED, requester, requesterId, nullptr, name, location, proxy, type, manualTrust);
    }
    pkiCertTrace("\r\nPKI CERT  ERROR: retrievedRequestGood: r %u rid %u res %u cname %s", requester, requesterId,
                 result, name);

    pkiCertT *existing = nullptr;
    int32_t added = pkiCertAdd(name, der, type, manualTrust, requester, requesterId, location, proxy, requesterArg,
                               &existing);
    if (added == ADD_EQUIVALENT_TRUSTED && requester == PKI_CERT_SOURCE_COMMAND) {
        added = ADD_EQUIVALENT;
    }
    if (added == ADD_NOT_ADDED || added == ADD_EQUIVALENT) {
        pkiCertTrace("\r\nPKI CERT  ERROR: retrievedNewCertFail: r %u rid %u res %u cname %s", requester, requesterId,
                     result, name);
        return failure_f(added, requester, requesterId, nullptr, name, location, proxy, type, manualTrust);
    }
    if (requester == PKI_CERT_SOURCE_COMMAND && !fromFile_f(location)) {
        pkiMsgInfo(requesterId & SESSION_MASK, PKI_MSG_CERT_RECEIVED, name);
    }
    return 0;
}

pkiCertFailedT *pkiCertFailedCreate(const char *name, uint32_t type, uint32_t manualTrust,
                                    const pkiLocationT *location, const pkiLocationT *proxy)
{
    auto *entry = static_cast<pkiCertFailedT *>(utlFreeListGetZeroed(&pkiCertUnit_g.failed));
    pkiCertTextCopy(entry->name, name, sizeof entry->name);
    entry->type = type;
    entry->manualTrust = manualTrust;
    if (location != nullptr) {
        entry->location = *location;
    }
    if (proxy != nullptr) {
        entry->proxy = *proxy;
    }
    return entry;
}

void pkiCertFailedFree(pkiCertFailedT *entry)
{
    // The entry carries the location's password.
    utlMemZero(entry, sizeof *entry);
    utlFreeListPut(&pkiCertUnit_g.failed, entry);
}
