// Bit-name lists: the day and reboot-type names, parsing a comma-separated
// list of names into a bit set and writing a bit set as names.
#include <cstring>

#include "trgint.h"
#include "utlstr.h"

const trgBitNameT trgDayNames_g[] = {
    {"Daily", 0x7F, TRG_BIT_COMBINATION},
    {"Weekdays", 0x3E, TRG_BIT_COMBINATION},
    {"Weekends", 0x41, TRG_BIT_COMBINATION},
    {"Mon", 0x02, 0},
    {"Monday", 0x02, 0},
    {"Tue", 0x04, 0},
    {"Tuesday", 0x04, 0},
    {"Wed", 0x08, 0},
    {"Wednesday", 0x08, 0},
    {"Thu", 0x10, 0},
    {"Thursday", 0x10, 0},
    {"Fri", 0x20, 0},
    {"Friday", 0x20, 0},
    {"Sat", 0x40, 0},
    {"Saturday", 0x40, 0},
    {"Sun", 0x01, 0},
    {"Sunday", 0x01, 0},
    {"Wkday", 0x3E, TRG_BIT_INPUT_ONLY},
    {"Weekday", 0x3E, TRG_BIT_INPUT_ONLY},
    {"Wkend", 0x41, TRG_BIT_INPUT_ONLY},
    {"Weekend", 0x41, TRG_BIT_INPUT_ONLY},
    {"All", 0x7F, TRG_BIT_INPUT_ONLY},
    {nullptr, 0, 0},
};

const trgBitNameT trgRebootTypeNames_g[] = {
    {"All", TRG_REBOOT_ALL, TRG_BIT_COMBINATION},
    {"Crash", TRG_REBOOT_CRASH, 0},
    {"Restart", TRG_REBOOT_RESTART, 0},
    {nullptr, 0, 0},
};

namespace {

// The output being written, refusing to run past its end.
struct writerT {
    char *out;
    size_t size;
    size_t length;
    bool full;

    void put(char character)
    {
        if (length + 1 >= size) {
            full = true;
            return;
        }
        out[length++] = character;
    }
};

}  // namespace

const trgBitNameT *trgBitNameFind(const char *name, const trgBitNameT *table)
{
    if (name == nullptr || table == nullptr)
        return nullptr;
    for (const trgBitNameT *entry = table; entry->name != nullptr; ++entry) {
        if (utlStrCaseCmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

uint32_t trgBitListParse(uint32_t *mask, const trgBitNameT *table, const char *text, size_t length)
{
    *mask = 0;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != ',')
            ++end;
        const size_t nameLength = end - at;
        if (nameLength == 0 || nameLength > TRG_LIST_NAME_MAX)
            return 0;
        char name[TRG_LIST_NAME_MAX + 1];
        std::memcpy(name, text + at, nameLength);
        name[nameLength] = '\0';
        const trgBitNameT *entry = trgBitNameFind(name, table);
        if (entry == nullptr)
            return 0;
        *mask |= entry->value;
        // A comma at the very end closes the list.
        at = end + 1;
    }
    return 1;
}

uint32_t trgBitNamesFormat(char *out, size_t size, uint32_t mask, const trgBitNameT *table, uint32_t width,
                           char fill, char separator, uint32_t combinations)
{
    if (out == nullptr || size == 0 || table == nullptr)
        return 0;
    writerT writer{out, size, 0, false};
    bool written = false;
    for (const trgBitNameT *entry = table; entry->name != nullptr; ++entry) {
        if ((entry->flags & TRG_BIT_INPUT_ONLY) != 0)
            continue;
        if (entry != table && entry->value == entry[-1].value)
            continue;
        if ((entry->flags & TRG_BIT_COMBINATION) != 0) {
            if (combinations == 0 || entry->value != mask)
                continue;
        } else if ((entry->value & mask) == 0) {
            if (fill != 0) {
                for (uint32_t i = 0; i < width; ++i)
                    writer.put(fill);
                written = true;
            }
            continue;
        }
        if (separator != 0 && written)
            writer.put(separator);
        const size_t nameLength = std::strlen(entry->name);
        const size_t shown = width != 0 && nameLength > width ? width : nameLength;
        for (size_t i = 0; i < shown; ++i)
            writer.put(entry->name[i]);
        for (size_t i = shown; fill != 0 && i < width; ++i)
            writer.put(fill);
        written = true;
        if ((entry->flags & TRG_BIT_COMBINATION) != 0)
            break;
    }
    out[writer.length] = '\0';
    return writer.full ? 0 : 1;
}
