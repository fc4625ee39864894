// The personality read of the 1-Wire PPROMs on the main line: every ROM on
// the line searched, each device's page read, the first of the required
// board class with a valid revision taken.
#include <mutex>

#include "board_pprom.h"
#include "uis_interface.h"

namespace {

// What a failed search means to the caller.
uint32_t searchStatusOf_f(uint32_t searchStatus)
{
    switch (searchStatus) {
    case ONE_WIRE_NO_PRESENCE:
        return PPROM_NO_DEVICE;
    case ONE_WIRE_BUS_FAULT:
        return PPROM_BUS_FAULT;
    default:
        return PPROM_SEARCH_ERROR;
    }
}

bool personalityAccepted_f(uint32_t requiredClass, const boardPersonalityRecordT &personality)
{
    const bool classMatches =
        requiredClass == 0 || UisBoardClassGet(personality.boardType) == requiredClass;
    return classMatches && personality.revisionNumber != 0;
}

}  // namespace

uint32_t PpromPersonalityRead(uint32_t requiredClass, boardPersonalityRecordT *personality)
{
    oneWireLineT *line = OneWireMainLine();
    std::lock_guard<std::recursive_mutex> guard(line->lock);
    oneWireRomT roms[ONE_WIRE_SEARCH_PASSES]{};
    uint32_t count = 0;
    const uint32_t searchStatus = OneWireSearch(TRUE, line, &count, roms);
    if (searchStatus != ONE_WIRE_SUCCESS)
        return searchStatusOf_f(searchStatus);
    if (count == 0)
        return PPROM_NO_DEVICE;
    for (uint32_t index = 0; index < count; index++) {
        uint8_t bytes[PPROM_PAGE_SIZE];
        uint32_t pageIndex = 0;
        if (PpromPageRead(line, roms[index], &pageIndex, bytes) != PPROM_SUCCESS)
            continue;
        ppromPageT page{};
        PpromPageDecode(bytes, &page);
        boardPersonalityRecordT candidate{};
        if (PpromPageToPersonality(page, roms[index], &candidate) &&
            personalityAccepted_f(requiredClass, candidate)) {
            *personality = candidate;
            return PPROM_SUCCESS;
        }
    }
    return PPROM_NONE_MATCHED;
}
