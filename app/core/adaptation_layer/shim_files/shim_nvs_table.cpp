// Record tables: slots of {0, in-use word, record} from offset 0 to the end
// of the block file, walked with the block's offset as the cursor.
#include <array>

#include "mono.h"
#include "shim_nvs.h"
#include "shim_nvs_int.h"

namespace {

constexpr uint32_t IN_USE_OFFSET = 2;
constexpr uint16_t SLOT_FREE = 0;
constexpr uint16_t SLOT_IN_USE = 1;
constexpr uint32_t WHENCE_START = 0;
constexpr uint32_t WHENCE_CURSOR = 1;

using slotHeaderT = std::array<uint8_t, NVS_SLOT_HEADER_SIZE>;

uint32_t slotSize_f(const nvsTableT *table) { return table->recordSize + NVS_SLOT_HEADER_SIZE; }

// A read at the cursor: 0, 1 when it came back short (the end), 2.
uint32_t tableRead_f(nvsTableT *table, void *buffer, uint32_t length)
{
    switch (nvsBlockRead(&table->block, buffer, length)) {
    case NVS_OK:
        return NVS_OK;
    case NVS_SHORT:
        return NVS_NOT_FOUND;
    default:
        return NVS_ERROR;
    }
}

// The in-use word of the slot header at the cursor (the cursor passes it).
uint32_t slotStateRead_f(nvsTableT *table, uint16_t *inUse)
{
    slotHeaderT header{};
    const uint32_t status = tableRead_f(table, header.data(), header.size());
    *inUse = nvsGet16(&header[IN_USE_OFFSET]);
    return status;
}

uint32_t slotHeaderWrite_f(nvsTableT *table, uint16_t inUse)
{
    slotHeaderT header{};
    nvsPut16(&header[IN_USE_OFFSET], inUse);
    return nvsBlockWrite(&table->block, header.data(), header.size()) == NVS_OK ? NVS_OK
                                                                               : NVS_ERROR;
}

bool stateMatches_f(uint16_t inUse, uint32_t state)
{
    return (inUse != SLOT_FREE) == (state != SLOT_FREE);
}

// The walk of nvsRecordFind from the start, with the record read into the
// caller's scratch buffer.
uint32_t findWalk_f(nvsTableT *table, void *scratch, void *context, nvsRecordMatchT match)
{
    table->block.offset = 0;
    for (;;) {
        uint16_t inUse = SLOT_FREE;
        uint32_t status = slotStateRead_f(table, &inUse);
        if (status != NVS_OK)
            return status;
        if (inUse == SLOT_FREE) {
            table->block.offset += table->recordSize;
            continue;
        }
        status = tableRead_f(table, scratch, table->recordSize);
        if (status != NVS_OK)
            return status;
        if (match(scratch, context) != 0) {
            table->block.offset -= slotSize_f(table);
            return NVS_OK;
        }
    }
}

}  // namespace

uint32_t nvsTableOpen(nvsTableT *table, uint32_t blockId, uint32_t index, uint32_t recordSize)
{
    if (table == nullptr)
        return NVS_NOT_FOUND;
    table->recordSize = recordSize;
    table->block.blockId = blockId;
    table->block.index = index;
    table->block.offset = 0;
    return nvsBlockOpen(&table->block) == NVS_OK ? NVS_OK : NVS_NOT_FOUND;
}

uint32_t nvsTableCreate(nvsTableT *table, uint32_t creatorCode)
{
    if (table == nullptr)
        return NVS_ERROR;
    table->block.size = 0;
    table->block.creatorCode = creatorCode;
    table->block.offset = 0;
    return nvsBlockCreate(&table->block, NVS_CREATE_REPLACE) == NVS_OK ? NVS_OK : NVS_ERROR;
}

uint32_t nvsRecordSeek(nvsTableT *table, int32_t count, uint32_t whence)
{
    if (table == nullptr || (whence != WHENCE_START && whence != WHENCE_CURSOR))
        return NVS_ERROR;
    const int64_t base = whence == WHENCE_CURSOR ? table->block.offset : 0;
    const int64_t position = base + static_cast<int64_t>(count) * slotSize_f(table);
    if (position < 0 || position > table->block.size)
        return NVS_ERROR;
    table->block.offset = static_cast<uint32_t>(position);
    return NVS_OK;
}

// The scratch record comes from the buffer pool, so a record larger than a
// pool buffer's user area is refused rather than read past its end.
uint32_t nvsRecordFind(nvsTableT *table, void *context, nvsRecordMatchT match)
{
    if (table == nullptr || match == nullptr || table->recordSize > MONO_APP_BUFFER_USER_SIZE)
        return NVS_ERROR;
    void *scratch = monoAppBufferGet();
    const uint32_t status = findWalk_f(table, scratch, context, match);
    monoAppBufferFree(scratch);
    return status;
}

uint32_t nvsRecordReadNext(nvsTableT *table, void *buffer)
{
    if (table == nullptr || buffer == nullptr)
        return NVS_ERROR;
    table->block.offset += NVS_SLOT_HEADER_SIZE;
    return tableRead_f(table, buffer, table->recordSize);
}

uint32_t nvsRecordSeekStatus(nvsTableT *table, uint32_t state)
{
    if (table == nullptr)
        return NVS_ERROR;
    for (;;) {
        const uint32_t slot = table->block.offset;
        uint16_t inUse = SLOT_FREE;
        const uint32_t status = slotStateRead_f(table, &inUse);
        table->block.offset = slot;
        if (status == NVS_NOT_FOUND)
            return state == SLOT_FREE ? NVS_OK : NVS_NOT_FOUND;
        if (status != NVS_OK)
            return status;
        if (stateMatches_f(inUse, state))
            return NVS_OK;
        table->block.offset = slot + slotSize_f(table);
    }
}

uint32_t nvsRecordWrite(nvsTableT *table, const void *record)
{
    if (table == nullptr || record == nullptr)
        return NVS_ERROR;
    if (slotHeaderWrite_f(table, SLOT_IN_USE) != NVS_OK)
        return NVS_ERROR;
    return nvsBlockWrite(&table->block, record, table->recordSize) == NVS_OK ? NVS_OK : NVS_ERROR;
}

uint32_t nvsRecordStatusSet(nvsTableT *table, uint32_t state)
{
    if (table == nullptr)
        return NVS_ERROR;
    const uint32_t slot = table->block.offset;
    uint16_t inUse = SLOT_FREE;
    const uint32_t status = slotStateRead_f(table, &inUse);
    table->block.offset = slot;
    if (status != NVS_OK)
        return NVS_ERROR;
    if (stateMatches_f(inUse, state))
        return NVS_OK;
    const uint32_t written =
        slotHeaderWrite_f(table, state != SLOT_FREE ? SLOT_IN_USE : SLOT_FREE);
    table->block.offset = slot;
    return written;
}
