// The LEDs (class 14). The system, power-supply and memory-card LEDs are
// two-colour LEDs whose elements are enable bits of the board logic; the
// management port's LEDs are driven by the processor's Ethernet ports and
// the switch ports' LEDs by the switch chips, and the LED service learns
// their states through its status channels.
//
// Record (244 bytes): 20 the LED id (its template-local number), 28 name,
// 80 the descriptor: byte 80 element count, 84 single lit, 88 whole
// release, 92 and 168 the elements (76 bytes: word 0 colour, word 1 drive
// path, word 4 the enable bit's logical register, class 15).
#include "uds_template_int.h"

namespace {

constexpr uint32_t ledSize_f = 244;
constexpr uint32_t elementCount_f = 80;
constexpr uint32_t singleLit_f = 84;
constexpr uint32_t wholeRelease_f = 88;
constexpr uint32_t elementFirst_f = 92;
constexpr uint32_t elementSize_f = 76;
constexpr uint32_t elementColour_f = 0;
constexpr uint32_t elementDrive_f = 4;
constexpr uint32_t elementRegister_f = 16;

constexpr uint32_t green_f = 0;
constexpr uint32_t red_f = 1;
constexpr uint32_t amber_f = 2;

constexpr uint32_t driveRegister_f = 0;
constexpr uint32_t driveSwitchPorts_f = 1;
constexpr uint32_t driveProcessorPorts_f = 2;

constexpr uint32_t ports_f = 24;

struct elementT {
    uint32_t colour;
    const char *enable;  // logical register of a register-driven element
};

// The board-logic LEDs: green and red elements.
struct registerLedT {
    const char *name;
    const char *green;
    const char *red;
};
constexpr registerLedT registerLeds_f[] = {
    {"LED_LIDX_SYSTEM_STATUS", "REG_LOG_LIDX_SYSTEM_LED_GREEN", "REG_LOG_LIDX_SYSTEM_LED_RED"},
    {"LED_LIDX_PSU_1_STATUS", "REG_LOG_LIDX_PSU_LEFT_LED_GREEN", "REG_LOG_LIDX_PSU_LEFT_LED_RED"},
    {"LED_LIDX_PSU_2_STATUS", "REG_LOG_LIDX_PSU_RIGHT_LED_GREEN", "REG_LOG_LIDX_PSU_RIGHT_LED_RED"},
    {"LED_LIDX_MEMORY_CARD", "REG_LOG_LIDX_CARD_LED_GREEN", "REG_LOG_LIDX_CARD_LED_RED"},
};

void ledAdd(const std::string &name, uint32_t drive, std::initializer_list<elementT> elements,
            const udsClassGroupT &logical, udsClassGroupT *group)
{
    const auto id = static_cast<uint32_t>(group->records.size());
    udsTemplateRecordT record = UdsTemplateRecordStart(ledSize_f, UDS_TEMPLATE_CLASS_LED, id, name);
    record.bytes[elementCount_f] = static_cast<uint8_t>(elements.size());
    UdsTemplateWordPut(&record, singleLit_f, 0);
    UdsTemplateWordPut(&record, wholeRelease_f, 0);
    uint32_t element = elementFirst_f;
    for (const elementT &each : elements) {
        UdsTemplateWordPut(&record, element + elementColour_f, each.colour);
        UdsTemplateWordPut(&record, element + elementDrive_f, drive);
        const uint32_t enable =
            each.enable != nullptr ? UdsTemplateLocalFind(logical, each.enable) : UDS_TEMPLATE_NONE;
        UdsTemplateReferencePut(&record, element + elementRegister_f,
                                UDS_TEMPLATE_CLASS_LOGICAL_REGISTER, enable);
        element += elementSize_f;
    }
    group->records.push_back(std::move(record));
}

}  // namespace

void UdsTemplateLedGroupAdd(BOOL cages, const udsClassGroupT &logical, udsTemplateSetT *set)
{
    udsClassGroupT group{UDS_TEMPLATE_CLASS_LED, {}};
    for (const registerLedT &led : registerLeds_f)
        ledAdd(led.name, driveRegister_f, {{green_f, led.green}, {red_f, led.red}}, logical,
               &group);
    ledAdd("LED_LIDX_MGMT_PORT_LINK_ACT", driveProcessorPorts_f, {{green_f, nullptr}}, logical,
           &group);
    ledAdd("LED_LIDX_MGMT_PORT_DUP_COLL", driveProcessorPorts_f, {{amber_f, nullptr}}, logical,
           &group);
    for (uint32_t port = 1; port <= ports_f; ++port) {
        const std::string prefix = "LED_LIDX_PORT_" + std::to_string(port);
        if (cages) {
            ledAdd(prefix + "_STATUS_A", driveSwitchPorts_f, {{green_f, nullptr}}, logical, &group);
            continue;
        }
        ledAdd(prefix + "_LINK_ACT", driveSwitchPorts_f, {{green_f, nullptr}}, logical, &group);
        ledAdd(prefix + "_DUP_COLL", driveSwitchPorts_f, {{amber_f, nullptr}}, logical, &group);
    }
    set->groups.push_back(std::move(group));
}
