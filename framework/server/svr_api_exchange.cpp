// A client's request and reply on one blocking two-way transaction.
#include "svr_api.h"
#include "utl_trap.h"

svrHandleT SvrIfaceExchangeOrTrap(const svrClientApiV1T *api, svrHandleT interfaceHandle,
                                  uint16_t primitive, svrHandleT request)
{
    svrHandleT transaction = 0;
    if (api->TransactionStartTwoWayBlocking(primitive, interfaceHandle, &transaction) !=
        SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(request);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return 0;
    }
    svrHandleT reply = 0;
    const svrStatusT sent = api->MsgSend(transaction, request);
    if (sent != SVR_STATUS_SUCCESS)
        api->messages.MsgClose(request);  // in case the send did not take it
    if (sent != SVR_STATUS_SUCCESS || api->MsgReceive(transaction, &reply) != SVR_STATUS_SUCCESS) {
        api->TransactionStop(transaction);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return 0;
    }
    api->TransactionStop(transaction);
    return reply;
}
