// The expansion modules' I2C device customiser: a module's device is
// reached through the route to its bay's bus segment, so the bay's route
// list goes in front of the device's own.
#include <algorithm>

#include "i2c_interface.h"
#include "uds_server_int.h"

namespace {

constexpr uint32_t deviceRecordSize_f = 952;
constexpr uint32_t deviceClass_f = 11;
constexpr uint32_t classWordOffset_f = 12;
constexpr uint32_t routeOffset_f = 152;
// The device record's reference to its I2C controller: the bay's route
// list for that controller (the first for controller 0, the second for
// controller 1) is the one the device is reached through.
constexpr uint32_t deviceControllerWord_f = 22;
constexpr uint32_t bayListFirst_f = 0;
constexpr uint32_t bayListSecond_f = 1;
// The route entries a device record holds, the end entry included.
constexpr uint32_t routeEntriesMax_f = 10;

}  // namespace

BOOL UdsModuleI2cCustomise(const std::vector<uint8_t> &bayRecord,
                           const udsTemplateRecordT &templateRecord, std::vector<uint8_t> *record)
{
    const std::vector<uint8_t> &device = templateRecord.bytes;
    if (bayRecord.size() != UDS_BAY_RECORD_SIZE ||
        UdsWordGet(bayRecord, UDS_BAY_WORD_KIND) != UDS_BAY_KIND_MODULE ||
        device.size() != deviceRecordSize_f ||
        UtlWireGetU32(device.data() + classWordOffset_f) != deviceClass_f)
        return FALSE;
    const uint32_t list = UdsWordGet(device, deviceControllerWord_f);
    if (list != bayListFirst_f && list != bayListSecond_f)
        return FALSE;
    const uint32_t from =
        list == bayListFirst_f ? UDS_BAY_ROUTES_FIRST_OFFSET : UDS_BAY_ROUTES_SECOND_OFFSET;
    // A bay without a route for that controller cannot reach the device.
    if (list == bayListSecond_f && UtlWireGetU32(bayRecord.data() + from) == 0)
        return FALSE;
    // The bay's list is two entries long at most; a list that does not end
    // inside its field is cut there.
    std::vector<uint8_t> bayRoute(
        UDS_BAY_ROUTE_ENTRIES * I2C_ROUTE_ENTRY_SIZE + I2C_ROUTE_ENTRY_SIZE, 0);
    std::copy(bayRecord.begin() + from,
              bayRecord.begin() + from + UDS_BAY_ROUTE_ENTRIES * I2C_ROUTE_ENTRY_SIZE,
              bayRoute.begin());
    // The device's own list, likewise ended within the record.
    std::vector<uint8_t> ownRoute(device.begin() + routeOffset_f, device.end());
    ownRoute.resize(ownRoute.size() + I2C_ROUTE_ENTRY_SIZE, 0);

    *record = device;
    return I2cDevicePathMerge(bayRoute.data(), ownRoute.data(), record->data() + routeOffset_f,
                              routeEntriesMax_f);
}
