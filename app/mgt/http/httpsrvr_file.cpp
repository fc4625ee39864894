// The HTTP server's file store: the content type of a file by its ending,
// and a file's content as the body of a 200 response (a large one streamed
// piece by piece). Every file is read in binary mode, so that it is served
// byte for byte whatever its type; the binary types of the table also
// carry an Expires header.
#include <cstring>

#include "httpint.h"
#include "httpsrvrint.h"
#include "shim_file.h"
#include "sysmod.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t ENDING_LENGTH = 3;
constexpr httpFileTypeT FILE_TYPES[] = {
    {"gif", "image/gif", 1},          {"jpg", "image/jpeg", 1},     {"rez", "vek/release", 1},
    {"paz", "vek/patch", 1},          {"htm", "text/html", 0},      {"txt", "text/plain", 0},
    {"cfg", "vek/configuration", 0},  {"scp", "vek/script", 0},
};
constexpr httpFileTypeT FILE_TYPE_OTHER = {"", "text/plain", 0};


// The file's body for the session: the whole file, or for a larger one
// its first piece with the rest streamed; none when it cannot be read, with
// the status to answer in *status. The open is the existence test: a file
// that is not there is not found.
utlDtmsgT *bodyRead_f(httpServerSessionT *session, const char *name, uint32_t *status)
{
    fileDescT *file = nullptr;
    *status = 500;
    const int32_t opened = fileOpen(name, FILE_OPEN_BINARY | FILE_OPEN_READ, &file, HTTP_MODULE_ID);
    if (opened == FILE_NOT_FOUND || opened == FILE_BAD_NAME || opened == FILE_NO_DEVICE) {
        *status = 404;
        return nullptr;
    }
    if (opened != FILE_OK) {
        httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_GETFAIL, HTTP_LOG_SEVERITY_FAIL, "Failed to open file");
        return nullptr;
    }
    const uint32_t size = fileSizeGet(file);
    utlDtmsgT *body = nullptr;
    if (size > HTTP_FILE_PIECE) {
        body = httpServerFilePieceRead(file, 0, HTTP_FILE_PIECE);
        if (body != nullptr) {
            httpServerFileStreamStart(session, file, HTTP_FILE_PIECE, size - HTTP_FILE_PIECE);
            return body;
        }
    } else {
        // From where the open left it: no seek to ask the file server for.
        body = httpServerFileReadCheck(utlDtmsgFileReadAll(utlDtmsgCreate(), file), size);
    }
    httpServerFileClose(file);
    if (body != nullptr)
        *status = 200;
    return body;
}

}  // namespace

const httpFileTypeT *httpServerFileTypeGet(const char *name)
{
    const size_t length = std::strlen(name);
    if (length < ENDING_LENGTH)
        return &FILE_TYPE_OTHER;
    for (const httpFileTypeT &type : FILE_TYPES) {
        if (std::memcmp(name + length - ENDING_LENGTH, type.ending, ENDING_LENGTH) == 0)
            return &type;
    }
    return &FILE_TYPE_OTHER;
}

void httpServerFileServe(httpRequestT *request, const char *name)
{
    uint32_t status = 0;
    utlDtmsgT *body = bodyRead_f(request->session, name, &status);
    httpResponseT *response = body != nullptr ? httpResponseNew() : nullptr;
    if (response == nullptr) {
        if (body != nullptr) {
            httpServerFileStreamEnd(request->session);
            utlDtmsgFree(body);
        }
        httpServerErrorSend(status == 200 ? 500 : status, request->session);
        return;
    }
    const httpFileTypeT *type = httpServerFileTypeGet(name);
    response->status = 200;
    response->body = body;
    response->request = request;
    std::strncpy(response->contentType, type->contentType, HTTP_CONTENT_TYPE_SIZE - 1);
    response->expires = type->binary;
    httpServerResponseSend(response);
}
