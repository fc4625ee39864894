// The TACACS+ client's own records, shared by its files: the module state,
// the servers, the login entries, the sessions, the packet layout, and the
// operations the packet layer, the login logic and the commands call of
// each other.
#pragma once

#include <cstdint>

#include "tacp.h"
#include "utlqueue.h"
#include "utltimer.h"

struct tcpTcbT;

inline constexpr uint32_t TACP_HEADER_SIZE = 12;
inline constexpr uint8_t TACP_VERSION = 0xC0;
inline constexpr uint8_t TACP_VERSION_ONE = 0xC1;
inline constexpr uint8_t TACP_TYPE_AUTHEN = 1;
inline constexpr uint8_t TACP_TYPE_AUTHOR = 2;
inline constexpr uint8_t TACP_TYPE_ACCT = 3;
inline constexpr uint8_t TACP_FLAG_UNENCRYPTED = 1;
inline constexpr uint32_t TACP_KEY_MAX = 64;
inline constexpr uint32_t TACP_NAME_MAX = 64;
inline constexpr uint32_t TACP_PASSWORD_MAX = 67;
inline constexpr uint32_t TACP_PROMPT_MAX = 255;
// A packet buffer's data (one pool buffer); a received packet whose length
// field exceeds it closes the session.
inline constexpr uint32_t TACP_PACKET_MAX = 2048;
inline constexpr uint32_t TACP_TTY_SLOTS = 8192;
inline constexpr uint16_t TACP_LOCAL_INTERFACE_NONE = 0xFFFF;

// REPLY statuses.
inline constexpr uint8_t TACP_AUTHEN_PASS = 1;
inline constexpr uint8_t TACP_AUTHEN_FAIL = 2;
inline constexpr uint8_t TACP_AUTHEN_GETDATA = 3;
inline constexpr uint8_t TACP_AUTHEN_GETUSER = 4;
inline constexpr uint8_t TACP_AUTHEN_GETPASS = 5;
inline constexpr uint8_t TACP_AUTHEN_RESTART = 6;
inline constexpr uint8_t TACP_AUTHEN_ERROR = 7;
inline constexpr uint8_t TACP_AUTHEN_FOLLOW = 0x21;
// RESPONSE statuses.
inline constexpr uint8_t TACP_AUTHOR_PASS_ADD = 1;
inline constexpr uint8_t TACP_AUTHOR_PASS_REPL = 2;
inline constexpr uint8_t TACP_AUTHOR_FAIL = 0x10;
inline constexpr uint8_t TACP_AUTHOR_ERROR = 0x11;
inline constexpr uint8_t TACP_AUTHOR_FOLLOW = 0x21;

// Session states.
inline constexpr uint8_t TACP_SESSION_BAD_PACKET = 1;
inline constexpr uint8_t TACP_SESSION_START_QUEUED = 0x11;
inline constexpr uint8_t TACP_SESSION_START_SENT = 0x12;
inline constexpr uint8_t TACP_SESSION_NAME_QUEUED = 0x13;
inline constexpr uint8_t TACP_SESSION_NAME_SENT = 0x14;
inline constexpr uint8_t TACP_SESSION_PASSWORD_QUEUED = 0x15;
inline constexpr uint8_t TACP_SESSION_PASSWORD_SENT = 0x16;
inline constexpr uint8_t TACP_SESSION_GETPASS = 0x18;

// One packet to send or received: a pool buffer holding header and body.
struct tacpPacketT {
    tacpPacketT *next;  // the chain
    uint32_t length;    // header and body
    uint8_t data[TACP_PACKET_MAX];
};

struct tacpSessionT;

// A configured server, on tacpServerList_g in order of creation.
struct tacpServerT {
    utlQueueT links;
    uint32_t address;
    uint32_t localInterface;  // 1 to 15, TACP_LOCAL_INTERFACE_NONE
    uint16_t port;
    uint8_t timeout;           // seconds, 1 to 10
    uint8_t singleConnection;  // 0 off, else on (YES 1, ON 4)
    char key[TACP_KEY_MAX + 1];
    uint16_t sessionCount;
    uint8_t status;     // 0 not asked, 1 answered, 2 a session timed out
    utlQueueT sessions; // tacpSessionT by ascending sessionId
};

struct tacpUserT;

// One exchange with a server.
struct tacpSessionT {
    utlQueueT links;
    uint32_t sessionId;
    uint8_t type;   // TACP_TYPE_AUTHEN or TACP_TYPE_AUTHOR
    uint8_t state;
    tcpTcbT *connection;
    tacpUserT *user;
    utlTimerT timer;  // tick queue 0; expiry: tacpSessionTimeout
};

// The login entry: one per terminal session and login name.
struct tacpUserT {
    utlQueueT links;
    char name[TACP_NAME_MAX + 1];
    char password[TACP_PASSWORD_MAX + 1];
    uint32_t tty;
    uint32_t requester;
    uint32_t requestType;  // the request's authType: 0 login, 2 enable, 3 change password
    utlTimerT timer;       // tick queue 0; expiry: tacpUserTimeout
    uint32_t idleTime;     // seconds, 0 none
    uint32_t timeout;      // seconds, 0 none
    uint8_t loggedIn;      // 0, or 4 logged in through TACACS+
    uint8_t privLevel;
    uint8_t onLastServer;
    tacpServerT *server;
    uint32_t sessionId;
    tacpPacketT *rxBuffer;
    tacpPacketT *txChain;
    tacpServerT *answeredBy;
    tcpTcbT *authenConnection;
    tcpTcbT *authorConnection;
    uint8_t authenStatus;
    uint8_t seqNo;
    uint8_t promptKind;  // 0 none, 1 "password", 2 "passcode"
};

// ---------------------------------------------------------------- module state

extern uint32_t tacpEnabled_g;
inline constexpr uint32_t TACP_DEBUG_PKT = 1;
inline constexpr uint32_t TACP_DEBUG_TRACE = 2;
inline constexpr uint32_t TACP_DEBUG_DECODE = 4;
inline constexpr uint32_t TACP_DEBUG_ERROR = 8;
inline constexpr uint32_t TACP_DEBUG_ALL = 15;
extern uint32_t tacpDebugFlags_g;
// The default global key: a setting (tacpKeyDefaultGet), 22 characters.
const char *tacpKeyDefaultGet();
extern char tacpGlobalKey_g[TACP_KEY_MAX + 1];
extern int32_t tacpTelnetLevel_g;  // 0 to 15, -1 none
inline constexpr uint32_t TACP_ENTRY_LIFETIME = 1800;  // tenths of a second
extern utlQueueT tacpServerList_g;  // tacpServerT
extern utlQueueT tacpUserList_g;    // tacpUserT
// The server prompt text of each TTY is the terminal code's
// ttyServerPrompt_g (tty.h), which prompt mode 4 prints.

// ---------------------------------------------------------------- records (tacp_main.cpp)

tacpServerT *tacpServerNew();
void tacpServerFree(tacpServerT *server);
tacpServerT *tacpServerFind(uint32_t address);
// The server after `server` in the list, nullptr after the last.
tacpServerT *tacpServerNextGet(const tacpServerT *server);
tacpServerT *tacpServerFirstGet();
tacpPacketT *tacpPacketGet();
void tacpPacketChainFree(tacpPacketT *chain);
// Appends `packet` to the chain at *chain; 0 when the chain was not empty.
uint32_t tacpPacketAppend(tacpPacketT **chain, tacpPacketT *packet);

// ---------------------------------------------------------------- packets (tacp_packet.cpp)

// XORs `length` bytes of the body with the MD5 pseudo-pad of the header's
// session_id, version and seq_no and `key` (a key of length 0 leaves it).
void tacpBodyCrypt(const uint8_t *header, const char *key, uint8_t *body, uint32_t length);
// The pad's block `index` (16 bytes) into `out`, given the previous block
// (nullptr for the first).
void tacpPadCompute(const uint8_t *header, const char *key, const uint8_t *previous, uint8_t *out);
// A packet with the header (version 0xC0, type, entry's seqNo, flags 0,
// entry's sessionId) and a zero length.
tacpPacketT *tacpPacketNew(tacpUserT *entry, uint8_t type);
// The three builders: a packet or nullptr; each obfuscates the body with
// the current server's key and moves seqNo as the protocol says.
tacpPacketT *tacpCreateAuthenStartPkt(tacpUserT *entry);
tacpPacketT *tacpCreateAuthenContinuePkt(tacpUserT *entry);
tacpPacketT *tacpCreateAuthorRequestPkt(tacpUserT *entry);
// The port text "ttyNNN" of the entry's TTY into `out` (7 bytes).
void tacpPortText(uint32_t tty, char *out);

// Parsed bodies: every length checked against the body; 0 when the body is
// shorter than its fields say.
struct tacpReplyT {
    uint8_t status;
    uint8_t flags;
    const uint8_t *serverMsg;
    uint32_t serverMsgLength;
    const uint8_t *data;
    uint32_t dataLength;
};
uint32_t tacpReplyParse(const uint8_t *body, uint32_t length, tacpReplyT *reply);
inline constexpr uint32_t TACP_ARGS_MAX = 255;
struct tacpResponseT {
    uint8_t status;
    uint32_t argCount;
    const uint8_t *serverMsg;
    uint32_t serverMsgLength;
    const uint8_t *data;
    uint32_t dataLength;
    const uint8_t *args[TACP_ARGS_MAX];
    uint8_t argLengths[TACP_ARGS_MAX];
};
uint32_t tacpResponseParse(const uint8_t *body, uint32_t length, tacpResponseT *response);

// ---------------------------------------------------------------- sessions and TCP (tacp_session.cpp, tacp_tcp.cpp)

tacpSessionT *tacpSessionOpen(tacpServerT *server);
void tacpSessionClose(tacpServerT *server, tacpSessionT *session);
void tacpServerSessionsClose(tacpServerT *server);
// Sends the entry's txChain packets that belong to the connection: 1 when
// the chain is done.
uint32_t tacpTcpSendDataAttempt(tacpUserT *entry, tcpTcbT *connection);
void tacpTcpReceiveData(tcpTcbT *connection);
void tacpTcpSendData(tcpTcbT *connection);
void tacpTcpStateChange(tcpTcbT *connection, uint32_t oldState, uint32_t newState);
// A stream's bytes from the connection: every whole packet found (header
// length field) is handed to the session of its session_id on that
// connection (tacpRxDataProcess); `pending` keeps a part packet across
// calls. A length field above TACP_PACKET_MAX - 12: 0 (the caller closes
// the connection's sessions); else 1. Feeding stops early when a packet's
// handling closed the connection.
struct tacpStreamT {
    uint32_t length;
    uint8_t feeding;  // a data callback is feeding it
    uint8_t closed;   // the connection closed meanwhile: freed when the feeding ends
    uint8_t data[TACP_PACKET_MAX];
};
uint32_t tacpStreamFeed(tacpServerT *server, tcpTcbT *connection, tacpStreamT *pending, const uint8_t *bytes,
                        uint32_t length);
// Checks and de-obfuscates the entry's rxBuffer packets and hands each to
// the REPLY or RESPONSE handling; frees rxBuffer.
void tacpRxDataProcess(tacpServerT *server, tacpSessionT *session, tacpUserT *entry);

// ---------------------------------------------------------------- login logic (tacp_login*.cpp)

tacpUserT *tacpUserFind(uint32_t tty, const char *name);
tacpUserT *tacpUserAdd(uint32_t tty, const char *name, const userAuthRequestT *request);
void tacpUserDelete(tacpUserT *entry);
void tacpUserGetPasswordPrompt(const userAuthRequestT *request);
void tacpUserAuthenticateUser(const userAuthRequestT *request);
void tacpAuthenReplyProcess(tacpServerT *server, tacpSessionT *session, tacpUserT *entry, const uint8_t *body,
                            uint32_t length);
void tacpAuthorResponseProcess(tacpServerT *server, tacpSessionT *session, tacpUserT *entry, const uint8_t *body,
                               uint32_t length);
// Session timer expiry (argument: the session), and TCP CLOSED.
void tacpSessionTimeout(uintptr_t argument);
void tacpUserTimeout(uintptr_t argument);
void tacpUserLogoff(uint32_t tty, const char *name);
// The number of login entries that are logged in.
uint32_t tacpLoggedInCount();
// A server is being deleted: entries that name it drop the reference.
void tacpServerForget(const tacpServerT *server);
// DELETE TACPLUS SERVER: an exchange waiting for the server ends as if it
// had timed out (the next server is asked, or the login goes on without
// TACACS+), every entry drops it, its sessions close, and it is freed.
void tacpServerDelete(tacpServerT *server);

// ---------------------------------------------------------------- debug (tacp_debug.cpp)

// A debug line (printf form of the print engine) when any of `flags` is on,
// to the debug output handle.
void tacpDebug(uint32_t flags, const char *format, ...);
// The dump of a packet as 32-bit words, at most 101.
void tacpPacketDump(const uint8_t *data, uint32_t length);
uint32_t tacpDebugShow(uint16_t handle);
void tacpDebugDisableAll();

// ---------------------------------------------------------------- packet layer's own (tacp-core)

// The fixed output handle of every debug line.
inline constexpr uint32_t TACP_DEBUG_HANDLE = 16;
// The longest read from TCP at once.
inline constexpr uint32_t TACP_READ_MAX = 1024;
// 1 when `record` is a server on tacpServerList_g (a connection's user data
// outlives a deleted server).
uint32_t tacpServerIsListed(const void *record);
// A cleared session record, and its return.
tacpSessionT *tacpSessionRecordGet();
void tacpSessionRecordPut(tacpSessionT *session);
// The reassembly buffer of a connection, made on first use.
tacpStreamT *tacpStreamOf(tcpTcbT *connection);
// The connection closed: its reassembly buffer is given back (marked
// closed and left to the feeder while one feeds it).
void tacpStreamRelease(tcpTcbT *connection);
void tacpStreamFree(tacpStreamT *stream);
// One whole packet from the connection to the entry of its session: the
// session timer stops and tacpRxDataProcess runs.
void tacpPacketDeliver(tacpServerT *server, tcpTcbT *connection, const uint8_t *data, uint32_t length);
// The server's session with the id, or nullptr.
tacpSessionT *tacpSessionFind(tacpServerT *server, uint32_t sessionId);
// The client is done with the connection: no longer a TACACS+ one to the
// callbacks, and closed unless it is closing already.
void tacpConnectionClose(tcpTcbT *connection);
// Every session of the server on the connection forgets it; one that had
// not yet sent its password is handled as a time-out, the others are closed.
void tacpConnectionSessionsEnd(tacpServerT *server, tcpTcbT *connection);
