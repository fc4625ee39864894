// Creating and releasing certificate records: the fields taken from the
// DER encoding, the fingerprints, and everything a record owns.
#include <cstring>

#include "pkicertint.h"
#include "pkicrtvu.h"
#include "pkix509.h"
#include "utlmd5.h"
#include "utlsha1.h"
#include "utlstr.h"

pkiCertCountersT pkiCertCounters_g;

void pkiCertCountersClear()
{
    pkiCertCounters_g = {};
}

namespace {

// dNSName and rfc822Name: a longer value keeps this many characters and "..".
constexpr uint32_t ALT_TEXT_WHOLE = PKI_CERT_ALT_NAME_SIZE - 2;
constexpr uint32_t ALT_TEXT_CUT = ALT_TEXT_WHOLE - 2;

void altTextStore_f(char (&field)[PKI_CERT_ALT_NAME_SIZE], const uint8_t *value, uint32_t length)
{
    if (length <= ALT_TEXT_WHOLE) {
        std::memcpy(field, value, length);
        field[length] = '\0';
        return;
    }
    std::memcpy(field, value, ALT_TEXT_CUT);
    std::memcpy(field + ALT_TEXT_CUT, "..", 3);
}

// The optional fields below: each miss only traces and leaves the field empty.

void altNamesExtract_f(pkiCertT *cert, const pkiX509T *parsed, uint8_t *scratch)
{
    uint32_t length = 0;
    uint32_t critical = 0;
    if (pkiX509SubjAltNameGet(parsed, PKI_X509_ALT_IP, scratch, &length, &critical) == 1 && length >= 4) {
        // The address as a value, first octet on top, as a location keeps it.
        utlBytesGetU32(scratch + length - 4, &cert->altNameIp);
        cert->hasAltName = 1;
        cert->altNameCritical = critical;
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjAltNameIPaddressGetGood: cname %s; %u %h", cert->name,
                     length, scratch, length);
    } else {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjAltNameIPaddressGetFail: cname %s", cert->name);
    }
    critical = 0;
    if (pkiX509SubjAltNameGet(parsed, PKI_X509_ALT_DNS, scratch, &length, &critical) == 1) {
        altTextStore_f(cert->altNameDns, scratch, length);
        cert->hasAltName = 1;
        cert->altNameCritical = critical;
    } else {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjAltNameDnsNameGetFail: cname %s", cert->name);
    }
    critical = 0;
    if (pkiX509SubjAltNameGet(parsed, PKI_X509_ALT_RFC822, scratch, &length, &critical) == 1) {
        altTextStore_f(cert->altNameRfc822, scratch, length);
        cert->hasAltName = 1;
        cert->altNameCritical = critical;
    } else {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjAltNameRfc822NameGetFail: cname %s", cert->name);
    }
    critical = 0;
    if (pkiX509SubjAltNameGet(parsed, PKI_X509_ALT_DIRNAME, scratch, &length, &critical) != 1) {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjAltNameDirNameGetFail: cname %s", cert->name);
        return;
    }
    utlAsn1DnAttrT *names = utlAsn1DnAlloc();
    if (utlAsn1DnDecode(scratch, length, names) != 1) {
        utlAsn1DnFree(names);
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjAltNameDirNameDecodeFail: cname %s", cert->name);
        return;
    }
    cert->altNameDirName = names;
    cert->hasAltName = 1;
    cert->altNameCritical = critical;
}

void constraintsExtract_f(pkiCertT *cert, const pkiX509T *parsed, uint8_t *scratch)
{
    uint32_t length = 0;
    uint32_t critical = 0;
    if (pkiX509KeyUsageGet(parsed, scratch, &length, &critical) == 1 && length > 0) {
        cert->keyUsageLength = length < PKI_CERT_KEY_USAGE_KEPT ? length : PKI_CERT_KEY_USAGE_KEPT;
        std::memcpy(cert->keyUsage, scratch, cert->keyUsageLength);
        cert->keyUsageCritical = critical;
    } else {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractKeyUsageGetFail: cname %s", cert->name);
    }
    uint32_t ca = 0;
    int32_t pathLength = -1;
    critical = 0;
    if (pkiX509BasicConstraintsGet(parsed, &ca, &pathLength, &critical) == 1) {
        cert->basicConstraintsPresent = 1;
        cert->basicConstraintsCa = ca;
        cert->basicConstraintsPathLength = pathLength;
        cert->basicConstraintsCritical = critical;
    } else {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractBasicConstraintsGetFail: cname %s", cert->name);
    }
}

// After the basic constraints: a CA without an authority key identifier
// names its own key as the authority.
void keyIdsExtract_f(pkiCertT *cert, const pkiX509T *parsed, uint8_t *scratch)
{
    uint32_t length = 0;
    uint32_t critical = 0;
    if (pkiX509SubjKeyIdGet(parsed, scratch, &length, &critical) == 1) {
        cert->subjKeyIdLength = length < PKI_CERT_KEY_ID_MAX ? length : PKI_CERT_KEY_ID_MAX;
        std::memcpy(cert->subjKeyId, scratch, cert->subjKeyIdLength);
        cert->subjKeyIdCritical = critical;
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjKeyIdGet: cname %s\r\n                   %u %h", cert->name,
                     cert->subjKeyIdLength, cert->subjKeyId,
                     cert->subjKeyIdLength < PKI_CERT_SHA1_SIZE ? cert->subjKeyIdLength : PKI_CERT_SHA1_SIZE);
    } else {
        pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSubjKeyIdGetFail: cname %s", cert->name);
    }
    critical = 0;
    if (pkiX509AuthKeyIdGet(parsed, scratch, &length, &critical) == 1) {
        cert->authKeyIdLength = length < PKI_CERT_KEY_ID_MAX ? length : PKI_CERT_KEY_ID_MAX;
        std::memcpy(cert->authKeyId, scratch, cert->authKeyIdLength);
        cert->authKeyIdCritical = critical;
        return;
    }
    pkiCertTrace("\r\nPKI CERT   INFO: checkExtractAuthKeyIdGetFail: cname %s\r\n                    %u %h",
                 cert->name, 0u, scratch, 0u);
    if (cert->basicConstraintsPresent == 1 && cert->basicConstraintsCa == 1) {
        std::memcpy(cert->authKeyId, cert->subjKeyId, PKI_CERT_KEY_ID_MAX);
        cert->authKeyIdLength = cert->subjKeyIdLength;
    }
}

// The required fields in order; false at the first that fails.
bool requiredExtract_f(pkiCertT *cert, const pkiX509T *parsed, uint8_t *scratch)
{
    if (pkiX509NotBeforeGet(parsed, &cert->notBefore) != 1 || pkiX509NotAfterGet(parsed, &cert->notAfter) != 1) {
        return false;
    }
    if (pkiX509IssuerGet(parsed, cert->issuer) != 1 || pkiX509SubjectGet(parsed, cert->subject) != 1) {
        return false;
    }
    if (pkiX509VersionGet(parsed, &cert->version) != 1 || pkiX509SignatureAlgGet(parsed, &cert->signatureAlg) != 1 ||
        pkiX509PublicKeyAlgGet(parsed, &cert->publicKeyAlg) != 1) {
        return false;
    }
    uint32_t length = 0;
    if (pkiX509SerialGet(parsed, scratch, &length) != 1 || length > PKI_CERT_SERIAL_MAX) {
        return false;
    }
    cert->serialLength = length;
    std::memcpy(cert->serial, scratch, length);
    pkiCertTrace("\r\nPKI CERT   INFO: checkExtractSernumGet: cname %s\r\n"
                 "                                        %u %h",
                 cert->name, length, cert->serial, length < PKI_CERT_SERIAL_SHOWN ? length : PKI_CERT_SERIAL_SHOWN);

    encoKeyRsaBodyT key;
    if (cert->publicKeyAlg != PKI_X509_OID_RSA_ENCRYPTION ||
        pkiX509PublicKeyGet(parsed, &key, cert->publicKeyAlg) != 1) {
        return false;
    }
    uint8_t digest[UTL_SHA1_DIGEST_SIZE];
    const uint32_t digested =
        utlSha1Digest(reinterpret_cast<const uint8_t *>(&key), PKI_X509_RSA_KEY_RECORD_SIZE, digest);
    std::memcpy(cert->keyFingerprint, digest, PKI_CERT_SHA1_SIZE);
    return digested != 0;
}

// A name list's address as the failure trace shows it.
uint32_t listReference_f(const utlAsn1DnAttrT *list)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list));
}

void fingerprints_f(pkiCertT *cert)
{
    utlSha1CtxT sha1;
    utlMd5CtxT md5;
    utlSha1Init(&sha1);
    utlMd5Init(&md5);
    for (const switchPktT *buffer = cert->der; buffer != nullptr; buffer = buffer->nextBuffer) {
        utlSha1Update(&sha1, buffer->data, buffer->length);
        utlMd5Update(&md5, buffer->data, buffer->length);
    }
    utlSha1Final(&sha1);
    std::memcpy(cert->sha1Fingerprint, utlSha1DigestOf(&sha1), PKI_CERT_SHA1_SIZE);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(digest, &md5);
    std::memcpy(cert->md5Fingerprint, digest, PKI_CERT_MD5_SIZE);
}

}  // namespace

uint32_t pkiCertCheckExtract(pkiCertT *cert)
{
    pkiX509T *parsed = pkiX509CertParse(cert->der);
    if (parsed == nullptr) {
        pkiCertCounters_g.checkExtractParseFail++;
        pkiCertTrace("\r\nPKI CERT  ERROR: checkExtractCertParseFail: cname %s", cert->name);
        return 0;
    }
    cert->issuer = utlAsn1DnAlloc();
    cert->subject = utlAsn1DnAlloc();
    auto *scratch = static_cast<uint8_t *>(monoAppBufferGet());

    altNamesExtract_f(cert, parsed, scratch);
    constraintsExtract_f(cert, parsed, scratch);
    keyIdsExtract_f(cert, parsed, scratch);
    const bool complete = requiredExtract_f(cert, parsed, scratch);

    monoAppBufferFree(scratch);
    pkiX509CertFree(parsed);
    if (complete) {
        return 1;
    }
    pkiCertCounters_g.checkExtractFieldGetFail++;
    pkiCertTrace("\r\nPKI CERT  ERROR: checkExtractFieldGetFail: cname %s\r\n"
                 "                   (nb %T, na %T, iss %x, subj %x,\r\n"
                 "                    v %u, sa %u, pka %u, snl %u)",
                 cert->name, &cert->notBefore, &cert->notAfter, listReference_f(cert->issuer), 8u,
                 listReference_f(cert->subject), 8u, cert->version, cert->signatureAlg, cert->publicKeyAlg,
                 cert->serialLength);
    utlAsn1DnFree(cert->issuer);
    utlAsn1DnFree(cert->subject);
    cert->issuer = nullptr;
    cert->subject = nullptr;
    return 0;
}

pkiCertT *pkiCertCreate(const char *name, switchPktT *der, uint32_t type, uint32_t manualTrust, uint32_t source,
                        const pkiLocationT *location, const pkiLocationT *proxy)
{
    auto *cert = static_cast<pkiCertT *>(utlFreeListGetZeroed(&pkiCertUnit_g.certs));
    pkiCertTextCopy(cert->name, name, sizeof cert->name);
    cert->type = type;
    cert->manualTrust = manualTrust;
    cert->source = source;
    if (location != nullptr) {
        cert->location = *location;
    }
    if (proxy != nullptr) {
        cert->proxy = *proxy;
    }
    cert->state = PKI_CERT_STATE_UNTRUSTED;
    cert->basicConstraintsPathLength = -1;
    cert->der = der;
    if (der == nullptr || pkiCertCheckExtract(cert) != 1) {
        pkiCertFree(cert);
        return nullptr;
    }
    fingerprints_f(cert);
    return cert;
}

void pkiCertFree(pkiCertT *cert)
{
    // Requests name their certificate: they are this record's unless another
    // record of that name is listed (this one was refused for its name).
    // The state does not tell: a record validated twice at once is no
    // longer VALIDATING once the first request has ended.
    const pkiCertT *listed = pkiCrtdbFindByName(cert->name);
    if (listed == nullptr || listed == cert) {
        stopRequestForCert(cert->name);
    }
    utlAsn1DnFree(cert->issuer);
    utlAsn1DnFree(cert->subject);
    utlAsn1DnFree(cert->altNameDirName);
    if (cert->der != nullptr) {
        monoAppBufferChainFree(cert->der);
    }
    // The record carries the location's password.
    utlMemZero(cert, sizeof *cert);
    utlFreeListPut(&pkiCertUnit_g.certs, cert);
}

pkiLocationT *pkiLocationAlloc()
{
    return static_cast<pkiLocationT *>(utlFreeListGetZeroed(&pkiCertUnit_g.locations));
}

void pkiLocationFree(pkiLocationT *location)
{
    utlMemZero(location, sizeof *location);
    utlFreeListPut(&pkiCertUnit_g.locations, location);
}

void pkiCertTextCopy(char *destination, const char *text, uint32_t size)
{
    utlStrNCpy(destination, text != nullptr ? text : "", size - 1);
    destination[size - 1] = '\0';
}
