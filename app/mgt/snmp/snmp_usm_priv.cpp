// The privacy of the user-based security model: CBC-DES over the
// scopedPDU, the IV made from the salt and the pre-IV of the user's privacy
// key. Both directions run at once, in the request's own pass, through the
// encryption engine's DES routines called directly rather than as jobs.
#include <cstring>

#include "encodes.h"
#include "snmp_usm.h"
#include "snmp_usm_crypto.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t PRE_IV_AT = 8;

void ivMake_f(uint8_t (&iv)[ENCO_DES_BLOCK], const uint8_t *salt, const uint8_t *privKey)
{
    for (uint32_t i = 0; i < ENCO_DES_BLOCK; ++i)
        iv[i] = salt[i] ^ privKey[PRE_IV_AT + i];
}

}  // namespace

uint32_t usmScopedPduDecrypt(snmpRequestT *request)
{
    if (request == nullptr)
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    if (v3->scopedPduLength == 0 || v3->scopedPduLength % ENCO_DES_BLOCK != 0 ||
        v3->privParamsLength != USM_SALT_LENGTH) {
        ++usmStats_g.decryptionErrors;
        request->v3Flags |= SNMP_V3_ERR_DECRYPTION;
        return 0;
    }
    const usmUserT *user = v3->user;
    if (user == nullptr || user->privProtocol != USM_PRIV_DES)
        return 0;
    ivMake_f(v3->iv, v3->privParams, user->privKey);
    encoDesScheduleT schedule{};
    const bool done = encoDesKeySchedule(user->privKey, &schedule, ENCO_DES_DECRYPT) != 0 &&
                      encoDesCbcDecrypt(&schedule, v3->iv, v3->scopedPdu, v3->scopedPduLength) != 0;
    // The round keys are the key's: wiped whatever the outcome.
    UtlMemWipe(&schedule, sizeof schedule);
    return done ? USM_CRYPT_DONE : 0;
}

uint32_t usmScopedPduEncrypt(snmpRequestT *request)
{
    if (request == nullptr || request->v3Buffer == nullptr || request->v3.outData == nullptr)
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    const usmUserT *user = v3->user;
    if (user == nullptr || user->privProtocol != USM_PRIV_DES)
        return 0;
    const uint8_t *key = v3->ownKeyFlag != 0 ? v3->ownPrivKey : user->privKey;
    usmSaltBuild(v3->privParams, sizeof v3->privParams);
    v3->privParamsLength = USM_SALT_LENGTH;
    ivMake_f(v3->iv, v3->privParams, key);
    // The buffer keeps SNMP_V3_PAD_ROOM octets behind the data for this.
    const uint32_t padding = (ENCO_DES_BLOCK - v3->outLength % ENCO_DES_BLOCK) % ENCO_DES_BLOCK;
    std::memset(v3->outData + v3->outLength, 0, padding);
    v3->outLength += padding;
    encoDesScheduleT schedule{};
    const bool done = encoDesKeySchedule(key, &schedule, ENCO_DES_ENCRYPT) != 0 &&
                      encoDesCbcEncrypt(&schedule, v3->iv, v3->outData, v3->outLength) != 0;
    UtlMemWipe(&schedule, sizeof schedule);
    return done ? USM_CRYPT_DONE : 0;
}
