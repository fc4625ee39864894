// Client library of the hardware-database server: the named interface
// "HwdbServer" (version 1). The server keeps a small store of named records
// in a flash area of its own; each record holds a name of at most 32
// characters and a block of data and is found by name or by its position.
// This header fixes the primitives and message contents for both sides.
//
// Every request begins with a value element naming the area (only area 0
// exists); every reply begins with the status value. Every operation returns
// that status; before HwdbInterfaceInitialise each returns
// HWDB_STATUS_FAILURE and sends nothing, a NULL pointer argument gives
// HWDB_STATUS_INVALID_ARGUMENT without a transaction, and a server status
// the client does not know reaches the caller as HWDB_STATUS_FAILURE. A lost
// connection to the server is the fatal trap UTL_TRAP_SERVER_CONNECTION_LOST.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char HWDB_INTERFACE_NAME[] = "HwdbServer";
inline constexpr uint32_t HWDB_INTERFACE_VERSION = 1;

enum : uint16_t {
    HWDB_PRIM_AREA_SIZE_GET = 1, // value area -> value size
    HWDB_PRIM_CHECK = 2,         // value area
    HWDB_PRIM_COMPACT = 3,       // value area
    HWDB_PRIM_ERASE = 4,         // value area
    HWDB_PRIM_REPAIR = 5,        // value area
    HWDB_PRIM_RECORD_DELETE = 6, // value area, string name
    HWDB_PRIM_RECORD_READ = 7,   // value area, string name, value size -> bytes
    // value area, value position, value name size, value size -> string name, value state, bytes
    HWDB_PRIM_RECORD_READ_AT = 8,
    HWDB_PRIM_RECORD_WRITE = 9, // value area, string name, value length, bytes data
};

using hwdbStatusT = uint32_t;
enum : hwdbStatusT {
    HWDB_STATUS_SUCCESS = 0,
    HWDB_STATUS_FAILURE = 1, // also: interface not initialised, unknown server status
    HWDB_STATUS_NOT_IMPLEMENTED = 2,
    HWDB_STATUS_INVALID_ARGUMENT = 3,
    HWDB_STATUS_STORE_UNREADABLE = 4,
    HWDB_STATUS_NOT_FOUND = 5,    // no record of that name, or no record at that position
    HWDB_STATUS_TRUNCATED = 7,    // the caller's buffer was too short: the data is cut
    HWDB_STATUS_DAMAGED = 8,      // a damaged record
    HWDB_STATUS_CRC_MISMATCH = 9, // a record whose checksum does not match
    HWDB_STATUS_COUNT = 10,       // first value the client does not know
};

// The state of a record read by position, from its state word: a record
// appended is live while its state word is still erased flash (0xFFFFFFFF);
// deleting it programs the word to 0xFF000001.
enum : uint32_t {
    HWDB_RECORD_STATE_OTHER = 0, // any other state word (also any unknown reply value)
    HWDB_RECORD_STATE_LIVE = 1,
    HWDB_RECORD_STATE_DELETED = 2,
};

inline constexpr uint32_t HWDB_AREA = 0; // the only area
// Record names: at most 32 characters, 33 bytes with the NUL. Longer names
// are sent cut to 32 characters.
inline constexpr uint32_t HWDB_NAME_LENGTH = 32;
inline constexpr uint32_t HWDB_NAME_SIZE = HWDB_NAME_LENGTH + 1;

// Registers the interface, waiting until the server exists. TRUE at once
// when already initialised; FALSE when the registration fails.
BOOL HwdbInterfaceInitialise();

// Runs one two-way blocking transaction: sends *message and replaces it with
// the reply (which the caller closes). A failed start, send or receive is the
// fatal trap UTL_TRAP_SERVER_CONNECTION_LOST; its framework status is
// returned should the trapped thread go on.
svrStatusT HwdbIfaceTransact(uint16_t primitive, svrHandleT *message);

// The size of the database area in bytes.
hwdbStatusT HwdbIfaceAreaSizeGet(uint32_t area, uint32_t *result);
// The server answers HWDB_STATUS_NOT_IMPLEMENTED to both.
hwdbStatusT HwdbIfaceCheck(uint32_t area);
hwdbStatusT HwdbIfaceRepair(uint32_t area);
// Rewrites the store with its live records only, in their order.
hwdbStatusT HwdbIfaceCompact(uint32_t area);
// Erases the whole store.
hwdbStatusT HwdbIfaceErase(uint32_t area);

// Marks the named record deleted.
hwdbStatusT HwdbIfaceRecordDelete(uint32_t area, const char *name);
// The named record's data: at most size bytes into buffer, *length the bytes
// placed there. HWDB_STATUS_TRUNCATED when the record holds more.
hwdbStatusT HwdbIfaceRecordRead(uint32_t area, const char *name, void *buffer, uint32_t size,
                                uint32_t *length);
// The record at a position (from 1), live or deleted: its name into a
// buffer of nameSize bytes (with the NUL; at most 32 characters), its state
// (HWDB_RECORD_STATE_*), at most size bytes of its data and in *length the
// bytes placed. HWDB_STATUS_NOT_FOUND past the last record;
// HWDB_STATUS_TRUNCATED when the name or the data was cut.
hwdbStatusT HwdbIfaceRecordReadAt(uint32_t area, uint32_t position, char *name, uint32_t nameSize,
                                  uint32_t *state, void *buffer, uint32_t size, uint32_t *length);
// Stores length bytes under the name: the server appends a record and marks
// an older record of that name deleted.
hwdbStatusT HwdbIfaceRecordWrite(uint32_t area, const char *name, const void *data,
                                 uint32_t length);
