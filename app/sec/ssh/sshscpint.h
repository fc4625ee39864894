// The steps of an SCP transfer that the SCP files share, and SCP's own
// numbers and module-wide data. A transfer copies one file over an SSH
// session, the unit being the source (it sends the file) or the sink (it
// receives it), as server of a host's "scp" command or as client of the
// loader.
#pragma once

#include <cstdint>

#include "shim_file.h"
#include "sshint.h"
#include "utlfree.h"

// Options of the server command, one bit per letter.
inline constexpr uint32_t SCP_OPTION_D = 0x01;
inline constexpr uint32_t SCP_OPTION_P = 0x02;
inline constexpr uint32_t SCP_OPTION_R = 0x04;
inline constexpr uint32_t SCP_OPTION_V = 0x08;
inline constexpr uint32_t SCP_OPTION_F = 0x10;
inline constexpr uint32_t SCP_OPTION_T = 0x20;

// Load status of a transfer.
inline constexpr uint32_t SCP_LOAD_NONE = 0;
inline constexpr uint32_t SCP_LOAD_STARTED = 1;
inline constexpr uint32_t SCP_LOAD_IN_PROGRESS = 2;
inline constexpr uint32_t SCP_LOAD_COMPLETED = 3;
inline constexpr uint32_t SCP_LOAD_FAILED = 4;

// Devices of a transfer's file (the file system's numbers).
inline constexpr uint32_t SCP_DEVICE_NONE = 0;
inline constexpr uint32_t SCP_DEVICE_FLASH = 1;
inline constexpr uint32_t SCP_DEVICE_NVS = 2;

// Error numbers of the shared table (sshScpErrorText).
inline constexpr uint32_t SCP_ERR_NONE = 0;
inline constexpr uint32_t SCP_ERR_CLIENT = 1;
inline constexpr uint32_t SCP_ERR_INTERNAL = 2;
inline constexpr uint32_t SCP_ERR_COMMAND = 3;
inline constexpr uint32_t SCP_ERR_NAME = 4;
inline constexpr uint32_t SCP_ERR_PERMISSION = 5;
inline constexpr uint32_t SCP_ERR_NOT_FOUND = 6;
inline constexpr uint32_t SCP_ERR_NOT_UPLOADABLE = 7;
inline constexpr uint32_t SCP_ERR_EXISTS = 8;
inline constexpr uint32_t SCP_ERR_TYPE = 9;
inline constexpr uint32_t SCP_ERR_LOAD_FAILED = 12;
inline constexpr uint32_t SCP_ERR_OPEN = 13;
inline constexpr uint32_t SCP_ERR_READ = 14;
inline constexpr uint32_t SCP_ERR_WRITE = 15;
inline constexpr uint32_t SCP_ERR_SEND = 16;
inline constexpr uint32_t SCP_ERR_BINARY = 20;
inline constexpr uint32_t SCP_ERR_SPACE = 21;
inline constexpr uint32_t SCP_ERR_FLASH_BUSY = 22;
inline constexpr uint32_t SCP_ERR_COUNT = 23;

// Severities of SCP's log records: failures and service changes.
inline constexpr uint32_t SCP_LOG_SEVERITY_FAILURE = 2;
inline constexpr uint32_t SCP_LOG_SEVERITY_SERVICE = 3;

// The longest file name a transfer takes: a longer one is refused, since
// cut it would name another file.
inline constexpr uint32_t SCP_NAME_MAX = 41;
// File bytes in one data message, and the transmit-queue levels a source
// keeps to: nothing is sent while more than SCP_QUEUE_PAUSE buffers wait,
// and the queue is filled to at most SCP_QUEUE_MAX.
inline constexpr uint32_t SCP_DATA_MAX = 1584;
inline constexpr uint32_t SCP_QUEUE_PAUSE = 2;
inline constexpr uint32_t SCP_QUEUE_MAX = 10;
// The loader's reason text kept by the module.
inline constexpr uint32_t SCP_REASON_SIZE = 128;

// The module-wide SCP data.
struct sshScpModuleT {
    uint32_t service;   // 1 when the SCP server service is enabled
    uint32_t preserve;  // 1: send the modification time (client role)
    sshScpCountersT counters;
    utlFreeListT records;
    char reason[SCP_REASON_SIZE];
};
extern sshScpModuleT sshScp_g;

// ---------------------------------------------------------------- sshscp.cpp

// A zeroed record attached to the session (mode SCP); never nullptr.
scpInfoT *sshScpRecordTake(sshSessionT *session);
// Gives the record back and clears the session's link to it.
void sshScpRecordGive(scpInfoT *scp);
// Moves the transfer to a new SCP state.
void sshScpStateSet(scpInfoT *scp, uint32_t state);
// A log record of type SCP with the subtype and severity.
void sshScpLog(uint32_t subtype, uint32_t severity, const char *format, ...);

// ---------------------------------------------------------------- sshscp_parse.cpp

// The result of parsing the text after "scp ": the option bits, and the
// file name (the rest of the text without trailing blanks and line ends,
// cut to FILE_NAME_MAX).
struct scpCommandT {
    uint32_t options;
    char fileName[FILE_NAME_MAX + 1];
};
// Parses the options and the name; 1 when the command is valid ('f' or 't'
// and neither 'r' nor 'd').
uint32_t sshScpCommandParse(const char *text, scpCommandT *command);

// A response of the peer: OK, a warning or error with its text, or other
// bytes (SCP_RESPONSE_OTHER, with the printable text they start with).
inline constexpr uint32_t SCP_RESPONSE_OK = 0;
inline constexpr uint32_t SCP_RESPONSE_WARNING = 1;
inline constexpr uint32_t SCP_RESPONSE_ERROR = 2;
inline constexpr uint32_t SCP_RESPONSE_OTHER = 3;
inline constexpr uint32_t SCP_RESPONSE_TEXT_MAX = 127;
struct scpResponseT {
    uint32_t kind;
    char text[SCP_RESPONSE_TEXT_MAX + 1];
};
// Reads a response from the first byte of the data (length 0 reads as
// other, with an empty text).
void sshScpResponseRead(const uint8_t *data, uint32_t length, scpResponseT *response);
// True for a warning or an error, the responses that end a transfer.
bool sshScpResponseIsRemoteError(const scpResponseT *response);

// ---------------------------------------------------------------- sshscp_file.cpp

// The device of a transfer's name: SCP_DEVICE_FLASH for a plain name or
// one on "flash:", SCP_DEVICE_NVS for "nvs:" when NVS is present, else
// SCP_DEVICE_NONE. A plain name is one file of the device's root: no
// path, no "..", no wildcard, nothing the file system refuses.
uint32_t sshScpDeviceGet(const char *name);
// The file check of a transfer: SCP_ERR_NONE or the error number.
uint32_t sshScpFileCheck(scpInfoT *scp);
// Sink: before the first byte is written, the announced size must fit the
// device's free space and the temporary file must open. SCP_ERR_NONE or
// the error number.
uint32_t sshScpSinkFileOpen(scpInfoT *scp);
// Sink: writes the bytes to the open file; SCP_ERR_NONE or SCP_ERR_WRITE.
uint32_t sshScpSinkFileWrite(scpInfoT *scp, const uint8_t *data, uint32_t length);
// Sink: closes the complete file and gives it its name. SCP_ERR_NONE or
// SCP_ERR_WRITE (the temporary file is then gone). The time of a "T" line
// is kept in the record only: the file server does not set a file's time.
uint32_t sshScpSinkFileFinish(scpInfoT *scp);
// Source: opens the file for reading and takes its size; SCP_ERR_NONE or
// SCP_ERR_OPEN.
uint32_t sshScpSourceFileOpen(scpInfoT *scp);
// Source: reads up to `size` bytes into the buffer; SCP_ERR_NONE with the
// count, or SCP_ERR_READ.
uint32_t sshScpSourceFileRead(scpInfoT *scp, uint8_t *buffer, uint32_t size, uint32_t *count);
// Source: the file's time as seconds since 1970, the current time when the
// file's cannot be read.
uint32_t sshScpSourceFileTime(const scpInfoT *scp);
// The open file closed (a complete source or sink) or given up (an
// incomplete sink: its temporary file deleted).
void sshScpFileRelease(scpInfoT *scp);

// ---------------------------------------------------------------- sshscp_msg.cpp

// SCP messages as data strings of SSH data messages: STDOUT_DATA from the
// server role, STDIN_DATA from the client role. Each returns 1 when the
// message was handed to the packet layer, 0 when no buffer could be had or
// the send was refused.
uint32_t sshScpSendBytes(scpInfoT *scp, const uint8_t *data, uint32_t length);
uint32_t sshScpSendOk(scpInfoT *scp);
uint32_t sshScpSendText(scpInfoT *scp, const char *format, ...);
// Verbose text, server role with "-v" only, as STDERR_DATA.
void sshScpVerbose(scpInfoT *scp, const char *format, ...);
// The end of a completed transfer: EXITSTATUS 0 from the server role, EOF
// from the client role; 0 when no buffer could be had.
uint32_t sshScpSendEnd(scpInfoT *scp);

// ---------------------------------------------------------------- sink, source

// One received piece (nullptr and 0 at the start): 1 while the transfer
// goes on, 0 when this piece ended it (the session is then being closed).
uint32_t sshScpSink(sshSessionT *session, const uint8_t *data, uint32_t length);
uint32_t sshScpSource(sshSessionT *session, const uint8_t *data, uint32_t length);
// A failure of the sink or the source: local (error number) or remote (the
// peer's response).
void sshScpSinkFail(scpInfoT *scp, uint32_t error, const scpResponseT *remote);
void sshScpSourceFail(scpInfoT *scp, uint32_t error, const scpResponseT *remote);
// ---------------------------------------------------------------- sshscp_loader.cpp

// Sets the load status, mirrored into the loader record (when attached)
// for the values 2, 3 and 4.
void sshScpLoadStatusSet(scpInfoT *scp, uint32_t status);
// Gives the loader record (when attached) the total size or the progress.
void sshScpLoaderTotalSet(scpInfoT *scp, uint32_t total);
void sshScpLoaderProgressSet(scpInfoT *scp, uint32_t done);
// The loader's side of a transfer (client role; nothing without a loader
// record): the end reported with the status before the cleanup and the
// reason, and the server's verbose text printed while SCP debugging is on.
void sshScpLoaderEnd(scpInfoT *scp, uint32_t statusBefore, const char *reason);
void sshScpLoaderStderr(scpInfoT *scp, const uint8_t *data, uint32_t length);

// ---------------------------------------------------------------- sshscp_server.cpp

// Starts the sink or the source for the record's direction (state Init).
uint32_t sshScpTransferStart(scpInfoT *scp);
