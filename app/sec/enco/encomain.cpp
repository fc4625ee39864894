// The engine module's start-up, its process table and its settings.
#include <cstring>

#include "encocmd.h"
#include "encomainint.h"
#include "utlrandom.h"

uint32_t encoProcessTable_g[ENCO_PROCESS_COUNT];
const encoProcessOpsT *encoProcessOps_g[ENCO_PROCESS_COUNT];
encoChannelT *encoChannels_g[ENCO_CHANNEL_COUNT];
encoEngineT encoEngine_g;
encoGeneralCountersT encoGeneralCounters_g;
encoUserCountersT encoUserCounters_g;
encoUtilityCountersT encoUtilityCounters_g;
uint32_t encoDebug_g;
uint32_t encoDebugHandle_g = ENCO_DEBUG_HANDLE_DEFAULT;
uint32_t encoCompStatistics_g;

namespace {

// The process ids a process may register: 0, 1 and the names without a
// process (AES, IPSEC) never get one.
bool registrable_f(uint32_t processId)
{
    return processId >= ENCO_PROCESS_STAC && processId <= ENCO_PROCESS_SSL;
}

}  // namespace

bool encoProcessRegister(uint32_t processId, const encoProcessOpsT *ops, uint32_t word)
{
    if (!registrable_f(processId) || ops == nullptr)
        return false;
    encoProcessOps_g[processId] = ops;
    encoProcessTable_g[processId] = word;
    return true;
}

uint32_t encoProcessAvailable(uint32_t process)
{
    return process < ENCO_PROCESS_COUNT && encoProcessTable_g[process] != 0 ? 1 : 0;
}

void encoUserCountersClear()
{
    std::memset(&encoUserCounters_g, 0, sizeof encoUserCounters_g);
}

void encoUtilityCountersClear()
{
    std::memset(&encoUtilityCounters_g, 0, sizeof encoUtilityCounters_g);
}

void encoQueueStatsClear()
{
    for (encoQueueT &queue : encoEngine_g.input) {
        queue.discarded = 0;
        queue.processed = 0;
    }
    encoEngine_g.output.discarded = 0;
    encoEngine_g.output.processed = 0;
    encoEngine_g.totalDiscarded = 0;
    encoEngine_g.totalProcessed = 0;
    encoEngine_g.throttleYields = 0;
}

void encoModuleInit()
{
    // The random pool comes first: the processes' start-ups and every key
    // the engine makes draw from it.
    utlRandomInit();
    encoJobsInit();
    std::memset(encoProcessTable_g, 0, sizeof encoProcessTable_g);
    std::memset(encoProcessOps_g, 0, sizeof encoProcessOps_g);
    encoChannelsInit();
    encoUtilityInit();
    encoDebug_g = 0;
    encoDebugHandle_g = ENCO_DEBUG_HANDLE_DEFAULT;
    encoCompStatistics_g = 0;
    for (const encoStartT *start = encoStartList_g; *start != nullptr; ++start)
        (*start)();
    encoThreadCreate();
    encoDebugRegister();
}
