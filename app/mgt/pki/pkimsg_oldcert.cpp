// The certificate a key update replaces: its names, serial number, public
// key and key identifier, and the stored private key that belongs to it.
#include <cstring>

#include "mono.h"
#include "pkienco.h"
#include "pkimsgint.h"

bool pkimsgOldCertRead(const pkimRequestT *request, pkimsgOldCertT *old)
{
    *old = {};
    const switchPktT *der = pkiCertDerGet(request->certificateName);
    if (der == nullptr)
        return false;
    pkiX509T *handle = pkiX509CertParse(der);
    if (handle == nullptr)
        return false;
    old->subject = utlAsn1DnAlloc();
    old->issuer = utlAsn1DnAlloc();
    old->publicKey = static_cast<encoKeyRsaBodyT *>(monoAppBufferTryGet());
    uint32_t algorithm = 0;
    bool read = old->subject != nullptr && old->issuer != nullptr && old->publicKey != nullptr;
    if (read) {
        std::memset(old->publicKey, 0, sizeof *old->publicKey);
        read = pkiX509SubjectGet(handle, old->subject) == 1 && pkiX509IssuerGet(handle, old->issuer) == 1 &&
               pkiX509SerialGet(handle, old->serial, &old->serialLength) == 1 &&
               pkiX509PublicKeyAlgGet(handle, &algorithm) == 1 &&
               algorithm == PKI_X509_OID_RSA_ENCRYPTION &&
               pkiX509PublicKeyGet(handle, old->publicKey, algorithm) == 1;
    }
    // The key identifier is optional: without it the messages carry no senderKID.
    uint32_t critical = 0;
    if (read && pkiX509SubjKeyIdGet(handle, old->keyId, &old->keyIdLength, &critical) != 1)
        old->keyIdLength = 0;
    pkiX509CertFree(handle);
    if (!read) {
        pkimsgOldCertRelease(old);
        return false;
    }
    return true;
}

void pkimsgOldCertRelease(pkimsgOldCertT *old)
{
    utlAsn1DnFree(old->subject);
    utlAsn1DnFree(old->issuer);
    if (old->publicKey != nullptr)
        monoAppBufferFree(old->publicKey);
    *old = {};
}

uint8_t *pkimsgOldKeyLoad(const pkimRequestT *request, const pkimsgOldCertT *old, const char *step)
{
    uint32_t keyId = 0;
    if (pkiEncoKeyMatch(old->publicKey, PKI_X509_OID_RSA_ENCRYPTION, &keyId) != 1) {
        PKIMSG_ERROR(" %s: No PrivateKey Match found for PublicKey. Req: %s", step, request->name);
        return nullptr;
    }
    uint8_t *key = pkiEncoKeyLoad(keyId, PKI_ENCO_KEY_PRIVATE);
    if (key == nullptr)
        PKIMSG_ERROR(" %s: PrivateKey Not Found. Req: %s", step, request->name);
    return key;
}
