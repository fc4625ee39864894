// The DES process's jobs on the engine thread: encode and decode of one
// packet (IVs set for a channel without history, the cipher of its DES
// type), and the re-key of one direction.
#include <cstring>

#include "encodesint.h"
#include "utlrandom.h"
#include "utltslog.h"

namespace {

// Timestamp log codes around the cipher step.
constexpr uint16_t TIMESTAMP_CIPHER_START = 28;
constexpr uint16_t TIMESTAMP_CIPHER_END = 29;
// An encode whose first block shows this many bytes unchanged in their
// places is refused: the cipher did not run on the data.
constexpr uint32_t UNCHANGED_LIMIT = 4;
constexpr uint32_t IV_BYTES = 3 * ENCO_DES_BLOCK;
static_assert(IV_BYTES <= ENCO_PARAM_BYTES);

bool lengthValid_f(uint32_t length)
{
    return length % ENCO_DES_BLOCK == 0 && length >= ENCO_DES_PACKET_MIN && length <= ENCO_DES_PACKET_MAX;
}

// A channel without history: the direction's IVs for this packet.
bool ivsSet_f(const encoDesConfigT *config, encoDesContextT *context, bool encode, encoPacketT *param)
{
    switch (config->ivType) {
    case ENCO_DES_IV_ZERO:
        std::memset(context->ivs, 0, sizeof context->ivs);
        return true;
    case ENCO_DES_IV_RANDOM:
        if (param == nullptr)
            return false;
        // The peer learns the IV from the parameter block; it comes from
        // the random pool so that no one can foresee it.
        if (encode)
            utlRandomBytesGet(encoParamBytes(param), ENCO_DES_BLOCK);
        for (auto &iv : context->ivs)
            std::memcpy(iv, encoParamBytes(param), ENCO_DES_BLOCK);
        return true;
    case ENCO_DES_IV_SPECIFIED:
        if (param == nullptr)
            return false;
        std::memcpy(context->ivs, encoParamBytes(param), IV_BYTES);
        return true;
    default:
        return false;
    }
}

bool directionConfigured_f(uint32_t channelType, bool encode)
{
    return channelType == ENCO_CHANNEL_ENCODE_DECODE ||
           channelType == (encode ? ENCO_CHANNEL_ENCODE : ENCO_CHANNEL_DECODE);
}

// The DES type's cipher in place over the output's data.
bool cipherApply_f(encoDesConfigT *config, encoDesContextT *context, bool encode, uint8_t *data, uint32_t length)
{
    encoDesScheduleT *slot = config->schedules->slot + (encode ? 0 : ENCO_DES_DECODE_SLOTS);
    auto &ivs = context->ivs;
    switch (config->desType) {
    case ENCO_DES_TYPE_DES:
        return (encode ? encoDesCbcEncrypt(&slot[0], ivs[0], data, length)
                       : encoDesCbcDecrypt(&slot[0], ivs[0], data, length)) != 0;
    case ENCO_DES_TYPE_3DES2_OUTER:
        return (encode ? encoDes2OuterEncrypt(&slot[0], &slot[1], ivs[0], data, length)
                       : encoDes2OuterDecrypt(&slot[0], &slot[1], ivs[0], data, length)) != 0;
    case ENCO_DES_TYPE_3DES_INNER:
        return (encode ? encoDes3InnerEncrypt(&slot[0], ivs[0], &slot[1], ivs[1], &slot[2], ivs[2], data, length)
                       : encoDes3InnerDecrypt(&slot[0], ivs[0], &slot[1], ivs[1], &slot[2], ivs[2], data,
                                              length)) != 0;
    case ENCO_DES_TYPE_3DES_OUTER:
        return (encode ? encoDes3OuterEncrypt(&slot[0], &slot[1], &slot[2], ivs[0], data, length)
                       : encoDes3OuterDecrypt(&slot[0], &slot[1], &slot[2], ivs[0], data, length)) != 0;
    case ENCO_DES_TYPE_MAC:
        // Both directions compute the MAC; decode checks by recomputing.
        return encoDesCbcEncrypt(&slot[0], ivs[0], data, length) != 0;
    default:
        return false;
    }
}

void jobCount_f(uint32_t desType)
{
    uint32_t *counters[] = {&encoDesCounters_g.desJobs, &encoDesCounters_g.des3Key2Jobs,
                            &encoDesCounters_g.des3InnerJobs, &encoDesCounters_g.des3OuterJobs,
                            &encoDesCounters_g.desMacJobs};
    ++*counters[desType];
}

// The cipher step: the input copied to the output, then enciphered or
// deciphered there; a MAC leaves its last block alone in the output.
bool cipher_f(encoDesConfigT *config, bool encode, const encoPacketT *input, encoPacketT *output)
{
    if (config->desType > ENCO_DES_TYPE_MAX) {
        ++encoDesCounters_g.badDesType;
        return false;
    }
    jobCount_f(config->desType);
    // A direction the channel type leaves out has no schedules: refused
    // rather than run under an all-zero schedule.
    const uint32_t length = input->length;
    if (!directionConfigured_f(config->channelType, encode) || encoOutputRoom(output) < length)
        return false;
    output->length = input->length;
    output->priority = input->priority;
    output->user[0] = input->user[0];
    std::memcpy(output->data, input->data, length);
    encoDesContextT *context = encode ? &config->encode : &config->decode;
    if (!cipherApply_f(config, context, encode, output->data, length))
        return false;
    if (config->desType == ENCO_DES_TYPE_MAC && length > ENCO_DES_BLOCK) {
        std::memmove(output->data, output->data + length - ENCO_DES_BLOCK, ENCO_DES_BLOCK);
        output->length = ENCO_DES_BLOCK;
    }
    return true;
}

uint32_t code_f(encoDesConfigT *config, bool encode, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    if (input == nullptr || output == nullptr || input->data == nullptr || output->data == nullptr) {
        ++encoDesCounters_g.badBuffer;
        return ENCO_RESULT_FAIL;
    }
    if (!lengthValid_f(input->length)) {
        ++encoDesCounters_g.badLength;
        return ENCO_RESULT_FAIL;
    }
    encoDesContextT *context = encode ? &config->encode : &config->decode;
    if (config->noHistory != 0) {
        ++encoDesCounters_g.noHistJobs;
        if (!ivsSet_f(config, context, encode, param))
            return ENCO_RESULT_FAIL;
    }
    const bool timestamps = (encoDebug_g & ENCO_DEBUG_TIMESTAMP) != 0;
    if (timestamps)
        utlTimestampLogAdd(TIMESTAMP_CIPHER_START, 0);
    bool good = false;
    if (config->schedules == nullptr)
        ++encoDesCounters_g.confNotDes;
    else
        good = cipher_f(config, encode, input, output);
    if (timestamps)
        utlTimestampLogAdd(TIMESTAMP_CIPHER_END, 0);
    if (config->schedules != nullptr)
        ++(good ? (encode ? encoDesCounters_g.goodEncrypt : encoDesCounters_g.goodDecrypt)
                : (encode ? encoDesCounters_g.badEncrypt : encoDesCounters_g.badDecrypt));
    if (!good)
        return ENCO_RESULT_FAIL;
    if (encode && config->desType != ENCO_DES_TYPE_MAC) {
        uint32_t unchanged = 0;
        for (uint32_t index = 0; index < ENCO_DES_BLOCK; ++index)
            unchanged += output->data[index] == input->data[index] ? 1 : 0;
        if (unchanged >= UNCHANGED_LIMIT)
            return ENCO_RESULT_FAIL;
    }
    return ENCO_RESULT_OK;
}

// New keys and IVs for one direction from the re-key block (K1, IV1, K2,
// IV2, K3, IV3), and its schedules rebuilt.
uint32_t rekey_f(encoDesConfigT *config, bool encode, const encoPacketT *param)
{
    if (param == nullptr || param->data == nullptr || param->length < ENCO_DES_REKEY_BYTES)
        return ENCO_RESULT_FAIL;
    if (config->schedules == nullptr) {
        ++encoDesCounters_g.confNotDes;
        return ENCO_RESULT_FAIL;
    }
    encoDesContextT *context = encode ? &config->encode : &config->decode;
    for (uint32_t key = 0; key < 3; ++key) {
        const uint32_t from = config->desType == ENCO_DES_TYPE_3DES2_OUTER && key == 2 ? 0 : key;
        std::memcpy(context->keys[key], param->data + 2 * ENCO_DES_BLOCK * from, ENCO_DES_BLOCK);
        std::memcpy(context->ivs[key], param->data + 2 * ENCO_DES_BLOCK * key + ENCO_DES_BLOCK, ENCO_DES_BLOCK);
    }
    return encoDesSchedulesBuild(config, encode ? ENCO_DES_ENCRYPT : ENCO_DES_DECRYPT) ? ENCO_RESULT_OK
                                                                                        : ENCO_RESULT_FAIL;
}

}  // namespace

uint32_t encoDesProcess(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                        encoPacketT *param)
{
    auto *record = static_cast<encoDesConfigT *>(config);
    if (record == nullptr)
        return ENCO_RESULT_FAIL;
    switch (operation) {
    case ENCO_OP_ENCODE:
    case ENCO_OP_DECODE:
        return code_f(record, operation == ENCO_OP_ENCODE, input, output, param);
    case ENCO_OP_RESET_ENCODE:
    case ENCO_OP_RESET_DECODE:
        return rekey_f(record, operation == ENCO_OP_RESET_ENCODE, param);
    default:
        return ENCO_RESULT_FAIL;
    }
}
