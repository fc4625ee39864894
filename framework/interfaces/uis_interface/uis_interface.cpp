// The unit-information client's interface state and the request and reply
// steps every operation shares. Replies are read element by element in the
// order the service writes them; a short reply never reads as success.
#include <initializer_list>

#include "svr_interface.h"
#include "uis_interface_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uis_interface_helpers";

svrHandleT uisIfaceHandle_g = 0;
const svrClientApiV1T *uisIfaceApiPt_g = nullptr;
BOOL uisInitialised_g = FALSE;

BOOL UisInterfaceInitialise()
{
    if (uisInitialised_g)
        return TRUE;
    if (SvrIfaceRegisterServerInterface(UIS_INTERFACE_NAME, UIS_INTERFACE_VERSION,
                                        &uisIfaceHandle_g, &uisIfaceApiPt_g) != SVR_STATUS_SUCCESS)
        return FALSE;
    uisInitialised_g = TRUE;
    return TRUE;
}

static svrHandleT uisRequestCreate_f()
{
    svrHandleT request = 0;
    UTL_ASSERT_SVR(uisIfaceApiPt_g->messages.MsgCreate(&request));
    return request;
}

svrHandleT UisRequestValues(uint32_t first, uint32_t second, uint32_t third)
{
    const svrHandleT request = uisRequestCreate_f();
    for (const uint32_t value : {first, second, third})
        UTL_ASSERT_SVR(uisIfaceApiPt_g->messages.MsgAddValue(request, value));
    return request;
}

svrHandleT UisRequestBytes(uint32_t first, uint32_t second, const void *data, uint32_t length)
{
    const svrHandleT request = UisRequestValues(first, second, length);
    UTL_ASSERT_SVR(uisIfaceApiPt_g->messages.MsgAddStructure(request, data, length));
    return request;
}

svrHandleT UisTransaction(uint16_t primitive, svrHandleT request)
{
    return SvrIfaceExchangeOrTrap(uisIfaceApiPt_g, uisIfaceHandle_g, primitive, request);
}

// Removes the status (or flag) and the value of a reply and closes it:
// TRUE when both were there.
static BOOL uisReplyTake_f(svrHandleT reply, valueT *first, valueT *second)
{
    if (reply == 0)
        return FALSE;
    const svrMsgBlockV1T &messages = uisIfaceApiPt_g->messages;
    const BOOL complete = messages.MsgRemoveValue(reply, first) == SVR_STATUS_SUCCESS &&
                          messages.MsgRemoveValue(reply, second) == SVR_STATUS_SUCCESS;
    messages.MsgClose(reply);
    return complete;
}

uisStatusT UisReplyValue(svrHandleT reply, uint32_t *value)
{
    valueT status = UIS_STATUS_FAILURE;
    valueT result = 0;
    if (!uisReplyTake_f(reply, &status, &result))
        return UIS_STATUS_FAILURE;
    if (value != nullptr)
        *value = result;
    return status;
}

BOOL UisReplyFlag(svrHandleT reply)
{
    valueT flag = FALSE;
    valueT unused = 0;
    return uisReplyTake_f(reply, &flag, &unused) && flag != FALSE ? TRUE : FALSE;
}

uisStatusT UisReplyBytes(svrHandleT reply, void *buffer, uint32_t length)
{
    if (reply == 0)
        return UIS_STATUS_FAILURE;
    const svrMsgBlockV1T &messages = uisIfaceApiPt_g->messages;
    valueT status = UIS_STATUS_FAILURE;
    if (messages.MsgRemoveValue(reply, &status) != SVR_STATUS_SUCCESS)
        status = UIS_STATUS_FAILURE;
    else if (status == UIS_STATUS_SUCCESS &&
             messages.MsgRemoveStructure(reply, buffer, length) != SVR_STATUS_SUCCESS)
        status = UIS_STATUS_FAILURE;
    messages.MsgClose(reply);
    return status;
}
