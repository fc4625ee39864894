// Status codes: the reason phrase of each code the server answers with,
// and the code of a response the HTTP client received.
#include "httpint.h"

namespace {

struct statusTextT {
    uint32_t status;
    const char *text;
};

// Reason phrases of status lines, error page titles and log texts.
constexpr statusTextT STATUS_TEXTS[] = {
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {304, "Not Modified"},
    {400, "Bad Request"},
    {401, "Unauthorised"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {408, "Request Timeout"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Service Unavailable"},
    {526, "Internal dns Error"},
};
constexpr char STATUS_UNKNOWN[] = "Unknown status";

constexpr char STATUS_LINE_START[] = "HTTP/1.";
constexpr uint32_t STATUS_DIGITS_MAX = 9;

}  // namespace

const char *httpStatusText(uint32_t status)
{
    for (const statusTextT &entry : STATUS_TEXTS)
        if (entry.status == status)
            return entry.text;
    return STATUS_UNKNOWN;
}

uint32_t httpStatusCodeRead(utlDtmsgT *message, const utlDtmsgReaderT *end)
{
    if (end != nullptr && end->message != message)
        return 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    if (reader == nullptr)
        return 0;
    uint32_t status = 0;
    // The version's digit follows the text found.
    if (utlDtmsgStringFind(reader, STATUS_LINE_START, 1, end, 0) == 1 && httpReaderLeftBefore(reader, end) > 0) {
        utlDtmsgSkip(reader, 1);
        while (httpReaderLeftBefore(reader, end) > 0) {
            if (utlDtmsgByteGet(reader) != ' ') {
                utlDtmsgUnget(reader, 1);
                break;
            }
        }
        for (uint32_t digits = 0; digits < STATUS_DIGITS_MAX && httpReaderLeftBefore(reader, end) > 0; ++digits) {
            const uint8_t byte = utlDtmsgByteGet(reader);
            if (byte < '0' || byte > '9')
                break;
            status = status * 10 + (byte - '0');
        }
    }
    utlDtmsgReaderFree(reader);
    return status;
}
