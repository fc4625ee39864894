// PCI configuration of the board: the list of PCI devices the PCI driver
// and the switch chip layer find on the bus (built once from constant
// templates for the base board type), the PCI hosts, the configuration
// forwarders handed to other layers, the search of the hosts' buses for a
// device, and the registry of devices waiting to be found and probed.
#pragma once

#include <array>
#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t PCI_SLOT_MAX = 32;
inline constexpr uint16_t PCI_VENDOR_HOST_BRIDGE = 0x1057;
inline constexpr uint16_t PCI_DEVICE_HOST_BRIDGE = 0x000A;
inline constexpr uint16_t PCI_VENDOR_PACKET_PROCESSOR = 0x11AB;
inline constexpr uint16_t PCI_DEVICE_PACKET_PROCESSOR = 0x00D1;
inline constexpr uint32_t PCI_HOST_BRIDGES = 2;
// The bay word of a device on the base board.
inline constexpr uint32_t PCI_BAY_BASE = 0xFFFF;

// Where the search found a device: host, device number on bus 0, function.
struct pciLocationT {
    uint32_t host;
    uint32_t device;
    uint32_t function;
};

struct pciDeviceT {
    uint16_t vendor;
    uint16_t device;
    uint32_t number;      // host bridges: 0 and 1 in the order made; packet processors: the
                          // slot index, which is the switch index of the device configuration
    uint32_t bay;         // PCI_BAY_BASE, or the bay that holds the board carrying it
    void (*initialise)(const pciDeviceT *device);
    bool active;          // found on a host and initialised
    pciLocationT location;  // where it was found, once active
};

// Builds the list for a base board of type 255, 264, 270 or 271 (others
// have none): the two host bridges and the base board's packet processors
// (two on boards 255 and 270, one on the others), each under the PCI
// device id of its device configuration when the switch layer has made one.
// A second build replaces the first and empties the registry.
void pciDeviceListBuild(uint32_t baseTypeCode);
// Adds the packet processor of an expansion board in `bay`; a 33rd slot
// index is a fatal assertion.
void pciPacketProcessorAdd(uint32_t bay);
// The list as built: *count entries. Each packet processor is registered
// in the registry slot of its slot index, as the instance of its vendor and
// device pair that its place among the list's processors of that pair
// gives (the first is 1); it becomes active when the registry finds it.
const pciDeviceT *pciDeviceListGet(uint32_t *count);
// Sets up the host table from the list's host bridges (pciHostsSetUp).
// TRUE when every host record was made.
BOOL pciHostsInit();

// ---------------------------------------------------------------- hosts

inline constexpr uint32_t PCI_HOST_COUNT = 2;
// The host bridge's own device number on its bus.
inline constexpr uint32_t PCI_HOST_BRIDGE_SLOT = 0;
inline constexpr uint32_t PCI_HOST_RECORD_BYTES = 200;

struct pciHostT;

// What the board tells of one host.
struct pciHostDescT {
    uint32_t index;     // the host of the PCI access layer, below PCI_HOST_COUNT
    uint32_t ownSlot;   // the host bridge's own device number, which the search skips
    // Installs the host's access routine in the PCI access layer (nullptr:
    // the board has nothing to install); FALSE when it could not.
    BOOL (*initialise)(pciHostT *host);
    // Switches configuration access to the host on or off around a search
    // (nullptr: always on).
    void (*access)(const pciHostT *host, BOOL on);
    uintptr_t context;  // the board's own
};

// A host record as the host table holds it: the description and room for
// the host's own state.
struct pciHostT {
    pciHostDescT desc;
    std::array<uint8_t, PCI_HOST_RECORD_BYTES - sizeof(pciHostDescT)> state;
};
static_assert(sizeof(pciHostT) == PCI_HOST_RECORD_BYTES);

// Clears the host table (and gives the previous records back), then for
// each description takes a host record from the hosts' arena, copies the
// description into it, enters it under its index and calls its
// initialiser. FALSE when a description has a bad or repeated index, a
// record could not be had or an initialiser failed; the other hosts are
// set up all the same.
BOOL pciHostsSetUp(const pciHostDescT *hosts, uint32_t count);
// The host's record, or nullptr when the host is absent.
const pciHostT *pciHostGet(uint32_t index);

// ---------------------------------------------------------------- configuration forwarders

// Configuration reads and writes for other layers' callback tables: the
// first argument is dropped, the access goes to `host`, bus 0, through the
// PCI access layer. TRUE on success.
BOOL pciConfigReadByte(void *unused, uint32_t host, uint32_t device, uint32_t function,
                       uint32_t reg, uint8_t *value);
BOOL pciConfigReadHalf(void *unused, uint32_t host, uint32_t device, uint32_t function,
                       uint32_t reg, uint16_t *value);
BOOL pciConfigReadWord(void *unused, uint32_t host, uint32_t device, uint32_t function,
                       uint32_t reg, uint32_t *value);
BOOL pciConfigWriteByte(void *unused, uint32_t host, uint32_t device, uint32_t function,
                        uint32_t reg, uint8_t value);
BOOL pciConfigWriteHalf(void *unused, uint32_t host, uint32_t device, uint32_t function,
                        uint32_t reg, uint16_t value);
BOOL pciConfigWriteWord(void *unused, uint32_t host, uint32_t device, uint32_t function,
                        uint32_t reg, uint32_t value);

// ---------------------------------------------------------------- device search

// Walks the present hosts in order, devices 0-31 but the host's own slot,
// functions 0-7 (only 0 for a single-function device; a device whose
// function 0 reads all ones or cannot be read is absent), and counts the
// functions whose vendor and device identifiers match down from
// `instance`: the one at which the count reaches 0 is the result (instance
// 1 is the first match). TRUE with *found filled; FALSE when there are
// fewer matches, for instance 0 or for a missing *found.
BOOL pciDeviceFind(uint16_t vendor, uint16_t device, uint32_t instance, pciLocationT *found);

// A function present on a host's bus: where, and its identifiers (vendor in
// the low half, device in the high half).
struct pciPresentT {
    pciLocationT location;
    uint32_t id;
};
// The most functions the hosts' buses can hold.
inline constexpr uint32_t PCI_FUNCTIONS_PER_DEVICE = 8;
inline constexpr uint32_t PCI_PRESENT_MAX = PCI_HOST_COUNT * PCI_SLOT_MAX * PCI_FUNCTIONS_PER_DEVICE;
// Lists the functions present, in the order and by the reads of
// pciDeviceFind's walk, into at most `room` entries: *count of them. FALSE
// when more were present than fit (the list is then cut short).
BOOL pciPresentList(pciPresentT *present, uint32_t room, uint32_t *count);

// ---------------------------------------------------------------- device registry

inline constexpr uint32_t PCI_REGISTRY_SLOTS = PCI_SLOT_MAX;

// Called once the registration's device has been found.
using pciProbeFnT = void (*)(uintptr_t context, const pciLocationT *location);

// A device waiting to be found: the instance of a vendor and device pair
// (as pciDeviceFind counts it) and the probe that takes it into use.
struct pciRegistrationT {
    uint16_t vendor;
    uint16_t device;
    uint32_t instance;
    pciProbeFnT probe;
    uintptr_t context;
};

// Empties every registration and pending slot and the count.
void pciRegistryClear();
// Enters a registration in the slot (replacing one not yet probed), to be
// probed when the slot is activated; counts it. FALSE for a slot of
// PCI_REGISTRY_SLOTS or more, a missing registration or probe, or a slot
// whose registration has already been probed.
BOOL pciRegistrationAdd(uint32_t slot, const pciRegistrationT *registration);
// Puts a registration aside in the slot's pending place, for an activation
// that takes it. Same refusals, but for the probed case.
BOOL pciRegistrationPendingAdd(uint32_t slot, const pciRegistrationT *registration);
// Activates the slot: with `takePending`, a pending registration first
// becomes the slot's registration (counted as one more). A registration
// already probed is left alone; otherwise its device is searched for, with
// every present host's configuration access switched on around the
// search, and when found the probe runs and the registration is marked
// probed. TRUE when the slot's registration is probed afterwards.
BOOL pciSlotActivate(uint32_t slot, BOOL takePending);
// Activates every slot that holds a registration.
void pciDeviceSweep();
// The number of registrations made since the last clear.
uint32_t pciRegistrationCountGet();
// TRUE when the slot's registration has been probed.
BOOL pciSlotProbed(uint32_t slot);
