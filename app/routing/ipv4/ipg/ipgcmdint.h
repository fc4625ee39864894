// The IP commands' display rows, shared by the interface commands.
#pragma once

#include <cstdint>

#include "ipgip.h"
#include "utlprint.h"

// Writes the name of a logical interface with "#" when it is not up, cut to
// 12 characters; returns its length.
uint32_t ipIntNameFormat(const ipLogIntT *logInt, char *buffer);
const char *ipIntKindName(const ipIntT *ipInt);
void ipIntHeaderShow(utlPrintHandleT out);
void ipIntCountersHeaderShow(utlPrintHandleT out);
void ipIntRowShow(utlPrintHandleT out, const ipLogIntT *logInt);
// The rows of the local pseudo interface's logical interfaces; number -1: all.
void ipIntLocalRowsShow(utlPrintHandleT out, int32_t number);
void ipIntCountersRowShow(utlPrintHandleT out, const ipLogIntT *logInt);
