// The transceiver repository: the carriers in creation order under one
// recursive lock (a lookup holds it until its release, so the server's
// handlers and the helper's poll never meet on a carrier), the modules'
// records, and the LED-state table under a lock of its own.
#include <cstring>
#include <mutex>

#include "utl_container.h"
#include "utl_memory.h"
#include "xcvr_server_int.h"

namespace {

std::recursive_mutex repositoryLock_f;
utlContainerT *carriers_f = nullptr;

std::mutex ledLock_f;
uint8_t ledTable_f[XCVR_LED_TABLE_SIZE] = {};
uint32_t ledCount_f = 0;

// The 1-based position of a carrier id in the collection, 0 when absent;
// the caller holds the repository lock.
uint32_t positionOf(uint32_t carrierId)
{
    const uint32_t count = UtlContainerListCount(carriers_f);
    for (uint32_t position = 1; position <= count; ++position) {
        auto *carrier = static_cast<xcvrCarrierT *>(UtlContainerListGetAt(carriers_f, position));
        if (carrier->carrierId == carrierId)
            return position;
    }
    return 0;
}

// The carrier of an id, nullptr when there is none; the caller holds the
// repository lock.
xcvrCarrierT *carrierFind(uint32_t carrierId)
{
    const uint32_t position = positionOf(carrierId);
    return position != 0
               ? static_cast<xcvrCarrierT *>(UtlContainerListGetAt(carriers_f, position))
               : nullptr;
}

// Changes the carrier's LED entry under the LED lock: clears the flags of
// `clear`, sets those of `set`, and writes speed and duplex unless they
// are XCVR_NONE; the table's count grows to cover the entry. 9 for an id
// without an entry.
xcvrStatusT ledEntryWrite(uint32_t carrierId, uint8_t clear, uint8_t set,
                          uint32_t speed = XCVR_NONE, uint32_t duplex = XCVR_NONE)
{
    if (carrierId >= XCVR_CARRIER_ID_LIMIT)
        return XCVR_STATUS_NOT_SUPPORTED;
    std::lock_guard guard(ledLock_f);
    uint8_t *entry = ledTable_f + carrierId * XCVR_LED_ENTRY_SIZE;
    entry[0] = static_cast<uint8_t>((entry[0] & ~clear) | set);
    if (speed != XCVR_NONE)
        entry[1] = static_cast<uint8_t>(speed);
    if (duplex != XCVR_NONE)
        entry[2] = static_cast<uint8_t>(duplex);
    if (carrierId + 1 > ledCount_f)
        ledCount_f = carrierId + 1;
    return XCVR_STATUS_SUCCESS;
}

}  // namespace

xcvrStatusT XcvrDataRepositoryInitialise()
{
    carriers_f = UtlContainerListCreate();
    if (carriers_f == nullptr)
        return XCVR_STATUS_RESOURCE_EXHAUSTED;
    std::lock_guard guard(ledLock_f);
    std::memset(ledTable_f, 0, sizeof ledTable_f);
    ledCount_f = 0;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrCarrierLookup(uint32_t carrierId, xcvrCarrierT **carrier)
{
    if (carrier == nullptr)
        return XCVR_STATUS_INVALID;
    repositoryLock_f.lock();
    *carrier = carriers_f != nullptr ? carrierFind(carrierId) : nullptr;
    if (*carrier != nullptr)
        return XCVR_STATUS_SUCCESS;
    repositoryLock_f.unlock();
    return XCVR_STATUS_NOT_AVAILABLE;
}

xcvrStatusT XcvrCarrierRelease(xcvrCarrierT **carrier)
{
    if (carrier == nullptr || *carrier == nullptr)
        return XCVR_STATUS_FAILURE;
    *carrier = nullptr;
    repositoryLock_f.unlock();
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrCarrierNext(uint32_t *carrierId, xcvrCarrierT **carrier)
{
    if (carrierId == nullptr || carrier == nullptr)
        return XCVR_STATUS_INVALID;
    repositoryLock_f.lock();
    *carrier = nullptr;
    if (carriers_f != nullptr) {
        // The previous id is searched again each step: carriers are few (at
        // most one per id below the LED table's limit) and never removed,
        // so the cost stays small and the caller needs only the id. After
        // an id no longer held the walk ends.
        const uint32_t position = *carrierId == XCVR_NONE ? 0 : positionOf(*carrierId);
        if (*carrierId == XCVR_NONE || position != 0)
            *carrier = static_cast<xcvrCarrierT *>(UtlContainerListGetAt(carriers_f, position + 1));
    }
    if (*carrier != nullptr) {
        *carrierId = (*carrier)->carrierId;
        return XCVR_STATUS_SUCCESS;
    }
    *carrierId = XCVR_NONE;
    repositoryLock_f.unlock();
    return XCVR_STATUS_NOT_AVAILABLE;
}

xcvrStatusT XcvrCarrierCreate(const xcvrCarrierDescriptorT &descriptor)
{
    // An id the LED-state table cannot hold is refused before anything is
    // made, so that no entry is ever written outside the table.
    if (descriptor.carrierId >= XCVR_CARRIER_ID_LIMIT)
        return XCVR_STATUS_CARRIER_ID_TOO_LARGE;
    auto *carrier = static_cast<xcvrCarrierT *>(UtlMalloc(sizeof(xcvrCarrierT)));
    *carrier = {};
    carrier->carrierId = descriptor.carrierId;
    carrier->type = descriptor.type;
    uint32_t *const components[XCVR_CARRIER_COMPONENTS] = {
        &carrier->xcvrI2cDevice, &carrier->xcvrPhyI2cDevice, &carrier->ctrlBufferI2cDevice,
        &carrier->deviceSelectReg, &carrier->ledEnableReg, &carrier->txDisableReg,
        &carrier->sclEnableReg, &carrier->txFaultReg, &carrier->rxLowSignalReg,
        &carrier->moduleAbsentReg};
    for (uint32_t at = 0; at < XCVR_CARRIER_COMPONENTS; ++at)
        *components[at] = descriptor.components[at];
    carrier->txRxEnabled = TRUE;
    {
        std::lock_guard guard(repositoryLock_f);
        if (UtlContainerListAddTail(carriers_f, carrier) != UTL_CONTAINER_STATUS_OK) {
            UtlFree(carrier);
            return XCVR_STATUS_FAILURE;
        }
    }
    // A new carrier's entry: only the carrier flag, speed and duplex 0.
    return ledEntryWrite(descriptor.carrierId, 0xFF, XCVR_LED_CARRIER, 0, 0);
}

xcvrStatusT XcvrCarrierActivate(uint32_t carrierId)
{
    xcvrCarrierT *carrier = nullptr;
    const xcvrStatusT status = XcvrCarrierLookup(carrierId, &carrier);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    const BOOL wasActive = carrier->carrierIsActive;
    carrier->carrierIsActive = TRUE;
    XcvrCarrierRelease(&carrier);
    return wasActive ? XCVR_STATUS_ALREADY_SET : XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrTransceiverCreate(xcvrCarrierT *carrier)
{
    if (carrier == nullptr)
        return XCVR_STATUS_INVALID;
    auto *transceiver = static_cast<xcvrTransceiverT *>(UtlMalloc(sizeof(xcvrTransceiverT)));
    *transceiver = {};
    transceiver->deviceSpecific.moduleClass = XCVR_CLASS_UNKNOWN;
    transceiver->configuredSpeed = XCVR_SPEED_UNKNOWN;
    transceiver->configuredDuplex = XCVR_DUPLEX_UNKNOWN;
    transceiver->configuredPolarity = XCVR_POLARITY_UNKNOWN;
    transceiver->operatingSpeed = XCVR_SPEED_UNKNOWN;
    transceiver->operatingDuplex = XCVR_DUPLEX_UNKNOWN;
    transceiver->operatingPolarity = XCVR_POLARITY_UNKNOWN;
    transceiver->carrierRecordPt = carrier;
    carrier->transceiverRecordPt = transceiver;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrTransceiverDestroy(xcvrCarrierT *carrier)
{
    if (carrier == nullptr)
        return XCVR_STATUS_INVALID;
    xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
    carrier->transceiverRecordPt = nullptr;
    UtlFree(transceiver);
    ledEntryWrite(carrier->carrierId, XCVR_LED_VALID, 0);
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrDeviceValidSet(xcvrTransceiverT *transceiver, BOOL valid)
{
    if (transceiver == nullptr)
        return XCVR_STATUS_INVALID;
    transceiver->deviceValid = valid ? TRUE : FALSE;
    const uint32_t carrierId = transceiver->carrierRecordPt->carrierId;
    if (!valid)
        return ledEntryWrite(carrierId, XCVR_LED_VALID, 0);
    return ledEntryWrite(carrierId, XCVR_LED_VALID | XCVR_LED_LINK_UP | XCVR_LED_TX_FAULT,
                         XCVR_LED_VALID, XCVR_SPEED_UNKNOWN, XCVR_DUPLEX_UNKNOWN);
}

xcvrStatusT XcvrOperatingLinkSet(xcvrTransceiverT *transceiver, const xcvrLinkT &link)
{
    if (transceiver == nullptr)
        return XCVR_STATUS_INVALID;
    transceiver->linkIsUp = link.up ? TRUE : FALSE;
    transceiver->operatingSpeed = link.speed;
    transceiver->operatingDuplex = link.duplex;
    transceiver->operatingPolarity = link.polarity;
    return ledEntryWrite(transceiver->carrierRecordPt->carrierId, XCVR_LED_LINK_UP,
                         link.up ? XCVR_LED_LINK_UP : 0, link.speed, link.duplex);
}

xcvrStatusT XcvrTxFaultFlagSet(xcvrCarrierT *carrier, BOOL fault)
{
    if (carrier == nullptr)
        return XCVR_STATUS_INVALID;
    carrier->txFaultFlag = fault ? TRUE : FALSE;
    return ledEntryWrite(carrier->carrierId, XCVR_LED_TX_FAULT, fault ? XCVR_LED_TX_FAULT : 0);
}

xcvrStatusT XcvrSupportsMultiSpeedGet(const xcvrTransceiverT *transceiver, BOOL *multiSpeed)
{
    if (transceiver == nullptr || multiSpeed == nullptr)
        return XCVR_STATUS_INVALID;
    *multiSpeed = transceiver->deviceValid ? transceiver->supportsMultiSpeed : FALSE;
    return XCVR_STATUS_SUCCESS;
}

xcvrStatusT XcvrIdentificationCopy(const xcvrTransceiverT *transceiver, uint32_t size,
                                   uint8_t *buffer)
{
    if (transceiver == nullptr || buffer == nullptr)
        return XCVR_STATUS_INVALID;
    if (!transceiver->deviceValid)
        return XCVR_STATUS_NOT_AVAILABLE;
    const uint32_t moduleClass = transceiver->deviceSpecific.moduleClass;
    if (moduleClass != XCVR_CLASS_SFP && moduleClass != XCVR_CLASS_XFP)
        return XCVR_STATUS_NOT_SUPPORTED;
    const uint32_t classSize = moduleClass == XCVR_CLASS_SFP ? XCVR_SFP_ID_SIZE : XCVR_XFP_ID_SIZE;
    if (size != classSize)
        return XCVR_STATUS_INVALID;
    std::memcpy(buffer, transceiver->deviceSpecific.data, size);
    return XCVR_STATUS_SUCCESS;
}

uint32_t XcvrLedTableCopy(uint8_t (&table)[XCVR_LED_TABLE_SIZE])
{
    std::lock_guard guard(ledLock_f);
    std::memcpy(table, ledTable_f, sizeof table);
    return ledCount_f * XCVR_LED_ENTRY_SIZE;
}
