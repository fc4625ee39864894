// The TFTP client: one file read from or written to a TFTP server over UDP,
// block by block, flow-controlled by its user through one callback. Up to
// four transfers run at once; everything runs on the main loop's thread.
#pragma once

#include <cstdint>

inline constexpr uint32_t TFTP_SESSION_MAX = 4;
inline constexpr uint32_t TFTP_BLOCK_SIZE = 512;
inline constexpr uint32_t TFTP_FILE_NAME_MAX = 256;
inline constexpr uint16_t TFTP_SERVER_PORT = 69;
// Seconds until a time-out fires, and the time-outs a transfer survives
// after its first reply.
inline constexpr uint32_t TFTP_TIMEOUT_SECONDS = 10;
inline constexpr uint32_t TFTP_RETRIES = 4;

inline constexpr uint32_t TFTP_DIRECTION_READ = 0;   // fetch from the server
inline constexpr uint32_t TFTP_DIRECTION_WRITE = 1;  // send to the server
inline constexpr uint32_t TFTP_MODE_NETASCII = 0;
inline constexpr uint32_t TFTP_MODE_OCTET = 1;

// Kinds of callback record, and the two failures of kind 1.
inline constexpr uint32_t TFTP_EVENT_DATA_REQUEST = 0;
inline constexpr uint32_t TFTP_EVENT_FAILURE = 1;
inline constexpr uint32_t TFTP_EVENT_DATA = 2;
inline constexpr uint32_t TFTP_FAILURE_ERROR = 1;
inline constexpr uint32_t TFTP_FAILURE_TIMEOUT = 2;

// Error codes of the protocol, and the client's own failures: code 8 (the
// UDP port cannot be opened again for the server's transfer id) goes to
// the server as code 0 "Error 08"; a file of more blocks than the 16-bit
// block number counts (a full block 65535 came, so block 65536 would be
// needed) ends as code 0 with TFTP_TEXT_TOO_LARGE.
inline constexpr uint32_t TFTP_ERROR_NOT_DEFINED = 0;
inline constexpr uint32_t TFTP_ERROR_FILE_NOT_FOUND = 1;
inline constexpr uint32_t TFTP_ERROR_ACCESS = 2;
inline constexpr uint32_t TFTP_ERROR_DISK_FULL = 3;
inline constexpr uint32_t TFTP_ERROR_ILLEGAL = 4;
inline constexpr uint32_t TFTP_ERROR_UNKNOWN_ID = 5;
inline constexpr uint32_t TFTP_ERROR_EXISTS = 6;
inline constexpr uint32_t TFTP_ERROR_NO_USER = 7;
inline constexpr uint32_t TFTP_ERROR_LOCAL_REBIND = 8;
inline constexpr const char *TFTP_TEXT_TOO_LARGE = "File too large for TFTP";

// Results of tftpReceiveContinue and tftpSendData.
inline constexpr int32_t TFTP_RESULT_OK = 0;
inline constexpr int32_t TFTP_RESULT_LAST = 4;        // the last block: the session has ended
inline constexpr int32_t TFTP_RESULT_NO_SESSION = 5;

// The record the callback gets; only the fields of its kind have meaning.
// It lives for the call only.
struct tftpEventT {
    uint32_t kind;
    // TFTP_EVENT_DATA_REQUEST (a write's ACK was taken): the user puts up to
    // 512 bytes into writeData and their count into *writeLength and then
    // calls tftpSendData (at once or later), or sets *writeDone when there
    // is nothing more to send (the session then ends on return).
    uint8_t *writeData;
    uint32_t *writeLength;
    uint32_t *writeDone;
    // TFTP_EVENT_FAILURE: TFTP_FAILURE_ERROR with the error code and its
    // NUL-terminated text (the server's, or the client's own), or
    // TFTP_FAILURE_TIMEOUT. The session has ended.
    uint32_t failure;
    uint32_t errorCode;
    const char *errorText;
    // TFTP_EVENT_DATA (a read's next block): 0 to 512 bytes, valid during
    // the call only, and 1 in lastBlock for the final (short) block. The
    // block is acknowledged when the user calls tftpReceiveContinue.
    const uint8_t *data;
    uint32_t dataLength;
    uint32_t lastBlock;
};
// The user's callback: the session index and the record.
using tftpCallbackT = void (*)(uint32_t index, const tftpEventT *event);

// What the user fills for tftpStart (read once by it).
struct tftpStartParamsT {
    uint32_t serverAddress;     // IPv4, host order (ipv6 0)
    uint8_t ipv6;               // nonzero: a transfer over IPv6
    uint8_t serverAddress6[16]; // used when ipv6 is set
    uint32_t direction;         // TFTP_DIRECTION_READ or TFTP_DIRECTION_WRITE
    const char *fileName;       // 1 to 256 characters, NUL-terminated
    uint32_t mode;              // TFTP_MODE_OCTET or TFTP_MODE_NETASCII
    tftpCallbackT callback;
};

// Empties the session table. Called once at start-up by the loader.
uint32_t tftpInit();
// Starts a transfer: sends the read or write request to port 69 of the
// server. The session index 0..3, or -1 when the parameters are refused,
// all four sessions run, the UDP port cannot be opened or the request
// cannot be sent (no callback follows). There is no IPv6 UDP layer in this
// image: a start with the IPv6 flag set gives -1 (the loader refuses an
// IPv6 server before, with the IPv6 module's message).
int32_t tftpStart(const tftpStartParamsT *params);
// The user has consumed the block it was given: sends its ACK.
// TFTP_RESULT_OK when the transfer goes on (also when no block is held),
// TFTP_RESULT_LAST when that was the last block (the session has ended),
// TFTP_RESULT_NO_SESSION when there is no such session.
int32_t tftpReceiveContinue(uint32_t index);
// The user has put the next block into the write data buffer: sends it.
// TFTP_RESULT_OK (nothing is sent unless data was asked for), or
// TFTP_RESULT_NO_SESSION.
int32_t tftpSendData(uint32_t index);
// Sends ERROR 0 "User process aborted" and ends the session without a
// callback; nothing when there is no such session.
void tftpAbort(uint32_t index);
// The one-second tick of the time-outs (the 100 ms tick calls it on every
// tenth tick).
void tftpSecondTick();

// The IPv4 UDP layer's receive entry for the sessions' ports (an
// ipUdpReceiveT): 1 when a session took the datagram, else 0.
uint32_t tftpIpReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
// Sessions in use (for the displays and tests).
uint32_t tftpSessionCountGet();
