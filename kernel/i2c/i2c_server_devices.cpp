// The board's I2C devices, from the unit information service's records of
// class 11 (big-endian words): name at 28, controller index at 88, 7-bit
// bus address at 148, and from 152 the bus route, entries of 80 bytes up to
// the first whose word 0 is 0 (or the record's end): word 0 the switch
// identifier, word 1 the On value, word 2 the Off value, word 5 the
// register driver's logical index, a name at byte 28 of the entry. A
// device's logical index is its record's instance.
#include <cstring>
#include <map>

#include "i2c_server_int.h"
#include "uis_interface.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t nameOffset_f = 28;
constexpr uint32_t nameSizeMax_f = 50;  // with its terminator
constexpr uint32_t controllerOffset_f = 88;
constexpr uint32_t addressOffset_f = 148;
constexpr uint32_t routeOffset_f = 152;
constexpr uint32_t addressMax_f = 0x7F;

constexpr uint32_t stepSwitch_f = 0;
constexpr uint32_t stepOn_f = 4;
constexpr uint32_t stepOff_f = 8;
constexpr uint32_t stepRegister_f = 20;
constexpr uint32_t stepName_f = 28;

// Keyed by logical index; touched only by the service's thread.
std::map<uint32_t, i2cDeviceT> devices_f;

std::string textAt(const uint8_t *bytes, uint32_t room)
{
    const char *text = reinterpret_cast<const char *>(bytes);
    const uint32_t limit = room < nameSizeMax_f - 1 ? room : nameSizeMax_f - 1;
    return {text, strnlen(text, limit)};
}

BusRoutingSpec routeTake(const uint8_t *record, uint32_t length)
{
    BusRoutingSpec route;
    for (uint32_t at = routeOffset_f; at + I2C_ROUTE_ENTRY_SIZE <= length;
         at += I2C_ROUTE_ENTRY_SIZE) {
        const uint8_t *entry = record + at;
        i2cRouteStepT step;
        step.switchId = UtlWireGetU32(entry + stepSwitch_f);
        if (step.switchId == 0)
            break;
        step.on = UtlWireGetU32(entry + stepOn_f);
        step.off = UtlWireGetU32(entry + stepOff_f);
        step.registerIndex = UtlWireGetU32(entry + stepRegister_f);
        step.name = textAt(entry + stepName_f, I2C_ROUTE_ENTRY_SIZE - stepName_f);
        route.push_back(std::move(step));
    }
    return route;
}

// Reads the record of an instance and creates its device.
BOOL deviceLoad(uint32_t instance)
{
    uint32_t length = 0;
    if (UisComptSizeGet(I2C_CLASS_DEVICE, instance, &length) != UIS_STATUS_SUCCESS ||
        length < routeOffset_f || length > UIS_COMPONENT_RECORD_MAX)
        return FALSE;
    std::vector<uint8_t> record(length);
    if (UisComptGetConfig(I2C_CLASS_DEVICE, instance, record.data(), length) !=
        UIS_STATUS_SUCCESS)
        return FALSE;
    return I2cDeviceCreate(instance, record.data(), length);
}

}  // namespace

BOOL I2cDeviceCreate(uint32_t index, const uint8_t *record, uint32_t length)
{
    if (length < routeOffset_f || devices_f.contains(index))
        return FALSE;
    i2cDeviceT device;
    device.index = index;
    device.name = textAt(record + nameOffset_f, length - nameOffset_f);
    device.controller = UtlWireGetU32(record + controllerOffset_f);
    device.address = UtlWireGetU32(record + addressOffset_f);
    if (device.address > addressMax_f)
        return FALSE;
    device.route = routeTake(record, length);
    devices_f.emplace(index, std::move(device));
    return TRUE;
}

const i2cDeviceT *I2cDeviceFind(uint32_t index)
{
    const auto found = devices_f.find(index);
    return found == devices_f.end() ? nullptr : &found->second;
}

void I2cDevicesDiscovered(uint32_t componentClass, uint32_t kind, void *)
{
    if (componentClass != I2C_CLASS_DEVICE || kind != UIS_NOTIFY_ADDED)
        return;
    uint32_t instance = UIS_INSTANCE_NONE;
    while (UisInfoLengthGet(I2C_CLASS_DEVICE, instance, &instance) == UIS_STATUS_SUCCESS) {
        if (!UisComptValueIs(I2C_CLASS_DEVICE, instance, UIS_STATE_ADDED))
            continue;
        if (!deviceLoad(instance) ||
            UisOp38(I2C_CLASS_DEVICE, instance, UIS_STATE_LOADED) != UIS_STATUS_SUCCESS)
            return;
    }
}
