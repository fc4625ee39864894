// Board information: one record per board of the unit, made from the unit
// information service's identity of each board, and the board-type
// initialisation that tells the application what the hardware is.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t BOARD_MAX = 32;
// Board type codes are below this.
inline constexpr uint32_t BOARD_TYPE_LIMIT = 281;
// The reference switching base board.
inline constexpr uint16_t BOARD_TYPE_BASE_24 = 255;
// The base board whose 24 ports are transceiver cages.
inline constexpr uint16_t BOARD_TYPE_CAGES_24 = 271;
inline constexpr uint32_t BOARD_SERIAL_LENGTH = 19;
// Serial-number forms: taken as it is, or parsed into its parts.
inline constexpr uint8_t BOARD_SERIAL_FORM_PARSED = 3;
inline constexpr uint8_t BOARD_SERIAL_FORM_RAW = 5;
// Bit 15 of the bay word: the board reports itself as a removable card.
inline constexpr uint16_t BOARD_BAY_REMOVABLE = 0x8000;

struct boardRecordT {
    uint32_t number;
    uint16_t typeCode;
    uint16_t bay;
    uint16_t revision;
    uint16_t boardClass;
    uint8_t serialForm;
    char serial[BOARD_SERIAL_LENGTH + 1];
    BOOL serialValid;
    // What the switch layer's board configuration reads beyond the above.
    uint32_t kind;             // BOARD_KIND_NO_TYPE: the board's type is not the instances' board type
    uint8_t hostInstance;      // a plug-in module: the switch instance it plugs into
    uint8_t moduleDevicePort;  // and the device port it takes there
};
// A record kind whose board type code does not become the switch
// instances' board type.
inline constexpr uint32_t BOARD_KIND_NO_TYPE = 17;

// What the unit information service tells of a board, as boardRecordMake takes it.
struct boardIdentityT {
    uint32_t typeCode;
    uint32_t boardClass;
    uint32_t bay;
    uint32_t revision;
    const char *serial;
};

// Clears the board state, makes board 0 from the service's record of the
// base board and runs its type's initialisation. An unreadable record, a
// type code of 281 or more, or a type without initialisation is a fatal
// assertion.
void boardInfoInit();
// Board 0 from `identity`: the same checks and initialisation, without the
// service (boardInfoInit's second half, which tests drive directly).
void boardInfoBaseMake(const boardIdentityT &identity);
// Forgets every board record and flag.
void boardInfoClear();

// The record of board n, nullptr when there is none.
const boardRecordT *boardRecordGet(uint32_t n);
uint32_t boardCountGet();
uint16_t boardTypeCodeGet(uint32_t n);
uint16_t boardBayGet(uint32_t n);
uint16_t boardRevisionGet(uint32_t n);
uint16_t boardClassGet();
// TRUE once a switching base board has been initialised.
BOOL boardIsSwitch();
// The board's name; "" when there is no such record.
const char *boardNameGet(uint32_t n);
const char *boardBaseNameGet();
// The type's name, nullptr for a type without one.
const char *boardTypeNameGet(uint32_t typeCode);

// Expansion boards: records made and removed while the unit runs.
inline constexpr uint32_t BOARD_STATUS_OK = 0;
inline constexpr uint32_t BOARD_STATUS_UNKNOWN_TYPE = 1;  // no name or initialisation: no record
inline constexpr uint32_t BOARD_STATUS_NO_BOARD = 2;
inline constexpr uint32_t BOARD_STATUS_FULL = 3;           // asserted before it is returned
// Makes an expansion board's record from its identity (bay word included) at
// the lowest free board number from 1, stores that number, fills the serial
// number parsed (form 3) and runs the type's initialisation.
uint32_t boardCardMake(const boardIdentityT &identity, uint32_t *number);
// Takes expansion board n out of the table; the base board stays.
uint32_t boardCardRemove(uint32_t n);
// Recounts the boards present after a record was made or removed.
void boardCountUpdate();
// TRUE when a card record (board 1 on) in `bay` is an expansion module: of
// board class 12 by its record or by its type.
BOOL monoAppCardInBay(uint32_t bay);

// The unit's asyn ports: the unit information service's count of UART
// components, read by boardInfoInit; 2 (the DUART's two ports) when the
// service has none or was not asked.
uint32_t boardAsynPortCountGet();
// Reads the count from the unit information service.
void boardAsynPortCountRead();
