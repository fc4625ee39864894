// The launcher's side of the board's bays: a module or a power supply goes
// into its bay with its identity memory's file written first, so the
// kernel's models find the memory as soon as they see the board; pulling
// one takes the board out of its bay, then its file away.
#pragma once

#include <cstdint>
#include <string>

#include "board_page.h"

// A module as the user plugs it: its bay (0 left, 1 right), board type,
// revision, serial number (1 to BOARD_PAGE_MODULE_SERIAL_MAX characters)
// and how long it takes to report ready once powered.
struct vornakModuleT {
    uint32_t bay = 0;
    uint16_t typeCode = 0;
    uint16_t revision = 0;
    std::string serial;
    uint32_t readyAfterMs = 0;
};

// Writes the module's personality image (pprom/vub-left.bin or
// vub-right.bin) and plugs the module into its bay. False with the reason,
// and the bay as it was, when the file cannot be written or the page
// refuses the module.
bool VornakBayModulePlug(const std::string &directory, boardPageT *page,
                         const vornakModuleT &module, std::string *error);
void VornakBayModulePull(const std::string &directory, boardPageT *page, uint32_t bay);

// Writes the supply's 1-Wire PPROM (pprom/psu-left.bin or psu-right.bin)
// for its board type and serial number (decimal digits) and puts it into
// bay (0 left, 1 right) with its status lines (BOARD_PAGE_PSU_* bits). False
// with the reason, and the bay as it was, when the file cannot be written.
bool VornakBayPsuPlug(const std::string &directory, boardPageT *page, uint32_t bay,
                      uint32_t typeCode, const std::string &serial, uint32_t lines,
                      std::string *error);
void VornakBayPsuPull(const std::string &directory, boardPageT *page, uint32_t bay);
// Puts back into bay the supply a launcher before this one held there, with
// its lines, when its PPROM file is still in the directory (a supply is its
// memory); false, and the bay left empty, when the file is gone.
bool VornakBayPsuRestore(const std::string &directory, boardPageT *page, uint32_t bay,
                         uint32_t lines);
