// The file shim's own records: the open-file record a descriptor owns, and
// the buffers of its line operations.
#pragma once

#include "file_interface.h"
#include "shim_file.h"

// The state word of a usable open file; any other value makes reads,
// writes and seeks answer FILE_UNUSABLE.
inline constexpr uint32_t FILE_STATE_USABLE = 0;

// The bytes fileReadLine takes from the server at once, and the line bytes
// fileWriteLine gathers before it sends them: one piece of a transfer, so
// that each is one round with the server.
inline constexpr uint32_t FILE_LINE_BUFFER_SIZE = FILE_PIECE_MAX;

struct fileOpenT {
    uint32_t state;
    char name[FILE_NAME_MAX + 1];  // the name as opened
    fileHandleT handle;            // as FileIfaceOpen gave it
    bool existed;                  // opened for appending to a file already there
    bool closed;                   // the handle is closed (a discard to retry)

    // Read-ahead: bytes the server has handed over past the caller's
    // position (the server is aheadLength - aheadUsed bytes further on),
    // and the status of the read that took them, due once they are used.
    char ahead[FILE_LINE_BUFFER_SIZE];
    uint32_t aheadLength;
    uint32_t aheadUsed;
    int32_t aheadStatus;
    // Write-behind: line bytes written by the caller but not yet sent, and
    // the failure of a send that the operation which made it could not
    // report (fileSizeGet), due at the next send.
    char behind[FILE_LINE_BUFFER_SIZE];
    uint32_t behindLength;
    int32_t behindStatus;
};

// The descriptor's open file when it may be read, written or moved in;
// nullptr for a missing descriptor or an unusable file.
fileOpenT *fileUsableGet(fileDescT *descriptor);

// Sends the line bytes gathered by fileWriteLine: the shim status of that
// write (FILE_OK with nothing gathered), or a failure kept from an earlier
// send. The gathered bytes are gone either way.
int32_t fileBehindFlush(fileOpenT *open);
// Gives back what fileReadLine read ahead: moves the server's position back
// to the caller's. The shim status of that move.
int32_t fileAheadDrop(fileOpenT *open);
// Forgets what was read ahead without moving: the caller sets the position
// itself next, or closes.
void fileAheadForget(fileOpenT *open);
// Both, before any operation other than the line operations touches the
// file, so that it finds the file and its position as the caller left them.
int32_t fileBuffersSettle(fileOpenT *open);
