// The NVS directory of release files: the record table of block 56, index
// 0, whose 20-byte records {15-character name and NUL, 32-bit big-endian
// block index} map the names of the images in NVS to their blocks.
#include <cstring>

#include "ipgbytes.h"
#include "loader_text.h"
#include "utlstr.h"

namespace {

constexpr uint32_t INDEX_OFFSET = LOADER_NVS_DIR_NAME_SIZE;
constexpr uint32_t SLOT_SIZE = LOADER_NVS_DIR_RECORD_SIZE + NVS_SLOT_HEADER_SIZE;
constexpr uint32_t STATE_FREE = 0;
constexpr uint32_t STATE_IN_USE = 1;

struct recordT {
    char name[LOADER_NVS_DIR_NAME_SIZE];  // always NUL-ended
    uint32_t index;
};

void decode_f(const uint8_t *bytes, recordT *record)
{
    std::memcpy(record->name, bytes, LOADER_NVS_DIR_NAME_SIZE - 1);
    record->name[LOADER_NVS_DIR_NAME_SIZE - 1] = '\0';
    record->index = ipGet32(bytes + INDEX_OFFSET);
}

void encode_f(const char *name, uint32_t index, uint8_t *bytes)
{
    std::memset(bytes, 0, LOADER_NVS_DIR_RECORD_SIZE);
    std::strncpy(reinterpret_cast<char *>(bytes), name, LOADER_NVS_DIR_NAME_SIZE - 1);
    ipPut32(bytes + INDEX_OFFSET, index);
}

bool nameMatches_f(const recordT &record, const char *name)
{
    return utlStringCaseCompare(record.name, name) == 0;
}

// What a walk looks for: a name, and with byIndex also an index.
struct lookT {
    const char *name;
    bool byIndex;
    uint32_t index;
};

uint32_t match_f(const void *bytes, void *context)
{
    const auto *look = static_cast<const lookT *>(context);
    recordT record{};
    decode_f(static_cast<const uint8_t *>(bytes), &record);
    return nameMatches_f(record, look->name) || (look->byIndex && record.index == look->index);
}

// The creator code names the block's directory, so it is set first.
bool open_f(nvsTableT *table)
{
    table->block.creatorCode = LOADER_NVS_CREATOR;
    return nvsTableOpen(table, LOADER_NVS_BLOCK_ID, LOADER_NVS_DIR_INDEX,
                        LOADER_NVS_DIR_RECORD_SIZE) == NVS_OK;
}

bool nameFits_f(const char *name)
{
    return name != nullptr && name[0] != '\0' && std::strlen(name) <= LOADER_NVS_NAME_MAX;
}

}  // namespace

uint32_t loaderNvsDirExists(const char *name)
{
    nvsTableT table{};
    if (!nameFits_f(name) || !open_f(&table))
        return 0;
    lookT look{name, false, 0};
    if (nvsRecordFind(&table, &look, match_f) != NVS_OK)
        return 0;
    uint8_t bytes[LOADER_NVS_DIR_RECORD_SIZE];
    if (nvsRecordReadNext(&table, bytes) != NVS_OK)
        return 0;
    recordT record{};
    decode_f(bytes, &record);
    return record.index;
}

uint32_t loaderNvsDirAdd(const char *name, uint32_t index)
{
    if (!nameFits_f(name))
        return NVS_ERROR;
    nvsTableT table{};
    if (!open_f(&table) && nvsTableCreate(&table, LOADER_NVS_CREATOR) != NVS_OK)
        return NVS_ERROR;
    // A record of the name or of the block is stale: the block holds this
    // image now, so the record is rewritten in place.
    lookT look{name, true, index};
    const uint32_t found = nvsRecordFind(&table, &look, match_f);
    if (found == NVS_ERROR)
        return NVS_ERROR;
    if (found != NVS_OK) {
        table.block.offset = 0;
        if (nvsRecordSeekStatus(&table, STATE_FREE) != NVS_OK)
            return NVS_ERROR;
    }
    uint8_t bytes[LOADER_NVS_DIR_RECORD_SIZE];
    encode_f(name, index, bytes);
    return nvsRecordWrite(&table, bytes);
}

uint32_t loaderNvsDirNext(uint32_t *cursor, char *name, uint32_t *index)
{
    nvsTableT table{};
    if (!open_f(&table))
        return NVS_NOT_FOUND;
    if (nvsRecordSeek(&table, static_cast<int32_t>(*cursor), 0) != NVS_OK)
        return NVS_NOT_FOUND;
    const uint32_t status = nvsRecordSeekStatus(&table, STATE_IN_USE);
    if (status != NVS_OK)
        return status;
    const uint32_t slot = table.block.offset / SLOT_SIZE;
    uint8_t bytes[LOADER_NVS_DIR_RECORD_SIZE];
    if (nvsRecordReadNext(&table, bytes) != NVS_OK)
        return NVS_ERROR;
    recordT record{};
    decode_f(bytes, &record);
    std::memcpy(name, record.name, LOADER_NVS_DIR_NAME_SIZE);
    *index = record.index;
    *cursor = slot + 1;
    return NVS_OK;
}

uint32_t loaderNvsDirRemove(const char *name)
{
    nvsTableT table{};
    if (!nameFits_f(name) || !open_f(&table))
        return NVS_NOT_FOUND;
    lookT look{name, false, 0};
    const uint32_t found = nvsRecordFind(&table, &look, match_f);
    if (found != NVS_OK)
        return found;
    return nvsRecordStatusSet(&table, STATE_FREE);
}
