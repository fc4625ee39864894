// The loader's own state, shared by its files: the request records, the
// transfer engine's state, the work bits, the data queue and the operations
// the loader's files call on one another. Other modules include loader.h.
#pragma once

#include <cstdint>

#include "httpclnt.h"
#include "loader.h"
#include "loader_msg.h"
#include "loader_text.h"
#include "loader_transfer.h"
#include "shim_file.h"
#include "utlmsg.h"
#include "utlqueue.h"
#include "utltimer.h"

struct ipDnsRequestT;
struct ipDnsResultT;
struct ldapRequestParamsT;
struct ldapResultInfoT;
struct switchPktT;
struct tftpEventT;
struct tftpStartParamsT;

// Transfer methods (loaderMethodT).
inline constexpr uint32_t LOADER_METHOD_TFTP = 1;
inline constexpr uint32_t LOADER_METHOD_NONE = 2;
inline constexpr uint32_t LOADER_METHOD_ZMODEM = 3;
inline constexpr uint32_t LOADER_METHOD_HTTP = 4;
inline constexpr uint32_t LOADER_METHOD_LDAP = 5;
inline constexpr uint32_t LOADER_METHOD_HTTPS = 6;
inline constexpr uint32_t LOADER_METHOD_CFLASH = 7;
inline constexpr uint32_t LOADER_METHOD_SCP = 8;

// Destinations (LOADER_DEVICE_NVS 1 and LOADER_DEVICE_FLASH 2 of
// loader_transfer.h are the same numbers); 3 is ZMODEM's end without a
// message, which no start sets.
inline constexpr uint32_t LOADER_DEST_NVS = LOADER_DEVICE_NVS;
inline constexpr uint32_t LOADER_DEST_FLASH = LOADER_DEVICE_FLASH;
inline constexpr uint32_t LOADER_DEST_SILENT = 3;

// LDAP attributes (loaderLdapAttributeT).
inline constexpr uint32_t LOADER_LDAP_CERT = 0;
inline constexpr uint32_t LOADER_LDAP_CRL = 1;
inline constexpr uint32_t LOADER_LDAP_CACERT = 2;
inline constexpr uint32_t LOADER_LDAP_AUTHRL = 3;
inline constexpr uint32_t LOADER_LDAP_DELTACRL = 4;
inline constexpr uint32_t LOADER_LDAP_XCERTPAIR = 5;

inline constexpr uint32_t LOADER_ASYN_NONE = 128;
inline constexpr uint32_t LOADER_KEY_ID_NONE = 0xFFFFFFFF;
inline constexpr uint32_t LOADER_PROXY_PORT_DEFAULT = 80;
inline constexpr uint32_t LOADER_HTTP_PORT = 80;
inline constexpr uint32_t LOADER_HTTPS_PORT = 443;
inline constexpr uint32_t LOADER_LDAP_PORT = 389;
// Seconds of delay above which LOAD warns (message 277).
inline constexpr uint32_t LOADER_DELAY_WARN = 120;

// Text fields of a request record: the sizes hold the text and its NUL.
inline constexpr uint32_t LOADER_HOST_SIZE = 44;         // at most 40 characters
inline constexpr uint32_t LOADER_HOST_MAX = 40;
inline constexpr uint32_t LOADER_FILE_SIZE = 257;        // at most 256 characters
inline constexpr uint32_t LOADER_FILE_MAX = 256;
inline constexpr uint32_t LOADER_DEST_FILE_SIZE = 40;    // at most 39 characters
inline constexpr uint32_t LOADER_DEST_FILE_MAX = 39;
inline constexpr uint32_t LOADER_PATH_SIZE = 140;        // the HTTP request path
inline constexpr uint32_t LOADER_USER_SIZE = 61;         // user name and password, at most 60
inline constexpr uint32_t LOADER_USER_MAX = 60;
inline constexpr uint32_t LOADER_BASE_OBJECT_SIZE = 129; // at most 127 characters
inline constexpr uint32_t LOADER_BASE_OBJECT_MAX = 127;

// One request: the defaults (SET LOADER) or the current load (LOAD,
// UPLOAD, SNMP, the GUI's update check).
struct loaderRequestT {
    uint32_t serverIpv4;              // host order, 0 none
    uint8_t serverIpv6[16];           // all zero: none
    uint8_t serverIsIpv6;             // the IPv6 address is the server
    char serverName[LOADER_HOST_SIZE];
    uint32_t proxyIpv4;
    char proxyName[LOADER_HOST_SIZE];
    uint32_t delay;                   // seconds before the transfer starts
    uint32_t destination;             // LOADER_DEST_*
    uint32_t asynPort;                // LOADER_ASYN_NONE: none
    uint32_t port;                    // defaults: the HTTP proxy port; current load: the HTTP TCP port
    uint32_t method;                  // LOADER_METHOD_*
    char file[LOADER_FILE_SIZE];      // source name (upload: the remote name)
    char destFile[LOADER_DEST_FILE_SIZE];  // destination name (upload: the local name)
    char requestPath[LOADER_PATH_SIZE];    // current load: the path or URL of the HTTP request
    char userName[LOADER_USER_SIZE];
    char password[LOADER_USER_SIZE];
    char baseObject[LOADER_BASE_OBJECT_SIZE];
    uint32_t ldapAttribute;           // LOADER_LDAP_*
    uint32_t serverPort;              // HTTP or LDAP server port, 0 the method's default
    uint32_t keyId;                   // SCP RSA key, LOADER_KEY_ID_NONE none
};

// Status (loaderStatusT).
using loaderStatusT = uint16_t;
inline constexpr loaderStatusT LOADER_STATUS_IDLE = 0;
inline constexpr loaderStatusT LOADER_STATUS_WAITING = 1;
inline constexpr loaderStatusT LOADER_STATUS_LOADING = 2;
inline constexpr loaderStatusT LOADER_STATUS_COMPLETE = 3;
inline constexpr loaderStatusT LOADER_STATUS_ABORTED = 4;

// Bits of the work word loaderWork_g.
inline constexpr uint32_t LOADER_WORK_LINE = 0x1;         // installer: build and process one line
inline constexpr uint32_t LOADER_WORK_ACK = 0x2;          // acknowledge one TFTP block
inline constexpr uint32_t LOADER_WORK_SEGMENT = 0x4;      // installer: a new code segment begins
inline constexpr uint32_t LOADER_WORK_TRAILER = 0x8;      // installer: write the trailer word
inline constexpr uint32_t LOADER_WORK_HEADER = 0x10;      // installer: write the image header
inline constexpr uint32_t LOADER_WORK_START = 0x20;       // the delay expired: start the load
inline constexpr uint32_t LOADER_WORK_FINISH = 0x40;      // installer: finish the destination
inline constexpr uint32_t LOADER_WORK_COMPLETE = 0x80;    // installer: the load is complete
inline constexpr uint32_t LOADER_WORK_PAD = 0x100;        // installer: pad to 4 bytes
inline constexpr uint32_t LOADER_WORK_SILENT_DONE = 0x200; // ZMODEM to destination 3 ended well
inline constexpr uint32_t LOADER_WORK_SEND = 0x400;       // TFTP upload: send the next block
inline constexpr uint32_t LOADER_WORK_FAIL = 0x800;       // a callback stored a failure
inline constexpr uint32_t LOADER_WORK_STOP = 0x1000;      // ZMODEM's end delay expired

// Raises and clears bits of the work word.
inline void loaderWorkSet(uint32_t bits)
{
    loaderWork_g = loaderWork_g | bits;
}
inline void loaderWorkClear(uint32_t bits)
{
    loaderWork_g = loaderWork_g & ~bits;
}

// A received piece of data: one pool buffer holding the queue links, the
// pool's chain word (null), the data's place and length, the last flag and
// the data. The installer takes data from `data` on and moves it forward.
struct loaderChunkT {
    utlQueueT link;
    void *chain;
    uint8_t *data;
    uint16_t length;
    uint8_t last;
    uint8_t spare;
    uint8_t bytes[1];
};
// Bytes one chunk holds.
uint32_t loaderChunkCapacity();
// TFTP blocks that may wait in the queue before acknowledgements are held
// back.
inline constexpr uint32_t LOADER_QUEUE_BLOCKS_MAX = 32;

// The messages a transfer reports, as stored: number (0 none), severity
// and three arguments in the order of the text's conversions (a text as
// its pointer); `text` is the message formatted when it was stored, so a
// text argument need not outlive the report.
inline constexpr uint32_t LOADER_MSG_TEXT_SIZE = 300;
struct loaderMessageT {
    uint32_t number;
    uint32_t severity;
    uintptr_t a1;
    uintptr_t a2;
    uintptr_t a3;
    char text[LOADER_MSG_TEXT_SIZE];
};

// The requester callback of the GUI's HTTP entry: (1, 0) after a complete
// load, (0, the HTTP failure code) after a failed one.
using loaderRequesterCallbackT = void (*)(uint32_t success, uint32_t code);

// The engine's state, one per unit.
struct loaderStateT {
    loaderRequestT defaults;
    loaderRequestT current;
    loaderStatusT status;
    uint8_t upload;          // the transfer is an upload
    uint8_t asynTransfer;    // ZMODEM holds an asyn port for it
    uint8_t directWrite;     // data go straight into `file`, else through the installer
    uint8_t countingOff;     // the GUI's entry: byte count and expected size not updated
    uint32_t requesterHandle;
    loaderRequesterCallbackT requesterCallback;
    loaderMessageT last;     // the last message reported
    loaderMessageT stored;   // a failure stored by a callback (work bits 0x800 and 0x1000)
    uint32_t byteCount;      // bytes received; for text-form files the write position
    uint32_t expectedSize;   // HTTP Content-Length or the SIZE line
    uint32_t fileTypeResult; // fileNameTypeGet's result for the destination path (0 taken)
    uint32_t fileType;
    uint32_t fileText;       // the type's attribute (text flag)
    utlQueueT queue;         // loaderChunkT, oldest first
    uint32_t queueCount;
    fileDescT *file;         // destination (load) or source (upload)
    uint8_t fileWriting;     // `file` was opened for writing
    httpClientSessionT *httpSession;
    uint32_t httpFailure;
    uint32_t ldapSession;
    uint32_t ldapResult;
    uint32_t dnsLookup;      // the handle of the name look-up in progress, 0 none
    int32_t tftpSession;     // -1 none
    uint32_t acksDue;
    uint32_t acksHeld;
    uint32_t lastBlockLength;  // of the last upload block sent
    utlTimerT delayTimer;      // tick queue 1, loaderDelayExpired
    loaderTransferT scp;       // the record SSH's SCP client works on
    // The destination path of the transfer ("%s:%s"), kept for the
    // messages that name it after the start has returned.
    char path[FILE_NAME_MAX + 1];
};
extern loaderStateT loader_g;

// ------------------------------------------------------------ the engine

// The requester of the load a command or the MIB starts: its output
// handle, no GUI callback and the byte count on.
void loaderRequesterSet(uint32_t handle);
// Starts the current load by its method (the start delay has passed).
void loaderLoadStart();
// Starts the current upload (TFTP or SCP).
void loaderUploadStart();
// Records and prints a message about the transfer (severity
// UTL_MSG_SEVERITY_*) on the requester's handle; number 0 only records.
void loaderReport(uint32_t severity, uint32_t number, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
// Ends the transfer as Aborted and releases all it holds (queue, file,
// destination, HTTP session, asyn port); a nonzero number is reported as
// an Error.
void loaderLoadFail(uint32_t number, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
// Stops the transport (TFTP, LDAP, SCP, ZMODEM), then ends as loaderLoadFail.
void loaderLoadAbort(uint32_t number, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
// Stores a failure for the service to end the transfer with (work bit
// 0x800): for transport callbacks that must not end it on their stack.
void loaderFailStore(uint32_t number, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
// A piece of the file (HTTP, LDAP): written to the open file, or queued
// for the installer; `last` ends the file (data may be null then).
void loaderDataReceive(const uint8_t *data, uint32_t length, uint32_t last);
// The expected size (HTTP Content-Length, SIZE); the byte count restarts
// at 0. Nothing while counting is off.
void loaderExpectedSizeSet(uint32_t size);
// The loader's message for a file shim status: 296, 311, 313 or 271.
uint32_t loaderFileStatusMessage(int32_t status);
// The destination path "%s:%s" (the destination's display name and the
// destination file) into text of FILE_NAME_MAX + 1 bytes.
void loaderDestPathGet(char *text, const loaderRequestT *request);
// True when a name for the unit's file system stays in its volume: not
// empty, no ':' (no second device), no '/' or '\' and not "." or "..".
bool loaderLocalNameSafe(const char *name);
// The destination path of the load into path (as loaderDestPathGet) and
// whether a load may write it: LOADER_DEST_BAD_NAME for a destination file
// that leaves its volume or a path the file shim refuses,
// LOADER_DEST_EXISTS for a file there already (in NVS also one the NVS
// directory lists), LOADER_DEST_BAD_TYPE for a type no load writes.
inline constexpr uint32_t LOADER_DEST_OK = 0;
inline constexpr uint32_t LOADER_DEST_BAD_NAME = 1;
inline constexpr uint32_t LOADER_DEST_EXISTS = 2;
inline constexpr uint32_t LOADER_DEST_BAD_TYPE = 3;
uint32_t loaderDestinationCheck(const loaderRequestT *load, char *path);
// The display name of a destination ("NVS", "Flash", "" for others).
const char *loaderDestName(uint32_t destination);
// Whether the file type (fileNameTypeGet's) goes through the installer.
bool loaderTypeIsRelease(uint32_t type);
// A request record at its initial values.
void loaderRequestInit(loaderRequestT *request);

// ---------------------------------------------------- the data queue

// Copies the data into chunks at the queue's tail (as many as it needs),
// the last one with `last`, counts them and sets LOADER_WORK_LINE. 0, or 1
// when the pool had no buffer (nothing queued).
uint32_t loaderChunkQueue(const uint8_t *data, uint32_t length, uint32_t last);
// Unlinks and frees a used-up chunk, counts it off and releases one held
// TFTP acknowledgement when any is held.
void loaderChunkFree(loaderChunkT *chunk);
// The oldest chunk, or nullptr.
loaderChunkT *loaderChunkFirst();
// Frees every queued chunk; the count becomes 0.
void loaderQueueEmpty();

// ------------------------------------------------------ the transports

// The transports' entry points the engine calls: the clients of this
// image; a test puts stand-ins in their place.
struct loaderTransportsT {
    int32_t (*tftpStart)(const tftpStartParamsT *params);
    int32_t (*tftpReceiveContinue)(uint32_t index);
    int32_t (*tftpSendData)(uint32_t index);
    void (*tftpAbort)(uint32_t index);
    uint32_t (*httpGet)(const char *path, const uint32_t *serverAddress, uint32_t port, const char *userName,
                        const char *password, httpClientCallbackT callback, uint32_t useSsl,
                        httpClientSessionT **session);
    uint32_t (*httpClose)(httpClientSessionT *session);
    uint32_t (*dnsResolve)(const ipDnsRequestT *request);
    uint32_t (*scpStart)(loaderTransferT *transfer);
    void (*scpAbort)(loaderTransferT *transfer);
    uint32_t (*zmStop)(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3);
    uint32_t (*ldapRequest)(uint32_t *requestId, uint32_t schema, uint32_t operation,
                            const ldapRequestParamsT *params, void (*callback)(ldapResultInfoT *info));
    uint32_t (*ldapAbandon)(uint32_t requestId);
};
extern loaderTransportsT loaderTransports_g;
extern const loaderTransportsT loaderTransportsReal_g;

// Looks the current load's server name up (IP_DNS_TYPE_A or _AAAA) with
// the callback: 1 accepted, 0 refused.
uint32_t loaderNameResolve(void (*callback)(const ipDnsResultT *result), uint16_t queryType);
// 1 when the request's server is an IPv6 address (flag set, address not all zero).
uint32_t loaderServerIpv6Set(const loaderRequestT &request);
// 1 when the request names its server by an IPv4 or IPv6 address.
uint32_t loaderServerHasAddress(const loaderRequestT &request);
// Looks up the current load's server name for a TFTP transfer (status
// Loading meanwhile); no name server or a look-up that cannot start ends
// the transfer with "TFTP open failed".
void loaderServerResolve(void (*callback)(const ipDnsResultT *result));
// Starts the current load's TFTP session in this direction and mode: 1 when
// it runs (acknowledgement counts cleared), 0 when the client refused.
uint32_t loaderTftpOpen(uint32_t direction, uint32_t mode);
// Drops a device prefix from the last path component of a remote name
// ("dir/flash:a.cfg" becomes "dir/a.cfg").
void loaderRemoteNameStrip(char *name);
// Fills the SCP record from the current load (upload 0 or 1).
void loaderScpFill(uint32_t upload);

// ------------------------------------- callbacks given to the transports

void loaderHttpCallback(httpClientSessionT *session, uint32_t reason, uintptr_t data);
// The LDAP client's entries and end for the load's request (ldapSession).
void loaderLdapCallback(ldapResultInfoT *info);
void loaderTftpCallback(uint32_t index, const tftpEventT *event);
void loaderDnsLoadCallback(const ipDnsResultT *result);
void loaderDnsUploadCallback(const ipDnsResultT *result);
// Method NONE: the asyn port's unedited input while typed text is loaded.
uint32_t loaderAsynTextInput(uint32_t tty, uint32_t reserved, const switchPktT *chain);
void loaderDelayExpired(uintptr_t argument);
