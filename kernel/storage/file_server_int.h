// Internals of the file server shared by its files: status codes and the
// file system's error numbers, the request and reply helpers with the
// handler shapes most primitives share, names, devices, the host directory
// layer, open files and the MD5 digest.
#pragma once

#include <span>
#include <type_traits>

#include "storage_component.h"
#include "file_interface_prim.h"
#include "file_server.h"
#include "svr_api.h"

extern const svrApiV1T *fileSvrApiPt_g;

// Runs the file-system start-up set with FileSystemStartSet, if any, on the
// component's thread.
void FileSystemAccessInitialise();

// ---------------------------------------------------------------- status codes

// The detailed codes the server answers.
enum : uint32_t {
    FILE_CODE_SUCCESS = 0,
    FILE_CODE_FAILURE = 1,
    FILE_CODE_NOT_IMPLEMENTED = 2,
    FILE_CODE_INVALID_ARGUMENTS = 4,
    FILE_CODE_INVALID_HANDLE = 5,
    FILE_CODE_MISSING_ARGUMENT = 6,
    FILE_CODE_LIMIT_EXCEEDED = 7,
    FILE_CODE_VERIFY_FAILED = 10,
    FILE_CODE_TRUNCATED = 11,
    FILE_CODE_NAME_EMPTY = 12,
    FILE_CODE_NAME_TOO_LONG = 13,
    FILE_CODE_NAME_INVALID = 14,
    FILE_CODE_SIMPLE_TOO_LONG = 15,
    FILE_CODE_SIMPLE_INVALID = 16,
    FILE_CODE_UNIT_TOO_LONG = 17,
    FILE_CODE_UNIT_INVALID = 18,
    FILE_CODE_DEVICE_TOO_LONG = 19,
    FILE_CODE_DEVICE_INVALID = 20,
    FILE_CODE_PATH_TOO_LONG = 21,
    FILE_CODE_PATH_INVALID = 22,
    FILE_CODE_BASE_TOO_LONG = 23,
    FILE_CODE_BASE_INVALID = 24,
    FILE_CODE_EXTENSION_TOO_LONG = 25,
    FILE_CODE_EXTENSION_INVALID = 26,
    FILE_CODE_PLACE_CHANGED = 27,
    FILE_CODE_NAME_CHANGED = 28,
    FILE_CODE_DIRECTORY_MOVE = 29,
    FILE_CODE_RESERVED_NAME = 30,
    FILE_CODE_NOT_FOUND = 31,
    FILE_CODE_SHARING = 34,
    FILE_CODE_SEEK = 36,
    FILE_CODE_LINE_TRUNCATED = 40,
    FILE_CODE_DEVICE_UNKNOWN = 46,
};

// Sets the code when none is set yet: the first failure of a request is the
// one reported.
void FileStatusSet(fileStatusT *status, uint32_t code);
// Copies a text cut to size characters (out holds size + 1); code 11 when cut.
void FileTextCut(const char *text, char *out, uint32_t size, fileStatusT *status);

// ---------------------------------------------------------------- file-system errors

// Error numbers of the file system (the detail word of a status).
enum : uint32_t {
    FILE_FS_ERROR_NONE = 0,
    FILE_FS_ERROR_IN_USE = 1,
    FILE_FS_ERROR_BAD_DESCRIPTOR = 2,
    FILE_FS_ERROR_EXISTS = 3,
    FILE_FS_ERROR_BAD_ARGUMENT = 4,
    FILE_FS_ERROR_NO_DESCRIPTOR = 5,
    FILE_FS_ERROR_NOT_FOUND = 6,
    FILE_FS_ERROR_NO_SPACE = 7,
    FILE_FS_ERROR_BAD_NAME = 10,
    FILE_FS_ERROR_READ = 12,
    FILE_FS_ERROR_WRITE = 13,
    FILE_FS_ERROR_DEVICE_FAILED = 51,
    FILE_FS_ERROR_DEVICE_EMPTY = 53,
    FILE_FS_ERROR_UNEXPECTED = 103,
};

// Sets the status from a file-system error: the mapped code and the number
// as detail (first failure wins, as FileStatusSet).
void FileFsErrorSet(fileStatusT *status, uint32_t fsError);
// The same from a host error (errno); host errors without a file-system
// counterpart count as `otherwise`.
void FileHostErrorSet(fileStatusT *status, int hostError, uint32_t otherwise);
// The file system's text of an error number (one text for unknown numbers).
const char *FileFsErrorText(uint32_t number);

// ---------------------------------------------------------------- requests and replies

// Room for a name or device text of a request (longer ones are refused).
inline constexpr uint32_t FILE_SERVER_TEXT_SIZE = 1024;

// Takes the next string element: a missing one sets code 6, one that does
// not fit in size bytes code 13. The buffer always ends with a NUL.
void FileRequestTextTake(svrHandleT request, char *buffer, uint32_t size, fileStatusT *status);
// Takes the next "u32" structure; a missing one sets code 6 and gives 0.
uint32_t FileRequestWordTake(svrHandleT request, fileStatusT *status);
// Takes the next value element; a missing one sets code 6 and gives 0.
uint32_t FileRequestValueTake(svrHandleT request, fileStatusT *status);
// Closes a request message.
void FileRequestClose(svrHandleT request);
// A new reply holding the status as its first element (creation failures
// are assertions).
svrHandleT FileReplyCreate(const fileStatusT *status);
// Sends the reply (closing it when that fails) and stops the transaction.
void FileReplySend(svrHandleT transaction, svrHandleT reply);
// Sends a reply holding only the status and stops the transaction.
void FileReplyStatusSend(svrHandleT transaction, const fileStatusT *status);

// The texts and u32 words of a request, in the order they come.
struct fileArgsT {
    char text[2][FILE_SERVER_TEXT_SIZE];
    uint32_t word[2];
};

// Takes `texts` string elements, then `words` "u32" structures, and closes
// the request; what is missing or too long is refused as above.
void FileRequestArgsTake(svrHandleT request, uint32_t texts, uint32_t words, fileArgsT *args,
                         fileStatusT *status);

// The request elements an operation takes, told by its parameters: one or
// two texts (a name or device), then perhaps one word.
template <typename OpT>
struct fileOpArgsT;

template <typename R>
struct fileOpArgsT<R (*)(const char *, fileStatusT *)> {
    static constexpr uint32_t texts = 1;
    static constexpr uint32_t words = 0;
    static R Call(R (*op)(const char *, fileStatusT *), const fileArgsT &args, fileStatusT *status)
    {
        return op(args.text[0], status);
    }
};

template <typename R>
struct fileOpArgsT<R (*)(const char *, uint32_t, fileStatusT *)> {
    static constexpr uint32_t texts = 1;
    static constexpr uint32_t words = 1;
    static R Call(R (*op)(const char *, uint32_t, fileStatusT *), const fileArgsT &args,
                  fileStatusT *status)
    {
        return op(args.text[0], args.word[0], status);
    }
};

template <typename R>
struct fileOpArgsT<R (*)(const char *, const char *, fileStatusT *)> {
    static constexpr uint32_t texts = 2;
    static constexpr uint32_t words = 0;
    static R Call(R (*op)(const char *, const char *, fileStatusT *), const fileArgsT &args,
                  fileStatusT *status)
    {
        return op(args.text[0], args.text[1], status);
    }
};

template <typename R>
struct fileOpArgsT<R (*)(const char *, const char *, uint32_t, fileStatusT *)> {
    static constexpr uint32_t texts = 2;
    static constexpr uint32_t words = 1;
    static R Call(R (*op)(const char *, const char *, uint32_t, fileStatusT *),
                  const fileArgsT &args, fileStatusT *status)
    {
        return op(args.text[0], args.text[1], args.word[0], status);
    }
};

// The request handler of a primitive whose work is the operation Op: the
// request elements its parameters name, then a reply of the status and Op's
// result (none for void, a "u32" or a "u64"). A missing element answers
// code 6 without calling Op.
template <auto Op>
void FileOpHandle(svrHandleT transaction, svrHandleT request)
{
    using argsT = fileOpArgsT<decltype(Op)>;
    using resultT = decltype(argsT::Call(Op, fileArgsT{}, nullptr));
    fileStatusT status{};
    fileArgsT args;
    FileRequestArgsTake(request, argsT::texts, argsT::words, &args, &status);
    const bool run = status.code == FILE_CODE_SUCCESS;
    if constexpr (std::is_void_v<resultT>) {
        if (run)
            argsT::Call(Op, args, &status);
        FileReplyStatusSend(transaction, &status);
    } else {
        const resultT value = run ? argsT::Call(Op, args, &status) : 0;
        const svrHandleT reply = FileReplyCreate(&status);
        if constexpr (sizeof(resultT) == sizeof(uint64_t))
            FileMsgWord64Add(reply, value);
        else
            FileMsgWordAdd(reply, value);
        FileReplySend(transaction, reply);
    }
}

// Writes a text of at most size characters for the request's texts and
// words (the last word is the caller's size).
using fileTextOpT = void (*)(const fileArgsT &args, char *out, uint32_t size,
                             fileStatusT *status);

// The request handler of a primitive that answers a text: Texts texts, then
// Words words of which the last is the caller's size, clamped to Limit.
template <uint32_t Texts, uint32_t Words, uint32_t Limit, fileTextOpT Op>
void FileTextOpHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileArgsT args;
    FileRequestArgsTake(request, Texts, Words, &args, &status);
    const uint32_t size = args.word[Words - 1] < Limit ? args.word[Words - 1] : Limit;
    char out[Limit + 1] = {};
    if (status.code == FILE_CODE_SUCCESS)
        Op(args, out, size, &status);
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgTextAdd(reply, out, size);
    FileReplySend(transaction, reply);
}

// The primitives each file of the server serves, with their handlers.
std::span<const storageHandlerEntryT> FileDeviceHandlers();
std::span<const storageHandlerEntryT> FileNameHandlers();
std::span<const storageHandlerEntryT> FileOpenHandlers();
std::span<const storageHandlerEntryT> FileStreamHandlers();
std::span<const storageHandlerEntryT> FileByNameHandlers();
std::span<const storageHandlerEntryT> FileMoveHandlers();
std::span<const storageHandlerEntryT> FileDirHandlers();
std::span<const storageHandlerEntryT> FileDiagHandlers();
std::span<const storageHandlerEntryT> FileSelfTestHandlers();

// ---------------------------------------------------------------- names

inline constexpr char FILE_DEFAULT_DEVICE[] = "flash";
inline constexpr char FILE_DEFAULT_DIRECTORY[] = "flash:/";

// Part masks of a merge.
enum : uint32_t {
    FILE_PART_EXTENSION = 0x01,
    FILE_PART_BASE = 0x02,
    FILE_PART_PATH = 0x04,
    FILE_PART_DEVICE = 0x08,
    FILE_PART_UNIT = 0x10,
};

// The trimmed, unquoted text with "/" separators and a lower-case prefix
// before the last ":", in at most size characters (11 when cut); dirForm
// also makes it end with "/".
uint32_t FileNameNormalise(const char *text, char *out, uint32_t size, BOOL dirForm);
// Parses a name into its parts; a failure's code becomes the status. The
// parts are filled as far as the text went, each cut to its field.
BOOL FileNameParseInto(const char *text, fileNameT *parts, fileStatusT *status);
// Writes the text form of the parts into at most size characters (11 when
// cut; a part that fails its check gives that check's code).
uint32_t FileNameCompose(const fileNameT *parts, char *out, uint32_t size);
// Fills the empty parts of `parts` from `defaults` by mask; with mask 0 a
// base or extension that is exactly "*" is taken from the defaults.
void FileNameMerge(fileNameT *parts, const fileNameT *defaults, uint32_t mask);
// Splits a simple name at its last "." (a final "." stays with the base).
void FileNameSimpleSplit(const char *simple, char (&base)[FILE_BASE_MAX + 1],
                         char (&extension)[FILE_EXTENSION_MAX + 1]);
// TRUE when the base name is one the file system reserves for devices.
BOOL FileNameIsReserved(const char *base);
// TRUE when the name's unit is this unit: empty or "1".
BOOL FileNameIsLocal(const fileNameT *parts);
// TRUE when the text holds "*", "?" or "|".
BOOL FileNameHasWildcard(const char *text);
// TRUE when a host entry's name is one a name can reach: a valid simple name
// without wildcards, not reserved, and in lower case (names are folded on the
// way in).
BOOL FileNameReachable(const char *hostName);

// ---------------------------------------------------------------- file types

// A row of the file-type table; row 0 is the "no type" row.
struct fileTypeT {
    const char *extension;
    uint32_t typeClass;
    uint32_t flags[3];
};
inline constexpr uint32_t FILE_TYPE_COUNT = 46;
// The row of an extension (without regard to case), nullptr and type 0 when
// it has none; row 0 is never matched.
const fileTypeT *FileTypeFind(const char *extension, uint32_t *type);

// ---------------------------------------------------------------- devices

inline constexpr uint32_t FILE_DEVICE_COUNT = 6;  // numbers 1 to 6

struct fileDeviceT {
    const char *name;
    BOOL ram;
    BOOL removable;
};

// The entry of a device number 1..6, nullptr otherwise.
const fileDeviceT *FileDeviceGet(uint32_t number);
// The number of a device name (without regard to case), 0 when unknown.
uint32_t FileDeviceFind(const char *name);
// The same for a request: code 46 when unknown.
uint32_t FileDeviceKnown(const char *name, fileStatusT *status);

// ---------------------------------------------------------------- host directories

// Room for the key that names an object among the open files:
// "device/path/leaf", lower case.
inline constexpr uint32_t FILE_SERVER_KEY_SIZE = FILE_DEVICE_MAX + FILE_PATH_MAX +
                                                 FILE_SIMPLE_NAME_MAX + 4;

// A name resolved on the host: its device, the open directory that holds
// it and its host name there. The device's root is the device directory
// itself with an empty leaf. The descriptor is closed with the record.
struct fileHostNameT {
    uint32_t device = 0;
    int directory = -1;
    char leaf[FILE_PATH_MAX + 1] = {};
    char key[FILE_SERVER_KEY_SIZE] = {};

    fileHostNameT() = default;
    fileHostNameT(const fileHostNameT &) = delete;
    fileHostNameT &operator=(const fileHostNameT &) = delete;
    ~fileHostNameT();
};

// What a name is on the host.
enum : uint32_t {
    FILE_HOST_NONE = 0,       // nothing by that name
    FILE_HOST_FILE = 1,
    FILE_HOST_DIRECTORY = 2,
    FILE_HOST_OTHER = 3,      // a link or special object the file system cannot hold
};

// The host's facts of an object.
struct fileHostFactsT {
    uint32_t kind;  // FILE_HOST_*
    uint64_t size;
    BOOL readOnly;
    int64_t modified;  // seconds since 1970, UTC
};

// Opens a device's directory (no symbolic link followed): FALSE with code
// 47 (removable device) or 48 when it is missing or not usable.
BOOL FileHostDeviceOpen(uint32_t device, int *descriptor, fileStatusT *status);
// TRUE when the device's directory exists.
BOOL FileHostDevicePresent(uint32_t device);
// Parses a name and resolves it to its directory on the host; an empty
// device is "flash". Refuses names of another unit (27), names with
// wildcards (14), reserved names (30), unknown devices (46), "." and ".."
// path elements (14), symbolic links and
// other host objects the file system cannot hold (30), and missing path
// directories (31).
BOOL FileHostResolve(const char *name, fileHostNameT *host, fileStatusT *status);
// The same from parsed parts.
BOOL FileHostResolveParts(const fileNameT *parts, fileHostNameT *host, fileStatusT *status);
// Opens the directory of a device and path (each element lower-cased, none
// followed as a link); FALSE with the status set.
BOOL FileHostDirectoryOpen(uint32_t device, const char *path, int *descriptor,
                           fileStatusT *status);
// The facts of a resolved name.
void FileHostFacts(const fileHostNameT *host, fileHostFactsT *facts);
// TRUE when the name exists as the kind asked for (dir 0 file, 1 directory).
BOOL FileHostIsKind(const fileHostNameT *host, uint32_t dir, fileHostFactsT *facts);
// Opens a resolved object (the device's root too) for reading without
// following a link (-1 with errno set), or creates a file for writing
// (exclusive: it must not exist).
int FileHostReadOpen(const fileHostNameT *host);
int FileHostCreate(const fileHostNameT *host);
// Opens the directory entry of an open directory (never through a link);
// -1 with errno set.
int FileHostSubdirectoryOpen(int directory, const char *name);
// Free and total bytes of a device's volume, in whole 512-byte blocks.
BOOL FileHostSpace(uint32_t device, uint64_t *freeBytes, uint64_t *totalBytes,
                   fileStatusT *status);
// Removes everything inside an open directory, never following a link.
BOOL FileHostTreeEmpty(int directory, fileStatusT *status);
// Removes an entry of an open directory of the kind given: a directory with
// everything in it, anything else itself (a link, never what it points at).
BOOL FileHostEntryRemove(int directory, const char *name, uint32_t kind, fileStatusT *status);
// Calls back for every entry of an open directory but "." and ".."; FALSE
// when the directory cannot be read (errno set).
using fileHostEntryCallbackT = void (*)(int directory, const char *name,
                                        const fileHostFactsT *facts, void *argument);
BOOL FileHostEntriesWalk(int directory, fileHostEntryCallbackT callback, void *argument);
// The years a file's date may carry.
inline constexpr int32_t FILE_YEAR_FIRST = 1980;
inline constexpr int32_t FILE_YEAR_LAST = 2107;
// Date and time of a host time, clamped into the ranges of the record.
void FileHostTimeGet(int64_t seconds, fileTimeT *time);
// Reads up to length bytes (fewer only at the end); -1 with errno set.
int64_t FileHostRead(int descriptor, uint8_t *data, uint32_t length);
// Writes all length bytes, or as many as the host took before an error
// (errno set; *written tells).
BOOL FileHostWrite(int descriptor, const uint8_t *data, uint32_t length, uint32_t *written);
// Closes a descriptor, keeping errno.
void FileHostClose(int descriptor);

// ---------------------------------------------------------------- open files

inline constexpr uint32_t FILE_OPEN_MAX = 32;

struct fileOpenT {
    uint32_t number;  // 0 while the slot is free
    int descriptor;
    uint32_t device;
    BOOL writing;
    char key[FILE_SERVER_KEY_SIZE];
};

// The open file of a handle: the binary tag and an open number, or (text
// lines) the number only.
fileOpenT *FileOpenByHandle(const fileHandleT *handle, BOOL numberOnly);
// TRUE when an open file is the object of the key, or (subtree) lies below it.
BOOL FileOpenInUse(const char *key, BOOL subtree);
// Writes out every open file of a device; FALSE with the status set.
BOOL FileOpenDeviceFlush(uint32_t device, fileStatusT *status);

// ---------------------------------------------------------------- whole files

// Copies a file to a new one on the host (the target must not exist) and
// checks the copy; nothing of the target is left when that fails.
void FileCopyHost(const fileHostNameT *from, const fileHostNameT *to, fileStatusT *status);
// Sets or clears the read-only mark of a resolved object.
void FileReadOnlySet(const fileHostNameT *host, BOOL readOnly, fileStatusT *status);

// ---------------------------------------------------------------- volumes

// The file system's check of a device's volume: TRUE when every object in
// it is a file or directory with a name the server can reach.
BOOL FileVolumeCheck(uint32_t device, fileStatusT *status);
// The file system's self-test of a device's volume.
BOOL FileVolumeSelfTest(uint32_t device, fileStatusT *status);
