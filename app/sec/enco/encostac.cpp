// The STAC LZS process's start-up, its histories and its channels'
// configurations.
#include <cstring>

#include "encoint.h"
#include "encostacint.h"
#include "log.h"
#include "utlfree.h"

uint32_t encoStacChannels_g;
uint32_t encoStacCounters_g[STAC_GENERAL_COUNTERS];
uint32_t encoStacCoderCounters_g[STAC_CODER_COUNTERS];

namespace {

constexpr uint32_t LOG_TYPE = 31;
constexpr uint32_t LOG_SUBTYPE = 2;
constexpr uint32_t LOG_SEVERITY = 4;
constexpr uint32_t LOG_LINE = 268;

// The memory set aside for the histories of the most channels; the table
// entries point into it once the command has set the number of channels.
encoLzsCompHistT compReserved_f[ENCO_STAC_CHANNELS_MAX];
encoLzsDecompHistT decompReserved_f[ENCO_STAC_CHANNELS_MAX];
encoStacHistoryT histories_f[ENCO_STAC_CHANNELS_MAX];
utlFreeListT configList_f;

const encoProcessOpsT STAC_OPS = {encoStacConfigure,   encoStacDestroy,      encoStacProcess,
                                  encoStacChannelShow, encoStacCountersShow, encoStacCountersClear};

uint32_t &freeHistories_f()
{
    return encoProcessTable_g[ENCO_PROCESS_STAC];
}

// The entry the channel already owns, else the first free one taken and
// its histories made empty; null when there is none.
encoStacHistoryT *historyTake_f(uint32_t channel)
{
    for (uint32_t index = 0; index < encoStacChannels_g; ++index) {
        encoStacHistoryT &entry = histories_f[index];
        if (entry.owner == static_cast<int32_t>(channel)) {
            if (entry.inUse == 0 && freeHistories_f() != 0)
                --freeHistories_f();
            entry.inUse = 1;
            return &entry;
        }
    }
    for (uint32_t index = 0; index < encoStacChannels_g; ++index) {
        encoStacHistoryT &entry = histories_f[index];
        if (entry.inUse == 0) {
            entry.inUse = 1;
            entry.owner = static_cast<int32_t>(channel);
            --freeHistories_f();
            encoLzsCompInit(entry.comp);
            encoLzsDecompInit(entry.decomp);
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void encoStacInit()
{
    if (configList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&configList_f, sizeof(encoStacConfigT));
    encoStacChannels_g = 0;
    for (encoStacHistoryT &entry : histories_f)
        entry = {0, -1, nullptr, nullptr};
    encoStacCountersClear();
    encoProcessRegister(ENCO_PROCESS_STAC, &STAC_OPS, 0);
}

void encoStacCountersClear()
{
    std::memset(encoStacCounters_g, 0, sizeof encoStacCounters_g);
    std::memset(encoStacCoderCounters_g, 0, sizeof encoStacCoderCounters_g);
}

bool encoStacHistoryHeld()
{
    for (uint32_t index = 0; index < encoStacChannels_g; ++index)
        if (histories_f[index].inUse != 0)
            return true;
    return false;
}

uint32_t encoStacHistoriesAllocate(uint32_t count)
{
    if (count > ENCO_STAC_CHANNELS_MAX) {
        ++encoStacCoderCounters_g[STAC_ALLOC_BAD_CHANNELS];
        return 0;
    }
    // Carving the histories again under a channel would pull its history
    // away while it is used.
    if (encoStacHistoryHeld()) {
        ++encoStacCoderCounters_g[STAC_ALLOC_TOO_SHORT];
        return 0;
    }
    encoStacChannels_g = count;
    for (uint32_t index = 0; index < ENCO_STAC_CHANNELS_MAX; ++index)
        histories_f[index] = index < count ? encoStacHistoryT{0, -1, &compReserved_f[index], &decompReserved_f[index]}
                                           : encoStacHistoryT{0, -1, nullptr, nullptr};
    freeHistories_f() = count;
    ++encoStacCoderCounters_g[STAC_ALLOC_GOOD];
    logMessageGenerate("encostcs", LOG_LINE, ENCO_MODULE_ID, LOG_TYPE, LOG_SUBTYPE, LOG_SEVERITY, nullptr, 0, 0,
                       "STAC SW History Allocated - %u channels", count);
    return 1;
}

uint32_t encoStacConfigure(uint32_t channel, const encoChannelConfigT *request, void **configOut)
{
    *configOut = nullptr;
    encoStacRequestT part;
    std::memcpy(&part, request->process, sizeof part);
    if (freeHistories_f() == 0 || part.checkType > ENCO_STAC_CHECK_SEQ256) {
        ++encoStacCounters_g[STAC_CONFIG_NO_RESOURCE];
        return 0;
    }
    auto *config = static_cast<encoStacConfigT *>(utlFreeListGetZeroed(&configList_f));
    encoStacHistoryT *history = historyTake_f(channel);
    if (history == nullptr) {
        utlFreeListPut(&configList_f, config);
        freeHistories_f() = 0;
        ++encoStacCounters_g[STAC_CONFIG_SW_NO_HISTORY];
        return 0;
    }
    config->history = history;
    config->keepHistory = part.noHistory == 0 ? 1 : 0;
    config->checkType = part.checkType;
    config->maxDataLength = request->maxDataLength;
    config->encodeSequence = 1;
    config->decodeSequence = 1;
    *configOut = config;
    ++encoStacCounters_g[STAC_CONFIG_GOOD];
    return 1;
}

void encoStacDestroy(void *config)
{
    if (config == nullptr) {
        ++encoStacCounters_g[STAC_DESTROY_NULL_CONFIG];
        return;
    }
    auto *record = static_cast<encoStacConfigT *>(config);
    encoStacHistoryT *history = record->history;
    if (history != nullptr && history->inUse != 0) {
        history->inUse = 0;
        history->owner = -1;
        ++freeHistories_f();
    }
    std::memset(record, 0, sizeof *record);
    utlFreeListPut(&configList_f, record);
    ++encoStacCounters_g[STAC_DESTROY_GOOD];
}
