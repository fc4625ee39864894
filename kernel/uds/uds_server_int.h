// Internals of the unit discovery service shared by its files: the record
// builders, the board configurations, the bay checks and the start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board_description.h"
#include "board_pprom.h"
#include "uds_server.h"
#include "uds_template.h"
#include "utl_types.h"
#include "utl_wire.h"

inline constexpr char UDS_COMPONENT_NAME[] = "UdsServer";
inline constexpr uint32_t UDS_COMPONENT_VERSION = 1;
// The one primitive of "UdsServer": tells a client the service is up.
inline constexpr uint16_t UDS_PRIM_SERVICE_UP = 1;

// ---------------------------------------------------------------- records

inline constexpr uint32_t UDS_UNIT_RECORD_MAIN_SIZE = 300;
inline constexpr uint32_t UDS_BAY_RECORD_SIZE = 492;
inline constexpr uint32_t UDS_MAIN_BOARD_BAY_COUNT = 4;
inline constexpr uint32_t UDS_BAY_KIND_MODULE = 12;
inline constexpr uint32_t UDS_BAY_KIND_PSU = 19;
inline constexpr uint32_t UDS_BAY_SIDE_LEFT = 0;
inline constexpr uint32_t UDS_BAY_SIDE_RIGHT = 1;
// "No board" in board-id words, and "no component" in logical-index words.
inline constexpr uint32_t UDS_NONE = 0xFFFFFFFF;
// Unit states the service sets once the unit record is added.
inline constexpr uint32_t UDS_UNIT_STATE_CONFIGURED = 2;
inline constexpr uint32_t UDS_UNIT_STATE_FAILED = 4;
// The main board's unit number (its board id).
inline constexpr uint32_t UDS_MAIN_BOARD_ID = 0;
// The largest memory size in megabytes whose byte count fits a u32.
inline constexpr uint32_t UDS_MEMORY_MB_MAX = 4095;
// The register classes: logical (15) and physical (16).
inline constexpr uint32_t UDS_CLASS_LOGICAL_REGISTER = 15;
inline constexpr uint32_t UDS_CLASS_PHYSICAL_REGISTER = 16;

// The serial ports (class 12), "UART_LIDX_0" and "UART_LIDX_1" at instances
// 0 and 1: the dual UART's channels 0 and 1 as the UART service and its
// driver take them, the speeds from the board description's "serial"
// section with their autobaud signatures.
inline constexpr uint32_t UDS_CLASS_UART = 12;
inline constexpr uint32_t UDS_UART_RECORD_SIZE = 420;
inline constexpr uint32_t UDS_UART_PORTS = BOARD_SERIAL_PORTS;
using udsUartRecordT = std::array<uint8_t, UDS_UART_RECORD_SIZE>;

// Writes the record of port `channel` (0 or 1), all of it.
void UdsRecordUartBuild(uint32_t channel, const boardSerialT &serial, udsUartRecordT *record);
// The byte a carriage return sent at `speed` reads as when the receiver
// listens at `huntSpeed` (uds_record_uart.cpp gives the model); 0 when it
// reads as no byte or as one that depends on timing.
uint8_t UdsUartSignatureGet(uint32_t speed, uint32_t huntSpeed);

// ---------------------------------------------------------------- configuration

// Unit records: 300 bytes for a main board, 284 for a board in a bay; the
// personality record from byte 8.
inline constexpr uint32_t UDS_UNIT_RECORD_BAY_SIZE = 284;
inline constexpr uint32_t UDS_UNIT_PERSONALITY_OFFSET = 8;
// The nesting the service allows for configurations and for
// deconfigurations, each.
inline constexpr uint32_t UDS_NESTING_MAX = 4;
// Module variants: the first accepted by a type-255 main board's bays.
inline constexpr uint32_t UDS_VARIANT_FIRST = 1;
inline constexpr uint32_t UDS_VARIANT_SECOND = 2;
inline constexpr uint32_t UDS_MAIN_TYPE_FIRST_VARIANT = 255;

// Words of a bay record.
enum : uint32_t {
    UDS_BAY_WORD_LENGTH = 0,
    UDS_BAY_WORD_BOARD_ID = 2,
    UDS_BAY_WORD_SIDE = 4,
    UDS_BAY_WORD_NAME = 6,
    UDS_BAY_WORD_KIND = 15,
    UDS_BAY_WORD_MAIN_TYPE = 25,
    UDS_BAY_WORD_MODULE_PPROM = 27,
    UDS_BAY_WORD_CURRENT_ID = 28,
    UDS_BAY_WORD_CURRENT_TYPE = 29,
    UDS_BAY_WORD_BEFORE_ID = 30,
    UDS_BAY_WORD_BEFORE_TYPE = 31,
    UDS_BAY_WORD_PSU_SELECT = 32,
    UDS_BAY_WORD_PSU_FAN_FAIL = 33,
    UDS_BAY_WORD_PSU_POWER_GOOD = 34,
    UDS_BAY_WORD_PSU_OVER_TEMP = 35,
    UDS_BAY_WORD_MODULE_PCI = 33,
    UDS_BAY_WORD_MODULE_I2C_SLOW = 34,
    UDS_BAY_WORD_MODULE_I2C_FAST = 35,
    UDS_BAY_WORD_MODULE_IN = 36,
    UDS_BAY_WORD_MODULE_POWER = 37,
    UDS_BAY_WORD_MODULE_READY = 38,
    UDS_BAY_WORD_MODULE_BUFFERS = 39,
    UDS_BAY_WORD_MODULE_RESET = 40,
    UDS_BAY_WORD_MODULE_LANES = 41,
    UDS_BAY_WORD_MODULE_VARIANT = 42,
};
// Word 41 of a module bay: a module asserts its fabric adaptor's
// hyperglink lanes only in a bay that says so (not a type-255 main board's).
inline constexpr uint32_t UDS_BAY_LANES_HELD = 1;
inline constexpr uint32_t UDS_BAY_LANES_ASSERTED = 2;
// The bay name's field: words 6 to 14.
inline constexpr uint32_t UDS_BAY_NAME_SIZE = (UDS_BAY_WORD_KIND - UDS_BAY_WORD_NAME) * 4;
// A module bay's two route lists, one per I2C controller (selected by the
// controller reference, word 22, of a module's I2C device record): two
// 80-byte route entries each, the last the end entry.
inline constexpr uint32_t UDS_BAY_ROUTES_FIRST_OFFSET = 172;
inline constexpr uint32_t UDS_BAY_ROUTES_SECOND_OFFSET = 332;
inline constexpr uint32_t UDS_BAY_ROUTE_ENTRIES = 2;

using udsBytesT = std::vector<uint8_t>;

inline uint32_t UdsWordGet(const udsBytesT &record, uint32_t word)
{
    return (word + 1) * 4 <= record.size() ? UtlWireGetU32(record.data() + word * 4) : UDS_NONE;
}
inline void UdsWordPut(udsBytesT *record, uint32_t word, uint32_t value)
{
    if ((word + 1) * 4 <= record->size())
        UtlWirePutU32(record->data() + word * 4, value);
}
// The bay's name text, cut at the end of its field.
std::string UdsBayNameGet(const udsBytesT &bayRecord);

// A board being configured: the id handed out to it, its type and class,
// and where it sits: a board in a bay names the board whose bay holds it
// and the bay, a main board (held by none) its predecessor, none at
// start-up. The personality is the one read from the board (a main
// board's is read during its configuration).
struct udsBoardT {
    uint32_t boardId;
    uint32_t type;
    uint32_t boardClass;
    uint32_t holderId;  // UDS_NONE for a main board
    uint32_t bay;
    boardPersonalityRecordT personality;
    uint32_t previousId = UDS_NONE;  // main board
    uint32_t previousType = 0;       // main board
};

// A board type's operations; a missing configure operation makes the type
// unsupported (its board is recorded failed), a missing deconfigure
// operation removes the board's components and unit record.
using udsConfigureT = BOOL (*)(const udsBoardT &board);
using udsDeconfigureT = BOOL (*)(uint32_t boardId);
struct udsBoardOperationsT {
    udsConfigureT configure;
    udsDeconfigureT deconfigure;
};
inline constexpr uint32_t UDS_BOARD_TYPE_FIRST = 201;
inline constexpr uint32_t UDS_BOARD_TYPE_LAST = 280;
// The operations of a type (none for a type outside 201 to 280).
udsBoardOperationsT UdsBoardOperationsGet(uint32_t type);
// Replaces the operations of a type of 201 to 280 and returns the old ones
// (how a test stands in for a board kind).
udsBoardOperationsT UdsBoardOperationsExchange(uint32_t type, udsBoardOperationsT operations);

// Forgets every board and nesting level (start-up).
void UdsConfigurationReset();
// Configures a board of `type` and `boardClass` held in `bay` of board
// `holderId` (UDS_NONE for a main board, which has no predecessor): hands out the next
// board id into *boardId (UDS_NONE when refused), runs the type's configure
// operation and, when it succeeded, sends the "added" notifications; a type
// without one is recorded unsupported with state 4. FALSE when refused
// (more than UDS_NESTING_MAX nested) or not configured.
BOOL UdsBoardConfigure(uint32_t type, uint32_t boardClass, uint32_t holderId, uint32_t bay,
                       const boardPersonalityRecordT &personality, uint32_t *boardId);
// Removes board `boardId` of `type` with the type's deconfigure operation
// and sends the "removed" notifications. FALSE when refused (nesting) or
// the removal failed.
BOOL UdsBoardDeconfigure(uint32_t boardId, uint32_t type);
// The default removal: the board's components, then its unit record.
BOOL UdsBoardRemove(uint32_t boardId);

// Records the components of a template set for board `boardId`: each
// record gets the lowest instance of its class no board holds, its references are
// resolved (the board's own components first, then those of `parentId`,
// UDS_NONE for none), class-20 records get `variant` as their
// class-specific word, and a board in a module bay (`bayRecord` of kind
// 12; empty otherwise) has ".<side>" appended to its names. FALSE when any
// record was refused or mismatched; the others are recorded all the same.
BOOL UdsBoardComponentsConfigure(uint32_t boardId, uint32_t parentId, const udsBytesT &bayRecord,
                                 const udsTemplateSetT &set, uint32_t variant);
// Removes the components recorded for a board: FALSE when one was refused.
BOOL UdsBoardComponentsRemove(uint32_t boardId);
// Forgets every board's components.
void UdsBoardComponentsReset();
// The instances of class `componentClass` recorded for board `boardId`.
void UdsBoardInstancesGet(uint32_t boardId, uint32_t componentClass,
                          std::vector<uint32_t> *instances);

// The unit record of a board, 300 bytes for a main board or 284 for a
// board in a bay: its id, personality, type, class and where it sits.
udsBytesT UdsUnitRecordBuild(const udsBoardT &board, BOOL mainBoard);
// Writes a main board's words: 4 bays, the time-base frequency, the
// memory size and the template's fixed words.
void UdsUnitMainWordsSet(udsBytesT *unitRecord);
// Writes the personality into a unit record.
void UdsUnitPersonalitySet(const boardPersonalityRecordT &personality, udsBytesT *unitRecord);
// Adds the unit record and sets its state, 2 when `configured`, else 4:
// TRUE when added and configured.
BOOL UdsUnitRecordAdd(uint32_t boardId, const udsBytesT &unitRecord, BOOL configured);
// Records a board of a type without configure operation: state 4.
void UdsUnsupportedBoardRecord(const udsBoardT &board);

// The bay record of a bay: TRUE when read (its length first, then the
// record).
BOOL UdsBayRecordRead(uint32_t unit, uint32_t bay, udsBytesT *record);
// Builds the four bay records of main board `boardId` of `type` (their
// logical indices looked up by name): FALSE when a lookup failed (the
// records are built all the same, the missing index UDS_NONE).
BOOL UdsBayRecordsBuild(uint32_t boardId, uint32_t type, std::vector<udsBytesT> *records);

// Console output: diagnostic text, through the event service.
void UdsPrint(const char *format, ...);
// The logical index of a register by name (class 15): TRUE when found;
// *index is UDS_NONE otherwise.
BOOL UdsRegisterFind(const char *name, uint32_t *index);
// Waits, at most 10 s, until the register driver has loaded every logical
// and physical register board `boardId` placed (it loads them when told
// they were added): TRUE when it has.
BOOL UdsRegistersLoadedWait(uint32_t boardId);
// Writes a logical register (0xFFFFFFFF asserts all of its bits, 0
// releases them): TRUE when written.
BOOL UdsRegisterWrite(uint32_t index, uint32_t value);
// Reads a logical register's field (not a held value): TRUE when read.
BOOL UdsRegisterRead(uint32_t index, uint32_t *value);

// The configure operations of the board kinds.
BOOL UdsMainBoardConfigure(const udsBoardT &board);
BOOL UdsPsuConfigure(const udsBoardT &board);
BOOL UdsModuleConfigure1(const udsBoardT &board);
BOOL UdsModuleConfigure2(const udsBoardT &board);
BOOL UdsModuleConfigure3(const udsBoardT &board);

// The board event log: a board inserted into a bay that never held one,
// inserted into a bay that held one before, removed.
enum class udsBoardEventT { Inserted, SwappedIn, SwappedOut };
void UdsBoardEventLog(udsBoardEventT event, uint32_t type, const char *serial,
                      const char *bayName);

// Installs the environment monitor's module hooks.
void UdsHooksInstall();

// ---------------------------------------------------------------- start-up

// Discovers the unit: the main board of the boot information's type, with
// its components, bays and unit record, and publishes the start-up phases
// 1, 2 and 3 in that order. A main board that fails its configuration is
// recorded with state 4 and a console warning, and the phases are
// published all the same so that the services waiting for them start.
// TRUE when the main board was configured (the module hooks are then
// installed).
BOOL UdsStart();
