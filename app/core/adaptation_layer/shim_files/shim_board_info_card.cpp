// Expansion board records: the card and expansion-module types, and making
// and removing their records while the unit runs.
#include <cstring>

#include "adpt_pciconfig.h"
#include "mono.h"
#include "shim_board_info.h"
#include "shim_board_info_int.h"
#include "shim_board_info_slot.h"
#include "switch.h"
#include "uis_interface.h"

namespace {

constexpr char SOURCE[] = "shim_board_info";
// The base board keeps number 0; cards take numbers from here.
constexpr uint32_t BOARD_CARD_FIRST = 1;

// The cards carry no hardware the application sets up beyond their record.
void cardInitialise(boardRecordT *) {}

// A 10-gigabit expansion module carries a packet processor with its XFP
// port. In the bay when the unit starts, it gets its switch device and its
// packet processor joins the PCI device list before the sweep; plugged
// into a running unit it gets its record only, its port coming with the
// next start.
void switchModuleInitialise(boardRecordT *record)
{
    if (!boardStarting_g)
        return;
    swiConfig(record, nullptr, 0);
    pciPacketProcessorAdd(record->bay & static_cast<uint16_t>(~BOARD_BAY_REMOVABLE));
}

struct cardTypeT {
    uint16_t typeCode;
    boardTypeT type;
};

constexpr cardTypeT cardTypes_f[] = {
    {44, {"QL-FAN tray", cardInitialise}},
    {45, {"QL-PSU module", cardInitialise}},
    {50, {"QL-MGT management card", cardInitialise}},
    {60, {"QL-8E expansion card", cardInitialise}},
    {61, {"QL-2F fibre card", cardInitialise}},
    {75, {"QL-RPS redundant supply", cardInitialise}},
    {76, {"QL-STK stacking card", cardInitialise}},
    {265, {"QL-XG 10-gigabit module", switchModuleInitialise}},
    {272, {"QL-XGR 10-gigabit module", switchModuleInitialise}},
};

}  // namespace

const boardTypeT *boardCardTypeGet(uint32_t typeCode)
{
    for (const cardTypeT &card : cardTypes_f) {
        if (card.typeCode == typeCode)
            return &card.type;
    }
    return nullptr;
}

uint32_t boardCardMake(const boardIdentityT &identity, uint32_t *number)
{
    const boardTypeT *type = identity.typeCode < BOARD_TYPE_LIMIT ? boardCardTypeGet(identity.typeCode)
                                                                    : nullptr;
    if (type == nullptr || type->initialise == nullptr || type->name == nullptr)
        return BOARD_STATUS_UNKNOWN_TYPE;
    uint32_t n = BOARD_CARD_FIRST;
    while (n < BOARD_MAX && boardUsed_g[n])
        ++n;
    if (n == BOARD_MAX) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
        return BOARD_STATUS_FULL;
    }
    boardRecordT &record = boardRecords_g[n];
    record = boardRecordT{};
    record.number = n;
    record.typeCode = static_cast<uint16_t>(identity.typeCode);
    record.bay = static_cast<uint16_t>(identity.bay);
    record.revision = static_cast<uint16_t>(identity.revision);
    record.boardClass = static_cast<uint16_t>(identity.boardClass);
    std::strncpy(record.serial, identity.serial != nullptr ? identity.serial : "", BOARD_SERIAL_LENGTH);
    record.serialForm = BOARD_SERIAL_FORM_PARSED;
    record.serialValid = boardSerialValid(record.serial);
    boardUsed_g[n] = true;
    *number = n;
    type->initialise(&record);
    return BOARD_STATUS_OK;
}

uint32_t boardCardRemove(uint32_t n)
{
    if (n < BOARD_CARD_FIRST || n >= BOARD_MAX || !boardUsed_g[n])
        return BOARD_STATUS_NO_BOARD;
    boardUsed_g[n] = false;
    boardRecords_g[n] = boardRecordT{};
    boardRecordsFree(n);
    return BOARD_STATUS_OK;
}

void boardCountUpdate()
{
    uint32_t count = 0;
    for (const bool used : boardUsed_g)
        count += used ? 1 : 0;
    boardCount_g = count;
}

BOOL monoAppCardInBay(uint32_t bay)
{
    for (uint32_t n = BOARD_CARD_FIRST; n < BOARD_MAX; ++n) {
        const boardRecordT &record = boardRecords_g[n];
        if (!boardUsed_g[n] || (record.bay & static_cast<uint16_t>(~BOARD_BAY_REMOVABLE)) != bay)
            continue;
        if (record.boardClass == UIS_BOARD_CLASS_EXPANSION_MODULE ||
            UisBoardClassGet(record.typeCode) == UIS_BOARD_CLASS_EXPANSION_MODULE)
            return TRUE;
    }
    return FALSE;
}
