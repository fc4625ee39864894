// Internals of the transceiver service shared by its files: the carrier
// and transceiver records, the repository that keeps them (server and
// helper thread reach them only through lookup and release, under the
// repository lock), the device and PHY operations of the helper, and the
// handlers of the server's primitives. Every operation answers a service
// status (XCVR_STATUS_*).
#pragma once

#include <cstdint>

#include "xcvr_interface.h"
#include "xcvr_server.h"

// The server API object the service component got at start-up.
extern const svrApiV2T *xcvrSvrApiPt_g;

// No device or register of that kind on the carrier; the start of a walk.
inline constexpr uint32_t XCVR_NONE = 0xFFFFFFFF;
// Carrier ids from here on have no entry in the LED-state table.
inline constexpr uint32_t XCVR_CARRIER_ID_LIMIT = 128;
// The character session of the service's start-up reports.
inline constexpr uint32_t XCVR_REPORT_SESSION = 16;

// Carrier types and module classes: an SFP, an XFP, not known yet.
inline constexpr uint32_t XCVR_CLASS_SFP = 0;
inline constexpr uint32_t XCVR_CLASS_XFP = 1;
inline constexpr uint32_t XCVR_CLASS_UNKNOWN = 2;

// Identification data: an SFP's raw memory, an XFP's record.
inline constexpr uint32_t XCVR_SFP_ID_SIZE = XCVR_SERIAL_ID_SIZE_KIND0;
inline constexpr uint32_t XCVR_XFP_ID_SIZE = XCVR_SERIAL_ID_SIZE_KIND1;
// The connector code's byte in either class's data.
inline constexpr uint32_t XCVR_ID_CONNECTOR = 2;

// Speed, duplex and polarity as the application reads them.
inline constexpr uint32_t XCVR_SPEED_10 = 0;
inline constexpr uint32_t XCVR_SPEED_100 = 1;
inline constexpr uint32_t XCVR_SPEED_1000 = 2;
inline constexpr uint32_t XCVR_SPEED_UNKNOWN = 4;
inline constexpr uint32_t XCVR_DUPLEX_FULL = 0;
inline constexpr uint32_t XCVR_DUPLEX_HALF = 1;
inline constexpr uint32_t XCVR_DUPLEX_UNKNOWN = 2;
inline constexpr uint32_t XCVR_POLARITY_UNKNOWN = 3;

// ---------------------------------------------------------------- records

struct xcvrTransceiverT;

// One cage, created at start-up and kept for the kernel's life.
struct xcvrCarrierT {
    uint32_t carrierId;
    BOOL carrierIsActive;
    uint32_t type;  // moduleClassSpecific.type: XCVR_CLASS_SFP or XCVR_CLASS_XFP
    // I2C devices and logical registers, XCVR_NONE where the board has none.
    uint32_t xcvrI2cDevice;
    uint32_t xcvrPhyI2cDevice;
    uint32_t ctrlBufferI2cDevice;
    uint32_t deviceSelectReg;
    uint32_t ledEnableReg;
    uint32_t txDisableReg;
    uint32_t sclEnableReg;
    uint32_t txFaultReg;
    uint32_t rxLowSignalReg;
    uint32_t moduleAbsentReg;
    BOOL txRxEnabled;
    BOOL txFaultFlag;
    xcvrTransceiverT *transceiverRecordPt;
    uint32_t cyclesTillNextPoll;
};

// The module class and its identification data.
struct xcvrDeviceSpecificT {
    uint32_t moduleClass;
    uint8_t data[XCVR_XFP_ID_SIZE];
};

// The link state a copper module's PHY reports.
struct xcvrLinkT {
    BOOL up = FALSE;
    uint32_t speed = XCVR_SPEED_UNKNOWN;
    uint32_t duplex = XCVR_DUPLEX_UNKNOWN;
    uint32_t polarity = XCVR_POLARITY_UNKNOWN;
};

// The module in a cage, from its insertion to its removal.
struct xcvrTransceiverT {
    BOOL deviceValid;
    xcvrDeviceSpecificT deviceSpecific;
    BOOL mediaIsCopper;
    BOOL supportsMultiSpeed;
    BOOL linkIsUp;
    BOOL autoNegotiate;
    uint32_t configuredSpeed;
    uint32_t configuredDuplex;
    uint32_t configuredPolarity;
    uint32_t operatingSpeed;
    uint32_t operatingDuplex;
    uint32_t operatingPolarity;
    xcvrCarrierT *carrierRecordPt;
    BOOL txRxEnableDelayDone;
};

// A carrier as unit information describes it: its id, its type and its
// ten devices and registers in record order.
inline constexpr uint32_t XCVR_CARRIER_COMPONENTS = 10;
struct xcvrCarrierDescriptorT {
    uint32_t carrierId;
    uint32_t type;
    uint32_t components[XCVR_CARRIER_COMPONENTS];
};

// The LED-state table: 4 bytes per carrier id (flags, operating speed and
// duplex, 0).
inline constexpr uint32_t XCVR_LED_ENTRY_SIZE = 4;
inline constexpr uint32_t XCVR_LED_TABLE_SIZE = XCVR_CARRIER_ID_LIMIT * XCVR_LED_ENTRY_SIZE;
inline constexpr uint8_t XCVR_LED_CARRIER = 0x1;
inline constexpr uint8_t XCVR_LED_VALID = 0x2;
inline constexpr uint8_t XCVR_LED_LINK_UP = 0x4;
inline constexpr uint8_t XCVR_LED_TX_FAULT = 0x8;

// ---------------------------------------------------------------- repository

// Creates the repository lock, the carrier collection, the LED-state table
// (cleared) and its lock: 0, or 1 when the collection cannot be had.
xcvrStatusT XcvrDataRepositoryInitialise();

// The carrier of an id, locked (5 for an unknown id); every lookup is
// paired with a release, which unlocks and clears the caller's pointer.
xcvrStatusT XcvrCarrierLookup(uint32_t carrierId, xcvrCarrierT **carrier);
xcvrStatusT XcvrCarrierRelease(xcvrCarrierT **carrier);
// The first carrier (*carrierId XCVR_NONE) or the one after *carrierId in
// creation order, locked as by a lookup; 5 and XCVR_NONE after the last.
xcvrStatusT XcvrCarrierNext(uint32_t *carrierId, xcvrCarrierT **carrier);
// A new inactive carrier with its LED entry: 7 for an id of 128 or more,
// refused before anything is made or written.
xcvrStatusT XcvrCarrierCreate(const xcvrCarrierDescriptorT &descriptor);
// 8 when the carrier was active already, 5 for an unknown id.
xcvrStatusT XcvrCarrierActivate(uint32_t carrierId);

// A new transceiver record for the carrier's module (class not known yet,
// not valid, speed, duplex and polarity unknown).
xcvrStatusT XcvrTransceiverCreate(xcvrCarrierT *carrier);
// Frees the carrier's record and clears its LED valid bit.
xcvrStatusT XcvrTransceiverDestroy(xcvrCarrierT *carrier);

// Setters that also write the carrier's LED entry (9 for an id of 128 or
// more, after the record was set); 6 for a null record.
xcvrStatusT XcvrDeviceValidSet(xcvrTransceiverT *transceiver, BOOL valid);
xcvrStatusT XcvrOperatingLinkSet(xcvrTransceiverT *transceiver, const xcvrLinkT &link);
xcvrStatusT XcvrTxFaultFlagSet(xcvrCarrierT *carrier, BOOL fault);
// supportsMultiSpeed, read as FALSE while the module is not valid.
xcvrStatusT XcvrSupportsMultiSpeedGet(const xcvrTransceiverT *transceiver, BOOL *multiSpeed);
// The identification data into buffer: 5 while not valid, 6 for a size
// other than the class's (128 SFP, 133 XFP), 9 for another class.
xcvrStatusT XcvrIdentificationCopy(const xcvrTransceiverT *transceiver, uint32_t size,
                                   uint8_t *buffer);
// A copy of the LED-state table, taken under its lock; the bytes in use
// (4 x one above the highest carrier id).
uint32_t XcvrLedTableCopy(uint8_t (&table)[XCVR_LED_TABLE_SIZE]);

// ---------------------------------------------------------------- start-up

// The empty debug-option registry: 0, or 3 when it cannot be made.
xcvrStatusT XcvrDiagnosticsMgmtInitialise();
// Waits for unit discovery, then makes and activates a carrier for every
// transceiver carrier component (class 22) it holds, and subscribes to
// the class's added components: each announcement makes and activates the
// carriers of the records not held yet, with the same checks.
xcvrStatusT XcvrCarrierMgmtCarrierRecordCreateAndActivateAll();
// Creates the helper's worker thread and component and starts it.
void XcvrHelperStart();

// ---------------------------------------------------------------- devices

// Module presence from the absent line, or for an XFP without one from
// its memory answering; 9 for an SFP without the line.
xcvrStatusT XcvrModulePresenceGet(const xcvrCarrierT *carrier, BOOL *present);
// Drives the TX-disable line (9 without one) and records the state on the
// carrier once written; enabling an SFP with a PHY makes the PHY wait again.
xcvrStatusT XcvrTxEnableSet(xcvrCarrierT *carrier, BOOL enable);
// The TX-fault line: 4 without one.
xcvrStatusT XcvrTxFaultGet(const xcvrCarrierT *carrier, BOOL *fault);
// Reads the module's identification data into area (the carrier's class).
xcvrStatusT XcvrIdentificationRead(const xcvrCarrierT *carrier, xcvrDeviceSpecificT *area);
// The 133-byte XFP record from bytes 128 to 255 of the module's memory.
void XcvrXfpRecordBuild(const uint8_t (&upper)[XCVR_SFP_ID_SIZE],
                        uint8_t (&record)[XCVR_XFP_ID_SIZE]);
// One I2C transfer of the device: 0, or 3 for a failure or a short read.
xcvrStatusT XcvrI2cTransfer(uint32_t device, const uint8_t *writeData, uint32_t writeLength,
                            uint8_t *readData, uint32_t readLength);

// ---------------------------------------------------------------- copper PHY

// One PHY register through the carrier's PHY device.
xcvrStatusT XcvrPhyRegisterRead(const xcvrCarrierT *carrier, uint8_t reg, uint16_t *value);
xcvrStatusT XcvrPhyRegisterWrite(const xcvrCarrierT *carrier, uint8_t reg, uint16_t value);
// Selects PHY page 0 or 1.
xcvrStatusT XcvrPhyPageSelect(const xcvrCarrierT *carrier, uint16_t page);
// Waits until the PHY of a multi-speed module answers after TX enable.
xcvrStatusT XcvrPhyWait(xcvrTransceiverT *transceiver, const xcvrCarrierT *carrier);
xcvrStatusT XcvrPhyInitialise(xcvrCarrierT *carrier);
// The link the PHY reports; the defaults (down, unknown) with any failure.
xcvrStatusT XcvrPhyStatusGet(xcvrCarrierT *carrier, xcvrLinkT *link);
// Sets speed and duplex, forced or advertised; 6 for a pair outside the
// PHY's six modes, before anything is written.
xcvrStatusT XcvrPhyConfigure(xcvrCarrierT *carrier, uint32_t speed, uint32_t duplex,
                             BOOL autoNegotiate);
// Waits for the PHY, then 9: the PHY's polarity is not set.
xcvrStatusT XcvrPhyPolaritySet(xcvrCarrierT *carrier);

// ---------------------------------------------------------------- helper

// One poll of a carrier, under its lookup; a failure ends only this
// carrier's poll, the cycle goes on with the next.
xcvrStatusT XcvrCarrierPoll(xcvrCarrierT *carrier);
// The register display of a valid module on a character session.
xcvrStatusT XcvrRegistersDisplay(xcvrCarrierT *carrier, uint32_t session);

// ---------------------------------------------------------------- primitives

// Registers the service's primitives on its component: 0, or the first
// framework failure.
svrStatusT XcvrPrimitivesRegister(svrHandleT component);

// Primitives 16 and 17: the open subscription transactions of a list
// each, each held once, until the framework ends the transaction.
inline constexpr uint32_t XCVR_SUBSCRIPTIONS_16 = 0;
inline constexpr uint32_t XCVR_SUBSCRIPTIONS_17 = 1;
inline constexpr uint32_t XCVR_SUBSCRIPTION_LISTS = 2;
BOOL XcvrSubscriptionListsCreate();
BOOL XcvrSubscribe16(svrHandleT notificationHandle, svrHandleT request);
BOOL XcvrSubscribe17(svrHandleT notificationHandle, svrHandleT request);
void XcvrSubscriptionEnd16(svrHandleT notificationHandle);
void XcvrSubscriptionEnd17(svrHandleT notificationHandle);
// The entries of a list; 0 for an unknown list.
uint32_t XcvrSubscriptionCount(uint32_t list);
