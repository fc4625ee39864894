// Operations on one record: delete, read by name or by position, write.
// The caller's sizes bound every copy out of a reply; a reply carrying more
// than asked is cut and reported as HWDB_STATUS_TRUNCATED.
#include "hwdb_interface_int.h"

// The data element of a reply: at most size bytes into buffer, *length the
// bytes placed. A reply without it is HWDB_STATUS_FAILURE.
static hwdbStatusT hwdbDataTake_f(svrHandleT reply, hwdbStatusT status, void *buffer, uint32_t size,
                                  uint32_t *length)
{
    uint32_t carried = 0;
    const svrStatusT taken =
        hwdbSvrIfaceApiPt_f->messages.MsgRemoveBytesBounded(reply, buffer, size, &carried);
    if (taken == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL) {
        *length = size;
        return status == HWDB_STATUS_SUCCESS ? HWDB_STATUS_TRUNCATED : status;
    }
    if (taken != SVR_STATUS_SUCCESS)
        return status == HWDB_STATUS_SUCCESS ? HWDB_STATUS_FAILURE : status;
    *length = carried;
    return status;
}

hwdbStatusT HwdbIfaceRecordDelete(uint32_t area, const char *name)
{
    if (!hwdbInitialised_f)
        return HWDB_STATUS_FAILURE;
    if (name == nullptr)
        return HWDB_STATUS_INVALID_ARGUMENT;
    return HwdbRequestRunStatus(HWDB_PRIM_RECORD_DELETE, HwdbNamedRequestCreate(area, name));
}

hwdbStatusT HwdbIfaceRecordRead(uint32_t area, const char *name, void *buffer, uint32_t size,
                                uint32_t *length)
{
    if (!hwdbInitialised_f)
        return HWDB_STATUS_FAILURE;
    if (name == nullptr || buffer == nullptr || length == nullptr)
        return HWDB_STATUS_INVALID_ARGUMENT;
    *length = 0;
    const svrHandleT request = HwdbNamedRequestCreate(area, name);
    hwdbSvrIfaceApiPt_f->messages.MsgAddValue(request, size);
    svrHandleT reply = 0;
    hwdbStatusT status = HwdbRequestRun(HWDB_PRIM_RECORD_READ, request, &reply);
    if (status == HWDB_STATUS_SUCCESS || status == HWDB_STATUS_TRUNCATED)
        status = hwdbDataTake_f(reply, status, buffer, size, length);
    HwdbReplyClose(reply);
    return status;
}

hwdbStatusT HwdbIfaceRecordReadAt(uint32_t area, uint32_t position, char *name, uint32_t nameSize,
                                  uint32_t *state, void *buffer, uint32_t size, uint32_t *length)
{
    if (!hwdbInitialised_f)
        return HWDB_STATUS_FAILURE;
    if (name == nullptr || nameSize == 0 || state == nullptr || buffer == nullptr ||
        length == nullptr)
        return HWDB_STATUS_INVALID_ARGUMENT;
    name[0] = '\0';
    *state = HWDB_RECORD_STATE_OTHER;
    *length = 0;
    const svrClientApiV1T *api = hwdbSvrIfaceApiPt_f;
    const svrHandleT request = HwdbRequestCreate(area);
    api->messages.MsgAddValue(request, position);
    api->messages.MsgAddValue(request, nameSize);
    api->messages.MsgAddValue(request, size);
    svrHandleT reply = 0;
    hwdbStatusT status = HwdbRequestRun(HWDB_PRIM_RECORD_READ_AT, request, &reply);
    if (status == HWDB_STATUS_SUCCESS || status == HWDB_STATUS_TRUNCATED) {
        const svrStatusT named = api->messages.MsgRemoveStringBounded(reply, name, nameSize);
        valueT replyState = HWDB_RECORD_STATE_OTHER;
        if ((named != SVR_STATUS_SUCCESS && named != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL) ||
            api->messages.MsgRemoveValue(reply, &replyState) != SVR_STATUS_SUCCESS) {
            status = HWDB_STATUS_FAILURE;
        } else {
            if (named == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
                status = HWDB_STATUS_TRUNCATED;
            *state = replyState <= HWDB_RECORD_STATE_DELETED ? replyState : HWDB_RECORD_STATE_OTHER;
            status = hwdbDataTake_f(reply, status, buffer, size, length);
        }
    }
    HwdbReplyClose(reply);
    return status;
}

hwdbStatusT HwdbIfaceRecordWrite(uint32_t area, const char *name, const void *data, uint32_t length)
{
    if (!hwdbInitialised_f)
        return HWDB_STATUS_FAILURE;
    if (name == nullptr || data == nullptr)
        return HWDB_STATUS_INVALID_ARGUMENT;
    const svrHandleT request = HwdbNamedRequestCreate(area, name);
    hwdbSvrIfaceApiPt_f->messages.MsgAddValue(request, length);
    // Data too large for one message could never be stored.
    if (hwdbSvrIfaceApiPt_f->messages.MsgAddBytes(request, data, length) != SVR_STATUS_SUCCESS) {
        hwdbSvrIfaceApiPt_f->messages.MsgClose(request);
        return HWDB_STATUS_INVALID_ARGUMENT;
    }
    return HwdbRequestRunStatus(HWDB_PRIM_RECORD_WRITE, request);
}
