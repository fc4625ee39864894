// The time client's interface state and its blocking requests. Every reply
// is read element by element in the order the service writes them; a reply
// that lacks its status (or, for the gets, its record) gives TIME_FAILURE,
// so a short reply never reads as success.
#include "svr_interface.h"
#include "time_interface_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_interface";

svrHandleT timeSvrIfaceHandle_f = 0;
const svrClientApiV1T *timeSvrIfaceApiPt_f = nullptr;

timeStatusT TimeInitialise()
{
    return SvrIfaceRegisterServerInterface(TIME_INTERFACE_NAME, TIME_INTERFACE_VERSION,
                                           &timeSvrIfaceHandle_f, &timeSvrIfaceApiPt_f) ==
                   SVR_STATUS_SUCCESS
               ? TIME_SUCCESS
               : TIME_FAILURE;
}

BOOL TimeInterfaceInitialise() { return TimeInitialise() == TIME_SUCCESS ? TRUE : FALSE; }

svrHandleT TimeRequestCreate()
{
    svrHandleT request = 0;
    UTL_ASSERT_SVR(timeSvrIfaceApiPt_f->messages.MsgCreate(&request));
    return request;
}

// Sends the request on a blocking two-way transaction and returns the
// reply. A failed start, send or receive is the fatal trap
// UTL_TRAP_SERVER_CONNECTION_LOST; 0 is returned should the thread go on.
static svrHandleT TimeIfaceTransaction(uint16_t primitive, svrHandleT request)
{
    return SvrIfaceExchangeOrTrap(timeSvrIfaceApiPt_f, timeSvrIfaceHandle_f, primitive, request);
}

// The reply's status element; TIME_FAILURE when there is none.
static timeStatusT timeStatusRemove_f(svrHandleT reply)
{
    valueT status = TIME_FAILURE;
    if (timeSvrIfaceApiPt_f->messages.MsgRemoveValue(reply, &status) != SVR_STATUS_SUCCESS)
        return TIME_FAILURE;
    return status;
}

// Exchanges the request. `take` removes the reply's elements that come
// before the status, TRUE when they were there; a reply without them is a
// failure even when its status says success.
template <typename Take>
static timeStatusT timeExchange_f(uint16_t primitive, svrHandleT request, Take take)
{
    const svrHandleT reply = TimeIfaceTransaction(primitive, request);
    if (reply == 0)
        return TIME_FAILURE;
    const BOOL taken = take(reply);
    const timeStatusT status = timeStatusRemove_f(reply);
    timeSvrIfaceApiPt_f->messages.MsgClose(reply);
    return taken || status != TIME_SUCCESS ? status : TIME_FAILURE;
}

static BOOL timeNothingTake_f(svrHandleT) { return TRUE; }

// Primitives 1 and 3: a record, then the status. The record is written only
// when the reply holds one.
static timeStatusT timeRecordGet_f(uint16_t primitive, utlCalendarTimeT *record)
{
    if (record == nullptr)
        return TIME_NULL_POINTER;
    if (timeSvrIfaceApiPt_f == nullptr)
        return TIME_FAILURE;
    return timeExchange_f(primitive, TimeRequestCreate(), [record](svrHandleT reply) {
        uint8_t image[TIME_RECORD_SIZE] = {};
        if (timeSvrIfaceApiPt_f->messages.MsgRemoveStructure(reply, image, sizeof(image)) !=
            SVR_STATUS_SUCCESS)
            return FALSE;
        TimeRecordDecode(image, record);
        return TRUE;
    });
}

timeStatusT TimeIfaceSystemTimeGet(utlCalendarTimeT *record)
{
    return timeRecordGet_f(TIME_PRIM_SYSTEM_TIME_GET, record);
}

timeStatusT TimeIfaceLocalTimeGet(utlCalendarTimeT *record)
{
    return timeRecordGet_f(TIME_PRIM_LOCAL_TIME_GET, record);
}

timeStatusT TimeIfaceSystemTimeSet(const utlCalendarTimeT *record)
{
    if (record == nullptr)
        return TIME_NULL_POINTER;
    if (timeSvrIfaceApiPt_f == nullptr)
        return TIME_FAILURE;
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(record, image);
    const svrHandleT request = TimeRequestCreate();
    UTL_ASSERT_SVR(timeSvrIfaceApiPt_f->messages.MsgAddStructure(request, image, sizeof(image)));
    return timeExchange_f(TIME_PRIM_SYSTEM_TIME_SET, request, timeNothingTake_f);
}

timeStatusT TimeIfaceUtcOffsetGet(int32_t *offset)
{
    if (offset == nullptr)
        return TIME_NULL_POINTER;
    if (timeSvrIfaceApiPt_f == nullptr)
        return TIME_FAILURE;
    const auto take = [offset](svrHandleT reply) {
        valueT value = 0;
        if (timeSvrIfaceApiPt_f->messages.MsgRemoveValue(reply, &value) != SVR_STATUS_SUCCESS)
            return FALSE;
        *offset = static_cast<int32_t>(value);
        return TRUE;
    };
    return timeExchange_f(TIME_PRIM_UTC_OFFSET_GET, TimeRequestCreate(), take);
}

timeStatusT TimeIfaceUtcOffsetSet(int32_t offset)
{
    if (timeSvrIfaceApiPt_f == nullptr)
        return TIME_FAILURE;
    const svrHandleT request = TimeRequestCreate();
    UTL_ASSERT_SVR(timeSvrIfaceApiPt_f->messages.MsgAddValue(request, static_cast<valueT>(offset)));
    return timeExchange_f(TIME_PRIM_UTC_OFFSET_SET, request, timeNothingTake_f);
}
