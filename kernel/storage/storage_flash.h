// The flash areas of the storage servers (the fallback area and the
// hardware-database area), each kept as a file of the unit's board
// directory until the servers run on the simulated flash. The file holds
// the programmed beginning of the area: every byte past its end reads as
// erased flash (0xFF), and erasing shortens the file.
//
// Every operation stays inside the area (a range that leaves it fails) and
// reports failure as FALSE, with nothing written beyond the bytes it names.
#pragma once

#include "utl_types.h"

inline constexpr uint8_t STORAGE_FLASH_ERASED_BYTE = 0xFF;
inline constexpr uint32_t STORAGE_FLASH_ERASED_WORD = 0xFFFFFFFF;

struct storageFlashAreaT {
    const char *fileName; // in the board directory
    uint32_t size;        // bytes
};

BOOL StorageFlashRead(const storageFlashAreaT *area, uint32_t offset, void *buffer,
                      uint32_t length);
BOOL StorageFlashWrite(const storageFlashAreaT *area, uint32_t offset, const void *data,
                       uint32_t length);
// A big-endian 32-bit word at offset.
BOOL StorageFlashWordRead(const storageFlashAreaT *area, uint32_t offset, uint32_t *value);
BOOL StorageFlashWordWrite(const storageFlashAreaT *area, uint32_t offset, uint32_t value);
// Erases everything from offset to the end of the area (0: the whole area).
BOOL StorageFlashEraseFrom(const storageFlashAreaT *area, uint32_t offset);
// Replaces the whole area by length bytes of image followed by erased
// bytes: either all of it happens or the area keeps its old content.
BOOL StorageFlashReplace(const storageFlashAreaT *area, const uint8_t *image, uint32_t length);

