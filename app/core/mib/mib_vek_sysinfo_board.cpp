// The slot and interface tables of the boards, indexed by board instance
// and the slot's or interface's number on its board.
#include "mib_vek_sysinfo_int.h"
#include "shim_board_info_slot.h"

namespace {

enum : uint32_t { SLOT_BOARD = 1, SLOT_NUMBER, SLOT_OCCUPANT, SLOT_NAME };
enum : uint32_t { IF_BOARD = 1, IF_NUMBER, IF_ID, IF_NAME, IF_NAME_AGAIN };

}  // namespace

uint32_t boardSlotHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    sysinfoPickT pick;
    sysinfoPickStart(&pick, descriptor, binding, mode);
    for (uint32_t board = 0; board < BOARD_MAX; ++board)
        for (uint32_t n = 1; n <= boardSlotCountGet(board); ++n) {
            const uint32_t index[] = {board, n};
            sysinfoPickOffer(&pick, index, 2, boardSlotGet(board, n));
        }
    const uint32_t result = sysinfoPickFinish(&pick, descriptor, binding, pduType);
    const auto *slot = static_cast<const boardSlotT *>(pick.row);
    if (slot == nullptr)
        return result;
    switch (descriptor->tag) {
    case SLOT_BOARD:
        sysinfoIntegerSet(value, static_cast<int32_t>(slot->board));
        break;
    case SLOT_NUMBER:
        sysinfoIntegerSet(value, static_cast<int32_t>(slot->number));
        break;
    case SLOT_OCCUPANT:
        sysinfoIntegerSet(value, slot->occupant == BOARD_SLOT_EMPTY ? 0 : slot->occupant + 1);
        break;
    default:
        sysinfoStringSet(value, slot->name, BOARD_SLOT_NAME_SIZE);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t boardIfHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                        uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    sysinfoPickT pick;
    sysinfoPickStart(&pick, descriptor, binding, mode);
    for (uint32_t board = 0; board < BOARD_MAX; ++board)
        for (uint32_t n = 1; n <= boardIfCountGet(board); ++n) {
            const uint32_t index[] = {board, n};
            sysinfoPickOffer(&pick, index, 2, boardIfGet(board, n));
        }
    const uint32_t result = sysinfoPickFinish(&pick, descriptor, binding, pduType);
    const auto *record = static_cast<const boardIfT *>(pick.row);
    if (record == nullptr)
        return result;
    switch (descriptor->tag) {
    case IF_BOARD:
        sysinfoIntegerSet(value, static_cast<int32_t>(record->board));
        break;
    case IF_NUMBER:
        sysinfoIntegerSet(value, static_cast<int32_t>(record->number));
        break;
    case IF_ID:
        sysinfoIntegerSet(value, static_cast<int32_t>(record->id));
        break;
    default:
        sysinfoStringSet(value, record->name, BOARD_SLOT_NAME_SIZE);
        break;
    }
    return SNMP_HANDLER_OK;
}

namespace {
constexpr std::initializer_list<uint32_t> E1 = SYSINFO_E1;
constexpr std::initializer_list<uint32_t> SLOT_ENTRY = {8, 4, 4, 5, 3, 1};
constexpr std::initializer_list<uint32_t> IF_ENTRY = {8, 4, 4, 5, 4, 1};
constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t TEXT = SNMP_TYPE_OCTET_STRING;
}  // namespace

const snmpMibObjectT sysinfoBoardObjects_g[] = {
    sysinfoNode(E1, {8, 4, 4, 5}),
    sysinfoNode(E1, {8, 4, 4, 5, 3}),
    sysinfoNode(E1, SLOT_ENTRY),
    sysinfoColumn(E1, SLOT_ENTRY, SLOT_BOARD, INT, boardSlotHandler),
    sysinfoColumn(E1, SLOT_ENTRY, SLOT_NUMBER, INT, boardSlotHandler),
    sysinfoColumn(E1, SLOT_ENTRY, SLOT_OCCUPANT, INT, boardSlotHandler),
    sysinfoColumn(E1, SLOT_ENTRY, SLOT_NAME, TEXT, boardSlotHandler),
    sysinfoNode(E1, {8, 4, 4, 5, 4}),
    sysinfoNode(E1, IF_ENTRY),
    sysinfoColumn(E1, IF_ENTRY, IF_BOARD, INT, boardIfHandler),
    sysinfoColumn(E1, IF_ENTRY, IF_NUMBER, INT, boardIfHandler),
    sysinfoColumn(E1, IF_ENTRY, IF_ID, INT, boardIfHandler),
    sysinfoColumn(E1, IF_ENTRY, IF_NAME, TEXT, boardIfHandler),
    sysinfoColumn(E1, IF_ENTRY, IF_NAME_AGAIN, TEXT, boardIfHandler),
    SYSINFO_TABLE_END,
};
