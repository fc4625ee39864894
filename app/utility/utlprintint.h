// The print engine's own steps, shared by its files.
#pragma once

#include <cstdint>

#include "utlprint.h"

// Delivers a record through its handle's route; every route but the TTY
// route frees the buffer, the TTY route hands it to the TTY layer.
void utlPrintDeliver(utlPrintRecordT *record);

// TRUE once utlPrintInit has run: before that, prints go to the test capture.
extern bool utlPrintRunning_g;
// Appends text to a handle's test capture (before start-up always, once
// running only while capturing is switched on).
void utlPrintCaptureAppend(utlPrintHandleT handle, const char *text, uint32_t length);
bool utlPrintCaptureOn();

// Forgets the unterminated tail the log route keeps (start-up).
void utlPrintLogTailClear();
