// The switch-chip model's test API: step mode on a virtual clock, frames in
// and captured out per port, a capturing device side, table reads and
// faults. Tests and the model's own tools use it; the product does not.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "switchkit_path.h"
#include "switchkit_seam.h"

// Step mode: runs every waiting frame (and what it sends on over the
// fabric) and requested sweeps until nothing waits.
void SwitchKitTestStep();
// Moves the virtual clock on, running each ageing sweep at its time.
void SwitchKitTestClockAdvance(uint64_t milliseconds);
uint64_t SwitchKitTestClockNow();

// A frame out of a port, as its attachment received it.
struct switchKitTestFrameT {
    uint8_t device;
    uint8_t port;
    std::vector<uint8_t> data;
};
// Attaches a capture to every port of a device and brings their links up.
// The first frames are kept (up to a bound), all are counted.
void SwitchKitTestPortsCapture(uint8_t device);
std::vector<switchKitTestFrameT> SwitchKitTestFramesTake();
uint64_t SwitchKitTestFramesCounted();

// A frame delivered to the CPU, as the data path handed it over.
struct switchKitTestCpuFrameT {
    switchKitCpuFrameT frame;  // data points nowhere once taken
    std::vector<uint8_t> data;
};
struct switchKitTestCauseT {
    uint8_t device;
    uint32_t cause;
};
// Registers a device side that keeps what it is given.
void SwitchKitTestDeviceSideInstall();
std::vector<switchKitTestCpuFrameT> SwitchKitTestCpuFramesTake();
std::vector<switchKitAuMessageT> SwitchKitTestAuMessagesTake();
std::vector<switchKitTestCauseT> SwitchKitTestCausesTake();
// Faults of that device side: its address-update queue refuses messages.
void SwitchKitTestAuQueueFull(bool full);

// Every frame to the CPU carries this CPU code (-1: the model's own).
void SwitchKitTestCpuCodeForce(int code);

// The table words of (VID, MAC) and its index; false when absent.
bool SwitchKitTestFdbRead(uint16_t vid, const std::array<uint8_t, 6> &mac,
                          std::array<uint32_t, 4> *words, uint32_t *index);
// A device's VLAN entry words (through the same reads the data path makes).
std::array<uint32_t, 8> SwitchKitTestVlanRead(uint8_t device, uint16_t vid);
