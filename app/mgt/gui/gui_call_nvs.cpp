// Row 4 of the CALL/CHECK table: empties the part of the permanent log kept
// in NVS, as its own store would: count and ring start 0 in the store and
// in the block's header; a block whose header does not read is deleted.
#include "guicall.h"
#include "guicallint.h"
#include "logint.h"

void guiCallNvsLogClear(char *result, const char *)
{
    if (guiCallRequestMayChange() == 0) {
        guiCallAnswer(result, "0");
        return;
    }
    if (!logStoreNvsPresent() || logStoreNvsInstance(LOG_OUTPUT_PERMANENT) == 0) {
        guiCallAnswer(result, "1");
        return;
    }
    logStoreT &store = logStore_g[LOG_OUTPUT_PERMANENT];
    store.nvsCount = 0;
    store.nvsStart = 0;
    logStoreHeaderT header{};
    if (!logStoreHeaderRead(LOG_OUTPUT_PERMANENT, &header)) {
        logStoreBlockDelete(LOG_OUTPUT_PERMANENT, LOG_STORE_BLOCK_ID);
        guiCallAnswer(result, "1");
        return;
    }
    guiCallAnswer(result, logStoreHeaderWrite(LOG_OUTPUT_PERMANENT) ? "1" : "0");
}
