// Transceiver management of the switch ports: the SFP and XFP modules in
// the ports' cages as the kernel's transceiver service sees them. Each
// transceiver port is linked to the service through a control record; the
// link-state update polls presence, reads a new module's serial ID into
// the port's buffer and reconfigures the port for it (capabilities,
// default mode, the external PHY's hardware mode, hybrid copper ports),
// drives the module's LEDs through PHY registers and keeps the port's MAU
// information. The serial-ID and register displays of the port show live
// here as well. Results of the service's queries: 0, 5 object not
// available, 1 to 3 a failed request, another status of the service.
#pragma once

#include <cstdint>

#include "swmxmain.h"
#include "utl_types.h"
#include "utlprint.h"

// ---------------------------------------------------------------- records

inline constexpr uint32_t SWMX_XCVR_POOL_SIZE = 49;
inline constexpr uint32_t SWMX_XCVR_REGISTERS = 10;
// The register that enables the module's LED circuit (the fifth).
inline constexpr uint32_t SWMX_XCVR_LED_ENABLE_REG = 4;
inline constexpr int32_t SWMX_XCVR_UNLINKED = -1;
inline constexpr int32_t SWMX_XCVR_NO_REGISTER = -1;

// Module kinds of a control record.
inline constexpr uint32_t SWMX_XCVR_KIND_XFP = 0;
inline constexpr uint32_t SWMX_XCVR_KIND_SFP = 1;
inline constexpr uint32_t SWMX_XCVR_KIND_NONE = 2;

struct xcvrControlInfoT {
    uint32_t inUse;
    int32_t handle;  // the module's handle in the service, -1 not linked
    uint32_t kind;
    int32_t registers[SWMX_XCVR_REGISTERS];  // register-driver handles, -1 none
};

// Serial-ID buffers: a word naming the port's read operation, then the
// module's data (an SFP's SFF-8472 serial ID; an XFP's record as the
// service delivers it). The port's sfpIdPt / xfpIdPt point at the word.
inline constexpr uint32_t SWMX_XCVR_SFP_DATA = 128;
inline constexpr uint32_t SWMX_XCVR_XFP_DATA = 133;
inline constexpr uint32_t SWMX_XCVR_READ_SFP = 0;
inline constexpr uint32_t SWMX_XCVR_READ_XFP = 1;
struct swmxXcvrSfpBufferT {
    uint32_t readOp;
    uint8_t data[SWMX_XCVR_SFP_DATA];
};
struct swmxXcvrXfpBufferT {
    uint32_t readOp;
    uint8_t data[SWMX_XCVR_XFP_DATA];
};
// Gives the port an SFP or XFP buffer of the fixed store (the port keeps
// it for the application's life): 1, or 0 when the store is used up.
uint32_t SwmxXcvrSfpBufferAttach(switchPortT *port);
uint32_t SwmxXcvrXfpBufferAttach(switchPortT *port);
// Forgets the buffers handed out (the switch configuration is made again).
void SwmxXcvrBuffersRelease();
// The data bytes of the port's buffer and their count; null and 0 without one.
uint8_t *SwmxXcvrSfpData(const switchPortT *port);
uint8_t *SwmxXcvrXfpData(const switchPortT *port);

// Operating-state table entries: flags, speed code, duplex code, reserved.
inline constexpr uint32_t SWMX_XCVR_TABLE_ENTRIES = 128;
inline constexpr uint32_t SWMX_XCVR_TABLE_BYTES = SWMX_XCVR_TABLE_ENTRIES * 4;
inline constexpr uint8_t SWMX_XCVR_ENTRY_VALID = 0x1;
inline constexpr uint8_t SWMX_XCVR_ENTRY_PRESENT = 0x2;
inline constexpr uint8_t SWMX_XCVR_ENTRY_LINK = 0x4;
inline constexpr uint8_t SWMX_XCVR_ENTRY_TX_FAULT = 0x8;

// Speed and duplex codes of the service and the kit.
inline constexpr uint32_t SWMX_XCVR_SPEED_10 = 0;
inline constexpr uint32_t SWMX_XCVR_SPEED_100 = 1;
inline constexpr uint32_t SWMX_XCVR_SPEED_1000 = 2;
inline constexpr uint32_t SWMX_XCVR_SPEED_10G = 3;
inline constexpr uint32_t SWMX_XCVR_SPEED_ANY = 4;
inline constexpr uint32_t SWMX_XCVR_DUPLEX_FULL = 0;
inline constexpr uint32_t SWMX_XCVR_DUPLEX_HALF = 1;
inline constexpr uint32_t SWMX_XCVR_DUPLEX_ANY = 2;

// LED state byte: bits 0-2; the higher bits stay as they are.
inline constexpr uint8_t SWMX_XCVR_LED_LINK = 0x1;
inline constexpr uint8_t SWMX_XCVR_LED_PRESENT = 0x2;
inline constexpr uint8_t SWMX_XCVR_LED_TX_FAULT = 0x4;

inline constexpr uint32_t SWMX_XCVR_NOT_AVAILABLE = 5;

// ---------------------------------------------------------------- neighbours

// The services this part reaches, as a table so that tests can stand in
// for them: the transceiver service's requests, the register driver's
// write and the unit-information reads.
struct swmxXcvrServiceT {
    uint32_t (*multiSpeed)(uint32_t handle, BOOL *multiSpeed);
    uint32_t (*speedDuplexSet)(uint32_t handle, uint32_t speed, uint32_t duplex, BOOL autoNegotiate);
    uint32_t (*txRxEnabledSet)(uint32_t handle, BOOL enabled);
    uint32_t (*serialInfoGet)(uint32_t handle, uint32_t size, uint8_t *buffer, uint32_t *length);
    uint32_t (*operStateTableGet)(uint32_t size, uint8_t *buffer, uint32_t *length);
    uint32_t (*registersDisplay)(uint32_t handle, uint32_t output);
    uint32_t (*registerWrite)(uint32_t handle, uint32_t value);
    uint32_t (*infoRead)(uint32_t kind, uint32_t *iterator, void *buffer, uint32_t size);
    uint32_t (*infoGet)(uint32_t kind, uint32_t key, void *buffer, uint32_t size);
};
extern swmxXcvrServiceT swmxXcvrService_g;
// The table bound to the kernel's services.
extern const swmxXcvrServiceT SWMX_XCVR_KERNEL_SERVICES;

// ---------------------------------------------------------------- operations

// Builds the control-record pool and links every transceiver port to the service.
int32_t SwmxXcvrInitialise();
// Takes a control record for the port from a component's 904-byte configuration.
void SwmxXcvrPortLink(const uint8_t *component, switchPortT *port);
xcvrControlInfoT *SwmxXcvrControlInfoAlloc();
void SwmxXcvrControlInfoFree(xcvrControlInfoT *record);
// The records the base board may take (0 to 49).
uint32_t SwmxXcvrPoolUsable();

// Fetches the operating-state table; its entry count after.
uint32_t SwmxXcvrOperStateTableRefresh();
// One poll of the port's module: presence, insertion, removal, LEDs, MAU.
void SwmxXcvrPollStatus(switchPortT *port);
// A port the poll serves: it has a serial-ID buffer.
bool SwmxXcvrIsTransceiverPort(const switchPortT *port);

// Read the module's serial ID, then apply the administrative state and
// configure the port.
void SwmxXcvrSfpReadPortInfo(switchPortT *port);
void SwmxXcvrXfpReadPortInfo(switchPortT *port);
void SwmxXcvrConfigurePort(switchPortT *port);
void SwmxXcvrEnablePort(switchPortT *port);
void SwmxXcvrDisablePort(switchPortT *port);
void SwmxXcvrApplyAdminState(switchPortT *port);
// Switches the transmitter with the port's administrative state again
// where the last switch failed (the service busy or not answering).
void SwmxXcvrTxRetry(switchPortT *port);
// Every transceiver port of every instance switched off.
void SwmxXcvrDisableAll();

uint32_t SwmxXcvrSupportsMultiSpeed(const switchPortT *port);
uint32_t SwmxXcvrMediaTypeIsCopper(const switchPortT *port);
uint32_t SwmxXcvrHybridSetMode(const swmxDynT *dyn, const switchPortT *port, uint32_t mode);
void SwmxXcvrHybridApplySpeedDuplex(const swmxDynT *dyn, const switchPortT *port, uint32_t speed, uint32_t duplex);
uint32_t SwmxXcvrHybridGetPortSpeedDuplex(const switchPortT *port, uint32_t *speed, uint32_t *duplex);
uint32_t SwmxXcvrHybridGetPortLinkStatus(const switchPortT *port, uint32_t *link);

// Answers of the operating-state table by service handle.
uint32_t SwmxXcvrGetOperatingSpeedDuplex(int32_t handle, uint32_t *speed, uint32_t *duplex);
uint32_t SwmxXcvrGetModulePresence(int32_t handle, uint32_t *flag);
uint32_t SwmxXcvrGetLinkState(int32_t handle, uint32_t *flag);
uint32_t SwmxXcvrGetTxFaultFlag(int32_t handle, uint32_t *flag);
uint32_t SwmxXcvrDetectTxFault(const switchPortT *port);

void SwmxXcvrCalculateSfpLedStatus(const swmxDynT *dyn, const switchPortT *port, uint8_t *state);
// Programs the PHY LED registers (nothing while the port's LEDs are forced).
void SwmxXcvrLedStateSet(const swmxDynT *dyn, const switchPortT *port, uint8_t state);

// One SFP serial-ID field: 1 with its bytes (at most `size`), else 0.
uint32_t SwmxXcvrSfpAttributeGet(const switchPortT *port, uint32_t id, uint32_t *length, uint8_t *bytes,
                                 uint32_t size);
// The MAU jack type of an SFP connector code.
uint32_t SwmxXcvrJackType(uint32_t connector, bool copper);

// Slot 46's displays: the serial ID (always 1) and the module's registers.
uint32_t SwmxXcvrShowSerialId(utlPrintHandleT handle, const switchPortT *port);
void SwmxXcvrDisplayDeviceRegisters(utlPrintHandleT handle, const switchPortT *port);
