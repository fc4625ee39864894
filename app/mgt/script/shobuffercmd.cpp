// SHOW BUFFER [SCAN[=owner]] [QUEUEPOINTERS]: the scan of the main pool
// when SCAN is given, then always its levels.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "sho.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_HEX = 1;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint32_t COMMON_MSG_INTERNAL = 1;
// The parameter ids the record accepts: its own three and room for two
// more; anything above is a table fault.
constexpr uint8_t ID_LIMIT = 4;
// The main pool has no name of its own in the owner summary.
constexpr char MAIN_POOL_PREFIX[] = "";

enum : uint8_t { ID_BUFFER, ID_SCAN, ID_QUEUEPOINTERS, ID_COUNT };

const utlCmdParamT params_f[] = {
    {"\003BUFFER", EXACT, 0, TYPE_UNUSED, ID_BUFFER, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Display information about the memory buffers currently in use", nullptr},
    {"\003SCAN", EXACT, 0, TYPE_HEX, ID_SCAN, 0, 0, 0, 0, "Scan the buffers in use, or those of one owner",
     nullptr},
    {"\003QUEUEPOINTERS", EXACT, 0, TYPE_UNUSED, ID_QUEUEPOINTERS, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Show the queue pointers of each buffer the scan lists", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct valuesT {
    uint32_t seen[ID_LIMIT + 1];
    uint32_t owner;
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id > ID_LIMIT) {
        utlCmdParamError(context, COMMON_MSG_INTERNAL);
        return 0;
    }
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    if (param->id == ID_SCAN && present != 0 && size == sizeof values->owner)
        std::memcpy(&values->owner, value, sizeof values->owner);
    return 1;
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    const utlPrintHandleT handle = context->handle;
    if (values->seen[ID_SCAN] != 0)
        shoBufferScanShow(handle, values->owner, values->seen[ID_QUEUEPOINTERS] != 0, monoAppBufferPool_g.base,
                          monoAppBufferPool_g.touchedCount, MAIN_POOL_PREFIX);
    shoBufferLevelsShow(handle);
    return 1;
}

}  // namespace

const utlCmdRecordT shoBufferShowRecord_g{"SHOW BUFFER", params_f, begin_f, store_f, execute_f, nullptr};
