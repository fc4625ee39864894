// The file shim: the application's file layer over the client of the
// kernel's file server. Every module that reads or writes a file goes
// through these operations: an open-file descriptor, small status values
// of its own, line reading and writing, a directory walk, name checks, the
// rule that a file written empty is deleted when it is closed, and the
// login text.
#pragma once

#include <cstdint>

#include "file_interface.h"
#include "sysmod.h"
#include "utldate.h"

// Shim statuses.
inline constexpr int32_t FILE_OK = 0;
inline constexpr int32_t FILE_BAD_NAME = 1;
inline constexpr int32_t FILE_NOT_FOUND = 3;
inline constexpr int32_t FILE_UNUSABLE = 4;
inline constexpr int32_t FILE_WRITE_ERROR = 5;
inline constexpr int32_t FILE_NO_DEVICE = 7;
inline constexpr int32_t FILE_IN_USE = 8;
inline constexpr int32_t FILE_FAILED = 9;
inline constexpr int32_t FILE_READ_ERROR = 10;
inline constexpr int32_t FILE_NO_SPACE = 12;
inline constexpr int32_t FILE_END = -1;

// Open flags (file names are at most FILE_NAME_MAX characters, the file
// interface's limit). Read (1), write (2) and append (4) are
// FILE_OPEN_READ, FILE_OPEN_WRITE and FILE_OPEN_APPEND of sysmod.h, which
// the output redirection's host file shares.
// Kept in the descriptor for its caller only: fileClose deletes an empty
// file opened for writing or appending whatever this bit says.
inline constexpr uint32_t FILE_OPEN_KEEP_EMPTY = 16;
inline constexpr uint32_t FILE_OPEN_TEXT = 32;
inline constexpr uint32_t FILE_OPEN_BINARY = 64;
inline constexpr uint32_t FILE_OPEN_READ_TEXT = FILE_OPEN_TEXT | FILE_OPEN_READ;
inline constexpr uint32_t FILE_OPEN_WRITE_TEXT = FILE_OPEN_TEXT | FILE_OPEN_WRITE;

// The descriptor's tag: the bytes "file" read as a little word.
inline constexpr uint32_t FILE_DESC_TAG = 0x656c6966;
// The type of a name without an extension.
inline constexpr uint32_t FILE_TYPE_NONE = 30;

struct fileOpenT;

// An open file, from fileOpen to fileClose or fileDiscard.
struct fileDescT {
    uint32_t tag;
    char name[19];           // the name as opened, cut to 18 characters
    uint32_t reserved1[3];
    uint32_t flags;          // the open flags, unchanged
    uint32_t reserved2[2];
    fileOpenT *open;         // the open-file record the descriptor owns
    uint32_t reserved3[4];
    uint8_t reserved4[40];
    uint32_t owner;          // the caller's value
};

// The longest entry name a directory walk keeps (8.3 form).
inline constexpr uint32_t FILE_ENTRY_NAME_MAX = 13;

// A directory walk, owned by the caller: fill `pattern` (wildcards and a
// device allowed, "*:*.*" is every file of every device), set `state` to 0,
// then call fileDirReadNext until it gives FILE_DIR_END.
struct fileDirWalkT {
    char pattern[FILE_NAME_MAX + 1];
    char entryName[FILE_ENTRY_NAME_MAX + 1];
    uint32_t device;         // file-interface device number of the entry
    utlDateTimeT dateTime;   // the entry's time stamp
    uint32_t size;           // low 32 bits of the entry's size
    int32_t state;           // 0 not started or finished, -1 listing open
    uint32_t extra;          // cleared with every entry
    fileDirListT listing;    // the file interface's listing while open
};
inline constexpr int32_t FILE_DIR_END = 3;
inline constexpr int32_t FILE_DIR_OPEN = -1;

// The shim status of a general code of the file interface (the error word
// of its operations).
int32_t fileStatusConvert(uint32_t generalCode);

// Descriptor operations. Every status is a shim status above.
//
// Opens the file (flags above; write or append without read creates it) and
// stores a new descriptor carrying `owner`; on failure the descriptor is
// left untouched.
int32_t fileOpen(const char *name, uint32_t flags, fileDescT **descriptor, uint32_t owner);
// Reads up to length bytes and stores the count (count may be nullptr);
// FILE_END when nothing was read.
int32_t fileRead(void *buffer, uint32_t length, uint32_t *count, fileDescT *descriptor);
// One line: LF ends it (not stored), CR is dropped, at most size-1 bytes
// stored and NUL-terminated (a longer line goes on in the next call).
// FILE_END when no byte at all was left; FILE_FAILED for a missing buffer or
// a size of 0.
int32_t fileReadLine(char *buffer, uint32_t size, fileDescT *descriptor);
// Writes the bytes; FILE_WRITE_ERROR also when the server took fewer.
int32_t fileWrite(const void *buffer, uint32_t length, fileDescT *descriptor);
// The text, then CR LF.
int32_t fileWriteLine(const char *text, fileDescT *descriptor);
// Moves to the byte offset from the start of the file.
int32_t fileSeek(uint32_t offset, fileDescT *descriptor);
// The low 32 bits of the file's size; 0 on any error.
uint32_t fileSizeGet(fileDescT *descriptor);
// Closes and frees whatever the outcome; a file opened for writing or
// appending that is empty at close is deleted. The status of the close.
int32_t fileClose(fileDescT *descriptor);
// Closes, deletes and frees without looking at any status.
void fileDiscard(fileDescT *descriptor);

// Operations by name.
bool fileExists(const char *name);
int32_t fileDelete(const char *name);
// Renames a file; the new name must not exist yet.
int32_t fileRename(const char *from, const char *to);
// The next entry of the walk: 0 with the entry's fields set; FILE_DIR_END
// after the last one (the listing closed and the state back at 0, so the
// next call starts again); the status of a listing that would not open.
int32_t fileDirReadNext(fileDirWalkT *walk);
// A directory entry's time stamp as the application's date and time.
void fileTimeToDateTime(const fileTimeT *time, utlDateTimeT *record);
// 0 a valid plain name, 1 a name with a wildcard, 2 an invalid name.
uint32_t fileNameCheck(const char *name);
// The file type and attribute of a name's extension (either out-argument
// may be nullptr): 0, 1 for an invalid name, 2 when a look-up failed.
uint32_t fileNameTypeGet(const char *name, uint32_t *type, uint32_t *attribute);
// The name without its device part: 0, or 2 for a bad name or argument.
uint32_t fileNameDeviceStrip(char *text, const char *name);
// The application keeps no name-information records: always nullptr, and
// nothing is written.
void *fileNameExpand(const char *name, char *shortForm, char *longForm);

// The login text on the default device, printed above a session's login
// prompt.
inline constexpr char FILE_LOGIN_TEXT_NAME[] = "/login.txt";
// The login text's line buffer: a longer line continues as the next one.
inline constexpr uint32_t FILE_LINE_SIZE = 2067;

// The File module and the numbers of its messages (texts in the module's
// table).
inline constexpr uint32_t FILE_MODULE_ID = 56;
inline constexpr uint32_t FILE_MSG_NOT_FOUND = 257;
inline constexpr uint32_t FILE_MSG_NOT_OPENED = 258;
inline constexpr uint32_t FILE_MSG_NOT_TEXT = 259;
// Prints a File module message (severity UTL_MSG_SEVERITY_*) to the output
// handle with its arguments, and logs it.
void fileMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...);

// Prints the login text to the session, when the file exists: CR LF, each
// of its lines (CR dropped) followed by CR LF, then CR LF. Nothing at all
// when the file is missing or cannot be opened, or when the file type of
// ".txt" is not marked as editable text.
void fileLoginTextPrint(uint32_t session);
