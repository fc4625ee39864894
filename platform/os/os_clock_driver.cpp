// Clock drivers: a driver is served as an IODevice whose model calls the
// driver's operations, so the clock can be registered as a resource and
// requested by any process of the unit like any device. The clock calls
// reach it as buffer calls with selectors of their own; every answer
// carries a mark, so a device that is no clock driver is told apart.
#include <cstring>
#include <memory>

#include "os.h"
#include "os_clock.h"
#include "os_wire.h"

namespace {

// The selectors of the driver's calls and the mark its answers carry.
constexpr uint32_t selectTime_f = 0x434C4B01;
constexpr uint32_t selectResolution_f = 0x434C4B02;
constexpr uint32_t answerMark_f = 0x434C4B00;
// Answer: mark, seconds, fraction, valid flag. Set: seconds, fraction.
constexpr uint32_t answerSize_f = 16;
constexpr uint32_t setSize_f = 8;

struct osClockDriverModelT {
    osClockDriverT ops;
    void *driver;
};

void AnswerPut(uint8_t *out, const osTimeT &time, BOOL valid)
{
    OsPutU32(out, answerMark_f);
    OsPutU32(out + 4, static_cast<uint32_t>(time.seconds));
    OsPutU32(out + 8, time.fraction);
    OsPutU32(out + 12, valid ? 1 : 0);
}

osErrorT ModelBufferRead(void *model, uint32_t selector, void *buffer, uint32_t length,
                         uint32_t *transferred)
{
    auto *clock = static_cast<osClockDriverModelT *>(model);
    if (length < answerSize_f) {
        return IllegalParameter;
    }
    osTimeT time{};
    BOOL valid = TRUE;
    if (selector == selectTime_f) {
        valid = clock->ops.timeRead(clock->driver, &time);
    } else if (selector == selectResolution_f) {
        clock->ops.resolutionGet(clock->driver, &time);
    } else {
        return OperationNotSupported;
    }
    AnswerPut(static_cast<uint8_t *>(buffer), time, valid);
    *transferred = answerSize_f;
    return Success;
}

osErrorT ModelBufferWrite(void *model, uint32_t selector, const void *buffer, uint32_t length,
                          uint32_t *transferred)
{
    auto *clock = static_cast<osClockDriverModelT *>(model);
    if (selector != selectTime_f || length != setSize_f) {
        return IllegalParameter;
    }
    const auto *in = static_cast<const uint8_t *>(buffer);
    const osTimeT time{static_cast<int32_t>(OsGetU32(in)), OsGetU32(in + 4)};
    clock->ops.timeSet(clock->driver, &time);
    *transferred = length;
    return Success;
}

constexpr osDeviceModelT clockDriverOps_f = {nullptr, nullptr, ModelBufferRead, ModelBufferWrite};

// One answer of the driver: its time (or resolution) and valid flag.
osErrorT AnswerGet(osObjectT device, uint32_t selector, osTimeT *time, BOOL *valid)
{
    uint8_t answer[answerSize_f] = {};
    osBufferT buffer{OS_BUFFER_COPY, answer, sizeof answer, 0};
    osErrorT error = OsIoDeviceBufferRead(device, 0, selector, &buffer);
    if (error == IllegalObjectType || error == OperationNotSupported ||
        (error == Success &&
         (buffer.transferred != answerSize_f || OsGetU32(answer) != answerMark_f))) {
        return IllegalObjectType;
    }
    if (error != Success) {
        return error;
    }
    *time = osTimeT{static_cast<int32_t>(OsGetU32(answer + 4)), OsGetU32(answer + 8)};
    *valid = OsGetU32(answer + 12) != 0 ? TRUE : FALSE;
    return Success;
}

}  // namespace

osErrorT OsClockDriverRegister(const char *name, const osClockDriverT *ops, void *driver,
                               const char *password)
{
    if (ops == nullptr || ops->timeSet == nullptr || ops->timeRead == nullptr ||
        ops->resolutionGet == nullptr) {
        return IllegalParameter;
    }
    auto model = std::make_unique<osClockDriverModelT>(osClockDriverModelT{*ops, driver});
    osObjectT device = 0;
    osErrorT error = OsIoDeviceModelCreate(&clockDriverOps_f, model.get(), &device);
    if (error != Success) {
        return error;
    }
    error = OsResourceRegister(name, device, password);
    if (error != Success) {
        // The device was never handed out, so no call reaches the model:
        // it goes now, and the serving thread ends with the device's last
        // channel.
        OsObjectClose(device);
        return error;
    }
    // The model serves for the process's life, as the registration lasts.
    model.release();
    return Success;
}

osErrorT OsClockDriverTimeGet(osObjectT device, osTimeT *now)
{
    BOOL valid = FALSE;
    osErrorT error = AnswerGet(device, selectTime_f, now, &valid);
    if (error != Success) {
        return error;
    }
    return valid ? Success : ClockTimeNotValid;
}

osErrorT OsClockDriverTimeSet(osObjectT device, const osTimeT &time)
{
    // Asked first whether the device is a clock driver at all.
    osTimeT resolution{};
    osErrorT error = OsClockDriverResolutionGet(device, &resolution);
    if (error != Success) {
        return error;
    }
    uint8_t request[setSize_f];
    OsPutU32(request, static_cast<uint32_t>(time.seconds));
    OsPutU32(request + 4, time.fraction);
    osBufferT buffer{OS_BUFFER_COPY, request, sizeof request, 0};
    return OsIoDeviceBufferWrite(device, 0, selectTime_f, &buffer);
}

osErrorT OsClockDriverResolutionGet(osObjectT device, osTimeT *resolution)
{
    BOOL valid = FALSE;
    return AnswerGet(device, selectResolution_f, resolution, &valid);
}
