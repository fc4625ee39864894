// Character sessions: the UART client's port operations on type-1 sessions.
#include "char_session_int.h"

namespace {

BOOL IsUart(const charSessionT *session) { return session->type == CHAR_SESSION_TYPE_UART; }

// Runs the port operation on a type-1 session's handle; 3 for other types.
template <typename Operation>
uint32_t Forward(const charSessionT *session, Operation operation)
{
    if (!IsUart(session))
        return CHAR_SESSION_STATUS_FAILURE;
    const uartPortHandleT handle = CharSessionHandleOf(session);
    return CharSessionStatusTranslate(operation(&handle));
}

}  // namespace

uint32_t CharSessionInputFlush(charSessionT *session)
{
    return Forward(session, [](const uartPortHandleT *h) { return UartIfaceInputFlush(h); });
}

uint32_t CharSessionRxThresholdSet(charSessionT *session, uint32_t buffers)
{
    return Forward(session, [buffers](const uartPortHandleT *h) {
        return UartIfaceRxThresholdSet(h, buffers);
    });
}

uint32_t CharSessionMatchStringSet(charSessionT *session, const void *bytes, uint32_t length)
{
    return Forward(session, [bytes, length](const uartPortHandleT *h) {
        return UartIfaceMatchStringSet(h, bytes, length);
    });
}

uint32_t CharSessionOutputFlush(charSessionT *session)
{
    return Forward(session, [](const uartPortHandleT *h) { return UartIfaceOutputFlush(h); });
}

uint32_t CharSessionOutputLimitSet(charSessionT *session, uint32_t units)
{
    return Forward(session, [units](const uartPortHandleT *h) {
        return UartIfaceOutputLimitSet(h, units);
    });
}

uint32_t CharSessionOutputQueueGet(charSessionT *session, uint32_t *count)
{
    return Forward(session, [count](const uartPortHandleT *h) {
        return UartIfaceOutputQueueGet(h, count);
    });
}

uint32_t CharSessionEchoSet(charSessionT *session, BOOL on)
{
    return Forward(session, [on](const uartPortHandleT *h) { return UartIfaceEchoSet(h, on); });
}

uint32_t CharSessionRxNotifyRegister(charSessionT *session, uartRxNotifyCallbackT callback,
                                     svrHandleT *registration, void *argument)
{
    if (!IsUart(session))
        return CHAR_SESSION_STATUS_FAILURE;
    return UartIfaceRxNotifyRegister(callback, registration, argument);
}

uint32_t CharSessionHandleNotifyRegister(charSessionT *session,
                                         uartHandleNotifyCallbackT callback,
                                         svrHandleT *registration, void *argument)
{
    if (!IsUart(session))
        return CHAR_SESSION_STATUS_SUCCESS;
    return UartIfaceHandleNotifyRegister(callback, registration, argument);
}

void CharSessionRxNotifyCancel(charSessionT *session, svrHandleT registration)
{
    if (IsUart(session))
        UartIfaceRxNotifyCancel(registration);
}

void CharSessionHandleNotifyCancel(charSessionT *session, svrHandleT registration)
{
    if (IsUart(session))
        UartIfaceHandleNotifyCancel(registration);
}
