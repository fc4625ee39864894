// Decode and Verify: a received PKIMessage is matched to its request by
// transaction id, its version and nonce are checked and its protection is
// verified, a password-based MAC here, a signature in pkimsg_verify_sig.
#include <cstring>

#include "mono.h"
#include "pkienco.h"
#include "pkimsgint.h"
#include "utlasn1.h"
#include "utlhmac.h"
#include "utlmd5.h"
#include "utlsha1.h"

namespace {

// More rounds of the key derivation than this are refused: each is a
// digest on the main loop, and the count comes from the peer.
constexpr uint32_t PBM_ITERATIONS_MAX = 100000;

uint8_t view_f[PKIMSG_RECEIVED_MAX];
uint8_t protectedPart_f[PKIMSG_RECEIVED_MAX];

void refuseUnmatched_f(switchPktT *received, pkimsgVerifyFnT done, const char *text)
{
    if (text != nullptr && text[0] != '\0')
        PKIMSG_ERROR("%s", text);
    monoAppBufferChainFree(received);
    done(0, nullptr);
}

void refuse_f(pkimRequestT *request, const char *text)
{
    if (text != nullptr)
        PKIMSG_ERROR("%s", text);
    pkimsgVerified(request, 0);
}

// The basekey: secret || salt, then `iterations` digests by the one-way function.
uint32_t basekey_f(const char *secret, const uint8_t *salt, uint32_t saltLength, uint32_t owf, uint32_t iterations,
                   uint8_t (&key)[UTL_SHA1_DIGEST_SIZE])
{
    const auto secretLength = static_cast<uint32_t>(std::strlen(secret));
    uint32_t keyLength = 0;
    for (uint32_t round = 0; round < iterations; ++round) {
        const uint8_t *first = round == 0 ? reinterpret_cast<const uint8_t *>(secret) : key;
        const uint32_t firstLength = round == 0 ? secretLength : keyLength;
        if (owf == PKI_X509_OID_SHA1) {
            utlSha1CtxT context;
            utlSha1Init(&context);
            utlSha1Update(&context, first, firstLength);
            if (round == 0)
                utlSha1Update(&context, salt, saltLength);
            utlSha1Final(&context);
            std::memcpy(key, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
            std::memset(&context, 0, sizeof context);
            keyLength = UTL_SHA1_DIGEST_SIZE;
        } else {
            utlMd5CtxT context;
            utlMd5Init(&context);
            utlMd5Update(&context, first, firstLength);
            if (round == 0)
                utlMd5Update(&context, salt, saltLength);
            uint8_t digest[UTL_MD5_DIGEST_SIZE];
            utlMd5Final(digest, &context);
            std::memcpy(key, digest, sizeof digest);
            std::memset(digest, 0, sizeof digest);
            std::memset(&context, 0, sizeof context);
            keyLength = UTL_MD5_DIGEST_SIZE;
        }
    }
    return keyLength;
}

}  // namespace

const uint8_t *pkiChainView(const switchPktT *chain, uint32_t offset, uint32_t count)
{
    uint32_t skipped = 0;
    const switchPktT *buffer = chain;
    while (buffer != nullptr && offset - skipped >= buffer->length) {
        skipped += buffer->length;
        buffer = buffer->nextBuffer;
    }
    if (buffer == nullptr)
        return count == 0 && offset == skipped ? view_f : nullptr;
    if (offset - skipped + count <= buffer->length)
        return buffer->data + (offset - skipped);
    if (count > sizeof view_f || pkiX509ChainCopy(view_f, chain, offset, count) == 0)
        return nullptr;
    PKIMSG_INFO(" Data in chain is discontiguous.");
    return view_f;
}

void pkimsgVerified(pkimRequestT *request, uint32_t result)
{
    pkimsgVerifyFnT done = request->msg.verifyDone;
    request->msg.verifyDone = nullptr;
    if (result == 1) {
        std::memcpy(request->msg.recipientNonce, request->msg.answerNonce, PKIMSG_NONCE_SIZE);
        request->msg.recipientNonceSet = 1;
    }
    if (done != nullptr)
        done(result, request);
}

void DecodeAndVerify(switchPktT *received, pkimsgVerifyFnT done)
{
    const uint32_t length = received == nullptr ? 0 : pkiX509ChainLength(received);
    pkiTracePrint(PKI_DEBUG_MPTRACE, "\r\nPKI MMSG   Info:  Decode and Verify: Message\r\n %x %x %x %x %x",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(received)), 8u,
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(received != nullptr ? received->data : nullptr)),
                  8u, received != nullptr ? uint32_t{received->length} : 0u, 8u,
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(received != nullptr ? received->nextBuffer : nullptr)),
                  8u, length, 8u);
    if (length > PKIMSG_RECEIVED_MAX) {
        refuseUnmatched_f(received, done, "  Decode and Verify: Message to large to process");
        return;
    }
    const uint8_t *message = length == 0 ? nullptr : pkiChainView(received, 0, length);
    pkimsgParsedT parsed;
    const char *refusal =
        message == nullptr ? "  Decode and Verify: Failed extracting Hdr and Bdy" : pkimsgParse(message, length, &parsed);
    if (refusal != nullptr) {
        refuseUnmatched_f(received, done, refusal);
        return;
    }
    if (parsed.transactionId == nullptr || parsed.transactionIdLength < 4) {
        refuseUnmatched_f(received, done, nullptr);
        return;
    }
    uint32_t transactionId = 0;
    std::memcpy(&transactionId, parsed.transactionId, sizeof transactionId);
    pkimRequestT *request = pkimRequestFindById(transactionId);
    if (request == nullptr) {
        refuseUnmatched_f(received, done,
                          "  Decode and Verify: Failed matching recv'd request to a current request");
        return;
    }

    // From here the request holds the chain and hears the outcome.
    if (request->msg.received != received)
        monoAppBufferChainFree(request->msg.received);
    request->msg.received = received;
    request->msg.verifyDone = done;
    request->msg.bodyTag = static_cast<uint8_t>(parsed.body[0] & ~UTL_ASN1_CONSTRUCTED);
    const int32_t version = utlAsn1IntValueDecode(parsed.pvno, parsed.pvnoLength);
    if (parsed.pvnoLength == 0 || parsed.pvnoLength > 4 || version != 1) {
        refuse_f(request, "  Decode and Verify: Incorrect Message Version");
        return;
    }
    if (parsed.recipNonce != nullptr &&
        (parsed.recipNonceLength < PKIMSG_NONCE_SIZE ||
         std::memcmp(parsed.recipNonce, request->senderNonce, PKIMSG_NONCE_SIZE) != 0)) {
        refuse_f(request, "  Decode and Verify: Verify Recv'd RecipNonce Failed");
        return;
    }
    // The answer's sender nonce is echoed by the Conf once the answer verifies.
    std::memset(request->msg.answerNonce, 0, PKIMSG_NONCE_SIZE);
    if (parsed.senderNonce != nullptr)
        std::memcpy(request->msg.answerNonce, parsed.senderNonce,
                    parsed.senderNonceLength < PKIMSG_NONCE_SIZE ? parsed.senderNonceLength : PKIMSG_NONCE_SIZE);
    if (request->msg.bodyTag == PKIMSG_BODY_ERROR) {
        pkimsgVerified(request, 1);
        return;
    }
    if (parsed.protectionAlg == nullptr) {
        refuse_f(request, nullptr);
        return;
    }
    uint32_t algorithm = 0;
    const uint8_t *parameters = nullptr;
    uint32_t parametersLength = 0;
    if (pkiX509AlgIdDecode(parsed.protectionAlg, parsed.protectionAlgLength, &algorithm, &parameters,
                           &parametersLength) != 1)
        algorithm = 0;
    request->msg.protectionAlg = algorithm;
    if (algorithm == PKI_X509_OID_MD5_WITH_RSA || algorithm == PKI_X509_OID_SHA1_WITH_RSA) {
        pkimsgSignatureVerify(request, parsed);
        return;
    }
    if (algorithm == PKIMSG_OID_PASSWORD_BASED_MAC) {
        pkimsgVerified(request, pkimsgMacVerify(request, parsed, parameters, parametersLength));
        return;
    }
    PKIMSG_ERROR("  Decode and Verify: Unsupported Algorithm type: %u", algorithm);
    pkimsgVerified(request, 0);
}

uint32_t pkimsgMacVerify(const pkimRequestT *request, const pkimsgParsedT &parsed, const uint8_t *parameters,
                         uint32_t parametersLength)
{
    PKIMSG_INFO("  Decode and Verify: Extracting Protection");
    uint32_t failure = 0;
    uint32_t protectionLength = 0;
    const uint8_t *protection = pkimsgProtectionBits(parsed, &protectionLength, &failure);
    if (protection == nullptr) {
        PKIMSG_ERROR(failure == 1 ? "  Decode and Verify: Failed extracting Protection"
                                  : "  Decode and Verify: Failed decoding Protection");
        return 0;
    }
    if (parameters == nullptr) {
        PKIMSG_ERROR("  Decode and Verify: Failed finding ProtectionAlg Parameters");
        return 0;
    }
    const uint8_t *salt = nullptr;
    const uint8_t *owfElement = nullptr;
    const uint8_t *count = nullptr;
    const uint8_t *macElement = nullptr;
    uint32_t saltLength = 0;
    uint32_t owfLength = 0;
    uint32_t countLength = 0;
    uint32_t macLength = 0;
    // The parameters come as the PBMParameter SEQUENCE's content.
    if (utlAsn1Scan(parameters, parametersLength, "srir", &salt, &saltLength, &owfElement, &owfLength, &count,
                    &countLength, &macElement, &macLength) == nullptr) {
        PKIMSG_ERROR("  Decode and Verify: Failed extracting ProtectionAlg Parameters");
        return 0;
    }
    const int32_t iterations = utlAsn1IntValueDecode(count, countLength);
    if (countLength == 0 || countLength > 4 || iterations < 1 ||
        static_cast<uint32_t>(iterations) > PBM_ITERATIONS_MAX) {
        PKIMSG_ERROR("  Decode and Verify: Failed extracting ProtectionAlg Parameters");
        return 0;
    }
    uint32_t owf = 0;
    uint32_t mac = 0;
    const uint8_t *unused = nullptr;
    uint32_t unusedLength = 0;
    if (pkiX509AlgIdDecode(owfElement, owfLength, &owf, &unused, &unusedLength) != 1 ||
        (owf != PKI_X509_OID_SHA1 && owf != PKI_X509_OID_MD5) ||
        pkiX509AlgIdDecode(macElement, macLength, &mac, &unused, &unusedLength) != 1 ||
        mac != PKIMSG_OID_HMAC_SHA1) {
        PKIMSG_ERROR("  Decode and Verify: Unsupported Algorithm type");
        return 0;
    }
    uint8_t key[UTL_SHA1_DIGEST_SIZE] = {};
    const uint32_t keyLength =
        basekey_f(request->secretValue, salt, saltLength, owf, static_cast<uint32_t>(iterations), key);
    const uint32_t partLength = pkimsgProtectedPartOf(parsed, protectedPart_f, sizeof protectedPart_f);
    uint8_t computed[UTL_SHA1_DIGEST_SIZE] = {};
    if (partLength != 0)
        utlHmacSha1(protectedPart_f, partLength, computed, key, keyLength);
    std::memset(key, 0, sizeof key);
    if (partLength == 0 || protectionLength != sizeof computed) {
        PKIMSG_ERROR("  Decode and Verify: Failed Verifying Protection - Incorrect Length");
        return 0;
    }
    if (utlSecretEqual(computed, protection, sizeof computed) != 1) {
        PKIMSG_ERROR("  Decode and Verify: Failed Verifying Protection");
        return 0;
    }
    return 1;
}
