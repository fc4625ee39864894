// The flash translation layer: the "flash" drive's sector input/output and
// device control over the flash driver's block interface. The mapping is
// the identity: sector n lives at byte n x 512 of the file-system area, so
// the area is a plain FAT image. Reads go through the flash access window;
// writes go into a one-block write-back cache that reaches the flash when a
// write moves to another block and on fatFtlFlush(), which the FAT layer's
// flush request (a file flushed or closed, a directory changed, the drive
// flushed) runs.
//
// A block reaches the flash through the journal (fat_journal.h): the new
// block whole to the journal with its commit record, then erase and program
// in place, then the record marked done; the warm start completes a rewrite
// a power cut interrupted. A cut at any point leaves the block as it was or
// as it was to be, never erased; changes still in the cache are lost.
//
// The layer reaches the flash only through the operations table the
// start-up installs (the platform does not call the kernel's driver).
// One thread only enters it, so it takes no locks.
#pragma once

#include <cstdint>

// What the translation layer learns of the file-system area.
struct fatFtlGeometryT {
    uint32_t blockCount;
    uint32_t blockSize;   // erase-block bytes, a multiple of the sector size
    uint32_t windowSize;  // bytes visible through one window position
    uint32_t journalSize; // bytes of the journal, at least fatJournalSize(blockSize)
};

// The flash operations the layer works through; each answers 0 on
// success, -1 on failure, as the flash driver's block interface does.
struct fatFtlOperationsT {
    int32_t (*geometryGet)(fatFtlGeometryT *geometry);
    // Selects the window of a block's segment (segment x windowSize bytes
    // into the block) and returns the bus address of its first byte; 0 on
    // failure.
    uint32_t (*windowMap)(uint32_t block, uint32_t segment);
    int32_t (*blockErase)(uint32_t block);
    // Programs count bytes at a bus address of the window mapped last.
    int32_t (*dataProgram)(uint32_t address, const uint8_t *source, uint32_t count);
    // Copies count bytes from a bus address of the window mapped last.
    void (*windowRead)(uint32_t address, uint8_t *destination, uint32_t count);
    // The journal, outside the file-system area; offsets count from its
    // start. The erase erases all of it.
    int32_t (*journalErase)();
    int32_t (*journalProgram)(uint32_t offset, const uint8_t *source, uint32_t count);
    int32_t (*journalRead)(uint32_t offset, uint8_t *destination, uint32_t count);
    // Optional: called with true before a block rewrite and false after it,
    // so that a power-off waits for the rewrite in progress.
    void (*rewriteHold)(bool held);
};

// Installs the operations (copied) and forgets the cache and the geometry;
// the drive then needs a warm start. FALSE when an operation is missing.
bool fatFtlInstall(const fatFtlOperationsT &operations);

// The drive's sector input/output (fatIoFunctionT): false before a warm
// start, for a run past the last sector (nothing touched) or when the flash
// fails; a count of 0 is true.
bool fatFtlIo(int32_t driveNumber, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading);

// The drive's device control (fatIoctlFunctionT):
//   FAT_IOCTL_WARM_START  learns the geometry (-1 when there is no block or
//                         too small a journal), completes an interrupted
//                         rewrite (-1 when that fails), sets the entry's FAT_DRIVE_VALID and, when
//                         sector 0 holds no FAT boot sector,
//                         FAT_DRIVE_NEEDS_FORMAT;
//   FAT_IOCTL_GEOMETRY    fills the fatGeometryT the argument points to:
//                         one head, a cylinder per block, a track per block;
//   FAT_IOCTL_FORMAT      writes the cache back (the volume format writes
//                         the sectors it needs);
//   others                answer 0.
// -1 before a warm start (but for the warm start itself) or on a failure.
int32_t fatFtlIoctl(int32_t driveNumber, int32_t code, void *argument);

// Writes the cached block back to the flash when it changed; true when
// nothing was pending or it was written. The cache stays valid either way.
bool fatFtlFlush();

// True, with the block, when the last warm start completed a rewrite that
// a power cut had interrupted.
bool fatFtlReplayed(uint32_t *block);

