// The NVS layout a total size gives: its geometry and the 40-byte header
// that records it. Header-only, so the driver and the host tools that make
// NVS images compose the very same bytes.
#pragma once

#include <array>
#include <cstdint>

#include "drnvs.h"
#include "utl_wire.h"

inline constexpr uint32_t NVS_HEADER_VERSION = 1;
inline constexpr uint32_t NVS_HEADER_WORDS = NVS_HEADER_SIZE / 4;
// Bytes of sector records one head holds at most: 1023 cylinders of one
// sector each.
inline constexpr uint32_t NVS_HEAD_CAPACITY = 1023 * NVS_SECTOR_RECORD_SIZE;
inline constexpr uint32_t NVS_SECTORS_PER_TRACK = 1;

struct nvsGeometryT {
    uint32_t heads;
    uint32_t cylinders;
    uint32_t sectorCount;  // heads x cylinders, one sector per track
};

using nvsHeaderT = std::array<uint8_t, NVS_HEADER_SIZE>;

// The geometry of totalSize bytes of NVS: as many heads of at most 1023
// cylinders as the sector records need, one sector per track. totalSize
// must hold the header and at least one sector record.
inline constexpr nvsGeometryT nvsGeometryOf(uint32_t totalSize)
{
    const uint32_t recordBytes = totalSize - NVS_HEADER_SIZE;
    nvsGeometryT geometry{};
    geometry.heads = (recordBytes + NVS_HEAD_CAPACITY - 1) / NVS_HEAD_CAPACITY;
    geometry.cylinders = recordBytes / (geometry.heads * NVS_SECTOR_RECORD_SIZE);
    geometry.sectorCount = geometry.heads * geometry.cylinders;
    return geometry;
}

// The header of totalSize bytes of NVS, as stored (big-endian words).
inline nvsHeaderT nvsHeaderOf(uint32_t totalSize)
{
    const nvsGeometryT geometry = nvsGeometryOf(totalSize);
    const std::array<uint32_t, NVS_HEADER_WORDS> words{
        NVS_SIGNATURE,        NVS_HEADER_VERSION,     totalSize,
        NVS_HEADER_SIZE,      NVS_SECTOR_RECORD_SIZE, NVS_SECTOR_DATA_SIZE,
        geometry.sectorCount, geometry.heads,         geometry.cylinders,
        NVS_SECTORS_PER_TRACK};
    nvsHeaderT header{};
    for (uint32_t index = 0; index < NVS_HEADER_WORDS; index++)
        UtlWirePutU32(&header[index * 4], words[index]);
    return header;
}
