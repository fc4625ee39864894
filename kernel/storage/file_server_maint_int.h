// Internals of the file server's start-up and maintenance side shared by
// its files: the handler tables of the maintenance primitives and the
// self-tests, the volume check and repair both of them run, and the
// start-up's table self-check.
#pragma once

#include <span>
#include <string>

#include "drsd.h"
#include "file_server_int.h"

// The maintenance primitives (SD card statistics, the FAT layer's identity
// and error texts, its self-test, volume check and repair) and the
// diagnostic primitives no medium here supports.
std::span<const storageHandlerEntryT> FileDiagHandlers();
// The self-tests (primitive 0x56).
std::span<const storageHandlerEntryT> FileSelfTestHandlers();

// The longest text one reply carries: a message holds at most 2048 blocks
// of 512 bytes, with room left for the status and the element headers.
// Larger text sizes are refused before anything is allocated.
inline constexpr uint32_t FILE_REPLY_TEXT_MAX = 1000000;

// The FAT layer's drive of a device name (without regard to case): code
// 46 and -1 when the name is in no table.
int32_t FileMaintDriveGet(const char *name, fileStatusT *status);
// Checks a device's volume without repairing it: TRUE when it has no
// errors; a check that could not run sets the status from the FAT layer's
// error.
BOOL FileMaintVolumeCheck(const char *name, fileStatusT *status);
// Checks and repairs a device's volume (lost chains become "FILEnnn.CHK"
// in its root), then checks it again: code 1 when errors remain.
void FileMaintVolumeRepair(const char *name, fileStatusT *status);

// The SD card statistics as primitive 0x02 answers them: three tables of
// rows, each two labelled-value cells joined by three blanks.
std::string FileMaintSdStatisticsText(const sdStatistics &statistics);

// The memory tests of the self-tests, set by FileMemoryTestsSet; null
// members while none are set.
const fileMemoryTestsT *FileMemoryTestsGet();

// TRUE when every device number and every file-type number names its own
// table entry.
BOOL FileTablesCheck();
