// Wire images of the fallback handle and the information record: big-endian
// words, the name field as it stands, zero padding.
#include <cstring>

#include "fallback_interface_int.h"

namespace {

constexpr uint32_t WORD_SIZE = 4;
constexpr uint32_t INFO_WORD_COUNT = 8;
constexpr uint32_t INFO_NAME_AT = INFO_WORD_COUNT * WORD_SIZE;

void WordPut(uint8_t *at, uint32_t value)
{
    for (uint32_t index = WORD_SIZE; index-- > 0; value >>= 8)
        at[index] = static_cast<uint8_t>(value);
}

uint32_t WordGet(const uint8_t *at)
{
    uint32_t value = 0;
    for (uint32_t index = 0; index < WORD_SIZE; ++index)
        value = value << 8 | at[index];
    return value;
}

}  // namespace

void FallbackHandleEncode(const fallbackHandleT *handle, uint8_t *image)
{
    WordPut(image, handle->tag);
    WordPut(image + WORD_SIZE, handle->number);
}

void FallbackHandleDecode(const uint8_t *image, fallbackHandleT *handle)
{
    handle->tag = WordGet(image);
    handle->number = WordGet(image + WORD_SIZE);
}

void FallbackInfoEncode(const fallbackInfoT *info, uint8_t *image)
{
    const uint32_t words[INFO_WORD_COUNT] = {info->present, info->size, info->year,   info->month,
                                             info->day,     info->hour, info->minute, info->second};
    for (uint32_t index = 0; index < INFO_WORD_COUNT; ++index)
        WordPut(image + index * WORD_SIZE, words[index]);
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
        *words[index] = WordGet(image + index * WORD_SIZE);
    std::memcpy(info->name, image + INFO_NAME_AT, FALLBACK_NAME_SIZE);
    info->name[FALLBACK_NAME_LENGTH] = '\0';
}
