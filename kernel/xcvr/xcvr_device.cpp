// A cage's lines and its module's memory: presence, TX enable and fault
// through the register driver, the identification data through the I2C
// driver (an SFP's raw memory, an XFP's record built from table 1).
#include <cstring>

#include "i2c_interface.h"
#include "register_interface.h"
#include "xcvr_server_int.h"

namespace {

// Selecting table 1 of an XFP's upper memory, and where that memory starts.
constexpr uint8_t xfpTableSelect_f[] = {127, 1};
constexpr uint8_t xfpUpperOffset_f = 128;

// Where each field of the XFP record comes from in the upper memory. The
// record byte after each string (vendor name, part number, revision,
// serial number, date code) is left 0, its NUL.
struct xfpFieldT {
    uint8_t recordOffset;
    uint8_t moduleByte;
    uint8_t size;
};

constexpr xfpFieldT xfpFields_f[] = {
    {0, 128, 1},    // identifier
    {1, 129, 1},    // extended identifier
    {2, 130, 1},    // connector
    {3, 131, 8},    // transceiver codes
    {11, 139, 1},   // encoding
    {12, 140, 1},   // minimum bit rate
    {13, 141, 1},   // maximum bit rate
    {14, 142, 5},   // link lengths
    {19, 147, 1},   // device technology
    {20, 148, 16},  // vendor name
    {37, 164, 1},   // CDR support
    {38, 165, 3},   // vendor OUI
    {41, 168, 16},  // vendor part number
    {58, 184, 2},   // vendor revision
    {61, 186, 2},   // wavelength
    {63, 188, 2},   // wavelength tolerance
    {65, 190, 1},   // maximum case temperature
    {66, 191, 1},   // CC_BASE
    {67, 192, 4},   // power supply
    {71, 196, 16},  // vendor serial number
    {88, 212, 8},   // date code
    {97, 220, 1},   // diagnostic monitoring type
    {98, 221, 1},   // enhanced options
    {99, 222, 1},   // auxiliary monitoring
    {100, 223, 1},  // CC_EXT
    {101, 224, 32}, // vendor specific
};

xcvrStatusT registerRead(uint32_t index, uint32_t *value)
{
    return RegisterIfaceRead(index, FALSE, value) == REGISTER_STATUS_SUCCESS
               ? XCVR_STATUS_SUCCESS
               : XCVR_STATUS_FAILURE;
}

}  // namespace

xcvrStatusT XcvrI2cTransfer(uint32_t device, const uint8_t *writeData, uint32_t writeLength,
                            uint8_t *readData, uint32_t readLength)
{
    uint32_t count = 0;
    if (I2cIfaceTransfer(device, writeData, writeLength, readLength, readData, &count) !=
        I2C_STATUS_SUCCESS)
        return XCVR_STATUS_FAILURE;
    return readLength == 0 || count == readLength ? XCVR_STATUS_SUCCESS : XCVR_STATUS_FAILURE;
}

xcvrStatusT XcvrModulePresenceGet(const xcvrCarrierT *carrier, BOOL *present)
{
    if (carrier->type != XCVR_CLASS_SFP && carrier->type != XCVR_CLASS_XFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    if (carrier->moduleAbsentReg != XCVR_NONE) {
        uint32_t absent = 0;
        const xcvrStatusT status = registerRead(carrier->moduleAbsentReg, &absent);
        if (status == XCVR_STATUS_SUCCESS)
            *present = absent == 0 ? TRUE : FALSE;
        return status;
    }
    if (carrier->type == XCVR_CLASS_SFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    // An XFP without the line is there when its memory answers.
    *present = XcvrI2cTransfer(carrier->xcvrI2cDevice, xfpTableSelect_f, sizeof xfpTableSelect_f,
                               nullptr, 0) == XCVR_STATUS_SUCCESS
                   ? TRUE
                   : FALSE;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrTxEnableSet(xcvrCarrierT *carrier, BOOL enable)
{
    if (carrier->type != XCVR_CLASS_SFP && carrier->type != XCVR_CLASS_XFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    if (carrier->txDisableReg == XCVR_NONE)
        return XCVR_STATUS_NOT_SUPPORTED;
    if (RegisterIfaceWrite(carrier->txDisableReg, FALSE, enable ? 0 : XCVR_NONE) !=
        REGISTER_STATUS_SUCCESS)
        return XCVR_STATUS_FAILURE;
    carrier->txRxEnabled = enable ? TRUE : FALSE;
    // A copper module's PHY is not reachable for a while after TX enable.
    if (enable && carrier->type == XCVR_CLASS_SFP && carrier->xcvrPhyI2cDevice != XCVR_NONE &&
        carrier->transceiverRecordPt != nullptr)
        carrier->transceiverRecordPt->txRxEnableDelayDone = FALSE;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrTxFaultGet(const xcvrCarrierT *carrier, BOOL *fault)
{
    if (carrier->type != XCVR_CLASS_SFP && carrier->type != XCVR_CLASS_XFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    if (carrier->txFaultReg == XCVR_NONE)
        return XCVR_STATUS_NOT_FIT;
    uint32_t value = 0;
    const xcvrStatusT status = registerRead(carrier->txFaultReg, &value);
    if (status == XCVR_STATUS_SUCCESS)
        *fault = value == 1 ? TRUE : FALSE;
    return status;
}

xcvrStatusT XcvrIdentificationRead(const xcvrCarrierT *carrier, xcvrDeviceSpecificT *area)
{
    const uint8_t lowerOffset = 0;
    if (carrier->type == XCVR_CLASS_SFP)
        return XcvrI2cTransfer(carrier->xcvrI2cDevice, &lowerOffset, 1, area->data,
                               XCVR_SFP_ID_SIZE);
    if (carrier->type != XCVR_CLASS_XFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    uint8_t upper[XCVR_SFP_ID_SIZE] = {};
    xcvrStatusT status = XcvrI2cTransfer(carrier->xcvrI2cDevice, xfpTableSelect_f,
                                         sizeof xfpTableSelect_f, nullptr, 0);
    if (status == XCVR_STATUS_SUCCESS)
        status = XcvrI2cTransfer(carrier->xcvrI2cDevice, &xfpUpperOffset_f, 1, upper,
                                 sizeof upper);
    if (status == XCVR_STATUS_SUCCESS)
        XcvrXfpRecordBuild(upper, area->data);
    return status;
}

void XcvrXfpRecordBuild(const uint8_t (&upper)[XCVR_SFP_ID_SIZE],
                        uint8_t (&record)[XCVR_XFP_ID_SIZE])
{
    std::memset(record, 0, sizeof record);
    for (const xfpFieldT &field : xfpFields_f)
        std::memcpy(record + field.recordOffset, upper + (field.moduleByte - xfpUpperOffset_f),
                    field.size);
}
