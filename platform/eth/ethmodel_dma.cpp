// What the controllers' DMA engines share: the host's view of a physical
// address, big-endian descriptor fields, and the CRCs of the wire and of
// the address filters.
#include <array>

#include "ethmodel_int.h"

namespace {

constexpr uint32_t CRC32_REFLECTED = 0xEDB88320;

constexpr std::array<uint32_t, 256> crcTable_f = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ CRC32_REFLECTED : crc >> 1;
        table[i] = crc;
    }
    return table;
}();

uint32_t crcRun_f(uint32_t crc, const uint8_t *data, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        crc = crcTable_f[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace

uint8_t *EthModelDmaMap(uint32_t physicalAddress, uint32_t length)
{
    if (ethModel_g.host.physToVirt == nullptr)
        return nullptr;
    uintptr_t first = 0;
    uintptr_t last = 0;
    if (!ethModel_g.host.physToVirt(physicalAddress, &first))
        return nullptr;
    // The whole span must lie in the pool, not only its first byte.
    if (length > 1 && !ethModel_g.host.physToVirt(uintptr_t{physicalAddress} + length - 1, &last))
        return nullptr;
    return reinterpret_cast<uint8_t *>(first);
}

uint16_t EthModelBe16(const uint8_t *at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

uint32_t EthModelBe32(const uint8_t *at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

void EthModelBe16Put(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void EthModelBe32Put(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t EthModelFcs(const uint8_t *frame, uint32_t length)
{
    return ~crcRun_f(0xFFFFFFFF, frame, length);
}

uint32_t EthModelFilterCrc(const uint8_t *address)
{
    return crcRun_f(0xFFFFFFFF, address, 6);
}
