// Adding a certificate: the identity the location names, the equivalent
// already held, the insertion and the first validation.
#include "pkicertint.h"
#include "utlstr.h"

namespace {

// Room for the subject as text when compared with a distinguished-name location.
constexpr uint32_t SUBJECT_TEXT_SIZE = 129;

uint32_t nameIdentityCheck_f(const pkiCertT *cert, const char *identity)
{
    if (utlStrChr(identity, '@') != nullptr) {
        if (utlStrCmp(identity, cert->altNameRfc822) == 0) {
            return 1;
        }
        pkiCertTrace("\r\nPKI CERT INFO: Certificate does not match users Identity: ID %s\r\n"
                     "    subjAltNameRfc822Name %s",
                     identity, cert->altNameRfc822);
        return 0;
    }
    if (utlStrCmp(identity, cert->altNameDns) == 0) {
        return 1;
    }
    pkiCertTrace("\r\nPKI CERT INFO: Certificate does not match users Identity: ID %s\r\n"
                 "    subjAltNameDnsName %s",
                 identity, cert->altNameDns);
    return 0;
}

// Serial numbers are equal in length and every byte; one that is a prefix
// of the other is another number.
bool sameSerial_f(const pkiCertT *a, const pkiCertT *b)
{
    return a->serialLength == b->serialLength && utlMemCmp(a->serial, b->serial, a->serialLength) == 0;
}

// The newest listed certificate with the same subject and serial number.
pkiCertT *equivalentFind_f(const pkiCertT *cert)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        auto *held = reinterpret_cast<pkiCertT *>(utlListIterNext(&walk));
        if (pkiCrtdbMatch(held, PKI_CRTDB_BY_SUBJECT, reinterpret_cast<uintptr_t>(cert->subject)) == 1 &&
            sameSerial_f(held, cert)) {
            return held;
        }
    }
    return nullptr;
}

}  // namespace

uint32_t pkiCertIdentityCheck(const pkiCertT *cert, const pkiLocationT *location)
{
    switch (location->addressType) {
    case PKI_ADDR_IPV4:
        if (cert->altNameIp == 0 || cert->altNameIp == location->address.ipv4) {
            return 1;
        }
        pkiCertTrace("\r\nPKI CERT INFO: Certificate does not match users Identity: ID %I\r\n"
                     "    subjAltNameIpAddress %I",
                     location->address.ipv4, 0u, cert->altNameIp, 0u);
        return 0;
    case PKI_ADDR_NAME:
        return nameIdentityCheck_f(cert, location->address.text);
    case PKI_ADDR_DN: {
        char subject[SUBJECT_TEXT_SIZE] = "";
        utlAsn1DnFormat(subject, cert->subject, sizeof subject);
        if (utlStrCmp(subject, location->address.text) == 0) {
            return 1;
        }
        pkiCertTrace("\r\nPKI CERT INFO: subject validation fail: ID %s\r\n    subject %s", location->address.text,
                     subject);
        return 0;
    }
    default:
        return 1;
    }
}

int32_t pkiCertAdd(const char *name, switchPktT *der, uint32_t type, uint32_t manualTrust, uint32_t source,
                   uint32_t requesterId, const pkiLocationT *location, const pkiLocationT *proxy,
                   uintptr_t requesterArg, pkiCertT **existing)
{
    pkiCertT *cert = pkiCertCreate(name, der, type, manualTrust, source, location, proxy);
    if (cert == nullptr) {
        return 0;
    }
    if (location != nullptr && pkiCertIdentityCheck(cert, location) != 1) {
        pkiCertTrace("\r\nPKI CERT  ERROR: Certificate does not match users Identity.");
        pkiCertFree(cert);
        return 0;
    }
    pkiCertT *equivalent = equivalentFind_f(cert);
    if (equivalent != nullptr) {
        pkiCertFree(cert);
        if (equivalent->state == PKI_CERT_STATE_TRUSTED) {
            if (existing != nullptr) {
                *existing = equivalent;
            }
            return -1;
        }
        return -2;
    }
    // A refused record is still ours; an evicted one is already released.
    char kept[PKI_CERT_NAME_SIZE];
    pkiCertTextCopy(kept, cert->name, sizeof kept);
    if (pkiCrtdbAdd(cert) != 1) {
        if (pkiCrtdbFindByName(kept) != nullptr) {
            pkiCertFree(cert);
        }
        return 0;
    }
    const uint32_t requestId = pkiCertValidationStart(source, requesterId, requesterArg, cert);
    if (requestId == 0) {
        pkiCrtdbRemove(cert);
        pkiCertFree(cert);
        return 0;
    }
    return static_cast<int32_t>(requestId);
}
