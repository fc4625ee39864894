// The file shim's own records: the open-file record a descriptor owns.
#pragma once

#include "file_interface.h"
#include "shim_file.h"

// The state word of a usable open file; any other value makes reads,
// writes and seeks answer FILE_UNUSABLE.
inline constexpr uint32_t FILE_STATE_USABLE = 0;

struct fileOpenT {
    uint32_t state;
    char name[FILE_NAME_MAX + 1];  // the name as opened
    fileHandleT handle;            // as FileIfaceOpen gave it
    bool existed;                  // opened for appending to a file already there
    bool closed;                   // the handle is closed (a discard to retry)
};

// The descriptor's open file when it may be read, written or moved in;
// nullptr for a missing descriptor or an unusable file.
fileOpenT *fileUsableGet(fileDescT *descriptor);
