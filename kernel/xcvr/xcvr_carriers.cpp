// The carriers of the unit: one for every transceiver carrier component
// (class 22) unit discovery holds, made and activated at start-up. A
// component whose carrier kind is neither an SFP nor an XFP cage (the
// management port's, a port without a cage) is skipped.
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
    if (I2cApiAuxInitialise() != I2C_STATUS_SUCCESS)
        return XCVR_STATUS_FAILURE;
    RegisterDriverInitialise();
    return XCVR_STATUS_SUCCESS;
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
    uint32_t index = XCVR_NONE;
    while (UisInfoLengthGet(carrierClass_f, index, &index) == UIS_STATUS_SUCCESS) {
        uint8_t record[recordSize_f] = {};
        if (UisComptGetConfig(carrierClass_f, index, record, recordSize_f) != UIS_STATUS_SUCCESS)
            return XCVR_STATUS_NOT_AVAILABLE;
        xcvrCarrierDescriptorT descriptor{};
        if (!descriptorRead(record, &descriptor))
            continue;
        xcvrStatusT status = XcvrCarrierCreate(descriptor);
        if (status == XCVR_STATUS_SUCCESS)
            status = XcvrCarrierActivate(descriptor.carrierId);
        if (status != XCVR_STATUS_SUCCESS)
            return status;
    }
    return XCVR_STATUS_SUCCESS;
}
