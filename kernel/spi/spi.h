// The SPI controller driver: the communications processor's SPI with its
// buffer descriptors in the dual-port RAM, and a small device layer that
// keeps one controller device per SPI-controller component of the unit
// information (class 9). The SD card slot's transfers, clock changes and
// chip-select changes go through it.
//
// Every device-layer operation takes the controller index; an index other
// than 0, or a controller not created, gives SPI_FAILED. Only the
// file-system service thread uses the controllers, so no lock is taken.
#pragma once

#include <cstdint>

#include "utl_types.h"

// Result of every controller operation.
using spiStatusT = uint32_t;
inline constexpr spiStatusT SPI_OK = 0;
inline constexpr spiStatusT SPI_FAILED = 1;

// The unit information's component class of SPI controllers and the size of
// their record (big-endian words).
inline constexpr uint32_t SPI_COMPONENT_CLASS = 9;
inline constexpr uint32_t SPI_CONFIG_SIZE = 108;
// Offsets of the fields the driver reads from the record.
inline constexpr uint32_t SPI_CONFIG_REGISTER_BASE = 0x50;  // configuration-register base
inline constexpr uint32_t SPI_CONFIG_INPUT_CLOCK = 0x58;    // controller input clock, kHz
inline constexpr uint32_t SPI_CONFIG_SLEEP_THRESHOLD = 0x5C;  // µs; shorter waits poll
inline constexpr uint32_t SPI_CONFIG_TYPE = 0x60;             // SPI_TYPE_...
// Bus address of the SPI parameter area in the dual-port RAM (register base
// + 0x80000 onwards); the driver uses 0x600 bytes from it.
inline constexpr uint32_t SPI_CONFIG_PARAMETER_AREA = 0x64;

inline constexpr uint32_t SPI_TYPE_NONE = 0;
inline constexpr uint32_t SPI_TYPE_CPM = 1;

// The only controller there is, and the chip-select masks: bit 0 is the SD
// card slot; SPI_CHIP_ALL acts on every chip.
inline constexpr uint32_t SPI_CONTROLLER_MAIN = 0;
inline constexpr uint32_t SPI_CHIP_0 = 0x0001;
inline constexpr uint32_t SPI_CHIP_ALL = 0xFFFF;

// Longest transfer in bytes; a longer one is refused before any register
// is touched.
inline constexpr uint32_t SPI_TRANSFER_MAX = 512;

// Creates and opens a device for every class-9 component the unit
// information service records (its client must be started). TRUE when any
// controller failed.
BOOL SpiControllersStart();

// Creates controller index from its unit-information record. SPI_FAILED,
// with nothing kept, when the record cannot be read or its type has no
// driver, or the controller exists already.
spiStatusT SpiControllerCreate(uint32_t index);
// The same from a record of length bytes given directly (at least
// SPI_CONFIG_SIZE; bytes beyond it are ignored).
spiStatusT SpiControllerCreateFrom(uint32_t index, const uint8_t *record, uint32_t length);
// Frees the device and its configuration; SPI_FAILED when it does not exist.
spiStatusT SpiControllerDestroy(uint32_t index);

// Open: port D to the SPI, every chip deselected, clock 400 kHz, the
// parameter area and descriptors set up, the controller enabled.
spiStatusT SpiControllerOpen(uint32_t index);
// Close: drops the driver state (the hardware stays as it is).
spiStatusT SpiControllerClose(uint32_t index);
// Sets the fastest clock not above kHz the dividers reach and reports it in
// actualKHz (may be null). SPI_FAILED, with the old mode kept and 0
// reported, when even the prescaled divider cannot go that slow.
spiStatusT SpiControllerClockSet(uint32_t index, uint32_t kHz, uint32_t *actualKHz);
// Drives the chip select of every chip in mask active (low) / inactive.
// Only chip 0 exists: SPI_FAILED, with nothing changed, for a mask above 1
// other than SPI_CHIP_ALL; a mask without bit 0 changes nothing.
spiStatusT SpiControllerSelect(uint32_t index, uint32_t mask);
spiStatusT SpiControllerDeselect(uint32_t index, uint32_t mask);
// Sends length bytes (at most SPI_TRANSFER_MAX) to the selected device;
// SPI_FAILED on a transmit error.
spiStatusT SpiControllerWrite(uint32_t index, const uint8_t *data, uint32_t length);
// Receives length bytes (at most SPI_TRANSFER_MAX), clocking out 0xFF;
// SPI_FAILED when the controller had no receive buffer or fewer bytes came.
spiStatusT SpiControllerRead(uint32_t index, uint8_t *buffer, uint32_t length);

// Closes and destroys controller 0 when it exists.
void SpiControllersStop();
