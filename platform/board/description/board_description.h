// The board description "board.json" of the unit's board directory: one JSON
// object written by the board launcher. The reader takes the whole-number
// and word keys it names from the top level, the serial ports' section
// "serial", the switch chips' section "switch" and the CPU's Ethernet
// controllers' section "ethernet", and checks the rest for syntax only
// (device lists and options belong to the device models). The kernel, the
// switch-chip model and the Ethernet controller models read it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "utl_types.h"

// The serial ports: the dual UART's two channels.
inline constexpr uint32_t BOARD_SERIAL_PORTS = 2;
// The selectable speeds a port offers at most.
inline constexpr uint32_t BOARD_SERIAL_SPEEDS_MAX = 19;
// The speeds of the serial interface's speed indexes 1 to 19, in bits per
// second: the selectable speeds a description may list.
inline constexpr std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> BOARD_SERIAL_INDEX_SPEEDS = {
    75,   110,  134,   150,   300,   600,   1200,  1800,   2000,  2400,
    4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 512000,
};
// The speeds a description may name (the hunting speed any of them), in
// bits per second.
inline constexpr uint32_t BOARD_SERIAL_SPEED_MIN = 300;
inline constexpr uint32_t BOARD_SERIAL_SPEED_MAX = 1000000;

// One serial port as the board wires it: "serial": {"ports": [{...}, {...}]}.
struct boardSerialPortT {
    BOOL autoFlow = FALSE;         // "auto_flow": the chip paces RTS/CTS itself
    BOOL modemLines = FALSE;       // "modem_lines": DTR, DSR and carrier detect are wired
    BOOL modemInterrupts = FALSE;  // "modem_interrupts": FALSE polls carrier detect
};

// The "serial" section: the speeds both ports offer and each port's wiring.
struct boardSerialT {
    uint32_t huntSpeed = 115200;   // "hunt_speed": the speed autobaud listens at
    // "speeds": the selectable speeds, in order; speedCount of them are set.
    std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> speeds = {1200,  2400,  4800,  9600,
                                                            19200, 38400, 57600, 115200};
    uint32_t speedCount = 8;
    std::array<boardSerialPortT, BOARD_SERIAL_PORTS> ports;
    BOOL paced = FALSE;            // "paced": transmitted bytes take their time on the line
                                   //   (ten bit times each); FALSE moves them at once
};

// The switch chips of the boards the model plays: two packet processors of
// twelve ports each.
inline constexpr uint32_t BOARD_SWITCH_DEVICES = 2;
inline constexpr uint32_t BOARD_SWITCH_PORTS = 12;
// The longest name of a Linux interface (without its NUL).
inline constexpr size_t BOARD_SWITCH_INTERFACE_NAME_MAX = 15;

// What a switch port is attached to: nothing (link down), a TAP interface
// the model opens (made when missing), or a Linux interface reached through
// a raw packet socket. Written "none", "tap:NAME" or "if:NAME".
enum class boardSwitchAttachKindT : uint8_t { None, Tap, Interface };

struct boardSwitchAttachT {
    boardSwitchAttachKindT kind = boardSwitchAttachKindT::None;
    std::string name;  // the interface, for Tap and Interface
};

// One packet processor: "switch": {"devices": {"0": {...}}}.
struct boardSwitchDeviceT {
    uint32_t revision = 2;          // "revision": the silicon revision, 0 to 255
    BOOL d2 = FALSE;                // "d2": D2 silicon
    BOOL lockupProbeFails = FALSE;  // "lockup_probe_fails": the lockup probe reads wrong
    // "pcl_blocks", "pcl_block_size", "pcl_max": the policy memory (PCE
    // blocks, PCEs per block, PCLs); 0 = the switch-chip model's own.
    uint32_t pclBlocks = 0;
    uint32_t pclBlockSize = 0;
    uint32_t pclMax = 0;
    // "tc_counting_mode": 1, 682 traffic conditioners each with its counts;
    // 0, 256 of them.
    uint32_t tcCountingMode = 1;
    // "switch": {"ports": {"DEVICE.PORT": "SPEC"}}: each port's attachment.
    std::array<boardSwitchAttachT, BOARD_SWITCH_PORTS> ports;
};

// The "switch" section.
struct boardSwitchT {
    std::array<boardSwitchDeviceT, BOARD_SWITCH_DEVICES> devices;
};

// The CPU's own Ethernet controllers: "ethernet": {"tsec1": {...},
// "tsec2": {...}, "fec": {...}}, each {"attach": SPEC, "slirp": {...}}.
inline constexpr uint32_t BOARD_ETHERNET_PORTS = 3;
inline constexpr std::array<const char *, BOARD_ETHERNET_PORTS> BOARD_ETHERNET_PORT_NAMES = {
    "tsec1", "tsec2", "fec"};

// What a controller's wire is: nothing (link down), a TAP, a Linux interface
// through a raw packet socket, or user-mode networking (libslirp) with host
// forwards. Written "none", "tap:NAME", "if:NAME" or "slirp".
enum class boardEthernetAttachKindT : uint8_t { None, Tap, Interface, Slirp };

// One host forward of a slirp wire: {"proto": "tcp"|"udp", "host_port": N,
// "guest_port": N}, always on 127.0.0.1; host port 0 takes a free port.
struct boardEthernetForwardT {
    BOOL udp = FALSE;
    uint16_t hostPort = 0;
    uint16_t guestPort = 0;
};

// "slirp": {"network": "A.B.C.D/N", "forwards": [...]}: the network
// (inside 198.18.0.0/15) whose .2 is the gateway and .15 the unit.
struct boardEthernetSlirpT {
    uint32_t network = 0xC612FE00;  // 198.18.254.0
    uint32_t prefixLength = 24;
    std::vector<boardEthernetForwardT> forwards = {
        {FALSE, 2323, 23}, {FALSE, 8080, 80}, {FALSE, 2222, 22}, {TRUE, 1161, 161}};
};

struct boardEthernetPortT {
    boardEthernetAttachKindT kind = boardEthernetAttachKindT::None;
    std::string name;  // the interface, for Tap and Interface
    boardEthernetSlirpT slirp;
};

// The "ethernet" section: tsec1 defaults to slirp, tsec2 and fec to none.
struct boardEthernetT {
    std::array<boardEthernetPortT, BOARD_ETHERNET_PORTS> ports = {
        boardEthernetPortT{boardEthernetAttachKindT::Slirp, {}, {}},
        boardEthernetPortT{}, boardEthernetPortT{}};
};

// The most the environment monitor's polls may be sped up.
inline constexpr uint32_t BOARD_ENVMON_SPEEDUP_MAX = 100;

// What the kernel takes from the description; keys not named here are
// skipped. Every field keeps its default when its key is absent.
struct boardDescriptionT {
    uint32_t pllRatio = 8;       // "pll_ratio": platform clock / 33.333 MHz
    uint32_t mainBoardType = 255;  // "main_board_type": which board the models play
    BOOL rebootAllowed = TRUE;   // "reboot": "allow" or "refuse" (a reboot request fails)
    uint32_t moduleBays = 0;     // "module_bays": the expansion-module bays wired, 0 to 2
    uint32_t envmonSpeedup = 1;  // "envmon_speedup": the environment monitor's polls come
                                 //   this many times sooner (tests), 1 to BOARD_ENVMON_SPEEDUP_MAX
    boardSerialT serial;         // "serial"
    boardSwitchT switchModel;    // "switch"
    boardEthernetT ethernet;     // "ethernet"
};

// Reads the description from the board directory: TRUE when read, FALSE
// with the reason in *reason (no board directory, no file, too large, not a
// JSON object, a named key that is not a whole number, out of its range or
// not one of its words, a "serial", "switch" or "ethernet" value out of its
// range; the reason names the key, as "switch.ports.0.13").
BOOL BoardDescriptionRead(boardDescriptionT *board, std::string *reason);
// The same for a description already in memory.
BOOL BoardDescriptionParse(std::string_view text, boardDescriptionT *board, std::string *reason);

// An attachment's text: "none", "tap:NAME" or "if:NAME", NAME an interface
// name of 1 to BOARD_SWITCH_INTERFACE_NAME_MAX printable characters without
// blanks, '/', ':', quotes or backslashes, nor "." or "..". FALSE with the
// reason otherwise.
BOOL BoardSwitchAttachParse(std::string_view text, boardSwitchAttachT *attach, std::string *reason);
// The attachment's text again ("none", "tap:NAME", "if:NAME").
std::string BoardSwitchAttachText(const boardSwitchAttachT &attach);
// A port's name "DEVICE.PORT" ("0.3"): device below `devices` (the main
// board's, BOARD_SWITCH_DEVICES, unless the caller also takes the devices
// of modules), port below BOARD_SWITCH_PORTS, decimal without leading
// zeros. FALSE otherwise.
BOOL BoardSwitchPortParse(std::string_view text, uint32_t *device, uint32_t *port,
                          uint32_t devices = BOARD_SWITCH_DEVICES);

// An Ethernet wire's text: "none", "slirp", "tap:NAME" or "if:NAME" (NAME
// as for a switch port). FALSE with the reason otherwise.
BOOL BoardEthernetAttachParse(std::string_view text, boardEthernetPortT *port,
                              std::string *reason);
