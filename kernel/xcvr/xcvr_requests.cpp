// The primitives of "XcvrService". Every handler closes the request and
// answers with a new message on the transaction, its status first: 2 when
// the request's elements cannot be read, 5 for an unknown or inactive
// carrier and, where a module is needed, for a cage without a valid one.
// The other elements of a reply always follow, meaningful with status 0.
#include <initializer_list>

#include "xcvr_server_int.h"

namespace {

constexpr uint32_t debugKeySize_f = 8;

const svrMsgBlockV2T &messages() { return xcvrSvrApiPt_g->messages; }

// Removes the request's values in order and closes it; FALSE when one
// cannot be removed.
BOOL valuesTake(svrHandleT request, std::initializer_list<uint32_t *> values)
{
    BOOL taken = TRUE;
    for (uint32_t *value : values)
        if (taken && messages().MsgRemoveValue(request, value) != SVR_STATUS_SUCCESS)
            taken = FALSE;
    messages().MsgClose(request);
    return taken;
}

// A new reply with its status; 0 when no message could be had.
svrHandleT replyStart(xcvrStatusT status)
{
    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) != SVR_STATUS_SUCCESS)
        return 0;
    messages().MsgAddValue(reply, status);
    return reply;
}

void replySend(svrHandleT transaction, svrHandleT reply)
{
    if (reply == 0)
        xcvrSvrApiPt_g->transactions.TransactionStop(transaction);
    else
        SvrReplySend(xcvrSvrApiPt_g, transaction, reply);
}

void statusReply(svrHandleT transaction, xcvrStatusT status)
{
    replySend(transaction, replyStart(status));
}

void booleanReply(svrHandleT transaction, xcvrStatusT status, BOOL value)
{
    const svrHandleT reply = replyStart(status);
    messages().MsgAddBoolean(reply, value);
    replySend(transaction, reply);
}

// The carrier of an id when it is active, locked until its release.
xcvrStatusT activeLookup(uint32_t carrierId, xcvrCarrierT **carrier)
{
    const xcvrStatusT status = XcvrCarrierLookup(carrierId, carrier);
    if (status != XCVR_STATUS_SUCCESS || (*carrier)->carrierIsActive)
        return status;
    XcvrCarrierRelease(carrier);
    return XCVR_STATUS_NOT_AVAILABLE;
}

// Selector 0 names no module; anything above 1 reads as 1.
xcvrStatusT selectorCheck(uint32_t selector)
{
    return selector == 0 ? XCVR_STATUS_NOT_SUPPORTED : XCVR_STATUS_SUCCESS;
}

// The active carrier of an id with a valid module, after the selector's
// check when there is one; on success the carrier stays locked for the
// caller to release.
xcvrStatusT moduleLookup(uint32_t carrierId, const uint32_t *selector, xcvrCarrierT **carrier,
                         xcvrTransceiverT **transceiver)
{
    xcvrStatusT status = activeLookup(carrierId, carrier);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    if (selector != nullptr)
        status = selectorCheck(*selector);
    *transceiver = (*carrier)->transceiverRecordPt;
    if (status == XCVR_STATUS_SUCCESS && (*transceiver == nullptr || !(*transceiver)->deviceValid))
        status = XCVR_STATUS_NOT_AVAILABLE;
    if (status != XCVR_STATUS_SUCCESS)
        XcvrCarrierRelease(carrier);
    return status;
}

// A module's flag (primitives 6 and 7).
void moduleFlagReply(svrHandleT transaction, svrHandleT request,
                     BOOL (*flagOf)(const xcvrTransceiverT *))
{
    uint32_t carrierId = 0;
    xcvrCarrierT *carrier = nullptr;
    xcvrTransceiverT *transceiver = nullptr;
    BOOL flag = FALSE;
    xcvrStatusT status = valuesTake(request, {&carrierId})
                             ? moduleLookup(carrierId, nullptr, &carrier, &transceiver)
                             : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        flag = flagOf(transceiver);
        XcvrCarrierRelease(&carrier);
    }
    booleanReply(transaction, status, flag);
}

// Primitives 8 to 11 answer parts of the module's operating link.
enum : uint32_t { LINK_UP = 1, LINK_SPEED_DUPLEX = 2, LINK_POLARITY = 4 };

void linkReply(svrHandleT transaction, svrHandleT request, uint32_t parts)
{
    uint32_t carrierId = 0;
    uint32_t selector = 0;
    xcvrCarrierT *carrier = nullptr;
    xcvrTransceiverT *transceiver = nullptr;
    xcvrLinkT link;
    xcvrStatusT status = valuesTake(request, {&carrierId, &selector})
                             ? moduleLookup(carrierId, &selector, &carrier, &transceiver)
                             : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        link = {transceiver->linkIsUp, transceiver->operatingSpeed, transceiver->operatingDuplex,
                transceiver->operatingPolarity};
        XcvrCarrierRelease(&carrier);
    }
    const svrHandleT reply = replyStart(status);
    if (parts & LINK_UP)
        messages().MsgAddBoolean(reply, link.up);
    if (parts & LINK_SPEED_DUPLEX) {
        messages().MsgAddValue(reply, link.speed);
        messages().MsgAddValue(reply, link.duplex);
    }
    if (parts & LINK_POLARITY)
        messages().MsgAddValue(reply, link.polarity);
    replySend(transaction, reply);
}

// 0: whether a valid module is in the cage.
void devicePresentHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    uint32_t selector = 0;
    xcvrCarrierT *carrier = nullptr;
    BOOL present = FALSE;
    xcvrStatusT status = valuesTake(request, {&carrierId, &selector})
                             ? activeLookup(carrierId, &carrier)
                             : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        status = selectorCheck(selector);
        const xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
        present = transceiver != nullptr && transceiver->deviceValid ? TRUE : FALSE;
        XcvrCarrierRelease(&carrier);
    }
    booleanReply(transaction, status, status == XCVR_STATUS_SUCCESS ? present : FALSE);
}

// 1 and 2: the carrier's TX enable state and TX fault flag.
void carrierFlagReply(svrHandleT transaction, svrHandleT request, BOOL withSelector,
                      BOOL xcvrCarrierT::*flag)
{
    uint32_t carrierId = 0;
    uint32_t selector = 0;  // not used
    xcvrCarrierT *carrier = nullptr;
    BOOL value = FALSE;
    const BOOL taken = withSelector ? valuesTake(request, {&carrierId, &selector})
                                    : valuesTake(request, {&carrierId});
    const xcvrStatusT status =
        taken ? activeLookup(carrierId, &carrier) : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        value = carrier->*flag;
        XcvrCarrierRelease(&carrier);
    }
    booleanReply(transaction, status, value);
}

void txRxEnabledHandle(svrHandleT transaction, svrHandleT request)
{
    carrierFlagReply(transaction, request, FALSE, &xcvrCarrierT::txRxEnabled);
}

void txFaultHandle(svrHandleT transaction, svrHandleT request)
{
    carrierFlagReply(transaction, request, TRUE, &xcvrCarrierT::txFaultFlag);
}

// 3: the identification data. Only the two sizes there are (128 for an
// SFP, 133 for an XFP) get a buffer; any other size is refused first with
// size 0 and no data.
void identificationHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    uint32_t size = 0;
    if (!valuesTake(request, {&carrierId, &size})) {
        statusReply(transaction, XCVR_STATUS_CHANNEL_LOST);
        return;
    }
    if (size != XCVR_SFP_ID_SIZE && size != XCVR_XFP_ID_SIZE) {
        const svrHandleT reply = replyStart(XCVR_STATUS_INVALID);
        messages().MsgAddValue(reply, 0);
        replySend(transaction, reply);
        return;
    }
    // The XFP record is the larger of the two sizes.
    uint8_t buffer[XCVR_XFP_ID_SIZE] = {};
    xcvrCarrierT *carrier = nullptr;
    xcvrTransceiverT *transceiver = nullptr;
    xcvrStatusT status = moduleLookup(carrierId, nullptr, &carrier, &transceiver);
    if (status == XCVR_STATUS_SUCCESS) {
        status = XcvrIdentificationCopy(transceiver, size, buffer);
        XcvrCarrierRelease(&carrier);
    }
    const svrHandleT reply = replyStart(status);
    messages().MsgAddValue(reply, size);
    messages().MsgAddStructure(reply, buffer, size);
    replySend(transaction, reply);
}

// 4: the connector code of either class's data.
void connectorHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    xcvrCarrierT *carrier = nullptr;
    xcvrTransceiverT *transceiver = nullptr;
    uint32_t connector = 0;
    const xcvrStatusT status = valuesTake(request, {&carrierId})
                                   ? moduleLookup(carrierId, nullptr, &carrier, &transceiver)
                                   : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        connector = transceiver->deviceSpecific.data[XCVR_ID_CONNECTOR];
        XcvrCarrierRelease(&carrier);
    }
    const svrHandleT reply = replyStart(status);
    messages().MsgAddValue(reply, connector);
    replySend(transaction, reply);
}

// 5: the LED-state table, as far as carrier ids are in use.
void ledTableHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t unused = 0;
    if (!valuesTake(request, {&unused})) {
        statusReply(transaction, XCVR_STATUS_CHANNEL_LOST);
        return;
    }
    uint8_t table[XCVR_LED_TABLE_SIZE];
    const uint32_t length = XcvrLedTableCopy(table);
    const svrHandleT reply = replyStart(XCVR_STATUS_SUCCESS);
    messages().MsgAddValue(reply, length);
    if (length != 0)
        messages().MsgAddStructure(reply, table, length);
    replySend(transaction, reply);
}

BOOL copperOf(const xcvrTransceiverT *transceiver) { return transceiver->mediaIsCopper; }

BOOL multiSpeedOf(const xcvrTransceiverT *transceiver)
{
    BOOL multiSpeed = FALSE;
    XcvrSupportsMultiSpeedGet(transceiver, &multiSpeed);
    return multiSpeed;
}

void copperHandle(svrHandleT transaction, svrHandleT request)
{
    moduleFlagReply(transaction, request, copperOf);
}

void multiSpeedHandle(svrHandleT transaction, svrHandleT request)
{
    moduleFlagReply(transaction, request, multiSpeedOf);
}

void linkStateHandle(svrHandleT transaction, svrHandleT request)
{
    linkReply(transaction, request, LINK_UP | LINK_SPEED_DUPLEX | LINK_POLARITY);
}

void linkUpHandle(svrHandleT transaction, svrHandleT request)
{
    linkReply(transaction, request, LINK_UP);
}

void speedDuplexHandle(svrHandleT transaction, svrHandleT request)
{
    linkReply(transaction, request, LINK_SPEED_DUPLEX);
}

void polarityHandle(svrHandleT transaction, svrHandleT request)
{
    linkReply(transaction, request, LINK_POLARITY);
}

// 12: TX enable or disable.
void txRxEnableHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    BOOL enable = FALSE;
    BOOL taken = messages().MsgRemoveValue(request, &carrierId) == SVR_STATUS_SUCCESS &&
                 messages().MsgRemoveBoolean(request, &enable) == SVR_STATUS_SUCCESS;
    messages().MsgClose(request);
    xcvrCarrierT *carrier = nullptr;
    xcvrStatusT status = taken ? activeLookup(carrierId, &carrier) : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        status = XcvrTxEnableSet(carrier, enable);
        XcvrCarrierRelease(&carrier);
    }
    statusReply(transaction, status);
}

// The active carrier of an id with a multi-speed module (13 and 14): 5
// without a record, 4 when the module is not multi-speed.
xcvrStatusT multiSpeedLookup(uint32_t carrierId, xcvrCarrierT **carrier)
{
    xcvrStatusT status = activeLookup(carrierId, carrier);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    const xcvrTransceiverT *transceiver = (*carrier)->transceiverRecordPt;
    if (transceiver == nullptr)
        status = XCVR_STATUS_NOT_AVAILABLE;
    else if (!multiSpeedOf(transceiver))
        status = XCVR_STATUS_NOT_FIT;
    if (status != XCVR_STATUS_SUCCESS)
        XcvrCarrierRelease(carrier);
    return status;
}

// 13: speed and duplex of a copper module's PHY.
void speedDuplexSetHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    uint32_t speed = 0;
    uint32_t duplex = 0;
    BOOL autoNegotiate = FALSE;
    const BOOL taken = messages().MsgRemoveValue(request, &carrierId) == SVR_STATUS_SUCCESS &&
                       messages().MsgRemoveValue(request, &speed) == SVR_STATUS_SUCCESS &&
                       messages().MsgRemoveValue(request, &duplex) == SVR_STATUS_SUCCESS &&
                       messages().MsgRemoveBoolean(request, &autoNegotiate) == SVR_STATUS_SUCCESS;
    messages().MsgClose(request);
    xcvrCarrierT *carrier = nullptr;
    xcvrStatusT status = taken ? multiSpeedLookup(carrierId, &carrier) : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        status = XcvrPhyConfigure(carrier, speed, duplex, autoNegotiate);
        xcvrTransceiverT *transceiver = carrier->transceiverRecordPt;
        if (status == XCVR_STATUS_SUCCESS) {
            transceiver->configuredSpeed = speed;
            transceiver->configuredDuplex = duplex;
            transceiver->autoNegotiate = autoNegotiate ? TRUE : FALSE;
        }
        XcvrCarrierRelease(&carrier);
    }
    statusReply(transaction, status);
}

// 14: polarity, which the PHY does not take.
void polaritySetHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    uint32_t polarity = 0;  // not used
    xcvrCarrierT *carrier = nullptr;
    xcvrStatusT status = valuesTake(request, {&carrierId, &polarity})
                             ? multiSpeedLookup(carrierId, &carrier)
                             : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        status = XcvrPhyPolaritySet(carrier);
        XcvrCarrierRelease(&carrier);
    }
    statusReply(transaction, status);
}

// 15: the module's registers on the request's character session.
void registersDisplayHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t carrierId = 0;
    uint32_t session = 0;
    xcvrCarrierT *carrier = nullptr;
    xcvrTransceiverT *transceiver = nullptr;
    xcvrStatusT status = valuesTake(request, {&carrierId, &session})
                             ? moduleLookup(carrierId, nullptr, &carrier, &transceiver)
                             : XCVR_STATUS_CHANNEL_LOST;
    if (status == XCVR_STATUS_SUCCESS) {
        status = XcvrRegistersDisplay(carrier, session);
        XcvrCarrierRelease(&carrier);
    }
    statusReply(transaction, status);
}

// 19 to 22: not supported.
void notSupportedHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t unused = 0;
    statusReply(transaction,
                valuesTake(request, {&unused}) ? XCVR_STATUS_NOT_SUPPORTED
                                               : XCVR_STATUS_CHANNEL_LOST);
}

// 23 and 24: debug options by session key and name, not supported; the
// key goes back. The name is not read: whatever it holds, a request whose
// key could be read answers 9.
void debugOptionHandle(svrHandleT transaction, svrHandleT request)
{
    uint8_t key[debugKeySize_f] = {};
    const BOOL taken =
        messages().MsgRemoveStructure(request, key, sizeof key) == SVR_STATUS_SUCCESS;
    messages().MsgClose(request);
    const svrHandleT reply =
        replyStart(taken ? XCVR_STATUS_NOT_SUPPORTED : XCVR_STATUS_CHANNEL_LOST);
    messages().MsgAddStructure(reply, key, sizeof key);
    replySend(transaction, reply);
}

constexpr struct {
    uint16_t primitive;
    svrRequestHandlerT handler;
} twoWay_f[] = {
    {XCVR_PRIM_DEVICE_VALID_GET, devicePresentHandle},
    {XCVR_PRIM_TX_RX_ENABLED_GET, txRxEnabledHandle},
    {XCVR_PRIM_TX_FAULT_GET, txFaultHandle},
    {XCVR_PRIM_SERIAL_INFO_GET, identificationHandle},
    {XCVR_PRIM_SERIAL_ID_BYTE_GET, connectorHandle},
    {XCVR_PRIM_ID_LIST_GET, ledTableHandle},
    {XCVR_PRIM_MEDIA_IS_COPPER, copperHandle},
    {XCVR_PRIM_MULTISPEED, multiSpeedHandle},
    {XCVR_PRIM_LINK_STATE_GET, linkStateHandle},
    {XCVR_PRIM_LINK_UP_GET, linkUpHandle},
    {XCVR_PRIM_SPEED_DUPLEX_GET, speedDuplexHandle},
    {XCVR_PRIM_POLARITY_GET, polarityHandle},
    {XCVR_PRIM_TX_RX_ENABLED_SET, txRxEnableHandle},
    {XCVR_PRIM_SPEED_DUPLEX_SET, speedDuplexSetHandle},
    {XCVR_PRIM_VALUE_SET, polaritySetHandle},
    {XCVR_PRIM_REGISTERS_DISPLAY, registersDisplayHandle},
    {XCVR_PRIM_REQUEST_19, notSupportedHandle},
    {XCVR_PRIM_REQUEST_20, notSupportedHandle},
    {XCVR_PRIM_REQUEST_21, notSupportedHandle},
    {XCVR_PRIM_REQUEST_22, notSupportedHandle},
    {XCVR_PRIM_REQUEST_23, debugOptionHandle},
    {XCVR_PRIM_REQUEST_24, debugOptionHandle},
};

constexpr struct {
    uint16_t primitive;
    svrNotifyHandlerT handler;
    svrNotifyStopHandlerT end;
} subscriptions_f[] = {
    {XCVR_PRIM_NOTIFY_16, XcvrSubscribe16, XcvrSubscriptionEnd16},
    {XCVR_PRIM_NOTIFY_17, XcvrSubscribe17, XcvrSubscriptionEnd17},
};

}  // namespace

svrStatusT XcvrPrimitivesRegister(svrHandleT component)
{
    const svrServerTransactionBlockT &transactions = xcvrSvrApiPt_g->transactions;
    svrStatusT status = SVR_STATUS_SUCCESS;
    for (const auto &entry : twoWay_f)
        if (status == SVR_STATUS_SUCCESS)
            status = transactions.TransactionRegisterTwoWay(component, entry.primitive,
                                                            entry.handler);
    if (status == SVR_STATUS_SUCCESS && !XcvrSubscriptionListsCreate())
        status = SVR_STATUS_RESOURCE_EXHAUSTED;
    for (const auto &entry : subscriptions_f)
        if (status == SVR_STATUS_SUCCESS)
            status = transactions.TransactionRegisterNotification(component, entry.primitive,
                                                                  entry.handler, entry.end);
    return status;
}
