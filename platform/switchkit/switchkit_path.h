// The layer-2 data path of the switch-chip model: per-device state (ports,
// VLAN table, spanning-tree states), the forwarding table the devices share,
// the pipeline a frame runs through, and how it runs (a thread per device
// and a timer thread, or step mode for tests on a virtual clock).
//
// The device side creates a device's data-path state when it creates the
// device, says when the kit's libraries are initialised, opens the fabric
// and reads the tables for its memory reads; port attachments and the
// device side meet the data path through switchkit_seam.h.
#pragma once

#include <cstdint>

#include "switchkit_seam.h"

constexpr uint32_t SWITCHKIT_MAX_DEVICES = 32;
constexpr uint32_t SWITCHKIT_MAX_PORTS = 64;

// Where the model's tables sit in a device's memory space (reads at these
// addresses decode as the displays expect). Every device sees the one
// forwarding table the board's devices share.
constexpr uint32_t SWITCHKIT_FDB_BASE = 0x06400000;
constexpr uint32_t SWITCHKIT_FDB_ENTRIES = 16384;
constexpr uint32_t SWITCHKIT_FDB_ENTRY_BYTES = 16;
constexpr uint32_t SWITCHKIT_VLAN_BASE = 0x0A200000;
constexpr uint32_t SWITCHKIT_VLAN_ENTRIES = 4096;
constexpr uint32_t SWITCHKIT_VLAN_ENTRY_BYTES = 32;

// Device families whose link causes differ.
constexpr uint32_t SWITCHKIT_LINK_FAMILY_GIGABIT = 2;
constexpr uint32_t SWITCHKIT_LINK_FAMILY_TENGIGABIT = 6;
constexpr uint32_t SWITCHKIT_LINK_FAMILY_GIGABIT_24 = 0x0E;

// Creates (or resets to its power-on state) the data-path state of a
// device: its ports, VLAN table and spanning-tree states. GT_BAD_PARAM for a
// device number or port count out of range. The family chooses the cause a
// link change raises.
GT_STATUS SwitchKitPathDeviceCreate(uint8_t device, uint8_t portCount,
                                    uint32_t family = SWITCHKIT_LINK_FAMILY_GIGABIT);
// True once SwitchKitPathDeviceCreate made the device.
bool SwitchKitPathDeviceExists(uint8_t device);
// The ports of a device made (0 for one not made).
uint8_t SwitchKitPathPortCount(uint8_t device);
// Stops the threads and forgets every device, the shared forwarding table,
// the kit's MAC database and the settings: the model as it starts.
void SwitchKitPathReset();

// The kit's libraries are initialised (the forwarding-database calls answer
// "not initialised" before).
void SwitchKitPathKitInitialisedSet(bool initialised);
bool SwitchKitPathKitInitialised();

// The device has an enabled fabric port and target table: devices with the
// fabric open reach each other.
GT_STATUS SwitchKitPathFabricEnable(uint8_t device, bool enable);

// Reads words of the model's tables at a memory-space address of a device;
// false when the address is outside them (the caller answers its own memory).
bool SwitchKitPathMemoryRead(uint8_t device, uint32_t address, uint32_t *word);

// The 31 MAC counters of a device port, indexed in switchKitMacCounterT's
// (register) order (receive octets 0, receive unicast 3, broadcast 5,
// multicast 6, size bins 7-12, transmit octets 13, unicast 14, multicast 16,
// broadcast 17, drop events 21, undersize 22, oversize 24, receive errors
// 26). A read with clear set takes the counter back to 0.
GT_STATUS SwitchKitPathMacCounterRead(uint8_t device, uint8_t port, uint32_t index, bool clear,
                                      uint64_t *value);
// The counter's 32-bit register read, which clears it: takes the count, or
// 0xFFFFFFFF of it when it is larger, leaving the rest for the next read so
// that nothing counted is lost.
GT_STATUS SwitchKitPathMacCounterTake(uint8_t device, uint8_t port, uint32_t index, uint32_t *value);

// Device-wide counts of the pipeline's drops and queue overflows.
struct switchKitPathCountersT {
    uint64_t framesIn;
    uint64_t malformed;
    uint64_t oversize;
    uint64_t vlanDropped;        // no such VLAN, VID outside the range, no PVID
    uint64_t ingressFiltered;
    uint64_t stpDropped;
    uint64_t discarded;          // forwarding-database discard entries, same-port unicast
    uint64_t trapped;            // sent to the CPU
    uint64_t cpuDropped;         // the device side took no CPU frame, or none registered
    uint64_t auDropped;          // the address-update queue was full
    uint64_t learnFailed;        // no room in the source's hash bucket
    uint64_t queueFull;          // a frame found the device's input queue full
    uint64_t egressDropped;      // port down, disabled, without an attachment, above its receive size, refused by the wire
    uint64_t stormDropped;       // over a broadcast or unknown-unicast storm limit
    uint64_t policyDropped;      // a policy rule drops it
    uint64_t wireOverruns;       // the host dropped them before the device read its wire
    uint64_t cpuRateDropped;     // over the ingress port's CPU trap rate (also the port's drop events)
};
GT_STATUS SwitchKitPathCountersGet(uint8_t device, switchKitPathCountersT *counters);

// The IPv4 counts of a device's router: counter sets 0-2 (a route entry
// names its set), and 3 the device's own. The read clears them.
constexpr uint32_t SWITCHKIT_IPV4_DEVICE_COUNTS = 3;
struct switchKitIpv4CountsT {
    uint64_t packets;  // received to be routed (the device's), routed by the set
    uint64_t octets;
    uint64_t discards;
    uint64_t traps;
};
GT_STATUS SwitchKitPathIpv4CountsTake(uint8_t device, uint32_t set, switchKitIpv4CountsT *counts);

// What one ingress port may send to the CPU (traps, copies), so that a
// storm on one port costs that port's frames to the CPU and not the other
// ports': SWITCHKIT_CPU_TRAP_RATE frames a second per port, in bursts of
// up to SWITCHKIT_CPU_TRAP_HOLD_MS of that rate (about as deep as the CPU
// queue, so a thousand hosts resolving at once all get through). What is
// over it is not sent, counted in cpuRateDropped and in the port's drop
// events. 0 lifts the limit; a model reset brings back the default.
constexpr uint32_t SWITCHKIT_CPU_TRAP_RATE = 5000;
constexpr uint32_t SWITCHKIT_CPU_TRAP_HOLD_MS = 500;
void SwitchKitPathCpuTrapRateSet(uint32_t framesPerSecond);

// The queue of frames the two trap-class calls send to the CPU (ARP/IGMP
// traps and control frames such as bridge group addresses), 7 unless set.
void SwitchKitPathTrapClassSet(uint8_t arpIgmpClass, uint8_t controlClass);
// A port's default traffic class (the CPU queue of its untagged frames) and
// its unknown-unicast egress filter.
GT_STATUS SwitchKitPathPortDefaultClassSet(uint32_t portWord, uint8_t trafficClass);
GT_STATUS SwitchKitPathPortUnknownUnicastFilterSet(uint32_t portWord, bool filter);
// A port's largest frame (without CRC), 1518 bytes unless set.
GT_STATUS SwitchKitPathPortMaxFrameSet(uint32_t portWord, uint32_t bytes);

// Runs the data path on its own threads: one per device and a timer thread
// for ageing, on the real clock. Without them (step mode, the start) frames
// wait until a test steps the model (switchkit_test.h).
GT_STATUS SwitchKitPathThreadsStart();
void SwitchKitPathThreadsStop();
// How long a device's thread keeps looking at its wires and its input
// queue after its last work before it sleeps in epoll (an adaptive poll):
// a flow's next frame and the answer to a frame just sent find it awake,
// while an idle device sleeps. 0 sleeps as soon as a pass finds nothing;
// a model reset brings back the default.
constexpr uint32_t SWITCHKIT_POLL_US = 50;
void SwitchKitPathPollSet(uint32_t microseconds);
