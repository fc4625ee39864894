// The HTTP server's own calls between its files: the state machine's
// actions (receive, authorisation, request processing), the file store, the
// response header and the error pages.
#pragma once

#include <cstdint>

#include "httpint.h"
#include "utldate.h"

struct switchPktT;
struct utlDtmsgT;

// ---------------------------------------------------------------- httpsrvr_rx.cpp

// States 1 and 2: the chain's bytes join the receive message; a complete
// request is read and raises KEEUP_REQ_RX / CLOSE_REQ_RX or REQ_BAD.
void httpServerReceiveMsg(httpServerSessionT *session, switchPktT *chain);
// States 3 and 4: a complete request waits on the pipeline list.
void httpServerPipelineReceive(httpServerSessionT *session, switchPktT *chain);
// State 4 after the response went: the oldest pipelined request becomes
// the current one and is read; nothing when none waits.
void httpServerNextPipelined(httpServerSessionT *session);

// ---------------------------------------------------------------- httpsrvr_auth.cpp

// Hands the credentials of the session's request message to the user
// database; AUTH_OK or AUTH_FAILED follows.
void httpServerAuthorise(httpServerSessionT *session);
// Logs and counts the failure and answers 401.
void httpServerAuthFailed(httpServerSessionT *session);
// Counts the success, builds the request record and dispatches it.
void httpServerAuthOk(httpServerSessionT *session);

// ---------------------------------------------------------------- httpsrvr_dispatch.cpp

// Offers the request to the page engine, then to the file store.
void httpServerRequestDispatch(httpRequestT *request);

// ---------------------------------------------------------------- httpsrvr_path.cpp

// Outcomes of httpServerFilePathMake.
inline constexpr uint32_t HTTP_PATH_FILE = 0;     // a volume's file name was made
inline constexpr uint32_t HTTP_PATH_OTHER = 1;    // not a volume path: checked as it stands
inline constexpr uint32_t HTTP_PATH_REFUSED = 2;  // would leave the unit's volumes
// The file name of a request path: "flash/x.htm" gives "flash:x.htm" in
// name (size bytes). A path that names a parent directory, an escape that
// decodes to "/", "\" or ".", a backslash, a second device prefix or an
// absolute host path is refused.
uint32_t httpServerFilePathMake(const char *path, char *name, uint32_t size);

// ---------------------------------------------------------------- httpsrvr_file.cpp

// The content type of a file name by its last three characters, and
// whether it is one of the binary types, whose answers carry an Expires
// header (every file is read in binary mode).
struct httpFileTypeT {
    const char *ending;
    const char *contentType;
    uint32_t binary;  // 1: the response carries an Expires header
};
const httpFileTypeT *httpServerFileTypeGet(const char *name);
// Answers the request with the file's bytes (200), 404 when it is not
// there, or 500 when it cannot be read; a file larger than one piece is
// streamed.
void httpServerFileServe(httpRequestT *request, const char *name);

// ---------------------------------------------------------------- httpsrvr_stream.cpp

struct fileDescT;
// Files larger than this go out in pieces of this size.
inline constexpr uint32_t HTTP_FILE_PIECE = 16384;
// The message read, when it holds count bytes; else frees it and gives
// none (logged).
utlDtmsgT *httpServerFileReadCheck(utlDtmsgT *read, uint32_t count);
// count bytes of the open file from offset as a new message; none (logged)
// when fewer could be read.
utlDtmsgT *httpServerFilePieceRead(fileDescT *file, uint32_t offset, uint32_t count);
// Closes the file, logging a failure.
void httpServerFileClose(fileDescT *file);
// The session's answer goes on with the open file from offset, left bytes,
// once what was given to TCP has gone; the stream owns the file.
void httpServerFileStreamStart(httpServerSessionT *session, fileDescT *file, uint32_t offset, uint32_t left);
// The bytes of the session's streamed file not read yet (0 when none).
uint32_t httpServerFileStreamLeft(const httpServerSessionT *session);
// TCP has taken the session's message: 1 when the next piece of its file
// was sent (or the read failed and the connection closes), 0 when the
// session streams no file.
uint32_t httpServerFileStreamNext(httpServerSessionT *session);
// Forgets the session's stream and closes its file.
void httpServerFileStreamEnd(httpServerSessionT *session);

// ---------------------------------------------------------------- httpsrvr_send.cpp

// Sends the response on the session: the error page for a status of 300 or
// more without a body, the header, the log of a 200; frees the records.
void httpServerResponseSendOn(httpServerSessionT *session, httpResponseT *response);
// The error page of a status of 300 or more, appended to body.
void httpServerErrorPageBuild(uint32_t status, utlDtmsgT *body);

// ---------------------------------------------------------------- httpsrvr_header.cpp

// How the response goes out, beside the record: the request's
// HTTP_VERSION_* (0 when no request line was read), 1 when the server
// closes the connection once it has gone, and the body's whole length.
struct httpResponseFrameT {
    uint32_t version;
    uint32_t closing;
    uint32_t length;
};
// The response header as a new data message.
utlDtmsgT *httpServerResponseBuild(const httpResponseT *response, const httpResponseFrameT *frame);

// ---------------------------------------------------------------- httpsrvr_date.cpp

// "Date: ... GMT\r\n" of the UTC date and time into line (HTTP_DATE_LINE_SIZE).
inline constexpr uint32_t HTTP_DATE_LINE_SIZE = 100;
void httpServerDateLine(const utlDateTimeT *now, char *line);
// "Expires: ... GMT\r\n", one hour after now, into line (HTTP_DATE_LINE_SIZE).
void httpServerExpiresLine(const utlDateTimeT *now, char *line);

// ---------------------------------------------------------------- httpsrvr_ident.cpp

// The realm of the WWW-Authenticate header: the maker's name and the
// unit's model, into realm (HTTP_REALM_SIZE).
inline constexpr uint32_t HTTP_REALM_SIZE = 64;
void httpServerRealmGet(char *realm);
// The running software's version, "major.minor.patch", into text
// (HTTP_VERSION_TEXT_SIZE); "0.0.0" when the software manager cannot tell.
inline constexpr uint32_t HTTP_VERSION_TEXT_SIZE = 30;
void httpServerVersionGet(char *text);
