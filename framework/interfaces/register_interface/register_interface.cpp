// The register-driver client: its interface state, its registration and the
// blocking read and write of a logical register. The driver answers 2 while
// the register is known but not loaded yet; the client then waits 10 ms and
// sends the whole request again, for at most a second, so that a register
// that never loads cannot hold the caller's thread for ever.
#include "register_interface.h"

#include <mutex>

#include "svr_interface.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "register_interface";

namespace {

// Set once by RegisterDriverInitialise, under its lock; a thread reads them
// only after its own call has returned.
std::mutex registerIfaceInitLock_f;
svrHandleT registerIfaceHandle_f = 0;
const svrClientApiV1T *registerIfaceApiPt_f = nullptr;

constexpr uint32_t notReadyRetryMs_f = 10;
constexpr uint32_t notReadyRetriesMax_f = 100;  // one second of 10 ms waits

const svrMsgBlockV1T &messages() { return registerIfaceApiPt_f->messages; }

// A new request with the index and the flag (TRUE for any nonzero flag).
svrHandleT requestCreate(uint32_t index, uint32_t flag)
{
    svrHandleT sendMessageHandle = 0;
    const svrStatusT status = messages().MsgCreate(&sendMessageHandle);
    if (status != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("registerIfaceApiPt_f->MsgCreate( &sendMessageHandle )", status,
                           utlSourceName_f, __LINE__);
    messages().MsgAddValue(sendMessageHandle, index);
    messages().MsgAddBoolean(sendMessageHandle, flag != 0 ? TRUE : FALSE);
    return sendMessageHandle;
}

// One request on a blocking two-way transaction; a lost driver is the fatal
// trap UTL_TRAP_SERVER_CONNECTION_LOST.
svrHandleT RegisterIfaceTransaction(svrHandleT request, uint32_t primitive)
{
    return SvrIfaceExchangeOrTrap(registerIfaceApiPt_f, registerIfaceHandle_f,
                                  static_cast<uint16_t>(primitive & 0xFFFF), request);
}

// Removes the status (and, with `value`, the field) and closes the reply. A
// reply without its elements reads as "no register".
registerStatusT replyTake(svrHandleT reply, uint32_t *value)
{
    if (reply == 0)
        return REGISTER_STATUS_NO_REGISTER;
    valueT status = REGISTER_STATUS_NO_REGISTER;
    if (messages().MsgRemoveValue(reply, &status) != SVR_STATUS_SUCCESS)
        status = REGISTER_STATUS_NO_REGISTER;
    valueT field = 0;
    if (value != nullptr && status == REGISTER_STATUS_SUCCESS) {
        if (messages().MsgRemoveValue(reply, &field) == SVR_STATUS_SUCCESS)
            *value = field;
        else
            status = REGISTER_STATUS_NO_REGISTER;
    }
    messages().MsgClose(reply);
    return status;
}

// Sends the request (the index, the flag and, when given, the value) until
// the register is loaded, for at most a second; the reply's field, when
// asked for, goes to *out.
registerStatusT askUntilLoaded(uint16_t primitive, uint32_t index, uint32_t flag,
                               const uint32_t *value, uint32_t *out)
{
    registerStatusT status = REGISTER_STATUS_NOT_READY;
    for (uint32_t retry = 0; retry <= notReadyRetriesMax_f; ++retry) {
        if (retry != 0)
            UtlSleepMilliseconds(notReadyRetryMs_f);
        const svrHandleT request = requestCreate(index, flag);
        if (value != nullptr)
            messages().MsgAddValue(request, *value);
        status = replyTake(RegisterIfaceTransaction(request, primitive), out);
        if (status != REGISTER_STATUS_NOT_READY)
            break;
    }
    return status;
}

}  // namespace

registerStatusT RegisterDriverInitialise()
{
    std::lock_guard guard(registerIfaceInitLock_f);
    if (registerIfaceApiPt_f != nullptr)
        return REGISTER_STATUS_SUCCESS;
    const svrStatusT status = SvrIfaceRegisterServerInterface(
        REGISTER_INTERFACE_NAME, REGISTER_INTERFACE_VERSION, &registerIfaceHandle_f,
        &registerIfaceApiPt_f);
    if (status != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("SvrIfaceRegisterServerInterface( (const ucharT *)\"RegisterDriver\", "
                           "REGISTER_INTERFACE_VERSION, &registerIfaceHandle_f, "
                           "&registerIfaceApiPt_f )",
                           status, utlSourceName_f, __LINE__);
    return REGISTER_STATUS_SUCCESS;
}

registerStatusT RegisterIfaceWrite(uint32_t index, uint32_t deferred, uint32_t value)
{
    return askUntilLoaded(REGISTER_PRIM_WRITE, index, deferred, &value, nullptr);
}

registerStatusT RegisterIfaceRead(uint32_t index, uint32_t useHeld, uint32_t *value)
{
    return askUntilLoaded(REGISTER_PRIM_READ, index, useHeld, nullptr, value);
}
