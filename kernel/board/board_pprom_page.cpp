// The 1-Wire PPROM's pages: their layout, the check word, and the read and
// add-only write of a device's page.
#include <cstring>
#include <mutex>

#include "board_pprom.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t AT_MAGIC = 0;
constexpr uint32_t AT_OEM = 4;
constexpr uint32_t AT_MANUFACTURER = 6;
constexpr uint32_t AT_DATE = 7;
constexpr uint32_t AT_BOARD_TYPE = 8;
constexpr uint32_t AT_REVISION = 10;
constexpr uint32_t AT_MAC1 = 12;
constexpr uint32_t AT_MAC2 = 18;
constexpr uint32_t AT_RESERVED = 24;
constexpr uint32_t AT_CHECK = 28;
constexpr uint32_t AT_MOD_LEVEL = 30;
// What an earlier page's start is programmed to when a later page is written.
constexpr uint32_t RETIRED_BYTES = 4;

bool pageHasMagic_f(const uint8_t *bytes)
{
    return UtlWireGetU32(bytes + AT_MAGIC) == PPROM_PAGE_MAGIC;
}

}  // namespace

void PpromPageDecode(const uint8_t bytes[PPROM_PAGE_SIZE], ppromPageT *page)
{
    page->magicNumber = UtlWireGetU32(bytes + AT_MAGIC);
    page->oemCode = UtlWireGetU16(bytes + AT_OEM);
    page->manufactId = bytes[AT_MANUFACTURER];
    page->manufactDate = bytes[AT_DATE];
    page->boardType = UtlWireGetU16(bytes + AT_BOARD_TYPE);
    page->revisionCode = UtlWireGetU16(bytes + AT_REVISION);
    std::memcpy(page->macAddress1.data(), bytes + AT_MAC1, page->macAddress1.size());
    std::memcpy(page->macAddress2.data(), bytes + AT_MAC2, page->macAddress2.size());
    page->reservedFuture = UtlWireGetU32(bytes + AT_RESERVED);
    page->personalityCheck = UtlWireGetU16(bytes + AT_CHECK);
    page->hwModLevel = UtlWireGetU16(bytes + AT_MOD_LEVEL);
}

void PpromPageEncode(const ppromPageT &page, uint8_t bytes[PPROM_PAGE_SIZE])
{
    UtlWirePutU32(bytes + AT_MAGIC, page.magicNumber);
    UtlWirePutU16(bytes + AT_OEM, page.oemCode);
    bytes[AT_MANUFACTURER] = page.manufactId;
    bytes[AT_DATE] = page.manufactDate;
    UtlWirePutU16(bytes + AT_BOARD_TYPE, page.boardType);
    UtlWirePutU16(bytes + AT_REVISION, page.revisionCode);
    std::memcpy(bytes + AT_MAC1, page.macAddress1.data(), page.macAddress1.size());
    std::memcpy(bytes + AT_MAC2, page.macAddress2.data(), page.macAddress2.size());
    UtlWirePutU32(bytes + AT_RESERVED, page.reservedFuture);
    UtlWirePutU16(bytes + AT_CHECK, page.personalityCheck);
    UtlWirePutU16(bytes + AT_MOD_LEVEL, page.hwModLevel);
}

uint16_t PpromPageCheckCompute(const uint8_t bytes[PPROM_PAGE_SIZE])
{
    uint16_t check = 0xFFFF;
    for (uint32_t at = 0; at < AT_CHECK; at += 2)
        check ^= UtlWireGetU16(bytes + at);
    return check;
}

uint32_t PpromPageRead(oneWireLineT *line, const oneWireRomT &rom, uint32_t *pageIndex,
                       uint8_t page[PPROM_PAGE_SIZE])
{
    std::lock_guard<std::recursive_mutex> guard(line->lock);
    if (OneWireMatch(line, rom) != ONE_WIRE_SUCCESS)
        return PPROM_PAGE_NO_PRESENCE;
    uint8_t *memory = line->pageBuffer.data();
    if (OneWireReadMemory(line, memory) != ONE_WIRE_SUCCESS)
        return PPROM_PAGE_READ_FAILED;
    uint32_t found = 0;
    uint32_t index = 0;
    for (uint32_t candidate = 0; candidate < PPROM_PAGES; candidate++) {
        if (pageHasMagic_f(memory + candidate * PPROM_PAGE_SIZE)) {
            found++;
            index = candidate;
        }
    }
    if (found == 0)
        return PPROM_PAGE_NO_MAGIC;
    if (found > 1)
        return PPROM_PAGE_MANY_MAGIC;
    const uint8_t *bytes = memory + index * PPROM_PAGE_SIZE;
    if (UtlWireGetU16(bytes + AT_CHECK) != PpromPageCheckCompute(bytes))
        return PPROM_PAGE_BAD_CHECK;
    std::memcpy(page, bytes, PPROM_PAGE_SIZE);
    *pageIndex = index;
    return PPROM_SUCCESS;
}

uint32_t PpromPageWrite(oneWireLineT *line, const oneWireRomT &rom, uint32_t pageIndex,
                        const uint8_t page[PPROM_PAGE_SIZE])
{
    if (pageIndex >= PPROM_PAGES)
        return PPROM_PAGE_BAD_INDEX;
    std::lock_guard<std::recursive_mutex> guard(line->lock);
    if (OneWireMatch(line, rom) != ONE_WIRE_SUCCESS)
        return PPROM_PAGE_NO_PRESENCE;
    uint32_t status = OneWireWriteMemory(line, pageIndex * PPROM_PAGE_SIZE, PPROM_PAGE_SIZE, page);
    const uint8_t retired[RETIRED_BYTES] = {};
    for (uint32_t earlier = 0; earlier < pageIndex && status == ONE_WIRE_SUCCESS; earlier++) {
        if (OneWireMatch(line, rom) != ONE_WIRE_SUCCESS)
            return PPROM_PAGE_NO_PRESENCE;
        status = OneWireWriteMemory(line, earlier * PPROM_PAGE_SIZE, RETIRED_BYTES, retired);
    }
    return status;
}
