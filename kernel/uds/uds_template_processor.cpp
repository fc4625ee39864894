// The main board's components that belong to the processor and its local
// bus: the NVS and the flash (their drivers' configuration records from
// byte 80), the memory-card slot with its SD card and SPI controller, the
// serial ports, the real-time clock and the two PCI controllers with the
// packet processors on them.
//
// NVS (100 bytes) and flash (156): 80 the driver's configuration words.
// Card slot (80): word 1 the card it takes (6, an SD card).
// SD card (456): 88, 156, 224, 292, 360 sub-records of its present,
//   changed, changed-reset and write-protect lines (class 15) and its SPI
//   controller (class 9), each starting with that component's index; 420
//   the card driver's record (size, version, the same five indices, chip
//   select 1, and a word that must be 1).
// SPI controller (108): 80 configuration-register base, 88 input clock in
//   kHz, 92 sleep threshold in microseconds, 96 type (1), 100 parameter
//   area.
// Serial port (420): the UART service's record (uds_record_uart.cpp), from
//   the board description's "serial" section when the board is configured.
// Real-time clock (108): 80 the pin record of its three-wire interface.
// PCI controller (136): 80 type, 84 register base, 88 and 100 outbound
//   windows, 112 and 124 inbound windows {address, size code, unused}.
// PCI device (172): 88 controller (class 7), 148 device id, 152 vendor id,
//   156 bus, 160 function, 164 device number.
#include <array>
#include <span>

#include "board_description.h"
#include "board_model_pci.h"
#include "uds_server_int.h"
#include "uds_template_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t configOffset_f = 80;
constexpr uint32_t classWordOffset_f = 4;

constexpr uint32_t nvsSize_f = 100;
// Size, version, base address, size, enabled.
constexpr uint32_t nvsConfig_f[] = {20, 1, 0xFE000000, 0x80000, 1};
constexpr uint32_t flashSize_f = 156;
// Size, version, address, size, window register, window size, mask and
// shift, five unused words, type (16-bit StrataFlash), areas at the start
// (none), areas from the end, reserved area, database area, one unused
// word.
constexpr uint32_t flashConfig_f[] = {76,         1, 0xF8000000, 0x02000000, 0, 0, 0,
                                      0,          0, 0,          0,          0, 0, 2,
                                      0xFFFFFFFF, 0, 0x40000,    0x20000,    0};

constexpr uint32_t cardSlotSize_f = 80;
constexpr uint32_t cardSlotKindSd_f = 6;

constexpr uint32_t sdCardSize_f = 456;
constexpr uint32_t sdSubRecords_f[] = {88, 156, 224, 292, 360};
constexpr uint32_t sdConfig_f = 420;
constexpr uint32_t sdConfigSize_f = 36;
constexpr uint32_t sdConfigVersion_f = 1;
constexpr uint32_t sdChipSelect_f = 1;
constexpr uint32_t sdConfigLastWord_f = 1;
constexpr const char *sdLines_f[] = {"REG_LOG_LIDX_SDCARD_PRESENT", "REG_LOG_LIDX_SDCARD_CHANGED",
                                     "REG_LOG_LIDX_SDCARD_CHANGED_RESET",
                                     "REG_LOG_LIDX_SDCARD_WRITE_PROTECTED"};

constexpr uint32_t spiSize_f = 108;
constexpr uint32_t ccsrBase_f = 0xFF700000;
// Base, one unused word, input clock in kHz, shortest wait worth sleeping
// for, type (the communications processor's SPI), parameter area.
constexpr uint32_t spiConfig_f[] = {ccsrBase_f, 0, 166666, 100, 1, ccsrBase_f + 0x83000};

// The clock's chip enable, clock and data lines on port C of the
// communications processor (the data register's low byte) and the data
// line's direction bit.
constexpr uint32_t rtcSize_f = 108;
constexpr uint32_t portCData_f = ccsrBase_f + 0x90D50 + 3;
constexpr uint32_t portCDirection_f = ccsrBase_f + 0x90D40 + 3;
constexpr uint8_t rtcChipEnable_f = 0x01;
constexpr uint8_t rtcClock_f = 0x02;
constexpr uint8_t rtcData_f = 0x04;

constexpr uint32_t pciControllerSize_f = 136;
constexpr uint32_t pciHostBridge_f = 0;
constexpr uint32_t pciRegisterBase_f[] = {BoardPciBase(0), BoardPciBase(1)};
constexpr uint32_t pciOutboundAddress_f[] = {0x80000000, 0xA0000000};
constexpr uint32_t pciInboundAddress_f = 0x00000000;
// Window size codes: 512 MB out, 256 MB in.
constexpr uint32_t pciOutboundSize_f = 28;
constexpr uint32_t pciInboundSize_f = 27;
constexpr const char *pciControllers_f[] = {"PCICTL_LIDX_PCI1_PKT_PROCS",
                                            "PCICTL_LIDX_PCI2_VUBS_PAC2"};

// The packet processors, both on the first controller.
constexpr uint32_t pciDeviceSize_f = 172;

void configWrite(udsTemplateRecordT *record, uint32_t offset, std::span<const uint32_t> words)
{
    for (size_t word = 0; word < words.size(); ++word)
        UdsTemplateWordPut(record, offset + static_cast<uint32_t>(word) * 4, words[word]);
}

udsClassGroupT single(uint32_t componentClass, uint32_t size, const char *name,
                      std::span<const uint32_t> config)
{
    udsTemplateRecordT record = UdsTemplateRecordStart(size, componentClass, 0, name);
    configWrite(&record, configOffset_f, config);
    return {componentClass, {record}};
}

udsClassGroupT sdCardBuild(const udsClassGroupT &logical)
{
    udsTemplateRecordT record =
        UdsTemplateRecordStart(sdCardSize_f, UDS_TEMPLATE_CLASS_SD_CARD, 0, "SDCARD_LIDX_MAIN");
    UdsTemplateWordPut(&record, sdConfig_f, sdConfigSize_f);
    UdsTemplateWordPut(&record, sdConfig_f + 4, sdConfigVersion_f);
    for (uint32_t line = 0; line <= std::size(sdLines_f); ++line) {
        const BOOL spi = line == std::size(sdLines_f) ? TRUE : FALSE;
        const uint32_t componentClass =
            spi ? UDS_TEMPLATE_CLASS_SPI_CONTROLLER : UDS_TEMPLATE_CLASS_LOGICAL_REGISTER;
        const uint32_t local = spi ? 0 : UdsTemplateLocalFind(logical, sdLines_f[line]);
        UdsTemplateReferencePut(&record, sdSubRecords_f[line], componentClass, local);
        UdsTemplateReferencePut(&record, sdConfig_f + 8 + line * 4, componentClass, local);
    }
    UdsTemplateWordPut(&record, sdConfig_f + 28, sdChipSelect_f);
    UdsTemplateWordPut(&record, sdConfig_f + 32, sdConfigLastWord_f);
    return {UDS_TEMPLATE_CLASS_SD_CARD, {record}};
}

// The serial ports' records follow the board description as it is when
// the board is configured; without one, its defaults. The record keeps the
// instance the configuration assigned it (which need not be its channel).
BOOL uartCustomise(const std::vector<uint8_t> &, const udsTemplateRecordT &templateRecord,
                   std::vector<uint8_t> *record)
{
    if (templateRecord.bytes.size() != UDS_UART_RECORD_SIZE)
        return FALSE;
    const uint32_t channel = UtlWireGetU32(templateRecord.bytes.data() + UDS_TEMPLATE_LOCAL_OFFSET);
    boardDescriptionT board;
    std::string reason;
    const boardSerialT serial =
        BoardDescriptionRead(&board, &reason) ? board.serial : boardSerialT{};
    udsUartRecordT built{};
    UdsRecordUartBuild(channel, serial, &built);
    UtlWirePutU32(built.data() + UDS_TEMPLATE_LOCAL_OFFSET, channel);
    UtlWirePutU32(built.data() + UDS_TEMPLATE_INSTANCE_OFFSET,
                  UtlWireGetU32(templateRecord.bytes.data() + UDS_TEMPLATE_INSTANCE_OFFSET));
    record->assign(built.begin(), built.end());
    return TRUE;
}

udsClassGroupT uartsBuild()
{
    udsClassGroupT group{UDS_TEMPLATE_CLASS_UART, {}, uartCustomise};
    for (uint32_t channel = 0; channel < UDS_UART_PORTS; ++channel) {
        udsUartRecordT built{};
        UdsRecordUartBuild(channel, boardSerialT{}, &built);
        udsTemplateRecordT record;
        record.bytes.assign(built.begin(), built.end());
        UdsTemplateWordPut(&record, UDS_TEMPLATE_LOCAL_OFFSET, channel);
        group.records.push_back(std::move(record));
    }
    return group;
}

udsClassGroupT rtcBuild()
{
    udsTemplateRecordT record =
        UdsTemplateRecordStart(rtcSize_f, UDS_TEMPLATE_CLASS_RTC, 0, "RTC_LIDX_MAIN");
    uint8_t *pins = record.bytes.data() + configOffset_f;
    UtlWirePutU32(pins + 0, portCData_f);
    UtlWirePutU32(pins + 4, portCData_f);
    pins[8] = rtcChipEnable_f;
    pins[10] = 1;  // chip enable asserted high
    UtlWirePutU32(pins + 12, portCData_f);
    UtlWirePutU32(pins + 16, portCData_f);
    UtlWirePutU32(pins + 20, portCDirection_f);
    pins[24] = rtcClock_f;
    pins[25] = rtcData_f;
    pins[26] = rtcData_f;
    return {UDS_TEMPLATE_CLASS_RTC, {record}};
}

udsClassGroupT pciControllersBuild()
{
    udsClassGroupT group{UDS_TEMPLATE_CLASS_PCI_CONTROLLER, {}};
    for (uint32_t at = 0; at < std::size(pciControllers_f); ++at) {
        udsTemplateRecordT record = UdsTemplateRecordStart(
            pciControllerSize_f, UDS_TEMPLATE_CLASS_PCI_CONTROLLER, at, pciControllers_f[at]);
        configWrite(
            &record, configOffset_f,
            std::array{pciHostBridge_f, pciRegisterBase_f[at], pciOutboundAddress_f[at],
                       pciOutboundSize_f, 0u, 0u, 0u, 0u, pciInboundAddress_f, pciInboundSize_f});
        group.records.push_back(std::move(record));
    }
    return group;
}

udsClassGroupT pciDevicesBuild()
{
    udsClassGroupT group{UDS_TEMPLATE_CLASS_PCI_DEVICE, {}};
    for (uint32_t at = 0; at < BOARD_PCI_PACKET_PROCESSORS; ++at) {
        udsTemplateRecordT record =
            UdsTemplateRecordStart(pciDeviceSize_f, UDS_TEMPLATE_CLASS_PCI_DEVICE, at,
                                   "PCIDEV_LIDX_PKT_PROC_" + std::to_string(at + 1));
        UdsTemplateReferencePut(&record, 88, UDS_TEMPLATE_CLASS_PCI_CONTROLLER, 0);
        configWrite(&record, 148,
                    std::array{BOARD_PCI_PACKET_PROCESSOR_DEVICE,
                               BOARD_PCI_PACKET_PROCESSOR_VENDOR, 0u, 0u,
                               BOARD_PCI_PACKET_PROCESSOR_NUMBERS[at]});
        group.records.push_back(std::move(record));
    }
    return group;
}

}  // namespace

void UdsTemplateProcessorGroupsAdd(const udsClassGroupT &logical, udsTemplateSetT *set)
{
    set->groups.push_back(single(UDS_TEMPLATE_CLASS_NVS, nvsSize_f, "NVS_LIDX_MAIN", nvsConfig_f));
    set->groups.push_back(
        single(UDS_TEMPLATE_CLASS_FLASH, flashSize_f, "FLASH_LIDX_MAIN", flashConfig_f));
    udsClassGroupT slot =
        single(UDS_TEMPLATE_CLASS_CARD_SLOT, cardSlotSize_f, "CARD_LIDX_SDCARD_SLOT", {});
    UdsTemplateWordPut(&slot.records[0], classWordOffset_f, cardSlotKindSd_f);
    set->groups.push_back(std::move(slot));
    set->groups.push_back(sdCardBuild(logical));
    set->groups.push_back(pciControllersBuild());
    set->groups.push_back(
        single(UDS_TEMPLATE_CLASS_SPI_CONTROLLER, spiSize_f, "SPICTL_LIDX_MAIN", spiConfig_f));
    set->groups.push_back(pciDevicesBuild());
    set->groups.push_back(uartsBuild());
    set->groups.push_back(rtcBuild());
}
