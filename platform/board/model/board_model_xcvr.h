// The transceiver cages' parts on the I2C buses, played from the board
// page's cages and the cage files of the board directory
// (board_page_xcvr.h): an SFP cage's identification memory and a copper
// module's PHY, an XFP cage's module memory, and the cage lines on the
// control expanders' pins (module absent, transmitter disable, transmit
// fault, loss of signal).
#pragma once

#include <cstdint>

#include "board_model_i2c_bus.h"
#include "board_page.h"

// Gives a placed device what it needs of the cages: a transceiver part
// its cage number (the tables' cage; on a module, counted from the bay's
// first uplink cage), an expander the cage lines the tables put on its
// pins, whose transmitter-disable levels go to the page at once.
void BoardXcvrDeviceWire(boardI2cDeviceT *device, const boardLayoutT &layout);

// A transceiver part was addressed (FALSE: it does not acknowledge), took
// a byte (FALSE: not acknowledged), gives the next byte.
BOOL BoardXcvrStart(boardI2cDeviceT *device);
BOOL BoardXcvrWrite(boardI2cDeviceT *device, uint8_t byte);
uint8_t BoardXcvrRead(boardI2cDeviceT *device);

// An expander's pins with the cage lines' levels on its input pins.
uint32_t BoardXcvrExpanderInputs(const boardI2cDeviceT &device, uint32_t pins);
// Writes the levels of the expander's transmitter-disable pins into the
// page's cages: what an output pin drives, high on an input pin (the
// module's pull-up).
void BoardXcvrExpanderOutputsMirror(const boardI2cDeviceT &device);

// ---------------------------------------------------------------- copper PHY

// The PHY of a newly inserted module (whose log the launcher emptied): its
// registers at their reset values, page 0 selected, nothing logged.
void BoardXcvrPhyReset(boardI2cXcvrT *phy);
// Writes: one byte names the register, three bytes {register, high, low}
// set it (and go to the cage's PHY log, unless the write logged last since
// the module came in is the same). Reads give the named register, most
// significant byte first.
BOOL BoardXcvrPhyWrite(boardI2cDeviceT *device, uint8_t byte);
uint8_t BoardXcvrPhyRead(boardI2cDeviceT *device, const boardPageCageT &cage);
