// The memories of the transceiver modules the launcher puts into the
// board's cages (`boardctl xcvr N insert ...`): what a user asks for and
// the 256 bytes the module's memory file gets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board_page_xcvr.h"

// What an SFP's transceiver codes advertise: 1000BASE-T over a copper
// PHY, or an optical 1000BASE-SX or -LX module.
enum class vornakXcvrMediaT { Copper, Sx, Lx };

// A module to make: its kind (BOARD_CAGE_SFP or BOARD_CAGE_XFP), vendor
// name and part number (printable, at most VORNAK_XCVR_TEXT_MAX characters
// each), the SFP's media, bytes that replace the start of the vendor name
// as stored (at most VORNAK_XCVR_TEXT_MAX), and the serial number.
struct vornakXcvrModuleT {
    uint32_t kind = BOARD_CAGE_SFP;
    std::string vendor;
    std::string part;
    vornakXcvrMediaT media = vornakXcvrMediaT::Sx;
    std::vector<uint8_t> vendorBytes;
    std::string serial;
};

inline constexpr uint32_t VORNAK_XCVR_TEXT_MAX = 16;

using vornakXcvrMemoryT = std::array<uint8_t, BOARD_CAGE_MEMORY_SIZE>;

// The vendor and part (by kind) a module gets when the user names none.
const char *VornakXcvrDefaultVendor();
const char *VornakXcvrDefaultPart(uint32_t kind);

// The media of an SFP the user gives none for: copper for the copper
// modules whose PHY the kernel knows by vendor and part, optical SX else.
vornakXcvrMediaT VornakXcvrDefaultMedia(const std::string &vendor, const std::string &part);

// The module's memory: an SFP's identification memory in bytes 0 to 127
// (the SFF-8472 serial-ID layout at address A0h, both check codes set) and
// zeros after it; an XFP's lower page in 0 to 127 (identifier, alarm and
// warning thresholds, monitor readings, page select 1) and its upper page
// 01h in 128 to 255 (the INF-8077i serial-ID layout, check codes set).
vornakXcvrMemoryT VornakXcvrMemoryMake(const vornakXcvrModuleT &module);
