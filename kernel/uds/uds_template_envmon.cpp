// The environment monitor's components of the standard board: its
// variables (class 17), the sensor driver's logical channels (18) and the
// sensor device (19). Channels 7 to 9 are the power supplies' voltage,
// temperature and fan speed, which the supply's configuration attaches to
// its bay's interrupt registers.
//
// Variable (96 bytes): 80 its driver channel (class 18).
// Channel (96 bytes): 80 the sensor device (class 19), 84 the sensor's
//   input, 88 the interrupt register the channel follows (class 15, none
//   until a supply is attached).
// Device (96 bytes): 80 the I2C device (class 11).
#include "uds_template_int.h"

namespace {

constexpr uint32_t recordSize_f = 96;
constexpr uint32_t variableChannel_f = 80;
constexpr uint32_t channelDevice_f = 80;
constexpr uint32_t channelInput_f = 84;
constexpr uint32_t channelRegister_f = 88;
constexpr uint32_t deviceI2c_f = 80;

// The monitored quantities, in channel order; the first seven are also
// variables.
struct quantityT {
    const char *name;
    uint32_t input;  // the sensor's input channel
};
constexpr quantityT quantities_f[] = {
    {"1V65", 23},     {"1V8", 20},           {"2V5", 22},          {"3V3", 4},
    {"12V", 21},      {"TEMP_AMBIENT", 18},  {"TEMP_INTERNAL", 0}, {"PSU_VOLTAGE", 21},
    {"PSU_TEMP", 16}, {"PSU_FAN_SPEED", 11},
};
constexpr uint32_t variables_f = 7;

}  // namespace

void UdsTemplateEnvironmentGroupsAdd(const udsClassGroupT &i2cDevices, udsTemplateSetT *set)
{
    udsTemplateRecordT device = UdsTemplateRecordStart(recordSize_f, UDS_TEMPLATE_CLASS_ENV_DEVICE,
                                                       0, "ENVDRV_PHYS_LIDX_LM85");
    UdsTemplateReferencePut(&device, deviceI2c_f, UDS_TEMPLATE_CLASS_I2C_DEVICE,
                            UdsTemplateLocalFind(i2cDevices, "I2CDEV_LIDX_LM85_INST_1"));

    udsClassGroupT variables{UDS_TEMPLATE_CLASS_ENV_VARIABLE, {}};
    udsClassGroupT channels{UDS_TEMPLATE_CLASS_ENV_CHANNEL, {}};
    for (uint32_t at = 0; at < std::size(quantities_f); ++at) {
        const std::string name = quantities_f[at].name;
        udsTemplateRecordT channel = UdsTemplateRecordStart(
            recordSize_f, UDS_TEMPLATE_CLASS_ENV_CHANNEL, at, "ENVDRV_LOG_LIDX_" + name);
        UdsTemplateReferencePut(&channel, channelDevice_f, UDS_TEMPLATE_CLASS_ENV_DEVICE, 0);
        UdsTemplateWordPut(&channel, channelInput_f, quantities_f[at].input);
        UdsTemplateWordPut(&channel, channelRegister_f, UDS_TEMPLATE_NONE);
        channels.records.push_back(std::move(channel));
        if (at >= variables_f)
            continue;
        udsTemplateRecordT variable = UdsTemplateRecordStart(
            recordSize_f, UDS_TEMPLATE_CLASS_ENV_VARIABLE, at, "ENVMON_VAR_LIDX_" + name);
        UdsTemplateReferencePut(&variable, variableChannel_f, UDS_TEMPLATE_CLASS_ENV_CHANNEL, at);
        variables.records.push_back(std::move(variable));
    }
    set->groups.push_back(std::move(variables));
    set->groups.push_back(std::move(channels));
    set->groups.push_back({UDS_TEMPLATE_CLASS_ENV_DEVICE, {device}});
}
