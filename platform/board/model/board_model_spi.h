// The communication processor's SPI: its mode, event and command
// registers, the CPM command register, the dual-port RAM that holds the
// parameter area, buffer descriptors and buffers, and port D whose data bit
// 0x1000 is the chip select of device 0 (active low). A start command moves
// the transmit buffer byte by byte to the selected device and fills the
// receive buffer with what the device answers; with no device selected the
// line reads 0xFF. Devices attach by chip select.
#pragma once

#include <cstdint>

#include "board_model.h"

// Dual-port RAM: 64 KB from the configuration-register base + 0x80000.
inline constexpr uint32_t BOARD_CPM_DPRAM_BASE = BOARD_CCSR_BASE + 0x80000;
inline constexpr uint32_t BOARD_CPM_DPRAM_SIZE = 0x10000;
// SPI parameter pointer (a 16-bit offset into the dual-port RAM).
inline constexpr uint32_t BOARD_SPI_PARAMETER_POINTER = BOARD_CCSR_BASE + 0x889FC;
// Port D: direction, assignment, special options, open drain, data.
inline constexpr uint32_t BOARD_PORTD_DIRECTION = BOARD_CCSR_BASE + 0x90D60;
inline constexpr uint32_t BOARD_PORTD_ASSIGNMENT = BOARD_CCSR_BASE + 0x90D64;
inline constexpr uint32_t BOARD_PORTD_SPECIAL = BOARD_CCSR_BASE + 0x90D68;
inline constexpr uint32_t BOARD_PORTD_OPEN_DRAIN = BOARD_CCSR_BASE + 0x90D6C;
inline constexpr uint32_t BOARD_PORTD_DATA = BOARD_CCSR_BASE + 0x90D70;
inline constexpr uint32_t BOARD_PORTD_SPI_SELECT = 0x1000;
// CPM command register.
inline constexpr uint32_t BOARD_CPM_COMMAND = BOARD_CCSR_BASE + 0x919C0;
inline constexpr uint32_t BOARD_CPM_COMMAND_SPI_INIT = 0x25410000;
// SPI mode (16 bits), event (8 bits) and command (8 bits).
inline constexpr uint32_t BOARD_SPI_MODE = BOARD_CCSR_BASE + 0x91AA0;
inline constexpr uint32_t BOARD_SPI_EVENT = BOARD_CCSR_BASE + 0x91AA6;
inline constexpr uint32_t BOARD_SPI_COMMAND = BOARD_CCSR_BASE + 0x91AAD;
inline constexpr uint16_t BOARD_SPI_MODE_DIV16 = 0x0800;
inline constexpr uint16_t BOARD_SPI_MODE_ENABLE = 0x0100;
inline constexpr uint16_t BOARD_SPI_MODE_PM = 0x000F;
inline constexpr uint8_t BOARD_SPI_EVENT_ALL = 0x37;     // written: clears every event
inline constexpr uint8_t BOARD_SPI_EVENT_TXE = 0x10;     // transmit error
inline constexpr uint8_t BOARD_SPI_EVENT_BSY = 0x04;     // no receive buffer
inline constexpr uint8_t BOARD_SPI_COMMAND_START = 0x80;

// A device on the SPI: select tells it its chip select went active (TRUE)
// or inactive; exchange takes the byte sent and answers the byte received.
// Both are called on the thread that drives the controller.
struct boardModelSpiDeviceT {
    void *context;
    void (*select)(void *context, BOOL selected);
    uint8_t (*exchange)(void *context, uint8_t out);
};

// Maps the SPI's registers and dual-port RAM on the bus; the first call
// does the work, later ones answer TRUE. FALSE when the ranges are taken.
BOOL BoardModelSpiInitialise();

// Attaches device (copied) at chip select number chipSelect (0 is the only
// one wired), replacing what was there; a null device detaches it. Maps the
// SPI first when needed. FALSE for another chip select or when mapping
// failed.
BOOL BoardModelSpiDeviceAttach(uint32_t chipSelect, const boardModelSpiDeviceT *device);

// Makes the next `count` transfers end with a transmit error (a test's
// fault injection); 0 ends it.
void BoardModelSpiTransmitErrorInject(uint32_t count);
