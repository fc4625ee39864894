// Telnet, module 33: the telnet server (listens on IPv4 and IPv6, accepted
// connections as network-login TTY sessions) and client (outgoing sessions
// joined to the user's TTY), the telnet protocol between TCP and the TTY
// layer (IAC escaping, the receive state machine, the option engine, CR NUL
// on outgoing sessions, the idle timeout), and the module's commands,
// configuration output and GUI page.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utltimer.h"

struct switchPktT;
struct tcpTcbT;

inline constexpr uint32_t TELNET_MODULE_ID = 33;
inline constexpr uint32_t TELNET_SESSION_MAX = 32;
inline constexpr uint32_t TELNET_OPTION_COUNT = 45;
inline constexpr uint32_t TELNET_LISTEN4_NUMBER = 33;
inline constexpr uint32_t TELNET_LISTEN6_NUMBER = 34;
inline constexpr uint32_t TELNET_PORT_DEFAULT = 23;
inline constexpr uint32_t TELNET_TERMTYPE_MAX = 31;

// Holders of the listens' closed state (listenClosedReasons).
inline constexpr uint32_t TELNET_LISTEN_HELD_SSH = 2;
inline constexpr uint32_t TELNET_LISTEN_HELD_CONFIG = 4;

// Debug option bits.
inline constexpr uint32_t TELNET_DEBUG_ERRORCODE = 0x04000000;
inline constexpr uint32_t TELNET_DEBUG_CONFIG = 0x08000000;
inline constexpr uint32_t TELNET_DEBUG_OPTIONS = 0x10000000;
inline constexpr uint32_t TELNET_DEBUG_DATA = 0x20000000;
inline constexpr uint32_t TELNET_DEBUG_TRACE = 0x40000000;
inline constexpr uint32_t TELNET_DEBUG_PANIC = 0x80000000;

// Protocol octets.
inline constexpr uint8_t TELNET_IAC = 255;
inline constexpr uint8_t TELNET_DONT = 254;
inline constexpr uint8_t TELNET_DO = 253;
inline constexpr uint8_t TELNET_WONT = 252;
inline constexpr uint8_t TELNET_WILL = 251;
inline constexpr uint8_t TELNET_SB = 250;
inline constexpr uint8_t TELNET_SE = 240;
inline constexpr uint8_t TELNET_OPT_BINARY = 0;
inline constexpr uint8_t TELNET_OPT_ECHO = 1;
inline constexpr uint8_t TELNET_OPT_SGA = 3;
inline constexpr uint8_t TELNET_OPT_TTYPE = 24;
inline constexpr uint8_t TELNET_OPT_COM_PORT = 44;

struct telnetConfigT {
    char terminalType[TELNET_TERMTYPE_MAX + 1];
    uint32_t insertNull;
    uint32_t serverEnabled;
    uint32_t listenPort;
    uint32_t maxSessions;
    uint32_t idleTimeout;  // seconds, 0 none
    uint32_t rtelnetEnabled;
    uint32_t rtelnetAuthentication;
    uint32_t debugFlags;
    uint32_t debugTty;
    uint32_t listenClosedReasons;
};
extern telnetConfigT telnetConfig_g;

struct telnetOptionT {
    uint8_t enabled;
    uint8_t requested;  // a WILL or DO was sent and not yet answered
};

// An address as the client takes it: family 5 IPv4 (host order), 66 IPv6.
struct telnetAddressT {
    uint32_t family;
    uint32_t ipv4;
    uint8_t ipv6[16];
};
inline constexpr uint32_t TELNET_FAMILY_IPV4 = 5;
inline constexpr uint32_t TELNET_FAMILY_IPV6 = 66;

struct telnetSessionT {
    uint32_t inUse;
    tcpTcbT *tcb;
    uint8_t rxState;
    uint8_t binaryMode;     // outgoing binary session: Control-D is data
    uint8_t rtelnetListen;  // 1: a reverse-telnet listen session
    uint32_t portTty;       // reverse telnet: the joined asyn port's TTY, 0 none
    tcpTcbT *listenTcb4;    // reverse-telnet listen session: its IPv4 listen
    uint8_t lineStateMask;  // com-port option masks, stored and echoed
    uint8_t modemStateMask;
    uint8_t comCode;        // com-port command being received
    uint8_t comCount;       // its value octets so far (at most comParams' size)
    uint8_t comParams[40];
    uint32_t callerTty;     // the user's TTY of an outgoing session
    uint32_t tty;           // the session's own TTY; 0 in listens
    uint32_t number;        // index; 33 / 34 for the listens
    uint16_t serverSide;    // 1 incoming session or listen
    uint8_t peerPath;       // incoming session: how its peer came (TELNET_PEER_...)
    utlTimerT idleTimer;    // 1 s ticks, argument the number
    telnetOptionT localOptions[TELNET_OPTION_COUNT];
    telnetOptionT remoteOptions[TELNET_OPTION_COUNT];
    switchPktT *outputQueue;  // octets waiting for TCP, oldest first
};
extern telnetSessionT telnetSessionTable_g[TELNET_SESSION_MAX];

// How the peer of an incoming session reached the unit: through a front
// port (or over IPv6), through a management port (a CPU Ethernet port of
// its own), or through the host forward of a management port's user-mode
// wire, from the one address every user of the host shares.
inline constexpr uint8_t TELNET_PEER_FRONT = 0;
inline constexpr uint8_t TELNET_PEER_MANAGEMENT = 1;
inline constexpr uint8_t TELNET_PEER_FORWARD = 2;
// Sessions of one peer address that may wait at the login prompt at once
// (a host forward's connections are not limited), and the session slots
// only management-port connections may take (none when the session limit
// is no higher).
inline constexpr uint32_t TELNET_WAITING_PER_PEER = 4;
inline constexpr uint32_t TELNET_MANAGEMENT_SLOTS = 1;

// Connections refused since start-up or the module's purge: the peer was
// locked out; the session limit was reached; the peer's address had
// TELNET_WAITING_PER_PEER sessions at the login prompt; only the
// management port's slots were left.
struct telnetCountersT {
    uint32_t refusedLockedOut;
    uint32_t refusedFull;
    uint32_t refusedPerPeer;
    uint32_t refusedReserved;
};
extern telnetCountersT telnetCounters_g;
extern telnetSessionT telnetListen4_g;
extern telnetSessionT telnetListen6_g;

// ---------------------------------------------------------------- module

void telnetModuleInit();
void telnetModulePurge();
// Clear (open) or set (close) holder bits; the listens are open while no
// bit is set. Open answers 1.
uint32_t telnetListenOpen(uint32_t bits);
void telnetListenClose(uint32_t bits);
uint32_t telnetSessionCount();
void telnetIdleTimeoutSet(uint32_t seconds);
uint32_t telnetListenPortGet();
// The peer of session `number`: its IPv4 address (0 when none or not
// IPv4), or its address family word followed by the 16 address octets
// (null when the record is not in use).
uint32_t telnetSessionRemoteIpGet(uint32_t number);
const uint8_t *telnetSessionRemoteAddrGet(uint32_t number);
// The path by which the peer of session `number` came (TELNET_PEER_FRONT
// when the record is not in use).
uint8_t telnetSessionPeerPathGet(uint32_t number);
void telnetServerEnable();
void telnetServerDisable();

// ---------------------------------------------------------------- TTY owner operations

uint32_t telnetTtyWrite(uint32_t number, switchPktT *buffer);
switchPktT *telnetTtyRead(uint32_t number);
void telnetSessionClose(uint32_t number);

// ---------------------------------------------------------------- TCP callbacks

void telnetTcpReceiveNotify(tcpTcbT *tcb);
void telnetTcpTransmitReady(tcpTcbT *tcb);
void telnetTcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);

// ---------------------------------------------------------------- protocol

void telnetOptionSend(telnetSessionT *record, uint8_t command, uint8_t option, const uint8_t *data,
                      uint32_t length);
void telnetOptionWillReceived(telnetSessionT *record, uint8_t option);
void telnetOptionWontReceived(telnetSessionT *record, uint8_t option);
void telnetOptionDoReceived(telnetSessionT *record, uint8_t option);
void telnetOptionDontReceived(telnetSessionT *record, uint8_t option);
void telnetOptionsOffer(telnetSessionT *record);
// One octet through the receive state machine; a data octet is stored at
// *out and *out advanced.
void telnetInputOctet(telnetSessionT *record, uint8_t octet, uint8_t **out);
// The data octets of received octets as a pool buffer, or null.
switchPktT *telnetReceiveDecode(telnetSessionT *record, const uint8_t *octets, uint32_t count);
// 1 when the output queue is empty afterwards.
uint32_t telnetOutputFlush(telnetSessionT *record);

// ---------------------------------------------------------------- reverse telnet

inline constexpr uint32_t TELNET_RTELNET_PORT_BASE = 2000;
// Result codes of the reverse-telnet operations (0 success) and their texts.
inline constexpr uint32_t TELNET_REV_FAILURE = 1;
inline constexpr uint32_t TELNET_REV_LISTEN_FAILED = 3;
inline constexpr uint32_t TELNET_REV_NOT_FOUND = 4;
inline constexpr uint32_t TELNET_REV_NULL_TCB = 7;
inline constexpr uint32_t TELNET_REV_SESSION_LIMIT = 8;
inline constexpr uint32_t TELNET_REV_TTY_UNAVAILABLE = 9;
inline constexpr uint32_t TELNET_REV_TTY_CONNECT_FAILED = 11;
inline constexpr uint32_t TELNET_REV_PORT_UNAVAILABLE = 12;
const char *telnetRevCodeText(uint32_t code);

// Opens a listen on TCP port 2000 + N for each asyn port N but 0 and the
// port of an asyn session that gave the command. 0, or the failure's code.
uint32_t telnetRevInitialise(uint32_t tty);
// Closes every reverse-telnet record, listens and connections. 0.
uint32_t telnetRevCloseAllSessions();
uint32_t telnetRevIsRtelnetListenPort(uint32_t port);
uint32_t telnetRevIsRtelnetSession(const telnetSessionT *record);
uint32_t telnetRevIsRtelnetSessionDevice(uint32_t tty);
// 0 when the connection's port is free for it, else 9.
uint32_t telnetRevCheckAsynPortAvailable(const telnetSessionT *record);
// Joins the connection session of network TTY `tty` to its port.
uint32_t telnetRevEstablishRtelnetSession(uint32_t tty);
uint32_t telnetRevDisconnectSessionFromPort(telnetSessionT *record);
// ENABLE and DISABLE RTELNET: 0 started / stopped, else why not (a
// reverse-telnet code, or TELNET_REV_SERVER_DISABLED, TELNET_REV_RUNNING,
// TELNET_REV_STOPPED).
inline constexpr uint32_t TELNET_REV_SERVER_DISABLED = 100;
inline constexpr uint32_t TELNET_REV_RUNNING = 101;
inline constexpr uint32_t TELNET_REV_STOPPED = 102;
uint32_t telnetRtelnetEnable(uint32_t tty);
uint32_t telnetRtelnetDisable();

// The com-port control option of reverse-telnet sessions: the receive
// states from IAC SB 44 to IAC SE.
inline constexpr uint8_t TELNET_RX_COM_CODE = 100;
inline constexpr uint8_t TELNET_RX_COM_VALUE = 101;
inline constexpr uint8_t TELNET_RX_COM_IAC = 102;
void telnetComPortOctet(telnetSessionT *record, uint8_t octet);

// ---------------------------------------------------------------- client

// Opens an outgoing session for callerTty to port 23 of the address.
void telnetClientConnect(uint32_t callerTty, const telnetAddressT *address, const char *hostText, uint32_t binary,
                         uint32_t ipv6Interface);

// ---------------------------------------------------------------- commands

extern const utlCmdRecordT telnetSetRecord_g;
extern const utlCmdRecordT telnetShowRecord_g;
extern const utlCmdRecordT telnetEnableRecord_g;
extern const utlCmdRecordT telnetDisableRecord_g;
extern const utlCmdRecordT telnetTelnetRecord_g;
extern const utlCmdRecordT telnetRtelnetRecord_g;
extern const utlCmdRecordT telnetSetRtelnetRecord_g;
void telnetShow(uint32_t handle);
void telnetConfigWrite(uint16_t handle, uint8_t pass);
uint32_t telnetGuiPage(uint8_t page);
uint32_t telnetDebugShow(uint32_t handle);
void telnetMessagesInstall();
