// The conditioner table as device memory and as the kit's table-entry
// read show it.
#include <algorithm>

#include "switchkit_tcmstate.h"

namespace {

constexpr uint32_t CONF_WORDS = 4;
constexpr uint32_t ENTRY_WORDS = 8;

// W0-W3 and C0-C3 of an entry of a locked table.
std::array<uint32_t, ENTRY_WORDS> wordsOf(const skTcEntryT &entry)
{
    const std::array<uint32_t, 4> counts = skTcCounterWords(entry);
    return {entry.conf[0], entry.conf[1], entry.conf[2], entry.conf[3], counts[0], counts[1], counts[2], counts[3]};
}

}  // namespace

bool skTcMemoryRead(uint8_t device, uint32_t address, uint32_t *word)
{
    if (address < SK_TC_BASE)
        return false;
    skTcTableT *table = skTcTable(device);
    if (table == nullptr)
        return false;
    std::lock_guard guard(table->lock);
    const uint32_t offset = address - SK_TC_BASE;
    if (offset / SK_TC_ENTRY_BYTES >= table->entries.size())
        return false;
    *word = wordsOf(table->entries[offset / SK_TC_ENTRY_BYTES])[offset % SK_TC_ENTRY_BYTES / 4];
    return true;
}

GT_STATUS skTcTableEntryRead(uint8_t device, uint32_t index, uint32_t *words, uint32_t count)
{
    skTcTableT *table = skTcTable(device);
    if (table == nullptr || words == nullptr || count < CONF_WORDS)
        return GT_BAD_PARAM;
    std::lock_guard guard(table->lock);
    if (index >= table->entries.size())
        return GT_BAD_PARAM;
    const std::array<uint32_t, ENTRY_WORDS> all = wordsOf(table->entries[index]);
    std::copy_n(all.begin(), std::min(count, ENTRY_WORDS), words);
    return GT_OK;
}

void skTcTableInfo(uint8_t device, uint32_t *base, uint32_t *entrySize, uint32_t *entries, uint32_t *countingMode)
{
    skTcTableT *table = skTcTable(device);
    if (table == nullptr)
        return;
    std::lock_guard guard(table->lock);
    *base = SK_TC_BASE;
    *entrySize = SK_TC_ENTRY_BYTES;
    *entries = static_cast<uint32_t>(table->entries.size());
    *countingMode = table->countingMode;
}
