// The loopback test frames of the CPU Ethernet ports and the switch ports:
// building them, checking what comes back, and the result rules that decide
// whether a running row goes on, warns or halts. The row procedures of the
// test manager call these; none of them touches a row itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tm.h"

inline constexpr uint8_t TM_TEST_MAC[6] = {0x00, 0x00, 0xCD, 0x00, 0x00, 0x00};
inline constexpr uint16_t TM_ETH_TEST_TYPE = 0x8158;
inline constexpr uint16_t TM_PORT_TEST_TPID = 0x8100;
inline constexpr uint16_t TM_PORT_TEST_TYPE = 0x9000;
inline constexpr uint32_t TM_PORT_TCI_OFFSET = 101;  // the tag's TCI is the port + 101 (VID 1 is also taken)
inline constexpr uint32_t TM_PORT_FRAME_BYTES = 68;
inline constexpr uint32_t TM_ETH_HEADER_BYTES = 18;  // addresses, type, length word
inline constexpr uint32_t TM_PORT_HEADER_BYTES = 22; // addresses, tag, type, length word
inline constexpr uint32_t TM_TEXT_MAX = 20;          // a row's test text with its NUL

// The four Ethernet test modes attach with these encapsulation values.
inline constexpr uint32_t TM_ETH_MODES = 4;
inline constexpr uint8_t TM_ETH_MODE_ENCAP[TM_ETH_MODES] = {3, 4, 2, 1};

// Reply waits, in hundredths.
inline constexpr uint32_t TM_ETH_REPLY_WAIT = 20;
inline constexpr uint32_t TM_PORT_REPLY_WAIT = 200;

// The Ethernet test frame to `ownMac` from the test MAC: its length, or 0
// when `out` is too small.
uint32_t tmEthFrameBuild(std::span<uint8_t> out, const uint8_t ownMac[6], std::string_view text);
// The switch-port test frame of an absolute port into the 68-byte area.
uint32_t tmPortFrameBuild(std::span<uint8_t, TM_PORT_FRAME_BYTES> out, uint32_t absPort, std::string_view text);

// Checks a frame that came back on an Ethernet row: TM_RX_GOOD, TM_RX_WRONG_CONTENTS
// or TM_RX_FOREIGN. Addressed to `ownMac` or one of `otherMacs` (a frame
// looped to another CPU port) from the test MAC, else foreign. A frame
// shorter than its length word says is wrong, never read past its end.
uint32_t tmEthFrameCheck(std::span<const uint8_t> frame, const uint8_t ownMac[6],
                         std::span<const uint8_t *const> otherMacs, std::string_view text);
// Checks a frame that came back on a port row: 0, 1 or 2 as above.
uint32_t tmPortFrameCheck(std::span<const uint8_t> frame, uint32_t absPort, std::string_view text);

// What a row does after a result.
enum class tmLoopActionT : uint32_t {
    next,             // send the next frame
    openWindow,       // open the 1 s foreign-frame window, then send the next frame
    warnAndNext,      // print the loss warning once, then send the next frame
    haltActiveLan,    // print "active LAN detected" (with the announce flag) and halt
    warnAndHalt,      // print the loss warning and halt (port rows)
};

// The failure rules of the Ethernet (port false) and switch-port (port true)
// rows for one counted result: resets or advances the row's failure run,
// loss run and loss-warned flag (the failure run counts foreign frames in
// mode 0 while the window of slot 3 is open).
tmLoopActionT tmLoopResultRule(bool port, tmTestT &row, uint32_t code);
// Counts a result in the row's current mode: the elapsed time into the
// mode's time, good, or the code's counter and bad.
void tmLoopCount(tmTestT &row, uint32_t code);
// Counts a result and does what the rule says: opens the window, halts on
// an active LAN, prints the loss warning (and halts a port row). False
// when the row was stopped.
bool tmLoopResultApply(uint32_t rowNumber, tmTestT &row, bool port, uint32_t code);

// The procedures of the Ethernet and switch-port rows.
extern const tmProcedureT tmProcEth_g;
extern const tmProcedureT tmProcPort_g;
