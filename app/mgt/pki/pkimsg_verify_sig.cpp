// Signature protection of a received PKIMessage: the authority's
// certificate, the first of the message's extra certificates, is entered
// into the certificate database and validated; then its key checks the
// signature over ProtectedPart on the engine.
#include <cstdio>
#include <cstring>

#include "mono.h"
#include "pkienco.h"
#include "pkimsgint.h"
#include "utlasn1.h"

namespace {

uint16_t extraCertCounter_f = 0;

uint8_t protectedPart_f[PKIMSG_RECEIVED_MAX];

void refuse_f(pkimRequestT *request, const char *text)
{
    PKIMSG_ERROR("%s", text);
    pkimsgVerified(request, 0);
}

// The first Certificate of extraCerts [1] { SEQUENCE OF Certificate }.
bool firstExtraCert_f(const pkimsgParsedT &parsed, const uint8_t **cert, uint32_t *length)
{
    uint32_t tag = 0;
    return parsed.extraCerts != nullptr &&
           utlAsn1Scan(parsed.extraCerts, parsed.extraCertsLength, "<{r", &tag, cert, length) != nullptr &&
           (*cert)[0] == UTL_ASN1_SEQUENCE;
}

}  // namespace

void pkimsgInit() { extraCertCounter_f = 0; }

void DecodeAndVerifyCB2(uint32_t transactionId, uint32_t result, encoPacketT *tbs, encoPacketT *signature)
{
    encoPacketChainFree(tbs);
    encoPacketChainFree(signature);
    pkimRequestT *request = pkimRequestFindById(transactionId);
    if (request == nullptr) {
        PKIMSG_ERROR("  Decode and Verify CB2: Req Not Found:");
        return;
    }
    if (result != 1) {
        PKIMSG_ERROR("  Decode and Verify CB2: Verify Protection Failed. Req: %s", request->name);
        pkimsgVerified(request, 0);
        return;
    }
    pkimsgVerified(request, 1);
}


void pkimsgSignatureVerify(pkimRequestT *request, const pkimsgParsedT &parsed)
{
    PKIMSG_INFO("  Decode and Verify: ProtectionAlg is Sig");
    const uint8_t *cert = nullptr;
    uint32_t certLength = 0;
    if (parsed.protection == nullptr || parsed.extraCerts == nullptr) {
        refuse_f(request, "  Decode and Verify: Failed finding ExtraCerts Field");
        return;
    }
    PKIMSG_INFO("  Decode and Verify: Extracting Extra Certs");
    switchPktT *der = firstExtraCert_f(parsed, &cert, &certLength) ? pkimsgChainFromBytes(cert, certLength) : nullptr;
    if (der == nullptr) {
        refuse_f(request, "  Decode and Verify: Error adding Recv'd Cert .");
        return;
    }
    std::snprintf(request->msg.signingCert, sizeof request->msg.signingCert, "m%u", unsigned{extraCertCounter_f});
    ++extraCertCounter_f;
    pkiCertT *existing = nullptr;
    const int32_t added = pkiCertAdd(request->msg.signingCert, der, PKI_CERT_TYPE_EE, 0, PKI_CERT_SOURCE_MGMT_PROT,
                                     request->transactionId, nullptr, nullptr,
                                     reinterpret_cast<uintptr_t>(&DecodeAndVerifyCB), &existing);
    if (added == -1 && existing != nullptr) {
        PKIMSG_INFO("  Decode and Verify: Extra Cert already in Cert DB");
        std::snprintf(request->msg.signingCert, sizeof request->msg.signingCert, "%s", existing->name);
        DecodeAndVerifyCB(request->transactionId, 1);
        return;
    }
    // Not added, or an equivalent held that is not trusted (no verdict
    // would follow for it): the answer is refused now.
    if (added == 0 || added == -1 || added == -2) {
        refuse_f(request, "  Decode and Verify: Error adding Recv'd Cert .");
        return;
    }
    // The verdict comes later through DecodeAndVerifyCB.
}

void DecodeAndVerifyCB(uint32_t transactionId, uint32_t result)
{
    pkimRequestT *request = pkimRequestFindById(transactionId);
    if (request == nullptr) {
        PKIMSG_ERROR("  Decode and Verify CB: Req Not Found:");
        return;
    }
    if (result != 1) {
        refuse_f(request, "  Decode and Verify CB: Signing Cert Validation Failed.");
        return;
    }
    PKIMSG_INFO("  Decode and Verify CB: Extra Cert Validated");
    const pkiCertT *cert = pkiCrtdbFindByName(request->msg.signingCert);
    if (cert == nullptr) {
        refuse_f(request, "  Decode and Verify CB: Signing Cert Not found in CertDB.");
        return;
    }
    auto *key = static_cast<uint8_t *>(monoAppBufferTryGet());
    uint32_t keyAlgorithm = 0;
    if (key != nullptr)
        std::memset(key, 0, sizeof(encoKeyRsaBodyT));
    if (key == nullptr ||
        pkiCertPublicKeyGet(cert->der, reinterpret_cast<encoKeyRsaBodyT *>(key), &keyAlgorithm) != 1 ||
        keyAlgorithm != PKI_X509_OID_RSA_ENCRYPTION) {
        if (key != nullptr)
            monoAppBufferFree(key);
        refuse_f(request, "  Decode and Verify CB: Signing Cert Extract Key Failed.");
        return;
    }

    // The message is read again from the request's chain: the contiguous
    // view of the first pass may have served another message since.
    PKIMSG_INFO("  Decode and Verify CB: Extracting Protection");
    const uint32_t length = pkiX509ChainLength(request->msg.received);
    const uint8_t *message =
        request->msg.received == nullptr || length == 0 ? nullptr : pkiChainView(request->msg.received, 0, length);
    pkimsgParsedT parsed;
    uint32_t failure = 1;
    uint32_t bitsLength = 0;
    const uint8_t *bits = message != nullptr && pkimsgParse(message, length, &parsed) == nullptr
                              ? pkimsgProtectionBits(parsed, &bitsLength, &failure)
                              : nullptr;
    const uint32_t partLength =
        bits == nullptr ? 0 : pkimsgProtectedPartOf(parsed, protectedPart_f, sizeof protectedPart_f);
    encoPacketT *tbs = partLength == 0 ? nullptr : pkimsgPacketFromBytes(protectedPart_f, partLength);
    encoPacketT *signature =
        tbs == nullptr || bitsLength == 0 || bitsLength > PKI_X509_SIGNATURE_MAX ? nullptr
                                                                                  : pkimsgPacketFromBytes(bits, bitsLength);
    if (signature == nullptr) {
        encoPacketChainFree(tbs);
        monoAppBufferFree(key);
        refuse_f(request, failure == 2 ? "  Decode and Verify CB: Failed decoding Protection"
                                       : "  Decode and Verify CB: Failed extracting Protection");
        return;
    }
    if (pkiEncoVerifySignature(tbs, transactionId, DecodeAndVerifyCB2, key, request->msg.protectionAlg, signature) !=
        1) {
        encoPacketChainFree(tbs);
        encoPacketChainFree(signature);
        monoAppBufferFree(key);
        refuse_f(request, "  Decode and Verify CB: Sig Verify Failed");
    }
}
