// A channel's RSA key: the body copied out of the pool buffer the channel
// holds, as far as that buffer reaches, and every count checked against its
// array before a number is used.
#include <cstddef>
#include <cstring>

#include "encoint.h"
#include "encorsaint.h"
#include "mono.h"
#include "utl_memory.h"

namespace {

bool fits_f(uint32_t count, uint32_t slots)
{
    return count <= slots;
}

}  // namespace

uint32_t encoRsaWords(const uint32_t *number, uint32_t count)
{
    while (count > 0 && number[count - 1] == 0)
        --count;
    return count;
}

uint32_t encoRsaModulusBytes(const encoKeyRsaBodyT *key)
{
    const uint32_t count = encoRsaWords(key->n, key->nCount <= ENCO_KEY_RSA_WORDS ? key->nCount : 0);
    if (count == 0)
        return 0;
    const uint32_t top = key->n[count - 1];
    uint32_t bytes = 4;
    while ((top >> (8 * (bytes - 1))) == 0)
        --bytes;
    return 4 * (count - 1) + bytes;
}

bool encoRsaKeyLoad(const uint8_t *body, encoKeyRsaBodyT *key)
{
    std::memset(key, 0, sizeof *key);
    const auto *buffer = static_cast<const uint8_t *>(body != nullptr ? monoAppBufferOf(body) : nullptr);
    if (buffer == nullptr || body < buffer)
        return false;
    const auto room = static_cast<uint32_t>(buffer + ENCO_BUFFER_BYTES - body);
    if (room < ENCO_KEY_BODY_RSA_PUBLIC)
        return false;
    std::memcpy(key, body, room < sizeof *key ? ENCO_KEY_BODY_RSA_PUBLIC : sizeof *key);
    const bool good = fits_f(key->nCount, ENCO_KEY_RSA_WORDS) && fits_f(key->eCount, ENCO_KEY_RSA_WORDS) &&
                      fits_f(key->dCount, ENCO_KEY_RSA_WORDS) && fits_f(key->pCount, ENCO_KEY_RSA_HALF_WORDS) &&
                      fits_f(key->qCount, ENCO_KEY_RSA_HALF_WORDS) && fits_f(key->dpCount, ENCO_KEY_RSA_HALF_WORDS) &&
                      fits_f(key->dqCount, ENCO_KEY_RSA_HALF_WORDS) &&
                      fits_f(key->qinvCount, ENCO_KEY_RSA_HALF_WORDS);
    if (!good)
        UtlMemWipe(key, sizeof *key);
    return good;
}
