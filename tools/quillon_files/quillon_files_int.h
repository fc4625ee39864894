// Shared by the host file tool's files: the open volume and the FAT error
// texts.
#pragma once

#include <string>

#include "fat.h"
#include "quillon_files.h"

struct qfilesStateT {
    bool open;
    qfilesVolumeT volume;
    int fd;                // the image file
    int32_t driveNumber;   // 'A' + n
    uint32_t sectorCount;  // of the volume's area
    // NVS sectors are read without checking their checksums (the scan of
    // an area for any data at all).
    bool rawReads;
};

qfilesStateT &QfilesState();

// "X:" followed by path, with a separator in front when path has none.
std::string QfilesFatPath(const std::string &path);
// The reason of the FAT layer's last failure, after what was tried.
std::string QfilesFatError(const std::string &what);
