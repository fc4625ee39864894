// The "UdsServer" component: its getters, its start-up (the main board's
// records, then the primitive that tells clients the service is up) and its
// stop.
#include "svr_context.h"
#include "uds_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uds_server";

namespace {

// The answer of primitive 1: status 1 and value 1, whatever was asked.
constexpr uint32_t serviceUpAnswer_f = 1;

const svrApiV2T *udsSvrApiPt_f = nullptr;
BOOL started_f = FALSE;


void udsServiceUpHandle_f(svrHandleT transaction, svrHandleT message)
{
    const svrMsgBlockV2T &messages = udsSvrApiPt_f->messages;
    messages.MsgClose(message);
    svrHandleT reply = 0;
    if (messages.MsgCreate(&reply) == SVR_STATUS_SUCCESS) {
        const BOOL built = messages.MsgAddValue(reply, serviceUpAnswer_f) == SVR_STATUS_SUCCESS &&
                           messages.MsgAddValue(reply, serviceUpAnswer_f) == SVR_STATUS_SUCCESS;
        if (!built || udsSvrApiPt_f->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
            messages.MsgClose(reply);
    }
    udsSvrApiPt_f->transactions.TransactionStop(transaction);
}

void udsServerStartup_f(const void *serverApi)
{
    udsSvrApiPt_f = static_cast<const svrApiV2T *>(serverApi);
    const svrHandleT component = SvrComponentHandleOfInterface(UdsGetRequiredInterface());
    UTL_ASSERT_TRUE(component != 0);
    if (!started_f) {
        UdsStart();
        started_f = TRUE;
    }
    UTL_ASSERT_SVR(udsSvrApiPt_f->transactions.TransactionRegisterTwoWay(
        component, UDS_PRIM_SERVICE_UP, udsServiceUpHandle_f));
}

void udsServerStop_f() { started_f = FALSE; }

const svrRequiredInterfaceT requiredInterface_f = {
    udsServerStartup_f, udsServerStop_f, nullptr, nullptr, nullptr,
};

}  // namespace

const char *UdsGetComponentName() { return UDS_COMPONENT_NAME; }
uint32_t UdsGetComponentVersion() { return UDS_COMPONENT_VERSION; }
const svrRequiredInterfaceT *UdsGetRequiredInterface() { return &requiredInterface_f; }
