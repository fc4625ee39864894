// The board personality record: from a 1-Wire PPROM page, from and to a
// personality image, and its packed 252-byte form. Years become four
// digits here: a page keeps years since 1995 in a nibble, an image years
// since 2000 in a byte.
#include <algorithm>
#include <cstring>
#include <string>

#include "board_pprom.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t REVISION_FLAG = 0x8000;
constexpr uint32_t REVISION_MASK = 0x7FFF;
// A page's revision number fits 3 bits with the flag, 4 without.
constexpr uint32_t PAGE_REVISION_LIMIT_FLAGGED = 8;
constexpr uint32_t PAGE_REVISION_LIMIT = 16;
constexpr uint32_t PAGE_YEAR_BASE = 1995;
constexpr uint32_t IMAGE_YEAR_BASE = 2000;
constexpr uint32_t MONTHS = 12;
constexpr uint32_t MOD_LEVEL_MAX = 16;

// The level a modification mask stands for: its trailing zero bits.
uint32_t modLevelOf_f(uint16_t mask)
{
    uint32_t level = 0;
    while (level < MOD_LEVEL_MAX && ((mask >> level) & 1) == 0)
        level++;
    return level;
}

uint32_t pageRevisionNumber_f(uint16_t code)
{
    if ((code & REVISION_FLAG) != 0) {
        const uint32_t value = code & REVISION_MASK;
        return value < PAGE_REVISION_LIMIT_FLAGGED ? value + 1 : 0;
    }
    return code < PAGE_REVISION_LIMIT ? code + 1u : 0;
}

// Copies a text of at most width characters into a NUL-terminated field.
template <size_t fieldSize, size_t sourceSize>
void textCopy_f(std::array<char, fieldSize> *field, const std::array<char, sourceSize> &source)
{
    static_assert(fieldSize > sourceSize);
    field->fill('\0');
    const auto end = std::find(source.begin(), source.end(), '\0');
    std::copy(source.begin(), end, field->begin());
}

// Copies a NUL-terminated field into an image's text of fixed width; FALSE
// when it is longer than that.
template <size_t imageSize, size_t fieldSize>
bool textStore_f(std::array<char, imageSize> *text, const std::array<char, fieldSize> &field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    if (end == field.end() || static_cast<size_t>(end - field.begin()) > imageSize)
        return false;
    text->fill('\0');
    std::copy(field.begin(), end, text->begin());
    return true;
}

void decimalStore_f(uint64_t number, std::array<char, 20> *text)
{
    const std::string digits = std::to_string(number);
    text->fill('\0');
    std::copy(digits.begin(), digits.end(), text->begin());
}

}  // namespace

BOOL PpromPageToPersonality(const ppromPageT &page, const oneWireRomT &rom,
                            boardPersonalityRecordT *personality)
{
    *personality = {};
    if (page.magicNumber != PPROM_PAGE_MAGIC)
        return FALSE;
    personality->boardType = page.boardType;
    personality->revisionFlag = (page.revisionCode & REVISION_FLAG) != 0 ? 1 : 0;
    personality->revisionNumber = pageRevisionNumber_f(page.revisionCode);
    personality->modificationLevel = modLevelOf_f(page.hwModLevel);
    personality->oemCode = page.oemCode;
    decimalStore_f(OneWireRomSerial(rom), &personality->serialNumber);
    personality->macAddress1 = page.macAddress1;
    personality->macAddress2 = page.macAddress2;
    personality->manufacturer = page.manufactId;
    if (page.manufactDate != 0x00 && page.manufactDate != 0xFF) {
        const uint32_t monthIndex = page.manufactDate >> 4;
        personality->year = (page.manufactDate & 0x0F) + PAGE_YEAR_BASE;
        personality->month = monthIndex < MONTHS ? monthIndex + 1 : 0;
    }
    personality->source = BOARD_PERSONALITY_FROM_PPROM;
    return TRUE;
}

BOOL PpromImageToPersonality(const uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE],
                             boardPersonalityRecordT *personality)
{
    *personality = {};
    boardPersonalityImageT fields{};
    if (!BoardPersonalityDecode(image, &fields) || fields.manufacturedMonth > MONTHS)
        return FALSE;
    personality->boardType = fields.boardType;
    personality->revisionFlag = (fields.pcbRevision & REVISION_FLAG) != 0 ? 1 : 0;
    personality->revisionNumber = (fields.pcbRevision & REVISION_MASK) + 1u;
    personality->modificationLevel = modLevelOf_f(fields.hwModLevel);
    textCopy_f(&personality->bomRevisionMain, fields.bomRevMain);
    textCopy_f(&personality->bomRevisionPcb, fields.bomRevPcb);
    for (uint32_t index = 0; index < BOARD_PERSONALITY_PARTS; index++) {
        textCopy_f(&personality->partNames[index], fields.part[index].name);
        textCopy_f(&personality->partRevisions[index], fields.part[index].revision);
    }
    personality->oemCode = fields.oemIdentifier;
    textCopy_f(&personality->serialNumber, fields.serialNumber);
    textCopy_f(&personality->fisNumber, fields.fisNumber);
    personality->macAddress1 = fields.macAddress;
    personality->manufacturer = fields.manufacturerId;
    personality->year = fields.manufacturedYear + IMAGE_YEAR_BASE;
    personality->month = fields.manufacturedMonth;
    personality->source = BOARD_PERSONALITY_FROM_IMAGE;
    personality->imageVersion = fields.version;
    return TRUE;
}

BOOL PpromPersonalityToImage(const boardPersonalityRecordT &personality,
                             uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE])
{
    const bool macAddress2Empty =
        std::all_of(personality.macAddress2.begin(), personality.macAddress2.end(),
                    [](uint8_t byte) { return byte == 0; });
    if (personality.manufacturer > 0xFF || personality.year < IMAGE_YEAR_BASE ||
        personality.year - IMAGE_YEAR_BASE > 0xFF || personality.month > MONTHS ||
        personality.boardType > 0xFFFF || personality.revisionNumber > REVISION_MASK + 1 ||
        !macAddress2Empty || personality.oemCode > 0xFFFF ||
        personality.modificationLevel > MOD_LEVEL_MAX)
        return FALSE;
    boardPersonalityImageT fields{};
    fields.version = BOARD_PERSONALITY_VERSION;
    fields.magic = BOARD_PERSONALITY_MAGIC;
    bool fits = textStore_f(&fields.serialNumber, personality.serialNumber) &&
                textStore_f(&fields.fisNumber, personality.fisNumber) &&
                textStore_f(&fields.bomRevMain, personality.bomRevisionMain) &&
                textStore_f(&fields.bomRevPcb, personality.bomRevisionPcb);
    for (uint32_t index = 0; index < BOARD_PERSONALITY_PARTS; index++) {
        fits = fits && textStore_f(&fields.part[index].name, personality.partNames[index]) &&
               textStore_f(&fields.part[index].revision, personality.partRevisions[index]);
    }
    if (!fits)
        return FALSE;
    fields.manufacturerId = static_cast<uint8_t>(personality.manufacturer);
    fields.manufacturedYear = static_cast<uint8_t>(personality.year - IMAGE_YEAR_BASE);
    fields.manufacturedMonth = static_cast<uint8_t>(personality.month);
    fields.boardType = static_cast<uint16_t>(personality.boardType);
    const uint32_t revision = personality.revisionNumber > 0 ? personality.revisionNumber - 1 : 0;
    fields.pcbRevision =
        static_cast<uint16_t>(revision | (personality.revisionFlag != 0 ? REVISION_FLAG : 0));
    fields.macAddress = personality.macAddress1;
    fields.oemIdentifier = static_cast<uint16_t>(personality.oemCode);
    fields.hwModLevel = static_cast<uint16_t>(0xFFFFu << personality.modificationLevel);
    BoardPersonalityEncode(fields, image);
    return TRUE;
}

void BoardPersonalityRecordPack(const boardPersonalityRecordT &record,
                                uint8_t packed[BOARD_PERSONALITY_RECORD_SIZE])
{
    std::memset(packed, 0, BOARD_PERSONALITY_RECORD_SIZE);
    // A text keeps its last byte for the terminator even when full.
    const auto textPut = [packed](uint32_t at, const auto &text) {
        std::memcpy(packed + at, text.data(), text.size() - 1);
    };
    UtlWirePutU32(packed + 0, record.boardType);
    UtlWirePutU32(packed + 4, record.revisionFlag);
    UtlWirePutU32(packed + 8, record.revisionNumber);
    UtlWirePutU32(packed + 12, record.modificationLevel);
    textPut(16, record.bomRevisionMain);
    textPut(19, record.bomRevisionPcb);
    for (uint32_t index = 0; index < BOARD_PERSONALITY_PARTS; index++) {
        textPut(22 + index * 10, record.partNames[index]);
        textPut(27 + index * 10, record.partRevisions[index]);
    }
    UtlWirePutU32(packed + 184, record.oemCode);
    textPut(188, record.serialNumber);
    textPut(208, record.fisNumber);
    std::memcpy(packed + 220, record.macAddress1.data(), record.macAddress1.size());
    std::memcpy(packed + 226, record.macAddress2.data(), record.macAddress2.size());
    UtlWirePutU32(packed + 232, record.manufacturer);
    UtlWirePutU32(packed + 236, record.year);
    UtlWirePutU32(packed + 240, record.month);
    UtlWirePutU32(packed + 244, record.source);
    UtlWirePutU32(packed + 248, record.imageVersion);
}
