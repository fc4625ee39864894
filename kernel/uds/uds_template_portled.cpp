// The LEDs of the Ethernet ports (class 22) and the ports of the
// management port's Ethernet controller (class 21), listed in their
// records for the drivers that drive those LEDs: the switch ports' LEDs
// by the switch layer, the management port's by the Ethernet driver.
//
// Ethernet port: 92 the LED count, 96 + 68 x j the LED (class 14) j, the
//   link LED first, then the duplex LED where the port has one.
// Ethernet controller (152 bytes): 92 the port count, 96 + 4 x n the
//   Ethernet port (class 22) n.
#include "uds_template_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t portLedCount_f = 92;
constexpr uint32_t portLedFirst_f = 96;
constexpr uint32_t portLedStride_f = 68;
constexpr uint32_t controllerSize_f = 152;
constexpr uint32_t controllerPortCount_f = 92;
constexpr uint32_t controllerPortFirst_f = 96;
constexpr char managementPort_f[] = "ETHPORT_LIDX_MANAGEMENT_PORT";

// The names of a port's LEDs, in list order.
std::vector<std::string> ledNamesOf(const udsTemplateRecordT &port)
{
    const uint32_t local = UtlWireGetU32(port.bytes.data() + UDS_TEMPLATE_LOCAL_OFFSET);
    const char *name = reinterpret_cast<const char *>(port.bytes.data() + UDS_TEMPLATE_NAME_OFFSET);
    const std::string prefix = std::string(name) == managementPort_f
                                   ? "LED_LIDX_MGMT_PORT"
                                   : "LED_LIDX_PORT_" + std::to_string(local);
    return {prefix + "_LINK_ACT", prefix + "_DUP_COLL", prefix + "_STATUS_A"};
}

udsClassGroupT *groupOf(udsTemplateSetT *set, uint32_t componentClass)
{
    for (udsClassGroupT &group : set->groups)
        if (group.componentClass == componentClass)
            return &group;
    return nullptr;
}

}  // namespace

void UdsTemplatePortLedsAdd(udsTemplateSetT *set)
{
    const udsClassGroupT leds = UdsTemplateGroupOf(*set, UDS_TEMPLATE_CLASS_LED);
    udsClassGroupT *ports = groupOf(set, UDS_TEMPLATE_CLASS_ETH_PORT);
    if (ports == nullptr)
        return;
    for (udsTemplateRecordT &port : ports->records) {
        uint32_t count = 0;
        for (const std::string &name : ledNamesOf(port)) {
            const uint32_t led = UdsTemplateLocalFind(leds, name);
            if (led == UDS_TEMPLATE_NONE)
                continue;
            UdsTemplateReferencePut(&port, portLedFirst_f + count * portLedStride_f,
                                    UDS_TEMPLATE_CLASS_LED, led);
            ++count;
        }
        UdsTemplateWordPut(&port, portLedCount_f, count);
    }
    udsClassGroupT *controllers = groupOf(set, UDS_TEMPLATE_CLASS_ETH_CONTROLLER);
    const uint32_t management = UdsTemplateLocalFind(*ports, managementPort_f);
    if (controllers == nullptr || controllers->records.empty() || management == UDS_TEMPLATE_NONE)
        return;
    udsTemplateRecordT &controller = controllers->records[0];
    controller.bytes.resize(controllerSize_f, 0);
    UdsTemplateWordPut(&controller, 0, controllerSize_f);
    UdsTemplateWordPut(&controller, controllerPortCount_f, 1);
    UdsTemplateReferencePut(&controller, controllerPortFirst_f, UDS_TEMPLATE_CLASS_ETH_PORT,
                            management);
}
