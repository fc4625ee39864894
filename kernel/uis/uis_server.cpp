// The "UisServer" component: its creation and getters, its start-up (the
// primitives' registration) and the request and reply steps every
// primitive shares. Every two-way primitive answers with a status first;
// a request with missing or bad values is answered, never trapped.
#include "svr_context.h"
#include "uis_server_int.h"
#include "utl_trap.h"
#include "utl_wire.h"

static constexpr char utlSourceName_f[] = "uis_server";

const svrApiV2T *uisSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 127;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 0;
constexpr uint32_t threadOverflowLimit_f = 0;

BOOL created_f = FALSE;

const svrMsgBlockV2T &messages() { return uisSvrApiPt_g->messages; }

// A request read, served and answered; the table below gives one per primitive.
template <uisServeFuncT Serve, BOOL withData>
void uisRequestHandle_f(svrHandleT transaction, svrHandleT message)
{
    uisRequestT request{};
    UisServerRequestRead(message, withData, &request);
    UisServerAnswerSend(transaction, Serve(request));
}

constexpr struct {
    uint16_t primitive;
    svrRequestHandlerT handler;
} requests_f[] = {
    {UIS_PRIM_PHASE_REACHED, uisRequestHandle_f<UisServerPhaseReached, FALSE>},
    {UIS_PRIM_PHASE_WAIT, UisServerPhaseWaitHandle},
    {UIS_PRIM_UNIT_COUNT, uisRequestHandle_f<UisServerUnitCount, FALSE>},
    {UIS_PRIM_UNIT_HIGHEST, uisRequestHandle_f<UisServerUnitHighest, FALSE>},
    {UIS_PRIM_UNIT_LOWEST, uisRequestHandle_f<UisServerUnitLowest, FALSE>},
    {UIS_PRIM_UNIT_NEXT, uisRequestHandle_f<UisServerUnitNext, FALSE>},
    {UIS_PRIM_UNIT_TYPE_GET, uisRequestHandle_f<UisServerUnitTypeGet, FALSE>},
    {UIS_PRIM_UNIT_RECORD_GET, uisRequestHandle_f<UisServerUnitRecordGet, FALSE>},
    {UIS_PRIM_UNIT_DATA_GET, uisRequestHandle_f<UisServerUnitDataGet, FALSE>},
    {UIS_PRIM_UNIT_LENGTH_GET, uisRequestHandle_f<UisServerUnitLengthGet, FALSE>},
    {UIS_PRIM_UNIT_BAY_COUNT_GET, uisRequestHandle_f<UisServerUnitBayCountGet, FALSE>},
    {UIS_PRIM_BAY_RECORD_GET, uisRequestHandle_f<UisServerBayRecordGet, FALSE>},
    {UIS_PRIM_BAY_DATA_GET, uisRequestHandle_f<UisServerBayDataGet, FALSE>},
    {UIS_PRIM_BAY_LENGTH_GET, uisRequestHandle_f<UisServerBayLengthGet, FALSE>},
    {UIS_PRIM_CLASS_VALID, uisRequestHandle_f<UisServerClassValid, FALSE>},
    {UIS_PRIM_INDEX_VALID, uisRequestHandle_f<UisServerIndexValid, FALSE>},
    {UIS_PRIM_CLASS_COUNT_GET, uisRequestHandle_f<UisServerClassCountGet, FALSE>},
    {UIS_PRIM_CLASS_COUNT_GET2, uisRequestHandle_f<UisServerClassCountGet, FALSE>},
    {UIS_PRIM_CLASS_FIRST_GET, uisRequestHandle_f<UisServerClassFirstGet, FALSE>},
    {UIS_PRIM_CLASS_NEXT_GET, uisRequestHandle_f<UisServerClassNextGet, FALSE>},
    {UIS_PRIM_NAME_INDEX_GET, uisRequestHandle_f<UisServerNameIndexGet, TRUE>},
    {UIS_PRIM_COMPONENT_WORD_GET, uisRequestHandle_f<UisServerComponentWordGet, FALSE>},
    {UIS_PRIM_COMPONENT_DATA_GET, uisRequestHandle_f<UisServerComponentDataGet, FALSE>},
    {UIS_PRIM_COMPONENT_LENGTH_GET, uisRequestHandle_f<UisServerComponentLengthGet, FALSE>},
    {UIS_PRIM_INITIALISED, uisRequestHandle_f<UisServerInitialised, FALSE>},
    {UIS_PRIM_PHASE_SET, uisRequestHandle_f<UisServerPhaseSet, FALSE>},
    {UIS_PRIM_UNIT_ADD, uisRequestHandle_f<UisServerUnitAdd, TRUE>},
    {UIS_PRIM_UNIT_REMOVE, uisRequestHandle_f<UisServerUnitRemove, FALSE>},
    {UIS_PRIM_UNIT_STATE_GET, uisRequestHandle_f<UisServerUnitStateGet, FALSE>},
    {UIS_PRIM_UNIT_STATE_SET, uisRequestHandle_f<UisServerUnitStateSet, FALSE>},
    {UIS_PRIM_BAY_ADD, uisRequestHandle_f<UisServerBayAdd, TRUE>},
    {UIS_PRIM_BAY_REMOVE, uisRequestHandle_f<UisServerBayRemove, FALSE>},
    {UIS_PRIM_BAY_BOARD_SET, uisRequestHandle_f<UisServerBayBoardSet, TRUE>},
    {UIS_PRIM_COMPONENT_ADD, uisRequestHandle_f<UisServerComponentAdd, TRUE>},
    {UIS_PRIM_COMPONENT_REMOVE, uisRequestHandle_f<UisServerComponentRemove, FALSE>},
    {UIS_PRIM_NOTIFICATIONS_SEND, uisRequestHandle_f<UisServerNotificationsSend, FALSE>},
    {UIS_PRIM_COMPONENT_STATE_GET, uisRequestHandle_f<UisServerComponentStateGet, FALSE>},
    {UIS_PRIM_COMPONENT_STATE_SET, uisRequestHandle_f<UisServerComponentStateSet, FALSE>},
};
static_assert(std::size(requests_f) == UIS_PRIM_LAST_TWO_WAY);


void UisServerStartup(const void *serverApi)
{
    uisSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    const svrHandleT component = SvrComponentHandleOfInterface(UisGetRequiredInterface());
    UTL_ASSERT_TRUE(component != 0);
    const svrServerTransactionBlockT &transactions = uisSvrApiPt_g->transactions;
    for (const auto &entry : requests_f)
        UTL_ASSERT_SVR(
            transactions.TransactionRegisterTwoWay(component, entry.primitive, entry.handler));
    UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
        component, UIS_PRIM_NOTIFY, UisServerNotifyHandle, UisServerNotifyStop));
}

const svrRequiredInterfaceT requiredInterface_f = {
    UisServerStartup, nullptr, nullptr, nullptr, UisServerPhaseWaitAbort,
};

}  // namespace

const char *UisGetComponentName() { return UIS_INTERFACE_NAME; }
uint32_t UisGetVersion() { return UIS_INTERFACE_VERSION; }
const svrRequiredInterfaceT *UisGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT UisServerCreate()
{
    if (created_f)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    uint32_t thread = 0;
    const svrStatusT status =
        SvrThreadCreate(UIS_SERVER_THREAD_NAME, threadPriority_f, threadStackSize_f,
                        threadWatchdogSeconds_f, threadQueueLength_f, threadOverflowLimit_f,
                        &thread);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    svrHandleT component = 0;
    const svrStatusT created = SvrComponentCreateV2(thread, UisGetComponentName(),
                                                    UisGetVersion(), UisGetRequiredInterface(),
                                                    &component);
    if (created == SVR_STATUS_SUCCESS)
        created_f = TRUE;
    return created;
}

uint32_t UisServerWordGet(const std::vector<uint8_t> &record, uint32_t word)
{
    const size_t at = static_cast<size_t>(word) * 4;
    return at + 4 <= record.size() ? UtlWireGetU32(record.data() + at) : 0;
}

void UisServerRequestRead(svrHandleT message, BOOL withData, uisRequestT *request)
{
    request->valueCount = 0;
    while (request->valueCount < std::size(request->value) &&
           messages().MsgRemoveValue(message, &request->value[request->valueCount]) ==
               SVR_STATUS_SUCCESS)
        ++request->valueCount;
    request->dataPresent = FALSE;
    const uint32_t length = request->value[2];
    if (withData && request->valueCount == std::size(request->value) && length > 0 &&
        length <= UIS_RECORD_LENGTH_MAX) {
        request->data.resize(length);
        request->dataPresent =
            messages().MsgRemoveStructure(message, request->data.data(), length) ==
                    SVR_STATUS_SUCCESS
                ? TRUE
                : FALSE;
    }
    messages().MsgClose(message);
}

void UisServerAnswerSend(svrHandleT transaction, const uisAnswerT &answer)
{
    svrHandleT reply = 0;
    UTL_ASSERT_SVR(messages().MsgCreate(&reply));
    svrStatusT added = messages().MsgAddValue(reply, answer.first);
    if (answer.record != nullptr && answer.first == UIS_STATUS_SUCCESS)
        added = added == SVR_STATUS_SUCCESS
                    ? messages().MsgAddStructure(reply, answer.record, answer.recordLength)
                    : added;
    else if (added == SVR_STATUS_SUCCESS)
        added = messages().MsgAddValue(reply, answer.second);
    if (added != SVR_STATUS_SUCCESS) {
        // A reply that could not be built answers the bare failure.
        messages().MsgClear(reply);
        messages().MsgAddValue(reply, UIS_STATUS_FAILURE);
        messages().MsgAddValue(reply, 0);
    }
    if (uisSvrApiPt_g->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        messages().MsgClose(reply);
    uisSvrApiPt_g->transactions.TransactionStop(transaction);
}
