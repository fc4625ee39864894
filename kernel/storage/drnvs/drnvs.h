// The NVS driver: the board's battery-backed NVS as the FAT layer's drive
// "nvs", a disk of 512-byte sectors. Behind a 40-byte header that records
// the geometry, each sector is stored as its 512 data bytes followed by a
// big-endian 16-bit checksum (the sum of the data's big-endian 16-bit words).
// Every access to the NVS is a single-byte bus access.
//
// Only the file-system service thread calls the driver; it takes no locks.
#pragma once

#include <cstdint>

#include "utl_types.h"

// The NVS configuration record the file server builds from the board's NVS
// component record.
struct nvsConfig {
    uint32_t configSize;      // bytes of the record, at least NVS_CONFIG_SIZE
    uint32_t configVersion;   // NVS_CONFIG_VERSION
    uint32_t nvsBaseAddress;  // bus address of the NVS memory
    uint32_t nvsTotalSize;    // bytes of NVS memory
    uint32_t nvsEnabled;      // NVS_ENABLED
};

inline constexpr uint32_t NVS_CONFIG_SIZE = 20;
inline constexpr uint32_t NVS_CONFIG_VERSION = 1;
inline constexpr uint32_t NVS_ENABLED = 1;

// The signature of the NVS header, also the "nvs" drive entry's word.
inline constexpr uint32_t NVS_SIGNATURE = 0x5A3C0002;
inline constexpr uint32_t NVS_HEADER_SIZE = 40;
inline constexpr uint32_t NVS_SECTOR_DATA_SIZE = 512;
inline constexpr uint32_t NVS_SECTOR_RECORD_SIZE = 514;

// Device-control codes the driver acts on (others answer 0 and do nothing)
// and the drive flags its warm start sets.
inline constexpr int32_t NVS_CONTROL_WARM_START = 1;
inline constexpr int32_t NVS_CONTROL_FORMAT = 4;
inline constexpr int32_t NVS_CONTROL_GEOMETRY = 5;
inline constexpr uint32_t NVS_DRIVE_VALID = 0x01;
inline constexpr uint32_t NVS_DRIVE_NEEDS_FORMAT = 0x100;
// The geometry record a geometry request fills: 18 32-bit words, of which
// the driver sets heads, cylinders and sectors per track and clears the rest.
inline constexpr uint32_t NVS_GEOMETRY_RECORD_SIZE = 72;

// Reads a configuration record of length bytes (big-endian words, as the
// unit information keeps it); FALSE when fewer than NVS_CONFIG_SIZE.
BOOL nvsConfigDecode(const uint8_t *bytes, uint32_t length, nvsConfig *config);

// Starts the driver on the NVS the record describes; with checkOption set,
// the warm start's check of every sector prints each one that does not
// match its checksum (each read compares the checksum either way). 0
// on success; 1, with the driver not initialised, when the record is null,
// shorter than NVS_CONFIG_SIZE, of another version, not enabled, too small
// for one sector or reaching past the end of the bus.
int32_t nvsInitialise(const nvsConfig *config, BOOL checkOption);

// Finds the flags word of a drive's entry in the FAT layer's drive table;
// null when the drive has no entry.
using nvsDriveFlagsFindT = uint32_t *(*)(int32_t driveNumber);
// Sets how the driver reaches its drive entry (the start-up installs it
// before mounting the drives); until then every device-control request
// answers -1.
void nvsDriveFlagsFindSet(nvsDriveFlagsFindT find);

// The FAT layer's sector input/output for the drive: reads (reading true)
// or writes count sectors from the first into or out of buffer (count x 512
// bytes). True on success and for a count of 0; false when the driver is
// not initialised, the run goes past the last sector (nothing touched) or
// a sector read does not match its checksum (the mismatch printed, the
// data delivered, the run's other sectors still read).
bool nvsIo(int32_t driveNumber, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading);

// The FAT layer's device control for the drive:
//   NVS_CONTROL_WARM_START  sets the entry's NVS_DRIVE_VALID, and also
//                           NVS_DRIVE_NEEDS_FORMAT when the stored header is
//                           blank (all zeros or all ones) or sector 0 fails
//                           its checksum; any other header that differs from
//                           the one the configuration gives is rewritten,
//                           keeping every sector, and said at the console;
//                           every sector is checked and those that do not
//                           match their checksums are counted at the
//                           console (their reads fail, the others serve);
//   NVS_CONTROL_FORMAT      writes every sector as zeros with its checksum,
//                           then the header; -1 when the header does not
//                           read back;
//   NVS_CONTROL_GEOMETRY    fills the geometry record argument points to.
// 0 on success; -1 when the driver is not initialised, the drive has no
// entry, or a geometry request has no record.
int32_t nvsDeviceControl(int32_t driveNumber, int32_t code, void *argument);

// The configured NVS memory for the memory test: its bus address and size.
// FALSE when the driver is not initialised.
BOOL nvsMemoryGet(uint32_t *baseAddress, uint32_t *totalSize);
