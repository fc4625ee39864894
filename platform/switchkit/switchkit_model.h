// The switch-chip model as one board: the device side (kit records,
// registers, rings, interrupts) and the layer-2 data path joined through
// their seams, each port's wire attached from the board description, the
// control socket or a test, and the threads that run it all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "board_description.h"
#include "switchkit_device.h"
#include "switchkit_status.h"

// Forgets the whole model (closing every attachment) and makes the board
// with the packet processors of its bays' modules (SwitchKitBoardCreate):
// the kit's devices with their options and each packet processor's
// data-path state, the device side registered with the data path and the
// data path as the device side's transmit routine. GT_BAD_PARAM for a board
// the model does not know.
GT_STATUS SwitchKitModelCreate(uint32_t boardType,
                               std::span<const switchKitDeviceOptionsT> options = {},
                               const switchKitBayModulesT &modules = {});
// The same from a board description and the modules in its bays: its main
// board type, the "switch" section's device options, and every port it
// attaches. GT_FAIL with the reason when a port's wire cannot be opened
// (that port stays down, the others are attached).
GT_STATUS SwitchKitModelFromBoard(const boardDescriptionT &board, const switchKitBayModulesT &modules,
                                  std::string *reason);

// Attaches a port's wire ("none", "tap:NAME", "if:NAME"), closing the one it
// had. GT_BAD_PARAM for a port the board lacks or a text of another form,
// GT_FAIL with the reason when it cannot be opened (the port is left down).
GT_STATUS SwitchKitModelPortAttach(uint8_t device, uint8_t port, std::string_view spec,
                                   std::string *reason);
// Joins two ports by an in-process link (tests): each one's frames out come
// in at the other.
GT_STATUS SwitchKitModelPortsLink(uint8_t deviceA, uint8_t portA, uint8_t deviceB, uint8_t portB);
// The port's wire goes: link down.
GT_STATUS SwitchKitModelPortDetach(uint8_t device, uint8_t port);
// A port's wire as text ("none" when nothing is attached) and its link.
std::string SwitchKitModelPortText(uint8_t device, uint8_t port);
bool SwitchKitModelPortLinkUp(uint8_t device, uint8_t port);
// What went through the port's wire; false when nothing is attached.
struct switchKitAttachCountersT;
bool SwitchKitModelPortCounters(uint8_t device, uint8_t port, switchKitAttachCountersT *counters);
// Sets the carrier of the port's wire (an in-process link or a TAP).
GT_STATUS SwitchKitModelPortCarrierSet(uint8_t device, uint8_t port, bool up);

// Runs the model on its own threads: the data path's and one that receives
// from every attached wire. Until then (step mode) frames on the wires wait
// for SwitchKitModelReceive.
GT_STATUS SwitchKitModelThreadsStart();
void SwitchKitModelThreadsStop();
// Step mode: hands on what waits on every attached wire; the frames taken.
uint32_t SwitchKitModelReceive();

// The routines the control socket carries its commands out with.
struct switchKitControlRoutinesT;
const switchKitControlRoutinesT &SwitchKitModelControlRoutines();

// Serves the control socket ("switchkit.sock") in the directory with the
// model's own routines.
GT_STATUS SwitchKitModelControlStart(const std::string &directory, std::string *reason);
