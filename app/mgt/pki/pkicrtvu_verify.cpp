// The validation unit's signature step: the certificate's signature checked
// with the current candidate's public key as an engine job, and the job's
// answer.
#include <cstring>

#include "encokey.h"
#include "mono.h"
#include "pkicrtvuint.h"
#include "pkienco.h"
#include "pkix509.h"
#include "utl_memory.h"

namespace {

// The to-be-signed bytes, copied out of the parse before they are spread
// over pool buffers.
uint8_t tbsScratch_f[PKI_X509_CERT_WORK_MAX];

// A one-buffer packet with no data yet.
encoPacketT *packetGet_f()
{
    encoPacketT *packet = encoPacketGet(0);
    packet->length = 0;
    packet->totalLength = 0;
    return packet;
}

// Copies the bytes into the chain that begins with `first`, adding buffers
// as the data need them; the first buffer's total is the whole length.
void chainFill_f(encoPacketT *first, const uint8_t *bytes, uint32_t length)
{
    encoPacketT *buffer = first;
    uint32_t done = 0;
    while (true) {
        const auto *end = reinterpret_cast<const uint8_t *>(buffer) + MONO_APP_BUFFER_USER_SIZE;
        const auto room = static_cast<uint32_t>(end - buffer->data);
        const uint32_t part = length - done < room ? length - done : room;
        std::memcpy(buffer->data, bytes + done, part);
        buffer->length = static_cast<uint16_t>(part);
        done += part;
        if (done == length)
            break;
        buffer->next = packetGet_f();
        buffer = buffer->next;
    }
    first->totalLength = length;
}

struct workT {
    encoPacketT *tbs = nullptr;
    encoPacketT *signature = nullptr;
    uint8_t *key = nullptr;
    uint32_t algorithm = 0;
};

void workRelease_f(workT *work)
{
    encoPacketChainFree(work->tbs);
    encoPacketChainFree(work->signature);
    if (work->key != nullptr) {
        UtlMemWipe(work->key, sizeof(encoKeyRsaBodyT));
        monoAppBufferFree(work->key);
    }
    *work = {};
}

// The certificate's signature algorithm, signature and to-be-signed bytes.
bool certFieldsGet_f(const pkiCrtvuRequestT *request, const pkiCertT *cert, workT *work)
{
    pkiX509T *parsed = pkiX509CertParse(cert->der);
    if (parsed == nullptr) {
        ++pkiCrtvuCounters_g.startVerifyCertParseFail;
        crtvuTrace(pkiTraceKindT::ERROR, " startVerifyCertParseFail: rid %u cname %s", request->requestId,
                   cert->name);
        return false;
    }
    uint32_t signatureLength = 0;
    uint32_t tbsLength = 0;
    const bool got = pkiX509SignatureAlgGet(parsed, &work->algorithm) != 0 &&
                     pkiX509SignatureGet(parsed, work->signature->data, &signatureLength) != 0 &&
                     pkiX509TbsGet(parsed, tbsScratch_f, sizeof tbsScratch_f, &tbsLength) != 0;
    pkiX509CertFree(parsed);
    if (!got) {
        ++pkiCrtvuCounters_g.startVerifyCrtFldGetFail;
        crtvuTrace(pkiTraceKindT::ERROR, " startVerifyCertFieldGetFail: rid %u cname %s (alg %u, sl %u, l %u)",
                   request->requestId, cert->name, work->algorithm, signatureLength, tbsLength);
        return false;
    }
    work->signature->length = static_cast<uint16_t>(signatureLength);
    work->signature->totalLength = signatureLength;
    chainFill_f(work->tbs, tbsScratch_f, tbsLength);
    return true;
}

// The candidate's RSA public key into the key buffer.
bool candidateKeyGet_f(const pkiCrtvuRequestT *request, const pkiCertT *candidate, workT *work)
{
    pkiX509T *parsed = pkiX509CertParse(candidate->der);
    if (parsed == nullptr) {
        ++pkiCrtvuCounters_g.startVerifyCICParseFail;
        crtvuTrace(pkiTraceKindT::ERROR, " startVerifyCICParseFail: rid %u cname %s", request->requestId,
                   candidate->name);
        return false;
    }
    uint32_t keyAlgorithm = 0;
    auto *key = reinterpret_cast<encoKeyRsaBodyT *>(work->key);
    const bool got = pkiX509PublicKeyAlgGet(parsed, &keyAlgorithm) != 0 &&
                     pkiX509PublicKeyGet(parsed, key, keyAlgorithm) != 0;
    pkiX509CertFree(parsed);
    if (!got) {
        ++pkiCrtvuCounters_g.startVerifyCICFldGetFail;
        crtvuTrace(pkiTraceKindT::ERROR, " startVerifyCICFieldGetFail: rid %u cname %s (alg %u)", request->requestId,
                   candidate->name, keyAlgorithm);
        return false;
    }
    crtvuTrace(pkiTraceKindT::INFO, " startVerifySignKeyInfo: v %u nl %u el %u", key->imported, key->nCount * 4,
               key->eCount * 4);
    return true;
}

}  // namespace

void startVerify(pkiCrtvuRequestT *request)
{
    const pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    const pkiCertT *candidate = pkiCrtdbFindByName(request->currentCandidate);
    if (candidate == nullptr) {
        ++pkiCrtvuCounters_g.startVerifyCertNotFound;
        crtvuTrace(pkiTraceKindT::ERROR, " startVerifyCertNotFound: rid %u cname %s", request->requestId,
                   request->currentCandidate);
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_CIC_NOT_SIGNER);
        return;
    }
    workT work;
    work.tbs = packetGet_f();
    work.signature = packetGet_f();
    work.key = static_cast<uint8_t *>(monoAppBufferGet());
    std::memset(work.key, 0, sizeof(encoKeyRsaBodyT));
    if (!certFieldsGet_f(request, cert, &work) || !candidateKeyGet_f(request, candidate, &work)) {
        workRelease_f(&work);
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_CIC_NOT_SIGNER);
        return;
    }
    if (pkiEncoVerifySignature(work.tbs, request->requestId, verifyCallback, work.key, work.algorithm,
                               work.signature) == 0) {
        ++pkiCrtvuCounters_g.startVerifyFailImm;
        crtvuTrace(pkiTraceKindT::ERROR, " startVerifyFailImm: rid %u cname %s", request->requestId, cert->name);
        workRelease_f(&work);
        crtvuEventPost(request->requestId, PKI_CRTVU_EV_CIC_NOT_SIGNER);
        return;
    }
    // The key buffer is the engine job's now; the other two come back
    // through verifyCallback.
    ++pkiCrtvuCounters_g.startVerifyStarted;
    crtvuTrace(pkiTraceKindT::INFO, " startVerifyStarted: rid %u cname %s", request->requestId, cert->name);
}

void verifyCallback(uint32_t requestId, uint32_t result, encoPacketT *tbs, encoPacketT *signature)
{
    crtvuAssert(tbs != nullptr && signature != nullptr, __LINE__);
    encoPacketChainFree(tbs);
    encoPacketChainFree(signature);
    pkiCrtvuRequestT *request = dbFind(requestId);
    if (request == nullptr) {
        ++pkiCrtvuCounters_g.verifyCbackReqNotFound;
        crtvuTrace(pkiTraceKindT::ERROR, " verifyCallbackRequestNotFound: rid %u", requestId);
        return;
    }
    const pkiCertT *cert = crtvuRequestCert(request, __LINE__);
    if (result == 0) {
        ++pkiCrtvuCounters_g.verifyCallbackVerifyFail;
        crtvuTrace(pkiTraceKindT::ERROR, " verifyCallbackVerifyFail: rid %u cname %s", request->requestId,
                   cert->name);
        crtvuEventPost(requestId, PKI_CRTVU_EV_CIC_NOT_SIGNER);
        return;
    }
    ++pkiCrtvuCounters_g.verifyCallbackVerifyGood;
    crtvuTrace(pkiTraceKindT::INFO, " verifyCallbackVerifyGood: rid %u cname %s", request->requestId, cert->name);
    crtvuEventPost(requestId, PKI_CRTVU_EV_SIGNER_FOUND);
}
