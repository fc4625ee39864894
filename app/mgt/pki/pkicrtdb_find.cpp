// Lookups of the certificate database by criterion, newest first, and the
// memory the certificate list holds.
#include <cstring>

#include "pkicertint.h"
#include "utlstr.h"

namespace {

// The walk of pkiCrtdbFindFirst / pkiCrtdbFindNext; a change of the list
// ends it.
utlListIterT findWalk_f;

const utlAsn1DnAttrT *nameOf_f(uintptr_t value)
{
    return reinterpret_cast<const utlAsn1DnAttrT *>(value);
}
const char *textOf_f(uintptr_t value)
{
    return reinterpret_cast<const char *>(value);
}

// Equal up to and including the first zero byte; a stored identifier that
// fills its field has no zero byte and matches a value of exactly its bytes.
bool keyIdMatch_f(const uint8_t (&stored)[PKI_CERT_KEY_ID_MAX], const uint8_t *value)
{
    for (uint32_t i = 0; i < PKI_CERT_KEY_ID_MAX; i++) {
        if (stored[i] != value[i]) {
            return false;
        }
        if (stored[i] == 0) {
            return true;
        }
    }
    return value[PKI_CERT_KEY_ID_MAX] == 0;
}

// The stored identifier as text for a trace, cut at the field's end.
const char *keyIdText_f(const uint8_t (&stored)[PKI_CERT_KEY_ID_MAX], char (&text)[PKI_CERT_KEY_ID_MAX + 1])
{
    std::memcpy(text, stored, PKI_CERT_KEY_ID_MAX);
    text[PKI_CERT_KEY_ID_MAX] = '\0';
    return text;
}

void missTrace_f(const pkiCertT *cert, uint32_t criterion, uintptr_t value)
{
    char stored[PKI_CERT_KEY_ID_MAX + 1];
    switch (criterion) {
    case PKI_CRTDB_BY_ALT_DNS:
        pkiCrtdbTrace("\r\nPKI CRTDB ERROR: findSubjAltNameDnsNameNotFound: cname %s (cert - sval)\r\n"
                      "        %s - %s\r\n",
                      cert->name, cert->altNameDns, textOf_f(value));
        break;
    case PKI_CRTDB_BY_ALT_RFC822:
        pkiCrtdbTrace("\r\nPKI CRTDB ERROR: findSubjAltNameRfc822NameNotFound: cname %s (cert - sval)\r\n"
                      "        %s - %s\r\n",
                      cert->name, cert->altNameRfc822, textOf_f(value));
        break;
    case PKI_CRTDB_BY_ALT_DIR_NAME:
        pkiCrtdbTrace("\r\nPKI CRTDB ERROR: findSubjAltNameDirectoryNameNotFound: cname %s (cert - sval)\r\n",
                      cert->name);
        pkiCrtdbNamesTrace(cert->altNameDirName, nameOf_f(value));
        break;
    case PKI_CRTDB_BY_KEY_FINGERPRINT:
        pkiCrtdbTrace("\r\nPKI CRTDB ERROR: findKeyFingerprintNotFound: cname %s (cert - sval)\r\n"
                      "        %h - %h\r\n",
                      cert->name, cert->keyFingerprint, PKI_CERT_SHA1_SIZE,
                      reinterpret_cast<const uint8_t *>(value), PKI_CERT_SHA1_SIZE);
        break;
    case PKI_CRTDB_BY_SUBJ_KEY_ID:
        pkiCrtdbTrace("\r\nPKI CRTDB ERROR: findSubjectKeyIdNotFound: cname %s (cert - sval)\r\n"
                      "        %s - %s\r\n",
                      cert->name, keyIdText_f(cert->subjKeyId, stored), textOf_f(value));
        break;
    case PKI_CRTDB_BY_AUTH_KEY_ID:
        pkiCrtdbTrace("\r\nPKI CRTDB ERROR: findAuthorityKeyIdNotFound: cname %s (cert - sval)\r\n"
                      "        %s - %s\r\n",
                      cert->name, keyIdText_f(cert->authKeyId, stored), textOf_f(value));
        break;
    default:
        break;
    }
}

bool criterionMatch_f(const pkiCertT *cert, uint32_t criterion, uintptr_t value)
{
    switch (criterion) {
    case PKI_CRTDB_BY_SUBJECT:
        return cert->subject != nullptr && utlAsn1DnCompare(cert->subject, nameOf_f(value)) == 1;
    case PKI_CRTDB_BY_ISSUER:
        return cert->issuer != nullptr && utlAsn1DnCompare(cert->issuer, nameOf_f(value)) == 1;
    case PKI_CRTDB_BY_VALIDATED_BY:
        return utlStrCmp(cert->validatedBy, textOf_f(value)) == 0;
    case PKI_CRTDB_BY_ALT_IP:
        return cert->altNameIp == static_cast<uint32_t>(value);
    case PKI_CRTDB_BY_ALT_DNS:
        return utlStrCmp(cert->altNameDns, textOf_f(value)) == 0;
    case PKI_CRTDB_BY_ALT_RFC822:
        return utlStrCmp(cert->altNameRfc822, textOf_f(value)) == 0;
    case PKI_CRTDB_BY_ALT_DIR_NAME:
        return cert->altNameDirName != nullptr && utlAsn1DnCompare(cert->altNameDirName, nameOf_f(value)) == 1;
    case PKI_CRTDB_BY_KEY_FINGERPRINT:
        return std::memcmp(cert->keyFingerprint, reinterpret_cast<const uint8_t *>(value), PKI_CERT_SHA1_SIZE) == 0;
    case PKI_CRTDB_BY_SUBJ_KEY_ID:
        return keyIdMatch_f(cert->subjKeyId, reinterpret_cast<const uint8_t *>(value));
    case PKI_CRTDB_BY_AUTH_KEY_ID:
        return keyIdMatch_f(cert->authKeyId, reinterpret_cast<const uint8_t *>(value));
    default:
        return false;
    }
}

pkiCertT *findFrom_f(utlListIterT *walk, uint32_t criterion, uintptr_t value, bool trustedOnly)
{
    if (walk->changeCount != pkiCrtdb_g.certs->changeCount) {
        return nullptr;
    }
    while (utlListIterValid(walk)) {
        auto *cert = reinterpret_cast<pkiCertT *>(utlListIterNext(walk));
        if (trustedOnly && cert->state != PKI_CERT_STATE_TRUSTED) {
            continue;
        }
        if (pkiCrtdbMatch(cert, criterion, value) == 1) {
            return cert;
        }
    }
    return nullptr;
}

}  // namespace

uint32_t pkiCrtdbMatch(const pkiCertT *cert, uint32_t criterion, uintptr_t value)
{
    if (criterionMatch_f(cert, criterion, value)) {
        return 1;
    }
    if (pkiCrtdbTraceOn()) {
        missTrace_f(cert, criterion, value);
    }
    return 0;
}

pkiCertT *pkiCrtdbFindFirst(uint32_t criterion, uintptr_t value)
{
    utlListIterInit(&findWalk_f, pkiCrtdb_g.certs);
    return findFrom_f(&findWalk_f, criterion, value, false);
}

pkiCertT *pkiCrtdbFindNext(uint32_t criterion, uintptr_t value)
{
    if (findWalk_f.list != pkiCrtdb_g.certs) {
        return nullptr;
    }
    return findFrom_f(&findWalk_f, criterion, value, false);
}

pkiCertT *pkiCertFindTrusted(uint32_t criterion, uintptr_t value)
{
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    return findFrom_f(&walk, criterion, value, true);
}

uint32_t pkiCrtdbMemoryUse()
{
    uint32_t bytes = utlListRecordSize();
    utlListIterT walk;
    utlListIterInit(&walk, pkiCrtdb_g.certs);
    while (utlListIterValid(&walk)) {
        const auto *cert = reinterpret_cast<const pkiCertT *>(utlListIterNext(&walk));
        bytes += sizeof(pkiCertT) + utlListNodeSize();
        for (const switchPktT *buffer = cert->der; buffer != nullptr; buffer = buffer->nextBuffer) {
            bytes += MONO_APP_BUFFER_SIZE;
        }
        for (const utlAsn1DnAttrT *names : {cert->issuer, cert->subject}) {
            for (const utlAsn1DnAttrT *node = names; node != nullptr; node = node->next) {
                bytes += sizeof(utlAsn1DnAttrT);
            }
        }
    }
    return bytes;
}
