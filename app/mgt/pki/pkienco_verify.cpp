// The check of an RSA signature (PKCS #1 v1.5, MD5 or SHA-1) as a job of
// the engine's RSA process: the job opens the signature with the public
// key, and its completion compares what came out with the DigestInfo of
// the signed bytes.
#include <cstring>

#include "encorsa.h"
#include "mono.h"
#include "pki.h"
#include "pkienco.h"
#include "utlasn1.h"
#include "utlmd5.h"
#include "utlsha1.h"

namespace {

constexpr const char *SOURCE_FILE_f = "mgt\\mgtcommn\\pki\\pkienco";

// The job request's words.
constexpr uint32_t JOB_MAX_DATA_LENGTH = 1600;
constexpr uint32_t JOB_OVERHEAD = 0;

// Longest DigestInfo: SEQUENCE { SEQUENCE { OID, NULL }, OCTET STRING }.
constexpr uint32_t DIGEST_INFO_MAX = 64;

// What the completion needs, kept in the signature buffer's data area
// behind the longest signature, where the job does not read.
struct contextT {
    pkiEncoVerifyFnT done;
    encoPacketT *tbs;
};
constexpr uint32_t CONTEXT_OFFSET =
    (PKI_X509_SIGNATURE_MAX + alignof(contextT) - 1) / alignof(contextT) * alignof(contextT);

contextT *contextOf_f(encoPacketT *signature)
{
    return reinterpret_cast<contextT *>(signature->data + CONTEXT_OFFSET);
}

bool contextFits_f(const encoPacketT *signature)
{
    const auto *end = reinterpret_cast<const uint8_t *>(signature) + MONO_APP_BUFFER_USER_SIZE;
    return signature->data + CONTEXT_OFFSET + sizeof(contextT) <= end &&
           reinterpret_cast<uintptr_t>(signature->data + CONTEXT_OFFSET) % alignof(contextT) == 0;
}

// The opened block must be, whole, the DigestInfo of the signed bytes under
// the algorithm it names: with NULL parameters or (as older signers write
// it) none. Nothing may stand beside the digest or in the parameters, room
// a forger could fill.
uint32_t digestInfoMatches_f(const encoPacketT *output, const encoPacketT *tbs)
{
    if (output == nullptr || output->next != nullptr)
        return 0;
    const uint8_t *algorithm = nullptr;
    uint32_t algorithmLength = 0;
    const uint8_t *content = nullptr;
    uint32_t contentLength = 0;
    if (utlAsn1Scan(output->data, output->length, "{rs}", &algorithm, &algorithmLength, &content, &contentLength) ==
        nullptr)
        return 0;
    const uint8_t *oid = nullptr;
    uint32_t oidLength = 0;
    uint32_t digestOid = 0;
    if (utlAsn1Scan(algorithm, algorithmLength, "{o", &oid, &oidLength) == nullptr ||
        utlAsn1OidFind(oid, oidLength, &digestOid) == 0)
        return 0;
    uint8_t digest[UTL_SHA1_DIGEST_SIZE] = {};
    const uint32_t digestLength = pkiEncoDigest(digestOid, tbs, digest);
    if (digestLength == 0)
        return 0;
    uint8_t oidBytes[UTL_ASN1_OID_MAX] = {};
    const uint32_t oidBytesLength = utlAsn1OidCopy(oidBytes, digestOid);
    uint8_t expected[DIGEST_INFO_MAX] = {};
    const uint32_t withNull =
        utlAsn1Build(expected, sizeof expected, "{{on}s}", oidBytes, oidBytesLength, digest, digestLength);
    if (withNull != 0 && withNull == output->length && std::memcmp(expected, output->data, withNull) == 0)
        return 1;
    const uint32_t without =
        utlAsn1Build(expected, sizeof expected, "{{o}s}", oidBytes, oidBytesLength, digest, digestLength);
    return without != 0 && without == output->length && std::memcmp(expected, output->data, without) == 0 ? 1 : 0;
}

}  // namespace

uint32_t pkiEncoDigest(uint32_t digestOid, const encoPacketT *chain, uint8_t *digest)
{
    if (digestOid == PKI_X509_OID_MD5) {
        utlMd5CtxT context;
        utlMd5Init(&context);
        for (const encoPacketT *buffer = chain; buffer != nullptr; buffer = buffer->next)
            utlMd5Update(&context, buffer->data, buffer->length);
        uint8_t md5[UTL_MD5_DIGEST_SIZE];
        utlMd5Final(md5, &context);
        std::memcpy(digest, md5, sizeof md5);
        return sizeof md5;
    }
    if (digestOid == PKI_X509_OID_SHA1) {
        utlSha1CtxT context;
        utlSha1Init(&context);
        for (const encoPacketT *buffer = chain; buffer != nullptr; buffer = buffer->next)
            utlSha1Update(&context, buffer->data, buffer->length);
        utlSha1Final(&context);
        std::memcpy(digest, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
        return UTL_SHA1_DIGEST_SIZE;
    }
    return 0;
}

uint32_t pkiEncoVerifySignature(encoPacketT *tbs, uint32_t reference, pkiEncoVerifyFnT done, uint8_t *keyBuffer,
                                uint32_t algorithm, encoPacketT *signature)
{
    if (algorithm != PKI_ENCO_ALG_MD5_RSA && algorithm != PKI_ENCO_ALG_SHA1_RSA)
        return 0;
    if (tbs == nullptr || done == nullptr || keyBuffer == nullptr || signature == nullptr ||
        signature->next != nullptr || signature->length == 0 || signature->length > PKI_X509_SIGNATURE_MAX ||
        !contextFits_f(signature))
        return 0;
    *contextOf_f(signature) = {done, tbs};

    encoChannelConfigT request{};
    request.user = PKI_MODULE_ID;
    request.userId = reference;
    request.maxDataLength = JOB_MAX_DATA_LENGTH;
    request.overhead = JOB_OVERHEAD;
    request.channelType = ENCO_OP_DECODE;
    request.callback = pkiEncoVerifyDone;
    request.processId = ENCO_PROCESS_RSA;
    const encoRsaRequestT part{ENCO_RSA_MODE_PUBLIC, keyBuffer};
    std::memcpy(request.process, &part, sizeof part);
    signature->totalLength = signature->length;
    return encoUtilityCode(&request, signature, nullptr) == 1 ? 1 : 0;
}

void pkiEncoVerifyDone(uint32_t userId, uint32_t event, uint32_t /*channel*/, encoPacketT *input, encoPacketT *output,
                       encoPacketT *param)
{
    if (event != ENCO_EVENT_DECODE_DONE && event != ENCO_EVENT_DECODE_FAILED && event != ENCO_EVENT_DECODE_DISCARDED)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE_FILE_f, __LINE__);
    if (input == nullptr)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE_FILE_f, __LINE__);
    const contextT context = *contextOf_f(input);
    const uint32_t result = event == ENCO_EVENT_DECODE_DONE ? digestInfoMatches_f(output, context.tbs) : 0;
    encoPacketChainFree(output);
    encoParamFree(param);
    context.done(userId, result, context.tbs, input);
}
