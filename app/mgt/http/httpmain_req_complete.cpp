// Whether the bytes a connection delivered hold a whole request: its header
// block and as many body bytes as its Content-Length says. A request whose
// body cannot be framed (a bad Content-Length, a transfer coding) is whole
// once its header block is there, so that it is read and refused at once.
#include "httpint.h"
#include "httpmain_req.h"

uint32_t httpServerRequestComplete(utlDtmsgT *message)
{
    uint32_t found = 0;
    utlDtmsgReaderT *bodyStart = httpHeaderEndGet(message, &found);
    if (bodyStart == nullptr)
        return 0;
    uint32_t complete = 0;
    if (found != 0) {
        const uint32_t length = httpContentLengthReadBefore(message, bodyStart);
        if (length == HTTP_CONTENT_LENGTH_BAD || httpRequestChunkedBefore(message, bodyStart) != 0)
            complete = 1;
        else
            complete = bodyStart->place.messageLeft >= length ? 1 : 0;
    }
    utlDtmsgReaderFree(bodyStart);
    return complete;
}
