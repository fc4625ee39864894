// Between the HTTP client's files: its states with their trace names, the
// body framings and chunk decoder phases, and the steps one file calls in
// another.
#pragma once

#include <cstdint>

#include "httpclnt.h"
#include "httpint.h"

// Client session states (the session record's owner state word).
inline constexpr uint32_t HTTP_CLT_ST_CLOSED = 0;
inline constexpr uint32_t HTTP_CLT_ST_DNS_LOOKUP = 1;  // nothing enters it
inline constexpr uint32_t HTTP_CLT_ST_OPENING_TCP = 2;
inline constexpr uint32_t HTTP_CLT_ST_SENDING_REQ = 3;
inline constexpr uint32_t HTTP_CLT_ST_RECEIVING_HEADER = 4;
inline constexpr uint32_t HTTP_CLT_ST_RECEIVING_CONTENT = 5;
inline constexpr uint32_t HTTP_CLT_ST_AWAIT_TCP_CLOSE = 6;
inline constexpr uint32_t HTTP_CLT_ST_COUNT = 7;

// The response header is given up when it holds more than this many bytes
// without its blank line.
inline constexpr uint32_t HTTP_CLIENT_HEADER_MAX = 1500;

// How the end of a 200 response's body is known.
inline constexpr uint32_t HTTP_CLIENT_FRAMING_LENGTH = 0;  // Content-Length bytes
inline constexpr uint32_t HTTP_CLIENT_FRAMING_CHUNKED = 1; // the last chunk and the trailer
inline constexpr uint32_t HTTP_CLIENT_FRAMING_CLOSE = 2;   // the connection's close

// The chunk decoder's phases: where in the chunked framing the next byte is.
inline constexpr uint32_t HTTP_CHUNK_SIZE = 0;          // hexadecimal digits of a chunk size
inline constexpr uint32_t HTTP_CHUNK_EXTENSION = 1;     // after the size, up to the line end
inline constexpr uint32_t HTTP_CHUNK_SIZE_LF = 2;       // the LF of the size line
inline constexpr uint32_t HTTP_CHUNK_DATA = 3;          // data bytes of the chunk
inline constexpr uint32_t HTTP_CHUNK_DATA_CR = 4;       // the CR LF after the data
inline constexpr uint32_t HTTP_CHUNK_DATA_LF = 5;
inline constexpr uint32_t HTTP_CHUNK_TRAILER_START = 6; // a trailer line, or the blank line
inline constexpr uint32_t HTTP_CHUNK_TRAILER = 7;       // inside a trailer line
inline constexpr uint32_t HTTP_CHUNK_FINAL_LF = 8;      // the LF of the blank line
inline constexpr uint32_t HTTP_CHUNK_DONE = 9;          // the body is complete; the rest is dropped
// A chunk size has at most this many hexadecimal digits (32 bits).
inline constexpr uint32_t HTTP_CHUNK_DIGITS_MAX = 8;

// Results of the chunk decoder.
inline constexpr uint32_t HTTP_CHUNK_OK = 0;
inline constexpr uint32_t HTTP_CHUNK_BAD = 1;

// ---------------------------------------------------------------- httpclnt.cpp

// Calls the user's callback, when the session has one.
void httpClientReport(httpClientSessionT *client, uint32_t reason, uintptr_t data);
// The event's and the state's names in the STATE trace.
const char *httpClientEventName(uint32_t event);
const char *httpClientStateName(uint32_t state);

// ---------------------------------------------------------------- httpclnt_req.cpp

// Builds the request text into a new message: the GET line, User-Agent,
// Host, Authorization when both credentials are set, "Connection: close"
// and the blank line. None when no message can be had.
utlDtmsgT *httpClientRequestBuild(const httpClientSessionT *client);

// ---------------------------------------------------------------- httpclnt_rx.cpp

// Received data in RECEIVING_HEADER: collects the header and takes it once
// it is complete (the session's received chain is consumed).
void httpClientHandleHeaderBufferRx(httpClientSessionT *client, switchPktT *chain);
// Received data in RECEIVING_CONTENT: delivers the body bytes.
void httpClientHandleContentBufferRx(httpClientSessionT *client, switchPktT *chain);

// ---------------------------------------------------------------- httpclnt_chunk.cpp

// Removes the chunked framing from a chain in place, the decoder's place
// carried in body from one call to the next: each buffer keeps only its
// data bytes, moved to its front, and buffers left empty are freed. *chain
// becomes what is left (none when nothing is). HTTP_CHUNK_OK, or
// HTTP_CHUNK_BAD for a size that is no hexadecimal number of at most eight
// digits or a chunk not followed by CR LF (the chain is then freed).
uint32_t httpClientChunkDecode(httpClientBodyT *body, switchPktT **chain);
