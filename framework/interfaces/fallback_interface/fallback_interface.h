// Client library of the fallback server: the named interface
// "FallbackServer" (version 1). The server keeps one file, the fallback
// software release, in a flash area of its own outside the file system, so
// that the unit can still start when the file system is lost. This header
// fixes the primitives and message contents for both sides; the server reads
// requests and writes replies in the element order given below.
//
// Every operation returns the fallback status. Before FallbackInterfaceInitialise
// each returns FALLBACK_STATUS_FAILURE and sends nothing; a NULL pointer
// argument gives FALLBACK_STATUS_INVALID_ARGUMENT without a transaction; a
// server status the client does not know reaches the caller as
// FALLBACK_STATUS_FAILURE. A lost connection to the server is the fatal trap
// UTL_TRAP_SERVER_CONNECTION_LOST (outside the chunk loops of read and write).
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char FALLBACK_INTERFACE_NAME[] = "FallbackServer";
inline constexpr uint32_t FALLBACK_INTERFACE_VERSION = 1;

enum : uint16_t {
    FALLBACK_PRIM_CAPACITY_GET = 1, // value area -> value capacity
    FALLBACK_PRIM_INFO_GET = 2,     // value area -> structure info (68)
    FALLBACK_PRIM_AREA_PREPARE = 3, // value area, value size
    FALLBACK_PRIM_AREA_READY = 4,   // value area, value size -> boolean
    FALLBACK_PRIM_CLOSE = 5,        // structure handle (8)
    FALLBACK_PRIM_OPEN = 6,         // value area, string name, value mode -> structure handle
    FALLBACK_PRIM_READ = 7,         // structure handle, value count -> {value n, bytes} per reply
    FALLBACK_PRIM_SEEK = 8,         // structure handle, value offset, value origin
    FALLBACK_PRIM_TELL = 9,         // structure handle -> value position
    FALLBACK_PRIM_WRITE = 10,       // structure handle, value count, bytes; then bytes per round
};

// Fallback status: the first element (a value) of every reply.
using fallbackStatusT = uint32_t;
enum : fallbackStatusT {
    FALLBACK_STATUS_SUCCESS = 0,
    FALLBACK_STATUS_FAILURE = 1, // also: interface not initialised, unknown server status
    FALLBACK_STATUS_NOT_IMPLEMENTED = 2,
    FALLBACK_STATUS_INVALID_ARGUMENT = 3,
    FALLBACK_STATUS_NOT_FORMATTED = 4,
    FALLBACK_STATUS_NOT_FOUND = 5,
    FALLBACK_STATUS_ALREADY_EXISTS = 6,
    FALLBACK_STATUS_IN_USE = 7,
    FALLBACK_STATUS_NO_SPACE = 8,
    FALLBACK_STATUS_VERIFY_FAILED = 9,
    FALLBACK_STATUS_READ_ERROR = 10,
    FALLBACK_STATUS_WRITE_ERROR = 11,
    FALLBACK_STATUS_COUNT = 12, // first value the client does not know
};

// The only area.
inline constexpr uint32_t FALLBACK_AREA = 0;
// The area's header, ahead of the file's bytes.
inline constexpr uint32_t FALLBACK_AREA_HEADER_SIZE = 64;
// Largest piece of a read or write round.
inline constexpr uint32_t FALLBACK_CHUNK_SIZE = 1024;
// File names: at most 32 characters, 33 bytes with the NUL.
inline constexpr uint32_t FALLBACK_NAME_LENGTH = 32;
inline constexpr uint32_t FALLBACK_NAME_SIZE = FALLBACK_NAME_LENGTH + 1;

// Open modes (bits).
enum : uint32_t {
    FALLBACK_MODE_READ = 1,
    FALLBACK_MODE_WRITE = 2,
};

// Seek origins.
enum : uint32_t {
    FALLBACK_SEEK_SET = 0,
    FALLBACK_SEEK_CURRENT = 1,
    FALLBACK_SEEK_END = 2,
};

// ---------------------------------------------------------------- records

// The open-file handle (a structure element of 8 bytes on the wire). The
// server hands out number 0 only: one file is open at a time.
inline constexpr uint32_t FALLBACK_HANDLE_TAG = 0x46625301; // 'F' 'b' 'S' 1
inline constexpr uint32_t FALLBACK_HANDLE_NUMBER_INVALID = 0xFFFFFFFF;
inline constexpr uint32_t FALLBACK_HANDLE_SIZE = 8;

struct fallbackHandleT {
    uint32_t tag;
    uint32_t number;
};

inline constexpr fallbackHandleT FALLBACK_HANDLE_INVALID = {FALLBACK_HANDLE_TAG,
                                                            FALLBACK_HANDLE_NUMBER_INVALID};

// What the area holds (a structure element of 68 bytes on the wire: the
// eight words, the name field and 3 bytes of padding). The date fields are
// all 0 when the stored date is not set.
inline constexpr uint32_t FALLBACK_INFO_SIZE = 68;

struct fallbackInfoT {
    uint32_t present; // 1 when the area holds a file
    uint32_t size;    // bytes
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    char name[FALLBACK_NAME_SIZE]; // NUL-terminated
};

// Big-endian wire images of the records. Decoding always ends the name with
// a NUL inside its field.
void FallbackHandleEncode(const fallbackHandleT *handle, uint8_t *image);
void FallbackHandleDecode(const uint8_t *image, fallbackHandleT *handle);
void FallbackInfoEncode(const fallbackInfoT *info, uint8_t *image);
void FallbackInfoDecode(const uint8_t *image, fallbackInfoT *info);

// ---------------------------------------------------------------- operations

// Registers the interface, waiting until the server exists. TRUE at once
// when already initialised; FALSE when the registration fails.
BOOL FallbackInterfaceInitialise();

// TRUE when the handle's tag is not FALLBACK_HANDLE_TAG or its number is
// FALLBACK_HANDLE_NUMBER_INVALID.
BOOL FallbackIfaceHandleIsInvalid(fallbackHandleT handle);

// Runs one two-way blocking transaction: sends *message and replaces it with
// the reply (which the caller closes). A failed start, send or receive is the
// fatal trap UTL_TRAP_SERVER_CONNECTION_LOST; its framework status is
// returned should the trapped thread go on (the request is closed then).
svrStatusT FallbackIfaceTransact(uint16_t primitive, svrHandleT *message);

// Bytes a file in the area may hold: the area's size less its header.
fallbackStatusT FallbackIfaceCapacityGet(uint32_t area, uint32_t *result);
// What the area holds.
fallbackStatusT FallbackIfaceInfoGet(uint32_t area, fallbackInfoT *info);
// Readies (erases) the area for a file of size bytes.
fallbackStatusT FallbackIfaceAreaPrepare(uint32_t area, uint32_t size);
// *result TRUE when the area is ready for a file of size bytes.
fallbackStatusT FallbackIfaceAreaReady(uint32_t area, uint32_t size, BOOL *result);

// Opens the area's file by name (at most 32 characters) with a mode of
// FALLBACK_MODE_* bits; *handle is the server's handle, or
// FALLBACK_HANDLE_INVALID when the open failed.
fallbackStatusT FallbackIfaceOpen(uint32_t area, const char *name, uint32_t mode,
                                  fallbackHandleT *handle);
fallbackStatusT FallbackIfaceClose(fallbackHandleT handle);
// Reads up to count bytes from the current position in chunks of at most
// 1024 bytes; *done is the number of bytes placed in the buffer, which never
// exceeds count (a reply longer than asked is cut and reported as
// FALLBACK_STATUS_FAILURE).
fallbackStatusT FallbackIfaceRead(fallbackHandleT handle, void *buffer, uint32_t count,
                                  uint32_t *done);
// Writes count bytes at the current position in chunks of at most 1024
// bytes; *done is the number of bytes the server took (never more than count).
fallbackStatusT FallbackIfaceWrite(fallbackHandleT handle, const void *buffer, uint32_t count,
                                   uint32_t *done);
// Moves the position by offset from the origin (FALLBACK_SEEK_*).
fallbackStatusT FallbackIfaceSeek(fallbackHandleT handle, int32_t offset, uint32_t origin);
// The current position.
fallbackStatusT FallbackIfaceTell(fallbackHandleT handle, uint32_t *result);
