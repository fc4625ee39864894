// Little-endian fields of the records FAT keeps on its media.
#include "fat_int.h"

uint16_t fatGet16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t fatGet32(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void fatPut16(uint8_t *bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void fatPut32(uint8_t *bytes, uint32_t value)
{
    fatPut16(bytes, value);
    fatPut16(bytes + 2, value >> 16);
}
