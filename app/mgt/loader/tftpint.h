// The TFTP client's sessions as its files share them: the session record,
// the session table and the packet and release steps.
#pragma once

#include <cstdint>

#include "tftp.h"

struct ipUdpPortT;

inline constexpr uint16_t TFTP_OP_RRQ = 1;
inline constexpr uint16_t TFTP_OP_WRQ = 2;
inline constexpr uint16_t TFTP_OP_DATA = 3;
inline constexpr uint16_t TFTP_OP_ACK = 4;
inline constexpr uint16_t TFTP_OP_ERROR = 5;
inline constexpr uint32_t TFTP_HEADER_SIZE = 4;  // opcode and block number or error code
inline constexpr uint32_t TFTP_ERROR_MIN = 5;    // an ERROR holds at least one text byte
inline constexpr const char *TFTP_OWNER = "TFTP";
inline constexpr const char *TFTP_TEXT_ABORTED = "User process aborted";
inline constexpr const char *TFTP_TEXT_CREATION_FAILED = " (file creation failed)";

// A read moves between AWAIT_DATA and DATA_HELD; a write between
// AWAIT_ACK (or AWAIT_WRQ_ACK first) and WRITE_HELD, in which the user has
// been asked for the next block and the client waits for tftpSendData.
enum tftpStateT : uint16_t {
    TFTP_STATE_DATA_HELD = 2,
    TFTP_STATE_AWAIT_DATA = 3,
    TFTP_STATE_AWAIT_WRQ_ACK = 5,
    TFTP_STATE_WRITE_HELD = 6,
    TFTP_STATE_AWAIT_ACK = 7,
};

// One transfer, in a pool buffer of its own.
struct tftpSessionT {
    uint32_t index;
    uint32_t serverAddress;
    tftpCallbackT callback;
    ipUdpPortT *udp;
    uint16_t localPort;
    uint16_t remotePort;        // 69 until the server's first reply, then its transfer id
    uint16_t remotePortFixed;
    uint16_t block;             // the last block received (read), the block being sent (write)
    uint16_t lastAckBlock;      // the block of the last ACK sent (read)
    uint16_t state;             // tftpStateT
    uint16_t direction;
    uint16_t mode;
    uint16_t countdown;         // seconds to the time-out; 0: none running
    uint16_t retries;           // time-outs still allowed once the transfer runs
    uint16_t awaitingFirstReply;
    uint16_t lastBlock;
    char fileName[TFTP_FILE_NAME_MAX + 1];
    uint8_t *writeData;         // a pool buffer the user fills (write)
    uint32_t writeLength;
    uint32_t writeDone;
};

extern tftpSessionT *tftpSessions_g[TFTP_SESSION_MAX];

// The session of an index, nullptr for a free slot or a bad index.
tftpSessionT *tftpSessionGet(uint32_t index);
// Closes the session's UDP port, frees its buffers and its slot.
void tftpSessionRelease(tftpSessionT *session);

// Packets to the session's server and remote port; each 1 when handed to
// UDP, 0 when no buffer or no send.
uint32_t tftpRequestSend(const tftpSessionT *session);
uint32_t tftpAckSend(const tftpSessionT *session, uint16_t block);
uint32_t tftpDataSend(const tftpSessionT *session);
uint32_t tftpErrorSend(const tftpSessionT *session, uint16_t code, const char *text);
// The text the client sends with one of its own failure codes: the
// protocol's text for 0 to 7, else "Error %02x" (into `buffer`).
const char *tftpErrorText(uint32_t code, char (&buffer)[16]);

// Hands the user a failure record and ends the session (released before
// the callback runs, so the user may start a new transfer from it).
void tftpFailureReport(tftpSessionT *session, uint32_t failure, uint32_t code, const char *text);
// A failure of the client's own: the user hears code and text, the server
// gets an ERROR (code 0 for a code above 7), and the session ends. A null
// text takes the code's own (tftpErrorText).
void tftpLocalFail(tftpSessionT *session, uint32_t code, const char *text);
