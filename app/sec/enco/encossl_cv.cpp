// CERTIFICATE VERIFY: the 36-byte hash of the handshake so far (TLS 1.0:
// MD5 and SHA-1 of the messages; SSL 3.0: the same hashes keyed with the
// master secret and its pads), signed with the client's key pair or checked
// with the key of the client's certificate.
#include <cstring>

#include "encorsa.h"
#include "encosslint.h"
#include "utl_memory.h"
#include "utlhmac.h"
#include "utlmd5.h"
#include "utlsha1.h"

namespace {

constexpr uint32_t HASHES_BYTES = UTL_MD5_DIGEST_SIZE + UTL_SHA1_DIGEST_SIZE;
constexpr uint32_t LENGTH_PREFIX = 2;
constexpr uint8_t PAD_1 = 0x36;
constexpr uint8_t PAD_2 = 0x5C;
constexpr uint32_t PAD_MD5 = 48;
constexpr uint32_t PAD_SHA1 = 40;

// SSL 3.0: MD5(master + pad2 + MD5(handshake + master + pad1)).
void ssl3Md5_f(const sslConnT *conn, uint8_t *out)
{
    uint8_t pad[PAD_MD5];
    uint8_t inner[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT context = conn->md5Hash;
    utlMd5Update(&context, conn->masterSecret, sizeof conn->masterSecret);
    std::memset(pad, PAD_1, PAD_MD5);
    utlMd5Update(&context, pad, PAD_MD5);
    utlMd5Final(inner, &context);
    utlMd5Init(&context);
    utlMd5Update(&context, conn->masterSecret, sizeof conn->masterSecret);
    std::memset(pad, PAD_2, PAD_MD5);
    utlMd5Update(&context, pad, PAD_MD5);
    utlMd5Update(&context, inner, sizeof inner);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(digest, &context);
    std::memcpy(out, digest, sizeof digest);
}

// SSL 3.0: SHA-1(master + pad2 + SHA-1(handshake + master + pad1)).
void ssl3Sha1_f(const sslConnT *conn, uint8_t *out)
{
    uint8_t pad[PAD_SHA1];
    utlSha1CtxT context = conn->sha1Hash;
    utlSha1Update(&context, conn->masterSecret, sizeof conn->masterSecret);
    std::memset(pad, PAD_1, PAD_SHA1);
    utlSha1Update(&context, pad, PAD_SHA1);
    utlSha1Final(&context);
    uint8_t inner[UTL_SHA1_DIGEST_SIZE];
    std::memcpy(inner, utlSha1DigestOf(&context), sizeof inner);
    utlSha1Init(&context);
    utlSha1Update(&context, conn->masterSecret, sizeof conn->masterSecret);
    std::memset(pad, PAD_2, PAD_SHA1);
    utlSha1Update(&context, pad, PAD_SHA1);
    utlSha1Update(&context, inner, sizeof inner);
    utlSha1Final(&context);
    std::memcpy(out, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    UtlMemWipe(&context, sizeof context);
}

// The hash a CERTIFICATE VERIFY signs, from copies of the running hashes.
void verifyHash_f(const sslConnT *conn, uint8_t (&hash)[HASHES_BYTES])
{
    if (conn->version == SSL_VERSION_SSL3) {
        ssl3Md5_f(conn, hash);
        ssl3Sha1_f(conn, hash + UTL_MD5_DIGEST_SIZE);
        return;
    }
    utlMd5CtxT md5 = conn->md5Hash;
    uint8_t md5Digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(md5Digest, &md5);
    utlSha1CtxT sha = conn->sha1Hash;
    utlSha1Final(&sha);
    std::memcpy(hash, md5Digest, UTL_MD5_DIGEST_SIZE);
    std::memcpy(hash + UTL_MD5_DIGEST_SIZE, utlSha1DigestOf(&sha), UTL_SHA1_DIGEST_SIZE);
}

}  // namespace

uint32_t encoSslCvGenerate(sslConnT *conn, encoPacketT *output)
{
    encoSslKeyT key{};
    if (!encoSslLocalKey(conn, &key)) {
        ++encoSslCounters_g.genCVNoKey;
        return ENCO_RESULT_FAIL;
    }
    uint8_t hash[HASHES_BYTES];
    verifyHash_f(conn, hash);
    encoPacketT toSign = encoSslView(hash, sizeof hash);
    // The signature is a vector with its 2-byte length in SSL 3.0 as in
    // TLS 1.0.
    output->data += LENGTH_PREFIX;
    const encoSslRsaOutcomeT outcome = encoSslRsaRun(ENCO_RSA_MODE_PRIVATE, key, ENCO_OP_ENCODE, &toSign, output);
    output->data -= LENGTH_PREFIX;
    if (outcome != ENCO_SSL_RSA_DONE) {
        output->length = 0;
        ++(outcome == ENCO_SSL_RSA_CONFIG_FAILED ? encoSslCounters_g.genCVConfigRSAFail
                                                 : encoSslCounters_g.genCVRSAEncodeFail);
        return ENCO_RESULT_FAIL;
    }
    output->data[0] = static_cast<uint8_t>(output->length >> 8);
    output->data[1] = static_cast<uint8_t>(output->length);
    output->length = static_cast<uint16_t>(output->length + LENGTH_PREFIX);
    ++encoSslCounters_g.genCVGood;
    return ENCO_RESULT_OK;
}

uint32_t encoSslCvProcess(sslConnT *conn, const encoPacketT *input)
{
    encoSslKeyT key{};
    if (!encoSslPeerKey(conn, &key)) {
        ++encoSslCounters_g.processCVNoKey;
        return ENCO_RESULT_FAIL;
    }
    const uint32_t k = encoSslKeyBytes(key);
    const uint32_t skip = input->length == k + LENGTH_PREFIX ? LENGTH_PREFIX : 0;
    encoPacketT signature = encoSslView(input->data + skip, input->length - skip);
    encoPacketT *opened = encoSslScratch(ENCO_SSL_SCRATCH_RSA);
    const encoSslRsaOutcomeT outcome = encoSslRsaRun(ENCO_RSA_MODE_PUBLIC, key, ENCO_OP_DECODE, &signature, opened);
    if (outcome != ENCO_SSL_RSA_DONE) {
        ++(outcome == ENCO_SSL_RSA_CONFIG_FAILED ? encoSslCounters_g.procssCVCfgRSAFail
                                                 : encoSslCounters_g.procssCVRSADecFail);
        return ENCO_RESULT_FAIL;
    }
    uint8_t hash[HASHES_BYTES];
    verifyHash_f(conn, hash);
    // The signed block is the two hashes and nothing else.
    if (opened->length != HASHES_BYTES || utlSecretEqual(opened->data, hash, HASHES_BYTES) == 0) {
        ++encoSslCounters_g.processCVFail;
        return ENCO_RESULT_FAIL;
    }
    ++encoSslCounters_g.processCVGood;
    return ENCO_RESULT_OK;
}
