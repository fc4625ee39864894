// The board data's template groups: I2C controllers (class 8), I2C devices
// (11), physical registers (16) and logical registers (15), one record per
// entry of the board's tables, in table order. Names in the tables become
// references by template-local number.
//
// I2C controller (92 bytes): 28 name, 80 clock divider, 84 type, 88 vector.
// I2C device (952 bytes): 28 name, 88 controller (class 8), 148 address,
//   152 route entries of 80 bytes, at most nine, ended by an entry whose
//   first word is 0: word 0 switch id, 1 On, 2 Off, 5 logical register
//   (class 15), 28 the register's name.
// Physical register (164 bytes): 4 kind, 80 the 17 device words (word 2:
//   an expander's I2C device, class 11), 148 address, 152 access width,
//   156 configuration, 160 initial value.
// Logical register (168 bytes): 80 access, 92 physical register (class
//   16), 152 hold time in microseconds, 156 width, 160 shift, 164 invert.
#include "uds_template_int.h"

namespace {

constexpr uint32_t controllerSize_f = 92;
constexpr uint32_t controllerDivider_f = 80;
constexpr uint32_t controllerType_f = 84;
constexpr uint32_t controllerVector_f = 88;

constexpr uint32_t deviceSize_f = 952;
constexpr uint32_t deviceController_f = 88;
constexpr uint32_t deviceAddress_f = 148;
constexpr uint32_t routeFirst_f = 152;
constexpr uint32_t routeEntrySize_f = 80;
constexpr uint32_t routeStepsMax_f = (deviceSize_f - routeFirst_f) / routeEntrySize_f - 1;
constexpr uint32_t routeSwitch_f = 0;
constexpr uint32_t routeOn_f = 4;
constexpr uint32_t routeOff_f = 8;
constexpr uint32_t routeRegister_f = 20;
constexpr uint32_t routeName_f = 28;

constexpr uint32_t physicalSize_f = 164;
constexpr uint32_t physicalKind_f = 4;
constexpr uint32_t physicalDevice_f = 80;
constexpr uint32_t physicalDeviceI2c_f = physicalDevice_f + 2 * 4;
constexpr uint32_t physicalAddress_f = 148;
constexpr uint32_t physicalAccessWidth_f = 152;
constexpr uint32_t physicalConfiguration_f = 156;
constexpr uint32_t physicalInitial_f = 160;

constexpr uint32_t logicalSize_f = 168;
constexpr uint32_t logicalAccess_f = 80;
constexpr uint32_t logicalPhysical_f = 92;
constexpr uint32_t logicalHold_f = 152;
constexpr uint32_t logicalWidth_f = 156;
constexpr uint32_t logicalShift_f = 160;
constexpr uint32_t logicalInvert_f = 164;

udsClassGroupT controllersBuild(const boardLayoutT &layout)
{
    udsClassGroupT group{UDS_TEMPLATE_CLASS_I2C_CONTROLLER, {}};
    for (const boardLayoutI2cControllerT &controller : layout.controllers) {
        const auto local = static_cast<uint32_t>(group.records.size());
        udsTemplateRecordT record = UdsTemplateRecordStart(
            controllerSize_f, UDS_TEMPLATE_CLASS_I2C_CONTROLLER, local, controller.name);
        UdsTemplateWordPut(&record, controllerDivider_f, controller.clockDivider);
        UdsTemplateWordPut(&record, controllerType_f, controller.type);
        UdsTemplateWordPut(&record, controllerVector_f, controller.vector);
        group.records.push_back(std::move(record));
    }
    return group;
}

// Names only: the devices' records refer to registers and the expanders'
// registers to devices, so every group's names are known before any
// record that refers to them is written.
udsClassGroupT namedGroup(uint32_t componentClass, uint32_t size,
                          const std::vector<std::string> &names)
{
    udsClassGroupT group{componentClass, {}};
    for (const std::string &name : names)
        group.records.push_back(UdsTemplateRecordStart(
            size, componentClass, static_cast<uint32_t>(group.records.size()), name));
    return group;
}

BOOL routeWrite(const std::vector<boardLayoutRouteStepT> &route, const udsClassGroupT &logical,
                udsTemplateRecordT *record)
{
    if (route.size() > routeStepsMax_f)
        return FALSE;
    BOOL found = TRUE;
    uint32_t entry = routeFirst_f;
    for (const boardLayoutRouteStepT &step : route) {
        const uint32_t index = UdsTemplateLocalFind(logical, step.reg);
        if (step.switchId == 0 || index == UDS_TEMPLATE_NONE)
            found = FALSE;
        UdsTemplateWordPut(record, entry + routeSwitch_f, step.switchId);
        UdsTemplateWordPut(record, entry + routeOn_f, step.on);
        UdsTemplateWordPut(record, entry + routeOff_f, step.off);
        UdsTemplateReferencePut(record, entry + routeRegister_f,
                                UDS_TEMPLATE_CLASS_LOGICAL_REGISTER, index);
        UdsTemplateTextPut(record, entry + routeName_f, step.reg, entry + routeEntrySize_f);
        entry += routeEntrySize_f;
    }
    return found;
}

BOOL devicesWrite(const boardLayoutT &layout, const udsClassGroupT &logical,
                  udsClassGroupT *devices)
{
    BOOL written = TRUE;
    for (size_t at = 0; at < layout.i2cDevices.size(); ++at) {
        const boardLayoutI2cDeviceT &device = layout.i2cDevices[at];
        udsTemplateRecordT &record = devices->records[at];
        UdsTemplateReferencePut(&record, deviceController_f, UDS_TEMPLATE_CLASS_I2C_CONTROLLER,
                                device.controller);
        UdsTemplateWordPut(&record, deviceAddress_f, device.address);
        if (!routeWrite(device.route, logical, &record))
            written = FALSE;
    }
    return written;
}

BOOL physicalWrite(const boardLayoutT &layout, const udsClassGroupT &devices,
                   udsClassGroupT *physical)
{
    BOOL written = TRUE;
    for (size_t at = 0; at < layout.physical.size(); ++at) {
        const boardLayoutPhysicalT &entry = layout.physical[at];
        udsTemplateRecordT &record = physical->records[at];
        UdsTemplateWordPut(&record, physicalKind_f, entry.kind);
        if (entry.kind != BOARD_REGISTER_PLD) {
            const uint32_t device = UdsTemplateLocalFind(devices, entry.device);
            if (device == UDS_TEMPLATE_NONE)
                written = FALSE;
            UdsTemplateReferencePut(&record, physicalDeviceI2c_f, UDS_TEMPLATE_CLASS_I2C_DEVICE,
                                    device);
        }
        UdsTemplateWordPut(&record, physicalAddress_f, entry.address);
        UdsTemplateWordPut(&record, physicalAccessWidth_f, entry.accessWidth);
        UdsTemplateWordPut(&record, physicalConfiguration_f, entry.configuration);
        UdsTemplateWordPut(&record, physicalInitial_f, entry.initial);
    }
    return written;
}

BOOL logicalWrite(const boardLayoutT &layout, const udsClassGroupT &physical,
                  udsClassGroupT *logical)
{
    BOOL written = TRUE;
    for (size_t at = 0; at < layout.logical.size(); ++at) {
        const boardLayoutLogicalT &entry = layout.logical[at];
        udsTemplateRecordT &record = logical->records[at];
        const uint32_t physicalLocal = UdsTemplateLocalFind(physical, entry.physical);
        if (physicalLocal == UDS_TEMPLATE_NONE)
            written = FALSE;
        UdsTemplateWordPut(&record, logicalAccess_f, entry.access);
        UdsTemplateReferencePut(&record, logicalPhysical_f, UDS_TEMPLATE_CLASS_PHYSICAL_REGISTER,
                                physicalLocal);
        UdsTemplateWordPut(&record, logicalHold_f, entry.holdMicroseconds);
        UdsTemplateWordPut(&record, logicalWidth_f, entry.width);
        UdsTemplateWordPut(&record, logicalShift_f, entry.shift);
        UdsTemplateWordPut(&record, logicalInvert_f, entry.invert);
    }
    return written;
}

template <typename entryT>
std::vector<std::string> namesOf(const std::vector<entryT> &entries)
{
    std::vector<std::string> names;
    for (const entryT &entry : entries)
        names.push_back(entry.name);
    return names;
}

}  // namespace

BOOL UdsTemplateLayoutGroupsAdd(const boardLayoutT &layout, udsCustomiserT i2cCustomiser,
                                udsTemplateSetT *set)
{
    udsClassGroupT devices =
        namedGroup(UDS_TEMPLATE_CLASS_I2C_DEVICE, deviceSize_f, namesOf(layout.i2cDevices));
    udsClassGroupT physical =
        namedGroup(UDS_TEMPLATE_CLASS_PHYSICAL_REGISTER, physicalSize_f, namesOf(layout.physical));
    udsClassGroupT logical =
        namedGroup(UDS_TEMPLATE_CLASS_LOGICAL_REGISTER, logicalSize_f, namesOf(layout.logical));
    const BOOL written = devicesWrite(layout, logical, &devices) &&
                                 physicalWrite(layout, devices, &physical) &&
                                 logicalWrite(layout, physical, &logical)
                             ? TRUE
                             : FALSE;
    if (!written)
        return FALSE;
    devices.customiser = i2cCustomiser;
    if (!layout.controllers.empty())
        set->groups.push_back(controllersBuild(layout));
    set->groups.push_back(std::move(devices));
    set->groups.push_back(std::move(physical));
    set->groups.push_back(std::move(logical));
    return TRUE;
}
