// Device channels: opening and closing, and the register and buffer
// operations that pass straight through to the IODevice.
#include "svr_config.h"
#include "svr_device.h"
#include "utl_memory.h"

const svrDeviceApiT svrDeviceApi_g = {
    DeviceChannelClose,
    DeviceChannelCallbackRegister,
    DeviceChannelRegisterRead,
    DeviceChannelRegisterWrite,
    DeviceChannelRegisterReadAlt,
    DeviceChannelRegisterWriteChecked,
    DeviceChannelBufferExchangeAlt,
    DeviceChannelBufferExchange,
};

namespace {

svrStatusT osResult(osErrorT error)
{
    return error == Success ? SVR_STATUS_SUCCESS : SvrOsErrorKeep(SvrThreadContextGet(), error);
}

svrStatusT registerRead(svrHandleT channelHandle, uint32_t reg, uint32_t *value)
{
    if (value == nullptr)
        return SVR_STATUS_NULL_POINTER;
    const svrDeviceChannelT *channel = SvrDeviceChannelFind(channelHandle);
    if (channel == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return osResult(OsIoDeviceRegisterRead(channel->device, reg, value));
}

using osBufferCallT = osErrorT (*)(osObjectT device, uint32_t flags, uint32_t selector,
                                   osBufferT *buffer);

svrStatusT bufferExchange(osBufferCallT call, svrHandleT channelHandle, uint32_t selector,
                          void *buffer, uint32_t length)
{
    if (buffer == nullptr)
        return SVR_STATUS_NULL_POINTER;
    const svrDeviceChannelT *channel = SvrDeviceChannelFind(channelHandle);
    if (channel == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    osBufferT descriptor{OS_BUFFER_COPY, buffer, length, 0};
    return osResult(call(channel->device, 0, selector, &descriptor));
}

}  // namespace

svrDeviceChannelT *SvrDeviceChannelFind(svrHandleT channelHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->deviceChannelTable == nullptr)
        return nullptr;
    return static_cast<svrDeviceChannelT *>(
        UtlContainerSortedGetByKey(context->deviceChannelTable, &channelHandle, UtlMatchFirstWord));
}

svrStatusT SvrDeviceChannelOpen(const char *name, uint32_t priority, uint32_t slotCount,
                                uintptr_t userData, svrHandleT *channelHandle,
                                const svrDeviceApiT **deviceApi)
{
    if (name == nullptr || channelHandle == nullptr || deviceApi == nullptr)
        return SVR_STATUS_NULL_POINTER;
    if (slotCount == 0 || slotCount > SVR_DEVICE_SLOT_COUNT_MAX)
        return SVR_STATUS_PARAMETER_OUT_OF_RANGE;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->deviceChannelTable == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    osObjectT device = 0;
    const osErrorT error = OsResourceRequest(name, SvrResourcePasswordGet(), &device);
    if (error != Success)
        return SvrOsErrorKeep(context, error);

    auto *channel = static_cast<svrDeviceChannelT *>(UtlMallocNoTrap(sizeof(svrDeviceChannelT)));
    if (channel == nullptr) {
        OsObjectClose(device);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *channel = {};
    channel->handle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_DEVICE_CHANNEL,
                                        context->deviceChannelTable, UtlMatchFirstWord);
    SvrNameCopy(channel->name, name);
    channel->priority = priority;
    channel->device = device;
    channel->userData = userData;
    channel->slotCount = slotCount;

    svrStatusT status = SVR_STATUS_RESOURCE_EXHAUSTED;
    if (channel->handle != 0)
        status = SvrContainerStatusConvert(UtlContainerSortedAdd(context->deviceChannelTable, channel));
    if (status != SVR_STATUS_SUCCESS) {
        OsObjectClose(device);
        UtlFree(channel);
        return status;
    }
    *channelHandle = channel->handle;
    *deviceApi = &svrDeviceApi_g;
    return SVR_STATUS_SUCCESS;
}

svrStatusT DeviceChannelClose(svrHandleT channelHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->deviceChannelTable == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    auto *channel = static_cast<svrDeviceChannelT *>(UtlContainerSortedRemoveByKey(
        context->deviceChannelTable, &channelHandle, UtlMatchFirstWord));
    if (channel == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    SvrDeviceChannelNotifyRelease(context, channel);
    OsObjectClose(channel->device);
    UtlFree(channel);
    return SVR_STATUS_SUCCESS;
}

svrStatusT DeviceChannelRegisterRead(svrHandleT channelHandle, uint32_t reg, uint32_t *value)
{
    return registerRead(channelHandle, reg, value);
}

svrStatusT DeviceChannelRegisterReadAlt(svrHandleT channelHandle, uint32_t reg, uint32_t *value)
{
    return registerRead(channelHandle, reg, value);
}

svrStatusT DeviceChannelRegisterWrite(svrHandleT channelHandle, uint32_t reg, uint32_t value)
{
    const svrDeviceChannelT *channel = SvrDeviceChannelFind(channelHandle);
    if (channel == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return osResult(OsIoDeviceRegisterWrite(channel->device, reg, value));
}

svrStatusT DeviceChannelRegisterWriteChecked(svrHandleT channelHandle, uint32_t reg,
                                             uint32_t value)
{
    if (value == 0)
        return SVR_STATUS_NULL_POINTER;
    return DeviceChannelRegisterWrite(channelHandle, reg, value);
}

svrStatusT DeviceChannelBufferExchangeAlt(svrHandleT channelHandle, uint32_t selector,
                                          void *buffer, uint32_t length)
{
    return bufferExchange(OsIoDeviceBufferRead, channelHandle, selector, buffer, length);
}

svrStatusT DeviceChannelBufferExchange(svrHandleT channelHandle, uint32_t selector, void *buffer,
                                       uint32_t length)
{
    return bufferExchange(OsIoDeviceBufferWrite, channelHandle, selector, buffer, length);
}
