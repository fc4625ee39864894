// The request readers' calls between their own files: the request line,
// the header readers bounded by the header block, the parameter readers
// and the parameter list records.
#pragma once

#include <cstdint>

#include "httpint.h"

// Characters a header buffer holds, NUL excluded.
inline constexpr uint32_t HTTP_CONTENT_TYPE_MAX = 79;
inline constexpr uint32_t HTTP_HOST_MAX = HTTP_HOST_SIZE - 1;
inline constexpr uint32_t HTTP_REFERER_MAX = HTTP_REFERER_SIZE - 1;
inline constexpr uint32_t HTTP_PATH_MAX = HTTP_PATH_SIZE - 1;
// The multipart boundary with its leading "--", NUL excluded.
inline constexpr uint32_t HTTP_BOUNDARY_MAX = 79;

// Reads the method, the path (no leading "/", no query, at most 254
// characters into a buffer of HTTP_PATH_SIZE) and the version: 0, or 1 for a
// bad request line (the path then empty and the version 0).
uint32_t httpRequestLineRead(utlDtmsgT *message, char *path, uint32_t *method, uint32_t *version);
// The close flag from the Connection header, or from the version when there
// is none (HTTP/1.0 closes, HTTP/1.1 keeps). Returns 0.
uint32_t httpConnectionHeaderRead(utlDtmsgT *message, uint32_t version, uint32_t *closeFlag);

// A reader just past the blank line that ends the header block (CR and LF
// bytes before the request line are no part of it), or at the end of the
// message when it has none. *found says which. The caller frees it.
utlDtmsgReaderT *httpHeaderEndGet(utlDtmsgT *message, uint32_t *found);
// Copies the value of the header (name with its CR LF in front, e.g.
// "\r\nHost:"; blanks after it skipped) into buffer, up to CR, at most max
// characters, and stopping at stop when it is not 0; NUL-terminated.
// 1 when the header is in the header block, else 0 (buffer empty).
uint32_t httpHeaderValueRead(utlDtmsgT *message, const char *name, char *buffer, uint32_t max, uint8_t stop);
// As httpHeaderValueRead, with the header block's end from httpHeaderEndGet
// already at hand, so that a caller reading several headers finds it once.
uint32_t httpHeaderValueReadBefore(utlDtmsgT *message, const utlDtmsgReaderT *end, const char *name, char *buffer,
                                   uint32_t max, uint8_t stop);
// httpContentLengthRead and httpRequestChunked with the header block's end at hand.
uint32_t httpContentLengthReadBefore(utlDtmsgT *message, const utlDtmsgReaderT *end);
uint32_t httpRequestChunkedBefore(utlDtmsgT *message, const utlDtmsgReaderT *end);

// The single-header readers; each buffer has room for its maximum and a NUL.
void httpContentTypeRead(utlDtmsgT *message, char *buffer);
void httpHostRead(utlDtmsgT *message, char *buffer);
void httpRefererRead(utlDtmsgT *message, char *buffer);
// HTTP_BROWSER_MSIE when "MSIE" occurs anywhere in the request, else HTTP_BROWSER_OTHER.
uint32_t httpBrowserKindGet(utlDtmsgT *message);

// Parameter lists. A new empty list (its values message made), or none
// when no record can be had; and its release with every parameter.
httpParamListT *httpParamListNew();
void httpParamListFree(httpParamListT *list);
// The most parameters a request's list holds: the parse stops there.
inline constexpr uint32_t HTTP_PARAMS_MAX = 256;
// Appends a parameter of the kind and name whose value is the valueLength
// bytes of the list's values from offset; data as the parameter's own.
void httpParamAppend(httpParamListT *list, uint32_t kind, const char *name, uint32_t offset, uint32_t valueLength,
                     utlDtmsgT *data);

// Reads a name up to the separator or the end byte (the one it stopped at
// consumed), at most 29 characters kept and the rest skipped; decoded when
// decode is 1. 1 when it stopped at the end byte or the end of the message.
uint32_t httpParamNameRead(utlDtmsgReaderT *reader, char *name, uint8_t separator, uint8_t end, uint32_t decode);
// Appends a value read up to the separator or the end byte to the list's
// values (decoded when decode is 1); *offset and *length say where it is
// there. 1 when it stopped at the end byte or the end of the message.
uint32_t httpParamValueRead(utlDtmsgReaderT *reader, httpParamListT *list, uint32_t *offset, uint32_t *length,
                            uint8_t separator, uint8_t end, uint32_t decode);
// The pairs name=value&... up to the end byte, appended to the list (at
// most HTTP_PARAMS_MAX).
void httpUrlParamsParse(utlDtmsgReaderT *reader, httpParamListT *list, uint8_t end);
// The parts of a multipart form whose body the reader stands at, within
// contentLength bytes, appended to the list (at most HTTP_PARAMS_MAX).
void httpMultipartParse(utlDtmsgReaderT *reader, uint32_t contentLength, const char *boundary,
                        httpParamListT *list);
// The boundary ("--" and the Content-Type's boundary parameter, at most 79
// characters) into a buffer of HTTP_BOUNDARY_MAX + 1; empty when none.
void httpBoundaryGet(const char *contentType, char *boundary);
// The parameters of a GET (its query) or a POST (a url-encoded or
// multipart body); none for any other method.
httpParamListT *httpParamsParse(utlDtmsgT *message, uint32_t method);
// Copies the Content-Length bytes after the blank line and the CR LF after
// them into the body: 0, or 1 when the request holds fewer bytes or no
// blank line, or a bad Content-Length.
uint32_t httpBodyCopy(utlDtmsgT *message, utlDtmsgT *body);
