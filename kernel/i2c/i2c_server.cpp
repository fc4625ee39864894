// The "I2cService" component: its getters, its start-up and its
// primitives. Transfers (3 and 4) are answered when they complete, both in
// the same way; 1 and 2 are closed without a reply; 5 prints the trace and
// 6 sets its level.
#include "i2c_server_int.h"
#include "svr_context.h"
#include "svr_message.h"
#include "uis_interface.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "i2c_server";

const svrApiV2T *i2cSvrApiPt_g = nullptr;

namespace {

constexpr uint16_t primitiveClosedFirst_f = 1;
constexpr uint16_t primitiveClosedSecond_f = 2;

const svrMsgBlockV2T &messages() { return i2cSvrApiPt_g->messages; }

void statusReply(svrHandleT transaction, uint32_t status)
{
    svrHandleT reply = 0;
    UTL_ASSERT_SVR(messages().MsgCreate(&reply));
    messages().MsgAddValue(reply, status);
    SvrReplySend(i2cSvrApiPt_g, transaction, reply);
}

struct transferRequestT {
    uint32_t device = 0;
    uint32_t writeLength = 0;
    std::vector<uint8_t> writeData;  // empty when writeLength is above the maximum
    uint32_t readLength = 0;
};

// The request's elements: the device, the write length, the bytes to write
// (a structure, absent when the length is 0), the read length. FALSE when
// one is missing or the bytes are not as many as the write length says. The bytes of a write longer than the service takes are
// passed over, so that the transfer is refused for its length.
BOOL transferRequestTake(svrHandleT request, transferRequestT *transfer)
{
    valueT value = 0;
    if (messages().MsgRemoveValue(request, &value) != SVR_STATUS_SUCCESS)
        return FALSE;
    transfer->device = value;
    if (messages().MsgRemoveValue(request, &value) != SVR_STATUS_SUCCESS)
        return FALSE;
    transfer->writeLength = value;
    if (transfer->writeLength > I2C_SERVICE_TRANSFER_MAX) {
        uint8_t skipped = 0;
        const svrStatusT status = messages().MsgRemoveStructure(request, &skipped, 0);
        if (status != SVR_STATUS_SUCCESS && status != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
            return FALSE;
    } else if (transfer->writeLength != 0) {
        // The bytes must be as many as the length says: a shorter structure
        // is malformed, never padded out to the device.
        void *data = nullptr;
        uint32_t length = 0;
        if (MsgRemoveStructureAllocated(request, &data, &length) != SVR_STATUS_SUCCESS)
            return FALSE;
        const auto *bytes = static_cast<const uint8_t *>(data);
        if (length == transfer->writeLength)
            transfer->writeData.assign(bytes, bytes + length);
        UtlFree(data);
        if (length != transfer->writeLength)
            return FALSE;
    }
    if (messages().MsgRemoveValue(request, &value) != SVR_STATUS_SUCCESS)
        return FALSE;
    transfer->readLength = value;
    return TRUE;
}

void TransferHandle(svrHandleT transaction, svrHandleT request)
{
    transferRequestT transfer;
    const BOOL readable = transferRequestTake(request, &transfer);
    messages().MsgClose(request);
    if (!readable) {
        statusReply(transaction, I2C_REPLY_MALFORMED);
        return;
    }
    I2cTransfer(transaction, transfer.device, std::move(transfer.writeData),
                transfer.writeLength, transfer.readLength);
}

// Primitives 1 and 2 do nothing: the request is closed and the transaction
// ended without a reply.
void ClosedHandle(svrHandleT transaction, svrHandleT request)
{
    messages().MsgClose(request);
    i2cSvrApiPt_g->transactions.TransactionStop(transaction);
}

// Primitives 5 and 6 carry one value.
BOOL valueTake(svrHandleT request, uint32_t *value)
{
    valueT received = 0;
    const BOOL taken =
        messages().MsgRemoveValue(request, &received) == SVR_STATUS_SUCCESS ? TRUE : FALSE;
    messages().MsgClose(request);
    *value = received;
    return taken;
}

void TraceDumpHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t session = 0;
    if (!valueTake(request, &session)) {
        statusReply(transaction, I2C_REPLY_MALFORMED);
        return;
    }
    statusReply(transaction, I2cTraceDump(session) ? I2C_REPLY_SUCCESS : I2C_REPLY_FAILED);
}

void TraceLevelHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t level = 0;
    if (!valueTake(request, &level)) {
        statusReply(transaction, I2C_REPLY_MALFORMED);
        return;
    }
    I2cTraceLevelSet(level);
    statusReply(transaction, I2C_REPLY_SUCCESS);
}

// In the order of their registration.
constexpr struct {
    uint16_t primitive;
    svrRequestHandlerT handler;
} requests_f[] = {
    {I2C_PRIM_TRANSFER, TransferHandle},
    {I2C_PRIM_TRANSFER_START, TransferHandle},
    {primitiveClosedFirst_f, ClosedHandle},
    {primitiveClosedSecond_f, ClosedHandle},
    {I2C_PRIM_TRACE_DUMP, TraceDumpHandle},
    {I2C_PRIM_TRACE_ENABLE, TraceLevelHandle},
};

void I2cOnStartup(const void *serverApi);

const svrRequiredInterfaceT requiredInterface_f = {I2cOnStartup, nullptr, nullptr, nullptr,
                                                   nullptr};

// Without the unit information service the service knows no controller and
// no device and refuses every transfer.
void I2cOnStartup(const void *serverApi)
{
    i2cSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    const svrHandleT component = SvrComponentHandleOfInterface(&requiredInterface_f);
    UTL_ASSERT_TRUE(component != 0);
    if (UisInterfaceInitialise()) {
        UisNotifyRegister(I2C_CLASS_CONTROLLER, I2cControllersDiscovered, nullptr);
        UisNotifyRegister(I2C_CLASS_DEVICE, I2cDevicesDiscovered, nullptr);
        I2cControllersDiscovered(I2C_CLASS_CONTROLLER, UIS_NOTIFY_ADDED, nullptr);
        I2cDevicesDiscovered(I2C_CLASS_DEVICE, UIS_NOTIFY_ADDED, nullptr);
    }
    for (const auto &entry : requests_f)
        UTL_ASSERT_SVR(i2cSvrApiPt_g->transactions.TransactionRegisterTwoWay(
            component, entry.primitive, entry.handler));
}

}  // namespace

void I2cTransferDone(uint32_t status, const uint8_t *data, uint32_t length, uint32_t device,
                     svrHandleT transaction)
{
    if (status != I2C_REPLY_SUCCESS && status != I2C_REPLY_NOT_LOADED)
        status = I2C_REPLY_FAILED;
    if (status != I2C_REPLY_SUCCESS || data == nullptr)
        length = 0;
    I2cTraceCompletion(device, status, length);
    svrHandleT reply = 0;
    UTL_ASSERT_SVR(messages().MsgCreate(&reply));
    messages().MsgAddValue(reply, status);
    messages().MsgAddValue(reply, length);
    if (length != 0)
        messages().MsgAddStructure(reply, data, length);
    SvrReplySend(i2cSvrApiPt_g, transaction, reply);
}

uint32_t I2cGetVersion() { return I2C_INTERFACE_VERSION; }
const svrRequiredInterfaceT *I2cGetRequiredInterface() { return &requiredInterface_f; }
