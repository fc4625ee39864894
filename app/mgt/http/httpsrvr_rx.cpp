// The HTTP server's receiver: the bytes of a connection collected into
// requests, each complete request cut off at its end (the blank line and
// its Content-Length bytes), so that requests written back to back become
// separate requests answered in order; the 80000-byte bound on a request
// still incomplete; and the pipeline of requests that arrived while one
// was being processed.
#include "httpint.h"
#include "httpmain_req.h"
#include "httpsrvrint.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlpkt.h"

namespace {

constexpr char LOG_BAD[] = "httpServerReceiveMsg - HTTP request bad";
constexpr char LOG_TOO_BIG[] = "httpServerReceiveMsg - HTTP request exceeds safe size";
// Requests held behind the one in hand, at most.
constexpr uint32_t PIPELINE_MAX = 16;
// The receiver ends every request with this, as the readers expect.
constexpr char REQUEST_END[] = "\r\n";

void chainAppend_f(utlDtmsgT *message, switchPktT *chain)
{
    if (chain == nullptr)
        return;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        utlDtmsgBytesPut(message, buffer->data, buffer->length);
    monoAppBufferChainFree(chain);
}

// The bytes of the first request of a complete message: up to the blank
// line and the Content-Length bytes after it, never more than the message.
// The blank line is the one the completeness check found, after any empty
// lines in front of the request.
uint32_t requestLength_f(utlDtmsgT *message)
{
    const uint32_t total = utlDtmsgLengthGet(message);
    uint32_t found = 0;
    utlDtmsgReaderT *reader = httpHeaderEndGet(message, &found);
    uint32_t head = total;
    if (reader != nullptr && found == 1)
        head = total - reader->place.messageLeft;
    const uint32_t body = httpContentLengthReadBefore(message, reader);
    utlDtmsgReaderFree(reader);
    return body > total - head ? total : head + body;
}

// A copy of count bytes of the message from offset.
utlDtmsgT *copyOut_f(utlDtmsgT *message, uint32_t offset, uint32_t count)
{
    utlDtmsgT *copy = utlDtmsgCreate();
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    utlDtmsgSkip(reader, offset);
    utlDtmsgReaderCopyTo(reader, copy, count);
    utlDtmsgReaderFree(reader);
    return copy;
}

// Takes the first request off the session's complete receive message; the
// bytes after it stay there as the start of the next.
utlDtmsgT *requestCut_f(httpServerSessionT *session)
{
    utlDtmsgT *message = session->receiveMessage;
    const uint32_t total = utlDtmsgLengthGet(message);
    const uint32_t length = requestLength_f(message);
    utlDtmsgT *request = message;
    if (length < total) {
        request = copyOut_f(message, 0, length);
        session->receiveMessage = copyOut_f(message, length, total - length);
        utlDtmsgFree(message);
    } else {
        session->receiveMessage = utlDtmsgCreate();
    }
    utlDtmsgStringPut(request, REQUEST_END);
    ++httpServer_g.counters.receivedRequests;
    return request;
}

// The pool bytes a message holds: whole blocks, at least one, however few
// bytes it carries.
uint32_t heldBytes_f(utlDtmsgT *message)
{
    const uint32_t blocks = (utlDtmsgLengthGet(message) + UTL_DTMSG_BLOCK_DATA - 1) / UTL_DTMSG_BLOCK_DATA;
    return (blocks == 0 ? 1 : blocks) * UTL_DTMSG_BLOCK_DATA;
}

// The pool bytes the session holds that wait for their turn: the pipeline
// and the request being received.
uint32_t waitingBytes_f(httpServerSessionT *session)
{
    uint32_t total = heldBytes_f(session->receiveMessage);
    utlListIterT iterator{};
    utlListIterInit(&iterator, session->pipeline);
    while (utlListIterValid(&iterator))
        total += heldBytes_f(reinterpret_cast<utlDtmsgT *>(utlListIterNext(&iterator)));
    return total;
}

// Every further complete request of the receive message joins the
// pipeline. A client that sends requests without reading the answers
// would fill the pool: what waits is held to a few requests and to the
// bound of one request, as is a request still incomplete. Each waiting
// request holds at least a whole block, so tiny ones are counted by the
// blocks they take.
void pipelineCollect_f(httpServerSessionT *session)
{
    uint32_t over = 0;
    while (over == 0 && httpServerRequestComplete(session->receiveMessage) == 1) {
        if (utlListCountGet(session->pipeline) >= PIPELINE_MAX)
            over = 1;
        else
            utlListAdd(session->pipeline, reinterpret_cast<uintptr_t>(requestCut_f(session)));
    }
    if (over == 1 || waitingBytes_f(session) > HTTP_REQUEST_SIZE_MAX) {
        httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, LOG_TOO_BIG);
        httpServerEventPost(session, HTTP_SRV_EV_REQ_BAD);
    }
}

// The session's request message made current: its request line read and
// the matching event raised.
void requestStart_f(httpServerSessionT *session)
{
    if (httpDebugOn(HTTP_DEBUG_MSG) != 0)
        httpRequestDump(session->requestMessage);
    if (httpServerRequestRead(session) == 0) {
        httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, LOG_BAD);
        httpServerEventPost(session, HTTP_SRV_EV_REQ_BAD);
        return;
    }
    httpServerEventPost(session, session->closeFlag == 1 ? HTTP_SRV_EV_CLOSE_REQ_RX : HTTP_SRV_EV_KEEPUP_REQ_RX);
}

void requestMessageSet_f(httpServerSessionT *session, utlDtmsgT *message)
{
    if (session->requestMessage != nullptr)
        utlDtmsgFree(session->requestMessage);
    session->requestMessage = message;
}

}  // namespace

void httpServerReceiveMsg(httpServerSessionT *session, switchPktT *chain)
{
    httpServerSessionTimerRestart(session);
    chainAppend_f(session->receiveMessage, chain);
    if (httpServerRequestComplete(session->receiveMessage) == 0) {
        if (utlDtmsgLengthGet(session->receiveMessage) > HTTP_REQUEST_SIZE_MAX) {
            httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, LOG_TOO_BIG);
            httpServerEventPost(session, HTTP_SRV_EV_REQ_BAD);
        }
        return;
    }
    requestMessageSet_f(session, requestCut_f(session));
    requestStart_f(session);
    pipelineCollect_f(session);
}

void httpServerPipelineReceive(httpServerSessionT *session, switchPktT *chain)
{
    httpServerSessionTimerRestart(session);
    chainAppend_f(session->receiveMessage, chain);
    pipelineCollect_f(session);
}

void httpServerNextPipelined(httpServerSessionT *session)
{
    auto *next = reinterpret_cast<utlDtmsgT *>(utlListRemoveFirst(session->pipeline));
    if (next == nullptr) {
        // An idle kept-alive connection is closed after the no-data time
        // (without an answer) rather than held for ever.
        httpServerSessionTimerRestart(session);
        return;
    }
    requestMessageSet_f(session, next);
    requestStart_f(session);
}
