// The PCI driver's records and its controller types: the controllers and
// devices the unit information describes (component classes 7 and 10),
// taken whole and decoded, and per controller type its set-up, probe and
// error text.
#pragma once

#include <array>
#include <cstdint>

#include "uis_interface.h"
#include "utl_types.h"

inline constexpr uint32_t PCI_CLASS_CONTROLLER = 7;
inline constexpr uint32_t PCI_CLASS_DEVICE = 10;
inline constexpr uint32_t PCI_CONTROLLER_RECORD_SIZE = 136;
inline constexpr uint32_t PCI_DEVICE_RECORD_SIZE = 172;
// Controllers of a higher instance, devices of a higher instance, are not
// taken.
inline constexpr uint32_t PCI_CONTROLLERS_MAX = 2;
inline constexpr uint32_t PCI_DEVICES_MAX = 32;
// The windows of a controller record, each as {address, size code}; a
// window of size code 0 is not set up.
inline constexpr uint32_t PCI_WINDOWS = 2;
// The error text buffer of the error callback.
inline constexpr uint32_t PCI_ERROR_TEXT_SIZE = 128;

struct pciWindowT {
    uint32_t address;
    uint32_t sizeCode;
};

struct pciControllerT {
    std::array<uint8_t, PCI_CONTROLLER_RECORD_SIZE> record;
    uint32_t index;
    uint32_t type;
    uint32_t base;  // the controller's register block
    std::array<pciWindowT, PCI_WINDOWS> outbound;
    std::array<pciWindowT, PCI_WINDOWS> inbound;
    BOOL enabled;  // the type's set-up succeeded
};

struct pciDeviceT {
    std::array<uint8_t, PCI_DEVICE_RECORD_SIZE> record;
    uint32_t controller;
    uint32_t deviceId;
    uint32_t vendorId;
    uint32_t bus;
    uint32_t function;
    uint32_t device;
    uint32_t instance;  // earlier devices with the same vendor and device id
    BOOL present;       // the probe found it
};

// A controller type's operations. set-up answers non-zero once the
// controller is set up; probe non-zero when the device answers with its
// ids; errorText fills buffer (length bytes, terminated within it when
// length > 0) with the text of the first reported error and answers 1 when
// one was reported, else 0.
struct pciControllerTypeT {
    uint32_t (*setup)(const pciControllerT *controller);
    uint32_t (*probe)(const pciControllerT *controller, const pciDeviceT *device);
    uint32_t (*errorText)(const pciControllerT *controller, char *buffer, uint32_t length);
};

// The operations of a controller type, nullptr for a type the driver lacks.
const pciControllerTypeT *PciControllerTypeGet(uint32_t type);

// The type-0 (on-chip host controller) operations.
uint32_t PciHostSetup(const pciControllerT *controller);
uint32_t PciHostProbe(const pciControllerT *controller, const pciDeviceT *device);
uint32_t PciHostErrorText(const pciControllerT *controller, char *buffer, uint32_t length);

// The driver's tables, filled by the walks over the unit information.
struct pciDriverT {
    std::array<pciControllerT, PCI_CONTROLLERS_MAX> controllers;
    std::array<BOOL, PCI_CONTROLLERS_MAX> controllerKnown;
    std::array<pciDeviceT, PCI_DEVICES_MAX> devices;
    std::array<BOOL, PCI_DEVICES_MAX> deviceKnown;
};

// How the walks read the unit information (UisInfoRead, or a test's).
using pciRecordReadT = uisStatusT (*)(uint32_t type, uint32_t *index, void *buffer,
                                      uint32_t length);
// Called for each controller whose set-up succeeded (the driver procures
// its device there); may be nullptr.
using pciControllerEnabledT = void (*)(pciControllerT *controller);

// Every class-7 component in instance order up to the first the reader does
// not deliver: instances 0 and 1 become controllers, set up by their type.
void PciControllersTake(pciDriverT *driver, pciRecordReadT read, pciControllerEnabledT enabled);
// Every class-10 component of an instance below PCI_DEVICES_MAX becomes a
// device, numbered among those of the same ids, and is probed when its
// controller is enabled.
void PciDevicesTake(pciDriverT *driver, pciRecordReadT read);
