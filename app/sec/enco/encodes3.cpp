// Triple DES over the single-DES block: outer CBC (one chain, three DES
// operations a block) with two or three keys, and inner CBC (three whole
// CBC passes).
#include "encodes.h"

#include "utl_wire.h"

namespace {

bool argumentsValid_f(const encoDesScheduleT *s1, const encoDesScheduleT *s2, const encoDesScheduleT *s3,
                      const uint8_t *data, uint32_t length)
{
    return s1 != nullptr && s2 != nullptr && s3 != nullptr && (data != nullptr || length == 0) &&
           length % ENCO_DES_BLOCK == 0;
}

// One outer-CBC chain whose block step is the three schedules in order.
void outerEncrypt_f(const encoDesScheduleT *first, const encoDesScheduleT *second, const encoDesScheduleT *third,
                    uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data, uint32_t length)
{
    uint32_t block[2] = {UtlWireGetU32(iv), UtlWireGetU32(iv + 4)};
    for (uint32_t at = 0; at < length; at += ENCO_DES_BLOCK) {
        block[0] ^= UtlWireGetU32(data + at);
        block[1] ^= UtlWireGetU32(data + at + 4);
        encoDesBlock(block, first);
        encoDesBlock(block, second);
        encoDesBlock(block, third);
        UtlWirePutU32(data + at, block[0]);
        UtlWirePutU32(data + at + 4, block[1]);
    }
    UtlWirePutU32(iv, block[0]);
    UtlWirePutU32(iv + 4, block[1]);
}

void outerDecrypt_f(const encoDesScheduleT *first, const encoDesScheduleT *second, const encoDesScheduleT *third,
                    uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data, uint32_t length)
{
    uint32_t chain[2] = {UtlWireGetU32(iv), UtlWireGetU32(iv + 4)};
    for (uint32_t at = 0; at < length; at += ENCO_DES_BLOCK) {
        const uint32_t cipher[2] = {UtlWireGetU32(data + at), UtlWireGetU32(data + at + 4)};
        uint32_t block[2] = {cipher[0], cipher[1]};
        encoDesBlock(block, first);
        encoDesBlock(block, second);
        encoDesBlock(block, third);
        UtlWirePutU32(data + at, block[0] ^ chain[0]);
        UtlWirePutU32(data + at + 4, block[1] ^ chain[1]);
        chain[0] = cipher[0];
        chain[1] = cipher[1];
    }
    UtlWirePutU32(iv, chain[0]);
    UtlWirePutU32(iv + 4, chain[1]);
}

}  // namespace

uint32_t encoDes2OuterEncrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data, uint32_t length)
{
    if (!argumentsValid_f(s1, s2, s1, data, length))
        return 0;
    outerEncrypt_f(s1, s2, s1, iv, data, length);
    return 1;
}

uint32_t encoDes2OuterDecrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data, uint32_t length)
{
    if (!argumentsValid_f(s1, s2, s1, data, length))
        return 0;
    outerDecrypt_f(s1, s2, s1, iv, data, length);
    return 1;
}

uint32_t encoDes3OuterEncrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              const encoDesScheduleT *s3, uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length)
{
    if (!argumentsValid_f(s1, s2, s3, data, length))
        return 0;
    outerEncrypt_f(s1, s2, s3, iv, data, length);
    return 1;
}

uint32_t encoDes3OuterDecrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              const encoDesScheduleT *s3, uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length)
{
    if (!argumentsValid_f(s1, s2, s3, data, length))
        return 0;
    outerDecrypt_f(s3, s2, s1, iv, data, length);
    return 1;
}

uint32_t encoDes3InnerEncrypt(const encoDesScheduleT *s1, uint8_t (&iv1)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s2, uint8_t (&iv2)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s3, uint8_t (&iv3)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length)
{
    if (!argumentsValid_f(s1, s2, s3, data, length))
        return 0;
    encoDesCbcEncrypt(s1, iv1, data, length);
    encoDesCbcDecrypt(s2, iv2, data, length);
    encoDesCbcEncrypt(s3, iv3, data, length);
    return 1;
}

uint32_t encoDes3InnerDecrypt(const encoDesScheduleT *s1, uint8_t (&iv1)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s2, uint8_t (&iv2)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s3, uint8_t (&iv3)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length)
{
    if (!argumentsValid_f(s1, s2, s3, data, length))
        return 0;
    encoDesCbcDecrypt(s3, iv3, data, length);
    encoDesCbcEncrypt(s2, iv2, data, length);
    encoDesCbcDecrypt(s1, iv1, data, length);
    return 1;
}
