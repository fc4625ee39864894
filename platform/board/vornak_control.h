// The board's control socket for people and tests: "control.sock" in the
// board directory, a stream socket of mode 0600 that serves only the
// launcher's own user. Each connection carries one command line and gets
// one line of JSON back, then the launcher closes it. `boardctl` is its
// client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board_directory.h"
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
};

// Makes the listening socket in the directory (non-blocking, close-on-exec);
// a socket file left by a launcher that is gone is replaced. The descriptor,
// or -1 with the reason in *error (path too long, another launcher serves
// the directory, host refusal).
int VornakControlListen(const std::string &directory, std::string *error);

// Closes the listener and removes its socket file.
void VornakControlClose(int listener, const std::string &directory);

// Takes one waiting connection and reads its command line (bounded in
// length and time). True with the open connection in *peer and the command;
// false when nobody was waiting or the request was refused, which is then
// answered with an error and closed here.
bool VornakControlAccept(int listener, int *peer, vornakCommandT *command);

// Sends one reply line on the connection and closes it.
void VornakControlReply(int peer, const std::string &json);

// The replies: {"error":text}, {"ok":command}, and the unit's status
// (with the flash faults the board-state page holds).
std::string VornakControlError(const char *text);
std::string VornakControlDone(const char *command);
std::string VornakControlStatus(const vornakUnitT &unit, const vornakStateT &state);
