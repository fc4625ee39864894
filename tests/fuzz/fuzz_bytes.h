// An exact-size heap copy of some of a fuzz input's bytes, for a decoder
// that must read nothing past them: AddressSanitizer reports any such read.
// Unlike an empty std::vector's null data(), the copy of no bytes still has
// an address of its own, as a received frame always has, so a decoder may
// do its bounds arithmetic on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

inline std::unique_ptr<uint8_t[]> fuzzBytesCopy(const uint8_t *data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    if (size != 0)
        std::memcpy(copy.get(), data, size);
    return copy;
}
