// Shared by the NVS driver's files: the driver's state, the header and the
// sector records.
#pragma once

#include <array>

#include "drnvs.h"

inline constexpr uint32_t NVS_HEADER_VERSION = 1;
inline constexpr uint32_t NVS_HEADER_WORDS = NVS_HEADER_SIZE / 4;
// Bytes of sector records one head holds at most: 1023 cylinders of one
// sector each.
inline constexpr uint32_t NVS_HEAD_CAPACITY = 1023 * NVS_SECTOR_RECORD_SIZE;
inline constexpr uint32_t NVS_SECTORS_PER_TRACK = 1;

// The console text of a sector whose checksum does not match.
inline constexpr char NVS_CHECKSUM_ERROR_TEXT[] =
    "\r\n [NVS] Block %u sector %u addr %Xh: Data csum %Xh, NVS csum %Xh\r\n";

struct drnvsStateT {
    BOOL initialised;
    nvsConfig config;
    uint32_t baseAddress;
    uint32_t sectorZeroAddress;  // base + the header
    uint32_t heads;
    uint32_t cylinders;
    uint32_t sectorCount;
    // The header the configuration gives, as stored (big-endian words).
    std::array<uint8_t, NVS_HEADER_SIZE> expectedHeader;
    BOOL checkOption;
    nvsDriveFlagsFindT driveFlagsFind;
};

// The one NVS of the system.
drnvsStateT &drnvsState();

// Stores 512 bytes as sector n's record with their checksum.
void drnvsSectorWrite(uint32_t sector, const uint8_t *data);
