// One structure sent as a one-way notification, the path both the loss
// notifications and the status channels take.
#include "led_server_int.h"
#include "utl_trap.h"

void LedStructureNotify(const svrApiV1T *api, svrHandleT notification, const uint8_t *bytes,
                        uint32_t size, const char *expression, const char *file, uint32_t line)
{
    svrHandleT message = 0;
    const svrStatusT created = api->messages.MsgCreate(&message);
    if (created != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus(expression, created, file, line);
    svrHandleT transaction = 0;
    if (api->messages.MsgAddStructure(message, bytes, size) != SVR_STATUS_SUCCESS ||
        api->transactions.TransactionStartNotificationOneWay(notification, &transaction) !=
            SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(message);
        return;
    }
    if (api->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
        api->messages.MsgClose(message);
    api->transactions.TransactionStop(transaction);
}
