// The certificate request both CMP requests carry and its proof of
// possession, and the signing steps every builder goes through.
#include <cstring>

#include "mono.h"
#include "pkienco.h"
#include "pkimsgint.h"
#include "utlasn1.h"

uint32_t pkimsgTemplateKey(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key)
{
    const uint32_t length = pkimsgPublicKeyInfo(buffer, size, key);
    if (length != 0)
        buffer[0] = static_cast<uint8_t>(PKIMSG_CONTEXT | UTL_ASN1_CONSTRUCTED | 6);
    return length;
}

bool pkimsgSignStart(const pkimRequestT *request, const uint8_t *bytes, uint32_t length, uint8_t *key,
                     pkiEncoSignFnT done)
{
    encoPacketT *message = pkimsgPacketFromBytes(bytes, length);
    if (message == nullptr) {
        pkiEncoKeyFree(key);
        return false;
    }
    if (pkiEncoSign(message, request->transactionId, done, key, PKI_ENCO_ALG_SHA1_RSA) != 1) {
        encoPacketChainFree(message);
        pkiEncoKeyFree(key);
        return false;
    }
    return true;
}

pkimRequestT *pkimsgSignedRequest(uint32_t reference, uint32_t result, encoPacketT *message,
                                  encoPacketT *signature, const char *step)
{
    pkimRequestT *request = pkimRequestFindById(reference);
    if (request == nullptr) {
        PKIMSG_ERROR("  %s: Req Not Found:", step);
    } else if (result != 1 || signature == nullptr) {
        PKIMSG_ERROR("  %s: Enco Fail. Req: %s", step, request->name);
    } else {
        return request;
    }
    encoPacketChainFree(message);
    encoPacketChainFree(signature);
    if (request != nullptr)
        pkimsgFail(request);
    return nullptr;
}

uint32_t pkimsgBodyBuild(uint8_t *buffer, uint32_t size, const encoPacketT *certReq, const encoPacketT *signature)
{
    uint8_t *request = pkimsgArea(2);
    const uint32_t requestLength = pkimsgPacketCopy(certReq, request, PKIMSG_AREA_SIZE);
    uint8_t signatureBytes[PKI_X509_SIGNATURE_MAX];
    const uint32_t signatureLength = pkimsgPacketCopy(signature, signatureBytes, sizeof signatureBytes);
    uint8_t algorithm[32];
    const uint32_t algorithmLength = pkimsgSha1RsaAlgId(algorithm, sizeof algorithm);
    uint8_t bits[PKI_X509_SIGNATURE_MAX + 8];
    const uint32_t bitsLength = pkimsgBitString(bits, sizeof bits, signatureBytes, signatureLength);
    if (requestLength == 0 || signatureLength == 0 || algorithmLength == 0 || bitsLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{{r<rr>}}", request, requestLength, PKIMSG_CONTEXT | 1, algorithm,
                        algorithmLength, bits, bitsLength);
}

pkimRequestT *pkimsgSignedBody(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature,
                               const char *step, uint8_t **body, uint32_t *bodyLength)
{
    pkimRequestT *request = pkimsgSignedRequest(reference, result, message, signature, step);
    if (request == nullptr)
        return nullptr;
    *body = pkimsgArea(0);
    *bodyLength = pkimsgBodyBuild(*body, PKIMSG_AREA_SIZE, message, signature);
    encoPacketChainFree(message);
    encoPacketChainFree(signature);
    if (*bodyLength == 0) {
        pkimsgFail(request);
        return nullptr;
    }
    return request;
}
