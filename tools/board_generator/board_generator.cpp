// The board generator: the flash image of a new board, built in memory and
// written whole.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "board_directory.h"
#include "board_generator.h"
#include "board_model_flash.h"
#include "hwdb_server_record.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t FRAME_HEADER_MAGIC = 0x46424153;   // "FBAS"
constexpr uint32_t FRAME_TRAILER_MAGIC = 0x45414246;  // "EABF"
constexpr uint32_t FRAME_PART = 8;
constexpr uint8_t ERASED = 0xFF;

constexpr uint8_t MANUFACTURER_ID = 1;
constexpr uint8_t MANUFACTURED_YEAR = 26;  // since 2000
constexpr uint8_t MANUFACTURED_MONTH = 1;
constexpr uint16_t HW_MOD_LEVEL_NONE = 0xFFFF;
// A locally administered, individual address: 02-xx-xx-xx-xx-00, the last
// byte left for the addresses the unit derives from it.
constexpr uint8_t MAC_LOCAL = 0x02;
constexpr char SERIAL_FORMAT[] = "QLN%010u";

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

boardGeneratorLayoutT BoardGeneratorLayout()
{
    const uint32_t databaseStart =
        BOARD_FLASH_SIZE - BOARD_GENERATOR_RESERVED_SIZE - BOARD_GENERATOR_DATABASE_SIZE;
    return {databaseStart, databaseStart - BOARD_FLASH_BLOCK_SIZE, BOARD_FLASH_BLOCK_SIZE};
}

boardPersonalityImageT BoardGeneratorPersonality(uint32_t mainBoardType, const std::string &unitId)
{
    const uint32_t hash =
        UtlCrc32(reinterpret_cast<const uint8_t *>(unitId.data()), static_cast<uint32_t>(unitId.size()));
    boardPersonalityImageT image{};
    image.version = BOARD_PERSONALITY_VERSION;
    image.magic = BOARD_PERSONALITY_MAGIC;
    char serial[BOARD_PERSONALITY_SERIAL_SIZE + 1];
    std::snprintf(serial, sizeof serial, SERIAL_FORMAT, hash);
    std::memcpy(image.serialNumber.data(), serial, std::strlen(serial));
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

bool BoardGeneratorFlashWrite(const std::string &path, uint32_t mainBoardType,
                              const std::string &unitId, std::string *error)
{
    if (mainBoardType > UINT16_MAX) {
        *error = "board type " + std::to_string(mainBoardType) + " does not fit the personality";
        return false;
    }
    const boardGeneratorLayoutT layout = BoardGeneratorLayout();
    std::vector<uint8_t> flash(BOARD_FLASH_SIZE, ERASED);
    FrameWrite(flash, layout);
    uint8_t personality[BOARD_PERSONALITY_IMAGE_SIZE];
    BoardPersonalityEncode(BoardGeneratorPersonality(mainBoardType, unitId), personality);
    uint32_t end = 0;
    for (const char *key : {BOARD_GENERATOR_PERSONALITY_KEY, BOARD_GENERATOR_PERSONALITY_COPY_KEY})
        RecordWrite(flash, layout, &end, key, personality, sizeof personality);
    return BoardFileReplace(path, flash.data(), flash.size(), error);
}

bool BoardGeneratorProvision(const std::string &directory, uint32_t mainBoardType,
                             const std::string &unitId, bool *made, std::string *error)
{
    *made = false;
    const std::string path = directory + "/" + BOARD_FLASH_FILE_NAME;
    std::error_code status;
    if (std::filesystem::exists(path, status))
        return true;
    if (status) {
        *error = path + ": " + status.message();
        return false;
    }
    if (!BoardGeneratorFlashWrite(path, mainBoardType, unitId, error))
        return false;
    *made = true;
    return true;
}
