// The parts of a multipart form: each part's name, and for a file its bare
// file name (the browser's path cut after its last "\", "/" or ":") and its
// content. Names and values of a multipart form are taken as sent: unlike
// url-encoded pairs they carry no percent escapes, so "+" stays "+". Every
// search stays within the body's Content-Length bytes.
#include <cstring>

#include "httpint.h"
#include "httpmain_req.h"
#include "utlstr.h"

namespace {

constexpr char BOUNDARY_PARAM[] = "boundary=";
constexpr char DASHES[] = "--";
constexpr char LINE_END[] = "\r\n";
constexpr char BLANK_LINE[] = "\r\n\r\n";
constexpr char NAME_FIELD[] = "name=\"";
constexpr char FILENAME_FIELD[] = "filename=\"";
// The longest delimiter: CR LF, the boundary and "--".
constexpr uint32_t DELIMITER_SIZE = sizeof LINE_END - 1 + HTTP_BOUNDARY_MAX + sizeof DASHES;
constexpr char LOG_NAME[] = "HTTP Multipart-Form Parsing - Premature end-of-line parsing paramName";
constexpr char LOG_PATH[] = "HTTP Multipart-Form Parsing - Premature end-of-line parsing filePath";
constexpr char LOG_FULL[] = "HTTP Multipart-Form Parsing - Too many parameters";

void logPremature_f(const char *text) { httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, text); }

bool isNameByte_f(uint8_t byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_';
}

// Moves the reader past the next name="..." opening of the part that is not
// the tail of a longer field (filename="): 1, or 0 when the part has none.
uint32_t nameFieldFind_f(utlDtmsgReaderT *reader, const utlDtmsgReaderT *partEnd)
{
    while (utlDtmsgStringFind(reader, NAME_FIELD, 0, partEnd, 0) == 1) {
        utlDtmsgReaderT *before = utlDtmsgReaderCopy(reader);
        const uint32_t back = sizeof NAME_FIELD;  // the field and the byte before it
        const bool standsAlone =
            utlDtmsgUnget(before, back) < back || !isNameByte_f(utlDtmsgByteGet(before));
        utlDtmsgReaderFree(before);
        if (standsAlone)
            return 1;
    }
    return 0;
}

// The bytes from the reader to the closing double quote of a file name:
// *bare is where the bare file name starts. 1, or 0 when a CR (or the end)
// comes first.
uint32_t filePathScan_f(utlDtmsgReaderT *reader, uint32_t *bare)
{
    utlDtmsgReaderT *scan = utlDtmsgReaderCopy(reader);
    *bare = 0;
    uint32_t closed = 0;
    for (uint32_t offset = 0; utlDtmsgReaderAtEnd(scan) == 0; ++offset) {
        const uint8_t byte = utlDtmsgByteGet(scan);
        if (byte == '"') {
            closed = 1;
            break;
        }
        if (byte == '\r')
            break;
        if (byte == '\\' || byte == '/' || byte == ':' || byte == '=')
            *bare = offset + 1;
    }
    utlDtmsgReaderFree(scan);
    return closed;
}

// A reader just past the blank line of the part's headers, or none.
utlDtmsgReaderT *partBodyFind_f(const utlDtmsgReaderT *from, const utlDtmsgReaderT *partEnd)
{
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(from);
    if (utlDtmsgStringFind(reader, BLANK_LINE, 0, partEnd, 0) == 1)
        return reader;
    utlDtmsgReaderFree(reader);
    return nullptr;
}

// One part from partStart (after its boundary line) to partEnd (the CR LF
// before the next boundary): 1 to go on with the next part, 0 when a
// malformed field ends the parse.
uint32_t partParse_f(const utlDtmsgReaderT *partStart, const utlDtmsgReaderT *partEnd, httpParamListT *list)
{
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(partStart);
    uint32_t goOn = 1;
    char name[HTTP_PARAM_NAME_SIZE];
    if (nameFieldFind_f(reader, partEnd) == 0) {
        // A part without a name holds nothing to keep.
    } else if (httpParamNameRead(reader, name, '"', '\r', 0) == 1) {
        logPremature_f(LOG_NAME);
        goOn = 0;
    } else {
        utlDtmsgReaderT *file = utlDtmsgReaderCopy(partStart);
        const uint32_t isFile = utlDtmsgStringFind(file, FILENAME_FIELD, 0, partEnd, 0);
        uint32_t bare = 0;
        if (isFile == 1 && filePathScan_f(file, &bare) == 0) {
            logPremature_f(LOG_PATH);
            goOn = 0;
        } else {
            utlDtmsgReaderT *valueAt = isFile == 1 ? file : reader;
            utlDtmsgReaderT *body = partBodyFind_f(valueAt, partEnd);
            if (body != nullptr) {
                uint32_t offset = 0;
                uint32_t length = 0;
                utlDtmsgT *data = utlDtmsgCreate();
                if (isFile == 1) {
                    utlDtmsgSkip(file, bare);
                    httpParamValueRead(file, list, &offset, &length, '"', '\r', 0);
                    utlDtmsgRangeCopy(body, partEnd, data);
                } else {
                    httpParamValueRead(body, list, &offset, &length, '\r', '\r', 0);
                }
                httpParamAppend(list, isFile == 1 ? HTTP_PARAM_FILE : HTTP_PARAM_VALUE, name, offset, length, data);
                utlDtmsgReaderFree(body);
            }
        }
        utlDtmsgReaderFree(file);
    }
    utlDtmsgReaderFree(reader);
    return goOn;
}

// 1 when the reader, just past a boundary, stands on the "--" that closes
// the form (the reader does not move).
uint32_t closingAt_f(utlDtmsgReaderT *reader)
{
    char next[sizeof DASHES - 1];
    const uint32_t got = utlDtmsgBytesGet(reader, sizeof next, next);
    utlDtmsgUnget(reader, got);
    return got == sizeof next && std::memcmp(next, DASHES, sizeof next) == 0 ? 1 : 0;
}

}  // namespace

void httpBoundaryGet(const char *contentType, char *boundary)
{
    boundary[0] = '\0';
    const char *value = utlStrCaseStr(contentType, BOUNDARY_PARAM);
    if (value == nullptr)
        return;
    value += sizeof BOUNDARY_PARAM - 1;
    const bool quoted = *value == '"';
    if (quoted)
        ++value;
    uint32_t count = sizeof DASHES - 1;
    while (count < HTTP_BOUNDARY_MAX && *value != '\0' &&
           (quoted ? *value != '"' : (*value != ';' && *value != ' ' && *value != '\t')))
        boundary[count++] = *value++;
    if (count == sizeof DASHES - 1)
        return;
    std::memcpy(boundary, DASHES, sizeof DASHES - 1);
    boundary[count] = '\0';
}

void httpMultipartParse(utlDtmsgReaderT *reader, uint32_t contentLength, const char *boundary,
                        httpParamListT *list)
{
    char delimiter[DELIMITER_SIZE];
    std::strcpy(delimiter, LINE_END);
    std::strncat(delimiter, boundary, HTTP_BOUNDARY_MAX);
    utlDtmsgReaderT *contentEnd = utlDtmsgReaderCopy(reader);
    utlDtmsgSkip(contentEnd, contentLength);
    utlDtmsgReaderT *cursor = utlDtmsgReaderCopy(reader);
    // The first boundary may follow a preamble; each later one starts a line.
    uint32_t more = utlDtmsgStringFind(cursor, boundary, 0, contentEnd, 0);
    while (more == 1 && closingAt_f(cursor) == 0 && utlDtmsgStringFind(cursor, LINE_END, 0, contentEnd, 0) == 1) {
        if (utlListCountGet(list->params) >= HTTP_PARAMS_MAX) {
            logPremature_f(LOG_FULL);
            break;
        }
        utlDtmsgReaderT *partEnd = utlDtmsgReaderCopy(cursor);
        if (utlDtmsgStringFind(partEnd, delimiter, 0, contentEnd, 0) == 0) {
            utlDtmsgReaderFree(partEnd);
            break;
        }
        utlDtmsgUnget(partEnd, static_cast<uint32_t>(std::strlen(delimiter)));
        more = partParse_f(cursor, partEnd, list);
        utlDtmsgReaderFree(partEnd);
        if (more == 1)
            more = utlDtmsgStringFind(cursor, delimiter, 0, contentEnd, 0);
    }
    utlDtmsgReaderFree(cursor);
    utlDtmsgReaderFree(contentEnd);
}
