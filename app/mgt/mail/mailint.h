// The mailer's own records: the module state, the queued mail entries (one
// pool buffer each) and the steps shared by its files.
#pragma once

#include <cstdint>

#include "ipgnam.h"
#include "mail.h"
#include "mono.h"
#include "shim_file.h"
#include "tcp.h"
#include "utldate.h"
#include "utlqueue.h"
#include "utltimer.h"

inline constexpr uint32_t MAIL_QUEUE_MAX = 65;
inline constexpr uint32_t MAIL_HOSTNAME_MAX = 63;
inline constexpr uint32_t MAIL_FILENAME_MAX = 39;
inline constexpr uint32_t MAIL_MESSAGE_MAX = 131;
inline constexpr uint32_t MAIL_ETRN_MAX = 63;
// The header: From (host name up to 63), To and Subject (up to 131 each)
// and Date with their labels and line ends fit with room to spare.
inline constexpr uint32_t MAIL_HEADER_SIZE = 512;
// The longest text one send step makes: the header and a one-line message
// with its transparency dot, or a file line of 512 octets with its dot and
// line end.
inline constexpr uint32_t MAIL_PENDING_SIZE = MAIL_HEADER_SIZE + MAIL_MESSAGE_MAX + 8;
inline constexpr uint32_t MAIL_LINE_MAX = 512;
// Server reply text kept at most, and taken per receive call.
inline constexpr uint32_t MAIL_RX_MAX = 2032;
inline constexpr uint32_t MAIL_RX_CHUNK = 512;
inline constexpr uint32_t MAIL_SMTP_PORT = 25;
inline constexpr uint32_t MAIL_TCP_WINDOW = 1024;
// Timer periods of 60 s: waiting for a reply, and between connection attempts.
inline constexpr uint32_t MAIL_REPLY_PERIODS = 16;
inline constexpr uint32_t MAIL_RETRY_PERIODS = 60;
inline constexpr uint32_t MAIL_RETRIES_MAX = 20;
inline constexpr uint32_t MAIL_TIMER_TICKS = 6;   // of the 10 s tick queue
inline constexpr uint32_t MAIL_TICK_QUEUE = UTL_TIMER_TICK_10S;
// The local part of the sender address: the manager account.
inline constexpr char MAIL_SENDER_LOCAL[] = "manager";

// Log type MAIL and its subtypes.
inline constexpr uint32_t MAIL_LOG_TYPE = 35;
inline constexpr uint32_t MAIL_LOG_SUB = 1;
inline constexpr uint32_t MAIL_LOG_START = 2;
inline constexpr uint32_t MAIL_LOG_END = 3;
inline constexpr uint32_t MAIL_LOG_ERROR = 4;

// Session states.
enum : uint32_t {
    MAIL_STATE_INITIAL = 1,
    MAIL_STATE_GET_MX = 2,
    MAIL_STATE_GET_IP = 3,
    MAIL_STATE_CONNECT = 4,
    MAIL_STATE_HELO = 5,
    MAIL_STATE_FROM = 6,
    MAIL_STATE_RCPT = 7,
    MAIL_STATE_DATA = 8,
    MAIL_STATE_HEADER = 9,
    MAIL_STATE_FILE = 10,
    MAIL_STATE_BUFFER = 11,
    MAIL_STATE_LAST = 12,
    MAIL_STATE_DONE = 13,
    MAIL_STATE_QUIT = 14,
};

struct mailEntryT {
    utlQueueT link;
    char tag[4];  // "MAIL" while valid
    uint32_t state;
    uint16_t contentKind;  // MAIL_CONTENT_*
    uint16_t id;
    uint32_t serverAddress;
    uint32_t retries;
    uint32_t countdown;  // timer periods left; 0 none
    tcpTcbT *tcb;
    uint32_t transmitReadySeen;
    uint32_t etrn;
    utlDateTimeT submitted;
    char *rxBuffer;  // a pool buffer of reply text, or nullptr
    uint32_t rxLength;
    switchPktT *bodyBuffers;
    switchPktT *currentBuffer;
    uint32_t bufferOffset;  // octets of currentBuffer already sent
    uint32_t lineStart;     // 1: the next body octet starts a line
    fileDescT *file;
    char fileName[MAIL_FILENAME_MAX + 1];
    char to[MAIL_ADDRESS_MAX + 1];
    char subject[MAIL_SUBJECT_MAX + 1];
    char header[MAIL_HEADER_SIZE];  // or the ETRN command line
    char message[MAIL_MESSAGE_MAX + 1];
    // The held rest of a partly sent text, sent first by the next step.
    char pending[MAIL_PENDING_SIZE];
    uint32_t pendingOffset;
    uint32_t pendingLength;
};
static_assert(sizeof(mailEntryT) <= MONO_APP_BUFFER_USER_SIZE);

struct mailConfigT {
    utlTimerT timer;
    uint32_t queuedCount;
    uint32_t errorLogged;
    utlQueueT queue;
    char hostName[MAIL_HOSTNAME_MAX + 1];
    uint32_t smtpServer;
    uint32_t debug;
    uint32_t debugTty;
    uint32_t mailsSent;
    uint16_t nextId;
};
extern mailConfigT mailConfig_g;

// The entry behind a callback's pointer, when it is still a valid entry.
mailEntryT *mailEntryValid(void *entry);
// The first entry of the queue and the one after, nullptr at the end.
mailEntryT *mailEntryFirst();
mailEntryT *mailEntryNext(const mailEntryT *entry);

// The debug line, when debugging is on.
void mailDebug(const char *format, ...);
// The log message of the mailer with the subtype and severity.
void mailLog(uint32_t subtype, uint32_t severity, const char *format, ...);

// An address in brackets in `to` ("name@[198.18.1.10]"): the text between
// the first "[" and the first "]" of 8 to 16 characters that is a dotted
// IPv4 address other than 0; else 0.
uint32_t mailBracketAddress(const char *to);

// Runs the entry's next step after a lookup or when its countdown ran out.
void mailProcess(mailEntryT *entry);
// Takes the entry out of the queue and gives back everything it holds.
void mailDelete(mailEntryT *entry);

// The SMTP session: the step of the current state, and the TCP callbacks.
void mailStateRun(mailEntryT *entry);
void mailTcpReceive(tcpTcbT *tcb);
void mailTcpTransmitReady(tcpTcbT *tcb);
void mailTcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);

// Finds the end of the server's reply in the text: the last line of a
// multi-line reply is "xyz " (or "xyz" alone) after "xyz-" lines. Returns
// the octets up to and including that line's CR LF, 0 while the reply is
// incomplete; its code in *code, or -1 when the line is not a reply.
uint32_t mailReplyParse(const char *text, uint32_t length, int32_t *code);

uint32_t mailDebugShow(uint32_t handle);
void mailMessagesInstall();
