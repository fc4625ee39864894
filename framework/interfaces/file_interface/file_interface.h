// File client library: the application's way to the file server of the
// kernel image (the named interface "FileServer"). Every operation is one
// two-way transaction (reads and writes one transaction of several rounds)
// whose message contents file_interface_prim.h fixes for both sides.
//
// Status: every operation first resets the last status of the AddressSpace to
// {0, 0}, then fills it from the server's reply or sets it itself when it
// refuses an argument (a NULL name, buffer or record: detailed code 6, and
// nothing is sent). Every operation takes an optional error word (nullptr
// for none) that receives the general code the detailed code maps to. The
// last status is not locked: one file operation runs at a time in the
// application, and a caller reads it right after its own operation.
//
// A lost connection to the server is the fatal trap
// UTL_TRAP_SERVER_CONNECTION_LOST, except inside the rounds of a read or
// write, which then end with what was moved so far. A failed message
// creation is an assertion.
//
// Results: operations whose result is a condition return it as BOOL (FALSE
// also when the server refused); operations without a result return TRUE
// when the detailed code is 0; buffer operations return the caller's buffer
// (nullptr when it was nullptr), which always holds a NUL-terminated text
// (empty when the server refused).
#pragma once

#include "file_interface_prim.h"
#include "utl_container.h"
#include "utl_types.h"

// ---------------------------------------------------------------- status codes

// Detailed codes the client sets itself (the others are the server's).
inline constexpr uint32_t FILE_STATUS_SUCCESS = 0;
inline constexpr uint32_t FILE_STATUS_FAILURE = 1;
inline constexpr uint32_t FILE_STATUS_NO_MEMORY = 3;
inline constexpr uint32_t FILE_STATUS_INVALID_ARGUMENTS = 4;
inline constexpr uint32_t FILE_STATUS_INVALID_HANDLE = 5;
inline constexpr uint32_t FILE_STATUS_NULL_POINTER = 6;
inline constexpr uint32_t FILE_STATUS_TRUNCATED = 11;
inline constexpr uint32_t FILE_STATUS_NAME_TOO_LONG = 13;
inline constexpr uint32_t FILE_STATUS_UNIT_TOO_LONG = 17;
inline constexpr uint32_t FILE_STATUS_DEVICE_TOO_LONG = 19;
inline constexpr uint32_t FILE_STATUS_PATH_TOO_LONG = 21;
inline constexpr uint32_t FILE_STATUS_BASE_TOO_LONG = 23;
inline constexpr uint32_t FILE_STATUS_EXTENSION_TOO_LONG = 25;
inline constexpr uint32_t FILE_STATUS_NOT_FOUND = 31;
inline constexpr uint32_t FILE_STATUS_READ_ERROR = 37;
inline constexpr uint32_t FILE_STATUS_WRITE_ERROR = 38;
inline constexpr uint32_t FILE_STATUS_DEVICE_UNKNOWN = 46;
// Number of detailed codes (0..48) and of general codes (0..25).
inline constexpr uint32_t FILE_STATUS_DETAIL_COUNT = 49;
inline constexpr uint32_t FILE_STATUS_GENERAL_COUNT = 26;

// ---------------------------------------------------------------- set-up

// Looks up "FileServer" (waiting until it exists), then initialises the
// fallback and hardware-database clients. TRUE only when all succeeded; a
// second call returns FALSE and does nothing.
BOOL FileInterfaceInitialise();
// Clears the initialised flag; TRUE when it was set.
BOOL FileInterfaceUninitialise();
// Set the calling thread's framework user value to value, or to 0.
void FileIfaceThreadValueSet(uint32_t value);
void FileIfaceThreadValueClear();

// ---------------------------------------------------------------- status

// Resets the last status to {0, 0} and returns it.
fileStatusT FileIfaceStatusReset();
// Writes the general code of the record's detailed code to *errorWord (when given).
void FileIfaceStatusReturn(const fileStatusT *status, uint32_t *errorWord);
// The general code of a detailed code; 49 or more reads as 1.
uint32_t FileIfaceStatusMap(uint32_t code);
// The last detailed code, its general code, and the last detail word.
uint32_t FileIfaceLastStatusGet();
uint32_t FileIfaceLastStatusCodeGet();
uint32_t FileIfaceLastStatusDetailGet();
// The text of a general code (26 or more reads as 1) and of a detailed code
// (49 or more reads as 1).
const char *FileIfaceStatusText(uint32_t generalCode);
const char *FileIfaceStatusDetailText(uint32_t code);
// TRUE when the tag is not FILE_HANDLE_TAG or the number is invalid.
BOOL FileIfaceHandleIsInvalid(fileHandleT handle);
// TRUE when the tag is not FILE_TEXT_HANDLE_TAG or the number is invalid.
BOOL FileIfaceTextHandleIsInvalid(fileHandleT handle);

// The invalid handle an open that fails returns.
inline constexpr fileHandleT FILE_HANDLE_INVALID = {FILE_HANDLE_TAG, FILE_HANDLE_NUMBER_INVALID};

// ---------------------------------------------------------------- names and types

// TRUE when both names, expanded, are equal without regard to case.
BOOL FileIfaceNamesSame(const char *name1, const char *name2, uint32_t *errorWord);
// The default directory ("flash:/"), at most size characters.
char *FileIfaceDefaultDirGet(char *buffer, uint32_t size, uint32_t *errorWord);
// The name with its empty parts filled from defaults; mask bits 16 unit,
// 8 device, 4 path, 2 base, 1 extension; mask 0 replaces a "*" base or extension.
char *FileIfaceNameMerge(const char *name, const char *defaults, uint32_t mask, char *buffer,
                         uint32_t size, uint32_t *errorWord);
// The device part of the name, or the default device; code 11 when cut.
char *FileIfaceNameDeviceGet(const char *name, char *buffer, uint32_t size, uint32_t *errorWord);
// TRUE when the name holds "*", "?" or "|".
BOOL FileIfaceNameHasWildcard(const char *name, uint32_t *errorWord);
// The flags of the name's type row (0 upload, 1 load, 2 edit); 0 and code 31
// when the extension is not a known type.
uint32_t FileIfaceTypeFlag0Get(const char *name, uint32_t *errorWord);
uint32_t FileIfaceTypeFlag1Get(const char *name, uint32_t *errorWord);
uint32_t FileIfaceTypeFlag2Get(const char *name, uint32_t *errorWord);
// TRUE when the unit part is empty or "1".
BOOL FileIfaceNameIsLocalUnit(const char *name, uint32_t *errorWord);
// TRUE when the name parses; else FALSE with the parse code in the last status.
BOOL FileIfaceNameIsValid(const char *name, uint32_t *errorWord);
// The text form of the parts; code 11 when cut.
char *FileIfaceNameCompose(const fileNameT *parts, char *buffer, uint32_t size,
                           uint32_t *errorWord);
// The name with an empty unit, device and path filled from "flash:/".
char *FileIfaceNameExpand(const char *name, char *buffer, uint32_t size, uint32_t *errorWord);
// The trimmed, unquoted name with "/" separators and a lower-case device.
char *FileIfaceNameNormalise(const char *name, char *buffer, uint32_t size, uint32_t *errorWord);
// As FileIfaceNameNormalise, ending in "/".
char *FileIfaceNameDirForm(const char *name, char *buffer, uint32_t size, uint32_t *errorWord);
// The base name, "." and the extension.
char *FileIfaceNameSimpleGet(const char *name, char *buffer, uint32_t size, uint32_t *errorWord);
// The name's parts; TRUE when it parsed.
BOOL FileIfaceNameParse(const char *name, fileNameT *parts, uint32_t *errorWord);
// The type number of the name's extension (0 and code 31 when unknown), and
// the class of its row (2 text, 3 core dump).
uint32_t FileIfaceTypeGet(const char *name, uint32_t *errorWord);
uint32_t FileIfaceClassGet(const char *name, uint32_t *errorWord);
// Composes a name from its parts (NULL parts are empty). A part longer than
// its field (6, 6, 260, 32, 31 characters) is cut and sets 17, 19, 21, 23 or
// 25 (the last such part wins); a non-zero code of the compose wins over them.
char *FileIfaceNameBuild(const char *unit, const char *device, const char *path,
                         const char *base, const char *extension, char *buffer, uint32_t size,
                         uint32_t *errorWord);

// ---------------------------------------------------------------- devices

// Clears the device's counters (selector 0 on the card device).
BOOL FileIfaceDeviceCountersReset(const char *device, uint32_t selector, uint32_t *errorWord);
// The device's counters as text.
char *FileIfaceDeviceCountersGet(const char *device, uint32_t selector, char *buffer,
                                 uint32_t size, uint32_t *errorWord);
// The default device's name.
char *FileIfaceDefaultDeviceGet(char *buffer, uint32_t size, uint32_t *errorWord);
BOOL FileIfaceDevicePresent(const char *device, uint32_t *errorWord);
// Writes out the volume's buffers and allocation table.
BOOL FileIfaceDeviceFlush(const char *device, uint32_t *errorWord);
BOOL FileIfaceDeviceFormat(const char *device, uint32_t *errorWord);
// The device number 1..6; 0 and code 46 when unknown.
uint32_t FileIfaceDeviceIndexGet(const char *device, uint32_t *errorWord);
BOOL FileIfaceDeviceIsRam(const char *device, uint32_t *errorWord);
BOOL FileIfaceDeviceMediumPresent(const char *device, uint32_t *errorWord);
uint32_t FileIfaceDeviceVolumeFlagGet(const char *device, uint32_t *errorWord);
BOOL FileIfaceDeviceIsRemovable(const char *device, uint32_t *errorWord);
// The name of device number 1..6 (code 46 otherwise).
char *FileIfaceDeviceNameGet(uint32_t number, char *buffer, uint32_t size, uint32_t *errorWord);
// Free and total bytes of the device's volume.
uint64_t FileIfaceDeviceFreeSpaceGet(const char *device, uint32_t *errorWord);
uint64_t FileIfaceDeviceSizeGet(const char *device, uint32_t *errorWord);
// The volume label (at most 32 characters, and at most size).
char *FileIfaceVolumeLabelGet(const char *device, char *buffer, uint32_t size,
                              uint32_t *errorWord);
BOOL FileIfaceVolumeLabelSet(const char *device, const char *label, uint32_t *errorWord);

// The present non-RAM devices, the default one first.
struct fileDeviceListT {
    utlContainerT *list;  // of char[7] names; nullptr while closed
    utlContainerIteratorT iterator;
    uint32_t count;
};
// Builds the list (the caller's record is overwritten).
BOOL FileIfaceDeviceListOpen(fileDeviceListT *record, uint32_t *errorWord);
// The next name; nullptr at the end.
const char *FileIfaceDeviceListNext(fileDeviceListT *record, uint32_t *errorWord);
BOOL FileIfaceDeviceListRewind(fileDeviceListT *record, uint32_t *errorWord);
// Frees the names and the list. A record without a list sets code 4.
BOOL FileIfaceDeviceListClose(fileDeviceListT *record, uint32_t *errorWord);

// ---------------------------------------------------------------- open files

// Opens a file with FILE_MODE_* bits; the invalid handle when refused.
fileHandleT FileIfaceOpen(const char *name, uint32_t mode, uint32_t *errorWord);
BOOL FileIfaceClose(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceFlush(fileHandleT handle, uint32_t *errorWord);
// TRUE when the position is at or past the end.
BOOL FileIfaceAtEnd(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceRewind(fileHandleT handle, uint32_t *errorWord);
// Moves the position by offset from the origin (FILE_SEEK_*).
BOOL FileIfaceSeek(fileHandleT handle, int64_t offset, uint32_t origin, uint32_t *errorWord);
// The position; 0 when refused.
int64_t FileIfaceTell(fileHandleT handle, uint32_t *errorWord);
// Ends the file at the current position.
BOOL FileIfaceTruncate(fileHandleT handle, uint32_t *errorWord);
// Reads up to count bytes; returns the bytes placed in the buffer (never
// more than count: a server chunk longer than asked is cut, and the read ends
// with code 37).
uint32_t FileIfaceRead(fileHandleT handle, void *buffer, uint32_t count, uint32_t *errorWord);
// Writes count bytes; returns the bytes the server took (never more than count).
uint32_t FileIfaceWrite(fileHandleT handle, const void *buffer, uint32_t count,
                        uint32_t *errorWord);
// Seek to offset from the start, then read or write; 0 with the seek's code
// when the seek was refused.
uint32_t FileIfaceReadAt(fileHandleT handle, int64_t offset, void *buffer, uint32_t count,
                         uint32_t *errorWord);
uint32_t FileIfaceWriteAt(fileHandleT handle, int64_t offset, const void *buffer, uint32_t count,
                          uint32_t *errorWord);

// ---------------------------------------------------------------- files by name

// TRUE when the two files hold the same bytes.
BOOL FileIfaceCompare(const char *name1, const char *name2, uint32_t *errorWord);
// The read-only bit of a file's attributes: the file cannot be deleted or
// written (a rename is allowed).
inline constexpr uint32_t FILE_ATTRIBUTE_READ_ONLY = 1;
BOOL FileIfaceAttributesGet(const char *name, uint32_t *attributes, uint32_t *errorWord);
BOOL FileIfaceAttributesSet(const char *name, uint32_t attributes, uint32_t *errorWord);
// The MD5 digest of the file's contents (FILE_DIGEST_SIZE bytes).
BOOL FileIfaceDigestGet(const char *name, uint8_t *digest, uint32_t *errorWord);
BOOL FileIfaceCopy(const char *from, const char *to, uint32_t *errorWord);
BOOL FileIfaceDelete(const char *name, uint32_t *errorWord);
BOOL FileIfaceExists(const char *name, uint32_t *errorWord);
BOOL FileIfaceMove(const char *from, const char *to, uint32_t *errorWord);
BOOL FileIfaceRename(const char *from, const char *to, uint32_t *errorWord);
// The size in bytes; 0 when refused.
uint64_t FileIfaceSizeGet(const char *name, uint32_t *errorWord);
BOOL FileIfaceTimeGet(const char *name, fileTimeT *time, uint32_t *errorWord);
BOOL FileIfaceTimeSet(const char *name, const fileTimeT *time, uint32_t *errorWord);

// ---------------------------------------------------------------- text files

// Opens in the server's text mode; the invalid handle (FILE_HANDLE_INVALID)
// when refused, else a handle tagged FILE_TEXT_HANDLE_TAG.
fileHandleT FileIfaceTextOpen(const char *name, uint32_t mode, uint32_t *errorWord);
BOOL FileIfaceTextClose(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceTextFlush(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceTextAtEnd(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceTextRewind(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceTextTruncate(fileHandleT handle, uint32_t *errorWord);
// The next line, at most size characters.
char *FileIfaceTextLineRead(fileHandleT handle, char *buffer, uint32_t size, uint32_t *errorWord);
// Writes the text, and a line end when lineEnd is TRUE.
BOOL FileIfaceTextPut(fileHandleT handle, const char *text, BOOL lineEnd, uint32_t *errorWord);
BOOL FileIfaceTextWrite(fileHandleT handle, const char *text, uint32_t *errorWord);
BOOL FileIfaceTextLineWrite(fileHandleT handle, const char *text, uint32_t *errorWord);

// ---------------------------------------------------------------- directories

BOOL FileIfaceDirCreate(const char *name, uint32_t *errorWord);
// Removes an existing directory (code 31 when missing); the tree form also
// removes its contents.
BOOL FileIfaceDirRemove(const char *name, uint32_t *errorWord);
BOOL FileIfaceDirRemoveTree(const char *name, uint32_t *errorWord);
// The directory forms of the operations by name.
BOOL FileIfaceDirAttributesGet(const char *name, uint32_t *attributes, uint32_t *errorWord);
BOOL FileIfaceDirAttributesSet(const char *name, uint32_t attributes, uint32_t *errorWord);
BOOL FileIfaceDirExists(const char *name, uint32_t *errorWord);
BOOL FileIfaceDirMove(const char *from, const char *to, uint32_t *errorWord);
BOOL FileIfaceDirRename(const char *from, const char *to, uint32_t *errorWord);
BOOL FileIfaceDirTimeGet(const char *name, fileTimeT *time, uint32_t *errorWord);
// TRUE when the check of the device's volume finds no error.
BOOL FileIfaceVolumeCheck(const char *device, uint32_t *errorWord);
BOOL FileIfaceVolumeQuery(const char *device, uint32_t *result, uint32_t *errorWord);
BOOL FileIfaceVolumeRepair(const char *device, uint32_t *errorWord);

// A directory listing, fetched whole and walked locally.
struct fileDirListT {
    utlContainerT *list;  // of fileDirEntryT; nullptr while closed
    utlContainerIteratorT iterator;
    uint32_t directories;
    uint32_t files;
    uint64_t totalSize;  // of the listed files
    uint32_t count;
};
// Lists the entries matching the pattern (the caller's record is
// overwritten). An entry that cannot be received ends the listing with what
// came before it.
BOOL FileIfaceDirOpen(const char *pattern, fileDirListT *record, uint32_t *errorWord);
// The next entry; nullptr at the end. A record without a list sets code 4.
const fileDirEntryT *FileIfaceDirRead(fileDirListT *record, uint32_t *errorWord);
BOOL FileIfaceDirRewind(fileDirListT *record, uint32_t *errorWord);
// Frees the entries, their full names and the list.
BOOL FileIfaceDirClose(fileDirListT *record, uint32_t *errorWord);
// Deletes every file the pattern lists, by its full name; stops at the first
// failure. TRUE when all went.
BOOL FileIfaceDeletePattern(const char *pattern, uint32_t *errorWord);
// Deletes every file the pattern lists (for example "flash:/*.ddo"), by its
// full name; a file that will not go does not keep the others. TRUE when
// all went, also when none matched; otherwise the last status is the first
// failure's (the listing's, when the pattern could not be listed).
BOOL FileIfaceDeleteMatching(const char *pattern, uint32_t *errorWord);

// ---------------------------------------------------------------- diagnostics

// Texts of the server's file system, in the client's own static buffers.
const char *FileIfaceFsBuildDateGet(uint32_t *errorWord);
const char *FileIfaceFsBuildTimeGet(uint32_t *errorWord);
const char *FileIfaceFsNoticeGet(uint32_t *errorWord);
const char *FileIfaceFsNameGet(uint32_t *errorWord);
const char *FileIfaceFsVersionGet(uint32_t *errorWord);
// The file system's text for one of its error numbers.
const char *FileIfaceFsErrorTextGet(uint32_t number, uint32_t *errorWord);
// TRUE when the file system's self-test of the device's volume passed.
BOOL FileIfaceFsSelfTest(const char *device, uint32_t *errorWord);
BOOL FileIfaceDiagNameValue(const char *name, uint32_t *result, uint32_t *errorWord);
BOOL FileIfaceDiagReset(uint32_t *errorWord);
// A text of the device (FILE_DIAG_DEVICE_TEXT_SIZE bytes in buffer).
BOOL FileIfaceDiagDeviceText(const char *device, char *buffer, uint32_t *errorWord);
// Raw block access: count blocks of size bytes (buffer holds count x size).
BOOL FileIfaceBlockRead(const char *device, const fileBlockRequestT *request, void *buffer,
                        uint32_t *errorWord);
BOOL FileIfaceBlockWrite(const char *device, const fileBlockRequestT *request,
                         const void *buffer, uint32_t *errorWord);
// Runs a server self-test named by option 1 (options may be nullptr); the
// report text goes to report (at most reportSize characters). Returns 0,
// FILE_SELF_TEST_BAD_OPTIONS or FILE_SELF_TEST_UNKNOWN.
int32_t FileIfaceSelfTest(const fileSelfTestOutputT *output, char *report, uint32_t reportSize,
                          const char *option1, const char *option2, const char *option3,
                          const char *option4, const char *option5, const char *option6);
// The server's test of a device (the self-test of the device's name, "card"
// for the card slot) with up to four options (nullptr or empty for none):
// its report in report, as FileIfaceSelfTest gives it; 0 when it ran.
int32_t FileIfaceTestRun(const fileSelfTestOutputT *output, char *report, uint32_t reportSize,
                         const char *device, const char *option1, const char *option2,
                         const char *option3, const char *option4);

// ---------------------------------------------------------------- fallback routing

// A name beginning with this prefix is the single file of the fallback area.
inline constexpr char FILE_FALLBACK_PREFIX[] = "<fb>";
inline constexpr uint32_t FILE_FALLBACK_PREFIX_LENGTH = 4;

// TRUE when the first four characters are exactly "<fb>".
BOOL FileIfaceNameIsFallback(const char *name);
// The name after "<fb>", or the name itself.
const char *FileIfaceNameFallbackStrip(const char *name);
// Writes "<fb>" and the name into buffer (size bytes with the NUL); TRUE when cut.
BOOL FileIfaceNameFallbackMake(const char *name, char *buffer, uint32_t size);
// The detailed file code of a fallback status.
uint32_t FileIfaceFallbackStatusMap(uint32_t fallbackStatus);

// A "<fb>" name is opened on the fallback area (append, or write without
// create, is refused with code 4); any other through FileIfaceOpen. The
// handle is a fallback handle (tag 0x46625301) or a file handle.
fileHandleT FileIfaceRoutedOpen(const char *name, uint32_t mode, uint32_t *errorWord);
uint32_t FileIfaceRoutedRead(fileHandleT handle, void *buffer, uint32_t count,
                             uint32_t *errorWord);
uint32_t FileIfaceRoutedWrite(fileHandleT handle, const void *buffer, uint32_t count,
                              uint32_t *errorWord);
BOOL FileIfaceRoutedSeek(fileHandleT handle, int64_t offset, uint32_t origin,
                         uint32_t *errorWord);
int64_t FileIfaceRoutedTell(fileHandleT handle, uint32_t *errorWord);
BOOL FileIfaceRoutedClose(fileHandleT handle, uint32_t *errorWord);
uint64_t FileIfaceRoutedSizeGet(const char *name, uint32_t *errorWord);
BOOL FileIfaceRoutedHandleIsInvalid(fileHandleT handle);

// ---------------------------------------------------------------- streams

// A stream: text flag (1 when the mode string holds no "b") and the routed handle.
struct fileStreamT {
    uint32_t textFlag;
    fileHandleT handle;
};

// Opens with a mode string ("r", "w", "a", each with "+" and/or "b");
// nullptr when the mode is unknown, the name longer than 260 characters, or
// the open refused.
fileStreamT *FileStreamOpen(const char *name, const char *mode);
// Items of size bytes moved; 0 for a NULL or text stream or nothing to move.
uint32_t FileStreamRead(void *buffer, uint32_t size, uint32_t count, fileStreamT *stream);
uint32_t FileStreamWrite(const void *buffer, uint32_t size, uint32_t count, fileStreamT *stream);
// 0 on success, 1 on failure (NULL stream or origin above 2 sends nothing).
int32_t FileStreamSeek(fileStreamT *stream, int32_t offset, uint32_t origin);
// The low 32 bits of the position; -1 on failure.
int32_t FileStreamTell(fileStreamT *stream);
// Closes and frees the stream; 0 on success, -1 on failure.
int32_t FileStreamClose(fileStreamT *stream);
// The run time's hook for streams on standard descriptors: there are none.
fileStreamT *FileStreamFromDescriptor(int32_t descriptor, const char *mode);
