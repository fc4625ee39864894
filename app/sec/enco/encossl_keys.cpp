// The SSL process's key material: the master secret from the pre-master
// secret, and the key block cut into MAC secrets, write keys and IVs, with
// the finishing steps of the exportable DES40 suite.
#include <cstring>

#include "encosslint.h"
#include "utl_memory.h"
#include "utlmd5.h"

namespace {

constexpr uint8_t LABEL_MASTER[] = {'m', 'a', 's', 't', 'e', 'r', ' ', 's', 'e', 'c', 'r', 'e', 't'};
constexpr uint8_t LABEL_KEY_EXPANSION[] = {'k', 'e', 'y', ' ', 'e', 'x', 'p', 'a', 'n', 's', 'i', 'o', 'n'};
constexpr uint8_t LABEL_CLIENT_KEY[] = {'c', 'l', 'i', 'e', 'n', 't', ' ', 'w', 'r', 'i', 't', 'e', ' ', 'k', 'e', 'y'};
constexpr uint8_t LABEL_SERVER_KEY[] = {'s', 'e', 'r', 'v', 'e', 'r', ' ', 'w', 'r', 'i', 't', 'e', ' ', 'k', 'e', 'y'};
constexpr uint8_t LABEL_IV_BLOCK[] = {'I', 'V', ' ', 'b', 'l', 'o', 'c', 'k'};

constexpr uint32_t RANDOM_BYTES = 32;
constexpr uint32_t MASTER_BYTES = 48;
constexpr uint32_t IV_BYTES = 8;
constexpr uint32_t EXPORT_KEY_BYTES = 5;
constexpr uint32_t FINAL_DES_KEY_BYTES = 8;
// The longest key block: two SHA-1 secrets, two triple-DES keys, two IVs,
// rounded up to whole MD5 blocks for SSL 3.0.
constexpr uint32_t KEY_BLOCK_MAX = 112;

// The key-block bytes of one write key for the bulk cipher; 0 for none, and
// ~0 for an unknown cipher.
uint32_t writeKeyBytes_f(uint8_t bulkCipher)
{
    switch (bulkCipher) {
    case SSL_BULK_NONE:
        return 0;
    case SSL_BULK_3DES:
        return 24;
    case SSL_BULK_DES:
        return 8;
    case SSL_BULK_DES40:
        return EXPORT_KEY_BYTES;
    default:
        return ~0u;
    }
}

// random1 followed by random2.
void randoms_f(uint8_t (&out)[2 * RANDOM_BYTES], const uint8_t (&random1)[RANDOM_BYTES],
               const uint8_t (&random2)[RANDOM_BYTES])
{
    std::memcpy(out, random1, RANDOM_BYTES);
    std::memcpy(out + RANDOM_BYTES, random2, RANDOM_BYTES);
}

// The first 8 bytes of MD5(parts...), for SSL 3.0's export keys and IVs.
void md5First8_f(uint8_t *out, const uint8_t *key, uint32_t keyLength, const uint8_t (&random1)[RANDOM_BYTES],
                 const uint8_t (&random2)[RANDOM_BYTES])
{
    utlMd5CtxT context;
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Init(&context);
    utlMd5Update(&context, key, keyLength);
    utlMd5Update(&context, random1, RANDOM_BYTES);
    utlMd5Update(&context, random2, RANDOM_BYTES);
    utlMd5Final(digest, &context);
    std::memcpy(out, digest, FINAL_DES_KEY_BYTES);
    UtlMemWipe(digest, sizeof digest);
}

// The 5-byte DES40 keys made into 8-byte DES keys, and the IVs from the
// randoms alone.
void exportFinish_f(sslConnT *conn)
{
    uint8_t clientKey[EXPORT_KEY_BYTES];
    uint8_t serverKey[EXPORT_KEY_BYTES];
    std::memcpy(clientKey, conn->clientWriteKey, EXPORT_KEY_BYTES);
    std::memcpy(serverKey, conn->serverWriteKey, EXPORT_KEY_BYTES);
    if (conn->version == SSL_VERSION_TLS1) {
        uint8_t seed[2 * RANDOM_BYTES];
        randoms_f(seed, conn->clientRandom, conn->serverRandom);
        encoTlsPrf(clientKey, EXPORT_KEY_BYTES, LABEL_CLIENT_KEY, sizeof LABEL_CLIENT_KEY, seed, sizeof seed,
                   conn->clientWriteKey, FINAL_DES_KEY_BYTES);
        encoTlsPrf(serverKey, EXPORT_KEY_BYTES, LABEL_SERVER_KEY, sizeof LABEL_SERVER_KEY, seed, sizeof seed,
                   conn->serverWriteKey, FINAL_DES_KEY_BYTES);
        uint8_t ivs[2 * IV_BYTES];
        encoTlsPrf(nullptr, 0, LABEL_IV_BLOCK, sizeof LABEL_IV_BLOCK, seed, sizeof seed, ivs, sizeof ivs);
        std::memcpy(conn->clientIv, ivs, IV_BYTES);
        std::memcpy(conn->serverIv, ivs + IV_BYTES, IV_BYTES);
    } else {
        md5First8_f(conn->clientWriteKey, clientKey, EXPORT_KEY_BYTES, conn->clientRandom, conn->serverRandom);
        md5First8_f(conn->serverWriteKey, serverKey, EXPORT_KEY_BYTES, conn->serverRandom, conn->clientRandom);
        md5First8_f(conn->clientIv, nullptr, 0, conn->clientRandom, conn->serverRandom);
        md5First8_f(conn->serverIv, nullptr, 0, conn->serverRandom, conn->clientRandom);
    }
    UtlMemWipe(clientKey, sizeof clientKey);
    UtlMemWipe(serverKey, sizeof serverKey);
}

}  // namespace

uint32_t encoSslMacBytes(uint8_t mac)
{
    return mac == SSL_MAC_SHA1 ? UTL_SHA1_DIGEST_SIZE : mac == SSL_MAC_MD5 ? UTL_MD5_DIGEST_SIZE : 0;
}

uint32_t encoSslMasterSecret(sslConnT *conn)
{
    if (conn->version == SSL_VERSION_TLS1) {
        uint8_t seed[2 * RANDOM_BYTES];
        randoms_f(seed, conn->clientRandom, conn->serverRandom);
        encoTlsPrf(conn->preMasterSecret, sizeof conn->preMasterSecret, LABEL_MASTER, sizeof LABEL_MASTER, seed,
                   sizeof seed, conn->masterSecret, MASTER_BYTES);
    } else if (conn->version == SSL_VERSION_SSL3) {
        encoSsl3Derive(conn->preMasterSecret, sizeof conn->preMasterSecret, conn->clientRandom, conn->serverRandom,
                       conn->masterSecret, MASTER_BYTES);
    } else {
        return 0;
    }
    conn->keyBlockReady = 0;
    ++encoSslCounters_g.genMasterSecrtGood;
    return 1;
}

uint32_t encoSslKeyExpansion(sslConnT *conn)
{
    const sslCipherParamsT &params = conn->cipherParams;
    const uint32_t macBytes = encoSslMacBytes(params.mac);
    const uint32_t keyBytes = writeKeyBytes_f(params.bulkCipher);
    if (keyBytes == ~0u || (params.mac != SSL_MAC_NONE && macBytes == 0))
        return 0;
    const uint32_t ivBytes = keyBytes == 0 ? 0 : IV_BYTES;
    const uint32_t length = 2 * (macBytes + keyBytes + ivBytes);
    uint8_t block[KEY_BLOCK_MAX];
    if (conn->version == SSL_VERSION_TLS1) {
        uint8_t seed[2 * RANDOM_BYTES];
        randoms_f(seed, conn->serverRandom, conn->clientRandom);
        encoTlsPrf(conn->masterSecret, MASTER_BYTES, LABEL_KEY_EXPANSION, sizeof LABEL_KEY_EXPANSION, seed,
                   sizeof seed, block, length);
    } else if (conn->version == SSL_VERSION_SSL3) {
        encoSsl3Derive(conn->masterSecret, MASTER_BYTES, conn->serverRandom, conn->clientRandom, block, length);
    } else {
        return 0;
    }
    const uint8_t *next = block;
    const auto take = [&next](uint8_t *field, uint32_t fieldBytes, uint32_t bytes) {
        std::memset(field, 0, fieldBytes);
        std::memcpy(field, next, bytes);
        next += bytes;
    };
    take(conn->clientMacSecret, sizeof conn->clientMacSecret, macBytes);
    take(conn->serverMacSecret, sizeof conn->serverMacSecret, macBytes);
    take(conn->clientWriteKey, sizeof conn->clientWriteKey, keyBytes);
    take(conn->serverWriteKey, sizeof conn->serverWriteKey, keyBytes);
    take(conn->clientIv, sizeof conn->clientIv, ivBytes);
    take(conn->serverIv, sizeof conn->serverIv, ivBytes);
    UtlMemWipe(block, sizeof block);
    if (params.exportable != 0 && params.bulkCipher == SSL_BULK_DES40)
        exportFinish_f(conn);
    conn->keyBlockReady = 1;
    ++encoSslCounters_g.genKeyMaterialGood;
    return 1;
}
