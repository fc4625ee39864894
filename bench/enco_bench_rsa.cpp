// RSA-1024 through the encryption engine against libcrypto's RSA through
// EVP, both with PKCS #1 v1.5 padding on a 35-byte DigestInfo: private-key
// operations (signatures) per second and signature verifications
// (public-key operations) per second. The engine's jobs run on its thread,
// served by this thread as the main loop; its key is one the engine
// generated.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "enco_bench.h"
#include "encoint.h"
#include "encorsa.h"

namespace {

constexpr uint32_t KEY_WORDS = 32;
constexpr uint32_t BLOCK_BYTES = 4 * KEY_WORDS;

std::vector<uint8_t> digestInfo_f(35, 0x5A);
std::vector<uint8_t> keyBody_f;
EVP_PKEY *peerKey_f = nullptr;

uint32_t attach_f(uint32_t userId, uint32_t mode, const std::vector<uint8_t> *body)
{
    encoChannelConfigT request{};
    request.userId = userId;
    request.maxDataLength = 2048;
    request.processId = ENCO_PROCESS_RSA;
    encoRsaRequestT part{mode, nullptr};
    if (body != nullptr) {
        encoPacketT *buffer = encoPacketGet(0);
        std::memcpy(buffer->data, body->data(), body->size());
        part.key = buffer->data;
    }
    std::memcpy(request.process, &part, sizeof part);
    return encoBenchAttach(&request);
}

bool job_f(uint32_t channel, uint32_t operation, const std::vector<uint8_t> &in)
{
    return encoBenchJob(channel, operation, in.data(), static_cast<uint32_t>(in.size()));
}

BIGNUM *bn_f(const uint32_t *words, uint32_t count)
{
    std::vector<uint8_t> bytes;
    for (uint32_t index = count; index-- > 0;)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(words[index] >> shift));
    return BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

// The engine's key as libcrypto's, private parts included.
EVP_PKEY *peerKeyMake_f(const encoKeyRsaBodyT &key)
{
    BIGNUM *numbers[] = {bn_f(key.n, key.nCount),   bn_f(key.e, key.eCount),   bn_f(key.d, key.dCount),
                         bn_f(key.p, key.pCount),   bn_f(key.q, key.qCount),   bn_f(key.dp, key.dpCount),
                         bn_f(key.dq, key.dqCount), bn_f(key.qinv, key.qinvCount)};
    const char *names[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,         OSSL_PKEY_PARAM_RSA_D,
                           OSSL_PKEY_PARAM_RSA_FACTOR1,   OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                           OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    OSSL_PARAM_BLD *build = OSSL_PARAM_BLD_new();
    for (size_t index = 0; index < std::size(numbers); ++index)
        OSSL_PARAM_BLD_push_BN(build, names[index], numbers[index]);
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY *made = nullptr;
    if (EVP_PKEY_fromdata_init(context) != 1 || EVP_PKEY_fromdata(context, &made, EVP_PKEY_KEYPAIR, params) != 1)
        made = nullptr;
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    for (BIGNUM *number : numbers)
        BN_free(number);
    return made;
}

void SignEngine(benchmark::State &state)
{
    const uint32_t channel = attach_f(21, ENCO_RSA_MODE_PRIVATE, &keyBody_f);
    for (auto _ : state)
        if (!job_f(channel, ENCO_OP_ENCODE, digestInfo_f) || encoBenchOutput_g.size() != BLOCK_BYTES) {
            state.SkipWithError("engine signature failed");
            break;
        }
    encoBenchDetach(channel);
}

void VerifyEngine(benchmark::State &state)
{
    const uint32_t signer = attach_f(22, ENCO_RSA_MODE_PRIVATE, &keyBody_f);
    const uint32_t verifier = attach_f(23, ENCO_RSA_MODE_PUBLIC, &keyBody_f);
    job_f(signer, ENCO_OP_ENCODE, digestInfo_f);
    const std::vector<uint8_t> signature = encoBenchOutput_g;
    for (auto _ : state)
        if (!job_f(verifier, ENCO_OP_DECODE, signature) || encoBenchOutput_g != digestInfo_f) {
            state.SkipWithError("engine verification failed");
            break;
        }
    encoBenchDetach(signer);
    encoBenchDetach(verifier);
}

EVP_PKEY_CTX *peerContext_f(int (*init)(EVP_PKEY_CTX *))
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(peerKey_f, nullptr);
    if (init(context) != 1 || EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) != 1) {
        EVP_PKEY_CTX_free(context);
        return nullptr;
    }
    return context;
}

void SignOpenSsl(benchmark::State &state)
{
    EVP_PKEY_CTX *context = peerContext_f(EVP_PKEY_sign_init);
    std::vector<uint8_t> signature(BLOCK_BYTES);
    for (auto _ : state) {
        size_t length = signature.size();
        if (context == nullptr ||
            EVP_PKEY_sign(context, signature.data(), &length, digestInfo_f.data(), digestInfo_f.size()) != 1) {
            state.SkipWithError("libcrypto signature failed");
            break;
        }
    }
    EVP_PKEY_CTX_free(context);
}

void VerifyOpenSsl(benchmark::State &state)
{
    EVP_PKEY_CTX *signer = peerContext_f(EVP_PKEY_sign_init);
    EVP_PKEY_CTX *context = peerContext_f(EVP_PKEY_verify_init);
    std::vector<uint8_t> signature(BLOCK_BYTES);
    size_t length = signature.size();
    if (signer == nullptr ||
        EVP_PKEY_sign(signer, signature.data(), &length, digestInfo_f.data(), digestInfo_f.size()) != 1)
        state.SkipWithError("libcrypto signature failed");
    for (auto _ : state)
        if (context == nullptr || EVP_PKEY_verify(context, signature.data(), length, digestInfo_f.data(),
                                                  digestInfo_f.size()) != 1) {
            state.SkipWithError("libcrypto verification failed");
            break;
        }
    EVP_PKEY_CTX_free(signer);
    EVP_PKEY_CTX_free(context);
}

}  // namespace

bool encoBenchRsaKeyMake(std::vector<uint8_t> *body, EVP_PKEY **pkey)
{
    const uint32_t generator = attach_f(20, ENCO_RSA_MODE_KEYGEN, nullptr);
    std::vector<uint8_t> record(ENCO_KEY_GEN_PACKET, 0);
    const uint32_t words = KEY_WORDS;
    std::memcpy(record.data() + ENCO_KEY_HEADER_V1 + offsetof(encoKeyRsaBodyT, nCount), &words, sizeof words);
    if (generator == 0 || !job_f(generator, ENCO_OP_ENCODE, record))
        return false;
    body->assign(encoBenchOutput_g.begin() + ENCO_KEY_HEADER_V1, encoBenchOutput_g.end());
    encoBenchDetach(generator);
    encoKeyRsaBodyT key{};
    std::memcpy(&key, body->data(), sizeof key);
    *pkey = peerKeyMake_f(key);
    return *pkey != nullptr;
}

bool encoBenchRsaAdd(encoBenchRatiosT *ratios)
{
    if (!encoBenchRsaKeyMake(&keyBody_f, &peerKey_f))
        return false;
    benchmark::RegisterBenchmark("rsa1024sign/engine", SignEngine);
    benchmark::RegisterBenchmark("rsa1024sign/openssl", SignOpenSsl);
    benchmark::RegisterBenchmark("rsa1024verify/engine", VerifyEngine);
    benchmark::RegisterBenchmark("rsa1024verify/openssl", VerifyOpenSsl);
    ratios->insert(ratios->end(),
                   {{"rsa1024 sign engine / openssl", "rsa1024sign/engine", "rsa1024sign/openssl"},
                    {"rsa1024 verify engine / openssl", "rsa1024verify/engine", "rsa1024verify/openssl"}});
    return true;
}
