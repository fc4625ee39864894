// Shared by the NVS driver's files: the driver's state, the header and the
// sector records.
#pragma once

#include <array>

#include "drnvs.h"
#include "drnvs_header.h"

// The console text of a sector whose checksum does not match.
inline constexpr char NVS_CHECKSUM_ERROR_TEXT[] =
    "\r\n [NVS] Block %u sector %u addr %Xh: Data csum %Xh, NVS csum %Xh\r\n";
// What the warm start found and did, at the console.
inline constexpr char NVS_HEADER_REBUILT_TEXT[] =
    "\r\n [NVS] Header damaged (%u of %u bytes differ): rebuilt from the board's geometry, "
    "sectors kept\r\n";
inline constexpr char NVS_BOOT_SECTOR_LOST_TEXT[] =
    "\r\n [NVS] Sector 0 does not match its checksum: the volume cannot be read and is "
    "formatted\r\n";
inline constexpr char NVS_SECTORS_DAMAGED_TEXT[] =
    "\r\n [NVS] %u of %u sectors do not match their checksums (the first is sector %u): "
    "their reads fail, the other sectors are kept\r\n";

struct drnvsStateT {
    BOOL initialised;
    nvsConfig config;
    uint32_t baseAddress;
    uint32_t sectorZeroAddress;  // base + the header
    uint32_t heads;
    uint32_t cylinders;
    uint32_t sectorCount;
    // The header the configuration gives, as stored (big-endian words).
    nvsHeaderT expectedHeader;
    BOOL checkOption;
    nvsDriveFlagsFindT driveFlagsFind;
};

// The one NVS of the system.
drnvsStateT &drnvsState();

// Stores 512 bytes as sector n's record with their checksum.
void drnvsSectorWrite(uint32_t sector, const uint8_t *data);
// Copies sector n's 512 bytes out; FALSE, with the mismatch printed, when
// they do not match the stored checksum (the data is delivered all the
// same).
BOOL drnvsSectorRead(uint32_t sector, uint8_t *data);
// TRUE when sector n's data matches its stored checksum; prints nothing.
BOOL drnvsSectorIntact(uint32_t sector);
