// The finger request's connection: the query sent as TCP takes it, the
// server's answer printed as it arrives as long as it is text, and the
// connection's end: refused, closed after the answer, or failed.
#include "fingint.h"
#include "utlprint.h"

namespace {

// The answer text of one read, NUL-terminated.
char answer_f[FINGER_RX_MAX + 1];

// Printable characters, tab, line feed and carriage return.
bool text_f(uint8_t octet)
{
    return (octet >= 0x20 && octet <= 0x7e) || octet == '\t' || octet == '\n' || octet == '\r';
}

uint32_t server_f(const tcpTcbT *tcb)
{
    return tcb->tcpConnRemAddress;
}

// The server answered the connection request with a reset.
void refused_f(fingerRequestT *request, const tcpTcbT *tcb)
{
    utlPrint(request->handle, "\r\nConnection refused.\r\n");
    utlPrintFlush();
    fingerLog(FINGER_LOG_FAULT, server_f(tcb), "Finger request denied by %I");
}

}  // namespace

void fingerTcpReceive(tcpTcbT *tcb)
{
    fingerRequestT *request = fingerRequestOf(tcb->userData);
    if (request == nullptr) {
        TCP_Close(tcb);
        return;
    }
    for (;;) {
        const int32_t n = TCP_ReceiveData(tcb, reinterpret_cast<uint8_t *>(answer_f), FINGER_RX_MAX, nullptr);
        if (n <= 0)
            return;
        const auto length = static_cast<uint32_t>(n);
        uint32_t good = 0;
        while (good < length && text_f(static_cast<uint8_t>(answer_f[good])))
            ++good;
        answer_f[good] = '\0';
        if (good == length) {
            utlPrintString(request->handle, answer_f);
            continue;
        }
        utlPrint(request->handle, "\r\n");
        utlPrintString(request->handle, answer_f);
        utlPrintFlush();
        fingerLog(FINGER_LOG_FAULT, server_f(tcb), "Received invalid or bad ASCII codes from %I");
        fingerRequestEnd(request);
        return;
    }
}

void fingerTcpTransmitReady(tcpTcbT *tcb)
{
    fingerRequestT *request = fingerRequestOf(tcb->userData);
    if (request == nullptr || request->queryLeft == 0)
        return;
    const int32_t n = TCP_SendData(tcb, reinterpret_cast<const uint8_t *>(request->query + request->queryOffset),
                                   request->queryLeft, 0);
    if (n <= 0)
        return;
    request->queryOffset += static_cast<uint32_t>(n);
    request->queryLeft -= static_cast<uint32_t>(n);
}

void fingerTcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    fingerRequestT *request = fingerRequestOf(tcb->userData);
    if (request == nullptr)
        return;
    switch (newState) {
    case TCP_STATE_CLOSE_WAIT:
        // The server has said all it has to say: the rest of the answer is
        // read before the connection closes.
        fingerTcpReceive(tcb);
        if (fingerRequestOf(tcb->userData) != nullptr)
            TCP_Close(tcb);
        return;
    case TCP_STATE_CLOSED:
        if (oldState == TCP_STATE_SYN_SENT) {
            if (tcb->closeReason == TCP_REASON_RESET || tcb->closeReason == TCP_REASON_REFUSED)
                refused_f(request, tcb);
            else
                utlPrint(request->handle, "\r\n%s", FINGER_STATUS_ABORTED);
        } else if (tcb->closeReason == 0) {
            fingerLog(FINGER_LOG_REPLY, server_f(tcb), "Finger request reply successfully received from %I");
        }
        fingerRequestEnd(request);
        return;
    case TCP_STATE_FREE:
        // Freed without a close report: nothing is left to let go of.
        request->tcb = nullptr;
        fingerRequestEnd(request);
        return;
    default:
        return;
    }
}
