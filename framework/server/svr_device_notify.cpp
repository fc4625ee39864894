// Device channel notifications: callback registration, and the handler that
// fetches the pending interrupt identifiers and calls their callbacks.
#include <algorithm>

#include "svr_device.h"
#include "svr_event.h"
#include "svr_timer.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_device";

namespace {

// A channel whose identifier fetch keeps failing reports it at most this often.
constexpr uint64_t fetchTrapIntervalMs_f = 1000;
constexpr uint32_t slotBytes_f = sizeof(uint32_t);

void slotsClear(svrDeviceChannelT *channel)
{
    std::fill_n(channel->identifierSlots, channel->slotCount, SVR_DEVICE_SLOT_EMPTY);
}

void fetchFailureReport(svrDeviceChannelT *channel)
{
    const osTimeT now = OsTimeNow();
    if (channel->fetchTrapRaised &&
        SvrTimeToMs(SvrTimeSubtract(now, channel->fetchTrapTime)) < fetchTrapIntervalMs_f)
        return;
    channel->fetchTrapRaised = TRUE;
    channel->fetchTrapTime = now;
    UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
}

// Calls the callbacks of the fetched identifiers in slot order. FALSE when
// a callback closed the channel.
BOOL identifiersDeliver(svrHandleT channelHandle, uint32_t filled)
{
    for (uint32_t slot = 0; slot < filled; ++slot) {
        svrDeviceChannelT *channel = SvrDeviceChannelFind(channelHandle);
        if (channel == nullptr)
            return FALSE;
        const uint32_t identifier = channel->identifierSlots[slot];
        if (identifier == SVR_DEVICE_SLOT_EMPTY)
            break;
        channel->identifierSlots[slot] = SVR_DEVICE_SLOT_EMPTY;
        const auto *record = static_cast<const svrDeviceCallbackRecordT *>(
            UtlContainerSortedGetByKey(channel->callbacks, &identifier, UtlMatchFirstWord));
        if (record != nullptr)
            record->callback(channelHandle, identifier, channel->userData);
    }
    return SvrDeviceChannelFind(channelHandle) != nullptr ? TRUE : FALSE;
}

// The handler of a channel's event: the IODevice has interrupts pending.
svrStatusT notificationHandle(svrThreadContextT *context, svrEventT *event)
{
    const auto channelHandle = static_cast<svrHandleT>(event->userData);
    svrDeviceChannelT *deviceChannelPt = SvrDeviceChannelFind(channelHandle);
    if (deviceChannelPt == nullptr) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }

    osBufferT descriptor{OS_BUFFER_COPY, deviceChannelPt->identifierSlots,
                         deviceChannelPt->slotCount * slotBytes_f, 0};
    const osErrorT error = OsIoDeviceBufferRead(deviceChannelPt->device, 0,
                                                OS_IODEVICE_SELECT_INTERRUPTS, &descriptor);
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (error != Success) {
        // Reported, and the channel stays armed so that later interrupts
        // still arrive.
        status = SvrOsErrorKeep(context, error);
        fetchFailureReport(deviceChannelPt);
    } else {
        const uint32_t filled =
            std::min(deviceChannelPt->slotCount, descriptor.transferred / slotBytes_f);
        if (!identifiersDeliver(channelHandle, filled))
            return SVR_STATUS_SUCCESS;
        deviceChannelPt = SvrDeviceChannelFind(channelHandle);
    }
    slotsClear(deviceChannelPt);
    UTL_ASSERT_SVR(SvrEventActivate( deviceChannelPt->deviceChannelEventPt ));
    return status;
}

// The first registration: the callbacks container, the identifier slots and
// the channel's armed event. A failure leaves none of them.
svrStatusT notificationSetUp(svrThreadContextT *context, svrDeviceChannelT *channel)
{
    if (channel->callbacks != nullptr || channel->deviceChannelEventPt != nullptr ||
        channel->identifierSlots != nullptr) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    channel->callbacks = UtlContainerSortedCreate(UtlCompareFirstWord);
    channel->identifierSlots =
        static_cast<uint32_t *>(UtlMallocNoTrap(size_t{channel->slotCount} * slotBytes_f));
    if (channel->identifierSlots != nullptr)
        slotsClear(channel);
    channel->deviceChannelEventPt =
        SvrEventCreate(context, SVR_EVENT_KIND_DEVICE, channel->priority, channel->device, nullptr,
                       notificationHandle, channel->handle);
    if (channel->callbacks == nullptr || channel->identifierSlots == nullptr ||
        channel->deviceChannelEventPt == nullptr) {
        SvrDeviceChannelNotifyRelease(context, channel);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    const svrStatusT status = SvrEventActivate(channel->deviceChannelEventPt);
    if (status != SVR_STATUS_SUCCESS)
        SvrDeviceChannelNotifyRelease(context, channel);
    return status;
}

}  // namespace

void SvrDeviceChannelNotifyRelease(svrThreadContextT *context, svrDeviceChannelT *channel)
{
    if (channel->deviceChannelEventPt != nullptr)
        SvrEventDestroy(context, channel->deviceChannelEventPt);
    if (channel->callbacks != nullptr) {
        while (void *record = UtlContainerSortedRemoveFirst(channel->callbacks))
            UtlFree(record);
        UtlContainerSortedDestroy(channel->callbacks);
    }
    UtlFree(channel->identifierSlots);
    channel->deviceChannelEventPt = nullptr;
    channel->callbacks = nullptr;
    channel->identifierSlots = nullptr;
}

svrStatusT DeviceChannelCallbackRegister(svrHandleT channelHandle, uint32_t identifier,
                                         svrDeviceCallbackT callback)
{
    if (callback == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    svrDeviceChannelT *channel = SvrDeviceChannelFind(channelHandle);
    if (channel == nullptr)
        return SVR_STATUS_INVALID_HANDLE;

    if (channel->callbacks == nullptr || channel->deviceChannelEventPt == nullptr) {
        const svrStatusT status = notificationSetUp(context, channel);
        if (status != SVR_STATUS_SUCCESS)
            return status;
    }
    if (UtlContainerSortedGetByKey(channel->callbacks, &identifier, UtlMatchFirstWord) != nullptr)
        return SVR_STATUS_EVENT_ALREADY_REGISTERED;

    auto *record =
        static_cast<svrDeviceCallbackRecordT *>(UtlMallocNoTrap(sizeof(svrDeviceCallbackRecordT)));
    if (record == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *record = {identifier, callback};
    const svrStatusT status =
        SvrContainerStatusConvert(UtlContainerSortedAdd(channel->callbacks, record));
    if (status != SVR_STATUS_SUCCESS)
        UtlFree(record);
    return status;
}
