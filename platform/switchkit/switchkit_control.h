// The switch-chip model's control socket for people and tests:
// "switchkit.sock" in the board directory, a stream socket of mode 0600
// served only to the process's own user and root, in the process that
// hosts the model. Each connection carries one command line and gets one
// line of JSON back, then the server closes it. `boardctl switch ...` is
// its client. Commands (PORT is "DEVICE.PORT", as "0.3"):
//
//   attach PORT SPEC         the port's wire becomes SPEC ("none", "tap:NAME", "if:NAME")
//   detach PORT              the port's wire goes (link down)
//   carrier PORT up|down     the carrier of the port's wire
//   fault call NAME STATUS   the kit call NAME answers STATUS (decimal or 0x hex)
//   fault withhold DEVICE N  the device's next N receive descriptors are withheld
//   fault clear              every fault ends
//   show                     the ports, their attachments and links
//   calls NAME               the logged kit calls NAME, oldest first: arguments, record, answer
//   fdb                      the valid entries of the hardware MAC table
//   vlan VID PORT[,PORT...]  writes the VLAN's entry on every device: the ports untagged
//                            members ("none" for no port), the CPU a member, as the
//                            chip layer's VLAN module writes it
//   vlans                    the valid VLANs of the devices' tables with their untagged
//                            and tagged ports and the devices whose CPU is a member,
//                            and every port's PVID
//   stp                      every spanning-tree group in use with each port's state
//   leds                     every port's two indicators: given to the chip, which
//                            drives them from the port's activity ("chip"), or forced
//                            "on" or "off" by the chip layer
//   xgphy PORT               the kit's latest writes to the port's 10-gigabit PHY
//   xgphy PORT MMD REG VALUE sets a register of the port's 10-gigabit PHY, as the PHY
//                            itself would (MMD 1 to 31; REG and VALUE 16 bits)
//   cable PORT PAIR STATE M  the port's cable diagnostic answers STATE (good, short, open,
//                            failed) at M metres (0 to 255) for PAIR (1-2, 3-6, 5-4, 7-8)
//                            (a result's records are the pairs 3-6, 1-2, 7-8, 5-4)
//   cable PORT clear         the port's pairs answer from its wire again
//   bist DEVICE pass|fail    the device's built-in self test passes or fails
//   fabric pass|fail         the fabric and packet-processor self test passes or fails
//   pcistress DEVICE ok|corrupt  the device's PCI stress reads back what was written,
//                            or each word with its lowest bit flipped
//   dmastress DEVICE lose N  each later DMA stress run loses N frames of receive
//                            queue 0 (0: none, and the lost ones are back)
//
// The server carries a command out through the routines the model
// registers, so it runs with any routines a test gives it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "switchkit_phy.h"
#include "switchkit_status.h"

inline constexpr char SWITCHKIT_CONTROL_SOCKET_NAME[] = "switchkit.sock";
// Longest command line, without its newline; longer lines are refused.
inline constexpr size_t SWITCHKIT_CONTROL_LINE_MAX = 256;
// Longest kit call name a fault names.
inline constexpr size_t SWITCHKIT_CONTROL_CALL_NAME_MAX = 63;

enum class switchKitFaultKindT : uint8_t { Call, Withhold, Clear };

struct switchKitControlFaultT {
    switchKitFaultKindT kind = switchKitFaultKindT::Clear;
    std::string call;      // Call: the kit call's name
    GT_STATUS status = 0;  // Call: what it answers
    uint8_t device = 0;    // Withhold: the device
    uint32_t count = 0;    // Withhold: descriptors withheld (0 ends it)
};

// One port as `show` gives it.
struct switchKitControlPortT {
    uint8_t device;
    uint8_t port;
    std::string attachment;  // its text: "none", "tap:NAME", "if:NAME", "pair"
    bool linkUp;
};

// One logged kit call as `calls` gives it.
struct switchKitControlCallT {
    std::vector<uint32_t> args;
    std::vector<uint8_t> record;  // the record's bytes (none when the call takes none)
    GT_STATUS status;
};

// One hardware MAC-table entry as `fdb` gives it.
struct switchKitControlFdbT {
    std::array<uint8_t, 6> mac;
    uint16_t vid;
    bool trunk;          // portOrTrunk is a trunk id
    uint8_t device;
    uint8_t portOrTrunk;
    bool isStatic;
    bool daRoute = false;  // frames to it on its VID are routed
};

// One valid VLAN as `vlans` gives it, its ports as (device, port).
struct switchKitControlVlanT {
    uint16_t vid;
    std::vector<uint8_t> cpuDevices;  // the devices whose CPU is a member
    std::vector<std::pair<uint8_t, uint8_t>> untagged;
    std::vector<std::pair<uint8_t, uint8_t>> tagged;
    uint32_t stg = 0;  // its spanning-tree group, as the first device holding it has it
};

// One port's PVID as `vlans` gives it.
struct switchKitControlPvidT {
    uint8_t device;
    uint8_t port;
    uint16_t pvid;
};

// One spanning-tree group as `stp` gives it: each port's kit state
// (GT_STP_*) as (device, port, state).
struct switchKitControlStpGroupT {
    uint32_t group;
    std::vector<std::array<uint8_t, 3>> ports;
};

// One port's two indicators as `leds` gives them: each forced (and then on
// or off) or driven by the port's own activity.
struct switchKitControlLedT {
    uint8_t device;
    uint8_t port;
    std::array<bool, 2> forced;
    std::array<bool, 2> on;
};

// A named count as `counters` gives it.
struct switchKitControlCountT {
    std::string name;
    uint64_t value;
};

// What `counters` gives for one device (port false: what its data path
// counted) or one attached port (what went through its wire).
struct switchKitControlCountersT {
    bool port;
    uint8_t device;
    uint8_t portNumber;
    std::vector<switchKitControlCountT> counts;
};

// A cable command: clear, or the answer of one pair.
struct switchKitControlCableT {
    bool clear;
    uint32_t pair;
    uint32_t status;
    uint8_t distance;
};

// What the model does for each command; each answers GT_OK, or another
// status with the reason (a text for the user) in *reason. The server
// calls them from its own thread, one at a time.
struct switchKitControlRoutinesT {
    GT_STATUS(*attach)
    (void *context, uint8_t device, uint8_t port, const std::string &spec, std::string *reason);
    GT_STATUS (*detach)(void *context, uint8_t device, uint8_t port, std::string *reason);
    GT_STATUS (*carrier)(void *context, uint8_t device, uint8_t port, bool up, std::string *reason);
    GT_STATUS (*fault)(void *context, const switchKitControlFaultT &fault, std::string *reason);
    GT_STATUS(*show)
    (void *context, std::vector<switchKitControlPortT> *ports, std::string *reason);
    void *context;
    // The look-ups and the VLAN write (null: not served).
    GT_STATUS(*calls)
    (void *context, const std::string &name, std::vector<switchKitControlCallT> *calls, std::string *reason);
    GT_STATUS (*fdb)(void *context, std::vector<switchKitControlFdbT> *entries, std::string *reason);
    GT_STATUS(*vlan)
    (void *context, uint16_t vid, const std::vector<std::pair<uint8_t, uint8_t>> &ports, std::string *reason);
    GT_STATUS(*vlans)
    (void *context, std::vector<switchKitControlVlanT> *vlans, std::vector<switchKitControlPvidT> *pvids,
     std::string *reason);
    GT_STATUS (*counters)(void *context, std::vector<switchKitControlCountersT> *counters, std::string *reason);
    GT_STATUS (*stp)(void *context, std::vector<switchKitControlStpGroupT> *groups, std::string *reason);
    GT_STATUS(*xgphyWrites)
    (void *context, uint8_t device, uint8_t port, std::vector<switchKitPhy10GWriteT> *writes, std::string *reason);
    GT_STATUS(*xgphySet)
    (void *context, uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value, std::string *reason);
    // A pair's cable-diagnostic answer (pair 0 to 3), or with clear every
    // pair's back to the wire's.
    GT_STATUS(*cable)
    (void *context, uint8_t device, uint8_t port, const switchKitControlCableT &cable, std::string *reason);
    GT_STATUS (*leds)(void *context, std::vector<switchKitControlLedT> *leds, std::string *reason);
};

// Starts serving the socket in the directory on a thread of its own (one
// server per process); a socket file a server left that is gone is
// replaced. GT_OK; GT_FAIL with the reason (path too long, served already,
// a file of another kind there, host refusal).
GT_STATUS SwitchKitControlStart(const std::string &directory,
                                const switchKitControlRoutinesT &routines, std::string *reason);
// Stops serving, waits for the thread, removes the socket file. Nothing
// when not started.
void SwitchKitControlStop();

// Carries one command line out through the routines and gives the reply:
// {"ok":"COMMAND"}, {"ports":[...]} for show, {"vlans":[...],"pvids":[...]}
// for vlans, {"leds":[{"port":"D.P","indicators":["chip","on"]},...]} for
// leds, {"writes":["MMD.REG = VVVV",...]} for xgphy PORT, or
// {"error":TEXT}.
std::string SwitchKitControlServe(const switchKitControlRoutinesT &routines,
                                  const std::string &line);

// The test engines' commands (switchkit_selftest.h): whether the command
// word is one of them, and its answer; they act on the model's own state.
bool SwitchKitControlSelfTestCommand(std::string_view command);
std::string SwitchKitControlSelfTestServe(const std::vector<std::string_view> &words);
