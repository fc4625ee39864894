// Byte-order and memory helpers.
#include <cstddef>
#include <cstring>

#include "mono.h"
#include "utlstr.h"

// A chain block is a pool buffer's user area: its next link is the pool's chain word.
static_assert(offsetof(utlBufferBlockT, next) == MONO_APP_BUFFER_CHAIN_OFFSET);

static constexpr uint32_t UTL_STR_WORD = 4;

static uint8_t utlStrUpperByte_f(uint8_t byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// ---------------------------------------------------------------- byte order

void utlBytesPutU16(uint8_t *destination, uint16_t value)
{
    destination[0] = static_cast<uint8_t>(value >> 8);
    destination[1] = static_cast<uint8_t>(value);
}

void utlBytesPutU32(uint8_t *destination, uint32_t value)
{
    destination[0] = static_cast<uint8_t>(value >> 24);
    destination[1] = static_cast<uint8_t>(value >> 16);
    destination[2] = static_cast<uint8_t>(value >> 8);
    destination[3] = static_cast<uint8_t>(value);
}

void utlBytesGetU16(const uint8_t *source, uint16_t *value)
{
    *value = static_cast<uint16_t>(source[0] << 8 | source[1]);
}

void utlBytesGetU32(const uint8_t *source, uint32_t *value)
{
    *value = static_cast<uint32_t>(source[0]) << 24 | static_cast<uint32_t>(source[1]) << 16 |
             static_cast<uint32_t>(source[2]) << 8 | source[3];
}

uint16_t utlSwap16(uint16_t value)
{
    return static_cast<uint16_t>(value << 8 | value >> 8);
}

uint32_t utlSwap32(uint32_t value)
{
    return value << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24;
}

// ---------------------------------------------------------------- memory

void *utlMemZero(void *start, uint32_t length)
{
    return utlMemSet(start, 0, length);
}

void *utlMemSet(void *destination, uint8_t value, uint32_t length)
{
    auto *bytes = static_cast<uint8_t *>(destination);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = value;
    return destination;
}

void *utlMemFill(void *destination, uint32_t value, uint32_t length)
{
    return utlMemSet(destination, static_cast<uint8_t>(value), length);
}

void *utlMemCpy(void *destination, const void *source, uint32_t length)
{
    auto *to = static_cast<uint8_t *>(destination);
    const auto *from = static_cast<const uint8_t *>(source);
    for (uint32_t i = 0; i < length; i++)
        to[i] = from[i];
    return destination;
}

// Bytes until the source is word-aligned, then whole words, then the rest.
void *utlMemCopy(void *destination, const void *source, uint32_t length)
{
    if (destination == source)
        return destination;
    auto *to = static_cast<uint8_t *>(destination);
    const auto *from = static_cast<const uint8_t *>(source);
    while (length > 0 && reinterpret_cast<uintptr_t>(from) % UTL_STR_WORD != 0) {
        *to++ = *from++;
        length--;
    }
    for (; length >= UTL_STR_WORD; length -= UTL_STR_WORD) {
        std::memcpy(to, from, UTL_STR_WORD);
        to += UTL_STR_WORD;
        from += UTL_STR_WORD;
    }
    while (length-- > 0)
        *to++ = *from++;
    return destination;
}

void *utlMemMove(void *destination, const void *source, uint32_t length)
{
    auto *to = static_cast<uint8_t *>(destination);
    const auto *from = static_cast<const uint8_t *>(source);
    if (to < from) {
        for (uint32_t i = 0; i < length; i++)
            to[i] = from[i];
    } else if (to > from) {
        for (uint32_t i = length; i > 0; i--)
            to[i - 1] = from[i - 1];
    }
    return destination;
}

int32_t utlMemCmp(const void *a, const void *b, uint32_t length)
{
    const auto *x = static_cast<const uint8_t *>(a);
    const auto *y = static_cast<const uint8_t *>(b);
    for (uint32_t i = 0; i < length; i++) {
        if (x[i] != y[i])
            return static_cast<int32_t>(x[i]) - y[i];
    }
    return 0;
}

int32_t utlMemCompare(const void *a, const void *b, uint32_t length)
{
    return utlMemCmp(a, b, length);
}

int32_t utlMemCaseCmp(const void *a, const void *b, uint32_t length)
{
    const auto *x = static_cast<const uint8_t *>(a);
    const auto *y = static_cast<const uint8_t *>(b);
    for (uint32_t i = 0; i < length; i++) {
        if (utlStrUpperByte_f(x[i]) != utlStrUpperByte_f(y[i]))
            return static_cast<int32_t>(x[i]) - y[i];
    }
    return 0;
}

uint32_t utlMemIsAll(const void *bytes, uint32_t value, uint32_t length)
{
    const auto *x = static_cast<const uint8_t *>(bytes);
    for (uint32_t i = 0; i < length; i++) {
        if (x[i] != static_cast<uint8_t>(value))
            return 0;
    }
    return 1;
}

uint32_t utlBufferChainCopy(const utlBufferBlockT *first, uint8_t *destination)
{
    uint32_t written = 0;
    for (const utlBufferBlockT *block = first; block != nullptr; block = block->next) {
        utlMemCpy(destination + written, block->data, block->length);
        written += block->length;
    }
    return written;
}
