// The register display of primitive 15 on a character session: a copper
// SFP's PHY registers of both pages, or an XFP's lower memory field by
// field, each line's dots filling it to a fixed width before the value.
#include "char_session.h"
#include "utl_format.h"
#include "xcvr_server_int.h"

namespace {

constexpr uint32_t phyPages_f = 2;
constexpr uint32_t phyRegisters_f = 32;
constexpr int32_t phyValueDigits_f = 4;

constexpr char sfpHeading_f[] = "\r\n  SFP PHY Registers:\r\n";
constexpr char sfpPage_f[] = "    Page %u:\r\n";
constexpr char sfpRegister_f[] = "      Register %u = 0x%x:\r\n";

constexpr char xfpHeading_f[] = "   XFP Control/Status Registers:\r\n";
constexpr char xfpThresholdHeading_f[] =
    "     Threshold Values used for Alarm and Warning Flags:\r\n";
// Indentation, bracketed index, name and dots fill this many characters.
constexpr uint32_t xfpLineWidth_f = 59;
constexpr int32_t xfpIndent_f = 5;
constexpr int32_t xfpThresholdIndent_f = 7;

// One line of the XFP display: the field's first byte, its size, its
// name; the thresholds are indented further.
struct xfpLineT {
    uint8_t index;
    uint8_t size;
    const char *name;
    bool threshold;
};

constexpr xfpLineT xfpLines_f[] = {
    {0, 1, "Identifier", false},
    {1, 1, "Signal Conditioner Control", false},
    {2, 2, "Temp High Alarm", true},
    {4, 2, "Temp Low Alarm", true},
    {6, 2, "Temp High Warning", true},
    {8, 2, "Temp Low Warning", true},
    {10, 2, "Reserved A/D Flag Thresholds", true},
    {12, 2, "Reserved A/D Flag Thresholds", true},
    {14, 2, "Reserved A/D Flag Thresholds", true},
    {16, 2, "Reserved A/D Flag Thresholds", true},
    {18, 2, "Bias High Alarm", true},
    {20, 2, "Bias Low Alarm", true},
    {22, 2, "Bias High Warning", true},
    {24, 2, "Bias Low Warning", true},
    {26, 2, "TX Power High Alarm", true},
    {28, 2, "TX Power Low Alarm", true},
    {30, 2, "TX Power High Warning", true},
    {32, 2, "TX Power Low Warning", true},
    {34, 2, "RX Power High Alarm", true},
    {36, 2, "RX Power Low Alarm", true},
    {38, 2, "RX Power High Warning", true},
    {40, 2, "RX Power Low Warning", true},
    {42, 2, "AUX 1 High Alarm", true},
    {44, 2, "AUX 1 Low Alarm", true},
    {46, 2, "AUX 1 High Warning", true},
    {48, 2, "AUX 1 Low Warning", true},
    {50, 2, "AUX 2 High Alarm", true},
    {52, 2, "AUX 2 Low Alarm", true},
    {54, 2, "AUX 2 High Warning", true},
    {56, 2, "AUX 2 Low Warning", true},
    {58, 2, "Optional VPS Control Registers", false},
    {60, 2, "Reserved", false},
    {62, 2, "Reserved", false},
    {64, 2, "Reserved", false},
    {66, 2, "Reserved", false},
    {68, 2, "Reserved", false},
    {70, 2, "BER Reporting", false},
    {72, 2, "Wavelength Control, Setpoint", false},
    {74, 2, "Wavelength Control, Meas. Error", false},
    {76, 2, "FEC control Registers", false},
    {78, 2, "FEC control Registers", false},
    {80, 2, "Flags and Interrupt Control", false},
    {82, 2, "Flags and Interrupt Control", false},
    {84, 2, "Flags and Interrupt Control", false},
    {86, 2, "Flags and Interrupt Control", false},
    {88, 2, "Flags and Interrupt Control", false},
    {90, 2, "Flags and Interrupt Control", false},
    {92, 2, "Flags and Interrupt Control", false},
    {94, 2, "Flags and Interrupt Control", false},
    {96, 2, "A/D readout[]", false},
    {98, 2, "A/D readout[]", false},
    {100, 2, "A/D readout[]", false},
    {102, 2, "A/D readout[]", false},
    {104, 2, "A/D readout[]", false},
    {106, 2, "A/D readout[]", false},
    {108, 2, "A/D readout[]", false},
    {110, 2, "General Control/Status bits", false},
    {112, 2, "Reserved", false},
    {114, 2, "Reserved", false},
    {116, 2, "Reserved", false},
    {118, 1, "Serial Interface Read/Write Error Checking", false},
    {119, 4, "Password Change Entry Area", false},
    {123, 4, "Password Entry Area", false},
    {127, 1, "Page Select Byte", false},
};

void xfpLinePrint(uint32_t session, const xfpLineT &line, const uint8_t *memory)
{
    const int32_t indent = line.threshold ? xfpThresholdIndent_f : xfpIndent_f;
    // Dots fill the line after "[index] name " to the fixed width.
    const uint32_t used = UtlStringPrintf(nullptr, xfpLineWidth_f, "%r[%u] %s ", ' ', indent,
                                          static_cast<uint32_t>(line.index), line.name);
    const auto dots = static_cast<int32_t>(xfpLineWidth_f - used);
    CharSessionPrintf(session, "%r[%u] %s %r 0x%h\r\n", ' ', indent,
                      static_cast<uint32_t>(line.index), line.name, '.', dots,
                      memory + line.index, static_cast<uint32_t>(line.size));
}

xcvrStatusT xfpDisplay(const xcvrCarrierT *carrier, uint32_t session)
{
    const uint8_t offset = 0;
    uint8_t memory[XCVR_SFP_ID_SIZE] = {};
    const xcvrStatusT status =
        XcvrI2cTransfer(carrier->xcvrI2cDevice, &offset, 1, memory, sizeof memory);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    CharSessionPrintf(session, xfpHeading_f);
    BOOL thresholds = FALSE;
    for (const xfpLineT &line : xfpLines_f) {
        if (line.threshold && !thresholds)
            CharSessionPrintf(session, xfpThresholdHeading_f);
        thresholds = line.threshold ? TRUE : FALSE;
        xfpLinePrint(session, line, memory);
    }
    return XCVR_STATUS_SUCCESS;
}

// Both pages of the PHY, each register read from the PHY's own device.
// No PHY wait here: a PHY not answering yet makes the display answer 3.
xcvrStatusT sfpDisplay(const xcvrCarrierT *carrier, uint32_t session)
{
    CharSessionPrintf(session, sfpHeading_f);
    for (uint32_t page = 0; page < phyPages_f; ++page) {
        CharSessionPrintf(session, sfpPage_f, page);
        xcvrStatusT status = XcvrPhyPageSelect(carrier, static_cast<uint16_t>(page));
        for (uint32_t reg = 0; reg < phyRegisters_f && status == XCVR_STATUS_SUCCESS; ++reg) {
            uint16_t value = 0;
            status = XcvrPhyRegisterRead(carrier, static_cast<uint8_t>(reg), &value);
            if (status == XCVR_STATUS_SUCCESS)
                CharSessionPrintf(session, sfpRegister_f, reg, static_cast<uint32_t>(value),
                                  phyValueDigits_f);
        }
        if (status != XCVR_STATUS_SUCCESS)
            return status;
    }
    return XCVR_STATUS_SUCCESS;
}

}  // namespace

xcvrStatusT XcvrRegistersDisplay(xcvrCarrierT *carrier, uint32_t session)
{
    const xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
    if (transceiver == nullptr || !transceiver->deviceValid)
        return XCVR_STATUS_NOT_AVAILABLE;
    if (carrier->type == XCVR_CLASS_XFP)
        return xfpDisplay(carrier, session);
    if (carrier->type != XCVR_CLASS_SFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    // Only a copper module has PHY registers to show.
    return transceiver->supportsMultiSpeed ? sfpDisplay(carrier, session) : XCVR_STATUS_SUCCESS;
}
