// Internals of the component templates (uds_template*.cpp): writing a
// template record, the record layouts of the classes the templates hold,
// and the builders of each part of a set.
#pragma once

#include <string>

#include "board_model_layout.h"
#include "uds_template.h"

// Component classes of the templates.
enum : uint32_t {
    UDS_TEMPLATE_CLASS_NVS = 2,
    UDS_TEMPLATE_CLASS_FLASH = 3,
    UDS_TEMPLATE_CLASS_CARD_SLOT = 4,
    UDS_TEMPLATE_CLASS_SD_CARD = 6,
    UDS_TEMPLATE_CLASS_PCI_CONTROLLER = 7,
    UDS_TEMPLATE_CLASS_I2C_CONTROLLER = 8,
    UDS_TEMPLATE_CLASS_SPI_CONTROLLER = 9,
    UDS_TEMPLATE_CLASS_PCI_DEVICE = 10,
    UDS_TEMPLATE_CLASS_I2C_DEVICE = 11,
    UDS_TEMPLATE_CLASS_UART = 12,
    UDS_TEMPLATE_CLASS_RTC = 13,
    UDS_TEMPLATE_CLASS_LED = 14,
    UDS_TEMPLATE_CLASS_LOGICAL_REGISTER = 15,
    UDS_TEMPLATE_CLASS_PHYSICAL_REGISTER = 16,
    UDS_TEMPLATE_CLASS_ENV_VARIABLE = 17,
    UDS_TEMPLATE_CLASS_ENV_CHANNEL = 18,
    UDS_TEMPLATE_CLASS_ENV_DEVICE = 19,
    UDS_TEMPLATE_CLASS_SWITCH_TABLE = 20,
    UDS_TEMPLATE_CLASS_ETH_CONTROLLER = 21,
    UDS_TEMPLATE_CLASS_ETH_PORT = 22,
};

// "No component" in a word that names one.
inline constexpr uint32_t UDS_TEMPLATE_NONE = 0xFFFFFFFF;
// Names run from byte 28 up to the first field, at byte 80 in most classes.
inline constexpr uint32_t UDS_TEMPLATE_NAME_END = 80;
// The length of an Ethernet port record (class 22).
inline constexpr uint32_t UDS_TEMPLATE_ETH_PORT_SIZE = 904;

// ---------------------------------------------------------------- writing records

// A zeroed record of `length` bytes with its length, class, template-local
// number and name (cut to end before `nameEnd`, NUL included).
udsTemplateRecordT UdsTemplateRecordStart(uint32_t length, uint32_t componentClass,
                                          uint32_t localNumber, const std::string &name,
                                          uint32_t nameEnd = UDS_TEMPLATE_NAME_END);
void UdsTemplateWordPut(udsTemplateRecordT *record, uint32_t offset, uint32_t value);
// Writes the template-local number of a component of `componentClass`
// and lists the word as a reference; UDS_TEMPLATE_NONE is written as it is
// and is no reference.
void UdsTemplateReferencePut(udsTemplateRecordT *record, uint32_t offset, uint32_t componentClass,
                             uint32_t localNumber);
// Writes text from `offset` up to `end`, NUL included.
void UdsTemplateTextPut(udsTemplateRecordT *record, uint32_t offset, const std::string &text,
                        uint32_t end);

// The template-local number of the record named `name` among `group`'s,
// UDS_TEMPLATE_NONE when none is.
uint32_t UdsTemplateLocalFind(const udsClassGroupT &group, const std::string &name);

// ---------------------------------------------------------------- parts of a set

// The board data's groups: I2C controllers (8), I2C devices (11, built by
// `i2cCustomiser` when not null), physical (16) and logical (15)
// registers. FALSE when a name the tables use is not among them.
BOOL UdsTemplateLayoutGroupsAdd(const boardLayoutT &layout, udsCustomiserT i2cCustomiser,
                                udsTemplateSetT *set);

// The groups of a main board that are the processor's own: NVS (2),
// flash (3), card slot (4), SD card (6), SPI controller (9), serial ports
// (12), real-time clock (13) and PCI controllers and devices (7, 10);
// `logical` gives the indices of the card slot's lines.
void UdsTemplateProcessorGroupsAdd(const udsClassGroupT &logical, udsTemplateSetT *set);

// The LEDs (14) of the standard board, or of the board with transceiver
// cages; `logical` gives the register indices of their enable bits.
void UdsTemplateLedGroupAdd(BOOL cages, const udsClassGroupT &logical, udsTemplateSetT *set);

// The environment monitor's variables (17), driver channels (18) and
// sensor device (19) of the standard board.
void UdsTemplateEnvironmentGroupsAdd(const udsClassGroupT &i2cDevices, udsTemplateSetT *set);

// The switch-chip tables (20): one per packet processor (`count` of them),
// of a main board or of an expansion module.
void UdsTemplateSwitchTableGroupAdd(uint32_t count, BOOL module, udsTemplateSetT *set);

// The management port's Ethernet controller (21) and the Ethernet ports
// (22); with `cages`, each device port's transceiver cage carrier.
void UdsTemplateEthernetGroupsAdd(BOOL cages, const udsClassGroupT &i2cDevices,
                                  const udsClassGroupT &logical, udsTemplateSetT *set);

// The uplink ports (22) of an expansion module with XFP cages, whose
// carrier ids the configuration sets by the bay (none for other modules);
// the set's device table (added before) then names the first as its
// packet processor's one port.
void UdsTemplateUplinkPortsAdd(const udsClassGroupT &i2cDevices, const udsClassGroupT &logical,
                               udsTemplateSetT *set);

// Lists each Ethernet port's LEDs in its record and the management port
// in its Ethernet controller's (grown to 152 bytes); after the LED,
// controller and port groups are in the set.
void UdsTemplatePortLedsAdd(udsTemplateSetT *set);

// The group of `componentClass` in `set`; an empty one when there is none.
const udsClassGroupT &UdsTemplateGroupOf(const udsTemplateSetT &set, uint32_t componentClass);
