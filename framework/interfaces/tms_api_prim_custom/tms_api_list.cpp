// The exception log as a list: the thread monitor answers a status, the
// record count and one 348-byte structure per record; the client keeps the
// records in a container sorted by sequence key. All or nothing.
#include "tms_api_int.h"
#include "utl_memory.h"

namespace {

const svrMsgBlockV2T &messages() { return tmsIfaceSvrApiPt_g->messages; }

// Reads records until a remove fails; adds each to the list and counts the
// ones added. A record that cannot be allocated ends the reading too.
uint32_t TmsExceptionRecordsRead(svrHandleT reply, utlContainerT *list)
{
    uint32_t added = 0;
    for (;;) {
        uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
        if (messages().MsgRemoveStructure(reply, image, sizeof(image)) != SVR_STATUS_SUCCESS)
            return added;
        auto *record =
            static_cast<tmsExceptionRecordT *>(UtlMallocNoTrap(sizeof(tmsExceptionRecordT)));
        if (record == nullptr)
            return added;
        TmsExceptionRecordDecode(image, record);
        if (UtlContainerSortedAdd(list, record) == UTL_CONTAINER_STATUS_OK)
            ++added;
        else
            UtlFree(record);
    }
}

}  // namespace

void TmsExceptionListFree(utlContainerT **list)
{
    if (list == nullptr || *list == nullptr)
        return;
    while (void *record = UtlContainerSortedRemoveFirst(*list))
        UtlFree(record);
    UtlContainerSortedDestroy(*list);
    *list = nullptr;
}

tmsStatusT TmsExceptionListGet(utlContainerT **list)
{
    if (list == nullptr)
        return TMS_STATUS_NULL_POINTER;
    svrHandleT reply = 0;
    svrStatusT status = TmsEmptyTwoWay(TMS_TRANS_PRIM_EXCEPTIONLISTGET, &reply);
    valueT monitorStatus = TMS_STATUS_SUCCESS;
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgRemoveValue(reply, &monitorStatus);
    valueT count = 0;
    if (status == SVR_STATUS_SUCCESS && monitorStatus == TMS_STATUS_SUCCESS)
        status = messages().MsgRemoveValue(reply, &count);
    if (status != SVR_STATUS_SUCCESS || monitorStatus != TMS_STATUS_SUCCESS) {
        if (reply != 0)
            messages().MsgClose(reply);
        return status != SVR_STATUS_SUCCESS ? TmsStatusFromSvrStatus(status) : monitorStatus;
    }
    *list = UtlContainerSortedCreate(TmsExceptionRecordCompare);
    if (*list == nullptr) {
        messages().MsgClose(reply);
        return TMS_STATUS_NO_MEMORY;
    }
    const uint32_t added = TmsExceptionRecordsRead(reply, *list);
    messages().MsgClose(reply);
    if (added != count) {
        TmsExceptionListFree(list);
        return TMS_STATUS_FAILURE;
    }
    return TMS_STATUS_SUCCESS;
}
