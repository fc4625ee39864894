// The board's I2C buses as the two controller models drive them: the
// devices each controller reaches by 7-bit address, placed from the board
// data, each answering only while every multiplexer setting on its route
// is switched on (a board-logic field read from the register file, or a
// pin of an expander on the bus: what it drives where it is an output). A
// module's devices sit behind its bay's route while the module is in the
// bay and powered. The board-state page's faults apply: a named device that
// leaves its next addressings unacknowledged, and a bus another master
// holds.
//
// A small log of the bus conditions lets tests see what went over a bus.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board_model_layout.h"
#include "utl_types.h"

// ---------------------------------------------------------------- placement

// The tables of an expansion module by its board type (nullptr: none).
using boardI2cModuleLayoutGetT = const boardLayoutT *(*)(uint32_t boardType);

// Places the devices of the main board's tables on the buses, replacing
// what was there, and gives the controller models their bus numbers (the
// index in layout->controllers) and interrupt vectors. Module devices come
// from moduleLayoutGet (may be null) by the type of the module in each
// bay. Both tables must stay valid while placed. FALSE for a null layout.
BOOL BoardModelI2cBusPlace(const boardLayoutT *layout, boardI2cModuleLayoutGetT moduleLayoutGet);

// ---------------------------------------------------------------- bus conditions

// The controllers' side, one call per condition on bus `bus`: a START (or a
// repeated START), the address byte (TRUE when a device acknowledged it),
// a data byte sent (TRUE when acknowledged), a data byte received (the
// master acknowledges it or not) and a STOP. With no device addressed the
// bus reads 0xFF and nothing acknowledges.
void BoardModelI2cBusStart(uint32_t bus, BOOL repeated);
BOOL BoardModelI2cBusAddress(uint32_t bus, uint8_t addressByte);
BOOL BoardModelI2cBusWrite(uint32_t bus, uint8_t byte);
uint8_t BoardModelI2cBusRead(uint32_t bus, BOOL acknowledge);
void BoardModelI2cBusStop(uint32_t bus);
// TRUE while another master holds the bus (`boardctl i2c busy on`).
BOOL BoardModelI2cBusForeignBusy();

// ---------------------------------------------------------------- the log and test hooks

enum class boardI2cFrameWhatT : uint8_t { Start, RepeatedStart, Address, Write, Read, Stop };

// One condition on a bus: for Address and Write the byte and whether it
// was acknowledged, for Read the byte and whether the master acknowledged.
struct boardI2cFrameT {
    uint32_t bus;
    boardI2cFrameWhatT what;
    uint8_t byte;
    BOOL acknowledged;
};

// Entries the log keeps at most (the oldest are dropped first).
inline constexpr uint32_t BOARD_I2C_FRAME_LOG_MAX = 4096;

void BoardModelI2cFrameLogClear();
std::vector<boardI2cFrameT> BoardModelI2cFrameLogGet();

// The output word of a placed expander (16 or 8 bits); FALSE when no
// expander has that name (a module's: "<name>.<bay + 1>").
BOOL BoardModelI2cExpanderOutputGet(const std::string &name, uint32_t *output);

// The on-chip controller loses the interrupts of its next `count` byte
// steps (the step itself happens): a transfer that never completes.
void BoardModelI2cInterruptsSwallow(uint32_t count);

// ---------------------------------------------------------------- the models' side

// A transceiver part (identification memory, XFP memory, PHY): its cage,
// the cage's insertion count its memory was loaded at, the bytes read
// since the address, and a PHY's registers (two pages of 32), its selected
// page, the high byte of the write in progress and the write its log's
// last line holds.
struct boardI2cXcvrT {
    uint32_t cage = 0;  // 0: none (a part without one never answers)
    BOOL loaded = FALSE;
    uint32_t insertions = 0;
    uint32_t readCount = 0;
    std::array<uint16_t, 64> registers{};
    uint32_t page = 0;
    uint8_t high = 0;
    BOOL logged = FALSE;  // FALSE: nothing logged since the module came in
    uint32_t loggedRegister = 0;
    uint16_t loggedValue = 0;
};

// A cage's line on an expander pin (line: BOARD_LAYOUT_CAGE_LINE_*).
struct boardI2cCageLineT {
    uint32_t cage;
    uint32_t line;
    uint32_t bit;
    BOOL invert;
};

// One placed device and what it holds: a memory with its byte pointer
// (EEPROMs, sensors, transceiver memories), an expander's command, output
// and direction words (and the cage lines on its pins), a fabric
// adaptor's set-up, a transceiver part's state.
struct boardI2cDeviceT {
    const boardLayoutI2cDeviceT *place = nullptr;
    int bay = -1;  // the module bay of a module's device; -1 on the main board
    std::array<uint8_t, 256> memory{};
    uint8_t pointer = 0;
    uint32_t written = 0;  // bytes written since the address
    uint8_t command = 0;
    uint32_t output = 0;
    uint32_t direction = 0xFFFF;
    std::vector<uint8_t> setup;
    uint32_t setupPointer = 0;  // a fabric adaptor's read place in its set-up
    BOOL changed = FALSE;  // a module identity memory's bytes to keep in its file
    BOOL loaded = FALSE;   // a module identity memory holds its file's bytes
    std::vector<boardI2cCageLineT> cageLines;
    boardI2cXcvrT xcvr;
};

// A device in its power-on state.
boardI2cDeviceT BoardI2cDeviceMake(const boardLayoutI2cDeviceT *place, int bay);
// An expander's pins: input pins read high (pulled up) or what the cage
// line on them reports, output pins what they drive.
uint32_t BoardI2cExpanderPins(const boardI2cDeviceT &device);
// The name the kernel knows the device by ("<name>.<bay + 1>" for a module's).
std::string BoardI2cDeviceName(const boardI2cDeviceT &device);
// The device was addressed (FALSE: it does not acknowledge), took a byte
// (FALSE: not acknowledged), gives the next byte, saw the STOP.
BOOL BoardI2cDeviceStart(boardI2cDeviceT *device, BOOL reading);
BOOL BoardI2cDeviceWrite(boardI2cDeviceT *device, uint8_t byte);
uint8_t BoardI2cDeviceRead(boardI2cDeviceT *device);
void BoardI2cDeviceStop(boardI2cDeviceT *device);

// The controllers' wiring from the board data: bus number and vector.
void boardModelI2cOnChipWire(uint32_t bus, uint32_t vector);
void boardModelI2cCpmWire(uint32_t bus, uint32_t vector);
// Maps the communication processor's I2C registers; FALSE when taken.
BOOL boardModelI2cCpmMap();
