// The main board's personality kept in the hardware database as a
// personality image, under "BoardPersonality" and a second copy.
#include "board_pprom.h"

#include <cstring>

#include "hwdb_interface.h"
#include "os_console.h"

namespace {

constexpr char RECORD_NAME[] = "BoardPersonality";
constexpr char RECORD_COPY_NAME[] = "BoardPersonalityCopy2";

constexpr uint32_t STORE_SUCCESS = 0;
constexpr uint32_t STORE_FAILED = 1;
constexpr uint32_t STORE_NO_ARGUMENT = 2;
constexpr uint32_t STORE_NOT_FOUND = 5;
constexpr uint32_t STORE_INVALID = 6;

constexpr char TEXT_COPY_FAILED[] =
    "BoardPersonality: the copy BoardPersonalityCopy2 could not be written\r\n";

}  // namespace

uint32_t BoardPersonalityStoreRead(boardPersonalityRecordT *personality)
{
    if (personality == nullptr)
        return STORE_NO_ARGUMENT;
    // One byte more than an image, so a longer record shows as too long.
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE + 1]{};
    uint32_t length = 0;
    const hwdbStatusT status =
        HwdbIfaceRecordRead(HWDB_AREA, RECORD_NAME, image, sizeof image, &length);
    if (status == HWDB_STATUS_NOT_FOUND)
        return STORE_NOT_FOUND;
    if (status == HWDB_STATUS_TRUNCATED)
        return STORE_INVALID;
    if (status != HWDB_STATUS_SUCCESS)
        return STORE_FAILED;
    if (length != BOARD_PERSONALITY_IMAGE_SIZE || !PpromImageToPersonality(image, personality))
        return STORE_INVALID;
    return STORE_SUCCESS;
}

uint32_t BoardPersonalityStoreWrite(const boardPersonalityRecordT *personality)
{
    if (personality == nullptr)
        return STORE_NO_ARGUMENT;
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
    if (!PpromPersonalityToImage(*personality, image))
        return STORE_INVALID;
    if (HwdbIfaceRecordWrite(HWDB_AREA, RECORD_NAME, image, sizeof image) != HWDB_STATUS_SUCCESS)
        return STORE_FAILED;
    // The record is stored once the first write is, and that is what the
    // callers rely on; a lost copy is only told on the console.
    if (HwdbIfaceRecordWrite(HWDB_AREA, RECORD_COPY_NAME, image, sizeof image) !=
        HWDB_STATUS_SUCCESS)
        OsConsoleWrite(TEXT_COPY_FAILED, std::strlen(TEXT_COPY_FAILED));
    return STORE_SUCCESS;
}
