// Board records and the base board's initialisation.
#include "shim_board_info.h"
#include "shim_board_info_int.h"

#include <array>
#include <cctype>
#include <cstring>

#include "adpt_pciconfig.h"
#include "mono.h"
#include "mono_app_int.h"
#include "shim_adpt_corswapm.h"
#include "shim_board_info_slot.h"
#include "shim_rtc.h"
#include "switch.h"
#include "sys.h"
#include "uis_interface.h"

namespace {

constexpr char SOURCE[] = "shim_board_info";
// The unit record's words: the RAM in bytes.
constexpr uint32_t RECORD_MEMORY_BYTES = 3;
constexpr uint32_t MEGABYTE_SHIFT = 20;

BOOL isSwitch_f = FALSE;

// The switching base boards: switch ports, the clock, the tick rate, the
// switch instances, the PCI devices, the expansion-module bays with the
// boards in them and a slot record for each bay.
void mainBoardInitialise(boardRecordT *record)
{
    isSwitch_f = TRUE;
    rtcInitialise();
    monoAppTickRateSet();
    // The switch ports of every board record that has them: the base board
    // is the only one made at start-up.
    swiIdentityT identity{};
    if (!UisBoardMacGet(identity.mac))
        std::memset(identity.mac, 0, sizeof(identity.mac));
    swiConfig(record, &identity, 0);
    pciDeviceListBuild(record->typeCode);
    // The boards the bays hold at start: an expansion module's switch
    // device follows the base board's, its packet processor joins the list.
    boardStarting_g = true;
    swapUnitBaysInit();
    boardStarting_g = false;
    // The hosts first: the sweep searches their buses for the devices.
    pciHostsInit();
    pciDeviceSweep();
    boardSlotsCreate(record->number, swapBayCountGet(), 0);
}

const boardTypeT *typeGet_f(uint32_t typeCode)
{
    static const boardTypeT base24 = {"QL-24 base board", mainBoardInitialise};
    static const boardTypeT cages24 = {"QL-24F base board", mainBoardInitialise};
    if (typeCode == BOARD_TYPE_BASE_24)
        return &base24;
    return typeCode == BOARD_TYPE_CAGES_24 ? &cages24 : boardCardTypeGet(typeCode);
}

}  // namespace

BOOL boardSerialValid(const char *serial)
{
    if (serial[0] == '\0')
        return FALSE;
    for (const char *c = serial; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0 && *c != '-')
            return FALSE;
    }
    return TRUE;
}

std::array<boardRecordT, BOARD_MAX> boardRecords_g{};
std::array<bool, BOARD_MAX> boardUsed_g{};
uint32_t boardCount_g = 0;
bool boardStarting_g = false;

void boardInfoClear()
{
    boardRecords_g = {};
    boardUsed_g = {};
    boardCount_g = 0;
    isSwitch_f = FALSE;
    switchConfigClear();
}

void boardInfoBaseMake(const boardIdentityT &identity)
{
    const boardTypeT *type = identity.typeCode < BOARD_TYPE_LIMIT ? typeGet_f(identity.typeCode)
                                                                    : nullptr;
    if (type == nullptr || type->initialise == nullptr || type->name == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
        return;
    }
    boardRecordT &record = boardRecords_g[0];
    record = boardRecordT{};
    record.number = 0;
    record.typeCode = static_cast<uint16_t>(identity.typeCode);
    record.bay = static_cast<uint16_t>(identity.bay);
    record.revision = static_cast<uint16_t>(identity.revision);
    record.boardClass = static_cast<uint16_t>(identity.boardClass);
    const char *serial = identity.serial != nullptr ? identity.serial : "";
    std::strncpy(record.serial, serial, BOARD_SERIAL_LENGTH);
    record.serialForm = std::strlen(record.serial) == BOARD_SERIAL_LENGTH ? BOARD_SERIAL_FORM_RAW
                                                                          : BOARD_SERIAL_FORM_PARSED;
    record.serialValid = boardSerialValid(record.serial);
    boardUsed_g[0] = true;
    boardCount_g = 1;
    type->initialise(&record);
}

void boardInfoInit()
{
    boardInfoClear();
    uisBoardRecordT image{};
    if (UisBoardRecordGet(0, &image) != UIS_STATUS_SUCCESS) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
        return;
    }
    uisBoardFieldsT fields{};
    UisBoardFieldsDecode(&image, &fields);
    uisRecordFieldsT words{};
    if (UisRecordFieldGet(&words))
        sysTimeBaseSet(words.word[0]);
    // The unit's RAM (the record's byte count; 0 when it could not be read).
    sysMemorySizeSet(words.word[RECORD_MEMORY_BYTES] >> MEGABYTE_SHIFT);
    boardInfoBaseMake({fields.boardType, fields.boardClass, 0, fields.pcbRevisionNumber,
                       fields.serialNumber});
    boardAsynPortCountRead();
}

const boardRecordT *boardRecordGet(uint32_t n)
{
    return n < BOARD_MAX && boardUsed_g[n] ? &boardRecords_g[n] : nullptr;
}

uint32_t boardCountGet() { return boardCount_g; }

uint16_t boardTypeCodeGet(uint32_t n)
{
    const boardRecordT *record = boardRecordGet(n);
    return record != nullptr ? record->typeCode : 0;
}

uint16_t boardBayGet(uint32_t n)
{
    const boardRecordT *record = boardRecordGet(n);
    return record != nullptr ? record->bay : 0;
}

uint16_t boardRevisionGet(uint32_t n)
{
    const boardRecordT *record = boardRecordGet(n);
    return record != nullptr ? record->revision : 0;
}

uint16_t boardClassGet()
{
    const boardRecordT *record = boardRecordGet(0);
    return record != nullptr ? record->boardClass : 0;
}

BOOL boardIsSwitch() { return isSwitch_f; }

const char *boardTypeNameGet(uint32_t typeCode)
{
    const boardTypeT *type = typeCode < BOARD_TYPE_LIMIT ? typeGet_f(typeCode) : nullptr;
    return type != nullptr ? type->name : nullptr;
}

const char *boardNameGet(uint32_t n)
{
    const boardRecordT *record = boardRecordGet(n);
    const char *name = record != nullptr ? boardTypeNameGet(record->typeCode) : nullptr;
    return name != nullptr ? name : "";
}

const char *boardBaseNameGet() { return boardNameGet(0); }
