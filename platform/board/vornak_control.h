// The board's control socket for people and tests: "control.sock" in the
// board directory, a stream socket of mode 0600 that serves only the
// launcher's own user. Each connection carries one command line and gets
// one line of JSON back, then the launcher closes it. `boardctl` is its
// client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board_directory.h"
#include "os_fd.h"
#include "vornak.h"
#include "vornak_state.h"

inline constexpr const char *VORNAK_CONTROL_SOCKET_NAME = BOARD_CONTROL_SOCKET_NAME;
// Longest command line, without its newline; longer lines are refused.
inline constexpr size_t VORNAK_CONTROL_LINE_MAX = 256;

enum class vornakCommandKindT {
    Status,
    Reset,
    PowerCycle,
    PowerOff,
    BootKey,
    FlashFail,  // flash fail erase|program block=N
    FlashOk,    // flash ok
    ExportNvs,  // export nvs FILE (an absolute path)
    CardInsert,        // card insert [IMAGE] (an absolute path)
    CardRemove,        // card remove
    CardWriteProtect,  // card wp on|off
    BootSelect,        // boot-select auto|temp|prefer|fallback
    SerialBreak,       // uart0|uart1 break
    SerialInput,       // uart0|uart1 dcd|cts|dsr on|off
    SerialRing,        // uart0|uart1 ri
    SerialLines,       // uart0|uart1 lines
    SerialPeerSpeed,   // uart0|uart1 peer-speed N
    SerialLoopback,    // uart1 loopback on|off
    ModuleInsert,      // module insert BAY TYPE SERIAL [REVISION]
    ModulePull,        // module pull BAY
    Hardware,          // bay|pprom|i2c|pld|trace|sensor|fan|rtc|pci|led|xcvr ...: board
                       // hardware (below)
};

struct vornakCommandT {
    vornakCommandKindT kind = vornakCommandKindT::Status;
    uint8_t key = 0;          // bootkey: the key character
    bool erase = false;       // flash fail: an erase fault, else a program fault
    uint32_t block = 0;       // flash fail: the block, 0 to 255 over both chips
    std::string path;         // export nvs: where the view goes; card insert: the
                              // image (empty: the board directory's card.img)
    bool writeProtect = false;  // card wp: the switch on
    uint8_t bootSelect = 0;     // boot-select: a vornakBootSelectT
    uint32_t port = 0;          // uartN: the serial port
    uint32_t input = 0;         // uartN dcd|cts|dsr: the input's BOARD_PAGE_SERIAL_* bit
    bool on = false;            // uartN dcd|cts|dsr: the input on; uart1 loopback: the plug in
    uint32_t speed = 0;         // uartN peer-speed: bits per second, 0 the programmed speed
    uint32_t bay = 0;           // module: the bay, 0 for bay 1
    uint16_t typeCode = 0;      // module insert: the board type code
    uint16_t revision = 0;      // module insert: the revision
    std::string serial;         // module insert: the serial number
    std::string word;           // hardware: the command word
    std::string argument;       // hardware: what follows it
};

// Makes the listening socket in the directory (non-blocking, close-on-exec);
// a socket file left by a launcher that is gone is replaced. The descriptor,
// or -1 with the reason in *error (path too long, another launcher serves
// the directory, host refusal).
int VornakControlListen(const std::string &directory, std::string *error);

// Closes the listener and removes its socket file.
void VornakControlClose(int listener, const std::string &directory);

// A connection of the control socket while its command line comes in. The
// launcher's loop serves every open one from its poll, so a slow or silent
// client holds up no other: each has the line's time from its connection.
struct vornakControlClientT {
    osFdT fd;
    std::string line;         // what came so far, without the newline
    bool tooLong = false;     // past the limit: the rest of the line is dropped
    uint64_t deadlineNs = 0;  // CLOCK_MONOTONIC
};

enum class vornakControlAcceptT {
    None,     // nobody was waiting
    Refused,  // a connection was turned away (and closed)
    Taken,    // *client holds it
};

// Takes one waiting connection. A peer of neither the launcher's user nor
// root is answered with an error and closed at once, before anything is
// read from it.
vornakControlAcceptT VornakControlAccept(int listener, uint64_t nowNs,
                                         vornakControlClientT *client);

enum class vornakControlReadT {
    Waiting,  // no whole line yet
    Command,  // *command holds the line's command; the connection awaits its reply
    Refused,  // the line was no command: answered with the error and closed
};

// Reads what the client has sent so far, never waiting. A line longer than
// VORNAK_CONTROL_LINE_MAX is read to its end and answered with an error.
vornakControlReadT VornakControlRead(vornakControlClientT *client, vornakCommandT *command);

// Answers a client whose time ran out (no command line, or the line too
// long) or that has to make room for a newer one, and closes it.
void VornakControlExpire(vornakControlClientT *client);
void VornakControlBusy(vornakControlClientT *client);

// Sends one reply line on the connection (waiting a bounded time for room)
// and closes it.
void VornakControlReply(int peer, const std::string &json);

// The serial ports' commands, "uart0 ..." and "uart1 ...": port is the
// port's number, argument what follows the command word. An error text
// when the argument is not one of them, else nullptr.
const char *VornakControlSerialParse(uint32_t port, const std::string &argument,
                                     vornakCommandT *command);
// The reply to "uartN lines": the chip's outputs (DTR, RTS, break, LCR and
// MCR as last written, the programmed speed) and the peer's inputs, as the
// board-state page holds them.
std::string VornakControlSerialLines(const boardPageT &page, uint32_t port);

// The words of an argument between single spaces (an empty word stands for
// a doubled, leading or trailing space). A double quote at the start of a
// word, or right after its first "=", keeps the spaces up to the next
// double quote, which ends the word; both quotes are dropped. False for a
// quote so opened that is not closed at a word's end. Other double quotes
// are text (a module's serial number may hold them).
bool VornakControlWordsSplit(const std::string &text, std::vector<std::string> *words);
// "key=value" words from the first'th on into *options, each key once and
// one of keys; false otherwise.
using vornakControlOptionsT = std::map<std::string, std::string>;
bool VornakControlOptionsParse(const std::vector<std::string> &words, size_t first,
                               const std::vector<const char *> &keys,
                               vornakControlOptionsT *options);
// A decimal number of at most nine digits from minimum to maximum; "0x" (or
// "0X") and at most ten hex digits, or at most ten decimal digits, from
// minimum to maximum; a module's serial number (printable, no spaces, at
// most BOARD_PAGE_MODULE_SERIAL_MAX characters).
bool VornakControlNumberParse(const std::string &text, uint32_t minimum, uint32_t maximum,
                              uint32_t *number);
bool VornakControlHexOrDecimalParse(const std::string &text, uint32_t minimum,
                                    uint32_t maximum, uint32_t *number);
bool VornakControlModuleSerialValid(const std::string &serial);

// The module bays' commands, "module insert BAY TYPE SERIAL [REVISION]" and
// "module pull BAY": argument is what follows "module". An error text when
// it is not one of them, else nullptr.
const char *VornakControlModuleParse(const std::string &argument, vornakCommandT *command);
// Carries a module command out on the board-state page, for the bays that
// the board description of the directory wires, and gives the reply: an
// error, and nothing changed, for a bay not wired, a bay already holding a
// module (insert) or an empty one (pull).
std::string VornakControlModuleServe(const std::string &directory, boardPageT *page,
                                     const vornakCommandT &command);

// The board hardware's commands, each served on the board-state page (and
// the board directory's files) from its argument, what follows the word;
// each answers its reply line, an error when the argument is not its own:
//   bay psu1|psu2 insert type=N [serial=S] [fans=ok|bad] [temp=ok|bad] [volt=ok|bad]
//   bay psu1|psu2 set [fans=ok|bad] [temp=ok|bad] [volt=ok|bad] | remove
//   bay vub-left|vub-right insert type=N [serial=S] [ready-after=Nms] | remove
//   pprom ...                     the identity memories' faults
//   i2c nack dev=NAME count=N | i2c busy on|off
//   pld read ADDR
//   trace resets
//   sensor set NAME VALUE | sensor show | fan set NAME RPM
//   rtc battery fail|ok
//   pci error MASK | pci bar 0|1 once|always|off
//   memory error BYTE
//   led list | led history [NAME]
//   xcvr list | xcvr N insert|remove|txfault|los|phy|link|show ...
std::string VornakControlBayServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlPpromServe(const std::string &directory, boardPageT *page,
                                    const std::string &argument);
std::string VornakControlI2cServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlPldServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlTraceServe(const std::string &directory, boardPageT *page,
                                    const std::string &argument);
std::string VornakControlSensorServe(const std::string &directory, boardPageT *page,
                                     const std::string &argument);
std::string VornakControlFanServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlRtcServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlPciServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlMemoryServe(const std::string &directory, boardPageT *page,
                                     const std::string &argument);
std::string VornakControlLedServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument);
std::string VornakControlXcvrServe(const std::string &directory, boardPageT *page,
                                   const std::string &argument);

// The replies: {"error":text}, {"ok":command}, and the unit's status
// (with the flash faults, the card slot and the module bays' modules the
// board-state page holds).
std::string VornakControlError(const char *text);
std::string VornakControlDone(const char *command);
std::string VornakControlStatus(const vornakUnitT &unit, const vornakStateT &state);
