// ZMODEM over an asynchronous port: the loader receives files into flash
// or NVS and sends one file, with the port taken from its terminal session
// for the time of the transfer and given back at its end.
#pragma once

#include <cstdint>

#include "utlprint.h"

struct switchPktT;

// Longest file name a session keeps (the name field holds it and a NUL).
inline constexpr uint32_t ZM_NAME_MAX = 39;

// Creates the ZMODEM timer queue and the empty session queue; the loader's
// initialiser calls it once. Returns 0.
uint32_t zmInit();

// Starts receiving files on asynchronous port `asynPort` into the device
// named by `destinationDisplayName` ("Flash" or "NVS"); reports go to
// `handle`. The loader has already made zmInputHandler the port's input
// handler. Returns 0 when the session runs, 1 when it could not start (no
// terminal session on the port, no pool buffer): nothing was sent and the
// caller gives the port back.
uint32_t zmReceiveStart(utlPrintHandleT handle, uint32_t asynPort, const char *destinationDisplayName);

// Starts sending the local file `localName` on port `asynPort`, offered as
// `remoteName` (its part after the last ':', in lower case); each name at
// most ZM_NAME_MAX characters. Returns 0 when the session runs, 1 when it
// could not start (as above), or failed at once with 292 reported for a
// missing or unreadable file (the port then given back).
uint32_t zmSendStart(utlPrintHandleT handle, uint32_t asynPort, const char *localName, const char *remoteName);

// The loader's abort of the transfer on its port, in two calls: the first
// cancels the peer, cleans up the loader's transfer, reports message
// `number` (Error) with up to three arguments and starts a 2 s end delay;
// the call after the delay gives the port back with its prompt and frees
// the session. Nothing happens without a session or while the delay runs.
// Returns 0.
uint32_t zmStop(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3);

// The port's input handler while a transfer runs (the terminal layer's
// unedited-input routine): the received chain is parsed byte by byte;
// the terminal layer frees it. Returns 0.
uint32_t zmInputHandler(uint32_t tty, uint32_t reserved, const switchPktT *chain);
