// The board's I2C controllers, from the unit information service's records
// of class 8 (92 bytes, big-endian words): name at 28, clock divider at 80,
// controller type at 84 (1 on-chip, 2 communication processor), interrupt
// vector at 88. The records are taken in the walk's order: the first is
// controller 0, the second controller 1; further records are not used.
#include <array>
#include <cstring>

#include "i2c_server_int.h"
#include "uis_interface.h"
#include "utl_wire.h"

std::array<i2cControllerT, I2C_CONTROLLERS_MAX> i2cControllers_g;

namespace {

constexpr uint32_t recordSize_f = 92;
constexpr uint32_t nameOffset_f = 28;
constexpr uint32_t nameSizeMax_f = 50;  // with its terminator
constexpr uint32_t dividerOffset_f = 80;
constexpr uint32_t typeOffset_f = 84;
constexpr uint32_t vectorOffset_f = 88;

constexpr uint32_t typeOnChip_f = 1;
constexpr uint32_t typeCommunication_f = 2;

using recordT = std::array<uint8_t, recordSize_f>;

// Fills the controller's slot from its record and starts it. A controller
// of another type, or one whose start fails, leaves its slot empty, so that
// transfers to its devices are refused at once.
void controllerLoad(uint32_t index, const recordT &record)
{
    i2cControllerT &controller = i2cControllers_g[index];
    controller.index = index;
    const char *name = reinterpret_cast<const char *>(record.data() + nameOffset_f);
    controller.name.assign(name, strnlen(name, nameSizeMax_f - 1));
    controller.clockDivider = UtlWireGetU32(record.data() + dividerOffset_f);
    controller.vector = UtlWireGetU32(record.data() + vectorOffset_f);
    controller.activeRouteDevice = I2C_NO_DEVICE;
    controller.staleRouteDevice = I2C_NO_DEVICE;
    controller.staleRouteSteps = 0;
    controller.schedulerState = I2C_SCHED_IDLE;
    const uint32_t type = UtlWireGetU32(record.data() + typeOffset_f);
    if (type != typeOnChip_f && type != typeCommunication_f)
        return;
    controller.type = type;
    if (!I2cControllerStart(&controller)) {
        controller.type = 0;
        return;
    }
    controller.hardwareState = I2C_HW_IDLE;
}

}  // namespace

void I2cControllersDiscovered(uint32_t componentClass, uint32_t kind, void *)
{
    if (componentClass != I2C_CLASS_CONTROLLER || kind != UIS_NOTIFY_ADDED)
        return;
    uint32_t instance = UIS_INSTANCE_NONE;
    for (uint32_t position = 0;
         position < I2C_CONTROLLERS_MAX &&
         UisInfoLengthGet(I2C_CLASS_CONTROLLER, instance, &instance) == UIS_STATUS_SUCCESS;
         ++position) {
        if (!UisComptValueIs(I2C_CLASS_CONTROLLER, instance, UIS_STATE_ADDED))
            continue;
        recordT record{};
        if (UisComptGetConfig(I2C_CLASS_CONTROLLER, instance, record.data(), recordSize_f) !=
            UIS_STATUS_SUCCESS)
            return;
        controllerLoad(position, record);
        if (UisOp38(I2C_CLASS_CONTROLLER, instance, UIS_STATE_LOADED) != UIS_STATUS_SUCCESS)
            return;
    }
}

i2cControllerT *I2cControllerFind(uint32_t index)
{
    if (index >= I2C_CONTROLLERS_MAX || i2cControllers_g[index].type == 0)
        return nullptr;
    return &i2cControllers_g[index];
}
