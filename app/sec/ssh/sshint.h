// The SSH module's own records and the calls between its files: the
// session record and the 8-slot session table, the module record with the
// settings and every counter, the SSH user record, the SCP record, the
// protocol's message numbers, the module's message numbers, and the
// routines one file of the module calls in another.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "shim_file_replace.h"
#include "ssh.h"
#include "utldate.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

struct cmdContextT;
struct encoKeyRecordT;
struct encoKeyRsaBodyT;
struct encoPacketT;
struct fileDescT;
struct switchPktT;
struct tcpTcbT;
struct utlCmdRecordT;

// ---------------------------------------------------------------- protocol

// Message numbers of SSH protocol 1.5.
inline constexpr uint32_t SSH_MSG_NONE = 0;
inline constexpr uint32_t SSH_MSG_DISCONNECT = 1;
inline constexpr uint32_t SSH_SMSG_PUBLIC_KEY = 2;
inline constexpr uint32_t SSH_CMSG_SESSION_KEY = 3;
inline constexpr uint32_t SSH_CMSG_USER = 4;
inline constexpr uint32_t SSH_CMSG_AUTH_RHOSTS = 5;
inline constexpr uint32_t SSH_CMSG_AUTH_RSA = 6;
inline constexpr uint32_t SSH_SMSG_AUTH_RSA_CHALLENGE = 7;
inline constexpr uint32_t SSH_CMSG_AUTH_RSA_RESPONSE = 8;
inline constexpr uint32_t SSH_CMSG_AUTH_PASSWORD = 9;
inline constexpr uint32_t SSH_CMSG_REQUEST_PTY = 10;
inline constexpr uint32_t SSH_CMSG_WINDOW_SIZE = 11;
inline constexpr uint32_t SSH_CMSG_EXEC_SHELL = 12;
inline constexpr uint32_t SSH_CMSG_EXEC_CMD = 13;
inline constexpr uint32_t SSH_SMSG_SUCCESS = 14;
inline constexpr uint32_t SSH_SMSG_FAILURE = 15;
inline constexpr uint32_t SSH_CMSG_STDIN_DATA = 16;
inline constexpr uint32_t SSH_SMSG_STDOUT_DATA = 17;
inline constexpr uint32_t SSH_SMSG_STDERR_DATA = 18;
inline constexpr uint32_t SSH_CMSG_EOF = 19;
inline constexpr uint32_t SSH_SMSG_EXITSTATUS = 20;
inline constexpr uint32_t SSH_MSG_CHANNEL_OPEN_CONFIRMATION = 21;
inline constexpr uint32_t SSH_MSG_CHANNEL_OPEN_FAILURE = 22;
inline constexpr uint32_t SSH_MSG_CHANNEL_DATA = 23;
inline constexpr uint32_t SSH_MSG_CHANNEL_CLOSE = 24;
inline constexpr uint32_t SSH_MSG_CHANNEL_CLOSE_CONFIRMATION = 25;
inline constexpr uint32_t SSH_SMSG_X11_OPEN = 27;
inline constexpr uint32_t SSH_CMSG_PORT_FORWARD_REQUEST = 28;
inline constexpr uint32_t SSH_MSG_PORT_OPEN = 29;
inline constexpr uint32_t SSH_CMSG_AGENT_REQUEST_FORWARDING = 30;
inline constexpr uint32_t SSH_SMSG_AGENT_OPEN = 31;
inline constexpr uint32_t SSH_MSG_IGNORE = 32;
inline constexpr uint32_t SSH_CMSG_EXIT_CONFIRMATION = 33;
inline constexpr uint32_t SSH_CMSG_X11_REQUEST_FORWARDING = 34;
inline constexpr uint32_t SSH_CMSG_AUTH_RHOSTS_RSA = 35;
inline constexpr uint32_t SSH_MSG_DEBUG = 36;
inline constexpr uint32_t SSH_CMSG_REQUEST_COMPRESSION = 37;
inline constexpr uint32_t SSH_CMSG_MAX_PACKET_SIZE = 38;
inline constexpr uint32_t SSH_CMSG_AUTH_TIS = 39;
inline constexpr uint32_t SSH_SMSG_AUTH_TIS_CHALLENGE = 40;
inline constexpr uint32_t SSH_CMSG_AUTH_TIS_RESPONSE = 41;
inline constexpr uint32_t SSH_CMSG_AUTH_KERBEROS = 42;
inline constexpr uint32_t SSH_SMSG_AUTH_KERBEROS_RESPONSE = 43;
inline constexpr uint32_t SSH_CMSG_HAVE_KERBEROS_TGT = 44;
inline constexpr uint32_t SSH_MSG_LAST = 44;

// Authentication methods and ciphers (the protocol's numbers).
inline constexpr uint32_t SSH_AUTH_NONE = 0;
inline constexpr uint32_t SSH_AUTH_RSA = 2;
inline constexpr uint32_t SSH_AUTH_PASSWORD = 3;
inline constexpr uint32_t SSH_CIPHER_NONE = 0;
inline constexpr uint32_t SSH_CIPHER_DES = 2;
inline constexpr uint32_t SSH_CIPHER_3DES = 3;

// Limits of the packet layer: the largest frame, the bytes one receive
// reads into a buffer, and the bytes read during the identification.
inline constexpr uint32_t SSH_FRAME_MAX = 16384;
inline constexpr uint32_t SSH_READ_MAX = 1584;
inline constexpr uint32_t SSH_IDENT_READ_MAX = 50;

// The identification line both roles send, "SSH-1.5-Server\n", in the
// print conversions (name, major, minor, software).
inline constexpr char SSH_IDENT_FORMAT[] = "%s-%u.%u-%s\n";

// ---------------------------------------------------------------- module

inline constexpr uint32_t SSH_SESSION_TAG = 0x01235813;
inline constexpr uint32_t SSH_SESSION_SLOTS = 8;
inline constexpr uint32_t SSH_SLOT_LISTEN4 = 0;
inline constexpr uint32_t SSH_SLOT_LISTEN6 = 1;
inline constexpr uint32_t SSH_SLOT_FIRST = 2;  // connections: 2 to 7
inline constexpr uint32_t SSH_SESSIONS_MAX = 6;
inline constexpr uint32_t SSH_CHANNEL_NONE = 0xFFFFFFFF;
inline constexpr uint32_t SSH_CHANNEL_STATE_NONE = 0;
inline constexpr uint32_t SSH_CHANNEL_STATE_UP = 3;
inline constexpr int32_t SSH_KEY_NONE = -1;
// The TCP option word of every SSH connection and listener, and the
// receive windows: listeners and IPv6 clients, IPv4 clients.
inline constexpr uint32_t SSH_TCP_OPTIONS = 0x40000000;
inline constexpr uint32_t SSH_TCP_WINDOW = 1024;
inline constexpr uint32_t SSH_TCP_WINDOW_CLIENT4 = 1584;

// Protocol states, as SHOW SSH SESSION names them.
inline constexpr uint32_t SSH_STATE_INITIAL = 0;
inline constexpr uint32_t SSH_STATE_STARTING = 1;
inline constexpr uint32_t SSH_STATE_AUTHEN = 2;
inline constexpr uint32_t SSH_STATE_REQUEST = 3;
inline constexpr uint32_t SSH_STATE_OPEN = 4;

// Service modes (3, 4 and 5 are never set).
inline constexpr uint32_t SSH_MODE_UNKNOWN = 0;
inline constexpr uint32_t SSH_MODE_LISTEN = 1;
inline constexpr uint32_t SSH_MODE_PTY = 2;
inline constexpr uint32_t SSH_MODE_X11FWD = 3;
inline constexpr uint32_t SSH_MODE_TCPFWD = 4;
inline constexpr uint32_t SSH_MODE_AGENTFWD = 5;
inline constexpr uint32_t SSH_MODE_SHELL = 6;
inline constexpr uint32_t SSH_MODE_CMD = 7;
inline constexpr uint32_t SSH_MODE_SCP = 8;

// Debug flags.
inline constexpr uint32_t SSH_DEBUG_SSH = 0x01;
inline constexpr uint32_t SSH_DEBUG_SCP = 0x02;
inline constexpr uint32_t SSH_DEBUG_TRACE = 0x10;
inline constexpr uint32_t SSH_DEBUG_ALL = 0xFF;

// Log types and subtypes: SSH (source file "sshmain" or "sshcmd") and SCP
// (source file "sshscp").
inline constexpr uint32_t SSH_LOG_TYPE = 33;
inline constexpr uint32_t SSH_LOG_ADD = 1;
inline constexpr uint32_t SSH_LOG_DEL = 2;
inline constexpr uint32_t SSH_LOG_SET = 3;
inline constexpr uint32_t SSH_LOG_ENBLD = 4;
inline constexpr uint32_t SSH_LOG_DSBLD = 5;
inline constexpr uint32_t SSH_LOG_ACPT = 6;
inline constexpr uint32_t SSH_LOG_RJCT = 7;
inline constexpr uint32_t SSH_LOG_DISC = 8;
inline constexpr uint32_t SSH_LOG_SEVERITY = 3;
inline constexpr uint32_t SCP_LOG_TYPE = 87;
inline constexpr uint32_t SCP_LOG_ENBLD = 1;
inline constexpr uint32_t SCP_LOG_DSBLD = 2;
inline constexpr uint32_t SCP_LOG_CLIFL = 3;
inline constexpr uint32_t SCP_LOG_SERFL = 4;
inline constexpr uint32_t SCP_LOG_DNLFL = 5;
inline constexpr uint32_t SCP_LOG_UPLFL = 6;

// The module's numbered messages (SSH_MSG_BAD_HOST 268 is in ssh_cmd.h).
inline constexpr uint32_t SSH_MSG_EXCLUSIVE = 256;
inline constexpr uint32_t SSH_MSG_PRECEDE = 257;
inline constexpr uint32_t SSH_MSG_BAD_USER = 258;
inline constexpr uint32_t SSH_MSG_USER_EXISTS = 259;
inline constexpr uint32_t SSH_MSG_PASSWORD_REQUIRED = 260;
inline constexpr uint32_t SSH_MSG_BAD_PASSWORD = 261;
inline constexpr uint32_t SSH_MSG_KEYID_REQUIRED = 262;
inline constexpr uint32_t SSH_MSG_HOSTKEY_128 = 263;
inline constexpr uint32_t SSH_MSG_HOSTKEY_INVALID = 264;
inline constexpr uint32_t SSH_MSG_SERVERKEY_INVALID = 265;
inline constexpr uint32_t SSH_MSG_NOT_ALLOWED = 266;
inline constexpr uint32_t SSH_MSG_NO_FREE_SESSIONS = 267;
inline constexpr uint32_t SSH_MSG_BAD_COMMAND = 269;
inline constexpr uint32_t SSH_MSG_CONNECT_FAILED = 271;
inline constexpr uint32_t SSH_MSG_AUTH_REQUIRED = 272;
inline constexpr uint32_t SSH_MSG_MAXSESSIONS_LOW = 273;
inline constexpr uint32_t SSH_MSG_HOSTKEY_SAVED = 274;
inline constexpr uint32_t SSH_MSG_TOO_MANY = 275;
inline constexpr uint32_t SSH_MSG_MASTER_SESSION = 276;
inline constexpr uint32_t SSH_MSG_SESSION_DISCONNECTING = 277;
inline constexpr uint32_t SSH_MSG_SERVER_ENABLED = 282;
inline constexpr uint32_t SSH_MSG_SERVER_DISABLED = 283;
inline constexpr uint32_t SSH_MSG_USER_ADDED = 284;
inline constexpr uint32_t SSH_MSG_USER_DELETED = 285;
inline constexpr uint32_t SSH_MSG_USER_MODIFIED = 286;
inline constexpr uint32_t SSH_MSG_SESSION_ACCEPTED = 287;
inline constexpr uint32_t SSH_MSG_SESSION_REJECTED = 288;

// ---------------------------------------------------------------- counters

// The module's counters in the order SHOW SSH COUNTER shows them; the
// module record holds the global ones and every session its own.
struct sshCountersT {
    uint32_t inOctets, outOctets;
    uint32_t rxPkt, txPkt;
    uint32_t rxVersionID, txVersionID;
    uint32_t rxPktCheckFail, txPktFail;
    uint32_t rxPktDataLengthInvalid;
    uint32_t rxPktDataOverflow;
    uint32_t rxMSGDisconnect, txMSGDisconnect;
    uint32_t rxSMSGPublicKey, txSMSGPublicKey;
    uint32_t rxCMSGSessionKey, txCMSGSessionKey;
    uint32_t rxCMSGUser, txCMSGUser;
    uint32_t rxCMSGAuthRhosts, txCMSGAuthRhosts;
    uint32_t rxCMSGAuthRSA, txCMSGAuthRSA;
    uint32_t rxSMSGAuthRSAChallenge, txSMSGAuthRSAChallenge;
    uint32_t rxCMSGAuthRSAResponse, txCMSGAuthRSAResponse;
    uint32_t rxCMSGAuthPassword, txCMSGAuthPassword;
    uint32_t rxCMSGAuthRhostsRSA, txCMSGAuthRhostsRSA;
    uint32_t rxSMSGSuccess, txSMSGSuccess;
    uint32_t rxSMSGFailure, txSMSGFailure;
    uint32_t rxCMSGReqCompression, txCMSGReqCompression;
    uint32_t rxCMSGReqX11Forwarding, txCMSGReqX11Forwarding;
    uint32_t rxCMSGReqPortForwarding, txCMSGReqPortForwarding;
    uint32_t rxCMSGReqAgentForwarding, txCMSGReqAgentForwarding;
    uint32_t rxCMSGReqPty, txCMSGReqPty;
    uint32_t rxCMSGWindowSize, txCMSGWindowSize;
    uint32_t rxCMSGExecShell, txCMSGExecShell;
    uint32_t rxCMSGExecCmd, txCMSGExecCmd;
    uint32_t rxCMSGStdInData, txCMSGStdInData;
    uint32_t rxSMSGStdOutData, txSMSGStdOutData;
    uint32_t rxSMSGStdErrData, txSMSGStdErrData;
    uint32_t rxCMSGEOF, txCMSGEOF;
    uint32_t rxSMSGExitStatus, txSMSGExitStatus;
    uint32_t rxCMSGExitConfirmation, txCMSGExitConfirmation;
    uint32_t rxUnSupportedMsg;
    uint32_t rxUnknownMsg;
    uint32_t encodeSKSuccess, decodeSKSuccess;
    uint32_t encodeSKFail, decodeSKFail;
    uint32_t getHostKeyFail, getServerKeyFail;
    uint32_t serverKeyReGenerated;
    uint32_t encodeRSAChallengeGood, decodeRSAChallengeGood;
    uint32_t encodeRSAChallengeFail, decodeRSAChallengeFail;
    uint32_t getUserKeyFail;
    uint32_t encoConfigured, encoConfigureFail;
    uint32_t encoDetached, encoDead;
    uint32_t encoEncodeStart, encoDecodeStart;
    uint32_t encoEncoded, encoDecoded;
    uint32_t encoEncodeFail, encoDecodeFail;
    uint32_t encoEncodeResetDone, encoDecodeResetDone;
    uint32_t encoEncodeResetFail, encoDecodeResetFail;
    uint32_t encoEncodeDiscard, encoDecodeDiscard;
};
using sshCounterT = uint32_t sshCountersT::*;

// SCP's counters, in the order SHOW SSH COUNTER shows them in two columns
// (uploads left, downloads right; reads left, writes right).
struct sshScpCountersT {
    uint32_t uploadTotal, uploadSuccess, uploadFailed, uploadCancelled;
    uint32_t downloadTotal, downloadSuccess, downloadFailed, downloadCancelled;
    uint32_t readFileRequest, readFileSuccess, readFileFailed;
    uint32_t writeFileRequest, writeFileSuccess, writeFileFailed;
};

// ---------------------------------------------------------------- records

struct scpInfoT;

// One session of the table: a listener (slots 0 and 1) or a connection,
// server or client role. A record of the session free list (records of
// sizeof(sshSessionT); the same for users and SCP).
struct sshSessionT {
    uint32_t tag;              // SSH_SESSION_TAG while valid
    tcpTcbT *tcb;              // its user data points back here
    uint32_t listener;         // 1 for slots 0 and 1
    uint32_t rxEnabled;        // 0: the receive routine reads nothing
    uint32_t disconnecting;    // 1 once a DISCONNECT is begun: receive stays off
    uint32_t number;           // the slot
    uint8_t sessionId[16];     // MD5 of the key exchange
    uint32_t protocolState;    // SSH_STATE_*
    uint32_t channel;          // engine channel, SSH_CHANNEL_NONE
    uint32_t channelState;     // SSH_CHANNEL_STATE_*
    uint32_t serverRole;       // 1 server, 0 client
    uint32_t method;           // SSH_AUTH_* (client: the method to use)
    uint32_t cipher;           // SSH_CIPHER_*, 0 until the session key
    uint32_t serviceMode;      // SSH_MODE_*
    uint32_t tty;              // the session's own TTY, 0 none; low 16 bits its handle
    uint32_t originTty;        // client: the terminal of the SSH command or the loader's handle
    uint32_t inputAllowed;     // flow control between SSH input and the TTY
    char command[81];          // client
    char userName[65];         // "Unknown" until CMSG_USER
    char password[33];         // client; "Unknown" for a server session
    uint8_t challenge[32];     // the RSA challenge
    uint8_t cookie[8];         // anti-spoofing cookie
    uint32_t family;           // SSH_FAMILY_IPV4 or SSH_FAMILY_IPV6
    uint8_t address[16];       // the peer; IPv4 in network order in the first 4
    int32_t keyId;             // client: its own RSA key, SSH_KEY_NONE
    encoPacketT *rxFrame;      // the frame being assembled
    uint32_t rxExpected;       // its expected size, 0 until its length is in
    encoPacketT *txQueue;      // buffers waiting for TCP
    uint32_t txCount;          // and how many
    uint32_t lastMsgSent;      // the type of the last message sent
    uint8_t *cliSessionKey;    // client: the 32 session-key bytes until sent
    encoKeyRsaBodyT *cliServerKey;  // client: the keys of the public-key message
    encoKeyRsaBodyT *cliHostKey;
    utlTimerT loginTimer;      // seconds, argument the number
    utlDateTimeT startTime;
    utlTimerT idleTimer;       // seconds, argument the number
    uint32_t lastRxTime;       // 10 ms ticks of the last receive notification
    sshCountersT counters;
    scpInfoT *scp;             // SCP record, null none
    uint32_t lastError;        // client: 271 or 274 for the loader, else 0
};

// An address restriction as the command parser writes it.
struct sshAddressT {
    uint32_t family;       // SSH_FAMILY_*, SSH_FAMILY_NONE for none
    uint8_t address[16];   // IPv6, or IPv4 in network order in the first four bytes
    uint32_t ipv6Interface;
};

// One SSH user: a record of the user free list, in the user list.
struct sshUserT {
    uint32_t status;        // 1 enabled, 0 disabled
    char name[65];
    uint8_t digest[16];     // MD5 of the password
    int32_t keyId;          // RSA public key, SSH_KEY_NONE; 0 after SET PASSWORD
    uint32_t method;        // SSH_AUTH_RSA or SSH_AUTH_PASSWORD
    sshAddressT address;    // restriction, family SSH_FAMILY_NONE for none
    uint32_t mask;          // IPv4 mask, 0xFFFFFFFF by default
    uint32_t shell;         // 1
    uint32_t consecutiveFailures;
    uint32_t totalFailures;
};

// SCP states, directions and load statuses.
inline constexpr uint32_t SCP_STATE_CLOSED = 0;
inline constexpr uint32_t SCP_STATE_INIT = 1;
inline constexpr uint32_t SCP_STATE_OPEN = 2;
inline constexpr uint32_t SCP_STATE_READY = 3;
inline constexpr uint32_t SCP_STATE_CONTROL = 4;
inline constexpr uint32_t SCP_STATE_TXDATA = 5;
inline constexpr uint32_t SCP_STATE_RXDATA = 6;
inline constexpr uint32_t SCP_STATE_WAITCLOSED = 7;
inline constexpr uint32_t SCP_UPLOAD = 0;    // the unit is the source
inline constexpr uint32_t SCP_DOWNLOAD = 1;  // the unit is the sink

// The longest time or file line a sink takes.
inline constexpr uint32_t SCP_LINE_MAX = 255;

// The SCP record of a session of mode SCP, from SCP's free list.
struct scpInfoT {
    sshSessionT *session;
    uint32_t options;        // server: -d 0x01, -p 0x02, -r 0x04, -v 0x08, -f 0x10, -t 0x20
    uint32_t state;          // SCP_STATE_*
    uint32_t direction;      // SCP_UPLOAD, SCP_DOWNLOAD
    fileDescT *file;         // the open file, null none
    uint32_t fileSize;
    uint32_t bytesTransferred;
    uint32_t progressSize;
    uint32_t bytesWritten;
    uint32_t textCheck;
    uint32_t modificationTime;  // seconds since 1970, 0 none
    uint32_t moreToSend;
    loaderTransferT *loader;    // client role; null for the server role
    uint32_t loadStatus;        // 0 none, 1 started, 2 in progress, 3 completed, 4 failed
    uint32_t device;            // 1 flash, 2 NVS
    char fileName[42];
    fileReplaceT replace;  // sink: the file's temporary sibling, renamed to the name once complete
    // Sink: a time or file line gathered across data messages (a client
    // may send one line in several) up to its line feed.
    char line[SCP_LINE_MAX + 1];
    uint32_t lineLength;
};

// The module record.
struct sshServerT {
    uint32_t port;              // 22
    uint32_t enabled;
    uint16_t maxSessions;       // 0..6
    uint16_t debugHandle;       // of the session that last enabled debugging
    uint32_t debugFlags;        // SSH_DEBUG_*
    uint32_t hostKeyBits;
    uint32_t hostKeyId;
    uint32_t serverKeyBits;
    uint32_t serverKeyId;
    uint32_t keyLifetime;       // seconds, 0 no regeneration
    utlTimerT regenerateTimer;  // seconds
    uint32_t loginTimeout;      // seconds
    uint32_t idleTimeout;       // seconds, 0 off
    uint32_t clientLoginTimeout;
    uint32_t clientIdleTimeout;
    uint32_t protocolFlags;     // sent in the public-key message
    uint32_t authsMask;         // bit 2 RSA, bit 3 password
    uint32_t ciphersMask;       // bit 2 DES, bit 3 triple DES
    uint32_t compression;       // service flags; only the shell flag is tested
    uint32_t shell;
    uint32_t x11Forwarding;
    uint32_t tcpForwarding;
    uint32_t agentForwarding;
    sshCountersT counters;
    sshSessionT *sessions[SSH_SESSION_SLOTS];
    utlListT users;             // newest first
    utlFreeListT userFree;
    utlFreeListT sessionFree;
};
extern sshServerT sshServer_g;

// Counts an event in the module's counters and, with a session, in the
// session's: sshCount(s, &sshCountersT::rxPkt).
inline void sshCount(sshSessionT *session, sshCounterT counter)
{
    ++(sshServer_g.counters.*counter);
    if (session != nullptr)
        ++(session->counters.*counter);
}

// ------------------------------------------------- sessions, ssh-core files
// sshmain*, sshsess*, sshdisp*, sshtty*, sshtimer*

// A valid session record (its tag is right), else null.
sshSessionT *sshSessionGet(uint32_t number);
// 1 when the record carries the valid tag.
uint32_t sshSessionValid(const sshSessionT *session);
// The first empty slot of 2 .. 1 + limit (limit at most 6), 0 when none.
uint32_t sshSlotFree(uint32_t limit);
// Takes a record for the slot and fills the fields every session starts
// with (tag, TCB and its user data, number, state 0, channel none, the
// role, "Unknown" names, cookie, peer from the TCB, key none, timers
// initialised, counters 0, start time); null when no record.
sshSessionT *sshSessionCreate(uint32_t slot, tcpTcbT *tcb, uint32_t serverRole);
// Gives the session back: frame and queue freed, tag and slot cleared,
// the TCB's user data 0.
void sshSessionFree(sshSessionT *session);
// Opens the listeners whose slots are empty.
void sshListenersOpen();
// Closes both listeners and frees their sessions.
void sshListenersClose();
// Stores a changed idle timeout and restarts (or stops) every
// connection's idle timer with it.
void sshIdleTimeoutApply(uint32_t seconds);
// Adds triple DES to the ciphers mask when the engine has its process.
void sshCiphersUpdate();
// The TCP state callback of every SSH connection and listener.
void sshTcpEvent(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);
// The identification exchange in state 0 (the receive routine calls it):
// server role here, client role through sshCliIdentReceive.
void sshIdentReceive(sshSessionT *session);
// Begins the end of a session: logs the reason (none: ""), arms the idle
// timer for 1 s, disables receive and sends DISCONNECT with the reason.
void sshDisconnect(sshSessionT *session, const char *reason);
// Closes the session's TCP connection (the FREE or CLOSED event frees it).
void sshConnectionClose(sshSessionT *session);
// Stops the login timer.
void sshLoginTimerStop(sshSessionT *session);
// The login and idle timers' expiry routines (argument: session number).
void sshLoginTimerExpiry(uintptr_t number);
void sshIdleTimerExpiry(uintptr_t number);
// A log record of type SSH from "sshmain" with the severity (3, or 4 for
// refused logins).
void sshLog(uint32_t subtype, uint32_t severity, const char *format, ...);
// The peer address as "%I" or "%I6" text.
void sshPeerAddressFormat(const sshSessionT *session, char *out, uint32_t size);
// The dispatcher of one clear message: data after the type byte in the
// reader; 1 when a handler kept the chain, 0 when the caller frees it.
struct sshReaderT;
uint32_t sshDispatch(sshSessionT *session, uint32_t type, sshReaderT *message, encoPacketT *chain);
// CMSG_EXEC_CMD of a server session.
void sshCommandRun(sshSessionT *session, sshReaderT *message);
// Attaches a new command-shell TTY to the session ("SSH n"), sets
// session->tty and answers it; 0 when the TTY layer has no free session.
uint32_t sshTtyAttach(sshSessionT *session);
// Starts the session's command-shell TTY: 1 started, 0 refused.
uint32_t sshTtyStart(sshSessionT *session);
// The TTY callbacks: output for the peer, input resumed, session ended
// (context: the session number).
uint32_t sshTtyWrite(uint32_t context, switchPktT *chain);
void sshTtyResume(uint32_t context);
void sshTtyEnd(uint32_t context);
// Gives text to the session's TTY as typed input, followed by CR LF.
void sshTtyType(sshSessionT *session, const uint8_t *text, uint32_t length);
// Sends EXITSTATUS with the status.
void sshExitStatusSend(sshSessionT *session, uint32_t status);
// Ends the session's own TTY when its connection has gone (user logged
// off, prompt restored, TTY closed without calling back).
void sshTtyClose(sshSessionT *session);
// Asks the TTY layer to service the session's TTY (input is held back).
void sshTtyFlowService(sshSessionT *session);

// -------------------------------------------------- packet layer, ssh-pkt
// sshpkt*

// The bounded reader of message fields over writable bytes: each read
// answers 1, or 0 past the end with nothing consumed.
struct sshReaderT {
    uint8_t *data;
    uint32_t length;
    uint32_t offset;
    // The message's whole data: more than `length` when it goes on in the
    // chain's later buffers.
    uint32_t messageLength;
};
void sshReaderInit(sshReaderT *reader, uint8_t *data, uint32_t length);
uint32_t sshReadU8(sshReaderT *reader, uint8_t *value);
uint32_t sshReadU16(sshReaderT *reader, uint16_t *value);
uint32_t sshReadU32(sshReaderT *reader, uint32_t *value);
uint32_t sshReadBytes(sshReaderT *reader, uint8_t *out, uint32_t count);
// A string: its bytes in place and their count.
uint32_t sshReadString(sshReaderT *reader, uint8_t **bytes, uint32_t *length);
// An mpint: its bytes in place, their count and the bit count.
uint32_t sshReadMpint(sshReaderT *reader, uint8_t **bytes, uint32_t *length, uint32_t *bits);
uint32_t sshReadLeft(const sshReaderT *reader);
// A prepared buffer (lengths 0, priority 2, room in front for framing).
encoPacketT *sshPacketBufferGet();
// Writers at the end of a buffer's data: 1, or 0 with nothing written
// when it would not fit.
uint32_t sshPutU8(encoPacketT *buffer, uint8_t value);
uint32_t sshPutU16(encoPacketT *buffer, uint16_t value);
uint32_t sshPutU32(encoPacketT *buffer, uint32_t value);
uint32_t sshPutBytes(encoPacketT *buffer, const uint8_t *bytes, uint32_t count);
uint32_t sshPutString(encoPacketT *buffer, const uint8_t *bytes, uint32_t count);
// An mpint from big-endian bytes, leading zero bytes left out.
uint32_t sshPutMpint(encoPacketT *buffer, const uint8_t *bigEndian, uint32_t count);
// Frames the message in the buffer (none: no data) and enciphers or
// queues it; records it as the last message sent. 1 sent or queued, 0
// when no buffer or no room for the framing (the buffer is freed).
uint32_t sshPacketSend(sshSessionT *session, uint32_t type, encoPacketT *buffer);
// Sends SMSG_SUCCESS or SMSG_FAILURE (no data) and counts it.
void sshAnswerSend(sshSessionT *session, uint32_t type);
// Appends a chain to the transmit queue (freed when there is no TCB).
void sshPacketQueue(sshSessionT *session, encoPacketT *chain);
// The TCP transmit callback, and the same for a session.
void sshTransmit(tcpTcbT *tcb);
void sshTransmitRun(sshSessionT *session);
// The TCP receive callback, and the same for a session (data that waited).
void sshReceive(tcpTcbT *tcb);
void sshReceiveRun(sshSessionT *session);
// Checks one complete clear packet and hands it to the dispatcher.
void sshMessageProcess(sshSessionT *session, encoPacketT *chain);
// Engine events 4 (encode done) and 7 (decode done) of the channel.
void sshPacketEncodeDone(sshSessionT *session, encoPacketT *output);
void sshPacketDecodeDone(sshSessionT *session, encoPacketT *output);
// A string field that may run on past the reader into the chain's later
// buffers (input data): its length checked against the whole message,
// the chain's first buffer set to start at its bytes and the chain's total
// to its length; 1, or 0 (nothing changed) when it does not fit.
uint32_t sshReadStringChain(sshReaderT *message, encoPacketT *chain, uint32_t *length);
// Gives the data of an input message to a TTY (first buffer at the data).
void sshTtyDeliver(sshSessionT *session, uint32_t tty, encoPacketT *chain);
// Frees the frame being assembled and the transmit queue.
void sshPacketStateFree(sshSessionT *session);
// CRC-32 over n bytes after skip across a chain: 1, 0 when short.
uint32_t sshPacketCrc(const encoPacketT *chain, uint32_t skip, uint32_t n, uint32_t *crc);

// ------------------------------------- key exchange and login, ssh-kex
// sshkex*, sshauth*

// After the identification: sends the public-key message (state 1).
void sshKexPublicKeySend(sshSessionT *session);
// Message handlers of the server's handshake.
void sshKexSessionKey(sshSessionT *session, sshReaderT *message);
void sshAuthUserMsg(sshSessionT *session, sshReaderT *message);
// The reader is over writable bytes: the password is cleared in place.
void sshAuthPasswordMsg(sshSessionT *session, sshReaderT *message);
void sshAuthRsaMsg(sshSessionT *session, sshReaderT *message);
void sshAuthRsaResponseMsg(sshSessionT *session, sshReaderT *message);
// Sends the RSA challenge for the user's key.
void sshAuthRsaChallengeSend(sshSessionT *session, const encoKeyRecordT *userKey);
// A login accepted: log, state 3, SUCCESS, login timer stopped.
void sshLoginAccept(sshSessionT *session);
// The log of a refused login (not of the user-name step): "denied maximum
// number of failed logins exceeded" for a user found disabled that this
// attempt did not itself lock, else "failed authentication due to" the
// reason. The caller sends FAILURE.
void sshLoginRefused(const sshSessionT *session, const sshUserT *user, uint32_t justLocked, const char *reason);
// Attaches the session's DES or triple-DES channel with the session key:
// 1 asked, 0 refused.
uint32_t sshChannelAttach(sshSessionT *session, const uint8_t *sessionKey);
// The engine callback of every session's channel (user id: the number).
void sshChannelCallback(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input,
                        encoPacketT *output, encoPacketT *param);
// The session identifier: MD5 over both moduli and the cookie.
uint32_t sshKexSessionId(const encoKeyRsaBodyT *host, const encoKeyRsaBodyT *server, const uint8_t cookie[8],
                         uint8_t out[16]);
// A key's modulus as big-endian bytes without leading zeros: the count.
uint32_t sshRsaBodyModulusBytes(const encoKeyRsaBodyT *key, uint8_t *out, uint32_t size);

// ---------------------------------------------- keys and users, ssh-keys
// sshkey*, sshuser*

// The user list and its free list, at start-up.
void sshUsersInitialise();
// The key regeneration timer's routine.
void sshServerKeyRegenerate(uintptr_t argument);
// The login check for a method (0 name only, 3 password text, 2 the
// client's modulus): 1 accepted; on refusal FAILURE is sent.
uint32_t sshAuthCheck(sshSessionT *session, uint32_t method, const uint8_t *data, uint32_t length);
// A failed login of the user: counts, lock-out at 5; 1 when this locked it.
uint32_t sshUserFailure(sshSessionT *session, sshUserT *user);
sshUserT *sshUserFind(const char *name);
// A new user with the defaults, linked at the front; null when no record.
sshUserT *sshUserAdd(const char *name);
void sshUserRemove(sshUserT *user);
void sshUserEnable(sshUserT *user);
void sshUserDisable(sshUserT *user);
// The users in list order; null starts, null ends.
sshUserT *sshUserNext(const sshUserT *previous);
// A key of the store in a pool buffer, null when missing; freed wiped.
encoKeyRecordT *sshKeyRead(uint32_t keyId);
void sshKeyFree(encoKeyRecordT *key);

// ------------------------------------------------------------ SCP, ssh-scp
// sshscp*

void sshScpInitialise();
// The SCP service flag (logs a change) and the preserve-time flag.
uint32_t sshScpServiceSet(uint32_t on);
uint32_t sshScpServiceGet();
void sshScpPreserveSet(uint32_t on);
uint32_t sshScpPreserveGet();
// An "scp " command of a server session: 1 started, 0 being closed.
uint32_t sshScpServerCommand(sshSessionT *session, const char *command);
// The data string of a data message (16 server, 17 and 18 client): 1 taken.
uint32_t sshScpData(sshSessionT *session, uint32_t type, const uint8_t *data, uint32_t length);
// The client's transfer, once CMSG_MAX_PACKET_SIZE is answered: 1 started.
uint32_t sshScpClientRun(sshSessionT *session);
// The transmit queue has room: a source sends more.
void sshScpTransmitResume(sshSessionT *session);
// Ends a transfer with an error number and reason, or cleans up after
// the connection has gone.
void sshScpClose(sshSessionT *session, uint32_t error, const char *reason);
void sshScpCleanup(sshSessionT *session, const char *reason);
// The shared error table ("" for 23 and above) and the state names.
const char *sshScpErrorText(uint32_t error);
const char *sshScpStateName(uint32_t state);
sshScpCountersT *sshScpCountersGet();

// ------------------------------------------------------ client, ssh-client
// sshcli*

// Opens a client connection to port 22 of the address: the session, or
// null after message 267 or 271 (stored in *error instead when given).
sshSessionT *sshClientConnect(uint32_t origin, uint32_t family, const uint8_t *address, uint32_t ipv6Interface,
                              const char *user, uint32_t method, const char *password, int32_t keyId,
                              const char *command, uint32_t interactive, uint32_t *error);
// The `SSH` command's action.
int32_t sshCliCommand(cmdContextT *context, const utlCmdRecordT *record);
// The client's identification exchange in state 0.
void sshCliIdentReceive(sshSessionT *session);
// The client's branches of the dispatcher.
void sshCliPublicKey(sshSessionT *session, sshReaderT *message);
void sshCliRsaChallenge(sshSessionT *session, sshReaderT *message);
// SUCCESS (14) or FAILURE (15), decided by the last message sent.
void sshCliAnswer(sshSessionT *session, uint32_t type);
// Output of the remote side (17, 18) for the origin terminal.
void sshCliOutput(sshSessionT *session, const uint8_t *data, uint32_t length);
// EXITSTATUS: answer EXIT_CONFIRMATION.
void sshCliExitStatus(sshSessionT *session);
// The channel is attached: the session key goes out.
void sshCliChannelReady(sshSessionT *session);
// The connection has gone: the origin terminal is released.
void sshCliRelease(sshSessionT *session);

// ----------------------------------------------- commands, debug, ssh-cmd
// sshcmd*, sshshow*, sshcfg*, sshdebug*, ssh_cmd*

// 1 when the debug flag is set.
uint32_t sshDebugOn(uint32_t flag);
// Prints to the debug handle while the flag is set.
void sshDebugPrint(uint32_t flag, const char *format, ...);
// The debug show routine of the command shell's debug display.
uint32_t sshDebugShow(uint32_t handle);
