// The record builder: the unit and bay records of the unit information
// service, written field by field at their offsets, big-endian.
#include <algorithm>
#include <cstring>
#include <span>

#include "board_services.h"
#include "uds_server_int.h"
#include "utl_wire.h"

namespace {

// Unit record offsets.
constexpr uint32_t unitLength_f = 0;
constexpr uint32_t unitBoardId_f = 4;
constexpr uint32_t unitPersonality_f = 8;
constexpr uint32_t personalityBoardType_f = 0;
constexpr uint32_t unitBoardType_f = 260;
constexpr uint32_t unitBoardClass_f = 264;
constexpr uint32_t unitPreviousId_f = 268;
constexpr uint32_t unitPreviousType_f = 272;
constexpr uint32_t unitBayCount_f = 276;
constexpr uint32_t unitTimeBase_f = 280;
constexpr uint32_t unitMemory_f = 292;

// Bay record words.
constexpr uint32_t bayLength_f = 0;
constexpr uint32_t bayBoardId_f = 2;
constexpr uint32_t baySide_f = 4;
constexpr uint32_t bayName_f = 6;
constexpr uint32_t bayKind_f = 15;
constexpr uint32_t bayMainBoardType_f = 25;
constexpr uint32_t bayModulePprom_f = 27;
constexpr uint32_t bayCurrentId_f = 28;
constexpr uint32_t bayCurrentType_f = 29;
constexpr uint32_t bayBeforeId_f = 30;
constexpr uint32_t bayBeforeType_f = 31;
// Logical-index words: 32 to 35 of a power-supply bay, 33 to 40 of a module bay.
constexpr uint32_t bayPsuIndexFirst_f = 32;
constexpr uint32_t bayPsuIndexLast_f = 35;
constexpr uint32_t bayModuleIndexFirst_f = 33;
constexpr uint32_t bayModuleIndexLast_f = 40;
constexpr uint32_t bayModuleLanes_f = 41;
constexpr uint32_t bayModuleVariant_f = 42;
// The name text runs from word 6 up to the bay kind, NUL included.
constexpr uint32_t bayNameSize_f = (bayKind_f - bayName_f) * 4;

constexpr uint32_t mainTypeFirstVariant_f = 255;
constexpr uint32_t moduleVariantFirst_f = 1;
constexpr uint32_t moduleVariantSecond_f = 2;

constexpr uint32_t mainBoardTypes_f[] = {255, 270, 271, 280};
// The time base counts at the platform clock / 8.
constexpr uint32_t timeBaseDivider_f = 8;

// Component record header offsets.
constexpr uint32_t componentLength_f = 0;
constexpr uint32_t componentInstance_f = 8;
constexpr uint32_t componentClass_f = 12;
constexpr uint32_t componentName_f = 28;

// The NVS configuration: size, version, base address, size, enabled.
constexpr uint32_t nvsConfigWords_f[] = {20, 1, 0xFE000000, 0x80000, 1};
// The flash configuration: size, version, address, size, window register,
// window size, mask and shift, five unused words, type (16-bit
// StrataFlash), areas at the start (not), areas from the end, reserved
// area, database area, one unused word.
constexpr uint32_t flashConfigWords_f[] = {76, 1, 0xF8000000, 0x02000000, 0, 0, 0, 0, 0, 0,
                                           0,  0, 0, 2, 0xFFFFFFFF, 0, 0x40000, 0x20000, 0};

// A component record: length, class, instance 0, its name and the
// configuration words at UDS_COMPONENT_CONFIG_OFFSET.
void componentBuild(uint8_t *record, uint32_t length, uint32_t componentClass, const char *name,
                    std::span<const uint32_t> config)
{
    UdsRecordComponentStart(record, length, componentClass, 0, name, UDS_COMPONENT_CONFIG_OFFSET);
    for (size_t word = 0; word < config.size(); ++word)
        UtlWirePutU32(record + UDS_COMPONENT_CONFIG_OFFSET + word * 4, config[word]);
}

void nvsRecordBuild(udsNvsRecordT *record)
{
    componentBuild(record->data(), UDS_NVS_RECORD_SIZE, UDS_CLASS_NVS, "NVS_LIDX_MAIN",
                   nvsConfigWords_f);
}

void flashRecordBuild(udsFlashRecordT *record)
{
    componentBuild(record->data(), UDS_FLASH_RECORD_SIZE, UDS_CLASS_FLASH, "FLASH_LIDX_MAIN",
                   flashConfigWords_f);
}

// The card slot: its class word tells the card it takes.
constexpr uint32_t componentClassWord_f = 4;

// The SD card: the sub-records of its card-present, card-changed,
// changed-reset and write-protect registers and of its SPI controller,
// each starting with that component's logical index; then the card
// driver's configuration record (size, version, the same five indices,
// chip select 1, and a word that must be 1).
constexpr uint32_t sdSubRecordOffsets_f[] = {88, 156, 224, 292, 360};
constexpr uint32_t sdSubRecordIndices_f[] = {71, 72, 73, 74, 0};
constexpr uint32_t sdConfigOffset_f = 420;
constexpr uint32_t sdConfigWords_f[] = {36, 1, 71, 72, 73, 74, 0, 1, 1};

// The SPI controller: the processor's configuration-register base, one
// unused word, its input clock in kHz, the shortest wait in microseconds
// worth sleeping for, its type (1, the communications processor's SPI) and
// the address of its parameter area in the dual-port RAM.
constexpr uint32_t spiCcsrBase_f = 0xFF700000;
constexpr uint32_t spiInputClockKhz_f = 166666;
constexpr uint32_t spiSleepThresholdUs_f = 100;
constexpr uint32_t spiTypeCpm_f = 1;
constexpr uint32_t spiParameterArea_f = spiCcsrBase_f + 0x83000;
constexpr uint32_t spiConfigWords_f[] = {spiCcsrBase_f,         0, spiInputClockKhz_f,
                                         spiSleepThresholdUs_f, spiTypeCpm_f,
                                         spiParameterArea_f};

void cardSlotRecordBuild(udsCardSlotRecordT *record)
{
    componentBuild(record->data(), UDS_CARD_SLOT_RECORD_SIZE, UDS_CLASS_CARD_SLOT,
                   "CARD_LIDX_SDCARD_SLOT", {});
    UtlWirePutU32(record->data() + componentClassWord_f, UDS_CARD_SLOT_KIND_SD);
}

void sdCardRecordBuild(udsSdCardRecordT *record)
{
    componentBuild(record->data(), UDS_SD_CARD_RECORD_SIZE, UDS_CLASS_SD_CARD,
                   "SDCARD_LIDX_MAIN", {});
    for (size_t sub = 0; sub < std::size(sdSubRecordOffsets_f); ++sub)
        UtlWirePutU32(record->data() + sdSubRecordOffsets_f[sub], sdSubRecordIndices_f[sub]);
    for (size_t word = 0; word < std::size(sdConfigWords_f); ++word)
        UtlWirePutU32(record->data() + sdConfigOffset_f + word * 4, sdConfigWords_f[word]);
}

void spiControllerRecordBuild(udsSpiControllerRecordT *record)
{
    componentBuild(record->data(), UDS_SPI_CONTROLLER_RECORD_SIZE, UDS_CLASS_SPI_CONTROLLER,
                   "SPICTL_LIDX_MAIN", spiConfigWords_f);
}

void wordPut(udsBayRecordT *record, uint32_t word, uint32_t value)
{
    UtlWirePutU32(record->data() + word * 4, value);
}

}  // namespace

const std::array<udsBayTemplateT, UDS_MAIN_BOARD_BAY_COUNT> udsBayTemplates_g = {{
    {UDS_BAY_SIDE_LEFT, UDS_BAY_KIND_PSU, "PSU Bay 1"},
    {UDS_BAY_SIDE_RIGHT, UDS_BAY_KIND_PSU, "PSU Bay 2"},
    {UDS_BAY_SIDE_LEFT, UDS_BAY_KIND_MODULE, "VUB Bay 1"},
    {UDS_BAY_SIDE_RIGHT, UDS_BAY_KIND_MODULE, "VUB Bay 2"},
}};

void UdsRecordComponentStart(uint8_t *record, uint32_t length, uint32_t componentClass,
                             uint32_t instance, const char *name, uint32_t nameEnd)
{
    std::fill(record, record + length, 0);
    UtlWirePutU32(record + componentLength_f, length);
    UtlWirePutU32(record + componentInstance_f, instance);
    UtlWirePutU32(record + componentClass_f, componentClass);
    std::memcpy(record + componentName_f, name,
                std::min<size_t>(std::strlen(name), nameEnd - componentName_f - 1));
}

BOOL UdsMainBoardTypeIs(uint32_t type)
{
    return std::find(std::begin(mainBoardTypes_f), std::end(mainBoardTypes_f), type) !=
                   std::end(mainBoardTypes_f)
               ? TRUE
               : FALSE;
}

uint32_t UdsTimeBaseFrequencyGet(uint32_t pllRatio)
{
    return BoardPlatformClockForRatio(pllRatio) / timeBaseDivider_f;
}

void UdsRecordUnitBuild(const udsMainBoardT &board, udsUnitRecordT *record)
{
    record->fill(0);
    uint8_t *at = record->data();
    UtlWirePutU32(at + unitLength_f, UDS_UNIT_RECORD_MAIN_SIZE);
    UtlWirePutU32(at + unitBoardId_f, board.boardId);
    UtlWirePutU32(at + unitPersonality_f + personalityBoardType_f, board.type);
    UtlWirePutU32(at + unitBoardType_f, board.type);
    UtlWirePutU32(at + unitBoardClass_f, board.boardClass);
    UtlWirePutU32(at + unitPreviousId_f, board.previousId);
    UtlWirePutU32(at + unitPreviousType_f, board.previousType);
    UtlWirePutU32(at + unitBayCount_f, board.bayCount);
    UtlWirePutU32(at + unitTimeBase_f, board.timeBaseHz);
    UtlWirePutU32(at + unitMemory_f, board.memoryBytes);
}

void UdsRecordBayBuild(const udsBayTemplateT &bay, uint32_t boardId, uint32_t mainBoardType,
                       udsBayRecordT *record)
{
    record->fill(0);
    wordPut(record, bayLength_f, UDS_BAY_RECORD_SIZE);
    wordPut(record, bayBoardId_f, boardId);
    wordPut(record, baySide_f, bay.side);
    std::memcpy(record->data() + bayName_f * 4, bay.name,
                std::min<size_t>(std::strlen(bay.name), bayNameSize_f - 1));
    wordPut(record, bayKind_f, bay.kind);
    wordPut(record, bayMainBoardType_f, mainBoardType);
    wordPut(record, bayCurrentId_f, UDS_NONE);
    wordPut(record, bayCurrentType_f, 0);
    wordPut(record, bayBeforeId_f, UDS_NONE);
    wordPut(record, bayBeforeType_f, 0);
    // Every logical-index word starts as "no component"; the module bays'
    // register indices are written over them once those registers are
    // built (UdsRecordBayModuleIndicesSet).
    if (bay.kind == UDS_BAY_KIND_PSU) {
        for (uint32_t word = bayPsuIndexFirst_f; word <= bayPsuIndexLast_f; ++word)
            wordPut(record, word, UDS_NONE);
        return;
    }
    wordPut(record, bayModulePprom_f, UDS_NONE);
    for (uint32_t word = bayModuleIndexFirst_f; word <= bayModuleIndexLast_f; ++word)
        wordPut(record, word, UDS_NONE);
    const BOOL firstVariant = mainBoardType == mainTypeFirstVariant_f ? TRUE : FALSE;
    wordPut(record, bayModuleLanes_f, firstVariant ? 1 : 0);
    wordPut(record, bayModuleVariant_f, firstVariant ? moduleVariantFirst_f : moduleVariantSecond_f);
}

void UdsRecordBayModuleIndicesSet(const std::array<uint32_t, UDS_BAY_LOGICAL_REGISTERS> &indices,
                                  udsBayRecordT *record)
{
    static_assert(UDS_BAY_LOGICAL_REGISTERS <= bayModuleIndexLast_f - bayModuleIndexFirst_f + 1);
    for (uint32_t at = 0; at < UDS_BAY_LOGICAL_REGISTERS; ++at)
        wordPut(record, bayModuleIndexFirst_f + at, indices[at]);
}

void UdsMainBoardRecordsBuild(uint32_t type, uint32_t memoryMb, const boardDescriptionT *board,
                              udsMainBoardRecordsT *records)
{
    records->faults = 0;
    if (board == nullptr)
        records->faults |= UDS_FAULT_BOARD_DESCRIPTION;
    const BOOL mainBoard = UdsMainBoardTypeIs(type);
    if (!mainBoard)
        records->faults |= UDS_FAULT_BOARD_TYPE;
    if (memoryMb > UDS_MEMORY_MB_MAX)
        records->faults |= UDS_FAULT_MEMORY;
    const uint32_t timeBaseHz = board != nullptr ? UdsTimeBaseFrequencyGet(board->pllRatio) : 0;
    if (board != nullptr && timeBaseHz == 0)
        records->faults |= UDS_FAULT_PLL_RATIO;

    records->bayCount = mainBoard ? UDS_MAIN_BOARD_BAY_COUNT : 0;
    const udsMainBoardT unit = {
        UDS_MAIN_BOARD_ID,
        type,
        mainBoard ? UDS_BOARD_CLASS_MAIN : UDS_BOARD_CLASS_NONE,
        UDS_NONE,
        0,
        records->bayCount,
        timeBaseHz,
        memoryMb <= UDS_MEMORY_MB_MAX ? memoryMb << 20 : 0,
    };
    UdsRecordUnitBuild(unit, &records->unit);
    nvsRecordBuild(&records->nvs);
    flashRecordBuild(&records->flash);
    cardSlotRecordBuild(&records->cardSlot);
    sdCardRecordBuild(&records->sdCard);
    spiControllerRecordBuild(&records->spiController);
    const boardSerialT serial = board != nullptr ? board->serial : boardSerialT{};
    for (uint32_t channel = 0; channel < UDS_UART_PORTS; ++channel)
        UdsRecordUartBuild(channel, serial, &records->uarts[channel]);
    for (uint32_t bay = 0; bay < records->bayCount; ++bay)
        UdsRecordBayBuild(udsBayTemplates_g[bay], UDS_MAIN_BOARD_ID, type, &records->bays[bay]);
    UdsRecordRegistersBuild(mainBoard && board != nullptr ? board->moduleBays : 0,
                            &records->registers);
    for (uint32_t bay = 0, module = 0; bay < records->bayCount; ++bay) {
        if (udsBayTemplates_g[bay].kind == UDS_BAY_KIND_MODULE && module < UDS_MODULE_BAYS_MAX)
            UdsRecordBayModuleIndicesSet(records->registers.bayIndices[module++],
                                         &records->bays[bay]);
    }
}
