// The auxiliary component "LedControlServiceAuxiliary": exclusive control
// of every LED for one client, definitions loaded and withdrawn at run
// time, and the two status channels that carry the element vectors of the
// LEDs other software drives. Exclusive control ends with a release of the
// owner's handle or when the owning client's thread goes away.
#include "led_interface_auxiliary.h"
#include "led_server_int.h"
#include "svr_communication.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "led_server_auxiliary";

const svrApiV1T *ledAuxiliarySvrApiPt_g = nullptr;

namespace {

constexpr uint32_t channels_f = 2;
constexpr uint32_t noClient_f = 0;

std::array<svrHandleT, channels_f> channelClients_f = {};
// The handle the last acquire allocated, and the client thread that asked.
uint32_t storedOwner_f = 0;
uint32_t ownerClient_f = 0;
bool ownerClientKnown_f = false;

const svrMsgBlockV1T &messages() { return ledAuxiliarySvrApiPt_g->messages; }

uint32_t acquire(svrHandleT transaction, uint32_t *handle)
{
    if (storedOwner_f != 0)
        return LED_CLAIM_MISMATCH;
    uint32_t status = LedHandleAllocate(&storedOwner_f);
    if (status == LED_DONE)
        status = LedAuxiliaryControlEnter();
    if (status != LED_DONE) {
        if (storedOwner_f != 0)
            LedHandleRelease(storedOwner_f);
        storedOwner_f = 0;
        return status;
    }
    status = LedOwnerSet(storedOwner_f);
    if (status != LED_DONE) {
        LedAuxiliaryControlLeave();
        LedHandleRelease(storedOwner_f);
        storedOwner_f = 0;
        return status;
    }
    ownerClientKnown_f = SvrTransactionClientGet(transaction, &ownerClient_f) == TRUE;
    *handle = storedOwner_f;
    return LED_DONE;
}

// Control goes back to the normal context.
uint32_t giveBack()
{
    uint32_t status = LedOwnerSet(0);
    if (status == LED_DONE) {
        LedHandleRelease(storedOwner_f);
        storedOwner_f = 0;
        ownerClientKnown_f = false;
    }
    const uint32_t left = LedAuxiliaryControlLeave();
    return status == LED_DONE ? left : status;
}

uint32_t release(uint32_t handle)
{
    if (handle == 0)
        return LED_BAD_ARGUMENT;
    if (storedOwner_f == 0)
        return LED_BUSY;
    if (handle != storedOwner_f)
        return LED_BAD_ARGUMENT;
    return giveBack();
}

uint32_t define(uint32_t id)
{
    if (LedDefinitionFind(id) != nullptr)
        return LED_BUSY;
    uint8_t record[LED_RECORD_SIZE_BYTES] = {};
    if (UisComptGetConfig(LED_RECORD_CLASS, id, record, sizeof(record)) != UIS_STATUS_SUCCESS ||
        LedDefinitionAdd(record) != LED_DONE)
        return LED_FAILURE;
    const ledDefinitionT *definition = LedDefinitionFind(id);
    if (definition == nullptr)
        return LED_NOT_FOUND;
    return LedPhysicalCreate(*definition);
}

uint32_t enable(uint32_t id)
{
    ledDefinitionT *definition = LedDefinitionFind(id);
    if (definition == nullptr)
        return LED_NOT_FOUND;
    if (definition->enabled != 0)
        return LED_BUSY;
    definition->enabled = 1;
    return LED_DONE;
}

uint32_t disable(uint32_t id)
{
    ledDefinitionT *definition = LedDefinitionFind(id);
    if (definition == nullptr)
        return LED_NOT_FOUND;
    if (definition->enabled == 0)
        return LED_BUSY;
    for (const uint32_t index : {LED_CONTEXT_NORMAL, LED_CONTEXT_AUXILIARY}) {
        ledContextT *context = LedContextGet(index);
        if (context == nullptr)
            continue;
        const auto found = context->leds.find(id);
        if (found == context->leds.end())
            continue;
        const uint32_t claim = found->second->claim;
        LedLogicalWithdraw(found->second);
        // A normal claim's handle goes with its LED; the auxiliary context's
        // claims hold the owner's handle, which stays.
        if (claim != 0 && index == LED_CONTEXT_NORMAL)
            LedHandleRelease(claim);
    }
    definition->enabled = 0;
    return LED_DONE;
}

uint32_t undefine(uint32_t id)
{
    const ledDefinitionT *definition = LedDefinitionFind(id);
    if (definition == nullptr)
        return LED_NOT_FOUND;
    if (definition->enabled != 0)
        return LED_BUSY;
    const uint32_t status = LedPhysicalDelete(id);
    if (status == LED_FAILURE)
        return status;
    LedDefinitionRemove(id);
    return LED_DONE;
}

// Primitives 2 to 5 and 7: one value, an LED id or a channel.
void idHandle(svrHandleT transaction, svrHandleT message, uint32_t (*operation)(uint32_t))
{
    valueT id = 0;
    LedReply(transaction, message,
             LedValuesTake(message, &id, 1) ? operation(static_cast<uint32_t>(id))
                                            : LED_BAD_ARGUMENT);
}

void acquireHandle(svrHandleT transaction, svrHandleT message)
{
    uint32_t handle = 0;
    const uint32_t status = acquire(transaction, &handle);
    messages().MsgClear(message);
    messages().MsgAddValue(message, status);
    messages().MsgAddValue(message, handle);
    SvrReplySend(ledAuxiliarySvrApiPt_g, transaction, message);
}

void releaseHandle(svrHandleT transaction, svrHandleT message)
{
    valueT handle = 0;
    LedReply(transaction, message,
             LedValuesTake(message, &handle, 1) ? release(static_cast<uint32_t>(handle))
                                                : LED_BAD_ARGUMENT);
}

void defineHandle(svrHandleT transaction, svrHandleT message)
{
    idHandle(transaction, message, define);
}
void enableHandle(svrHandleT transaction, svrHandleT message)
{
    idHandle(transaction, message, enable);
}
void disableHandle(svrHandleT transaction, svrHandleT message)
{
    idHandle(transaction, message, disable);
}
void undefineHandle(svrHandleT transaction, svrHandleT message)
{
    idHandle(transaction, message, undefine);
}

// The record of every LED of the channel held forced on or off goes to the
// channel's subscriber, so that it starts from the states in force.
uint32_t resend(uint32_t channel)
{
    if (channel >= channels_f)
        return LED_BAD_ARGUMENT;
    if (channelClients_f[channel] == noClient_f)
        return LED_NOT_FOUND;
    constexpr ledVectorT released = {LED_ELEMENT_RELEASED, LED_ELEMENT_RELEASED};
    for (const auto &[id, definition] : LedDefinitions()) {
        if (definition.descriptor.elements[0].drivePath != LED_DRIVE_CHANNEL_0 + channel)
            continue;
        const ledPhysicalT *physical = LedPhysicalFind(id);
        if (physical == nullptr || physical->applied == released)
            continue;
        LedStatusChannelSend(channel, id, physical->descriptor.elementCount, physical->applied);
    }
    return LED_DONE;
}

void resendHandle(svrHandleT transaction, svrHandleT message)
{
    idHandle(transaction, message, resend);
}

// The channel's slot takes the subscriber when it is free.
BOOL subscribeHandle(svrHandleT notification, svrHandleT message)
{
    valueT channel = 0;
    const BOOL taken = LedValuesTake(message, &channel, 1);
    messages().MsgClose(message);
    if (!taken || channel >= channels_f || channelClients_f[channel] != noClient_f)
        return FALSE;
    channelClients_f[channel] = notification;
    return TRUE;
}

void subscribeStop(svrHandleT notification)
{
    for (svrHandleT &client : channelClients_f)
        if (client == notification)
            client = noClient_f;
}

struct requestEntryT {
    uint16_t primitive;
    svrRequestHandlerT handler;
};

constexpr requestEntryT requests_f[] = {
    {LED_AUX_PRIM_OVERRIDE_TAKE, acquireHandle},  {LED_AUX_PRIM_OVERRIDE_RELEASE, releaseHandle},
    {LED_AUX_PRIM_INSTANCE_ADD, defineHandle},    {LED_AUX_PRIM_INSTANCE_MARK, enableHandle},
    {LED_AUX_PRIM_INSTANCE_UNMARK, disableHandle}, {LED_AUX_PRIM_INSTANCE_REMOVE, undefineHandle},
    {LED_AUX_PRIM_MODES_RESEND, resendHandle},
    {LED_AUX_PRIM_TEST_SESSION_OPEN, LedTestSessionOpenHandle},
    {LED_AUX_PRIM_TEST_SESSION_CLOSE, LedTestSessionCloseHandle},
    {LED_AUX_PRIM_TEST_OPEN, LedTestOpenHandle},
    {LED_AUX_PRIM_TEST_PATTERN_START, LedTestPatternStartHandle},
    {LED_AUX_PRIM_TEST_STOP, LedTestStopHandle},
    {LED_AUX_PRIM_TEST_RESTORE, LedTestRestoreHandle},
};

}  // namespace

void LedStatusChannelSend(uint32_t channel, uint32_t id, uint32_t elementCount,
                          const ledVectorT &vector)
{
    if (channel >= channels_f || channelClients_f[channel] == noClient_f)
        return;
    uint8_t record[LED_DISPLAY_MODE_RECORD_SIZE] = {};
    LedDisplayModeEncode({id, static_cast<uint8_t>(elementCount), {vector[0], vector[1]}},
                         record);
    LedStructureNotify(ledAuxiliarySvrApiPt_g, channelClients_f[channel], record, sizeof(record),
                       "ledAuxiliarySvrApiPt_g->MsgCreate( &messageHandle )",
                       "led_auxiliary_server_component", __LINE__);
}

void LedAuxiliaryStartup(const void *serverApi, svrHandleT component)
{
    ledAuxiliarySvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    channelClients_f = {};
    for (const requestEntryT &entry : requests_f)
        UTL_ASSERT_SVR(ledAuxiliarySvrApiPt_g->transactions.TransactionRegisterTwoWay(
            component, entry.primitive, entry.handler));
    UTL_ASSERT_SVR(ledAuxiliarySvrApiPt_g->transactions.TransactionRegisterNotification(
        component, LED_AUX_PRIM_MODE_NOTIFY, subscribeHandle, subscribeStop));
}

void LedAuxiliaryOwnerForget()
{
    storedOwner_f = 0;
    ownerClientKnown_f = false;
}

void LedAuxiliaryShutdown()
{
    LedTestShutdown();
    if (storedOwner_f != 0)
        LedHandleRelease(storedOwner_f);
    LedAuxiliaryOwnerForget();
    channelClients_f = {};
}

// An owner whose client thread has no channel left gives control back (a
// version-1 component is not told which client went).
void LedAuxiliaryClientGone(uint32_t)
{
    LedTestClientGone();
    if (storedOwner_f == 0 || !ownerClientKnown_f || SvrClientChannelExists(ownerClient_f))
        return;
    giveBack();
}
