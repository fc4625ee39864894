// The PHY of a copper SFP, behind an I2C device of its own: a write is
// {register, high byte, low byte}, a read writes the register number and
// reads two bytes, most significant first; register 22 selects page 0 or
// 1. After TX enable the PHY answers only after a while, so every access
// waits for it first.
#include <span>

#include "utl_memory.h"
#include "xcvr_server_int.h"

namespace {

constexpr uint8_t pageRegister_f = 22;
constexpr uint8_t controlRegister_f = 0;
constexpr uint8_t advertiseRegister_f = 4;
constexpr uint8_t gigabitRegister_f = 9;
constexpr uint8_t statusRegister_f = 17;
constexpr uint8_t extendedRegister_f = 27;

constexpr uint32_t waitStepMs_f = 5;
constexpr uint32_t waitLimitMs_f = 200;

// Page 1's control after a configuration: restart auto-negotiation, or
// the forced setting.
constexpr uint16_t page1Restart_f = 0x9140;
constexpr uint16_t page1Forced_f = 0x8140;

struct phyWriteT {
    uint8_t reg;
    uint16_t value;
};

constexpr phyWriteT initialisation_f[] = {{extendedRegister_f, 0x9084},
                                          {controlRegister_f, 0x9140}};
// Everything advertised: the gigabit modes, then the modes below.
constexpr phyWriteT advertiseAllGigabit_f = {gigabitRegister_f, 0x0F00};
constexpr phyWriteT advertiseAllBelow_f = {advertiseRegister_f, 0x01E1};

// Modes by index: 1000, 100 and 10 Mbit/s, each full then half duplex.
constexpr uint32_t modes_f = 6;
constexpr uint32_t gigabitModes_f = 2;
// The advertisement of each mode alone in its own register.
constexpr phyWriteT advertisement_f[modes_f] = {
    {gigabitRegister_f, 0x0E00},   {gigabitRegister_f, 0x0D00},   {advertiseRegister_f, 0x0101},
    {advertiseRegister_f, 0x0081}, {advertiseRegister_f, 0x0041}, {advertiseRegister_f, 0x0021}};
// The other register's advertisement: nothing below gigabit for a gigabit
// mode, no gigabit mode for the others.
constexpr phyWriteT advertiseNoneBelow_f = {advertiseRegister_f, 0x0001};
constexpr phyWriteT advertiseNoGigabit_f = {gigabitRegister_f, 0x0C00};
constexpr uint16_t forced_f[modes_f] = {0x8140, 0x8040, 0xA100, 0xA000, 0x8100, 0x8000};
constexpr uint16_t restart_f[modes_f] = {0x9140, 0x9040, 0xB100, 0xB000, 0x9100, 0x9000};

// Register 17: link, speed and duplex resolved, the speed, full duplex,
// crossed polarity.
constexpr uint16_t statusLink_f = 1u << 10;
constexpr uint16_t statusResolved_f = 1u << 11;
constexpr uint32_t statusSpeedShift_f = 14;
constexpr uint16_t statusFullDuplex_f = 1u << 13;
constexpr uint32_t statusPolarityShift_f = 6;
constexpr uint32_t statusSpeedInvalid_f = 3;

// The mode index of a speed and duplex; with an unknown speed, or a pair
// the table does not know, the duplex value itself.
uint32_t modeIndexOf(uint32_t speed, uint32_t duplex)
{
    if (duplex == XCVR_DUPLEX_FULL || duplex == XCVR_DUPLEX_HALF) {
        if (speed == XCVR_SPEED_1000)
            return duplex;
        if (speed == XCVR_SPEED_100)
            return 2 + duplex;
        if (speed == XCVR_SPEED_10)
            return 4 + duplex;
    }
    return duplex;
}

BOOL sfpWithPhy(const xcvrCarrierT *carrier)
{
    return carrier->type == XCVR_CLASS_SFP && carrier->xcvrPhyI2cDevice != XCVR_NONE ? TRUE
                                                                                    : FALSE;
}

// Runs the writes in order, stopping at the first that fails.
xcvrStatusT writesRun(const xcvrCarrierT *carrier, std::span<const phyWriteT> writes)
{
    for (const phyWriteT &write : writes) {
        const xcvrStatusT status = XcvrPhyRegisterWrite(carrier, write.reg, write.value);
        if (status != XCVR_STATUS_SUCCESS)
            return status;
    }
    return XCVR_STATUS_SUCCESS;
}

// Auto-negotiation: with an unknown speed everything is advertised,
// restarting after each half; otherwise the mode alone is advertised.
// Page 1's control then restarts too.
xcvrStatusT advertisedConfigure(const xcvrCarrierT *carrier, uint32_t speed, uint32_t mode)
{
    const phyWriteT restart = {controlRegister_f, restart_f[mode]};
    if (speed == XCVR_SPEED_UNKNOWN) {
        const phyWriteT writes[] = {{pageRegister_f, 0},
                                    advertiseAllGigabit_f,
                                    restart,
                                    advertiseAllBelow_f,
                                    restart,
                                    {pageRegister_f, 1},
                                    {controlRegister_f, page1Restart_f}};
        return writesRun(carrier, writes);
    }
    const phyWriteT writes[] = {{pageRegister_f, 0},
                                mode < gigabitModes_f ? advertiseNoneBelow_f : advertiseNoGigabit_f,
                                advertisement_f[mode],
                                restart,
                                {pageRegister_f, 1},
                                {controlRegister_f, page1Restart_f}};
    return writesRun(carrier, writes);
}

xcvrStatusT forcedConfigure(const xcvrCarrierT *carrier, uint32_t mode)
{
    const phyWriteT writes[] = {{pageRegister_f, 0},
                                {controlRegister_f, forced_f[mode]},
                                {pageRegister_f, 1},
                                {controlRegister_f, page1Forced_f}};
    return writesRun(carrier, writes);
}

}  // namespace

xcvrStatusT XcvrPhyRegisterRead(const xcvrCarrierT *carrier, uint8_t reg, uint16_t *value)
{
    uint8_t bytes[2] = {};
    const xcvrStatusT status =
        XcvrI2cTransfer(carrier->xcvrPhyI2cDevice, &reg, 1, bytes, sizeof bytes);
    if (status == XCVR_STATUS_SUCCESS)
        *value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    return status;
}

xcvrStatusT XcvrPhyRegisterWrite(const xcvrCarrierT *carrier, uint8_t reg, uint16_t value)
{
    const uint8_t bytes[3] = {reg, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return XcvrI2cTransfer(carrier->xcvrPhyI2cDevice, bytes, sizeof bytes, nullptr, 0);
}

xcvrStatusT XcvrPhyPageSelect(const xcvrCarrierT *carrier, uint16_t page)
{
    return XcvrPhyRegisterWrite(carrier, pageRegister_f, page);
}

xcvrStatusT XcvrPhyWait(xcvrTransceiverT *transceiver, const xcvrCarrierT *carrier)
{
    if (transceiver->txRxEnableDelayDone)
        return XCVR_STATUS_SUCCESS;
    // The flag itself, not its getter: the insertion initialises the PHY
    // before the module is valid.
    if (sfpWithPhy(carrier) && transceiver->supportsMultiSpeed) {
        uint16_t value = 0;
        uint32_t waitedMs = 0;
        while (XcvrPhyRegisterRead(carrier, pageRegister_f, &value) != XCVR_STATUS_SUCCESS) {
            UtlSleepMilliseconds(waitStepMs_f);
            waitedMs += waitStepMs_f;
            if (waitedMs >= waitLimitMs_f)
                return XCVR_STATUS_FAILURE;
        }
    }
    transceiver->txRxEnableDelayDone = TRUE;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrPhyInitialise(xcvrCarrierT *carrier)
{
    if (!sfpWithPhy(carrier))
        return XCVR_STATUS_NOT_SUPPORTED;
    xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
    if (transceiver == nullptr)
        return XCVR_STATUS_NOT_AVAILABLE;
    const xcvrStatusT status = XcvrPhyWait(transceiver, carrier);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    return writesRun(carrier, initialisation_f);
}

xcvrStatusT XcvrPhyStatusGet(xcvrCarrierT *carrier, xcvrLinkT *link)
{
    *link = xcvrLinkT{};
    if (carrier->type != XCVR_CLASS_SFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    if (!carrier->txRxEnabled)
        return XCVR_STATUS_SUCCESS;
    xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
    if (transceiver == nullptr)
        return XCVR_STATUS_NOT_AVAILABLE;
    uint16_t value = 0;
    xcvrStatusT status = XcvrPhyWait(transceiver, carrier);
    if (status == XCVR_STATUS_SUCCESS)
        status = XcvrPhyPageSelect(carrier, 0);
    if (status == XCVR_STATUS_SUCCESS)
        status = XcvrPhyRegisterRead(carrier, statusRegister_f, &value);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    link->up = value & statusLink_f ? TRUE : FALSE;
    if (!(value & statusLink_f) || !(value & statusResolved_f))
        return XCVR_STATUS_SUCCESS;
    const uint32_t speed = value >> statusSpeedShift_f;
    link->speed = speed == statusSpeedInvalid_f ? XCVR_SPEED_UNKNOWN : speed;
    link->duplex = value & statusFullDuplex_f ? XCVR_DUPLEX_FULL : XCVR_DUPLEX_HALF;
    link->polarity = value >> statusPolarityShift_f & 1u;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrPhyConfigure(xcvrCarrierT *carrier, uint32_t speed, uint32_t duplex,
                             BOOL autoNegotiate)
{
    if (carrier->type != XCVR_CLASS_SFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    // Only the six modes have sequences: anything else is refused before
    // the PHY is touched.
    const uint32_t mode = modeIndexOf(speed, duplex);
    if (mode >= modes_f)
        return XCVR_STATUS_INVALID;
    // The initialisation has waited for the PHY.
    const xcvrStatusT status = XcvrPhyInitialise(carrier);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    return autoNegotiate ? advertisedConfigure(carrier, speed, mode)
                         : forcedConfigure(carrier, mode);
}

xcvrStatusT XcvrPhyPolaritySet(xcvrCarrierT *carrier)
{
    if (!sfpWithPhy(carrier))
        return XCVR_STATUS_NOT_SUPPORTED;
    xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
    if (transceiver == nullptr)
        return XCVR_STATUS_NOT_AVAILABLE;
    const xcvrStatusT status = XcvrPhyWait(transceiver, carrier);
    return status != XCVR_STATUS_SUCCESS ? status : XCVR_STATUS_NOT_SUPPORTED;
}
