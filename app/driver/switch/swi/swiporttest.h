// The switch ports' loopback test for the factory test manager: a hook that
// takes every frame a port receives (the port capture with the chip's test
// mode, so the chip traps the port's frames to the CPU instead of learning
// and forwarding them), and test frames sent out of one port as they are.
#pragma once

#include <cstdint>

#include "swicapture.h"

// Non-zero when the port's frames now go to the request's hook (mode 1,
// port, hook and its word); the request's MAC is filled as by the capture.
uint32_t switchPortTestRxHookAdd(switchCaptureRequestT *request);
// Non-zero when the port was hooked; the chip's test mode follows the hooks
// that remain and ends with the last.
uint32_t switchPortTestRxHookRemove(absPortNumT port);
// Sends a test frame, its own 802.1Q tag included, out of the port; the
// packet belongs to the switch layer from the call on.
void switchPortTestTx(switchPktT *packet, absPortNumT port);
