// A cipher change: the direction takes the keys of the current key
// block. The first one configures the connection's DES and HMAC processes
// for both directions; later ones re-key the one direction.
#include <cstring>

#include "encodes.h"
#include "encohmac.h"
#include "encosslint.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t DES_BLOCK = ENCO_DES_BLOCK;

// The write key and IV and MAC secret a direction uses: a server encodes
// with the server's, a client with the client's.
struct directionKeysT {
    const uint8_t *writeKey;  // 24 bytes
    const uint8_t *iv;        // 8 bytes
    const uint8_t *macSecret;
};

directionKeysT keysOf_f(const sslConnT *conn, bool encode)
{
    const bool server = (conn->isServer != 0) == encode;
    if (server)
        return {conn->serverWriteKey, conn->serverIv, conn->serverMacSecret};
    return {conn->clientWriteKey, conn->clientIv, conn->clientMacSecret};
}

encoChannelConfigT requestOf_f(const sslConnT *conn, uint32_t processId)
{
    encoChannelConfigT request{};
    request.user = SSL_MODULE_ID;
    request.userId = conn->handle;
    request.maxDataLength = SSL_ENGINE_MAX_DATA;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    request.processId = processId;
    return request;
}

// K1, K2, K3 from the write key slot, then IV1 (IV2 and IV3 unused by CBC
// with one chain).
void desKeyBlock_f(uint8_t (&block)[ENCO_DES_KEY_BLOCK_BYTES], const directionKeysT &keys)
{
    std::memset(block, 0, sizeof block);
    std::memcpy(block, keys.writeKey, 3 * DES_BLOCK);
    std::memcpy(block + 3 * DES_BLOCK, keys.iv, DES_BLOCK);
}

bool desConfigure_f(sslConnT *conn)
{
    encoChannelConfigT request = requestOf_f(conn, ENCO_PROCESS_DES);
    encoDesRequestT part{};
    part.desType = conn->cipherParams.bulkCipher == SSL_BULK_3DES ? ENCO_DES_TYPE_3DES_OUTER : ENCO_DES_TYPE_DES;
    part.noHistory = 0;
    part.ivType = ENCO_DES_IV_SPECIFIED;
    desKeyBlock_f(part.encodeKeys, keysOf_f(conn, true));
    desKeyBlock_f(part.decodeKeys, keysOf_f(conn, false));
    std::memcpy(request.process, &part, sizeof part);
    const bool good = encoSslSubConfigure(&request, &conn->desConfig);
    UtlMemWipe(&part, sizeof part);
    UtlMemWipe(request.process, sizeof request.process);
    return good;
}

// K1, IV1, K2, IV2, K3, IV3 for one direction's re-key.
bool desRekey_f(sslConnT *conn, bool encode)
{
    const directionKeysT keys = keysOf_f(conn, encode);
    uint8_t block[ENCO_DES_REKEY_BYTES] = {};
    for (uint32_t key = 0; key < 3; ++key)
        std::memcpy(block + 2 * DES_BLOCK * key, keys.writeKey + DES_BLOCK * key, DES_BLOCK);
    std::memcpy(block + DES_BLOCK, keys.iv, DES_BLOCK);
    encoPacketT param = encoSslView(block, sizeof block);
    const bool good = encoSslSubJob(ENCO_PROCESS_DES, encode ? ENCO_OP_RESET_ENCODE : ENCO_OP_RESET_DECODE,
                                    conn->desConfig, nullptr, nullptr, &param);
    UtlMemWipe(block, sizeof block);
    return good;
}

uint32_t hmacAlgorithm_f(const sslConnT *conn)
{
    const bool sha1 = conn->cipherParams.mac == SSL_MAC_SHA1;
    if (conn->version == SSL_VERSION_SSL3)
        return sha1 ? ENCO_HMAC_SSL_SHA1 : ENCO_HMAC_SSL_MD5;
    return sha1 ? ENCO_HMAC_SHA1 : ENCO_HMAC_MD5;
}

bool hmacConfigure_f(sslConnT *conn)
{
    const uint32_t length = encoSslMacBytes(conn->cipherParams.mac);
    encoChannelConfigT request = requestOf_f(conn, ENCO_PROCESS_HMAC);
    encoHmacRequestT part{};
    part.algorithm = hmacAlgorithm_f(conn);
    part.encodeKeyLength = length;
    std::memcpy(part.encodeKey, keysOf_f(conn, true).macSecret, length);
    part.decodeKeyLength = length;
    std::memcpy(part.decodeKey, keysOf_f(conn, false).macSecret, length);
    std::memcpy(request.process, &part, sizeof part);
    const bool good = encoSslSubConfigure(&request, &conn->hmacConfig);
    UtlMemWipe(&part, sizeof part);
    UtlMemWipe(request.process, sizeof request.process);
    return good;
}

bool hmacRekey_f(sslConnT *conn, bool encode)
{
    const uint32_t length = encoSslMacBytes(conn->cipherParams.mac);
    uint8_t block[ENCO_HMAC_REKEY_HEADER + sizeof conn->clientMacSecret];
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + ENCO_HMAC_REKEY_HEADER, keysOf_f(conn, encode).macSecret, length);
    encoPacketT param = encoSslView(block, ENCO_HMAC_REKEY_HEADER + length);
    const bool good = encoSslSubJob(ENCO_PROCESS_HMAC, encode ? ENCO_OP_RESET_ENCODE : ENCO_OP_RESET_DECODE,
                                    conn->hmacConfig, nullptr, nullptr, &param);
    UtlMemWipe(block, sizeof block);
    return good;
}

bool bulkCipher_f(const sslConnT *conn)
{
    const uint8_t bulk = conn->cipherParams.bulkCipher;
    return bulk == SSL_BULK_3DES || bulk == SSL_BULK_DES || bulk == SSL_BULK_DES40;
}

bool macOn_f(const sslConnT *conn)
{
    return conn->cipherParams.mac == SSL_MAC_SHA1 || conn->cipherParams.mac == SSL_MAC_MD5;
}

}  // namespace

uint32_t encoSslCipherChange(sslConnT *conn, bool encode)
{
    if (conn->keyBlockReady == 0 && encoSslKeyExpansion(conn) == 0)
        return ENCO_RESULT_FAIL;
    if (bulkCipher_f(conn) && !(conn->desConfig == nullptr ? desConfigure_f(conn) : desRekey_f(conn, encode))) {
        ++encoSslCounters_g.ccsDesConfigFail;
        return ENCO_RESULT_FAIL;
    }
    if (macOn_f(conn) && !(conn->hmacConfig == nullptr ? hmacConfigure_f(conn) : hmacRekey_f(conn, encode))) {
        ++encoSslCounters_g.ccsHmacConfigFail;
        return ENCO_RESULT_FAIL;
    }
    // The direction's records count from 0 under the new keys.
    std::memset(encode ? conn->writeSequence : conn->readSequence, 0, sizeof conn->writeSequence);
    ++encoSslCounters_g.ccsGood;
    return ENCO_RESULT_OK;
}

void encoSslCipherDestroy(sslConnT *conn)
{
    encoSslSubDestroy(ENCO_PROCESS_DES, conn->desConfig);
    encoSslSubDestroy(ENCO_PROCESS_HMAC, conn->hmacConfig);
    conn->desConfig = nullptr;
    conn->hmacConfig = nullptr;
}
