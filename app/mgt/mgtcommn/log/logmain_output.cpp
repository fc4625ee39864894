// The output definitions: a table of 22 by number, each definition and
// each filter from a free list of its own, created on the first start.
#include "logint.h"
#include "utlfree.h"

logOutputStateT logOutputState_g = {};

namespace {

logOutputDefT *definitions_f[LOG_OUTPUT_SLOTS] = {};
utlFreeListT definitionFreeList_f{};

// MESSAGES by destination type when none is given.
constexpr uint32_t DEFAULT_MESSAGES[LOG_DEST_TYPES] = {0, 200, 1000, 20, 10, 20, 20, 100};

bool numberValid_f(uint32_t number)
{
    return number >= LOG_OUTPUT_FIRST && number <= LOG_OUTPUT_LAST;
}

// Any change of a definition before the first main-loop pass is what the
// boot configuration asked for: the PERMANENT reload would undo it.
void reloadWithdraw_f()
{
    logWork_g = logWork_g & (~LOG_WORK_PERMANENT_RELOAD);
}

uint32_t storeSize_f(uint32_t number, const logOutputDefT *definition)
{
    uint32_t ram = 0;
    uint32_t nvs = 0;
    logStoreSizeGet(definition->type, definition->messages, &ram, &nvs);
    return logStoreSizeSet(number, ram, nvs);
}

}  // namespace

logOutputDefT *logOutputGet(uint32_t number)
{
    return numberValid_f(number) ? definitions_f[number] : nullptr;
}

uint32_t logOutputCount()
{
    uint32_t count = 0;
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number)
        count += definitions_f[number] != nullptr ? 1 : 0;
    return count;
}

uint32_t logLocalIntInUse(uint32_t)
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = definitions_f[number];
        if (definition != nullptr && definition->type == LOG_DEST_SYSLOG &&
            definition->localInterface != LOG_LOCAL_INTERFACE_NONE)
            return 1;
    }
    return 0;
}

uint32_t logOutputDefaultsGet(uint32_t type, logOutputDefT *definition)
{
    if (type == LOG_DEST_NONE || type >= LOG_DEST_TYPES)
        return 0;
    *definition = logOutputDefT{};
    definition->type = type;
    definition->enabled = 1;
    definition->messages = DEFAULT_MESSAGES[type];
    definition->format = LOG_FORMAT_SUMMARY;
    definition->zone = logUtcOffsetGet();
    definition->secure = type == LOG_DEST_MEMORY || type == LOG_DEST_FLASH || type == LOG_DEST_NVS ? 1 : 0;
    definition->maxQueueSeverity = LOG_OUTPUT_SEVERITY_MAX;
    definition->syslogFormat = LOG_SYSLOG_FORMAT_NORMAL;
    definition->localInterface = LOG_LOCAL_INTERFACE_NONE;
    definition->facility = LOG_FACILITY_DEFAULT;
    return 1;
}

uint32_t logOutputCreate(const logOutputDefT *definition, uint32_t number)
{
    if (!numberValid_f(number) || definitions_f[number] != nullptr || definition == nullptr)
        return 0;
    if (definitionFreeList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&definitionFreeList_f, sizeof(logOutputDefT));
    auto *created = static_cast<logOutputDefT *>(utlFreeListGet(&definitionFreeList_f));
    *created = *definition;
    created->filters = nullptr;
    definitions_f[number] = created;
    return 1;
}

uint32_t logOutputCreateWithStore(const logOutputDefT *definition, uint32_t number)
{
    if (logOutputCreate(definition, number) == 0)
        return 0;
    if (storeSize_f(number, definitions_f[number]) == 0) {
        logOutputDelete(number);
        return 0;
    }
    reloadWithdraw_f();
    return 1;
}

uint32_t logOutputSet(uint32_t number, const logOutputDefT *settings)
{
    logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr || settings == nullptr)
        return 0;
    const logOutputDefT old = *definition;
    *definition = *settings;
    definition->filters = old.filters;
    reloadWithdraw_f();
    if (storeSize_f(number, definition) != 0)
        return 1;
    *definition = old;
    return 0;
}

uint32_t logOutputFree(uint32_t number)
{
    logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr)
        return 0;
    if (definition->type < LOG_DEST_TYPES && logOutputKinds_g[definition->type].release != nullptr)
        logOutputKinds_g[definition->type].release(number, definition);
    while (logFilterDelete(number, 1) != 0) {
    }
    definitions_f[number] = nullptr;
    utlFreeListPut(&definitionFreeList_f, definition);
    return 1;
}

uint32_t logOutputDelete(uint32_t number)
{
    if (logOutputFree(number) == 0)
        return 0;
    logStoreDestroy(number);
    return 1;
}

uint32_t logOutputProcessedGet(uint32_t number)
{
    return numberValid_f(number) ? logOutputState_g.processed[number] : 0;
}
