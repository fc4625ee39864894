// The key update request (KUR): a CertRequest for the new key pair that
// names the certificate it replaces (oldCertID), with the new key's proof
// of possession, protected by a signature of the old certificate's key.
#include "pkienco.h"
#include "pkimsgint.h"
#include "utlasn1.h"

namespace {

constexpr uint8_t INTEGER_ZERO[] = {0x00};

void kurProtected_f(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature)
{
    pkimRequestT *request = pkimsgSignedRequest(reference, result, message, signature, "CreateKurEncoCallback");
    if (request != nullptr)
        pkimsgSignatureFinish(request, message, signature);
}

void kurSigned_f(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature)
{
    uint8_t *body = nullptr;
    uint32_t bodyLength = 0;
    pkimRequestT *request =
        pkimsgSignedBody(reference, result, message, signature, "CreateKurEncoCallback", &body, &bodyLength);
    if (request == nullptr)
        return;
    pkimsgSignatureProtect(request, pkimsgHeaderOf(request, pkimsgHeaderKindT::REQUEST), true, PKIMSG_BODY_KUR_NUMBER, body, bodyLength, "CreateKUR", "CreateKur",
                           kurProtected_f);
}

}  // namespace

void CreateKUR(pkimRequestT *request, pkimsgDoneFnT done)
{
    request->msg.done = done;
    pkimsgOldCertT old;
    if (!pkimsgOldCertRead(request, &old)) {
        PKIMSG_ERROR(" CreateKUR: Can't Extract CertID info from Certificate %s. Req: %s", request->certificateName,
                     request->name);
        pkimsgFail(request);
        return;
    }
    uint8_t issuerName[1024];
    uint8_t serial[PKI_X509_SERIAL_MAX + 8];
    const uint32_t issuerLength = pkimsgDirectoryName(issuerName, sizeof issuerName, old.issuer);
    const uint32_t serialLength = pkimsgInteger(serial, sizeof serial, old.serial, old.serialLength);
    pkimsgOldCertRelease(&old);
    if (issuerLength == 0 || serialLength == 0) {
        PKIMSG_ERROR(" CreateKUR: Can't Extract CertID info from Certificate %s. Req: %s", request->certificateName,
                     request->name);
        pkimsgFail(request);
        return;
    }
    uint8_t *key = pkiEncoKeyLoad(request->keyPair, PKI_ENCO_KEY_PRIVATE);
    if (key == nullptr) {
        PKIMSG_ERROR(" CreateKUR: KeyNotFound. Req: %s", request->name);
        pkimsgFail(request);
        return;
    }
    uint8_t templateKey[640];
    const uint32_t templateKeyLength =
        pkimsgTemplateKey(templateKey, sizeof templateKey, reinterpret_cast<const encoKeyRsaBodyT *>(key));
    uint8_t control[64];
    const uint32_t controlLength = pkimsgPublicationControl(control, sizeof control);
    uint8_t oid[UTL_ASN1_OID_MAX];
    const uint32_t oidLength = utlAsn1OidCopy(oid, PKIMSG_OID_OLD_CERT_ID);
    uint8_t *certReq = pkimsgArea(0);
    const uint32_t certReqLength =
        templateKeyLength == 0 || controlLength == 0
            ? 0
            : utlAsn1Build(certReq, PKIMSG_AREA_SIZE, "{i{r}{r{o{rr}}}}", INTEGER_ZERO, 1u, templateKey,
                           templateKeyLength, control, controlLength, oid, oidLength, issuerName, issuerLength,
                           serial, serialLength);
    if (certReqLength == 0) {
        pkiEncoKeyFree(key);
        pkimsgFail(request);
        return;
    }
    if (!pkimsgSignStart(request, certReq, certReqLength, key, kurSigned_f)) {
        PKIMSG_ERROR("  CreateKur: Enco Fail. Req: %s", request->name);
        pkimsgFail(request);
    }
}
