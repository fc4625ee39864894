// The transceiver cages as the launcher plays them (`boardctl xcvr N ...`)
// and the kernel's cage models read them. A cage holds nothing, an SFP or
// an XFP module. The module's memory is the file xcvr/cage-NN.bin of the
// board directory (NN the cage number in two digits, 256 bytes: an SFP's
// identification memory in bytes 0 to 127; an XFP's lower page in 0 to 127
// and its upper page 01h in 128 to 255), written by the launcher before the
// insertion count moves; a copper SFP's PHY appends every register write
// it takes to xcvr/cage-NN.phy, one line "REG = VVVV" each (register in
// decimal, value as 4 hex digits).
#pragma once

#include <cstdint>
#include <string>

#include "board_page.h"

// What a cage holds (`kind`).
inline constexpr uint32_t BOARD_CAGE_EMPTY = 0;
inline constexpr uint32_t BOARD_CAGE_SFP = 1;
inline constexpr uint32_t BOARD_CAGE_XFP = 2;

// The cage's lines (`lines`): the module reports a transmitter fault, it
// has lost the received signal, its transmitter is disabled (written by the
// kernel's model from the TX-disable output), its PHY does not answer.
inline constexpr uint32_t BOARD_CAGE_TX_FAULT = 0x1;
inline constexpr uint32_t BOARD_CAGE_RX_LOS = 0x2;
inline constexpr uint32_t BOARD_CAGE_TX_DISABLED = 0x4;
inline constexpr uint32_t BOARD_CAGE_PHY_SILENT = 0x8;

// The link a copper module's PHY reports (`link`): up, speed and duplex
// resolved, the speed (0 10, 1 100, 2 1000 Mbit/s) and full duplex.
inline constexpr uint32_t BOARD_CAGE_LINK_UP = 0x1;
inline constexpr uint32_t BOARD_CAGE_LINK_RESOLVED = 0x2;
inline constexpr uint32_t BOARD_CAGE_LINK_SPEED_SHIFT = 4;
inline constexpr uint32_t BOARD_CAGE_LINK_SPEED_MASK = 0x30;
inline constexpr uint32_t BOARD_CAGE_LINK_FULL_DUPLEX = 0x100;

inline constexpr uint32_t BOARD_CAGE_MEMORY_SIZE = 256;

// The expansion modules' uplink cages: two per bay, the left bay's first
// (cages 25 and 26), the right bay's next (27 and 28).
inline constexpr uint32_t BOARD_CAGE_MODULE_FIRST = 25;
inline constexpr uint32_t BOARD_CAGES_PER_MODULE = 2;

// The cage number of a module's uplink cage `uplink` (1 or 2) in bay
// `bay` (0 left, 1 right).
constexpr uint32_t BoardCageOfModule(uint32_t bay, uint32_t uplink)
{
    return BOARD_CAGE_MODULE_FIRST + bay * BOARD_CAGES_PER_MODULE + uplink - 1;
}

// The expansion module types (10 Gbit/s) that carry the two XFP uplink
// cages of their bay.
inline constexpr uint32_t BOARD_CAGE_MODULE_TYPES[] = {265, 272};

// Whether a module of that type carries uplink cages.
constexpr bool BoardCageModuleTyped(uint32_t type)
{
    for (const uint32_t each : BOARD_CAGE_MODULE_TYPES) {
        if (each == type)
            return true;
    }
    return false;
}

// The cage's slot, or null for a number outside 1..BOARD_PAGE_CAGES.
boardPageCageT *BoardPageCage(boardPageT *page, uint32_t cage);
const boardPageCageT *BoardPageCage(const boardPageT *page, uint32_t cage);
// A module of that kind goes into the cage (its memory file written
// first) with those lines (the disabled line is the kernel's and stays),
// its link down, the insertion counted, and only then the kind set: a
// reader that loads the kind and then the count sees this insertion's
// count with its kind. False for a cage number outside the page or an
// empty kind.
bool BoardPageCageInsert(boardPageT *page, uint32_t cage, uint32_t kind, uint32_t lines);
// The module leaves the cage. False for a cage number outside the page.
bool BoardPageCageRemove(boardPageT *page, uint32_t cage);
// Sets or clears lines of an occupied cage; false for an empty one.
bool BoardPageCageLinesSet(boardPageT *page, uint32_t cage, uint32_t set, uint32_t clear);
// The link the module's PHY reports; false for an empty cage.
bool BoardPageCageLinkSet(boardPageT *page, uint32_t cage, uint32_t link);

// The board directory's files of the cage: "xcvr/cage-NN.bin" and
// "xcvr/cage-NN.phy".
std::string BoardCageMemoryPath(const std::string &directory, uint32_t cage);
std::string BoardCagePhyLogPath(const std::string &directory, uint32_t cage);
