// The carriers of the unit: one for every transceiver carrier component
// (class 22) unit discovery holds, made and activated at start-up, and
// for every one it records later (an expansion module's uplink cages,
// configured after the main board) when it announces the added
// components. A component whose carrier kind is neither an SFP nor an
// XFP cage (the management port's, a port without a cage) is skipped.
#include "char_session.h"
#include "i2c_interface.h"
#include "register_interface.h"
#include "uis_interface.h"
#include "utl_wire.h"
#include "xcvr_server_int.h"

namespace {

constexpr uint32_t discoveryPhase_f = 3;
constexpr uint32_t carrierClass_f = 22;
constexpr uint32_t recordSize_f = 904;
constexpr uint32_t recordCarrierId_f = 20;
constexpr uint32_t recordCarrierKind_f = 220;
constexpr uint32_t recordFirstComponent_f = 232;
constexpr uint32_t recordComponentStride_f = 68;
constexpr uint32_t carrierKindXfp_f = 1;
constexpr uint32_t carrierKindSfp_f = 2;

constexpr char addedFailed_f[] = "XcvrCarrierMgmtCarrierRecordsAdded failed\r\n";

// The carrier a record describes: FALSE for a kind without a cage.
BOOL descriptorRead(const uint8_t (&record)[recordSize_f], xcvrCarrierDescriptorT *descriptor)
{
    const uint32_t kind = UtlWireGetU32(record + recordCarrierKind_f);
    if (kind != carrierKindXfp_f && kind != carrierKindSfp_f)
        return FALSE;
    descriptor->carrierId = UtlWireGetU32(record + recordCarrierId_f);
    descriptor->type = kind == carrierKindXfp_f ? XCVR_CLASS_XFP : XCVR_CLASS_SFP;
    for (uint32_t at = 0; at < XCVR_CARRIER_COMPONENTS; ++at)
        descriptor->components[at] =
            UtlWireGetU32(record + recordFirstComponent_f + at * recordComponentStride_f);
    return TRUE;
}

// The clients the carriers' devices and lines are reached through.
xcvrStatusT clientsInitialise()
{
    if (I2cApiAuxInitialise() != I2C_STATUS_SUCCESS ||
        RegisterDriverInitialise() != REGISTER_STATUS_SUCCESS)
        return XCVR_STATUS_FAILURE;
    return XCVR_STATUS_SUCCESS;
}

// TRUE when the collection holds a carrier of the id.
BOOL carrierHeld(uint32_t carrierId)
{
    xcvrCarrierT *carrier = nullptr;
    if (XcvrCarrierLookup(carrierId, &carrier) != XCVR_STATUS_SUCCESS)
        return FALSE;
    XcvrCarrierRelease(&carrier);
    return TRUE;
}

// Makes and activates a carrier for every record of the class whose
// carrier is not held yet; stops at the first carrier refused.
xcvrStatusT carriersLoad()
{
    uint32_t index = XCVR_NONE;
    while (UisInfoLengthGet(carrierClass_f, index, &index) == UIS_STATUS_SUCCESS) {
        uint8_t record[recordSize_f] = {};
        if (UisComptGetConfig(carrierClass_f, index, record, recordSize_f) != UIS_STATUS_SUCCESS)
            return XCVR_STATUS_NOT_AVAILABLE;
        xcvrCarrierDescriptorT descriptor{};
        if (!descriptorRead(record, &descriptor) || carrierHeld(descriptor.carrierId))
            continue;
        xcvrStatusT status = XcvrCarrierCreate(descriptor);
        if (status == XCVR_STATUS_SUCCESS)
            status = XcvrCarrierActivate(descriptor.carrierId);
        if (status != XCVR_STATUS_SUCCESS)
            return status;
    }
    return XCVR_STATUS_SUCCESS;
}

// Unit information announced added components of the class: the new
// records' carriers join the collection, where the helper's next cycle
// finds them.
void carriersAdded(uint32_t, uint32_t kind, void *)
{
    if (kind == UIS_NOTIFY_ADDED && carriersLoad() != XCVR_STATUS_SUCCESS)
        CharSessionPrintf(XCVR_REPORT_SESSION, addedFailed_f);
}

}  // namespace

xcvrStatusT XcvrCarrierMgmtCarrierRecordCreateAndActivateAll()
{
    if (!UisInterfaceInitialise())
        return XCVR_STATUS_FAILURE;
    UisReadyWait(discoveryPhase_f);
    const xcvrStatusT clients = clientsInitialise();
    if (clients != XCVR_STATUS_SUCCESS)
        return clients;
    // Subscribed before the walk: the announcements reach this thread only
    // once the start-up is through, and none made after the walk's reads
    // is missed.
    if (!UisNotifyRegister(carrierClass_f, carriersAdded, nullptr))
        return XCVR_STATUS_FAILURE;
    return carriersLoad();
}
