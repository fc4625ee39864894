// One poll of a carrier: an occupied cage is checked every cycle (link,
// TX fault, removal), an empty one every eleventh; a module found is
// enabled, read, checked and, for a known copper SFP, its PHY set up.
#include <cstring>

#include "xcvr_server_int.h"

namespace {

// Poll cycles an empty cage, or one whose module was refused or has
// gone, is skipped.
constexpr uint32_t pollSkipCycles_f = 10;

// Where an SFP's memory holds the vendor name, the part number and the
// media codes (bit 3 1000BASE-T, bit 2 1000BASE-CX).
constexpr uint32_t sfpVendorName_f = 20;
constexpr uint32_t sfpPartNumber_f = 40;
constexpr uint32_t sfpFieldSize_f = 16;
constexpr uint32_t sfpMediaCodes_f = 6;
constexpr uint8_t sfpMediaCopper_f = 0x08 | 0x04;
// A vendor name starting with more unprintable bytes than this is not
// read as a module's.
constexpr uint32_t unprintableLimit_f = 3;

// The copper SFPs whose PHY the service drives, by vendor and part prefix.
struct knownCopperT {
    const char *vendor;
    const char *part;
};
constexpr knownCopperT knownCopper_f[] = {
    {"FINISAR CORP.", "FCMJ-8521-3"},
    {"AGILENT", "HBCU-5710R"},
    {"AGILENT", "QBCU-5730R"},
    {"AGILENT", "QBCU-5732R"},
};

BOOL plausible(const xcvrDeviceSpecificT &area)
{
    if (area.moduleClass != XCVR_CLASS_SFP)
        return TRUE;
    uint32_t unprintable = 0;
    for (uint32_t at = 0; at < sfpFieldSize_f; ++at) {
        const uint8_t byte = area.data[sfpVendorName_f + at];
        if (byte >= 0x20 && byte <= 0x7E)
            break;
        ++unprintable;
    }
    return unprintable <= unprintableLimit_f ? TRUE : FALSE;
}

BOOL knownCopper(const xcvrDeviceSpecificT &area)
{
    if (area.moduleClass != XCVR_CLASS_SFP)
        return FALSE;
    for (const knownCopperT &known : knownCopper_f)
        if (std::memcmp(area.data + sfpVendorName_f, known.vendor, std::strlen(known.vendor)) ==
                0 &&
            std::memcmp(area.data + sfpPartNumber_f, known.part, std::strlen(known.part)) == 0)
            return TRUE;
    return FALSE;
}

// Steps 2 to 8 of an insertion on the new record.
xcvrStatusT moduleAccept(xcvrCarrierT *carrier, xcvrTransceiverT *transceiver)
{
    xcvrStatusT status = XcvrTxEnableSet(carrier, TRUE);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    xcvrDeviceSpecificT &area = transceiver->deviceSpecific;
    area.moduleClass = carrier->type;
    status = XcvrIdentificationRead(carrier, &area);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    // A rejected module keeps its record, not valid, until it is removed.
    if (!plausible(area))
        return XcvrTxEnableSet(carrier, FALSE);
    transceiver->supportsMultiSpeed = knownCopper(area);
    if (transceiver->supportsMultiSpeed) {
        status = XcvrPhyInitialise(carrier);
        if (status != XCVR_STATUS_SUCCESS)
            return status;
    }
    transceiver->mediaIsCopper =
        area.moduleClass == XCVR_CLASS_SFP && (area.data[sfpMediaCodes_f] & sfpMediaCopper_f) != 0
            ? TRUE
            : FALSE;
    return XcvrDeviceValidSet(transceiver, TRUE);
}

xcvrStatusT insertion(xcvrCarrierT *carrier)
{
    xcvrStatusT status = XcvrTransceiverCreate(carrier);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    status = moduleAccept(carrier, carrier->transceiverRecordPt);
    if (status != XCVR_STATUS_SUCCESS)
        XcvrTransceiverDestroy(carrier);
    return status;
}

// A present module's link (copper modules) and TX fault.
xcvrStatusT statusUpdate(xcvrCarrierT *carrier)
{
    xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
    BOOL multiSpeed = FALSE;
    XcvrSupportsMultiSpeedGet(transceiver, &multiSpeed);
    if (multiSpeed) {
        xcvrLinkT link;
        const xcvrStatusT status = XcvrPhyStatusGet(carrier, &link);
        if (status != XCVR_STATUS_SUCCESS)
            return status;
        if (link.up != transceiver->linkIsUp || link.speed != transceiver->operatingSpeed ||
            link.duplex != transceiver->operatingDuplex ||
            link.polarity != transceiver->operatingPolarity)
            XcvrOperatingLinkSet(transceiver, link);
    }
    BOOL fault = FALSE;
    const xcvrStatusT status = XcvrTxFaultGet(carrier, &fault);
    if (status == XCVR_STATUS_NOT_FIT)
        return XCVR_STATUS_SUCCESS;
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    if (fault != carrier->txFaultFlag)
        XcvrTxFaultFlagSet(carrier, fault);
    return XCVR_STATUS_SUCCESS;
}

void removal(xcvrCarrierT *carrier)
{
    XcvrTransceiverDestroy(carrier);
    carrier->cyclesTillNextPoll = pollSkipCycles_f;
}

xcvrStatusT occupiedPoll(xcvrCarrierT *carrier)
{
    BOOL present = FALSE;
    xcvrStatusT status = XcvrModulePresenceGet(carrier, &present);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    if (present) {
        if (statusUpdate(carrier) == XCVR_STATUS_SUCCESS)
            return XCVR_STATUS_SUCCESS;
        // A failed update is a removal when the module has gone meanwhile.
        status = XcvrModulePresenceGet(carrier, &present);
        if (status != XCVR_STATUS_SUCCESS)
            return status;
        if (present)
            return XCVR_STATUS_FAILURE;
    }
    removal(carrier);
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT emptyPoll(xcvrCarrierT *carrier)
{
    if (carrier->cyclesTillNextPoll > 0) {
        --carrier->cyclesTillNextPoll;
        return XCVR_STATUS_SUCCESS;
    }
    BOOL present = FALSE;
    xcvrStatusT status = XcvrModulePresenceGet(carrier, &present);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    if (!present) {
        carrier->cyclesTillNextPoll = pollSkipCycles_f;
        return XCVR_STATUS_SUCCESS;
    }
    if (insertion(carrier) == XCVR_STATUS_SUCCESS)
        return XCVR_STATUS_SUCCESS;
    // A module that could not be taken in is tried again after the skip.
    status = XcvrModulePresenceGet(carrier, &present);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    if (present)
        carrier->cyclesTillNextPoll = pollSkipCycles_f;
    return XCVR_STATUS_SUCCESS;
}

}  // namespace

xcvrStatusT XcvrCarrierPoll(xcvrCarrierT *carrier)
{
    if (!carrier->carrierIsActive)
        return XCVR_STATUS_SUCCESS;
    return carrier->transceiverRecordPt != nullptr ? occupiedPoll(carrier) : emptyPoll(carrier);
}
