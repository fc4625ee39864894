// Device channels: a framework thread's access to an IODevice published
// under a name, with its interrupt identifiers delivered as callbacks on the
// thread's own event loop.
#pragma once

#include "svr_context.h"

inline constexpr uint32_t SVR_DEVICE_NAME_MAX = 35;
// Marks an identifier slot that holds no identifier.
inline constexpr uint32_t SVR_DEVICE_SLOT_EMPTY = 0xFFFFFFFF;
// The most identifiers one fetch can move.
inline constexpr uint32_t SVR_DEVICE_SLOT_COUNT_MAX = OS_IODEVICE_BUFFER_MAX / sizeof(uint32_t);

using svrDeviceCallbackT = void (*)(svrHandleT channelHandle, uint32_t identifier,
                                    uintptr_t userData);

// A registered interrupt identifier; the container of a channel orders and
// finds these by their first word.
struct svrDeviceCallbackRecordT {
    uint32_t identifier;
    svrDeviceCallbackT callback;
};

// One open channel. The handle comes first: the thread's device channel
// table orders and finds records by their first word.
struct svrDeviceChannelT {
    svrHandleT handle;
    uint32_t priority;
    svrEventT *deviceChannelEventPt;  // nullptr until the first registration
    char name[SVR_DEVICE_NAME_MAX + 1];
    osObjectT device;
    uintptr_t userData;
    uint32_t slotCount;
    uint32_t *identifierSlots;  // slotCount words, SVR_DEVICE_SLOT_EMPTY when unused
    utlContainerT *callbacks;   // nullptr until the first registration
    BOOL fetchTrapRaised;       // a failed identifier fetch has been reported
    osTimeT fetchTrapTime;      // when it was last reported
};

// The operations of a channel, in API slot order.
struct svrDeviceApiT {
    svrStatusT (*DeviceChannelClose)(svrHandleT channelHandle);
    svrStatusT (*DeviceChannelCallbackRegister)(svrHandleT channelHandle, uint32_t identifier,
                                                svrDeviceCallbackT callback);
    svrStatusT (*DeviceChannelRegisterRead)(svrHandleT channelHandle, uint32_t reg,
                                            uint32_t *value);
    svrStatusT (*DeviceChannelRegisterWrite)(svrHandleT channelHandle, uint32_t reg,
                                             uint32_t value);
    svrStatusT (*DeviceChannelRegisterReadAlt)(svrHandleT channelHandle, uint32_t reg,
                                               uint32_t *value);
    svrStatusT (*DeviceChannelRegisterWriteChecked)(svrHandleT channelHandle, uint32_t reg,
                                                    uint32_t value);
    svrStatusT (*DeviceChannelBufferExchangeAlt)(svrHandleT channelHandle, uint32_t selector,
                                                 void *buffer, uint32_t length);
    svrStatusT (*DeviceChannelBufferExchange)(svrHandleT channelHandle, uint32_t selector,
                                              void *buffer, uint32_t length);
};

// The operations table handed out by SvrDeviceChannelOpen.
extern const svrDeviceApiT svrDeviceApi_g;

// Opens the IODevice published under `name` (the first 35 characters are
// kept) for the calling thread: `slotCount` identifiers are fetched per
// notification and `userData` is passed to every callback. Gives the
// handle and the operations table. 2 for NULL pointers, 4 for a slot count
// of 0 or above SVR_DEVICE_SLOT_COUNT_MAX, 36 when the resource manager
// refuses the name, 28 without memory.
svrStatusT SvrDeviceChannelOpen(const char *name, uint32_t priority, uint32_t slotCount,
                                uintptr_t userData, svrHandleT *channelHandle,
                                const svrDeviceApiT **deviceApi);
// The calling thread's channel with this handle, nullptr when it has none.
svrDeviceChannelT *SvrDeviceChannelFind(svrHandleT channelHandle);
// Destroys the channel's event, callback records and identifier slots.
void SvrDeviceChannelNotifyRelease(svrThreadContextT *context, svrDeviceChannelT *channel);

// Channel operations. Each acts on the calling thread's channels: a handle
// of another thread gives 3 (SVR_STATUS_INVALID_HANDLE); OS failures give 36
// with the error kept in the thread's context.

// Closes the channel, its event, its callbacks and the device object.
svrStatusT DeviceChannelClose(svrHandleT channelHandle);
// Calls `callback` for every notification of `identifier`; the first
// registration arms the channel's event. 19 when the identifier is taken.
svrStatusT DeviceChannelCallbackRegister(svrHandleT channelHandle, uint32_t identifier,
                                         svrDeviceCallbackT callback);
svrStatusT DeviceChannelRegisterRead(svrHandleT channelHandle, uint32_t reg, uint32_t *value);
svrStatusT DeviceChannelRegisterWrite(svrHandleT channelHandle, uint32_t reg, uint32_t value);
svrStatusT DeviceChannelRegisterReadAlt(svrHandleT channelHandle, uint32_t reg, uint32_t *value);
// As DeviceChannelRegisterWrite, but a value of 0 is refused with 2.
svrStatusT DeviceChannelRegisterWriteChecked(svrHandleT channelHandle, uint32_t reg,
                                             uint32_t value);
// Reads from the device into the buffer (the IODevice's buffer read).
svrStatusT DeviceChannelBufferExchangeAlt(svrHandleT channelHandle, uint32_t selector,
                                          void *buffer, uint32_t length);
// Writes the buffer to the device (the IODevice's buffer write).
svrStatusT DeviceChannelBufferExchange(svrHandleT channelHandle, uint32_t selector, void *buffer,
                                       uint32_t length);

// ---------------------------------------------------------------- PCI device channels

// The PCI driver's two devices, "pciIODevice0" and "pciIODevice1", opened as
// device channels of the application's main thread.
inline constexpr uint32_t SVR_PCI_CHANNEL_COUNT = 2;
inline constexpr uint32_t SVR_PCI_CHANNEL_PRIORITY = 127;

// Opens the channels of "pciIODevice0" and "pciIODevice1" for the calling
// thread (priority 127, one identifier per fetch, the channel number as user
// data) and keeps them for PCI configuration access. 0 on success; else the
// status of the open that failed, with no channel left open;
// SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE once the channels are open.
svrStatusT SvrPciInterruptsRegister();
// The handle and operations of PCI channel `channel` (0 or 1) for the
// calling thread: on the thread that registered them, the channels
// SvrPciInterruptsRegister opened; on any other framework thread a channel
// of its own, opened at its first call and kept (register access only: no
// callback, so no interrupt reaches it). 2 for NULL pointers, 4 for another
// channel number, 3 before SvrPciInterruptsRegister has opened them; the
// status of SvrDeviceChannelOpen when a thread's own channel could not be
// opened (a thread without a framework context).
svrStatusT SvrPciDeviceChannelGet(uint32_t channel, svrHandleT *channelHandle,
                                  const svrDeviceApiT **deviceApi);
