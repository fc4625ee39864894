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
    const uint32_t arrived = bodyStart->place.messageLeft;
    utlDtmsgReaderFree(bodyStart);
    if (found == 0)
        return 0;
    const uint32_t length = httpContentLengthRead(message);
    if (length == HTTP_CONTENT_LENGTH_BAD || httpRequestChunked(message) != 0)
        return 1;
    return arrived >= length ? 1 : 0;
}
