// Message contract of the named interface "FileServer", shared by the file
// client library and the file server: the primitive numbers, the handle tags,
// the records that travel as structure elements, and the helpers that write
// and read those records field by field (big-endian) in a framework message.
//
// Conventions of every primitive below unless its lines say otherwise:
// - "status" is the 8-byte fileStatusT structure; it is the first element of
//   every reply (the self-test 0x56 and the read/write rounds are noted).
// - "u32 x" is a 4-byte structure holding one big-endian word.
// - "u64" is an 8-byte structure, high word first.
// - "text(n)" is a structure holding a NUL-terminated text of at most n - 1
//   characters; it may be shorter than n bytes (the text and its NUL) or be
//   padded with NULs to a fixed length; a reader copies at most its own room
//   and always ends the text with a NUL.
// - "string" is a string element (NUL-terminated), "value" a value element,
//   "boolean" a boolean element, "bytes" a bytes element.
// - A reply that refuses the request (status code not 0) may leave out the
//   result elements; a reader then keeps its result 0 / empty.
// - "size" in a request is the longest text the caller accepts; the reply
//   text is at most size + 1 bytes with the NUL.
#pragma once

#include "svr_context.h"
#include "svr_status.h"
#include "utl_types.h"

inline constexpr char FILE_INTERFACE_NAME[] = "FileServer";
inline constexpr uint32_t FILE_INTERFACE_VERSION = 1;

enum : uint16_t {
    // string device, u32 selector                    -> status
    FILE_PRIM_DEVICE_COUNTERS_RESET = 0x01,
    // string device, u32 selector, u32 size          -> status, text(size + 1)
    FILE_PRIM_DEVICE_COUNTERS_GET = 0x02,
    // u32 size                                       -> status, text(size + 1) ("flash")
    FILE_PRIM_DEFAULT_DEVICE_GET = 0x03,
    // string device                                  -> status, u32 present
    FILE_PRIM_DEVICE_PRESENT = 0x04,
    // string device                                  -> status
    FILE_PRIM_DEVICE_FLUSH = 0x05,
    // string device                                  -> status
    FILE_PRIM_DEVICE_FORMAT = 0x06,
    // string device                                  -> status, u32 number (1..6, 0 unknown)
    FILE_PRIM_DEVICE_INDEX_GET = 0x07,
    // string device                                  -> status, u32 RAM flag
    FILE_PRIM_DEVICE_IS_RAM = 0x08,
    // string device                                  -> status, u32 medium present
    FILE_PRIM_DEVICE_MEDIUM_PRESENT = 0x09,
    // string device                                  -> status, u32 volume flag bit 10
    FILE_PRIM_DEVICE_VOLUME_FLAG_GET = 0x0a,
    // string device                                  -> status, u32 removable
    FILE_PRIM_DEVICE_IS_REMOVABLE = 0x0b,
    // u32 number, u32 size                           -> status, text(size + 1)
    FILE_PRIM_DEVICE_NAME_GET = 0x0c,
    // (nothing)                                      -> status (the server registers no handler)
    FILE_PRIM_DIAG_RESET = 0x0d,
    // string device                                  -> status, text(7)
    FILE_PRIM_DIAG_DEVICE_TEXT = 0x0e,
    // string device, block request (24)              -> status, u32 result, bytes (count x size)
    FILE_PRIM_BLOCK_READ = 0x0f,
    // string device, block request (24), bytes data -> status, u32 result
    FILE_PRIM_BLOCK_WRITE = 0x10,
    // (nothing)                                      -> status, text(21)
    FILE_PRIM_FS_BUILD_DATE_GET = 0x14,
    // (nothing)                                      -> status, text(21)
    FILE_PRIM_FS_BUILD_TIME_GET = 0x15,
    // (nothing)                                      -> status, text(81)
    FILE_PRIM_FS_NOTICE_GET = 0x16,
    // u32 error number                               -> status (always code 0), text(81)
    FILE_PRIM_FS_ERROR_TEXT_GET = 0x18,
    // (nothing)                                      -> status, text(81)
    FILE_PRIM_FS_NAME_GET = 0x19,
    // string device                                  -> status, u32 passed
    FILE_PRIM_FS_SELF_TEST = 0x1a,
    // (nothing)                                      -> status, text(41)
    FILE_PRIM_FS_VERSION_GET = 0x1b,
    // string name                                    -> status, u32 result
    FILE_PRIM_DIAG_NAME_VALUE = 0x1c,
    // string device                                  -> status, u32 no error found
    FILE_PRIM_VOLUME_CHECK = 0x1f,
    // string device                                  -> status, u32 result
    FILE_PRIM_VOLUME_QUERY = 0x20,
    // string device                                  -> status
    FILE_PRIM_VOLUME_REPAIR = 0x21,
    // string name                                    -> status
    FILE_PRIM_DIR_CREATE = 0x22,
    // string name, u32 recursive (0 or 1)            -> status
    FILE_PRIM_DIR_REMOVE = 0x23,
    // string pattern, boolean (FALSE)                -> status, then per entry:
    //                                                   directory entry (80), string full name
    FILE_PRIM_DIR_OPEN = 0x24,
    // string name1, string name2                     -> status, u32 same contents
    FILE_PRIM_COMPARE = 0x25,
    // string name, u32 dir                           -> status, u32 attributes
    FILE_PRIM_ATTRIBUTES_GET = 0x26,
    // string name, attribute record {u32 dir, u32 attributes} (8) -> status
    FILE_PRIM_ATTRIBUTES_SET = 0x27,
    // string name                                    -> status, digest (16 bytes)
    FILE_PRIM_DIGEST_GET = 0x28,
    // string from, string to                         -> status
    FILE_PRIM_COPY = 0x29,
    // string name                                    -> status
    FILE_PRIM_DELETE = 0x2a,
    // string name, u32 dir                           -> status, u32 exists
    FILE_PRIM_EXISTS = 0x2b,
    // string from, string to, u32 dir                -> status
    FILE_PRIM_MOVE = 0x2c,
    // string from, string to, u32 dir                -> status
    FILE_PRIM_RENAME = 0x2d,
    // string name                                    -> status, u64 size
    FILE_PRIM_SIZE_GET = 0x2e,
    // string name, u32 dir                           -> status, time record (24)
    FILE_PRIM_TIME_GET = 0x2f,
    // string name, time record (24)                  -> status
    FILE_PRIM_TIME_SET = 0x30,
    // string name1, string name2                     -> status, u32 same
    FILE_PRIM_NAMES_SAME = 0x31,
    // u32 size                                       -> status, text(size + 1) ("flash:/")
    FILE_PRIM_DEFAULT_DIR_GET = 0x32,
    // string name, string defaults, u32 mask, u32 size -> status, text(size + 1)
    FILE_PRIM_NAME_MERGE = 0x33,
    // string name, u32 size                          -> status, text(7)
    FILE_PRIM_NAME_DEVICE_GET = 0x34,
    // string name                                    -> status, u32 has wildcard
    FILE_PRIM_NAME_HAS_WILDCARD = 0x35,
    // string name                                    -> status, u32 flag 0 of the type row
    FILE_PRIM_TYPE_FLAG0_GET = 0x36,
    // string name                                    -> status, u32 flag 1
    FILE_PRIM_TYPE_FLAG1_GET = 0x37,
    // string name                                    -> status, u32 local unit
    FILE_PRIM_NAME_IS_LOCAL_UNIT = 0x38,
    // string name                                    -> status, u32 flag 2
    FILE_PRIM_TYPE_FLAG2_GET = 0x39,
    // string name                                    -> status (the parse code), u32 valid
    FILE_PRIM_NAME_IS_VALID = 0x3a,
    // u32 size, fileNameT (340)                      -> status, text(size + 1)
    FILE_PRIM_NAME_COMPOSE = 0x3b,
    // string name, u32 size                          -> status, text(size + 1)
    FILE_PRIM_NAME_EXPAND = 0x3c,
    // string name, u32 size                          -> status, text(size + 1)
    FILE_PRIM_NAME_NORMALISE = 0x3d,
    // string name, u32 size                          -> status, text(size + 1)
    FILE_PRIM_NAME_DIR_FORM = 0x3e,
    // string name, u32 size                          -> status, text(33)
    FILE_PRIM_NAME_SIMPLE_GET = 0x3f,
    // string name                                    -> status, fileNameT (340)
    FILE_PRIM_NAME_PARSE = 0x40,
    // string name                                    -> status, u32 type number
    FILE_PRIM_TYPE_GET = 0x41,
    // string name                                    -> status, u32 class
    FILE_PRIM_CLASS_GET = 0x42,
    // text handle (8), value size                    -> status, value length, string line
    FILE_PRIM_TEXT_LINE_READ = 0x43,
    // text handle (8), boolean line end, string text -> status
    FILE_PRIM_TEXT_WRITE = 0x44,
    // open-file reference (12)                       -> status
    FILE_PRIM_CLOSE = 0x45,
    // open-file reference (12)                       -> status
    FILE_PRIM_FLUSH = 0x46,
    // open-file reference (12)                       -> status, u32 at end
    FILE_PRIM_AT_END = 0x48,
    // string name, value mode, value text flag       -> status, open-file reference (12)
    //                                                   {text flag, handle}, u32 piece (the
    //                                                   largest piece the server moves per
    //                                                   round when a transfer asks for it)
    FILE_PRIM_OPEN = 0x49,
    // handle (8), value count [, value piece]; then per round a reply:
    // status, value n, bytes (n, left out when n is 0); n < min(remaining,
    // piece) ends the read. Without the piece value the piece is 256.
    FILE_PRIM_READ = 0x4a,
    // open-file reference (12)                       -> status
    FILE_PRIM_REWIND = 0x4b,
    // seek record (32)                               -> status
    FILE_PRIM_SEEK = 0x4c,
    // open-file reference (12)                       -> status, u64 position (signed)
    FILE_PRIM_TELL = 0x4f,
    // open-file reference (12)                       -> status
    FILE_PRIM_TRUNCATE = 0x50,
    // first message: handle (8), value total count, bytes first chunk
    // [, value piece]; each later message: bytes next chunk (at most one
    // piece each; without the piece value the piece is 256);
    // each reply: status, value bytes taken
    FILE_PRIM_WRITE = 0x51,
    // string device                                  -> status, u64 free bytes
    FILE_PRIM_DEVICE_FREE_SPACE_GET = 0x52,
    // string device, u32 size                        -> status, text(33)
    FILE_PRIM_VOLUME_LABEL_GET = 0x53,
    // string device, string label                    -> status
    FILE_PRIM_VOLUME_LABEL_SET = 0x54,
    // string device                                  -> status, u64 total bytes
    FILE_PRIM_DEVICE_SIZE_GET = 0x55,
    // self-test output (8), value report size n, then six times either
    // boolean TRUE and string option, or boolean FALSE (option absent)
    //                                                -> value result (0, -1, -3), text(n + 1)
    //                                                   (no status structure)
    FILE_PRIM_SELF_TEST = 0x56,
};

// ---------------------------------------------------------------- constants

inline constexpr uint32_t FILE_HANDLE_TAG = 0x46696C01;       // binary open file
inline constexpr uint32_t FILE_TEXT_HANDLE_TAG = 0x46696C02;  // text open file
inline constexpr uint32_t FILE_HANDLE_NUMBER_INVALID = 0xFFFFFFFF;

// Kind word of the open-file reference and the seek record.
inline constexpr uint32_t FILE_KIND_BINARY = 0;
inline constexpr uint32_t FILE_KIND_TEXT = 1;

// Open mode bits (value element of 0x49).
inline constexpr uint32_t FILE_MODE_READ = 1;
inline constexpr uint32_t FILE_MODE_WRITE = 2;
inline constexpr uint32_t FILE_MODE_APPEND = 4;
inline constexpr uint32_t FILE_MODE_CREATE = 8;

// Seek origins.
inline constexpr uint32_t FILE_SEEK_START = 0;
inline constexpr uint32_t FILE_SEEK_CURRENT = 1;
inline constexpr uint32_t FILE_SEEK_END = 2;

// The "dir" word of the operations by name.
inline constexpr uint32_t FILE_DIR_FILE = 0;
inline constexpr uint32_t FILE_DIR_DIRECTORY = 1;

// Directory entry kinds.
inline constexpr uint32_t FILE_ENTRY_FILE = 1;
inline constexpr uint32_t FILE_ENTRY_DIRECTORY = 2;

// File data crosses in chunks of at most this many bytes, unless a transfer
// names a larger piece.
inline constexpr uint32_t FILE_CHUNK_SIZE = 256;
// The largest piece a transfer may name: the file server offers it in the
// open reply, and a client that got the offer names it in its reads and
// writes of that file. A transfer that names no piece (as every client did
// before the offer) moves 256-byte chunks exactly as before.
inline constexpr uint32_t FILE_PIECE_MAX = 16384;

// Text limits (characters, without the NUL).
inline constexpr uint32_t FILE_NAME_MAX = 260;
inline constexpr uint32_t FILE_UNIT_MAX = 6;
inline constexpr uint32_t FILE_DEVICE_MAX = 6;
inline constexpr uint32_t FILE_PATH_MAX = 260;
inline constexpr uint32_t FILE_BASE_MAX = 32;
inline constexpr uint32_t FILE_EXTENSION_MAX = 31;
inline constexpr uint32_t FILE_SIMPLE_NAME_MAX = 32;
inline constexpr uint32_t FILE_LABEL_MAX = 32;
inline constexpr uint32_t FILE_DIGEST_SIZE = 16;
inline constexpr uint32_t FILE_DIAG_DEVICE_TEXT_SIZE = 7;
inline constexpr uint32_t FILE_FS_DATE_TEXT_SIZE = 21;     // 0x14 and 0x15
inline constexpr uint32_t FILE_FS_LONG_TEXT_SIZE = 81;     // 0x16, 0x18 and 0x19
inline constexpr uint32_t FILE_FS_VERSION_TEXT_SIZE = 41;  // 0x1b

// Number of options of the self-test request.
inline constexpr uint32_t FILE_SELF_TEST_OPTIONS = 6;
// Self-test results.
inline constexpr int32_t FILE_SELF_TEST_BAD_OPTIONS = -1;
inline constexpr int32_t FILE_SELF_TEST_UNKNOWN = -3;

// ---------------------------------------------------------------- records

// The status every operation leaves: the detailed code (0 success) and a
// second word for the operating-system or file-system error behind it.
struct fileStatusT {
    uint32_t code;
    uint32_t detail;
};

// An open file: tag (FILE_HANDLE_TAG or FILE_TEXT_HANDLE_TAG) and the
// server's descriptor number.
struct fileHandleT {
    uint32_t tag;
    uint32_t number;
};

// An open file as the operations on open files name it.
struct fileRefT {
    uint32_t kind;  // FILE_KIND_BINARY or FILE_KIND_TEXT
    fileHandleT handle;
};

// A file name in its parts, each NUL-terminated (empty: first byte 0).
struct fileNameT {
    char unit[FILE_UNIT_MAX + 1];
    char device[FILE_DEVICE_MAX + 1];
    char path[FILE_PATH_MAX + 1];
    char base[FILE_BASE_MAX + 1];
    char extension[FILE_EXTENSION_MAX + 1];
};

struct fileSeekT {
    uint32_t kind;  // 0
    fileHandleT handle;
    int64_t offset;
    uint32_t origin;  // FILE_SEEK_*
};

// Date and time of a file's last change.
struct fileTimeT {
    int32_t year;  // from 1980
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};

// One entry of a directory listing. fullName is the client's own copy of the
// entry's full name (the string element that follows the entry); it never
// travels (the wire word is 0).
struct fileDirEntryT {
    uint32_t kind;      // FILE_ENTRY_FILE or FILE_ENTRY_DIRECTORY
    uint32_t readOnly;  // bit 0 of the file's attributes
    uint64_t size;
    fileTimeT time;
    char name[FILE_SIMPLE_NAME_MAX + 1];
    char *fullName;
};

// Where the server prints self-test progress: first word 0 and the caller's
// character session number in the low 16 bits of the second; any other first
// word sends it to the default session.
struct fileSelfTestOutputT {
    uint32_t first;
    uint32_t session;
};

// The request record of the raw block primitives 0x0f and 0x10.
struct fileBlockRequestT {
    uint32_t count;
    uint32_t a;
    uint32_t b;
    uint32_t size;
};

// ---------------------------------------------------------------- wire sizes

inline constexpr uint32_t FILE_WORD_SIZE = 4;
inline constexpr uint32_t FILE_WORD64_SIZE = 8;
inline constexpr uint32_t FILE_STATUS_SIZE = 8;
inline constexpr uint32_t FILE_HANDLE_SIZE = 8;
inline constexpr uint32_t FILE_REF_SIZE = 12;
inline constexpr uint32_t FILE_NAME_RECORD_SIZE = 340;
inline constexpr uint32_t FILE_SEEK_SIZE = 32;
inline constexpr uint32_t FILE_TIME_SIZE = 24;
inline constexpr uint32_t FILE_DIR_ENTRY_SIZE = 80;
inline constexpr uint32_t FILE_SELF_TEST_OUTPUT_SIZE = 8;
inline constexpr uint32_t FILE_BLOCK_REQUEST_SIZE = 24;
inline constexpr uint32_t FILE_ATTRIBUTE_RECORD_SIZE = 8;

static_assert(sizeof(fileNameT) == FILE_NAME_RECORD_SIZE);

// ---------------------------------------------------------------- byte images
//
// Encode writes exactly the record's wire size into image; Decode reads it
// (texts always end with a NUL inside their fields; the directory entry's
// fullName is set to nullptr).

void FileStatusEncode(const fileStatusT *record, uint8_t *image);
void FileStatusDecode(const uint8_t *image, fileStatusT *record);
void FileHandleEncode(const fileHandleT *record, uint8_t *image);
void FileHandleDecode(const uint8_t *image, fileHandleT *record);
void FileRefEncode(const fileRefT *record, uint8_t *image);
void FileRefDecode(const uint8_t *image, fileRefT *record);
void FileNameEncode(const fileNameT *record, uint8_t *image);
void FileNameDecode(const uint8_t *image, fileNameT *record);
void FileSeekEncode(const fileSeekT *record, uint8_t *image);
void FileSeekDecode(const uint8_t *image, fileSeekT *record);
void FileTimeEncode(const fileTimeT *record, uint8_t *image);
void FileTimeDecode(const uint8_t *image, fileTimeT *record);
void FileDirEntryEncode(const fileDirEntryT *record, uint8_t *image);
void FileDirEntryDecode(const uint8_t *image, fileDirEntryT *record);
void FileSelfTestOutputEncode(const fileSelfTestOutputT *record, uint8_t *image);
void FileSelfTestOutputDecode(const uint8_t *image, fileSelfTestOutputT *record);
void FileBlockRequestEncode(const fileBlockRequestT *record, uint8_t *image);
void FileBlockRequestDecode(const uint8_t *image, fileBlockRequestT *record);
// The attribute record of 0x27: {u32 dir, u32 attributes}.
void FileAttributesEncode(uint32_t dir, uint32_t attributes, uint8_t *image);
void FileAttributesDecode(const uint8_t *image, uint32_t *dir, uint32_t *attributes);

// ---------------------------------------------------------------- message elements
//
// Add appends the record as one structure element. Remove takes the next
// element as the record: the framework's status of the remove (13 none left,
// 14 another element, 15 longer than the record: the record is decoded from
// its first bytes); an element shorter than the record leaves the missing
// fields 0. On any failure but 15 the record is all zero.

svrStatusT FileMsgStatusAdd(svrHandleT message, const fileStatusT *record);
svrStatusT FileMsgStatusRemove(svrHandleT message, fileStatusT *record);
svrStatusT FileMsgHandleAdd(svrHandleT message, const fileHandleT *record);
svrStatusT FileMsgHandleRemove(svrHandleT message, fileHandleT *record);
svrStatusT FileMsgRefAdd(svrHandleT message, const fileRefT *record);
svrStatusT FileMsgRefRemove(svrHandleT message, fileRefT *record);
svrStatusT FileMsgNameAdd(svrHandleT message, const fileNameT *record);
svrStatusT FileMsgNameRemove(svrHandleT message, fileNameT *record);
svrStatusT FileMsgSeekAdd(svrHandleT message, const fileSeekT *record);
svrStatusT FileMsgSeekRemove(svrHandleT message, fileSeekT *record);
svrStatusT FileMsgTimeAdd(svrHandleT message, const fileTimeT *record);
svrStatusT FileMsgTimeRemove(svrHandleT message, fileTimeT *record);
svrStatusT FileMsgDirEntryAdd(svrHandleT message, const fileDirEntryT *record);
svrStatusT FileMsgDirEntryRemove(svrHandleT message, fileDirEntryT *record);
svrStatusT FileMsgSelfTestOutputAdd(svrHandleT message, const fileSelfTestOutputT *record);
svrStatusT FileMsgSelfTestOutputRemove(svrHandleT message, fileSelfTestOutputT *record);
svrStatusT FileMsgBlockRequestAdd(svrHandleT message, const fileBlockRequestT *record);
svrStatusT FileMsgBlockRequestRemove(svrHandleT message, fileBlockRequestT *record);
// The attribute record of 0x27: {u32 dir, u32 attributes}.
svrStatusT FileMsgAttributesAdd(svrHandleT message, uint32_t dir, uint32_t attributes);
svrStatusT FileMsgAttributesRemove(svrHandleT message, uint32_t *dir, uint32_t *attributes);
// "u32": a 4-byte structure holding one word.
svrStatusT FileMsgWordAdd(svrHandleT message, uint32_t value);
svrStatusT FileMsgWordRemove(svrHandleT message, uint32_t *value);
// "u64": an 8-byte structure, high word first.
svrStatusT FileMsgWord64Add(svrHandleT message, uint64_t value);
svrStatusT FileMsgWord64Remove(svrHandleT message, uint64_t *value);
// "text(n)": adds the text cut to at most limit characters, and its NUL.
svrStatusT FileMsgTextAdd(svrHandleT message, const char *text, uint32_t limit);
// Copies at most size bytes of the next text structure into buffer (size >= 1)
// and always ends it with a NUL; 15 when the text was cut. On 13 or 14 the
// buffer holds the empty text.
svrStatusT FileMsgTextRemove(svrHandleT message, char *buffer, uint32_t size);
