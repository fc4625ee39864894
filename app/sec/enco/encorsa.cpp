// The RSA process's entries for the engine: its channel configurations,
// the dispatch of a job by operation and mode, its channel display and its
// counters.
#include <cstring>

#include "encoint.h"
#include "encorsaint.h"
#include "mono.h"
#include "utl_memory.h"
#include "utlfree.h"
#include "utlprint.h"

encoRsaCountersT encoRsaCounters_g;

namespace {

utlFreeListT configList_f;
// The key a job works on, copied from its channel's body; cleared after.
encoKeyRsaBodyT jobKey_f;

constexpr const char *COUNTER_LABELS[] = {
    "goodPublicEncrypt",  "badPublicEncrypt",  "goodPrivateDecrypt", "badPrivateDecrypt",
    "goodPrivateEncrypt", "badPrivateEncrypt", "goodPublicDecrypt",  "badPublicDecrypt",
    "goodGenerateKey",    "badGenerateKey",    "badDataLength",      "badKey"};
static_assert(sizeof(encoRsaCountersT) == sizeof COUNTER_LABELS / sizeof(char *) * sizeof(uint32_t));

static_assert(sizeof(encoRsaRequestT) <= ENCO_CONFIG_PROCESS_BYTES);

uint32_t configure_f(uint32_t, const encoChannelConfigT *request, void **configOut)
{
    encoRsaRequestT part;
    std::memcpy(&part, request->process, sizeof part);
    auto *config = static_cast<encoRsaConfigT *>(utlFreeListGetZeroed(&configList_f));
    config->mode = part.mode;
    config->key = part.key;
    *configOut = config;
    return ENCO_RESULT_OK;
}

void destroy_f(void *record)
{
    auto *config = static_cast<encoRsaConfigT *>(record);
    if (config == nullptr)
        return;
    void *buffer = config->key != nullptr ? monoAppBufferOf(config->key) : nullptr;
    if (buffer != nullptr) {
        UtlMemWipe(buffer, ENCO_BUFFER_BYTES);
        monoAppBufferFree(buffer);
    }
    std::memset(config, 0, sizeof *config);
    utlFreeListPut(&configList_f, config);
}

uint32_t process_f(uint32_t operation, void *record, encoPacketT *input, encoPacketT *output, encoPacketT *)
{
    if (operation != ENCO_OP_ENCODE && operation != ENCO_OP_DECODE)
        return ENCO_RESULT_OK;
    const auto *config = static_cast<const encoRsaConfigT *>(record);
    if (config == nullptr || input == nullptr || output == nullptr)
        return ENCO_RESULT_FAIL;
    if (operation == ENCO_OP_ENCODE && config->mode == ENCO_RSA_MODE_KEYGEN)
        return encoRsaGenerate(input, output);
    if (config->mode > ENCO_RSA_MODE_KEYGEN || !encoRsaKeyLoad(config->key, &jobKey_f)) {
        ++encoRsaCounters_g.badKey;
        return ENCO_RESULT_FAIL;
    }
    const uint32_t result = operation == ENCO_OP_ENCODE ? encoRsaEncrypt(config->mode, &jobKey_f, input, output)
                                                        : encoRsaDecrypt(config->mode, &jobKey_f, input, output);
    UtlMemWipe(&jobKey_f, sizeof jobKey_f);
    return result;
}

void channelShow_f(uint32_t handle, const void *record)
{
    const auto *config = static_cast<const encoRsaConfigT *>(record);
    utlPrint(handle, "    RSA mode...............%s\r\n",
             config != nullptr && config->mode == ENCO_RSA_MODE_PUBLIC ? "PUBLIC" : "PRIVATE");
}

void countersShow_f(uint32_t handle)
{
    encoCounterGroupShow(handle, "ENCO Process RSA Counters", COUNTER_LABELS,
                         reinterpret_cast<const uint32_t *>(&encoRsaCounters_g),
                         sizeof COUNTER_LABELS / sizeof(char *));
}

void countersClear_f()
{
    encoRsaCounters_g = {};
}

const encoProcessOpsT ops_f = {configure_f, destroy_f, process_f, channelShow_f, countersShow_f, countersClear_f};

}  // namespace

void encoRsaStart()
{
    if (configList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&configList_f, sizeof(encoRsaConfigT));
    encoProcessRegister(ENCO_PROCESS_RSA, &ops_f, 1);
    countersClear_f();
}
