// The loopback test frames of the CPU Ethernet ports and the switch ports:
// building them, checking what comes back, and the result rules that decide
// whether a running row goes on, warns or halts. The row procedures of the
// test manager call these; none of them touches a row itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Result codes of one test unit.
inline constexpr uint32_t TM_RESULT_GOOD = 0;
inline constexpr uint32_t TM_RESULT_WRONG = 1;    // our own frame, wrong contents
inline constexpr uint32_t TM_RESULT_FOREIGN = 2;  // someone else's frame, or an address mismatch
inline constexpr uint32_t TM_RESULT_LOST = 3;     // no reply before the reply wait ran out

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

// Reply waits, mode period and the foreign-frame window, in hundredths.
inline constexpr uint32_t TM_ETH_REPLY_WAIT = 20;
inline constexpr uint32_t TM_PORT_REPLY_WAIT = 200;
inline constexpr uint32_t TM_MODE_PERIOD = 2000;
inline constexpr uint32_t TM_FOREIGN_WINDOW = 100;

// The Ethernet test frame to `ownMac` from the test MAC: its length, or 0
// when `out` is too small.
uint32_t tmEthFrameBuild(std::span<uint8_t> out, const uint8_t ownMac[6], std::string_view text);
// The switch-port test frame of an absolute port into the 68-byte area.
uint32_t tmPortFrameBuild(std::span<uint8_t, TM_PORT_FRAME_BYTES> out, uint32_t absPort, std::string_view text);

// Checks a frame that came back on an Ethernet row: 0 good, 1 ours but
// wrong, 2 foreign. Addressed to `ownMac` or one of `otherMacs` (a frame
// looped to another CPU port) from the test MAC, else foreign. A frame
// shorter than its length word says is wrong, never read past its end.
uint32_t tmEthFrameCheck(std::span<const uint8_t> frame, const uint8_t ownMac[6],
                         std::span<const uint8_t *const> otherMacs, std::string_view text);
// Checks a frame that came back on a port row: 0, 1 or 2 as above.
uint32_t tmPortFrameCheck(std::span<const uint8_t> frame, uint32_t absPort, std::string_view text);

// The run words of a row the result rules keep, in the row's order.
struct tmLoopRunT {
    uint32_t failRun;     // foreign frames inside the open window
    uint32_t lossRun;     // consecutive replies lost
    uint32_t lossWarned;  // the loss warning was printed
};

// What a row does after a result.
enum class tmLoopActionT : uint32_t {
    next,             // send the next frame
    openWindow,       // open the 1 s foreign-frame window, then send the next frame
    warnAndNext,      // print the loss warning once, then send the next frame
    haltActiveLan,    // print "active LAN detected" (with the announce flag) and halt
    warnAndHalt,      // print the loss warning and halt (port rows)
};

// The failure rules of the Ethernet (port false) and switch-port (port true)
// rows for one counted result. `windowOpen`: the foreign-frame window is
// still counting. Resets or advances the run words.
tmLoopActionT tmLoopResultRule(bool port, uint32_t mode, uint32_t code, bool windowOpen, tmLoopRunT &run);
