// The board's serial ports as the launcher wires them: the descriptors it
// hands each kernel become the DUART channels' endpoints.
#pragma once

#include "board_description.h"
#include "utl_types.h"

// Attaches the endpoints named by QUILLON_UART0_FD (the console pty's
// slave) and QUILLON_UART1_FD (the second port's far end), sets the line
// pacing of the description's "serial" section and follows the far ends'
// modem lines that `boardctl uartN ...` keeps in the board-state page. A
// variable that is missing leaves its channel without an endpoint (what it
// transmits goes to the console, or nowhere for port 1). FALSE when a
// variable names no open descriptor or the model refused one; the others
// are attached still.
BOOL BoardSerialEndpointsAttach(const boardSerialT &serial);
