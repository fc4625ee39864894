// LACP port records: the free list they come from, creation with the
// values a port starts with, swap-out and destruction.
#include <cstring>

#include "lacpint.h"
#include "mono.h"
#include "utlfree.h"

namespace {

constexpr const char *SOURCE = "lacpport";
constexpr uint8_t FILL_NEW = 0xA3;
constexpr uint8_t FILL_FREED = 0xF3;

utlFreeListT portFreeList_f{};

}  // namespace

void lacpPortCheck(const lacpPortT *record, const char *stem, uint32_t line)
{
    if (record == nullptr || record->tag != LACP_PORT_TAG)
        lacpAssertFail(stem, line);
}

void lacpPortFreeListCreate()
{
    utlFreeListCreate(&portFreeList_f, sizeof(lacpPortT));
}

uint32_t lacpPortCreate(absPortNumT port, lacpPortT **record)
{
    lacpAssert(record != nullptr, SOURCE, __LINE__);
    auto *created = static_cast<lacpPortT *>(utlFreeListGet(&portFreeList_f));
    lacpAssert(created != nullptr, SOURCE, __LINE__);
    std::memset(created, FILL_NEW, sizeof(*created));
    created->tag = LACP_PORT_TAG;
    lacpMainPortSet(lacpInstanceOf(port), lacpPortNumberOf(port), created);
    *record = created;
    return lacpPortInitialise(created, port);
}

void lacpPortPartnerDefaultSet(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->partnerPortNumber = 0;
    record->partnerPortPriority = 0;
    record->partnerSystemPriority = 0;
    record->partnerKey = 0;
    std::memset(record->partnerSystem, 0, sizeof(record->partnerSystem));
    record->partnerState = LACP_PARTNER_STATE_INITIAL;
}

uint32_t lacpPortInitialise(lacpPortT *record, absPortNumT port)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(switchPortGet(port) != nullptr, SOURCE, __LINE__);
    record->port = port;
    record->selectedAggregator = nullptr;
    record->attached = 0;
    record->portLacpEnabled = 1;
    record->pendingPdu = nullptr;
    record->key = nullptr;
    record->halfDuplex = 0;
    record->mirrorPort = 0;
    record->inManualTrunk = 0;
    record->portAuthorisation = 0;
    record->disabledForReason = 0;
    record->actorPortPriority = LACP_DEFAULT_PORT_PRIORITY;
    record->actorAdminKey = LACP_DEFAULT_ADMIN_KEY;
    record->actorState = LACP_ACTOR_STATE_INITIAL;
    // The key needs the rest of the record in a known state.
    record->selected = LACP_UNSELECTED;
    record->muxReason = LACP_REASON_UNDEFINED;
    lacpKeyPortPropertiesChanged(record);
    lacpPortPartnerDefaultSet(record);

    lacpMuxmTimerInit(record);
    lacpRxmTimersInit(record);
    lacpPtmTimerInit(record);
    lacpTxmTimerInit(record);
    lacpAcdmTimerInit(record);
    lacpPcdmTimerInit(record);

    record->begin = 1;
    record->machinesRunning = 0;
    record->pendingMachineFlags = 0;
    record->ntt = 0;
    record->readyN = 0;
    record->ready = 0;
    record->selected = LACP_UNSELECTED;
    record->portMoved = 0;
    record->actorChurn = 0;
    record->partnerChurn = 0;
    record->currentWhileExpired = 0;
    record->periodicExpired = 0;
    record->actorChurnExpired = 0;
    record->partnerChurnExpired = 0;
    record->portDownExpired = 0;
    record->rxState = LACP_RXM_NO_CHANGE;
    record->periodicState = LACP_PTM_NO_CHANGE;
    record->actorChurnState = LACP_ACDM_NO_CHANGE;
    record->partnerChurnState = LACP_PCDM_NO_CHANGE;
    record->muxState = LACP_MUXM_NO_CHANGE;
    for (uint32_t &stamp : record->txHistory)
        stamp = LACP_TX_HISTORY_EMPTY;
    record->txHistoryIndex = 0;
    lacpPortCountersClear(record);
    lacpMainAddPortToManaged(port);
    lacpMainAddPortToActive(port);
    return LACP_OK;
}

void lacpPortTimersStop(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    for (utlTimerT *timer : {&record->currentWhileTimer, &record->periodicTimer, &record->waitWhileTimer,
                             &record->actorChurnTimer, &record->partnerChurnTimer, &record->txHoldTimer,
                             &record->portDownTimer})
        utlTimerStop(timer);
    record->currentWhileExpired = 0;
    record->periodicExpired = 0;
    record->actorChurnExpired = 0;
    record->partnerChurnExpired = 0;
    record->portDownExpired = 0;
}

void lacpPortSwapOut(lacpPortT *record)
{
    lacpPortTimersStop(record);
    if (record->pendingPdu != nullptr)
        lacpPortPendingPduFree(record);
    record->selectedAggregator = nullptr;
    record->attached = 0;
    lacpKeyRemovePortFromKey(record);
    lacpPortCountersClear(record);
}

void lacpPortDestroy(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    if (record->pendingPdu != nullptr)
        lacpPortPendingPduFree(record);
    lacpKeyRemovePortFromKey(record);
    lacpPortTimersStop(record);
    lacpMainDeletePortFromManaged(record->port);
    lacpMainDeletePortFromActive(record->port);
    std::memset(record, FILL_FREED, sizeof(*record));
    utlFreeListPut(&portFreeList_f, record);
}
