// Client library of the unit information service: the named interface
// "UisServer" (interface version 1, a version-1 interface). The service
// keeps the unit's inventory: units (boards), their bays, and every hardware
// component by class (1 to 22) and instance, each as an opaque record whose
// words are big-endian. This header fixes the 39 primitives and their
// message contents for both sides:
//
//   request: three values (first, second, third); primitives 21, 27, 31, 33
//            and 34 follow them with a structure whose length is the third
//            value (21 the name text, 27, 31 and 34 the record, 33 four u32).
//   reply:   two values, the status and the result (0 where there is none;
//            the flag answers of 1, 15, 16, 25, 26 and 36 carry the flag
//            first and 0 second), or, for 8, 9, 12, 13 and 23, the status
//            followed by a structure holding the record bytes when the status
//            is 0.
//   39:      a subscription; its request is the class filter (0 every
//            class); each notification carries two values, class and kind.
//
// A request whose transaction cannot be started, sent or answered is the
// fatal trap UTL_TRAP_SERVER_CONNECTION_LOST on the calling thread.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char UIS_INTERFACE_NAME[] = "UisServer";
inline constexpr uint32_t UIS_INTERFACE_VERSION = 1;

enum : uint16_t {
    UIS_PRIM_PHASE_REACHED = 1,          // phase -> flag
    UIS_PRIM_PHASE_WAIT = 2,             // phase -> status, phase (answered once reached)
    UIS_PRIM_UNIT_COUNT = 3,             // -> status, number of units
    UIS_PRIM_UNIT_HIGHEST = 4,           // -> status, highest unit + 1 (0 when none)
    UIS_PRIM_UNIT_LOWEST = 5,            // -> status (2 none), lowest unit
    UIS_PRIM_UNIT_NEXT = 6,              // unit (-1 the lowest) -> status (2 none), next unit
    UIS_PRIM_UNIT_TYPE_GET = 7,          // unit -> status, board type (0 for 281 and more)
    UIS_PRIM_UNIT_RECORD_GET = 8,        // unit -> status, first 280 bytes of the unit record
    UIS_PRIM_UNIT_DATA_GET = 9,          // unit, -, length (or unit, length, 0) -> status
                                         //   (3 length differs), record
    UIS_PRIM_UNIT_LENGTH_GET = 10,       // unit -> status, record length
    UIS_PRIM_UNIT_BAY_COUNT_GET = 11,    // unit -> status, record word 69
    UIS_PRIM_BAY_RECORD_GET = 12,        // unit, bay -> status (3 none), first 128 bytes
    UIS_PRIM_BAY_DATA_GET = 13,          // unit, bay, length -> status (3 none, 4 length), record
    UIS_PRIM_BAY_LENGTH_GET = 14,        // unit, bay -> status, record length
    UIS_PRIM_CLASS_VALID = 15,           // class -> flag
    UIS_PRIM_INDEX_VALID = 16,           // class, instance -> flag
    UIS_PRIM_CLASS_COUNT_GET = 17,       // class -> status (2 class), count
    UIS_PRIM_CLASS_COUNT_GET2 = 18,      // the same
    UIS_PRIM_CLASS_FIRST_GET = 19,       // class -> status (3 none), first instance
    UIS_PRIM_CLASS_NEXT_GET = 20,        // class, instance (-1 first) -> status (3 none), next
    UIS_PRIM_NAME_INDEX_GET = 21,        // class, -, length, name -> status (3 none), instance
    UIS_PRIM_COMPONENT_WORD_GET = 22,    // class, instance -> status, record word 1
    UIS_PRIM_COMPONENT_DATA_GET = 23,    // class, instance, length -> status (3, 4), record
    UIS_PRIM_COMPONENT_LENGTH_GET = 24,  // class, instance -> status, record length
    UIS_PRIM_INITIALISED = 25,           // -> flag
    UIS_PRIM_PHASE_SET = 26,             // phase -> flag
    UIS_PRIM_UNIT_ADD = 27,              // unit, -, length, record -> status
    UIS_PRIM_UNIT_REMOVE = 28,           // unit, length -> status
    UIS_PRIM_UNIT_STATE_GET = 29,        // unit -> status, state
    UIS_PRIM_UNIT_STATE_SET = 30,        // unit, state -> status
    UIS_PRIM_BAY_ADD = 31,               // unit, bay, length, record -> status
    UIS_PRIM_BAY_REMOVE = 32,            // unit, bay, length -> status
    UIS_PRIM_BAY_BOARD_SET = 33,         // unit, bay, 16, four u32 -> status (3 none)
    UIS_PRIM_COMPONENT_ADD = 34,         // class, instance, length, record -> status
    UIS_PRIM_COMPONENT_REMOVE = 35,      // class, instance, length -> status
    UIS_PRIM_NOTIFICATIONS_SEND = 36,    // kind -> flag
    UIS_PRIM_COMPONENT_STATE_GET = 37,   // class, instance -> status, state
    UIS_PRIM_COMPONENT_STATE_SET = 38,   // class, instance, state -> status
    UIS_PRIM_NOTIFY = 39,                // subscription: class filter
};
inline constexpr uint16_t UIS_PRIM_LAST_TWO_WAY = UIS_PRIM_COMPONENT_STATE_SET;

using uisStatusT = uint32_t;

enum : uisStatusT {
    UIS_STATUS_SUCCESS = 0,
    UIS_STATUS_FAILURE = 1,       // not initialised, argument missing or invalid, already present
    UIS_STATUS_OUT_OF_RANGE = 2,  // class outside 1 to 22, or the unit does not exist
    UIS_STATUS_NOT_FOUND = 3,     // no such entry (primitive 9: the length differs)
    UIS_STATUS_LENGTH = 4,        // the length given does not match the stored one
};
// Statuses at or above this are folded into UIS_STATUS_FAILURE by the client.
inline constexpr uisStatusT UIS_STATUS_FOLD = 5;

inline constexpr uint32_t UIS_CLASS_FIRST = 1;
inline constexpr uint32_t UIS_CLASS_LAST = 22;
// Notification kinds (primitive 36 and the subscribers' callbacks).
inline constexpr uint32_t UIS_NOTIFY_ADDED = 1;
inline constexpr uint32_t UIS_NOTIFY_REMOVED = 2;
inline constexpr uint32_t UIS_NOTIFY_THIRD = 3;
// Start-up phases: 0 service up, 1 main board's components, 2 its bays and
// unit record, 3 discovery finished.
inline constexpr uint32_t UIS_PHASE_COUNT = 4;
// Component state when added, and as loaded by the service that reads it.
inline constexpr uint32_t UIS_STATE_ADDED = 1;
inline constexpr uint32_t UIS_STATE_LOADED = 2;
// "No instance": start of a walk, and the answer of a failed lookup.
inline constexpr uint32_t UIS_INSTANCE_NONE = 0xFFFFFFFF;

// ---------------------------------------------------------------- operations

// Registers "UisServer", waiting until the service exists: TRUE when
// registered (also when it already was). Until then every operation below
// answers UIS_STATUS_FAILURE or FALSE without a request.
BOOL UisInterfaceInitialise();

// Asks every 10 ms until the phase has been reached (primitive 1); returns
// at once when the client is not initialised.
void UisReadyWait(uint32_t phase);
// The function of UisReadyNotifyRegister: the reply's first value, 0 when
// the phase was reached, 1 when the request was refused.
using uisReadyFuncT = void (*)(uint32_t status);
// Primitive 2 without blocking: the service answers when the phase is
// reached and the function runs then on the registering thread (from its
// event loop). Until the answer the service reads no further request of
// this thread, so the thread sends it none. TRUE when the request went out.
BOOL UisReadyNotifyRegister(uint32_t phase, uisReadyFuncT function);

// The instance after `index` of a type (UIS_INSTANCE_NONE gives the first)
// into *next (primitive 20): 0 success, 3 when there is none (a walk ends at
// any status other than 0); *next is UIS_INSTANCE_NONE unless found.
uisStatusT UisInfoLengthGet(uint32_t type, uint32_t index, uint32_t *next);
// Copies the component's configuration record, at most `length` bytes
// (primitive 23): 0, 2 bad type, 3 none, 4 when the service keeps another
// length (it answers only the exact length).
uisStatusT UisComptGetConfig(uint32_t type, uint32_t index, void *buffer, uint32_t length);
// The first `length` bytes of a component's configuration record, whatever
// length the service keeps (primitives 24 and 23): a shorter record is
// followed by zeros in the buffer. 0; 2 bad type; 3 none; 1 when not
// initialised, for a NULL buffer, or when the record changed its length
// between the two requests. Readers of the leading fields of a record use
// it, so that a record that grows does not fail them.
uisStatusT UisInfoGet(uint32_t type, uint32_t index, void *buffer, uint32_t length);
// The next component of a type after *index (from UIS_INSTANCE_NONE) and
// its record: advances *index; a loop from UIS_INSTANCE_NONE ends at the
// first status other than 0.
uisStatusT UisInfoRead(uint32_t type, uint32_t *index, void *buffer, uint32_t length);
// The first index of a type (primitive 19) into *index: 0; 3 when the type
// has none; *index is UIS_INSTANCE_NONE unless found.
uisStatusT UisComptFirstIndexGet(uint32_t type, uint32_t *index);
// The length of a component's configuration record (primitive 24).
uisStatusT UisComptSizeGet(uint32_t type, uint32_t index, uint32_t *size);
// TRUE when the service knows the type (primitive 15), respectively the
// index of the type (primitive 16); FALSE when not initialised.
BOOL UisTypeCheck(uint32_t type);
BOOL UisComptIndexValid(uint32_t type, uint32_t index);
// The instance of the first component of a class whose logical name is
// `name` (primitive 21), into *index: 0; 3 when there is none; 1 for a NULL
// or empty name or a name too long for a request.
uisStatusT UisComptIndexByName(uint32_t componentClass, const char *name, uint32_t *index);
// The index of the component named `baseName` "." n (primitive 21), the
// base cut to UIS_INDEXED_NAME_BASE_MAX characters: as UisComptIndexByName,
// except 3 when the base had to be cut and the lookup succeeded (the index
// found is stored even so).
inline constexpr uint32_t UIS_INDEXED_NAME_BASE_MAX = 49;
inline constexpr uisStatusT UIS_STATUS_NAME_CUT = 3;
uisStatusT UisComptIndexByIndexedName(uint32_t type, const char *baseName, uint32_t n,
                                      uint32_t *index);
// The number of components of a type (primitives 17 and 18): 0, or 2 for a
// type outside 1 to 22.
uisStatusT UisComptCountGet(uint32_t type, uint32_t *count);
uisStatusT UisComptCountGet2(uint32_t type, uint32_t *count);
// Record word 1 of a component (primitive 22), stored on success.
uisStatusT UisValue22Get(uint32_t type, uint32_t index, uint32_t *value);

// ---------------------------------------------------------------- updates and states

// The service answers primitives 25, 26 and 36 with a flag: TRUE when the
// service has been initialised (25); when the phase, 0 to 3, was marked
// reached and its waiters answered (26); when the pending notifications of
// the kind, 1 to 3, were sent (36). FALSE also when not initialised.
BOOL UisOp25();
BOOL UisOp26(uint32_t phase);
BOOL UisOp36(uint32_t kind);
// The adds: a unit's record (27), a bay's record (31), a component's record
// (34). The record's first word must equal `length` (and a component's
// fourth word its type). 0 on success; 1 when not initialised, for a NULL
// record, when invalid or the key is taken (the old entry stays); 2 for a
// component type outside 1 to 22.
uisStatusT UisOp27(uint32_t unit, const void *record, uint32_t length);
uisStatusT UisOp31(uint32_t unit, uint32_t bay, const void *record, uint32_t length);
uisStatusT UisOp34(uint32_t type, uint32_t index, const void *record, uint32_t length);
// The removes, each with the length of the record kept: a unit (28), a bay
// (32), a component (35). 0, or the service's status.
uisStatusT UisOp28(uint32_t unit, uint32_t length);
uisStatusT UisOp32(uint32_t unit, uint32_t bay, uint32_t length);
uisStatusT UisOp35(uint32_t type, uint32_t index, uint32_t length);
// Sets a unit's state (primitive 30).
uisStatusT UisOp30(uint32_t unit, uint32_t state);
// Writes the four words of the board a bay holds into its record (primitive 33).
uisStatusT UisOp33(uint32_t unit, uint32_t bay, uint32_t w0, uint32_t w1, uint32_t w2,
                   uint32_t w3);
// A component's state (primitive 37), stored capped at UIS_COMPONENT_STATE_MAX.
inline constexpr uint32_t UIS_COMPONENT_STATE_MAX = 4;
uisStatusT UisOp37Get(uint32_t type, uint32_t index, uint32_t *state);
// TRUE when the component's state was read and equals `expected`.
BOOL UisComptValueIs(uint32_t type, uint32_t index, uint32_t expected);
// Sets a component's state, below 4 (primitive 38): 0 on success.
uisStatusT UisOp38(uint32_t type, uint32_t index, uint32_t state);
// The statuses of 27, 28 and 30 fold at UIS_BOARD_STATUS_FOLD, the others
// of 31 to 38 at UIS_STATUS_FOLD.

// A subscriber's function, on the registering thread: the class whose
// components were added (kind 1) or removed (kind 2).
using uisNotifyFuncT = void (*)(uint32_t componentClass, uint32_t kind, void *context);
// Subscribes to the notifications of a class (0 every class) for the life
// of the thread: TRUE when the service accepted it.
BOOL UisNotifyRegister(uint32_t componentClass, uisNotifyFuncT function, void *context);

// ---------------------------------------------------------------- component types

// Component types 0 to 22 as listings show them ("unkn", "ram", ... "ethp");
// type 23 and above read as "????" (no type).
inline constexpr uint32_t UIS_TYPE_COUNT = 23;
const char *UisComponentTypeNameGet(uint32_t type);
// The library's self-check at start-up: TRUE when its table of type names
// holds types 0 to 23 and its table of layout lists types 0 to 22, each in
// order, so that a type indexes its own entry.
BOOL UisTestInitialise();

// ---------------------------------------------------------------- the component walk

// Where a walk over every component stands: the type and index of the
// record last handed out and that record's length in bytes.
struct uisComptCursorT {
    uint32_t type;
    uint32_t index;
    uint32_t length;
};
// The most bytes of a configuration record the walk reads.
inline constexpr uint32_t UIS_COMPONENT_RECORD_MAX = 0x10000;
// The next component of the unit, type by type (0 to 22) and by increasing
// index within a type. *record NULL starts the walk; otherwise the previous
// record is freed. TRUE with the new record (UtlMalloc, owned by the
// caller, cursor->length bytes); FALSE at the end, *record NULL. A
// component whose record cannot be read is passed over.
BOOL UisComptNext(uisComptCursorT *cursor, uint8_t **record);

// One entry of a type's layout list: `count` sub-records from byte `offset`
// of the configuration record, `stride` bytes apart. A list ends at an
// entry whose offset is 0.
struct uisLayoutEntryT {
    uint32_t offset;
    uint32_t count;
    uint32_t stride;
};
// The layout list of a type (0 to 22); NULL for any other.
const uisLayoutEntryT *UisComptLayoutListGet(uint32_t type);
// Where a sub-record walk stands: the list entry, its counter and the
// offset of the sub-record last handed out. A sub-record whose word at
// byte 12 is not 0 links to one that many bytes after it; the entry's
// counter advances at the end of such a chain.
struct uisLayoutCursorT {
    const uisLayoutEntryT *entry;
    uint32_t counter;
    uint32_t offset;
};
// Every sub-record holds at least its first four words.
inline constexpr uint32_t UIS_SUB_RECORD_MIN = 16;
// The next sub-record of a record of `length` bytes: *current NULL starts
// at the list's first entry. TRUE with *current inside the record; FALSE
// at the end of the list, or when the next sub-record would not lie wholly
// inside the record (the walk stops there).
BOOL UisComptLayoutNext(const uint8_t *record, uint32_t length, const uisLayoutEntryT *list,
                        uisLayoutCursorT *cursor, const uint8_t **current);

// ---------------------------------------------------------------- the instance table

// The label of an instance: the type's short name and the index ("i2cd3"),
// "-" for index UIS_INSTANCE_NONE or type 0 index 0, a type above 22 read
// as "????"; padded with blanks to `width` characters. The buffer holds
// `size` bytes, the NUL included; returns the label's length.
inline constexpr uint32_t UIS_LABEL_SIZE = 17;
inline constexpr uint32_t UIS_LABEL_WIDTH = 7;
uint32_t UisInstanceLabelFormat(char *buffer, uint32_t size, uint32_t type, uint32_t index,
                                uint32_t width);

// An entry of an instance table: the common header of a configuration
// record in big-endian words (size, type, board, attached type, reserved,
// attached index, channel) and the name from byte 28. A table ends at an
// entry whose size word is 0.
inline constexpr uint32_t UIS_INSTANCE_ENTRY_SIZE = 80;
inline constexpr uint32_t UIS_INSTANCE_NAME_OFFSET = 28;
inline constexpr char UIS_INSTANCE_NONE_NAME[] = "INSTANCE_INDEX_NONE";
struct uisInstanceEntryT {
    uint8_t image[UIS_INSTANCE_ENTRY_SIZE];
};
// Writes the terminating entry: all zero but the index -1 and the name
// UIS_INSTANCE_NONE_NAME.
void UisInstanceEntryTerminatorSet(uisInstanceEntryT *entry);
// Copies the entries of the first table, then those of the second (a NULL
// table is empty), into output of at most `maximum` entries and ends it
// with the terminating entry: 1 when everything fitted; else 0, the last
// slot holding the terminator. A maximum of 0 writes nothing and gives 0.
int32_t InstanceTableMerge(const uisInstanceEntryT *first, const uisInstanceEntryT *second,
                           uisInstanceEntryT *output, uint32_t maximum);

// The test facility's "UIS" module: runs ShowInstCommon, ShowInstIds or
// ShowInstNames (without regard to case), its output as diagnostic text on
// the console. 0 after a test; -1 for a NULL name; -3 for an unknown one.
int32_t UisTestRun(const uint32_t *context, const char *testName, const char *arg1, const char *arg2,
                   const char *arg3);
// The three tests: every instance with its header words, with the labels of
// its configuration record's sub-records, with its name.
void UisTestShowInstCommon();
void UisTestShowInstIds();
void UisTestShowInstNames();

// ---------------------------------------------------------------- board records

// The first 280 bytes of a board's unit record (primitive 8), as the service
// keeps it: big-endian words, texts NUL-terminated inside their fields.
inline constexpr uint32_t UIS_BOARD_RECORD_SIZE = 280;
struct uisBoardRecordT {
    uint8_t image[UIS_BOARD_RECORD_SIZE];
};
// A main board's whole unit record (primitive 9).
inline constexpr uint32_t UIS_MAIN_RECORD_SIZE = 300;

// Reads the board's record (board 0 is the unit's main board): 0; 2 when
// there is no such board; 1 when not initialised, for a NULL record, a
// malformed reply or a service status of 4 and above. The record is zeroed
// first, so a shorter record leaves zeros after it.
uisStatusT UisBoardRecordGet(uint32_t board, uisBoardRecordT *record);

// The fields of a board record the application reads.
inline constexpr uint32_t UIS_BOARD_BOM_SIZE = 3;      // 2 characters and the NUL
inline constexpr uint32_t UIS_BOARD_SERIAL_SIZE = 20;  // 19 characters and the NUL
inline constexpr uint32_t UIS_BOARD_MAC_SIZE = 6;
struct uisBoardFieldsT {
    uint32_t pcbRevisionKind;     // 0 letters "?", "A" to "P"; else "X?", "X1" to "X8"
    uint32_t pcbRevisionLetter;   // index into those letters
    uint32_t pcbRevisionNumber;
    char pcbBomRevision[UIS_BOARD_BOM_SIZE];
    uint32_t regionIndex;         // into "UCAEDSN12 "
    char serialNumber[UIS_BOARD_SERIAL_SIZE];
    uint8_t macAddress[UIS_BOARD_MAC_SIZE];  // all zero: none
    uint32_t manufacturerIndex;   // into " I??????A???LSD"
    uint32_t manufactureYear;
    uint32_t manufactureMonth;    // 1 to 12
    uint32_t boardType;           // below 281
    uint32_t boardClass;
    uint32_t holderBoard;         // the board whose bay holds this one, or UIS_INSTANCE_NONE
    uint32_t holderBay;           // that bay's number on the holding board
};
// Board statuses at or above this are folded into UIS_STATUS_FAILURE.
inline constexpr uisStatusT UIS_BOARD_STATUS_FOLD = 4;
// Board types are below this; the type of a board is stored as 0 otherwise.
inline constexpr uint32_t UIS_BOARD_TYPE_LIMIT = 281;
// The board operations store their value only on success (status 0).
// The board after `board` (UIS_INSTANCE_NONE gives the first), primitive 6:
// 0, or a status other than 0 after the last.
uisStatusT UisBoardNext(uint32_t board, uint32_t *next);
// The board's type number (primitive 7), 0 when the service gives 281 or more.
uisStatusT UisBoardTypeGet(uint32_t board, uint32_t *type);
// The board's state (primitive 29), stored capped at UIS_BOARD_STATE_MAX;
// UIS_BOARD_STATE_ACTIVE is an active board.
inline constexpr uint32_t UIS_BOARD_STATE_MAX = 5;
inline constexpr uint32_t UIS_BOARD_STATE_ACTIVE = 2;
uisStatusT UisBoardStateGet(uint32_t board, uint32_t *state);
// TRUE when the state was read and equals `expected`.
BOOL UisBoardStateIs(uint32_t board, uint32_t expected);

// The unit's board count (primitive 3), highest board number + 1 (4, 0
// when none) and lowest board number (5, status 2 when none).
uisStatusT UisUnitValue3Get(uint32_t *value);
uisStatusT UisUnitValue4Get(uint32_t *value);
uisStatusT UisUnitValue5Get(uint32_t *value);
// The length of a board's whole unit record (primitive 10).
uisStatusT UisBoardValue10Get(uint32_t board, uint32_t *value);
// A board's whole unit record, at most `length` bytes (primitive 9): 3 when
// the service keeps another length.
uisStatusT UisBoardRecord300Get(uint32_t board, void *buffer, uint32_t length);

// Bays: a bay record's first 128 bytes hold the bay number at byte 16, a
// type at byte 60 and the bay's name from byte 64. Bays are numbered from 0
// below the board's bay count. These fold at UIS_STATUS_FOLD.
inline constexpr uint32_t UIS_BAY_RECORD_SIZE = 128;
// The number of bays of a board (primitive 11).
uisStatusT UisBoardBayCountGet(uint32_t board, uint32_t *count);
// The first UIS_BAY_RECORD_SIZE bytes of a bay's record (primitive 12): 3
// when there is no such bay.
uisStatusT UisBoardBayGet(uint32_t board, uint32_t bay, void *buffer);
// A bay's whole record, of exactly `length` bytes (primitive 13): 3 no bay,
// 4 another length.
uisStatusT UisBytes13Get(uint32_t board, uint32_t bay, void *buffer, uint32_t length);
// The length of a bay's whole record (primitive 14).
uisStatusT UisValue14Get(uint32_t board, uint32_t bay, uint32_t *value);

// The main board's MAC address (bytes 228 to 233 of its record): TRUE when
// read; the bytes are zeroed first and stay zero otherwise.
BOOL UisBoardMacGet(uint8_t mac[UIS_BOARD_MAC_SIZE]);
// The main board's serial number text (byte 196 of its record) into a
// buffer of `size` bytes, cut to fit: TRUE when read; empty otherwise.
BOOL UisBoardTextGet(char *text, uint32_t size);

// Display names: a board type (below 281, else index 0), a board class
// (below UIS_BOARD_CLASS_COUNT, else index 0), the module a board type of
// UIS_MODULE_TYPE_FIRST to UIS_MODULE_TYPE_LAST is (NULL for any other
// type). Index 0 of each reads "Unknown"; every name is "" while the
// interface is not initialised.
inline constexpr uint32_t UIS_BOARD_CLASS_COUNT = 20;
inline constexpr uint32_t UIS_MODULE_TYPE_FIRST = 201;
inline constexpr uint32_t UIS_MODULE_TYPE_LAST = 280;
const char *UisBoardTypeNameGet(uint32_t boardType);
const char *UisBoardClassNameGet(uint32_t boardClass);
const char *UisModuleTypeNameGet(uint32_t boardType);
// The board class of a board type (13 main board, 19 power supply, 12
// expansion module and the others of the type table); 0 when the interface
// is not initialised or the type lies outside 201 to 280.
inline constexpr uint32_t UIS_BOARD_CLASS_EXPANSION_MODULE = 12;
inline constexpr uint32_t UIS_BOARD_CLASS_MAIN = 13;
inline constexpr uint32_t UIS_BOARD_CLASS_POWER_SUPPLY = 19;
uint32_t UisBoardClassGet(uint32_t boardType);

// Reads the fields out of a record; the texts always end inside their fields.
void UisBoardFieldsDecode(const uisBoardRecordT *record, uisBoardFieldsT *fields);

// The four words at bytes 280 to 295 of the main board's record: the time
// base frequency in Hz, two fixed words of the record template, and the
// memory size in bytes.
inline constexpr uint32_t UIS_RECORD_FIELD_COUNT = 4;
struct uisRecordFieldsT {
    uint32_t word[UIS_RECORD_FIELD_COUNT];
};
// Reads them from board 0's 300-byte record (primitive 9): TRUE when read;
// the fields are zeroed first and stay zero otherwise.
BOOL UisRecordFieldGet(uisRecordFieldsT *fields);
