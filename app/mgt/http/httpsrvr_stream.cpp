// Files larger than one piece go out piece by piece: the answer starts
// with the first piece and the header's whole length, and each time TCP
// has taken what was read, the next piece is read. A large file then holds
// a piece's worth of pool buffers whatever its size, so that downloads in
// parallel cannot empty the pool.
#include <vector>

#include "httpint.h"
#include "httpsrvrint.h"
#include "shim_file.h"
#include "utldtmsg.h"

namespace {

struct streamT {
    httpServerSessionT *session;
    uint32_t number;  // the session's, so that a reused record is not taken for it
    fileDescT *file;
    uint32_t offset;  // of the next piece
    uint32_t left;    // bytes not read yet
};

std::vector<streamT> streams_f;

constexpr char LOG_READ[] = "Failed to read file";
constexpr char LOG_CLOSE[] = "Failed to close file";

std::vector<streamT>::iterator streamOf_f(const httpServerSessionT *session)
{
    for (auto it = streams_f.begin(); it != streams_f.end(); ++it) {
        if (it->session == session && it->number == session->number)
            return it;
    }
    return streams_f.end();
}

void fileLog_f(const char *text)
{
    httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_GETFAIL, HTTP_LOG_SEVERITY_FAIL, text);
}

void streamClose_f(std::vector<streamT>::iterator stream)
{
    httpServerFileClose(stream->file);
    streams_f.erase(stream);
}

}  // namespace

utlDtmsgT *httpServerFileReadCheck(utlDtmsgT *read, uint32_t count)
{
    if (read != nullptr && utlDtmsgLengthGet(read) != count) {
        fileLog_f(LOG_READ);
        utlDtmsgFree(read);
        return nullptr;
    }
    return read;
}

utlDtmsgT *httpServerFilePieceRead(fileDescT *file, uint32_t offset, uint32_t count)
{
    return httpServerFileReadCheck(utlDtmsgFileRead(utlDtmsgCreate(), file, offset, count), count);
}

void httpServerFileClose(fileDescT *file)
{
    if (fileClose(file) != FILE_OK)
        fileLog_f(LOG_CLOSE);
}

void httpServerFileStreamStart(httpServerSessionT *session, fileDescT *file, uint32_t offset, uint32_t left)
{
    httpServerFileStreamEnd(session);
    streams_f.push_back({session, session->number, file, offset, left});
}

uint32_t httpServerFileStreamLeft(const httpServerSessionT *session)
{
    const auto stream = streamOf_f(session);
    return stream == streams_f.end() ? 0 : stream->left;
}

uint32_t httpServerFileStreamNext(httpServerSessionT *session)
{
    const auto stream = streamOf_f(session);
    if (stream == streams_f.end())
        return 0;
    const uint32_t count = stream->left < HTTP_FILE_PIECE ? stream->left : HTTP_FILE_PIECE;
    utlDtmsgT *piece = httpServerFilePieceRead(stream->file, stream->offset, count);
    if (piece == nullptr) {
        // The header promised more than can be sent: the client learns of
        // it by the connection closing short.
        streamClose_f(stream);
        httpServerSessionClose(session);
        return 1;
    }
    stream->offset += count;
    stream->left -= count;
    if (stream->left == 0)
        streamClose_f(stream);
    if (session->responseMessage != nullptr)
        utlDtmsgFree(session->responseMessage);
    session->responseMessage = piece;
    httpServerSessionSend(session);
    return 1;
}

void httpServerFileStreamEnd(httpServerSessionT *session)
{
    const auto stream = streamOf_f(session);
    if (stream != streams_f.end())
        streamClose_f(stream);
}
