// The I2C controllers' I/O devices "i2cIODevice_0" and "i2cIODevice_1":
// the I2C service opens each as a device channel, writes the controller's
// index to it, and gets the engine's completion event through it. A status
// read always reports that event's code.
#include <array>
#include <string>

#include "board_services.h"
#include "svr_config.h"

namespace {

constexpr uint32_t devicesMax_f = 2;
constexpr char deviceNamePrefix_f[] = "i2cIODevice_";

struct i2cDeviceT {
    osObjectT device = 0;
    BOOL registered = FALSE;
    uint32_t controller = 0;  // the controller index the service recorded
};

std::array<i2cDeviceT, devicesMax_f> devices_f;

osErrorT statusRead_f(void *, uint32_t, uint32_t *value)
{
    *value = BOARD_I2C_DEVICE_EVENT;
    return Success;
}

osErrorT controllerRecord_f(void *model, uint32_t, uint32_t value)
{
    static_cast<i2cDeviceT *>(model)->controller = value;
    return Success;
}

const osDeviceModelT deviceOps_f = {statusRead_f, controllerRecord_f, nullptr, nullptr};

}  // namespace

BOOL I2cDevicesRegister(uint32_t count)
{
    if (count > devicesMax_f)
        return FALSE;
    for (uint32_t index = 0; index < count; ++index) {
        i2cDeviceT &entry = devices_f[index];
        if (entry.registered)
            continue;
        const std::string name = deviceNamePrefix_f + std::to_string(index);
        if (OsIoDeviceModelCreate(&deviceOps_f, &entry, &entry.device) != Success)
            return FALSE;
        if (OsResourceRegister(name.c_str(), entry.device, SvrResourcePasswordGet()) != Success) {
            OsObjectClose(entry.device);
            return FALSE;
        }
        entry.registered = TRUE;
    }
    return TRUE;
}

BOOL BoardI2cDeviceEventRaise(uint32_t index)
{
    if (index >= devicesMax_f || !devices_f[index].registered)
        return FALSE;
    return OsIoDeviceInterruptRaise(devices_f[index].device, BOARD_I2C_DEVICE_EVENT) == Success
               ? TRUE
               : FALSE;
}
