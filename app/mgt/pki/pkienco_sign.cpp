// RSA signatures made by the engine's RSA process: the DigestInfo of the
// message's bytes (MD5 or SHA-1) goes to a private-key encode job, whose
// output is the signature.
#include <cstring>

#include "encorsa.h"
#include "mono.h"
#include "pki.h"
#include "pkienco.h"
#include "utlasn1.h"
#include "utlsha1.h"

namespace {

constexpr const char *SOURCE_FILE_f = "mgt\\mgtcommn\\pki\\pkienco";

// The job request's words.
constexpr uint32_t JOB_MAX_DATA_LENGTH = 1600;
constexpr uint32_t JOB_OVERHEAD = 0;
// The DigestInfo starts this far into the request buffer's user area.
constexpr uint32_t DATA_OFFSET = 88;
// Longest DigestInfo: SEQUENCE { SEQUENCE { OID, NULL }, OCTET STRING }.
constexpr uint32_t DIGEST_INFO_MAX = 64;

// What the completion needs, kept in the request buffer behind the
// DigestInfo, where the job does not read.
struct contextT {
    pkiEncoSignFnT done;
    encoPacketT *message;
    uint32_t algorithm;
};
constexpr uint32_t CONTEXT_OFFSET = DIGEST_INFO_MAX;

// The data area is only 4-byte aligned: the context is copied in and out.
void contextPut_f(encoPacketT *request, const contextT &context)
{
    std::memcpy(request->data + CONTEXT_OFFSET, &context, sizeof context);
}
contextT contextGet_f(const encoPacketT *request)
{
    contextT context;
    std::memcpy(&context, request->data + CONTEXT_OFFSET, sizeof context);
    return context;
}

// The DigestInfo of the chain's bytes under the digest of `algorithm`
// into `buffer`; its length, 0 for another algorithm.
uint32_t digestInfoBuild_f(uint8_t *buffer, uint32_t size, const encoPacketT *message, uint32_t algorithm)
{
    uint32_t digestOid = 0;
    if (algorithm == PKI_ENCO_ALG_SHA1_RSA)
        digestOid = PKI_X509_OID_SHA1;
    else if (algorithm == PKI_ENCO_ALG_MD5_RSA)
        digestOid = PKI_X509_OID_MD5;
    else
        return 0;
    uint8_t digest[UTL_SHA1_DIGEST_SIZE] = {};
    const uint32_t digestLength = pkiEncoDigest(digestOid, message, digest);
    uint8_t algorithmId[32];
    const uint32_t algorithmLength = pkiX509AlgIdEncode(algorithmId, sizeof algorithmId, digestOid, nullptr, 0);
    if (algorithmLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{rs}", algorithmId, algorithmLength, digest, digestLength);
}

}  // namespace

uint32_t pkiEncoSign(encoPacketT *message, uint32_t reference, pkiEncoSignFnT done, uint8_t *keyBuffer,
                     uint32_t algorithm)
{
    if (algorithm != PKI_ENCO_ALG_MD5_RSA && algorithm != PKI_ENCO_ALG_SHA1_RSA)
        return 0;
    if (message == nullptr || done == nullptr || keyBuffer == nullptr)
        return 0;
    encoPacketT *request = encoPacketTryGet(DATA_OFFSET);
    if (request == nullptr)
        return 0;
    const uint32_t length = digestInfoBuild_f(request->data, DIGEST_INFO_MAX, message, algorithm);
    if (length == 0) {
        encoPacketChainFree(request);
        return 0;
    }
    request->length = static_cast<uint16_t>(length);
    request->totalLength = length;
    contextPut_f(request, {done, message, algorithm});

    encoChannelConfigT job{};
    job.user = PKI_MODULE_ID;
    job.userId = reference;
    job.maxDataLength = JOB_MAX_DATA_LENGTH;
    job.overhead = JOB_OVERHEAD;
    job.channelType = ENCO_OP_ENCODE;
    job.callback = pkiEncoSignDone;
    job.processId = ENCO_PROCESS_RSA;
    const encoRsaRequestT part{ENCO_RSA_MODE_PRIVATE, keyBuffer};
    std::memcpy(job.process, &part, sizeof part);
    if (encoUtilityCode(&job, request, nullptr) != 1) {
        encoPacketChainFree(request);
        return 0;
    }
    return 1;
}

void pkiEncoSignDone(uint32_t userId, uint32_t event, uint32_t /*channel*/, encoPacketT *input, encoPacketT *output,
                     encoPacketT *param)
{
    if (event != ENCO_EVENT_ENCODE_DONE && event != ENCO_EVENT_ENCODE_FAILED && event != ENCO_EVENT_ENCODE_DISCARDED)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE_FILE_f, __LINE__);
    if (input == nullptr)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE_FILE_f, __LINE__);
    const contextT context = contextGet_f(input);
    encoPacketChainFree(input);
    encoParamFree(param);
    if (event == ENCO_EVENT_ENCODE_DONE && output != nullptr) {
        context.done(userId, 1, context.message, output);
        return;
    }
    encoPacketChainFree(output);
    context.done(userId, 0, context.message, nullptr);
}
