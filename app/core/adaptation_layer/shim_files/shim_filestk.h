// File distribution across the stack: every unit publishes what it holds of
// the monitored files ("FileInfo"), fetches a newer copy of its own boot
// script from another unit ("FileRequest", answered by "FileData"
// fragments of 900 bytes) and takes part in the stack-wide file copy of
// COPY ("FileCopyInfo"). Everything runs on the main loop.
#pragma once

#include <cstdint>

struct fileStkCountersT {
    uint32_t infoSent;
    uint32_t infoReceived;
    uint32_t requestsSent;
    uint32_t requestsReceived;
    uint32_t fragmentsSent;
    uint32_t fragmentsReceived;
    uint32_t copiesDone;
};
extern fileStkCountersT fileStkCounters_g;

// Clears the counters and drops every request and copy in progress.
void fileStkInitialise();
// The stacking module's call: clears as fileStkInitialise does and attaches
// the four record types; FALSE when one would not attach.
bool fileStkTypesAttach();

// A file changed or a board record names it: a monitored file's information
// is published, any other name is left alone.
void fileStkRefreshFileInfo(const char *name);
// Publishes the information record of a local file; TRUE when published.
bool fileStkSendInfo(const char *name);
// TRUE for the file types that are kept equal across the stack ("cfg",
// "rez", "rel", "scp").
bool fileStkIsMonitoredFile(const char *name);
// The CRC-32 of zlib (reflected 0xEDB88320, started at and finished with
// all ones) of a local file into *checksum; FALSE when it cannot be read.
bool fileStkFileChecksum(const char *name, uint32_t *checksum);

// Starts the stack-wide copy of `source` on host `sourceHost` to
// `destination` on every host of the bit map (bit h - 1 for host h), for
// the session `device` (host id in bits 8-15, added when absent). The
// outcome is reported to that session as File messages; FALSE when the
// copy did not start (reported as well).
bool fileStkSendCopyInfo(uint32_t device, const char *source, const char *destination, uint32_t sourceHost,
                         uint32_t destinationHosts);
