// Wire images of the fallback handle and the information record: big-endian
// words, the name field as it stands, zero padding.
#include <cstring>

#include "fallback_interface_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t WORD_SIZE = 4;
constexpr uint32_t INFO_WORD_COUNT = 8;
constexpr uint32_t INFO_NAME_AT = INFO_WORD_COUNT * WORD_SIZE;

}  // namespace

void FallbackHandleEncode(const fallbackHandleT *handle, uint8_t *image)
{
    UtlWirePutU32(image, handle->tag);
    UtlWirePutU32(image + WORD_SIZE, handle->number);
}

void FallbackHandleDecode(const uint8_t *image, fallbackHandleT *handle)
{
    handle->tag = UtlWireGetU32(image);
    handle->number = UtlWireGetU32(image + WORD_SIZE);
}

void FallbackInfoEncode(const fallbackInfoT *info, uint8_t *image)
{
    const uint32_t words[INFO_WORD_COUNT] = {info->present, info->size, info->year,   info->month,
                                             info->day,     info->hour, info->minute, info->second};
    for (uint32_t index = 0; index < INFO_WORD_COUNT; ++index)
        UtlWirePutU32(image + index * WORD_SIZE, words[index]);
    std::memset(image + INFO_NAME_AT, 0, FALLBACK_INFO_SIZE - INFO_NAME_AT);
    std::memcpy(image + INFO_NAME_AT, info->name, FALLBACK_NAME_SIZE);
    image[INFO_NAME_AT + FALLBACK_NAME_LENGTH] = '\0';
}

void FallbackInfoDecode(const uint8_t *image, fallbackInfoT *info)
{
    uint32_t *const words[INFO_WORD_COUNT] = {&info->present, &info->size,  &info->year,
                                              &info->month,   &info->day,   &info->hour,
                                              &info->minute,  &info->second};
    for (uint32_t index = 0; index < INFO_WORD_COUNT; ++index)
        *words[index] = UtlWireGetU32(image + index * WORD_SIZE);
    std::memcpy(info->name, image + INFO_NAME_AT, FALLBACK_NAME_SIZE);
    info->name[FALLBACK_NAME_LENGTH] = '\0';
}
