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
inline constexpr int32_t FILE_RESERVED_NAME = 2;  // a device name of the volume ("con", "com1")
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
// FILE_OPEN_READ, FILE_OPEN_WRITE and FILE_OPEN_APPEND of sysmod.h.
// A file opened with this bit is kept by fileClose even when it is empty.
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
// stored and NUL-terminated (a longer line goes on in the next call). The
// bytes of the buffer after that NUL are left as they were, so a caller
// that fills the buffer first can tell a NUL byte of the file from the end.
// FILE_END when no byte at all was left; FILE_FAILED for a missing buffer or
// a size of 0.
int32_t fileReadLine(char *buffer, uint32_t size, fileDescT *descriptor);
// Writes the bytes; FILE_WRITE_ERROR also when the server took fewer.
int32_t fileWrite(const void *buffer, uint32_t length, fileDescT *descriptor);
// The text, then CR LF.
int32_t fileWriteLine(const char *text, fileDescT *descriptor);
// Writes the bytes at the byte offset from the start of the file.
int32_t fileWriteAt(const void *buffer, uint32_t offset, uint32_t length, fileDescT *descriptor);
// Moves to the byte offset from the start of the file.
int32_t fileSeek(uint32_t offset, fileDescT *descriptor);
// The low 32 bits of the file's size; 0 on any error.
uint32_t fileSizeGet(fileDescT *descriptor);
// Closes and frees whatever the outcome. A file opened for writing or
// appending that is empty at close is deleted, unless it was opened with
// FILE_OPEN_KEEP_EMPTY or it existed before an append. The status of the
// close.
int32_t fileClose(fileDescT *descriptor);
// Closes, deletes and frees without looking at any status.
void fileDiscard(fileDescT *descriptor);
// Closes and deletes the file; frees the descriptor only when the delete
// succeeded, so that on failure the caller still holds it and may try
// again. The status of the delete.
int32_t fileDiscardChecked(fileDescT *descriptor);

// Operations by name.
bool fileExists(const char *name);
int32_t fileDelete(const char *name);
// Renames a file; the new name must not exist yet.
int32_t fileRename(const char *from, const char *to);
// Copies a file.
int32_t fileCopy(const char *from, const char *to);
// Deletes every file the pattern lists; a file that will not go does not
// keep the others. TRUE only when every delete succeeded (also when nothing
// matched); FALSE too when the pattern cannot be listed.
bool fileDeleteMatching(const char *pattern);
// TRUE when the pattern can be listed.
bool filePatternValid(const char *pattern);
// TRUE when the type of the name's extension may be copied off the unit.
bool fileIsUploadable(const char *name);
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
// For the choice between the NVS and the flash device: FILE_DEVICE_FLASH
// for a name without a device or whose device holds "flash",
// FILE_DEVICE_NVS for one whose device holds "nvs" on a board with NVS
// storage; 0 with the device set, 2 for anything else or a bad name.
uint32_t fileNameDeviceClassGet(const char *name, uint32_t *device);
// The name with the device of the shim device number (FILE_DEVICE_ANY to
// FILE_DEVICE_CF) in front, "%s:%s"; a name that has a device is copied as
// it is. text holds FILE_NAME_MAX + 1 bytes. 0, or 2 for a bad name, a bad
// argument, a number above FILE_DEVICE_CF or a result too long.
uint32_t fileNameDeviceCompose(char *text, const char *name, uint32_t device);
// The full text form of the name (empty unit, device and path filled in)
// into text of FILE_NAME_MAX + 1 bytes: 0, or 2.
uint32_t fileNameToText(const char *name, char *text);
// The class of the name's device: FILE_CLASS_FLASH, FILE_CLASS_NVS,
// FILE_CLASS_CARD ("card" or "cf"), else FILE_CLASS_NONE (also when the
// name does not parse).
uint32_t fileNameDeviceClass(const char *name);
// The application keeps no name-information records: always nullptr.
void *fileNameInfoGet(const char *name);
// The application keeps no name-information records: always nullptr, and
// nothing is written.
void *fileNameExpand(const char *name, char *shortForm, char *longForm);

// Shim device numbers, for composing names.
inline constexpr uint32_t FILE_DEVICE_ANY = 0;
inline constexpr uint32_t FILE_DEVICE_FLASH = 1;
inline constexpr uint32_t FILE_DEVICE_NVS = 2;
inline constexpr uint32_t FILE_DEVICE_BOOT = 3;
inline constexpr uint32_t FILE_DEVICE_CF = 4;
// Device classes of names, for the stack's file copy.
inline constexpr uint32_t FILE_CLASS_NONE = 0;
inline constexpr uint32_t FILE_CLASS_FLASH = 1;
inline constexpr uint32_t FILE_CLASS_NVS = 2;
inline constexpr uint32_t FILE_CLASS_CARD = 3;

// The flash device: its free bytes (low 32 bits, 0 on error), whether it is
// present, and whether it is busy (never: callers that would wait retry
// from their timers).
uint32_t fileFlashFreeSpaceGet();
bool fileFlashPresent();
bool fileFlashIsBusy();

// Judges received data: FILE_DATA_TEXT, FILE_DATA_NOT_TEXT, or
// FILE_DATA_UNDECIDED for a missing buffer, a length of 0 or above
// FILE_DATA_CHECK_MAX, or data too short to tell.
inline constexpr uint32_t FILE_DATA_TEXT = 0;
inline constexpr uint32_t FILE_DATA_NOT_TEXT = 1;
inline constexpr uint32_t FILE_DATA_UNDECIDED = 2;
inline constexpr uint32_t FILE_DATA_CHECK_MAX = 2032;
uint32_t fileDataTextCheck(const void *buffer, uint32_t length);

// The login text on the default device, printed above a session's login
// prompt.
inline constexpr char FILE_LOGIN_TEXT_NAME[] = "/login.txt";
// The login text's line buffer: a longer line continues as the next one.
inline constexpr uint32_t FILE_LINE_SIZE = 2067;

// The File module and the numbers of its messages (texts in the module's
// table).
inline constexpr uint32_t FILE_MODULE_ID = 56;
inline constexpr uint32_t FILE_MSG_NO_VIEWER = 256;
inline constexpr uint32_t FILE_MSG_NOT_FOUND = 257;
inline constexpr uint32_t FILE_MSG_NOT_OPENED = 258;
inline constexpr uint32_t FILE_MSG_NOT_TEXT = 259;
inline constexpr uint32_t FILE_MSG_NAMES_MISSING = 260;
inline constexpr uint32_t FILE_MSG_UNDERWAY = 261;
inline constexpr uint32_t FILE_MSG_TYPES_DIFFER = 262;
inline constexpr uint32_t FILE_MSG_EXISTS = 263;
inline constexpr uint32_t FILE_MSG_INVALID = 264;
inline constexpr uint32_t FILE_MSG_NOT_CREATED = 265;
inline constexpr uint32_t FILE_MSG_WRITE_FAILED = 266;
inline constexpr uint32_t FILE_MSG_OPEN_ERROR = 267;
inline constexpr uint32_t FILE_MSG_FLASH_BUSY = 268;
inline constexpr uint32_t FILE_MSG_DELETE_ERROR = 269;
inline constexpr uint32_t FILE_MSG_CONTENTS_INVALID = 271;
inline constexpr uint32_t FILE_MSG_WRITE_PROTECTED = 274;
inline constexpr uint32_t FILE_MSG_COMPLETE = 278;
inline constexpr uint32_t FILE_MSG_NOT_COPIED = 280;
inline constexpr uint32_t FILE_MSG_NO_SPACE = 284;
inline constexpr uint32_t FILE_MSG_SOURCE_IN_HOSTS = 287;
inline constexpr uint32_t FILE_MSG_SINGLE_HOST = 288;
inline constexpr uint32_t FILE_MSG_PREFIX_PAIR = 289;
inline constexpr uint32_t FILE_MSG_NOT_MEMBER = 290;
inline constexpr uint32_t FILE_MSG_FAILED = 291;
inline constexpr uint32_t FILE_MSG_PREFERRED = 292;
inline constexpr uint32_t FILE_MSG_BOOT_CONFIG = 293;
inline constexpr uint32_t FILE_MSG_RESERVED = 294;
inline constexpr uint32_t FILE_MSG_TOO_LARGE = 295;
// Prints a File module message (severity UTL_MSG_SEVERITY_*) to the output
// handle with its arguments, and logs it.
void fileMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...);
// Prints the File message for a general code of the file interface, with
// the first, second or third name as the code's message asks.
void fileStatusMessagePrint(uint32_t generalCode, const char *name1, const char *name2,
                            const char *name3, uint32_t handle);

// The File module's initialiser (module table slot 0) and its GUI page
// slot (slot 5, always 1): object type 1 is the files of flash, one object
// each (101 name, 102 size, 103 time of the last change).
void fileModuleInit();
uint32_t fileGuiPageSlot(uint8_t page);

// Prints the login text to the session, when the file exists: CR LF, each
// of its lines (CR dropped) followed by CR LF, then CR LF. Nothing at all
// when the file is missing or cannot be opened, or when the file type of
// ".txt" is not marked as editable text.
void fileLoginTextPrint(uint32_t session);

// Flat files of the software loader: 8.3 names on the flash device given as
// a base name (at most FILE_LOADER_BASE_MAX characters) and an extension (at
// most FILE_LOADER_EXTENSION_MAX). Every operation reports a loader status:
// FILE_LOADER_OK, FILE_LOADER_NOT_FOUND, or FILE_LOADER_FAILED for any other
// failure (a bad name or argument, a short read or write, any other status
// of the file interface). The operations that take a completion callback
// call it, when given, with their event, the caller's context and the status.
inline constexpr uint32_t FILE_LOADER_OK = 0;
inline constexpr uint32_t FILE_LOADER_FAILED = 1;
inline constexpr uint32_t FILE_LOADER_NOT_FOUND = 28;
inline constexpr uint32_t FILE_LOADER_BASE_MAX = 8;
inline constexpr uint32_t FILE_LOADER_EXTENSION_MAX = 3;
// Completion events.
inline constexpr uint32_t FILE_LOADER_EVENT_WRITE_ALL = 1;
inline constexpr uint32_t FILE_LOADER_EVENT_OPEN_WRITE = 2;
inline constexpr uint32_t FILE_LOADER_EVENT_DELETE = 5;
inline constexpr uint32_t FILE_LOADER_EVENT_OPEN_READ = 11;

// A loader's open file, from fileLoaderOpenWrite / fileLoaderOpenRead to a
// successful fileLoaderClose.
struct fileLoaderFileT {
    fileHandleT handle;
    uint8_t reserved[52];
};
using fileLoaderDoneT = void (*)(uint32_t event, void *context, uint32_t status);

// Open for writing (created, emptied) or for reading; the record through
// the out-argument only on success.
uint32_t fileLoaderOpenWrite(const char *base, const char *extension, fileLoaderFileT **file,
                             fileLoaderDoneT done, void *context);
uint32_t fileLoaderOpenRead(const char *base, const char *extension, fileLoaderFileT **file,
                            fileLoaderDoneT done, void *context);
uint32_t fileLoaderDelete(const char *base, const char *extension, fileLoaderDoneT done,
                          void *context);
// Writes the whole buffer as the file's contents.
uint32_t fileLoaderWriteAll(const char *base, const char *extension, const void *buffer,
                            uint32_t length, fileLoaderDoneT done, void *context);
// Reads up to *length bytes from the start of the file; *length becomes the
// count read.
uint32_t fileLoaderReadAll(const char *base, const char *extension, void *buffer,
                           uint32_t *length);
// Writes *length bytes; returns the count the file interface took.
uint32_t fileLoaderWrite(fileLoaderFileT *file, const void *buffer, const uint32_t *length);
// Reads up to *length bytes; *length becomes the count read.
uint32_t fileLoaderReadNext(fileLoaderFileT *file, void *buffer, uint32_t *length);
// Moves by offset from the start (whence 0), the position (1) or the end
// (2); any other whence does nothing and fails.
uint32_t fileLoaderSeek(fileLoaderFileT *file, int32_t offset, uint32_t whence);
// Closes the file; the record is freed only when the close succeeded.
uint32_t fileLoaderClose(fileLoaderFileT *file);
// TRUE when the position is at or past the end of the file.
bool fileLoaderHandleOp(fileLoaderFileT *file);
