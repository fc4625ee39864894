// The board data of the boards this model plays: which I2C controllers a
// main board has, which devices sit on its I2C buses (address, kind, the
// multiplexer settings that reach them) and which registers its board logic
// and I2C expanders hold. The kernel's unit discovery builds its component
// templates from these tables and the device models place their devices by
// them, so what the kernel believes and what the hardware does come from
// one place. The register file's addresses are in board_model_pld.h.
//
// Names are the component names the kernel publishes (I2CDEV_LIDX_...,
// REG_LOG_LIDX_..., REG_PHYS_LIDX_...). A module's tables name its
// components without the ".<instance>" the kernel appends per bay.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- I2C

// The kind of an I2C controller (the engines of the kernel's I2C service).
inline constexpr uint32_t BOARD_I2C_CONTROLLER_ON_CHIP = 1;  // CCSR + 0x3000
inline constexpr uint32_t BOARD_I2C_CONTROLLER_CPM = 2;      // CCSR + 0x91860

struct boardLayoutI2cControllerT {
    std::string name;      // I2CCTL_LIDX_SLOW, I2CCTL_LIDX_FAST
    uint32_t type;         // BOARD_I2C_CONTROLLER_*
    uint32_t clockDivider;
    uint32_t vector;       // interrupt controller vector
};

// One multiplexer or switch setting on the way to a device: the logical
// register (a board-logic field or an expander output) takes `on` to
// connect the segment and `off` to disconnect it.
struct boardLayoutRouteStepT {
    uint32_t switchId;  // not 0
    std::string reg;    // REG_LOG_LIDX_...
    uint32_t on;
    uint32_t off;
};

enum class boardI2cDeviceKindT : uint32_t {
    Expander16,     // 16-bit I/O expander: 0x00 read 2, 0x02 write 2, 0x06 direction
    Expander8,      // 8-bit I/O expander: one byte in, one byte out
    Eeprom,         // 256 bytes, 1-byte offset, 8-byte page writes (personalities)
    FabricAdaptor,  // takes its register image (at most 336 bytes) and keeps the last
    Lm85,           // the main board's environment monitor (board_model_sensors.h)
    Lm81,           // present; its registers are plain memory
    Lm87,           // an uplink module's environment monitor (LM87 register layout)
    SfpId,          // an SFP cage's identification memory (the module's, while one is in)
    SfpPhy,         // a copper SFP module's PHY (16-bit registers in two pages)
    XfpMem,         // an XFP cage's module memory (lower page, table 1 as upper page)
};

struct boardLayoutI2cDeviceT {
    std::string name;     // I2CDEV_LIDX_...
    uint32_t controller;  // index into controllers
    uint32_t address;     // 7-bit
    boardI2cDeviceKindT kind;
    std::vector<boardLayoutRouteStepT> route;  // in the order they are switched on
    // A transceiver part's cage, counted on its own board from 1 (a
    // module's uplink cages 1 and 2); 0 for any other device.
    uint32_t cage = 0;
};

// ---------------------------------------------------------------- registers

// Kinds of physical register.
inline constexpr uint32_t BOARD_REGISTER_PLD = 1;
inline constexpr uint32_t BOARD_REGISTER_EXPANDER16 = 2;
inline constexpr uint32_t BOARD_REGISTER_EXPANDER8 = 3;

struct boardLayoutPhysicalT {
    std::string name;        // REG_PHYS_LIDX_...
    uint32_t kind;           // BOARD_REGISTER_*
    uint32_t address;        // PLD: the byte register's address (board_model_pld.h)
    uint32_t accessWidth;    // PLD: 8, 16 or 32
    std::string device;      // expanders: the I2C device (I2CDEV_LIDX_...)
    uint32_t configuration;  // 16-bit expander: the direction word
    uint32_t initial;
};

// Access of a logical register.
inline constexpr uint32_t BOARD_REGISTER_READ_ONLY = 0;
inline constexpr uint32_t BOARD_REGISTER_WRITE_ONLY = 1;
inline constexpr uint32_t BOARD_REGISTER_READ_WRITE = 2;

// The lines of a transceiver cage a logical register may be.
inline constexpr uint32_t BOARD_LAYOUT_CAGE_LINE_ABSENT = 0;
inline constexpr uint32_t BOARD_LAYOUT_CAGE_LINE_TX_DISABLE = 1;
inline constexpr uint32_t BOARD_LAYOUT_CAGE_LINE_TX_FAULT = 2;
inline constexpr uint32_t BOARD_LAYOUT_CAGE_LINE_LOS = 3;

struct boardLayoutLogicalT {
    std::string name;      // REG_LOG_LIDX_...
    std::string physical;  // the physical register's name
    uint32_t access;       // BOARD_REGISTER_READ_*
    uint32_t holdMicroseconds;
    uint32_t width;
    uint32_t shift;
    uint32_t invert;
    // A cage line's cage (numbered as boardLayoutI2cDeviceT.cage; 0: the
    // register is no cage line) and line (BOARD_LAYOUT_CAGE_LINE_*).
    uint32_t cage = 0;
    uint32_t cageLine = 0;
};

// ---------------------------------------------------------------- boards

inline constexpr uint32_t BOARD_LAYOUT_MODULE_BAYS = 2;

struct boardLayoutT {
    uint32_t boardType;
    std::vector<boardLayoutI2cControllerT> controllers;
    std::vector<boardLayoutI2cDeviceT> i2cDevices;
    std::vector<boardLayoutPhysicalT> physical;  // in instance order
    std::vector<boardLayoutLogicalT> logical;    // in instance order
    // Main boards: the route to each module bay's I2C segment (left,
    // right); a module's devices sit behind it, their own route after it.
    std::array<std::vector<boardLayoutRouteStepT>, BOARD_LAYOUT_MODULE_BAYS> bayRoutes;
};

// The tables of a main board type (the standard set for 255, 270 and 280,
// the set of type 271), or of an expansion-module type (265 to 267, 272 to
// 274, 279); nullptr for any other type.
const boardLayoutT *BoardLayoutMainGet(uint32_t boardType);
const boardLayoutT *BoardLayoutModuleGet(uint32_t boardType);
