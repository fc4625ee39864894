// Placeholder until the driver lands.
#include "board_devices.h"

BOOL BoardRtcDriverRegister() { return TRUE; }
