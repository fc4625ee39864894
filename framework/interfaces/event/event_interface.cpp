// The event client's interface state and the sending of an event.
#include <cstdarg>

#include "event_interface_int.h"
#include "svr_interface.h"
#include "utl_format.h"
#include "utl_string.h"

svrHandleT eventSvrIfaceHandle_f = 0;
const svrClientApiV1T *eventSvrIfaceApiPt_f = nullptr;

BOOL EventApiAuxInitialise()
{
    return SvrIfaceRegisterServerInterface(EVENT_INTERFACE_NAME, EVENT_INTERFACE_VERSION,
                                           &eventSvrIfaceHandle_f, &eventSvrIfaceApiPt_f) ==
                   SVR_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

// Sends the record's image one-way. The message is closed when it was not
// sent; the transaction is stopped once it was started.
static BOOL eventRecordSend_f(const eventDataT *event)
{
    const svrClientApiV1T *api = eventSvrIfaceApiPt_f;
    uint8_t image[EVENT_DATA_SIZE];
    EventDataEncode(event, image);
    svrHandleT message = 0;
    if (api->messages.MsgCreate(&message) != SVR_STATUS_SUCCESS)
        return FALSE;
    if (api->messages.MsgAddStructure(message, image, sizeof(image)) != SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(message);
        return FALSE;
    }
    svrHandleT transaction = 0;
    if (api->TransactionStartOneWay(EVENT_PRIM_LOG_SEND, eventSvrIfaceHandle_f, &transaction) !=
        SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(message);
        return FALSE;
    }
    const svrStatusT status = api->MsgSend(transaction, message);
    if (status != SVR_STATUS_SUCCESS)
        api->messages.MsgClose(message);  // in case the send did not take it
    api->TransactionStop(transaction);
    return status == SVR_STATUS_SUCCESS ? TRUE : FALSE;
}

BOOL EventIfaceLogSend(uint32_t type, const char *file, uint32_t line, uint32_t firstValue,
                       uint32_t secondValue, const char *format, ...)
{
    if (eventSvrIfaceApiPt_f == nullptr)
        return FALSE;
    eventDataT event{};
    event.type = type;
    event.firstValue = firstValue;
    event.secondValue = secondValue;
    event.line = line;
    UtlStringCopyBounded(event.file, file != nullptr ? file : "", EVENT_FILE_MAX);
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        UtlStringVprintf(event.text, EVENT_TEXT_MAX, format, args);
        va_end(args);
    }
    return eventRecordSend_f(&event);
}
