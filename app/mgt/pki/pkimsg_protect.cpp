// The two protections of a PKIMessage: the password-based MAC (enrollment)
// and the signature of the old certificate's key (key update), each over
// the DER of ProtectedPart { header, body }.
#include <cstring>

#include "pkienco.h"
#include "pkimsgint.h"
#include "utlasn1.h"

namespace {

// The ProtectedPart { header, body } built into pkimsgArea(1) (the header
// in pkimsgArea(2)); 0 when a part cannot be built.
uint32_t protectedPartBuild(const pkimsgHeaderT &header, uint32_t bodyNumber, const uint8_t *body,
                            uint32_t bodyLength)
{
    uint8_t *headerBytes = pkimsgArea(2);
    const uint32_t headerLength =
        header.protectionAlgLength == 0 ? 0 : pkimsgHeaderBuild(headerBytes, PKIMSG_AREA_SIZE, header);
    return headerLength == 0 ? 0
                             : pkimsgProtectedPartBuild(pkimsgArea(1), PKIMSG_AREA_SIZE, headerBytes, headerLength,
                                                        bodyNumber, body, bodyLength);
}

// Starts the signature of the ProtectedPart by the old certificate's key
// (handed over); false when it could not start.
bool oldKeySignStart(pkimRequestT *request, pkimsgHeaderT header, uint32_t bodyNumber, const uint8_t *body,
                     uint32_t bodyLength, uint8_t *oldKey, const char *signStep, pkiEncoSignFnT done)
{
    uint8_t algorithm[32];
    header.protectionAlg = algorithm;
    header.protectionAlgLength = pkimsgSha1RsaAlgId(algorithm, sizeof algorithm);
    const uint32_t protectedLength = protectedPartBuild(header, bodyNumber, body, bodyLength);
    if (protectedLength == 0) {
        pkiEncoKeyFree(oldKey);
        return false;
    }
    if (!pkimsgSignStart(request, pkimsgArea(1), protectedLength, oldKey, done)) {
        PKIMSG_ERROR("  %s: Enco Fail. Req: %s", signStep, request->name);
        return false;
    }
    return true;
}

}  // namespace

void pkimsgMacFinish(pkimRequestT *request, pkimsgHeaderT header, uint32_t bodyNumber, const uint8_t *body,
                     uint32_t bodyLength)
{
    header.sender = request->senderName;
    header.recipient = request->recipientName;
    header.senderKid = reinterpret_cast<const uint8_t *>(request->referenceNumber);
    header.senderKidLength = static_cast<uint32_t>(std::strlen(request->referenceNumber));
    uint8_t salt[PKIMSG_SALT_SIZE];
    uint8_t algorithm[128];
    header.protectionAlg = algorithm;
    header.protectionAlgLength = pkimsgPbmAlgId(algorithm, sizeof algorithm, salt);
    uint8_t *protectedPart = pkimsgArea(1);
    const uint32_t protectedLength = protectedPartBuild(header, bodyNumber, body, bodyLength);
    if (protectedLength == 0) {
        std::memset(salt, 0, sizeof salt);
        pkimsgFail(request);
        return;
    }
    uint8_t mac[20];
    pkimsgPbmMac(request->secretValue, salt, protectedPart, protectedLength, mac);
    std::memset(salt, 0, sizeof salt);
    uint8_t *message = pkimsgArea(3);
    const uint32_t messageLength =
        pkimsgMessageBuild(message, PKIMSG_AREA_SIZE, protectedPart, protectedLength, mac, sizeof mac);
    pkimsgFinish(request, message, messageLength);
}

void pkimsgSignatureProtect(pkimRequestT *request, pkimsgHeaderT header, bool toIssuer, uint32_t bodyNumber,
                            const uint8_t *body, uint32_t bodyLength, const char *step, const char *signStep,
                            pkiEncoSignFnT done)
{
    pkimsgOldCertT old;
    if (!pkimsgOldCertRead(request, &old)) {
        PKIMSG_ERROR(" %s: Can't Extract info from Certificate %s. Req: %s", step, request->certificateName,
                     request->name);
        pkimsgFail(request);
        return;
    }
    uint8_t *oldKey = pkimsgOldKeyLoad(request, &old, step);
    if (oldKey == nullptr) {
        pkimsgOldCertRelease(&old);
        pkimsgFail(request);
        return;
    }
    std::memcpy(request->msg.senderKid, old.keyId, old.keyIdLength);
    request->msg.senderKidLength = old.keyIdLength;
    header.sender = old.subject;
    if (toIssuer)
        header.recipient = old.issuer;
    header.senderKid = old.keyIdLength != 0 ? request->msg.senderKid : nullptr;
    header.senderKidLength = old.keyIdLength;
    const bool started = oldKeySignStart(request, header, bodyNumber, body, bodyLength, oldKey, signStep, done);
    pkimsgOldCertRelease(&old);
    if (!started)
        pkimsgFail(request);
}

void pkimsgSignatureFinish(pkimRequestT *request, encoPacketT *protectedPart, encoPacketT *signature)
{
    uint8_t *part = pkimsgArea(1);
    const uint32_t partLength = pkimsgPacketCopy(protectedPart, part, PKIMSG_AREA_SIZE);
    uint8_t signatureBytes[PKI_X509_SIGNATURE_MAX];
    const uint32_t signatureLength = pkimsgPacketCopy(signature, signatureBytes, sizeof signatureBytes);
    encoPacketChainFree(protectedPart);
    encoPacketChainFree(signature);
    uint8_t *message = pkimsgArea(3);
    const uint32_t messageLength =
        partLength == 0 || signatureLength == 0
            ? 0
            : pkimsgMessageBuild(message, PKIMSG_AREA_SIZE, part, partLength, signatureBytes, signatureLength);
    pkimsgFinish(request, message, messageLength);
}
