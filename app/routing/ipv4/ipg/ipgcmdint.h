// The IP commands' display rows and filter settings, shared by the
// interface commands.
#pragma once

#include <cstdint>
#include <span>

#include "cmd.h"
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

// One row of a counter group: column 1, then column 2 (label2 nullptr: the
// row holds one counter).
struct ipgCounterRowT {
    const char *label1;
    uint32_t value1;
    const char *label2;
    uint32_t value2;
};
// The title, then the rows through the counter columns.
void ipgCounterRowsShow(utlPrintHandleT out, const char *title, std::span<const ipgCounterRowT> rows);

// Each filter named (other than NONE) must have entries and be of the kind
// its parameter applies: traffic, policy, priority; false after the message.
bool ipgCmdFiltersValid(const cmdContextT *context);
// The filters given, into a logical interface's configuration.
void ipgCmdFiltersApply(ipIntConfigT *config);
