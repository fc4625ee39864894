// Single-record blocks: a 16-byte header {valid flag, record length, three
// zero words} and one record of the handle's size behind it.
#include <array>
#include <cstring>

#include "shim_nvs.h"
#include "shim_nvs_int.h"

namespace {

constexpr uint32_t VALID_OFFSET = 0;
constexpr uint32_t LENGTH_OFFSET = 2;
constexpr uint16_t RECORD_ABSENT = 0;
constexpr uint16_t RECORD_PRESENT = 1;
constexpr uint32_t RECORD_LENGTH_MAX = 0xffff;

using recordHeaderT = std::array<uint8_t, NVS_RECORD_HEADER_SIZE>;

void handleFill_f(nvsTableT *table, uint32_t blockId, uint32_t index, uint32_t recordSize)
{
    table->recordSize = recordSize;
    table->block.blockId = blockId;
    table->block.index = index;
    table->block.offset = 0;
}

// The header at offset 0: 0, 1 when short, 2 for a missing or failing block.
uint32_t headerRead_f(nvsTableT *table, recordHeaderT *header)
{
    table->block.offset = 0;
    const uint32_t status = nvsBlockRead(&table->block, header->data(), header->size());
    if (status == NVS_SHORT)
        return NVS_NOT_FOUND;
    return status == NVS_OK ? NVS_OK : NVS_ERROR;
}

uint32_t headerWrite_f(nvsTableT *table, const recordHeaderT &header)
{
    table->block.offset = 0;
    return nvsBlockWrite(&table->block, header.data(), header.size()) == NVS_OK ? NVS_OK
                                                                               : NVS_ERROR;
}

}  // namespace

uint32_t nvsRecordBlockOpen(nvsTableT *table, uint32_t blockId, uint32_t index,
                            uint32_t recordSize)
{
    if (table == nullptr)
        return NVS_NOT_FOUND;
    handleFill_f(table, blockId, index, recordSize);
    return nvsBlockOpen(&table->block) == NVS_OK ? NVS_OK : NVS_NOT_FOUND;
}

uint32_t nvsRecordBlockRead(nvsTableT *table, void *buffer)
{
    if (table == nullptr || buffer == nullptr)
        return NVS_ERROR;
    recordHeaderT header{};
    const uint32_t status = headerRead_f(table, &header);
    if (status != NVS_OK)
        return status;
    if (nvsGet16(&header[VALID_OFFSET]) == RECORD_ABSENT)
        return NVS_NO_RECORD;
    table->block.offset = NVS_RECORD_HEADER_SIZE;
    switch (nvsBlockRead(&table->block, buffer, table->recordSize)) {
    case NVS_OK:
        return NVS_OK;
    case NVS_SHORT:
        return NVS_NOT_FOUND;
    default:
        return NVS_ERROR;
    }
}

uint32_t nvsRecordBlockOpenRead(nvsTableT *table, uint32_t blockId, uint32_t index,
                                uint32_t recordSize, void *buffer)
{
    const uint32_t status = nvsRecordBlockOpen(table, blockId, index, recordSize);
    if (status != NVS_OK)
        return status;
    return nvsRecordBlockRead(table, buffer);
}

uint32_t nvsRecordBlockCreate(nvsTableT *table, uint32_t creatorCode)
{
    if (table == nullptr || table->recordSize > RECORD_LENGTH_MAX)
        return NVS_ERROR;
    table->block.size = table->recordSize + NVS_RECORD_HEADER_SIZE;
    table->block.creatorCode = creatorCode;
    if (nvsBlockCreate(&table->block, NVS_CREATE_REPLACE) != NVS_OK)
        return NVS_ERROR;
    recordHeaderT header{};
    nvsPut16(&header[VALID_OFFSET], RECORD_ABSENT);
    nvsPut16(&header[LENGTH_OFFSET], static_cast<uint16_t>(table->recordSize));
    return headerWrite_f(table, header);
}

// The record goes first and the valid flag after it, so a record write that
// fails never leaves a block marked valid over stale bytes.
uint32_t nvsRecordBlockWrite(nvsTableT *table, const void *buffer)
{
    if (table == nullptr || buffer == nullptr)
        return NVS_ERROR;
    recordHeaderT header{};
    const uint32_t status = headerRead_f(table, &header);
    if (status != NVS_OK)
        return status;
    table->block.offset = NVS_RECORD_HEADER_SIZE;
    if (nvsBlockWrite(&table->block, buffer, table->recordSize) != NVS_OK)
        return NVS_ERROR;
    if (nvsGet16(&header[VALID_OFFSET]) != RECORD_ABSENT)
        return NVS_OK;
    nvsPut16(&header[VALID_OFFSET], RECORD_PRESENT);
    return headerWrite_f(table, header);
}

uint32_t nvsRecordBlockLoad(nvsTableT *table, uint32_t blockId, uint32_t index,
                            uint32_t recordSize, uint32_t creatorCode, const void *defaultRecord,
                            void *buffer)
{
    if (table == nullptr || defaultRecord == nullptr || buffer == nullptr)
        return NVS_ERROR;
    table->block.creatorCode = creatorCode;
    if (nvsRecordBlockOpen(table, blockId, index, recordSize) == NVS_OK)
        return nvsRecordBlockRead(table, buffer);
    const uint32_t status = nvsRecordBlockCreate(table, creatorCode);
    if (status != NVS_OK)
        return status;
    std::memmove(buffer, defaultRecord, recordSize);
    return nvsRecordBlockWrite(table, buffer);
}

uint32_t nvsRecordBlockDelete(nvsTableT *table)
{
    if (table == nullptr)
        return NVS_NOT_FOUND;
    return nvsBlockDelete(&table->block) == NVS_OK ? NVS_OK : NVS_NOT_FOUND;
}
