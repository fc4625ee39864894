// The memories of the transceiver modules the launcher makes: an SFP's
// serial-ID memory (SFF-8472, address A0h) and an XFP's lower page with
// its upper page 01h (INF-8077i), with values a real module of the kind
// would carry.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "utl_wire.h"
#include "vornak_xcvr.h"

namespace {

// SFP serial-ID memory (A0h).
constexpr uint32_t SFP_IDENTIFIER = 0;
constexpr uint32_t SFP_EXTENDED_IDENTIFIER = 1;
constexpr uint32_t SFP_CONNECTOR = 2;
constexpr uint32_t SFP_ETHERNET_CODES = 6;
constexpr uint32_t SFP_ENCODING = 11;
constexpr uint32_t SFP_BIT_RATE = 12;
constexpr uint32_t SFP_LENGTH_SMF_KM = 14;
constexpr uint32_t SFP_LENGTH_SMF_100M = 15;
constexpr uint32_t SFP_LENGTH_50UM_10M = 16;
constexpr uint32_t SFP_LENGTH_62UM_10M = 17;
constexpr uint32_t SFP_LENGTH_COPPER_M = 18;
constexpr uint32_t SFP_VENDOR_NAME = 20;
constexpr uint32_t SFP_VENDOR_OUI = 37;
constexpr uint32_t SFP_PART = 40;
constexpr uint32_t SFP_REVISION = 56;
constexpr uint32_t SFP_REVISION_SIZE = 4;
constexpr uint32_t SFP_WAVELENGTH = 60;
constexpr uint32_t SFP_CHECK_BASE = 63;
constexpr uint32_t SFP_OPTIONS = 64;
constexpr uint32_t SFP_SERIAL = 68;
constexpr uint32_t SFP_DATE = 84;
constexpr uint32_t SFP_CHECK_EXTENDED = 95;

constexpr uint8_t SFP_IDENTIFIER_SFP = 0x03;
constexpr uint8_t SFP_EXTENDED_SERIAL_ID = 0x04;
constexpr uint8_t CONNECTOR_LC = 0x07;
constexpr uint8_t CONNECTOR_RJ45 = 0x22;
constexpr uint8_t ETHERNET_1000BASE_SX = 0x01;
constexpr uint8_t ETHERNET_1000BASE_LX = 0x02;
constexpr uint8_t ETHERNET_1000BASE_T = 0x08;
constexpr uint8_t ENCODING_8B10B = 0x01;
constexpr uint8_t BIT_RATE_1300_MBD = 13;  // in 100 MBd
// The module implements TX disable, TX fault and loss of signal.
constexpr uint16_t SFP_OPTIONS_LINES = 0x001A;
constexpr uint16_t WAVELENGTH_SX_NM = 850;
constexpr uint16_t WAVELENGTH_LX_NM = 1310;

// XFP lower page.
constexpr uint32_t XFP_IDENTIFIER = 0;
constexpr uint32_t XFP_THRESHOLDS = 2;
constexpr uint32_t XFP_READINGS = 96;
constexpr uint32_t XFP_PAGE_SELECT = 127;
// XFP upper page 01h.
constexpr uint32_t XFP_UPPER = 128;
constexpr uint32_t XFP_UPPER_IDENTIFIER = 128;
constexpr uint32_t XFP_UPPER_EXTENDED_IDENTIFIER = 129;
constexpr uint32_t XFP_UPPER_CONNECTOR = 130;
constexpr uint32_t XFP_UPPER_ETHERNET_CODES = 131;
constexpr uint32_t XFP_UPPER_ENCODING = 139;
constexpr uint32_t XFP_UPPER_BIT_RATE_MIN = 140;
constexpr uint32_t XFP_UPPER_BIT_RATE_MAX = 141;
constexpr uint32_t XFP_UPPER_LENGTH_50UM_2M = 143;
constexpr uint32_t XFP_UPPER_LENGTH_62UM_M = 145;
constexpr uint32_t XFP_UPPER_VENDOR_NAME = 148;
constexpr uint32_t XFP_UPPER_VENDOR_OUI = 165;
constexpr uint32_t XFP_UPPER_PART = 168;
constexpr uint32_t XFP_UPPER_REVISION = 184;
constexpr uint32_t XFP_UPPER_REVISION_SIZE = 2;
constexpr uint32_t XFP_UPPER_WAVELENGTH = 186;
constexpr uint32_t XFP_UPPER_CASE_TEMPERATURE = 190;
constexpr uint32_t XFP_UPPER_CHECK_BASE = 191;
constexpr uint32_t XFP_UPPER_SERIAL = 196;
constexpr uint32_t XFP_UPPER_DATE = 212;
constexpr uint32_t XFP_UPPER_DIAGNOSTICS = 220;
constexpr uint32_t XFP_UPPER_CHECK_EXTENDED = 223;

constexpr uint8_t XFP_IDENTIFIER_XFP = 0x06;
constexpr uint8_t XFP_POWER_LEVEL_1 = 0x10;
constexpr uint8_t ETHERNET_10GBASE_SR = 0x80;
constexpr uint8_t ENCODING_64B66B = 0x80;
constexpr uint8_t XFP_BIT_RATE_MIN = 99;   // 9.9 GBd, in 100 MBd
constexpr uint8_t XFP_BIT_RATE_MAX = 108;  // 10.8 GBd
constexpr uint8_t XFP_LENGTH_50UM_2M = 150;
constexpr uint8_t XFP_LENGTH_62UM_M = 33;
constexpr uint16_t XFP_WAVELENGTH_850_NM = 850 * 20;  // in 0.05 nm
constexpr uint8_t XFP_CASE_TEMPERATURE_C = 70;
// Average received power measured, internally calibrated.
constexpr uint8_t XFP_DIAGNOSTICS_TYPE = 0x08;

constexpr uint32_t SERIAL_SIZE = 16;
constexpr char DATE_CODE[] = "25061500";
constexpr uint32_t DATE_SIZE = 8;
constexpr char REVISION[] = "A0  ";
constexpr uint8_t OUI_NONE[3] = {0x00, 0x00, 0x00};

// A vendor's IEEE company identifier, by the vendor name the module carries.
struct vendorOuiT {
    const char *vendor;
    uint8_t oui[3];
};
constexpr vendorOuiT vendorOuis_f[] = {
    {"FINISAR CORP.", {0x00, 0x90, 0x65}},
    {"AGILENT", {0x00, 0x30, 0xD3}},
};

// The copper SFPs with a PHY the kernel drives, by vendor and part.
struct copperModuleT {
    const char *vendor;
    const char *part;
};
constexpr copperModuleT copperModules_f[] = {
    {"FINISAR CORP.", "FCMJ-8521-3"},
    {"AGILENT", "HBCU-5710R"},
    {"AGILENT", "QBCU-5730R"},
    {"AGILENT", "QBCU-5732R"},
};

// An XFP's alarm and warning thresholds (bytes 2 to 57 in pairs:
// temperature in 1/256 degrees, bias in 2 uA, powers in 0.1 uW; the
// reserved and auxiliary ones unused) and its monitor readings (96 to 109).
constexpr uint16_t xfpThresholds_f[] = {
    0x4B00, 0xFB00, 0x4600, 0x0000,  // temperature: 75, -5, 70, 0 degrees
    0x0000, 0x0000, 0x0000, 0x0000,  // reserved
    50000,  1000,   45000,  2000,    // bias: 100, 2, 90, 4 mA
    10000,  1000,   8000,   1250,    // transmitted power: 1.0, 0.1, 0.8, 0.125 mW
    10000,  300,    8000,   400,     // received power: 1.0, 0.03, 0.8, 0.04 mW
    0x0000, 0x0000, 0x0000, 0x0000,  // auxiliary 1
    0x0000, 0x0000, 0x0000, 0x0000,  // auxiliary 2
};
constexpr uint16_t xfpReadings_f[] = {
    0x2300,  // temperature: 35 degrees
    0x0000,  // reserved
    3000,    // bias: 6 mA
    5000,    // transmitted power: 0.5 mW
    3000,    // received power: 0.3 mW
    0x0000,  // auxiliary 1
    0x0000,  // auxiliary 2
};

// text, blank-padded to size bytes.
void TextPut(vornakXcvrMemoryT *memory, uint32_t at, const std::string &text, uint32_t size)
{
    std::memset(memory->data() + at, ' ', size);
    std::memcpy(memory->data() + at, text.data(), std::min<size_t>(text.size(), size));
}

void BytesPut(vornakXcvrMemoryT *memory, uint32_t at, const uint8_t *bytes, uint32_t size)
{
    std::memcpy(memory->data() + at, bytes, size);
}

// The low eight bits of the sum of bytes first to last - 1, stored at last.
void CheckPut(vornakXcvrMemoryT *memory, uint32_t first, uint32_t last)
{
    uint32_t sum = 0;
    for (uint32_t at = first; at < last; ++at)
        sum += (*memory)[at];
    (*memory)[last] = static_cast<uint8_t>(sum);
}

const uint8_t *Oui(const std::string &vendor)
{
    for (const vendorOuiT &entry : vendorOuis_f)
        if (vendor == entry.vendor)
            return entry.oui;
    return OUI_NONE;
}

// The vendor name as stored: blank-padded, its first bytes replaced.
void VendorPut(vornakXcvrMemoryT *memory, uint32_t at, const vornakXcvrModuleT &module)
{
    TextPut(memory, at, module.vendor, VORNAK_XCVR_TEXT_MAX);
    BytesPut(memory, at, module.vendorBytes.data(),
             static_cast<uint32_t>(std::min<size_t>(module.vendorBytes.size(),
                                                    VORNAK_XCVR_TEXT_MAX)));
}

void SfpMake(const vornakXcvrModuleT &module, vornakXcvrMemoryT *memory)
{
    vornakXcvrMemoryT &bytes = *memory;
    bytes[SFP_IDENTIFIER] = SFP_IDENTIFIER_SFP;
    bytes[SFP_EXTENDED_IDENTIFIER] = SFP_EXTENDED_SERIAL_ID;
    bytes[SFP_ENCODING] = ENCODING_8B10B;
    bytes[SFP_BIT_RATE] = BIT_RATE_1300_MBD;
    switch (module.media) {
    case vornakXcvrMediaT::Copper:
        bytes[SFP_CONNECTOR] = CONNECTOR_RJ45;
        bytes[SFP_ETHERNET_CODES] = ETHERNET_1000BASE_T;
        bytes[SFP_LENGTH_COPPER_M] = 100;
        break;
    case vornakXcvrMediaT::Sx:
        bytes[SFP_CONNECTOR] = CONNECTOR_LC;
        bytes[SFP_ETHERNET_CODES] = ETHERNET_1000BASE_SX;
        bytes[SFP_LENGTH_50UM_10M] = 55;
        bytes[SFP_LENGTH_62UM_10M] = 27;
        UtlWirePutU16(bytes.data() + SFP_WAVELENGTH, WAVELENGTH_SX_NM);
        break;
    case vornakXcvrMediaT::Lx:
        bytes[SFP_CONNECTOR] = CONNECTOR_LC;
        bytes[SFP_ETHERNET_CODES] = ETHERNET_1000BASE_LX;
        bytes[SFP_LENGTH_SMF_KM] = 10;
        bytes[SFP_LENGTH_SMF_100M] = 100;
        UtlWirePutU16(bytes.data() + SFP_WAVELENGTH, WAVELENGTH_LX_NM);
        break;
    }
    VendorPut(memory, SFP_VENDOR_NAME, module);
    BytesPut(memory, SFP_VENDOR_OUI, Oui(module.vendor), 3);
    TextPut(memory, SFP_PART, module.part, VORNAK_XCVR_TEXT_MAX);
    TextPut(memory, SFP_REVISION, REVISION, SFP_REVISION_SIZE);
    CheckPut(memory, SFP_IDENTIFIER, SFP_CHECK_BASE);
    UtlWirePutU16(bytes.data() + SFP_OPTIONS, SFP_OPTIONS_LINES);
    TextPut(memory, SFP_SERIAL, module.serial, SERIAL_SIZE);
    TextPut(memory, SFP_DATE, DATE_CODE, DATE_SIZE);
    CheckPut(memory, SFP_OPTIONS, SFP_CHECK_EXTENDED);
}

void XfpLowerMake(vornakXcvrMemoryT *memory)
{
    vornakXcvrMemoryT &bytes = *memory;
    bytes[XFP_IDENTIFIER] = XFP_IDENTIFIER_XFP;
    for (uint32_t index = 0; index < std::size(xfpThresholds_f); ++index)
        UtlWirePutU16(bytes.data() + XFP_THRESHOLDS + 2 * index, xfpThresholds_f[index]);
    for (uint32_t index = 0; index < std::size(xfpReadings_f); ++index)
        UtlWirePutU16(bytes.data() + XFP_READINGS + 2 * index, xfpReadings_f[index]);
    bytes[XFP_PAGE_SELECT] = 1;
}

void XfpUpperMake(const vornakXcvrModuleT &module, vornakXcvrMemoryT *memory)
{
    vornakXcvrMemoryT &bytes = *memory;
    bytes[XFP_UPPER_IDENTIFIER] = XFP_IDENTIFIER_XFP;
    bytes[XFP_UPPER_EXTENDED_IDENTIFIER] = XFP_POWER_LEVEL_1;
    bytes[XFP_UPPER_CONNECTOR] = CONNECTOR_LC;
    bytes[XFP_UPPER_ETHERNET_CODES] = ETHERNET_10GBASE_SR;
    bytes[XFP_UPPER_ENCODING] = ENCODING_64B66B;
    bytes[XFP_UPPER_BIT_RATE_MIN] = XFP_BIT_RATE_MIN;
    bytes[XFP_UPPER_BIT_RATE_MAX] = XFP_BIT_RATE_MAX;
    bytes[XFP_UPPER_LENGTH_50UM_2M] = XFP_LENGTH_50UM_2M;
    bytes[XFP_UPPER_LENGTH_62UM_M] = XFP_LENGTH_62UM_M;
    VendorPut(memory, XFP_UPPER_VENDOR_NAME, module);
    BytesPut(memory, XFP_UPPER_VENDOR_OUI, Oui(module.vendor), 3);
    TextPut(memory, XFP_UPPER_PART, module.part, VORNAK_XCVR_TEXT_MAX);
    TextPut(memory, XFP_UPPER_REVISION, REVISION, XFP_UPPER_REVISION_SIZE);
    UtlWirePutU16(bytes.data() + XFP_UPPER_WAVELENGTH, XFP_WAVELENGTH_850_NM);
    bytes[XFP_UPPER_CASE_TEMPERATURE] = XFP_CASE_TEMPERATURE_C;
    CheckPut(memory, XFP_UPPER, XFP_UPPER_CHECK_BASE);
    TextPut(memory, XFP_UPPER_SERIAL, module.serial, SERIAL_SIZE);
    TextPut(memory, XFP_UPPER_DATE, DATE_CODE, DATE_SIZE);
    bytes[XFP_UPPER_DIAGNOSTICS] = XFP_DIAGNOSTICS_TYPE;
    CheckPut(memory, XFP_UPPER_CHECK_BASE + 1, XFP_UPPER_CHECK_EXTENDED);
}

}  // namespace

const char *VornakXcvrDefaultVendor()
{
    return "OPTIQ NETWORKS";
}

const char *VornakXcvrDefaultPart(uint32_t kind)
{
    return kind == BOARD_CAGE_XFP ? "OQX-10G-SR" : "OQS-1000-SX";
}

vornakXcvrMediaT VornakXcvrDefaultMedia(const std::string &vendor, const std::string &part)
{
    for (const copperModuleT &entry : copperModules_f)
        if (vendor == entry.vendor && part == entry.part)
            return vornakXcvrMediaT::Copper;
    return vornakXcvrMediaT::Sx;
}

vornakXcvrMemoryT VornakXcvrMemoryMake(const vornakXcvrModuleT &module)
{
    vornakXcvrMemoryT memory{};
    if (module.kind == BOARD_CAGE_XFP) {
        XfpLowerMake(&memory);
        XfpUpperMake(module, &memory);
    } else {
        SfpMake(module, &memory);
    }
    return memory;
}
