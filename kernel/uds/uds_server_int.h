// Internals of the unit discovery service shared by its files: the board
// description it reads, the record builder and the start-up that records
// the main board.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "board_description.h"
#include "uds_server.h"
#include "utl_types.h"

inline constexpr char UDS_COMPONENT_NAME[] = "UdsServer";
inline constexpr uint32_t UDS_COMPONENT_VERSION = 1;
// The one primitive of "UdsServer": tells a client the service is up.
inline constexpr uint16_t UDS_PRIM_SERVICE_UP = 1;

// ---------------------------------------------------------------- board description

// ---------------------------------------------------------------- records

inline constexpr uint32_t UDS_UNIT_RECORD_MAIN_SIZE = 300;
inline constexpr uint32_t UDS_BAY_RECORD_SIZE = 492;
inline constexpr uint32_t UDS_MAIN_BOARD_BAY_COUNT = 4;
inline constexpr uint32_t UDS_BOARD_CLASS_NONE = 0;
inline constexpr uint32_t UDS_BOARD_CLASS_MAIN = 13;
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

using udsUnitRecordT = std::array<uint8_t, UDS_UNIT_RECORD_MAIN_SIZE>;
using udsBayRecordT = std::array<uint8_t, UDS_BAY_RECORD_SIZE>;

// The main board's storage components: the NVS (class 2) and the flash
// (class 3), one each at instance 0. Their records carry the storage
// drivers' configuration records at UDS_COMPONENT_CONFIG_OFFSET.
inline constexpr uint32_t UDS_CLASS_NVS = 2;
inline constexpr uint32_t UDS_CLASS_FLASH = 3;
inline constexpr uint32_t UDS_NVS_RECORD_SIZE = 100;
inline constexpr uint32_t UDS_FLASH_RECORD_SIZE = 156;
inline constexpr uint32_t UDS_COMPONENT_CONFIG_OFFSET = 80;
using udsNvsRecordT = std::array<uint8_t, UDS_NVS_RECORD_SIZE>;
using udsFlashRecordT = std::array<uint8_t, UDS_FLASH_RECORD_SIZE>;

// The SD card slot's components, one each at instance 0: the card slot
// (class 4, "CARD_LIDX_SDCARD_SLOT", its class word telling an SD slot),
// the SD card (class 6, "SDCARD_LIDX_MAIN": the sub-records of its four
// slot registers and its SPI controller, and the card driver's
// configuration record) and the SPI controller (class 9,
// "SPICTL_LIDX_MAIN": the communications processor's SPI).
inline constexpr uint32_t UDS_CLASS_CARD_SLOT = 4;
inline constexpr uint32_t UDS_CLASS_SD_CARD = 6;
inline constexpr uint32_t UDS_CLASS_SPI_CONTROLLER = 9;
inline constexpr uint32_t UDS_CARD_SLOT_RECORD_SIZE = 80;
inline constexpr uint32_t UDS_SD_CARD_RECORD_SIZE = 456;
inline constexpr uint32_t UDS_SPI_CONTROLLER_RECORD_SIZE = 108;
// The class word of a card slot that holds an SD card.
inline constexpr uint32_t UDS_CARD_SLOT_KIND_SD = 6;
using udsCardSlotRecordT = std::array<uint8_t, UDS_CARD_SLOT_RECORD_SIZE>;
using udsSdCardRecordT = std::array<uint8_t, UDS_SD_CARD_RECORD_SIZE>;
using udsSpiControllerRecordT = std::array<uint8_t, UDS_SPI_CONTROLLER_RECORD_SIZE>;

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

// The register components of the wired expansion-module bays: physical
// registers (class 16, all board-logic bytes) "PHYREG_LIDX_MODULE_STATUS",
// "PHYREG_LIDX_MODULE_CONTROL" and each wired bay's "PHYREG_LIDX_MODULE_ID_n",
// and per bay seven logical registers (class 15) "REG_LOG_LIDX_L_VUB_..."
// (bay 1) or "REG_LOG_LIDX_R_VUB_..." (bay 2) in bay-record order (see
// bayIndices). Instances count from 0 in each class; a logical register's
// instance is its logical index.
inline constexpr uint32_t UDS_CLASS_LOGICAL_REGISTER = 15;
inline constexpr uint32_t UDS_CLASS_PHYSICAL_REGISTER = 16;
inline constexpr uint32_t UDS_LOGICAL_REGISTER_RECORD_SIZE = 168;
inline constexpr uint32_t UDS_PHYSICAL_REGISTER_RECORD_SIZE = 164;
inline constexpr uint32_t UDS_MODULE_BAYS_MAX = 2;
inline constexpr uint32_t UDS_BAY_LOGICAL_REGISTERS = 7;
inline constexpr uint32_t UDS_PHYSICAL_REGISTERS_MAX = 2 + UDS_MODULE_BAYS_MAX;
inline constexpr uint32_t UDS_LOGICAL_REGISTERS_MAX =
    UDS_BAY_LOGICAL_REGISTERS * UDS_MODULE_BAYS_MAX;
using udsLogicalRegisterRecordT = std::array<uint8_t, UDS_LOGICAL_REGISTER_RECORD_SIZE>;
using udsPhysicalRegisterRecordT = std::array<uint8_t, UDS_PHYSICAL_REGISTER_RECORD_SIZE>;

struct udsRegisterRecordsT {
    std::array<udsPhysicalRegisterRecordT, UDS_PHYSICAL_REGISTERS_MAX> physical;
    uint32_t physicalCount;
    std::array<udsLogicalRegisterRecordT, UDS_LOGICAL_REGISTERS_MAX> logical;
    uint32_t logicalCount;
    // Per module bay (left, right): its logical indices in bay-record order
    // (in, power, ready, reset, hot-swap buffer enable, identity enable,
    // identity data), UDS_NONE for an unwired bay.
    std::array<std::array<uint32_t, UDS_BAY_LOGICAL_REGISTERS>, UDS_MODULE_BAYS_MAX> bayIndices;
};

// Builds the register components of `moduleBays` wired bays (bay 1, then
// bay 2; more than two counts as two, 0 gives none).
void UdsRecordRegistersBuild(uint32_t moduleBays, udsRegisterRecordsT *records);
// Writes a module bay's logical-index words from the first one on; the
// words after them keep "no component".
void UdsRecordBayModuleIndicesSet(const std::array<uint32_t, UDS_BAY_LOGICAL_REGISTERS> &indices,
                                  udsBayRecordT *record);

// Starts a component record: zeroes its `length` bytes and writes the
// length, the instance, the class and the name (cut to end before
// `nameEnd`, NUL included).
void UdsRecordComponentStart(uint8_t *record, uint32_t length, uint32_t componentClass,
                             uint32_t instance, const char *name, uint32_t nameEnd);

// The fields of a main board's unit record; the personality carries the
// board type only until the personality is read from the hardware database.
struct udsMainBoardT {
    uint32_t boardId;
    uint32_t type;
    uint32_t boardClass;
    uint32_t previousId;    // UDS_NONE at start-up
    uint32_t previousType;
    uint32_t bayCount;
    uint32_t timeBaseHz;    // platform clock / 8
    uint32_t memoryBytes;
};

// A main board's bay as its template gives it.
struct udsBayTemplateT {
    uint32_t side;
    uint32_t kind;
    const char *name;
};

// The bay templates of a main board, bays 0 to 3: the two power-supply bays,
// then the two expansion-module bays, left before right.
extern const std::array<udsBayTemplateT, UDS_MAIN_BOARD_BAY_COUNT> udsBayTemplates_g;

// Writes the 300-byte unit record of a main board (all of it).
void UdsRecordUnitBuild(const udsMainBoardT &board, udsUnitRecordT *record);
// Writes a bay record from its template for the board `boardId` of type
// `mainBoardType`: empty (no board now or before), every logical-index word
// "no component".
void UdsRecordBayBuild(const udsBayTemplateT &bay, uint32_t boardId, uint32_t mainBoardType,
                       udsBayRecordT *record);

// TRUE for the types the service configures as a main board (255, 270, 271,
// 280).
BOOL UdsMainBoardTypeIs(uint32_t type);
// The time-base frequency in Hz for a PLL ratio: ratio x 33,333,000 / 8 for
// the ratios the board supports (2, 3, 4, 5, 6, 8, 9, 10, 12, 16), else 0.
uint32_t UdsTimeBaseFrequencyGet(uint32_t pllRatio);

// What the main board's configuration found wrong; each one fails it.
enum : uint32_t {
    UDS_FAULT_BOARD_DESCRIPTION = 1u << 0,  // board.json unreadable or invalid
    UDS_FAULT_BOARD_TYPE = 1u << 1,         // not a main-board type
    UDS_FAULT_MEMORY = 1u << 2,             // memory size does not fit a u32 in bytes
    UDS_FAULT_PLL_RATIO = 1u << 3,          // a PLL ratio the board does not support
};

// The records the start-up adds for the main board, and what went wrong.
struct udsMainBoardRecordsT {
    // The components, added for a main board only: the NVS ("NVS_LIDX_MAIN":
    // 512 KB at 0xFE000000, enabled) and the flash ("FLASH_LIDX_MAIN": 32 MB
    // at 0xF8000000 on a 16-bit bus, not windowed, areas at the end with
    // 256 KB reserved and a 128 KB database), then the SD card slot's card
    // slot, SD card and SPI controller, then the two serial ports.
    udsNvsRecordT nvs;
    udsFlashRecordT flash;
    udsCardSlotRecordT cardSlot;
    udsSdCardRecordT sdCard;
    udsSpiControllerRecordT spiController;
    // The serial ports, by channel: from the description's "serial" section,
    // or its defaults when the description could not be read.
    std::array<udsUartRecordT, UDS_UART_PORTS> uarts;
    // The register components of the wired module bays (a main board only;
    // none when the description could not be read).
    udsRegisterRecordsT registers;
    udsUnitRecordT unit;
    std::array<udsBayRecordT, UDS_MAIN_BOARD_BAY_COUNT> bays;
    uint32_t bayCount;  // bays to add: 4, or 0 for a type that is no main board
    uint32_t faults;    // UDS_FAULT_ bits; the unit is failed when not 0
};

// Builds the main board's records from the boot information's values (type
// = value B, memory = value A in megabytes) and the board description
// (nullptr when it could not be read).
void UdsMainBoardRecordsBuild(uint32_t type, uint32_t memoryMb, const boardDescriptionT *board,
                              udsMainBoardRecordsT *records);

// ---------------------------------------------------------------- start-up

// Records the main board in the unit information service and publishes the
// start-up phases 1, 2 and 3 in that order. Never traps on bad board data:
// the unit is then recorded failed (state 4) with a console warning, and the
// phases are published all the same so that the services waiting for them
// start. TRUE when the main board was configured.
BOOL UdsStart();
