// What the controllers' DMA engines share: the host's view of a physical
// address, their accesses to descriptors (big-endian) and buffers, and the
// CRCs of the wire and of the address filters.
#include <array>
#include <vector>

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

// The DMA engines are no CPU threads: what they read and write in the pool
// is ordered by the descriptors' ownership bits, as on the real bus, not by
// locks, so the thread sanitizer does not check their accesses (it checks
// the driver's threads against each other all the same).
#define ETH_MODEL_DMA __attribute__((no_sanitize("thread")))

ETH_MODEL_DMA uint16_t EthModelDmaLoad16(const uint8_t *at)
{
    const volatile uint8_t *bytes = at;
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

ETH_MODEL_DMA uint32_t EthModelDmaLoad32(const uint8_t *at)
{
    const volatile uint8_t *bytes = at;
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

ETH_MODEL_DMA void EthModelDmaStore16(uint8_t *at, uint16_t value)
{
    volatile uint8_t *bytes = at;
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

ETH_MODEL_DMA void EthModelDmaCopyIn(std::vector<uint8_t> *to, const uint8_t *from, uint32_t length)
{
    const volatile uint8_t *bytes = from;
    const size_t at = to->size();
    to->resize(at + length);
    for (uint32_t i = 0; i < length; ++i)
        (*to)[at + i] = bytes[i];
}

ETH_MODEL_DMA void EthModelDmaCopyOut(uint8_t *to, const std::vector<uint8_t> &from)
{
    volatile uint8_t *bytes = to;
    for (size_t i = 0; i < from.size(); ++i)
        bytes[i] = from[i];
}

uint32_t EthModelFcs(const uint8_t *frame, uint32_t length)
{
    return ~crcRun_f(0xFFFFFFFF, frame, length);
}

uint32_t EthModelFilterCrc(const uint8_t *address)
{
    return crcRun_f(0xFFFFFFFF, address, 6);
}
