// The DES process's start-up and the life of a channel's configuration:
// configure from the request, destroy with every key cleared.
#include <cstring>

#include "encodesint.h"
#include "utl_memory.h"
#include "utlfree.h"

encoDesCountersT encoDesCounters_g;

namespace {

utlFreeListT configList_f;
utlFreeListT scheduleList_f;

const encoProcessOpsT desOps_f = {encoDesConfigure,   encoDesDestroy,      encoDesProcess,
                                  encoDesChannelShow, encoDesCountersShow, encoDesCountersClear};

// A request's key block into a context: K1, K2, K3 (K3 = K1 for two keys),
// then IV1, IV2, IV3.
void contextLoad_f(encoDesContextT *context, const uint8_t *block, uint32_t desType)
{
    std::memcpy(context->keys[0], block, ENCO_DES_BLOCK);
    std::memcpy(context->keys[1], block + ENCO_DES_BLOCK, ENCO_DES_BLOCK);
    std::memcpy(context->keys[2], desType == ENCO_DES_TYPE_3DES2_OUTER ? block : block + 2 * ENCO_DES_BLOCK,
                ENCO_DES_BLOCK);
    std::memcpy(context->ivs, block + 3 * ENCO_DES_BLOCK, sizeof context->ivs);
}

bool encodes_f(uint32_t channelType)
{
    return channelType == ENCO_CHANNEL_ENCODE_DECODE || channelType == ENCO_CHANNEL_ENCODE;
}

bool decodes_f(uint32_t channelType)
{
    return channelType == ENCO_CHANNEL_ENCODE_DECODE || channelType == ENCO_CHANNEL_DECODE;
}

}  // namespace

void encoDesInit()
{
    if (configList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&configList_f, sizeof(encoDesConfigT));
    if (scheduleList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&scheduleList_f, sizeof(encoDesSchedulesT));
    encoDesCountersClear();
    encoProcessRegister(ENCO_PROCESS_DES, &desOps_f, 1);
    encoProcessRegister(ENCO_PROCESS_3DES, &desOps_f, 1);
}

void encoDesCountersClear()
{
    std::memset(&encoDesCounters_g, 0, sizeof encoDesCounters_g);
}

bool encoDesSchedulesBuild(encoDesConfigT *config, uint32_t direction)
{
    const bool encode = direction == ENCO_DES_ENCRYPT;
    const encoDesContextT &context = encode ? config->encode : config->decode;
    encoDesScheduleT *slot = config->schedules->slot + (encode ? 0 : ENCO_DES_DECODE_SLOTS);
    // K1 runs in the direction's own sense, K2 in the other, K3 like K1.
    const uint32_t outer = encode ? ENCO_DES_ENCRYPT : ENCO_DES_DECRYPT;
    const uint32_t inner = encode ? ENCO_DES_DECRYPT : ENCO_DES_ENCRYPT;
    uint32_t keys = 0;
    switch (config->desType) {
    case ENCO_DES_TYPE_DES:
        keys = 1;
        break;
    case ENCO_DES_TYPE_3DES2_OUTER:
        keys = 2;
        break;
    case ENCO_DES_TYPE_3DES_INNER:
    case ENCO_DES_TYPE_3DES_OUTER:
        keys = 3;
        break;
    default:
        return false;
    }
    encoDesKeySchedule(context.keys[0], &slot[0], outer);
    if (keys >= 2)
        encoDesKeySchedule(context.keys[1], &slot[1], inner);
    if (keys == 3)
        encoDesKeySchedule(context.keys[2], &slot[2], outer);
    return true;
}

uint32_t encoDesConfigure(uint32_t, const encoChannelConfigT *request, void **configOut)
{
    *configOut = nullptr;
    if (request == nullptr ||
        (request->processId != ENCO_PROCESS_DES && request->processId != ENCO_PROCESS_3DES)) {
        ++encoDesCounters_g.configBad;
        return ENCO_RESULT_FAIL;
    }
    encoDesRequestT wanted;
    std::memcpy(&wanted, request->process, sizeof wanted);
    if (wanted.desType > ENCO_DES_TYPE_MAX) {
        ++encoDesCounters_g.configBad;
        UtlMemWipe(&wanted, sizeof wanted);
        return ENCO_RESULT_FAIL;
    }
    auto *config = static_cast<encoDesConfigT *>(utlFreeListGetZeroed(&configList_f));
    config->desType = wanted.desType;
    config->ivType = wanted.ivType;
    config->noHistory = wanted.noHistory;
    config->channelType = request->channelType;
    *configOut = config;
    config->schedules = static_cast<encoDesSchedulesT *>(utlFreeListGetZeroed(&scheduleList_f));
    const bool encode = encodes_f(config->channelType);
    const bool decode = decodes_f(config->channelType);
    if (encode) {
        contextLoad_f(&config->encode, wanted.encodeKeys, config->desType);
        if (config->desType == ENCO_DES_TYPE_MAC)
            encoDesKeySchedule(config->encode.keys[0], &config->schedules->slot[0], ENCO_DES_ENCRYPT);
        else
            encoDesSchedulesBuild(config, ENCO_DES_ENCRYPT);
    }
    if (decode) {
        contextLoad_f(&config->decode, wanted.decodeKeys, config->desType);
        if (config->desType == ENCO_DES_TYPE_MAC)
            encoDesKeySchedule(config->decode.keys[0], &config->schedules->slot[ENCO_DES_DECODE_SLOTS],
                               ENCO_DES_ENCRYPT);
        else
            encoDesSchedulesBuild(config, ENCO_DES_DECRYPT);
    }
    UtlMemWipe(&wanted, sizeof wanted);
    // The engine destroys what a refused attach leaves behind.
    if (!encode && !decode) {
        ++encoDesCounters_g.configBad;
        return ENCO_RESULT_FAIL;
    }
    ++encoDesCounters_g.configGood;
    return ENCO_RESULT_OK;
}

void encoDesDestroy(void *config)
{
    if (config == nullptr)
        return;
    auto *record = static_cast<encoDesConfigT *>(config);
    if (record->schedules != nullptr) {
        UtlMemWipe(record->schedules, sizeof *record->schedules);
        utlFreeListPut(&scheduleList_f, record->schedules);
    }
    UtlMemWipe(record, sizeof *record);
    utlFreeListPut(&configList_f, record);
}
