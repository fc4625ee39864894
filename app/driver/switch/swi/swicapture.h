// Port capture for the factory test manager: every frame of a captured
// port goes to the instance's receive hook instead of the VLAN layer, and
// test frames go out of one port. While any port is captured the switch
// does not learn addresses.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint8_t SWITCH_CAPTURE_MODE = 1;
inline constexpr uint32_t SWITCH_CAPTURE_TICKS = 50;

struct switchCaptureRequestT {
    uint8_t mode;  // SWITCH_CAPTURE_MODE
    absPortNumT port;
    uint32_t hookData;
    uint8_t mac[6];  // out: the switch MAC with the port's device port added to its last byte
    switchRxHookT hook;
};

// What the VLAN layer does for capture: accept the port (1) or refuse it
// (0), and put its VLAN memberships back into the hardware when capture
// ended. Null entries: every port accepted; the port's VLANs reprogrammed.
struct switchCaptureVlanOpsT {
    uint32_t (*accept)(absPortNumT port);
    void (*restore)(absPortNumT port);
};
extern switchCaptureVlanOpsT switchCaptureVlanOps_g;

// 1 when captured; 0 for no record, a mode other than 1, a link down or a
// port the VLAN layer refused.
uint32_t switchCaptureEnable(switchCaptureRequestT *request);
// 1 when the port was captured.
uint32_t switchCaptureDisable(absPortNumT port);
// The capture timer's work: the VLAN memberships of the ports whose capture ended.
void switchCaptureTimer(uintptr_t argument);
// Sends a test frame out of the port, untagged or tagged; the packet is freed without a port record.
void switchCaptureTxPkt(switchPktT *packet, absPortNumT port, uint32_t untagged);
// 1 while some port is captured.
uint32_t switchCaptureActive();
// Forgets every capture (module start).
void switchCaptureClear();
