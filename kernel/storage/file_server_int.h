// Internals of the file server shared by its files: status codes and the
// file system's error numbers, the request and reply helpers with the
// handler shapes most primitives share, names, devices, kit paths, open
// files and whole files.
#pragma once

#include <span>
#include <type_traits>

#include "storage_component.h"
#include "file_interface_prim.h"
#include "file_server.h"
#include "fat.h"
#include "svr_api.h"

extern const svrApiV1T *fileSvrApiPt_g;

// Starts the file system on the component's thread when the kernel enabled
// it with FileSystemStartEnable.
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
    FILE_CODE_WRITE_SHORT = 38,
    FILE_CODE_LINE_TRUNCATED = 40,
    FILE_CODE_DEVICE_UNKNOWN = 46,
};

// Sets the code when none is set yet: the first failure of a request is the
// one reported.
void FileStatusSet(fileStatusT *status, uint32_t code);
// Copies a text cut to size characters (out holds size + 1); code 11 when cut.
void FileTextCut(const char *text, char *out, uint32_t size, fileStatusT *status);

// ---------------------------------------------------------------- kit errors

// Sets the status from a FAT-layer error number: its mapped code, or 1 when
// the number maps to none, and the number as detail (first failure wins, as
// FileStatusSet).
void FileFsErrorSet(fileStatusT *status, uint32_t fsError);
// The same from the error the FAT layer left for its last failed call.
void FileKitErrorSet(fileStatusT *status);
// The text of an error number ("Unknown ERTFS error" for numbers it lacks).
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
// The row of a type number; nullptr beyond the table.
const fileTypeT *FileTypeGet(uint32_t type);

// ---------------------------------------------------------------- devices

inline constexpr uint32_t FILE_DEVICE_COUNT = 6;  // numbers 1 to 6

struct fileDeviceT {
    const char *name;
    BOOL ram;
};

// The entry of a device number 1..6, nullptr otherwise.
const fileDeviceT *FileDeviceGet(uint32_t number);
// The number of a device name (without regard to case), 0 when unknown.
uint32_t FileDeviceFind(const char *name);
// The same for a request: code 46 when unknown.
uint32_t FileDeviceKnown(const char *name, fileStatusT *status);

// ---------------------------------------------------------------- kit paths

// Room for a kit path ("C:\dir\name.ext") and its NUL.
inline constexpr uint32_t FILE_KIT_PATH_SIZE = FAT_PATH_MAX + 1;

// A name as the FAT layer takes it: the device's number and drive, and the
// path "D:\path\name.ext".
struct fileKitNameT {
    uint32_t device;
    int32_t drive;
    char path[FILE_KIT_PATH_SIZE];
};

// Parses a name and translates it: parse errors (among them a path element
// that is "." or "..", 22), another unit (27), a reserved name (30, whatever
// the extension), wildcards (14), an unknown or unregistered device (46; an
// empty device is "flash") and a path too long (11) are refused.
BOOL FileKitName(const char *name, fileKitNameT *kit, fileStatusT *status);
// The same from parsed parts.
BOOL FileKitNameParts(const fileNameT *parts, fileKitNameT *kit, fileStatusT *status);
// The drive of a device number; -1 when the kit does not know the device.
int32_t FileKitDrive(uint32_t device);
// TRUE when the device is registered with the kit and its medium present.
BOOL FileDevicePresent(uint32_t device);

// What a name is on its volume.
enum : uint32_t {
    FILE_KIT_NONE = 0,
    FILE_KIT_FILE = 1,
    FILE_KIT_DIRECTORY = 2,
};
// The kind of a translated name and its entry; a failure other than "not
// found" sets the status.
uint32_t FileKitKind(const fileKitNameT *kit, fatStatT *facts, fileStatusT *status);
// TRUE when the name exists as a file (dir 0) or directory (dir 1); 31
// otherwise.
BOOL FileKitIsKind(const fileKitNameT *kit, uint32_t dir, fatStatT *facts, fileStatusT *status);
// Date and time of FAT date and time words, each field kept in its range.
void FileKitTimeGet(fatDateTimeT stamp, fileTimeT *time);

// ---------------------------------------------------------------- open files

// Open files are the kit's descriptors. Each is kept with the client thread
// whose transaction opened it, so that the files of a client that has gone
// are closed.

// The kit descriptor of a handle: the binary tag and a descriptor open for
// some client, or (numberOnly, text lines) the descriptor only; -1 when
// there is none.
int32_t FileOpenByHandle(const fileHandleT *handle, BOOL numberOnly);
// Closes the files whose client has no channel to the server any more
// (every open does it before it takes a descriptor).
void FileOpenClientsGoneClose();
// The component's OnClientDisconnect: the same, as soon as a client goes.
void FileOnClientDisconnect(uint32_t clientThreadHandle);

// ---------------------------------------------------------------- whole files

// Copies a file to a new one (the target must not exist, 32; its device
// must have room, 42) and checks the copy; nothing of the target is left
// when that fails.
void FileCopyKit(const fileKitNameT *from, const fileKitNameT *to, fileStatusT *status);
// Sets or clears the read-only attribute of a file.
void FileReadOnlySet(const fileKitNameT *kit, BOOL readOnly, fileStatusT *status);
