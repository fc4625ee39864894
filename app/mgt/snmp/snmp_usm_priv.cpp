// The privacy of the user-based security model: CBC-DES over the
// scopedPDU, the IV made from the salt and the pre-IV of the user's privacy
// key. The encryption engine has no DES process to take jobs yet, so both
// directions run at once through its synchronous DES routines.
#include <cstring>

#include "encodes.h"
#include "snmp_usm.h"
#include "snmp_usm_crypto.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"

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
    if (encoDesKeySchedule(user->privKey, &schedule, ENCO_DES_DECRYPT) == 0 ||
        encoDesCbcDecrypt(&schedule, v3->iv, v3->scopedPdu, v3->scopedPduLength) == 0)
        return 0;
    std::memset(&schedule, 0, sizeof schedule);
    return USM_CRYPT_DONE;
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
    if (encoDesKeySchedule(key, &schedule, ENCO_DES_ENCRYPT) == 0 ||
        encoDesCbcEncrypt(&schedule, v3->iv, v3->outData, v3->outLength) == 0)
        return 0;
    std::memset(&schedule, 0, sizeof schedule);
    return USM_CRYPT_DONE;
}
