// The PCI controllers' model shared by its files: the functions on a
// controller's bus and their configuration spaces.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board_model_pci.h"

inline constexpr uint32_t BOARD_PCI_SPACE_SIZE = 256;

// One function: its place as the configuration address gives it (bus,
// device and function bits) and its configuration space, little-endian.
struct boardPciFunctionT {
    uint32_t place;
    std::array<uint8_t, BOARD_PCI_SPACE_SIZE> space;
};

// The functions on the bus of controller `controller` at reset: for
// controller 0 the host bridge (place 0) and the packet processors, for
// controller 1 none.
std::vector<boardPciFunctionT> boardPciFunctionsMake(uint32_t controller);
// Brings the module bays' functions of controller 1's bus in line with the
// bays: a bay whose module carries a packet processor has its function
// (made fresh when the bay's module changed), any other bay none.
void boardPciBayFunctionsUpdate(std::vector<boardPciFunctionT> *functions);
// The function at place, nullptr when the bus has none there.
boardPciFunctionT *boardPciFunctionFind(std::vector<boardPciFunctionT> *functions, uint32_t place);
// A configuration byte written: the command register, the latency timer
// and BARs 0 and 1 take what is written; the status register's error flags are
// cleared where a 1 is written; other bytes are read-only.
void boardPciSpaceWrite(boardPciFunctionT *function, uint32_t reg, uint8_t byte);
// The host bridge's status flags of the detected errors of mask.
void boardPciStatusFlagsRaise(boardPciFunctionT *function, uint32_t mask);
