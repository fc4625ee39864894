// The HMAC process: configuration of a channel's algorithm and keys, the
// MAC jobs and the re-key jobs.
#include <cstring>

#include "encohmacint.h"
#include "encoint.h"
#include "utl_memory.h"
#include "utlfree.h"
#include "utlmd5.h"
#include "utlsha1.h"

encoHmacCountersT encoHmacCounters_g;

namespace {

// The SSL 3.0 MAC's pad bytes and how many of them follow the key: 48 with
// MD5, 40 with SHA-1.
constexpr uint8_t SSL_PAD_INNER = 0x36;
constexpr uint8_t SSL_PAD_OUTER = 0x5c;
constexpr uint32_t SSL_PAD_MD5 = 48;
constexpr uint32_t SSL_PAD_SHA1 = 40;

utlFreeListT configList_f;

bool isMd5_f(uint32_t algorithm)
{
    return algorithm == ENCO_HMAC_MD5 || algorithm == ENCO_HMAC_SSL_MD5;
}

bool isSsl_f(uint32_t algorithm)
{
    return algorithm == ENCO_HMAC_SSL_SHA1 || algorithm == ENCO_HMAC_SSL_MD5;
}

bool algorithmKnown_f(uint32_t algorithm)
{
    return algorithm == ENCO_HMAC_SHA1 || algorithm == ENCO_HMAC_MD5 || isSsl_f(algorithm);
}

bool keyLengthGood_f(uint32_t algorithm, uint32_t length)
{
    const uint32_t least = isMd5_f(algorithm) ? ENCO_HMAC_KEY_MIN_MD5 : ENCO_HMAC_KEY_MIN_SHA1;
    return length >= least && length <= ENCO_HMAC_KEY_MAX;
}

// A direction's key as the algorithm keeps it: the precomputed pads for
// HMAC, the key itself for the SSL 3.0 MACs. The length is checked.
void keyStore_f(encoHmacKeyT *key, uint32_t algorithm, const uint8_t *bytes, uint32_t length)
{
    UtlMemWipe(key, sizeof *key);
    key->length = length;
    if (isSsl_f(algorithm))
        std::memcpy(key->inner, bytes, length);
    else
        utlHmacPadsMake(bytes, length, key->inner, key->outer);
}

bool takesEncode_f(uint32_t channelType)
{
    return channelType == ENCO_CHANNEL_ENCODE_DECODE || channelType == ENCO_CHANNEL_ENCODE;
}

bool takesDecode_f(uint32_t channelType)
{
    return channelType == ENCO_CHANNEL_ENCODE_DECODE || channelType == ENCO_CHANNEL_DECODE;
}

uint32_t configure_f(uint32_t, const encoChannelConfigT *request, void **configOut)
{
    if (encoProcessAvailable(ENCO_PROCESS_HMAC) == 0) {
        ++encoHmacCounters_g.noResources;
        return ENCO_RESULT_FAIL;
    }
    encoHmacRequestT part;
    std::memcpy(&part, request->process, sizeof part);
    uint32_t result = ENCO_RESULT_FAIL;
    if (!algorithmKnown_f(part.algorithm)) {
        ++encoHmacCounters_g.badAlgorithm;
    } else if ((takesEncode_f(request->channelType) && !keyLengthGood_f(part.algorithm, part.encodeKeyLength)) ||
               (takesDecode_f(request->channelType) && !keyLengthGood_f(part.algorithm, part.decodeKeyLength))) {
        ++encoHmacCounters_g.badKeyLength;
    } else {
        auto *config = static_cast<encoHmacConfigT *>(utlFreeListGetZeroed(&configList_f));
        config->algorithm = part.algorithm;
        config->channelType = request->channelType;
        if (takesEncode_f(request->channelType))
            keyStore_f(&config->encode, part.algorithm, part.encodeKey, part.encodeKeyLength);
        if (takesDecode_f(request->channelType))
            keyStore_f(&config->decode, part.algorithm, part.decodeKey, part.decodeKeyLength);
        *configOut = config;
        result = ENCO_RESULT_OK;
    }
    UtlMemWipe(&part, sizeof part);
    return result;
}

void destroy_f(void *config)
{
    if (config == nullptr)
        return;
    UtlMemWipe(config, sizeof(encoHmacConfigT));
    utlFreeListPut(&configList_f, config);
}

// H(key || padCount pad bytes || data), for the SSL 3.0 MAC.
void md5Parts_f(const uint8_t *key, uint32_t keyLength, const uint8_t *pads, uint32_t padCount,
                const uint8_t *data, uint32_t length, uint8_t *out)
{
    utlMd5CtxT context;
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Init(&context);
    utlMd5Update(&context, key, keyLength);
    utlMd5Update(&context, pads, padCount);
    utlMd5Update(&context, data, length);
    utlMd5Final(digest, &context);  // clears the context
    std::memcpy(out, digest, sizeof digest);
    UtlMemWipe(digest, sizeof digest);
}

// The same with SHA-1.
void sha1Parts_f(const uint8_t *key, uint32_t keyLength, const uint8_t *pads, uint32_t padCount,
                 const uint8_t *data, uint32_t length, uint8_t *out)
{
    utlSha1CtxT context;
    utlSha1Init(&context);
    utlSha1Update(&context, key, keyLength);
    utlSha1Update(&context, pads, padCount);
    utlSha1Update(&context, data, length);
    utlSha1Final(&context);
    std::memcpy(out, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    UtlMemWipe(&context, sizeof context);
}

// The SSL 3.0 MAC: H(key || pad2 || H(key || pad1 || data)).
void sslMac_f(bool md5, const encoHmacKeyT &key, const uint8_t *data, uint32_t length, uint8_t *mac)
{
    uint8_t inner[UTL_SHA1_DIGEST_SIZE];
    const uint32_t size = md5 ? UTL_MD5_DIGEST_SIZE : UTL_SHA1_DIGEST_SIZE;
    const uint32_t count = md5 ? SSL_PAD_MD5 : SSL_PAD_SHA1;
    const auto hash = md5 ? md5Parts_f : sha1Parts_f;
    uint8_t pads[SSL_PAD_MD5];
    std::memset(pads, SSL_PAD_INNER, count);
    hash(key.inner, key.length, pads, count, data, length, inner);
    std::memset(pads, SSL_PAD_OUTER, count);
    hash(key.inner, key.length, pads, count, inner, size, mac);
    UtlMemWipe(inner, sizeof inner);
}

uint32_t mac_f(const encoHmacConfigT &config, const encoHmacKeyT &key, const encoPacketT *input,
               encoPacketT *output)
{
    const bool md5 = isMd5_f(config.algorithm);
    const uint32_t size = md5 ? UTL_MD5_DIGEST_SIZE : UTL_SHA1_DIGEST_SIZE;
    if (key.length == 0 || output == nullptr || encoOutputRoom(output) < size)
        return ENCO_RESULT_FAIL;
    const uint8_t *data = input != nullptr ? input->data : nullptr;
    const uint32_t length = input != nullptr ? input->length : 0;
    uint8_t mac[UTL_SHA1_DIGEST_SIZE];
    if (isSsl_f(config.algorithm)) {
        sslMac_f(md5, key, data, length, mac);
    } else if (md5) {
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlHmacMd5Padded(data, length, digest, key.inner, key.outer);
        std::memcpy(mac, digest, sizeof digest);
    } else {
        utlHmacSha1Padded(data, length, mac, key.inner, key.outer);
    }
    std::memcpy(output->data, mac, size);
    output->length = static_cast<uint16_t>(size);
    if (md5)
        ++encoHmacCounters_g.goodHashMD5;
    else
        ++encoHmacCounters_g.goodHashSHA;
    return ENCO_RESULT_OK;
}

// A re-key block: the length word, then the key, all within the block's
// length. The direction keeps its old key unless the new one is good.
uint32_t rekey_f(const encoHmacConfigT &config, encoHmacKeyT *key, const encoPacketT *param)
{
    uint32_t length = 0;
    if (param != nullptr && param->data != nullptr && param->length >= ENCO_HMAC_REKEY_HEADER)
        std::memcpy(&length, param->data, sizeof length);
    if (length == 0 || !keyLengthGood_f(config.algorithm, length) ||
        param->length - ENCO_HMAC_REKEY_HEADER < length) {
        ++encoHmacCounters_g.badKeyLength;
        return ENCO_RESULT_FAIL;
    }
    keyStore_f(key, config.algorithm, param->data + ENCO_HMAC_REKEY_HEADER, length);
    return ENCO_RESULT_OK;
}

uint32_t process_f(uint32_t operation, void *configuration, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param)
{
    auto *config = static_cast<encoHmacConfigT *>(configuration);
    if (config == nullptr)
        return ENCO_RESULT_FAIL;
    switch (operation) {
    case ENCO_OP_ENCODE:
        return mac_f(*config, config->encode, input, output);
    case ENCO_OP_DECODE:
        return mac_f(*config, config->decode, input, output);
    case ENCO_OP_RESET_ENCODE:
        return rekey_f(*config, &config->encode, param);
    case ENCO_OP_RESET_DECODE:
        return rekey_f(*config, &config->decode, param);
    default:
        return ENCO_RESULT_OK;
    }
}

const encoProcessOpsT hmacOps_f = {
    configure_f, destroy_f, process_f, encoHmacChannelShow, encoHmacCountersShow, encoHmacCountersClear,
};

}  // namespace

void encoHmacStart()
{
    if (configList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&configList_f, sizeof(encoHmacConfigT));
    encoHmacCountersClear();
    encoProcessRegister(ENCO_PROCESS_HMAC, &hmacOps_f, 1);
}
