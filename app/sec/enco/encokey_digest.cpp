// A key's digest, its type names and descriptions.
#include "encokeyint.h"
#include "utlbn.h"
#include "utlmd5.h"
#include "utlstr.h"

namespace {

struct typeT {
    const char *name;
    const char *description;
};
const typeT types_f[ENCO_KEY_TYPE_COUNT] = {
    {"DES        ", "-Vyx Router DES56b Key"},
    {"3DES2KEY   ", "-Vyx Router 3DES112b Key"},
    {"3DESINNER  ", "-Vyx Router 3DES168b Key"},
    {"3DESOUTER  ", "-Vyx Router 3DES168b Key"},
    {"RSA-PUBLIC ", "-Vyx Router RSA Public Key"},
    {"RSA-PRIVATE", "-Vyx Router RSA Private Key"},
    {"GENERAL    ", "-Vyx Router General Key"},
    {"AES128     ", "-Vyx Router AES128b Key"},
    {"AES192     ", "-Vyx Router AES192b Key"},
    {"AES256     ", "-Vyx Router AES256b Key"},
};

// One number's big-endian bytes, leading zeros left out, into the digest.
void numberAdd_f(utlMd5CtxT *context, const uint32_t *words, uint32_t count)
{
    uint8_t bytes[ENCO_KEY_RSA_WORDS * 4];
    while (count != 0 && words[count - 1] == 0)
        --count;
    const uint32_t length = utlBnToBytes(words, count, bytes);
    utlMd5Update(context, bytes, length);
}

}  // namespace

const char *encoKeyTypeName(uint32_t type) { return type < ENCO_KEY_TYPE_COUNT ? types_f[type].name : nullptr; }

const char *encoKeyTypeDescription(uint32_t type)
{
    return type < ENCO_KEY_TYPE_COUNT ? types_f[type].description : nullptr;
}

uint32_t encoKeyDigest(const encoKeyRecordT *record)
{
    utlMd5CtxT context;
    utlMd5Init(&context);
    if (record->type == ENCO_KEY_TYPE_RSA_PUBLIC || record->type == ENCO_KEY_TYPE_RSA_PRIVATE) {
        const encoKeyRsaBodyT &rsa = record->body.rsa;
        numberAdd_f(&context, rsa.e, rsa.eCount <= ENCO_KEY_RSA_WORDS ? rsa.eCount : 0);
        numberAdd_f(&context, rsa.n, rsa.nCount <= ENCO_KEY_RSA_WORDS ? rsa.nCount : 0);
    } else {
        const uint32_t length = encoKeyBodyLength(record->type, record->keyLength);
        utlMd5Update(&context, record->body.bytes, length);
    }
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(digest, &context);
    uint32_t folded = 0;
    for (uint32_t at = 0; at < UTL_MD5_DIGEST_SIZE; at += 4)
        folded ^= static_cast<uint32_t>(digest[at]) << 24 | static_cast<uint32_t>(digest[at + 1]) << 16 |
                  static_cast<uint32_t>(digest[at + 2]) << 8 | digest[at + 3];
    utlMemZero(digest, sizeof digest);
    return folded;
}
