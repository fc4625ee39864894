// The RSA key body of the key store's records, read into and written from
// the numbers the big-number library works on.
#include <cstring>

#include "encorsa.h"
#include "utl_memory.h"

namespace {

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// One number: its count, then `slots` words. FALSE for a count past them.
bool numberRead_f(const uint8_t *&at, uint32_t slots, uint32_t *count, uint32_t *words)
{
    *count = get32_f(at);
    at += 4;
    for (uint32_t index = 0; index < slots; ++index, at += 4)
        words[index] = get32_f(at);
    return *count <= slots;
}

void numberWrite_f(uint8_t *&at, uint32_t slots, uint32_t count, const uint32_t *words)
{
    put32_f(at, count);
    at += 4;
    for (uint32_t index = 0; index < slots; ++index, at += 4)
        put32_f(at, index < count ? words[index] : 0);
}

}  // namespace

uint32_t encoRsaKeyDecode(const uint8_t *body, uint32_t length, encoRsaKeyT *key)
{
    std::memset(key, 0, sizeof *key);
    if (length < ENCO_RSA_PUBLIC_BODY_BYTES)
        return 0;
    const uint8_t *at = body;
    key->word = get32_f(at);
    at += 4;
    bool good = numberRead_f(at, ENCO_RSA_WORDS_MAX, &key->nCount, key->n) &&
                numberRead_f(at, ENCO_RSA_WORDS_MAX, &key->eCount, key->e);
    if (good && length >= ENCO_RSA_PRIVATE_BODY_BYTES)
        good = numberRead_f(at, ENCO_RSA_WORDS_MAX, &key->dCount, key->d) &&
               numberRead_f(at, ENCO_RSA_HALF_WORDS_MAX, &key->pCount, key->p) &&
               numberRead_f(at, ENCO_RSA_HALF_WORDS_MAX, &key->qCount, key->q) &&
               numberRead_f(at, ENCO_RSA_HALF_WORDS_MAX, &key->dpCount, key->dp) &&
               numberRead_f(at, ENCO_RSA_HALF_WORDS_MAX, &key->dqCount, key->dq) &&
               numberRead_f(at, ENCO_RSA_HALF_WORDS_MAX, &key->qInvCount, key->qInv);
    if (!good) {
        encoRsaKeyClear(key);
        return 0;
    }
    return 1;
}

void encoRsaKeyEncode(const encoRsaKeyT *key, bool withPrivate, uint8_t *body)
{
    uint8_t *at = body;
    put32_f(at, key->word);
    at += 4;
    numberWrite_f(at, ENCO_RSA_WORDS_MAX, key->nCount, key->n);
    numberWrite_f(at, ENCO_RSA_WORDS_MAX, key->eCount, key->e);
    if (!withPrivate)
        return;
    numberWrite_f(at, ENCO_RSA_WORDS_MAX, key->dCount, key->d);
    numberWrite_f(at, ENCO_RSA_HALF_WORDS_MAX, key->pCount, key->p);
    numberWrite_f(at, ENCO_RSA_HALF_WORDS_MAX, key->qCount, key->q);
    numberWrite_f(at, ENCO_RSA_HALF_WORDS_MAX, key->dpCount, key->dp);
    numberWrite_f(at, ENCO_RSA_HALF_WORDS_MAX, key->dqCount, key->dq);
    numberWrite_f(at, ENCO_RSA_HALF_WORDS_MAX, key->qInvCount, key->qInv);
}

void encoRsaKeyClear(encoRsaKeyT *key)
{
    UtlMemWipe(key, sizeof *key);
}
