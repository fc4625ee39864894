// Primitives 0, 1 and 3: the monitor list, a monitor's state and reading,
// and a monitor's reading as text. Sensor monitors (classes 3 to 5) are
// read from their sensors; the board has no sensor driver, so their reads
// fail and are answered FALSE. Bay monitors (classes 0 to 2) answer their
// state word without a reading.
#include "envmon_server_int.h"

namespace {

const svrMsgBlockV1T &messages() { return envmonSvrApiPt_g->messages; }

void reply(svrHandleT transaction, svrHandleT message)
{
    if (envmonSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
        messages().MsgClose(message);
    envmonSvrApiPt_g->transactions.TransactionStop(transaction);
}

bool sensorClass(const envmonEntryT *entry)
{
    return entry->monitor.monitorClass >= ENVMON_CLASS_SENSOR_FIRST &&
           entry->monitor.monitorClass <= ENVMON_CLASS_SENSOR_LAST;
}

void monitorAdd(const envmonEntryT *entry, void *message)
{
    uint8_t image[ENVMON_MONITOR_RECORD_SIZE];
    EnvmonMonitorEncode(&entry->monitor, image);
    messages().MsgAddStructure(*static_cast<svrHandleT *>(message), image, sizeof(image));
}

BOOL booleanOf(uint32_t value) { return value != 0 ? TRUE : FALSE; }

}  // namespace

void EnvmonServerListGetHandle(svrHandleT transaction, svrHandleT request)
{
    messages().MsgClear(request);
    EnvmonServerMonitorsWalk(monitorAdd, &request);
    reply(transaction, request);
}

void EnvmonServerReadingGetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT id = 0;
    BOOL readingAsked = FALSE;
    const BOOL wellFormed =
        messages().MsgRemoveValue(request, &id) == SVR_STATUS_SUCCESS &&
                messages().MsgRemoveBoolean(request, &readingAsked) == SVR_STATUS_SUCCESS
            ? TRUE
            : FALSE;
    messages().MsgClear(request);
    const envmonEntryT *entry = wellFormed ? EnvmonServerMonitorFind(static_cast<uint32_t>(id))
                                           : nullptr;
    if (entry == nullptr || sensorClass(entry)) {
        messages().MsgAddBoolean(request, FALSE);
    } else {
        messages().MsgAddBoolean(request, TRUE);
        messages().MsgAddBoolean(request, booleanOf(entry->state));
        if (readingAsked) {
            const envmonReadingT none;
            uint8_t image[ENVMON_READING_RECORD_SIZE];
            EnvmonReadingEncode(&none, image);
            messages().MsgAddStructure(request, image, sizeof(image));
        }
    }
    reply(transaction, request);
}

void EnvmonServerStatusGetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT id = 0;
    const BOOL wellFormed =
        messages().MsgRemoveValue(request, &id) == SVR_STATUS_SUCCESS ? TRUE : FALSE;
    messages().MsgClear(request);
    const envmonEntryT *entry = wellFormed ? EnvmonServerMonitorFind(static_cast<uint32_t>(id))
                                           : nullptr;
    if (entry == nullptr || sensorClass(entry)) {
        messages().MsgAddBoolean(request, FALSE);
    } else {
        messages().MsgAddBoolean(request, TRUE);
        messages().MsgAddBoolean(request, booleanOf(entry->state));
        messages().MsgAddString(request, "");
    }
    reply(transaction, request);
}
