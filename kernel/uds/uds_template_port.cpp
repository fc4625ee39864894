// The switching side of a board: the switch chips' device tables (class
// 20), the management port's Ethernet controller (21) and the Ethernet
// ports (22): the management port and twelve ports on each packet
// processor. On the board with transceiver cages every device port is a
// cage, whose carrier record names the cage's I2C devices and lines.
//
// Device table (4504 bytes): word 1 the module variant (set when the board
//   is configured), 80 the packet processor's PCI device (class 10), 84
//   the device number, 88 its ports, 92 + 68 x k the Ethernet port (class
//   22) of device port k on a main board.
// Ethernet controller (96 bytes): 80 register base, 84 interrupt vector,
//   88 PHY address.
// Ethernet port (904 bytes): 20 the carrier id (its template-local
//   number; an uplink port's is set per bay when the module is
//   configured), 80 port kind (0 management, 1 switch port), 84 the
//   Ethernet controller (class 21) or the device number, 88 the port on the
//   device, 220 carrier kind (0 none, 1 XFP cage, 2 SFP cage), 232 + 68 x n
//   the carrier's ten components: identity memory, PHY and control buffer
//   (class 11), device select and LED enable (15), transmitter disable
//   (15), clock enable, transmit fault, loss of signal and module absent
//   (15); none where the board has none.
//
// The 10 Gbit/s expansion modules' two uplink ports are XFP cages; their
// packet processor has one port, behind the first, which is the one port
// its device table names.
#include <array>

#include "uds_template_int.h"

namespace {

constexpr uint32_t tableSize_f = 4504;
static_assert(tableSize_f == UDS_SWITCH_TABLE_SIZE);
constexpr uint32_t tablePciDevice_f = 80;
constexpr uint32_t tableDevice_f = 84;
constexpr uint32_t tablePorts_f = 88;
constexpr uint32_t tablePortFirst_f = 92;
constexpr uint32_t tablePortStride_f = 68;

constexpr uint32_t controllerSize_f = 96;
constexpr uint32_t controllerBase_f = 80;
constexpr uint32_t controllerVector_f = 84;
constexpr uint32_t controllerPhy_f = 88;
constexpr uint32_t managementBase_f = 0xFF791300;
constexpr uint32_t managementVector_f = 32;
constexpr uint32_t managementPhy_f = 1;

constexpr uint32_t portKind_f = 80;
constexpr uint32_t portOwner_f = 84;
constexpr uint32_t portOnDevice_f = 88;
constexpr uint32_t carrierKind_f = 220;
constexpr uint32_t carrierFirst_f = 232;
constexpr uint32_t carrierStride_f = 68;
constexpr uint32_t carrierComponents_f = 10;
constexpr uint32_t portKindManagement_f = 0;
constexpr uint32_t portKindSwitch_f = 1;
constexpr uint32_t carrierNone_f = 0;
constexpr uint32_t carrierXfp_f = 1;
constexpr uint32_t carrierSfp_f = 2;
// The carrier's components of class 11; the others are of class 15.
constexpr uint32_t carrierI2cComponents_f = 3;

constexpr uint32_t devices_f = 2;
constexpr uint32_t portsPerDevice_f = 12;
constexpr uint32_t cagesPerGroup_f = 4;
constexpr uint32_t uplinkCages_f = 2;
constexpr char uplinkFirstMemory_f[] = "I2CDEV_LIDX_UPLINK_XFP_1";
constexpr uint32_t uplinkProcessorPorts_f = 1;

std::string number(uint32_t value) { return std::to_string(value); }

// The carrier's kind and its components by name, in carrier-record order
// (empty, or a name the board lacks: the cage has none).
using carrierNamesT = std::array<std::string, carrierComponents_f>;

void carrierComponentsWrite(uint32_t kind, const carrierNamesT &names,
                            const udsClassGroupT &i2cDevices, const udsClassGroupT &logical,
                            udsTemplateRecordT *record)
{
    UdsTemplateWordPut(record, carrierKind_f, kind);
    for (uint32_t at = 0; at < carrierComponents_f; ++at) {
        const BOOL device = at < carrierI2cComponents_f ? TRUE : FALSE;
        const uint32_t componentClass =
            device ? UDS_TEMPLATE_CLASS_I2C_DEVICE : UDS_TEMPLATE_CLASS_LOGICAL_REGISTER;
        const uint32_t local = names[at].empty()
                                   ? UDS_TEMPLATE_NONE
                                   : UdsTemplateLocalFind(device ? i2cDevices : logical, names[at]);
        UdsTemplateReferencePut(record, carrierFirst_f + at * carrierStride_f, componentClass,
                                local);
    }
}

// The carrier of cage `cage` (1 to 24).
void carrierWrite(uint32_t cage, const udsClassGroupT &i2cDevices, const udsClassGroupT &logical,
                  udsTemplateRecordT *record)
{
    const std::string group = number((cage - 1) / cagesPerGroup_f + 1);
    const std::string lines = "REG_LOG_LIDX_XCVR_" + number(cage) + "_";
    const carrierNamesT names = {
        "I2CDEV_LIDX_SFP_SID_" + number(cage),
        "I2CDEV_LIDX_SFP_PHY_" + number(cage),
        "I2CDEV_LIDX_SFP_CTRL_STATUS_" + group,
        "REG_LOG_LIDX_SFP_MUX_" + group + "_SELECT",
        "REG_LOG_LIDX_SFP_LEDS_ENABLE",
        lines + "TX_DISABLE",
        "",
        lines + "TX_FAULT",
        lines + "LOS",
        lines + "ABSENT",
    };
    carrierComponentsWrite(carrierSfp_f, names, i2cDevices, logical, record);
}

// The carrier of a module's uplink cage `uplink` (1 or 2): its memory, no
// PHY, the select that connects the memory, the port LEDs' enable where
// the module has one.
void uplinkCarrierWrite(uint32_t uplink, const udsClassGroupT &i2cDevices,
                        const udsClassGroupT &logical, udsTemplateRecordT *record)
{
    const std::string lines = "REG_LOG_LIDX_UPLINK_XCVR_" + number(uplink) + "_";
    const carrierNamesT names = {
        "I2CDEV_LIDX_UPLINK_XFP_" + number(uplink),
        "",
        "I2CDEV_LIDX_UPLINK_XCVR_CTRL",
        "REG_LOG_LIDX_UPLINK_XFP_SELECT",
        "REG_LOG_LIDX_UPLINK_PORT_LEDS_ENABLE",
        lines + "TX_DISABLE",
        "",
        lines + "TX_FAULT",
        lines + "LOS",
        lines + "ABSENT",
    };
    carrierComponentsWrite(carrierXfp_f, names, i2cDevices, logical, record);
}

void carrierNoneWrite(udsTemplateRecordT *record)
{
    UdsTemplateWordPut(record, carrierKind_f, carrierNone_f);
    for (uint32_t at = 0; at < carrierComponents_f; ++at)
        UdsTemplateWordPut(record, carrierFirst_f + at * carrierStride_f, UDS_TEMPLATE_NONE);
}

}  // namespace

void UdsTemplateSwitchTableGroupAdd(uint32_t count, BOOL module, udsTemplateSetT *set)
{
    udsClassGroupT group{UDS_TEMPLATE_CLASS_SWITCH_TABLE, {}};
    for (uint32_t device = 0; device < count; ++device) {
        const std::string name =
            module ? "DEVTBL_LIDX_UPLINK_PKT_PROC" : "DEVTBL_LIDX_PKT_PROC_" + number(device + 1);
        udsTemplateRecordT record =
            UdsTemplateRecordStart(tableSize_f, UDS_TEMPLATE_CLASS_SWITCH_TABLE, device, name);
        // A module's packet processor sits behind the bay's PCI bridge and
        // is found there when the module comes up.
        UdsTemplateReferencePut(&record, tablePciDevice_f, UDS_TEMPLATE_CLASS_PCI_DEVICE,
                                module ? UDS_TEMPLATE_NONE : device);
        UdsTemplateWordPut(&record, tableDevice_f, device);
        UdsTemplateWordPut(&record, tablePorts_f, portsPerDevice_f);
        // The main board's Ethernet ports follow the management port, device
        // by device (UdsTemplateEthernetGroupsAdd).
        for (uint32_t port = 0; port < portsPerDevice_f && !module; ++port)
            UdsTemplateReferencePut(&record, tablePortFirst_f + port * tablePortStride_f,
                                    UDS_TEMPLATE_CLASS_ETH_PORT, 1 + device * portsPerDevice_f + port);
        group.records.push_back(std::move(record));
    }
    set->groups.push_back(std::move(group));
}

void UdsTemplateEthernetGroupsAdd(BOOL cages, const udsClassGroupT &i2cDevices,
                                  const udsClassGroupT &logical, udsTemplateSetT *set)
{
    udsTemplateRecordT controller = UdsTemplateRecordStart(
        controllerSize_f, UDS_TEMPLATE_CLASS_ETH_CONTROLLER, 0, "ETHCTL_LIDX_MANAGEMENT_PORT");
    UdsTemplateWordPut(&controller, controllerBase_f, managementBase_f);
    UdsTemplateWordPut(&controller, controllerVector_f, managementVector_f);
    UdsTemplateWordPut(&controller, controllerPhy_f, managementPhy_f);
    set->groups.push_back({UDS_TEMPLATE_CLASS_ETH_CONTROLLER, {controller}});

    udsClassGroupT ports{UDS_TEMPLATE_CLASS_ETH_PORT, {}};
    udsTemplateRecordT management =
        UdsTemplateRecordStart(UDS_TEMPLATE_ETH_PORT_SIZE, UDS_TEMPLATE_CLASS_ETH_PORT, 0,
                               "ETHPORT_LIDX_MANAGEMENT_PORT");
    UdsTemplateWordPut(&management, portKind_f, portKindManagement_f);
    UdsTemplateReferencePut(&management, portOwner_f, UDS_TEMPLATE_CLASS_ETH_CONTROLLER, 0);
    carrierNoneWrite(&management);
    ports.records.push_back(std::move(management));
    for (uint32_t device = 0; device < devices_f; ++device)
        for (uint32_t port = 0; port < portsPerDevice_f; ++port) {
            const auto local = static_cast<uint32_t>(ports.records.size());
            udsTemplateRecordT record = UdsTemplateRecordStart(
                UDS_TEMPLATE_ETH_PORT_SIZE, UDS_TEMPLATE_CLASS_ETH_PORT, local,
                "ETHPORT_LIDX_DEVICE_" + number(device) + "_PORTONDEVICE_" + number(port));
            UdsTemplateWordPut(&record, portKind_f, portKindSwitch_f);
            UdsTemplateWordPut(&record, portOwner_f, device);
            UdsTemplateWordPut(&record, portOnDevice_f, port);
            if (cages)
                carrierWrite(local, i2cDevices, logical, &record);
            else
                carrierNoneWrite(&record);
            ports.records.push_back(std::move(record));
        }
    set->groups.push_back(std::move(ports));
}

void UdsTemplateUplinkPortsAdd(const udsClassGroupT &i2cDevices, const udsClassGroupT &logical,
                               udsTemplateSetT *set)
{
    if (UdsTemplateLocalFind(i2cDevices, uplinkFirstMemory_f) == UDS_TEMPLATE_NONE)
        return;
    udsClassGroupT ports{UDS_TEMPLATE_CLASS_ETH_PORT, {}, UdsModuleCarrierCustomise};
    for (uint32_t uplink = 1; uplink <= uplinkCages_f; ++uplink) {
        udsTemplateRecordT record =
            UdsTemplateRecordStart(UDS_TEMPLATE_ETH_PORT_SIZE, UDS_TEMPLATE_CLASS_ETH_PORT, uplink,
                                   "ETHPORT_LIDX_UPLINK_XFP_" + number(uplink));
        UdsTemplateWordPut(&record, portKind_f, portKindSwitch_f);
        UdsTemplateWordPut(&record, portOwner_f, 0);
        UdsTemplateWordPut(&record, portOnDevice_f, uplink - 1);
        uplinkCarrierWrite(uplink, i2cDevices, logical, &record);
        ports.records.push_back(std::move(record));
    }
    set->groups.push_back(std::move(ports));
    for (udsClassGroupT &group : set->groups) {
        if (group.componentClass != UDS_TEMPLATE_CLASS_SWITCH_TABLE)
            continue;
        for (udsTemplateRecordT &table : group.records) {
            UdsTemplateWordPut(&table, tablePorts_f, uplinkProcessorPorts_f);
            UdsTemplateReferencePut(&table, tablePortFirst_f, UDS_TEMPLATE_CLASS_ETH_PORT, 1);
        }
    }
}
