// The board generator: the flash image of a new board, built in memory and
// written whole.
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "board_directory.h"
#include "board_generator.h"
#include "board_model_flash.h"
#include "board_page_pprom.h"
#include "hwdb_server_record.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t FRAME_HEADER_MAGIC = 0x46424153;   // "FBAS"
constexpr uint32_t FRAME_TRAILER_MAGIC = 0x45414246;  // "EABF"
constexpr uint32_t FRAME_PART = BOARD_GENERATOR_FRAME_PART;
constexpr uint8_t ERASED = 0xFF;

// The fallback image header: magic "FBCH", length, version, size, CRC,
// name, date, the rest erased.
constexpr uint32_t IMAGE_MAGIC = 0x46424348;
constexpr uint16_t IMAGE_HEADER_LENGTH = BOARD_GENERATOR_FALLBACK_HEADER_SIZE;
constexpr uint8_t IMAGE_VERSION = 1;
constexpr uint32_t IMAGE_AT_LENGTH = 4;
constexpr uint32_t IMAGE_AT_VERSION = 6;
constexpr uint32_t IMAGE_AT_SIZE = 8;
constexpr uint32_t IMAGE_AT_CRC = 12;
constexpr uint32_t IMAGE_AT_NAME = 16;
constexpr uint32_t IMAGE_AT_DATE = 48;

constexpr uint8_t MANUFACTURER_ID = 1;
constexpr uint8_t MANUFACTURED_YEAR = 26;  // since 2000
constexpr uint8_t MANUFACTURED_MONTH = 1;
constexpr uint16_t HW_MOD_LEVEL_NONE = 0xFFFF;
// A locally administered, individual address: 02-xx-xx-xx-xx-00, the last
// byte left for the addresses the unit derives from it.
constexpr uint8_t MAC_LOCAL = 0x02;

// The fallback frame around the area: "FBAS" and the size in front, the
// size and "EABF" at its end.
void FrameWrite(std::vector<uint8_t> &flash, const boardGeneratorLayoutT &layout)
{
    uint8_t *header = flash.data() + layout.fallbackStart;
    uint8_t *trailer = header + layout.fallbackSize - FRAME_PART;
    UtlWirePutU32(header, FRAME_HEADER_MAGIC);
    UtlWirePutU32(header + 4, layout.fallbackSize);
    UtlWirePutU32(trailer, layout.fallbackSize);
    UtlWirePutU32(trailer + 4, FRAME_TRAILER_MAGIC);
}

// The fallback image's header and bytes at the start of the area's data.
void FallbackImageWrite(std::vector<uint8_t> &flash, const boardGeneratorLayoutT &layout,
                        const boardGeneratorFlashT &request)
{
    uint8_t *header = flash.data() + layout.fallbackStart + FRAME_PART;
    const uint32_t size = static_cast<uint32_t>(request.fallbackImage.size());
    UtlWirePutU32(header, IMAGE_MAGIC);
    UtlWirePutU16(header + IMAGE_AT_LENGTH, IMAGE_HEADER_LENGTH);
    header[IMAGE_AT_VERSION] = IMAGE_VERSION;
    UtlWirePutU32(header + IMAGE_AT_SIZE, size);
    UtlWirePutU32(header + IMAGE_AT_CRC, UtlCrc32(request.fallbackImage.data(), size));
    std::memset(header + IMAGE_AT_NAME, 0, BOARD_GENERATOR_FALLBACK_NAME_MAX);
    std::memcpy(header + IMAGE_AT_NAME, request.fallbackName.data(), request.fallbackName.size());
    const uint32_t *date = request.fallbackDate;
    if (date[0] != 0) {
        UtlWirePutU16(header + IMAGE_AT_DATE, static_cast<uint16_t>(date[0]));
        for (uint32_t field = 1; field < 6; ++field)
            header[IMAGE_AT_DATE + 1 + field] = static_cast<uint8_t>(date[field]);
    }
    std::memcpy(header + IMAGE_HEADER_LENGTH, request.fallbackImage.data(), size);
}

// Appends a live record of key at *end of the database area.
void RecordWrite(std::vector<uint8_t> &flash, const boardGeneratorLayoutT &layout, uint32_t *end,
                 const char *key, const uint8_t *value, uint32_t valueLength)
{
    uint8_t *record = flash.data() + layout.databaseStart + *end;
    std::memcpy(record + HwdbRecordValueAt(key), value, valueLength);
    HwdbRecordFrame(key, valueLength, UtlCrc32(value, valueLength), record);
    *end += HwdbRecordLength(key, valueLength);
}

}  // namespace

boardGeneratorLayoutT BoardGeneratorLayout(uint32_t fallbackSize)
{
    const uint32_t databaseStart =
        BOARD_FLASH_SIZE - BOARD_GENERATOR_RESERVED_SIZE - BOARD_GENERATOR_DATABASE_SIZE;
    return {databaseStart, databaseStart - fallbackSize, fallbackSize};
}

uint32_t BoardGeneratorFallbackSize(const boardGeneratorFlashT &request, std::string *error)
{
    const uint32_t room = BoardGeneratorLayout(0).databaseStart - BOARD_GENERATOR_FILE_SYSTEM_MIN;
    const bool image = !request.fallbackName.empty();
    if (image && (request.fallbackName.size() > BOARD_GENERATOR_FALLBACK_NAME_MAX ||
                  request.fallbackName.find('\0') != std::string::npos)) {
        *error = "the fallback image's name \"" + request.fallbackName +
                 "\" is longer than 32 characters";
        return 0;
    }
    const uint64_t needed = image ? uint64_t{2} * FRAME_PART + IMAGE_HEADER_LENGTH +
                                        request.fallbackImage.size()
                                  : 1;
    const uint64_t least = (needed + BOARD_FLASH_BLOCK_SIZE - 1) / BOARD_FLASH_BLOCK_SIZE *
                           BOARD_FLASH_BLOCK_SIZE;
    const uint64_t size = request.fallbackSize != 0 ? request.fallbackSize : least;
    if (size % BOARD_FLASH_BLOCK_SIZE != 0 || size < least || size > room) {
        *error = "a fallback area of " + std::to_string(size) + " bytes does not fit: it must be a "
                 "multiple of 131072 bytes, hold the fallback image (" +
                 std::to_string(image ? needed : 0) + " bytes with its frame) and leave " +
                 "the file system at least 2 blocks (at most " + std::to_string(room) + " bytes)";
        return 0;
    }
    return static_cast<uint32_t>(size);
}

bool BoardGeneratorFallbackFind(boardGeneratorReadT read, void *context,
                                boardGeneratorLayoutT *layout)
{
    const uint32_t databaseStart = BoardGeneratorLayout(0).databaseStart;
    uint8_t trailer[FRAME_PART];
    uint8_t header[FRAME_PART];
    if (!read(context, databaseStart - FRAME_PART, trailer, FRAME_PART))
        return false;
    const uint32_t size = UtlWireGetU32(trailer);
    if (UtlWireGetU32(trailer + 4) != FRAME_TRAILER_MAGIC || size == 0 ||
        size % BOARD_FLASH_BLOCK_SIZE != 0 || size > databaseStart - BOARD_GENERATOR_FILE_SYSTEM_MIN ||
        !read(context, databaseStart - size, header, FRAME_PART) ||
        UtlWireGetU32(header) != FRAME_HEADER_MAGIC || UtlWireGetU32(header + 4) != size)
        return false;
    *layout = BoardGeneratorLayout(size);
    return true;
}

bool BoardGeneratorFallbackImageRead(boardGeneratorReadT read, void *context,
                                     const boardGeneratorLayoutT &layout, std::string *name,
                                     std::vector<uint8_t> *image, std::string *error)
{
    uint8_t header[IMAGE_HEADER_LENGTH];
    const uint32_t data = layout.fallbackStart + FRAME_PART;
    const uint32_t capacity = layout.fallbackSize - 2 * FRAME_PART - IMAGE_HEADER_LENGTH;
    if (!read(context, data, header, sizeof header)) {
        *error = "the fallback image's header cannot be read";
        return false;
    }
    const uint32_t size = UtlWireGetU32(header + IMAGE_AT_SIZE);
    if (UtlWireGetU32(header) != IMAGE_MAGIC || header[IMAGE_AT_VERSION] != IMAGE_VERSION ||
        size > capacity) {
        *error = "the fallback area holds no image";
        return false;
    }
    image->resize(size);
    if (!read(context, data + IMAGE_HEADER_LENGTH, image->data(), size) ||
        UtlCrc32(image->data(), size) != UtlWireGetU32(header + IMAGE_AT_CRC)) {
        *error = "the fallback image is damaged (its CRC does not match)";
        return false;
    }
    const char *stored = reinterpret_cast<const char *>(header + IMAGE_AT_NAME);
    name->assign(stored, strnlen(stored, BOARD_GENERATOR_FALLBACK_NAME_MAX));
    return true;
}

// The number the unit's serial and MAC address derive from.
static uint32_t UnitHash(const std::string &unitId)
{
    return UtlCrc32(reinterpret_cast<const uint8_t *>(unitId.data()),
                    static_cast<uint32_t>(unitId.size()));
}

std::string BoardGeneratorSerial(const std::string &unitId)
{
    return std::to_string(UnitHash(unitId));
}

boardPersonalityImageT BoardGeneratorPersonality(uint32_t mainBoardType, const std::string &unitId)
{
    const uint32_t hash = UnitHash(unitId);
    boardPersonalityImageT image{};
    image.version = BOARD_PERSONALITY_VERSION;
    image.magic = BOARD_PERSONALITY_MAGIC;
    const std::string serial = BoardGeneratorSerial(unitId);
    std::memcpy(image.serialNumber.data(), serial.data(), serial.size());
    image.manufacturerId = MANUFACTURER_ID;
    image.manufacturedYear = MANUFACTURED_YEAR;
    image.manufacturedMonth = MANUFACTURED_MONTH;
    image.boardType = static_cast<uint16_t>(mainBoardType);
    image.macAddress[0] = MAC_LOCAL;
    UtlWirePutU32(image.macAddress.data() + 1, hash);
    image.bomRevPcb = {'0', '1'};
    image.bomRevMain = {'0', '1'};
    image.hwModLevel = HW_MOD_LEVEL_NONE;
    return image;
}

bool BoardGeneratorFlashWrite(const std::string &path, const boardGeneratorFlashT &request,
                              std::string *error)
{
    if (request.mainBoardType > UINT16_MAX) {
        *error = "board type " + std::to_string(request.mainBoardType) +
                 " does not fit the personality";
        return false;
    }
    const uint32_t fallbackSize = BoardGeneratorFallbackSize(request, error);
    if (fallbackSize == 0)
        return false;
    const boardGeneratorLayoutT layout = BoardGeneratorLayout(fallbackSize);
    std::vector<uint8_t> flash(BOARD_FLASH_SIZE, ERASED);
    FrameWrite(flash, layout);
    if (!request.fallbackName.empty())
        FallbackImageWrite(flash, layout, request);
    uint8_t personality[BOARD_PERSONALITY_IMAGE_SIZE];
    BoardPersonalityEncode(BoardGeneratorPersonality(request.mainBoardType, request.unitId),
                           personality);
    uint32_t end = 0;
    for (const char *key : {BOARD_GENERATOR_PERSONALITY_KEY, BOARD_GENERATOR_PERSONALITY_COPY_KEY})
        RecordWrite(flash, layout, &end, key, personality, sizeof personality);
    return BoardFileReplace(path, flash.data(), flash.size(), error);
}

// Gives the board its main 1-Wire PPROM when it has none yet, with the
// main board's type and the serial number of its personality records.
static bool MainPpromProvision(const std::string &directory, const boardGeneratorFlashT &request,
                               std::string *error)
{
    const std::string path = BoardPpromPath(directory, BOARD_PPROM_MAIN);
    std::error_code status;
    if (std::filesystem::exists(path, status))
        return true;
    if (!BoardDirectoryMake(directory + "/" + BOARD_PPROM_DIRECTORY, error))
        return false;
    return BoardPpromOneWireFileWrite(path, request.mainBoardType,
                                      BoardGeneratorSerial(request.unitId), error);
}

bool BoardGeneratorProvision(const std::string &directory, const boardGeneratorFlashT &request,
                             bool *made, std::string *error)
{
    *made = false;
    if (!MainPpromProvision(directory, request, error))
        return false;
    const std::string path = directory + "/" + BOARD_FLASH_FILE_NAME;
    std::error_code status;
    if (std::filesystem::exists(path, status))
        return true;
    if (status) {
        *error = path + ": " + status.message();
        return false;
    }
    if (!BoardGeneratorFlashWrite(path, request, error))
        return false;
    *made = true;
    return true;
}
