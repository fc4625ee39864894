// ZMODEM's own records: the session (frame fields and procedure fields in
// one pool buffer), the frame layer's operations for the procedures, and
// the procedures' entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mono.h"
#include "utltimer.h"
#include "zm.h"

// ---------------------------------------------------------------- frame characters

inline constexpr uint8_t ZM_ZPAD = 0x2a;
inline constexpr uint8_t ZM_ZDLE = 0x18;
inline constexpr uint8_t ZM_ZBIN = 0x41;
inline constexpr uint8_t ZM_ZHEX = 0x42;
inline constexpr uint8_t ZM_ZBIN32 = 0x43;
inline constexpr uint8_t ZM_ZCRCE = 0x68;  // end of frame, header follows
inline constexpr uint8_t ZM_ZCRCG = 0x69;  // frame goes on, no answer
inline constexpr uint8_t ZM_ZCRCQ = 0x6a;  // frame goes on, ZACK expected
inline constexpr uint8_t ZM_ZCRCW = 0x6b;  // end of frame, ZACK expected
inline constexpr uint8_t ZM_ZRUB0 = 0x6c;  // stands for 0x7f
inline constexpr uint8_t ZM_ZRUB1 = 0x6d;  // stands for 0xff
inline constexpr uint8_t ZM_XON = 0x11;
inline constexpr uint8_t ZM_XOFF = 0x13;
inline constexpr uint8_t ZM_DLE = 0x10;
inline constexpr uint8_t ZM_CAN = 0x18;
inline constexpr uint8_t ZM_CR = 0x0d;

// Header types.
inline constexpr int32_t ZM_ZRQINIT = 0;
inline constexpr int32_t ZM_ZRINIT = 1;
inline constexpr int32_t ZM_ZSINIT = 2;
inline constexpr int32_t ZM_ZACK = 3;
inline constexpr int32_t ZM_ZFILE = 4;
inline constexpr int32_t ZM_ZSKIP = 5;
inline constexpr int32_t ZM_ZNAK = 6;
inline constexpr int32_t ZM_ZABORT = 7;
inline constexpr int32_t ZM_ZFIN = 8;
inline constexpr int32_t ZM_ZRPOS = 9;
inline constexpr int32_t ZM_ZDATA = 10;
inline constexpr int32_t ZM_ZEOF = 11;
inline constexpr int32_t ZM_ZFERR = 12;
inline constexpr int32_t ZM_ZCRC = 13;
inline constexpr int32_t ZM_ZCHALLENGE = 14;
inline constexpr int32_t ZM_ZCOMPL = 15;
inline constexpr int32_t ZM_ZCAN = 16;
inline constexpr int32_t ZM_ZFREECNT = 17;
inline constexpr int32_t ZM_ZCOMMAND = 18;
inline constexpr int32_t ZM_ZSTDERR = 19;
inline constexpr int32_t ZM_HEADER_TYPE_MAX = 19;

// The four header bytes carry a position (least significant byte first)
// or the flags ZF3, ZF2, ZF1, ZF0 in that order.
inline constexpr uint32_t ZM_ZF0 = 3;
inline constexpr uint32_t ZM_ZF1 = 2;
inline constexpr uint32_t ZM_ZF2 = 1;
inline constexpr uint32_t ZM_ZF3 = 0;
inline constexpr uint8_t ZM_ZCBIN = 1;       // ZF0 of ZFILE: binary transfer
inline constexpr uint8_t ZM_ZMAPND = 3;      // ZF1 of ZFILE: append
inline constexpr uint8_t ZM_TESCCTL = 0x40;  // ZF0 of ZSINIT: escape every control character
// ZRINIT's ZF0: full duplex, overlapped I/O, CRC-32 offered.
inline constexpr uint8_t ZM_RINIT_FLAGS = 0x23;

// Events the frame layer passes to a procedure: a header type (0..19), a
// subpacket end marked with ZM_EVENT_END, or one of these.
inline constexpr int32_t ZM_EVENT_BAD = -1;
inline constexpr int32_t ZM_EVENT_TIMEOUT = -2;
inline constexpr int32_t ZM_EVENT_CANCEL = ZM_ZCAN;
inline constexpr int32_t ZM_EVENT_END = 0x100;

// Sizes and time-outs.
inline constexpr uint32_t ZM_SUBPACKET_MAX = 1024;
inline constexpr uint32_t ZM_RECEIVE_WINDOW = 1400;
inline constexpr uint32_t ZM_LINE_SPEED_DEFAULT = 9600;
inline constexpr uint32_t ZM_CAN_COUNT = 5;
inline constexpr uint32_t ZM_ECHO_MAX = 64;          // echoed characters sent together
inline constexpr uint32_t ZM_TIMER_TICKS = 2;         // 200 ms steps on tick queue 0
inline constexpr uint32_t ZM_RELOAD_NORMAL = 50;      // 10 s
inline constexpr uint32_t ZM_RELOAD_AFTER_CAN = 1;    // 200 ms
inline constexpr uint32_t ZM_END_DELAY_TICKS = 2;     // 2 s on tick queue 1

// Receive modes.
inline constexpr uint8_t ZM_MODE_RAW = 0;
inline constexpr uint8_t ZM_MODE_HEX = 1;
inline constexpr uint8_t ZM_MODE_ZDLE = 2;

// Parser states.
inline constexpr uint8_t ZM_PARSE_IDLE = 0;        // nothing awaited: characters are dropped
inline constexpr uint8_t ZM_PARSE_SEARCH = 1;      // header search
inline constexpr uint8_t ZM_PARSE_PAD = 2;         // a ZPAD seen
inline constexpr uint8_t ZM_PARSE_KIND = 3;        // ZPAD ZDLE seen: the kind follows
inline constexpr uint8_t ZM_PARSE_BIN16 = 4;
inline constexpr uint8_t ZM_PARSE_BIN32 = 5;
inline constexpr uint8_t ZM_PARSE_HEX = 6;
inline constexpr uint8_t ZM_PARSE_HEX_TAIL = 7;    // CR and LF after a hex header
inline constexpr uint8_t ZM_PARSE_DATA16 = 8;
inline constexpr uint8_t ZM_PARSE_DATA32 = 9;
inline constexpr uint8_t ZM_PARSE_CRC16 = 10;
inline constexpr uint8_t ZM_PARSE_CRC32 = 11;
inline constexpr uint8_t ZM_PARSE_DIRECT = 12;     // characters go to the procedure as they are

// What the decoding of one received byte gives besides a byte value.
inline constexpr int32_t ZM_DECODE_NONE = -3;      // dropped, or an escape under way
inline constexpr int32_t ZM_DECODE_CANCEL = -4;    // ZDLE and five CANs

// Cancel sequence and ready banner.
inline constexpr char ZM_CANCEL_TEXT[] =
    "\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08";
inline constexpr char ZM_READY_BANNER[] = "\r\n\r\nRouter ready to begin ZMODEM file transfers ... \r\n";

// Receiver retries.
inline constexpr int32_t ZM_RINIT_RETRIES = 15;
inline constexpr int32_t ZM_DATA_RETRIES = 20;
inline constexpr int32_t ZM_FIN_EXTRA = 3;         // ZFIN answers sent again at most
// Sender sizes and retries.
inline constexpr uint32_t ZM_BLOCK_MAX = 1024;
inline constexpr uint32_t ZM_BLOCK_MIN = 32;
inline constexpr uint32_t ZM_FRAME_LENGTH = 16384;
inline constexpr uint32_t ZM_WINDOW = 10240;
inline constexpr uint32_t ZM_CRCQ_SPACING = 2560;
inline constexpr uint32_t ZM_RPOS_REPEATS_HALVE = 5;
inline constexpr int32_t ZM_SEND_FIN_EXTRA = 5;
inline constexpr uint32_t ZM_ZPAD_WAIT = 25;       // 5 s
// The longest name a received file may have.
inline constexpr uint32_t ZM_RECEIVED_NAME_MAX = 32;
// A destination path: device, ':' and the name.
inline constexpr uint32_t ZM_PATH_MAX = 63;
inline constexpr uint32_t ZM_DEVICE_MAX = 7;

// Procedure phases.
inline constexpr uint8_t ZM_PHASE_RINIT = 1;       // receiver: ZRINIT cycle
inline constexpr uint8_t ZM_PHASE_FILE_INFO = 2;   // receiver: file information
inline constexpr uint8_t ZM_PHASE_SINIT = 3;       // receiver: ZSINIT subpacket
inline constexpr uint8_t ZM_PHASE_DATA = 4;        // receiver: file data
inline constexpr uint8_t ZM_PHASE_FILE_AGAIN = 5;  // receiver: a repeated ZFILE's subpacket
inline constexpr uint8_t ZM_PHASE_END = 6;         // receiver: the "OO" wait
inline constexpr uint8_t ZM_PHASE_RQINIT = 11;     // sender
inline constexpr uint8_t ZM_PHASE_ZFILE = 12;
inline constexpr uint8_t ZM_PHASE_ZPAD = 13;
inline constexpr uint8_t ZM_PHASE_ACK_WAIT = 14;
inline constexpr uint8_t ZM_PHASE_ZEOF = 15;
inline constexpr uint8_t ZM_PHASE_ZFIN = 16;

struct zmSessionT;
// A procedure's entry point: a frame event, or a character of a direct wait.
using zmEventFnT = void (*)(zmSessionT *session, int32_t event);

struct zmSessionT {
    zmSessionT *next;  // the session queue
    zmSessionT *prev;
    utlPrintHandleT handle;  // the starting command's output
    uint32_t port;
    uint32_t tty;
    zmEventFnT frameEvent;   // headers, subpackets, failures of the frame layer
    zmEventFnT directEvent;  // characters of a direct wait and its time-out
    uint8_t sender;          // 1 sending, 0 receiving
    uint8_t phase;
    uint8_t ending;          // set once the session's end has begun
    uint8_t stopping;        // zmStop's first call is done
    uint8_t stopDue;         // the stop's end delay has run out

    // Frame fields: receiving.
    uint8_t mode;
    uint8_t parse;
    uint8_t escape;          // a ZDLE was taken
    uint8_t escapeCans;      // CANs after that ZDLE
    uint8_t kind;            // kind of the header being received
    uint8_t lastKind;        // kind of the last good header
    uint8_t count;           // header bytes or hex digits taken
    uint8_t crcTaken;
    uint8_t hexHigh;         // the first digit of a hex pair
    uint8_t canCount;
    uint8_t echo;
    uint8_t escapeAll;
    uint8_t hexGood;         // the CRC of the hex header awaiting its CR and LF
    uint8_t cut;             // a cancel or ZFIN ends the received buffer
    uint8_t subpacketRead;   // a subpacket is awaited, not a header
    uint8_t rxBytes[9];      // type, four bytes and up to four CRC bytes
    uint8_t crcBytes[4];
    uint8_t subpacketEnd;
    int32_t rxType;          // type of the last good header
    uint8_t rxHeader[4];
    uint8_t txHeader[4];
    uint8_t *buffer;         // subpacket buffer
    uint32_t bufferLength;
    uint32_t bufferLimit;
    uint32_t subpacketLength;  // length of the last good subpacket
    uint32_t garbage;          // characters still allowed before a header
    uint32_t garbageBase;      // line speed plus the receive window

    // Frame fields: sending.
    uint8_t lastSent;
    uint8_t echoLength;      // echoed characters not yet sent
    uint8_t echoText[ZM_ECHO_MAX];

    // Time-outs.
    utlTimerT timer;
    uint32_t countdown;
    uint32_t reload;
    utlTimerT endDelay;

    // Procedure fields.
    int32_t retries;
    int32_t dataRetries;
    int32_t answerType;      // receiver: ZRINIT, or ZSKIP after a refused file
    uint8_t zf0;
    uint8_t zf1;
    uint8_t zf2;
    uint8_t endOfFile;
    uint8_t waitAck;
    uint8_t lastEnd;         // sender: the end of the last subpacket sent
    uint8_t fileOpen;        // receiver: a file of this session is being written
    uint8_t queued;          // receiver: the file's data go to the loader's queue
    uint8_t releaseTaken;    // receiver: a release-type file went to the installer
    char device[ZM_DEVICE_MAX + 1];
    char name[ZM_NAME_MAX + 1];
    char path[ZM_PATH_MAX + 1];
    char releasePath[ZM_PATH_MAX + 1];  // receiver: that file, reported once installed
    uint32_t position;       // receiver: bytes received; sender: position sent
    uint32_t acked;
    uint32_t lastRpos;
    uint32_t rposRepeats;
    uint32_t fileSize;
    uint32_t infoLength;
    uint32_t blockLength;
    uint32_t frameBudget;
    uint32_t spacing;
    uint32_t unacked;
    uint8_t data[ZM_SUBPACKET_MAX];
};
static_assert(sizeof(zmSessionT) <= MONO_APP_BUFFER_USER_SIZE, "a session fits one pool buffer");

// ---------------------------------------------------------------- CRCs

// The XMODEM CRC-16 (0x1021, from 0) continued over the bytes.
uint16_t zmCrc16(uint16_t crc, const uint8_t *data, uint32_t length);
// IEEE 802.3's CRC-32 register continued over the bytes (no complement).
uint32_t zmCrc32(uint32_t crc, const uint8_t *data, uint32_t length);
inline constexpr uint32_t ZM_CRC32_INITIAL = 0xffffffffu;
inline constexpr uint32_t ZM_CRC32_GOOD = 0xdebb20e3u;

// ---------------------------------------------------------------- frame layer: sending

void zmHexHeaderSend(zmSessionT *session, int32_t type, const uint8_t header[4]);
void zmBinHeaderSend(zmSessionT *session, int32_t type, const uint8_t header[4]);
void zmSubpacketSend(zmSessionT *session, const uint8_t *data, uint32_t length, uint8_t end);
void zmTextSend(zmSessionT *session, const char *text, uint32_t length);
void zmByteSend(zmSessionT *session, uint8_t byte);
// Echoed characters are collected and sent as one piece when the room is
// full or the received buffer has been taken.
void zmEchoAdd(zmSessionT *session, uint8_t byte);
void zmEchoFlush(zmSessionT *session);
// The escaped form of the bytes into out (room for twice the length);
// the count written. Remembers the last character for the CR rule.
uint32_t zmEscape(zmSessionT *session, const uint8_t *data, uint32_t length, uint8_t *out);
void zmPositionPut(uint8_t header[4], uint32_t position);
uint32_t zmPositionGet(const uint8_t header[4]);

// ---------------------------------------------------------------- frame layer: receiving

// Starts a header read (the search with a full garbage allowance and CAN
// count, the countdown at its normal reload); echo as the flag says.
void zmHeaderRead(zmSessionT *session, uint8_t echo);
// Starts reading a data subpacket into the buffer, at most `limit` bytes.
void zmSubpacketRead(zmSessionT *session, uint8_t *buffer, uint32_t limit);
// Characters go to the procedure's direct entry as they are, raw, with a
// time-out of `steps` 200 ms steps.
void zmDirectWait(zmSessionT *session, uint32_t steps);
// Nothing is awaited: received characters are dropped.
void zmParseIdle(zmSessionT *session);
// One received byte through the receive mode and the parser.
void zmFrameInput(zmSessionT *session, uint8_t byte);

// ---------------------------------------------------------------- time-outs

// The countdown takes `steps` (the reload for arriving data too) and the
// timer starts.
void zmTimeoutSet(zmSessionT *session, uint32_t steps);
void zmTimerStart(zmSessionT *session);
void zmTimerStop(zmSessionT *session);
void zmTimerInit(zmSessionT *session);
// The ZMODEM timer queue (once).
uint32_t zmTimerQueueInit();
// The time-out reached its end: -2 to the procedure the parser state
// belongs to.
void zmTimeoutDeliver(zmSessionT *session);

// ---------------------------------------------------------------- sessions

// A cleared session in the queue, or nullptr when the pool is short.
zmSessionT *zmSessionTake(utlPrintHandleT handle, uint32_t port, uint32_t tty);
zmSessionT *zmSessionFindByTty(uint32_t tty);
// Ends the session: on failure the cancel sequence; the port back to its
// terminal session; the session freed; message `number` (0 none) reported
// with the text argument, Info for a success or a skip, else Error; the
// loader told the outcome.
void zmSessionEnd(zmSessionT *session, bool success, uint32_t number, const char *argument = nullptr);
// 1 while the session has not ended (its record is still in the queue).
bool zmSessionAlive(const zmSessionT *session);
// The line speed in bit/s of the port (9600 while it still detects it).
uint32_t zmLineSpeedGet(uint32_t port);

// ---------------------------------------------------------------- procedures

// The receiver's check of a file-information subpacket and its answer:
// 0 the file was taken (opened or queued), 1 refused, 2 the transfer was
// aborted (the session is gone).
uint32_t zmReceivedFileOpen(zmSessionT *session);

// ---------------------------------------------------------------- the loader's side

// The transfer was started from another terminal than the port: the
// per-file reports (289, 290) are shown only then.
bool zmReportsWanted(const zmSessionT *session);
// Opens the destination for writing into the loader's open file: FILE_OK or
// the shim status.
int32_t zmLoaderFileCreate(const char *path);
// Stores received data: the open file, or chunks on the loader's queue.
// 0, or 1 when the write failed.
uint32_t zmLoaderStore(zmSessionT *session, const uint8_t *data, uint32_t length);
// The file's end: the end mark for the queue, the file closed. 0, 262
// when the pool has no buffer for the end mark, or 271 when the close
// failed (the file is deleted).
uint32_t zmLoaderFileFinish(zmSessionT *session);
// A file not received whole: closed and deleted, the queue emptied.
void zmLoaderFileDrop(zmSessionT *session);
// The outcome of a session to the loader (after the port went back).
void zmLoaderEnd(bool success);
// The installer has completed the session's release-type file while the
// session still runs: its 290 report. The load stays Loading until the
// session ends.
void zmLoaderInstalled();
// The first stop: the loader's transfer cleaned up and the message reported.
void zmLoaderStopClean(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3);
// The second stop: the loader's port and flags released.
void zmLoaderStopRelease();
// The sender's local file opened into the loader's open file, with its
// size: FILE_OK or the shim status.
int32_t zmLoaderFileOpenRead(const char *name, uint32_t *size);
// Reads up to length bytes at the current place: the count, or -1.
int32_t zmLoaderFileRead(uint8_t *data, uint32_t length);
int32_t zmLoaderFileSeek(uint32_t position);
