// The boards of the bays: making a hot-inserted board's record, removing a
// pulled one, and telling every session and the log.
#include <cstring>

#include "log.h"
#include "shim_adpt_corswapm_int.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t LOG_TYPE_CONFIG = 22;
constexpr uint32_t LOG_SEVERITY_SWAP = 6;
constexpr uint32_t LOG_SUBTYPE_SWINSERT = 4;
constexpr uint32_t LOG_SUBTYPE_SWIN = 5;
constexpr uint32_t LOG_SUBTYPE_SWOUT = 6;
constexpr uint32_t LOG_SUBTYPE_SWDELETE = 7;

constexpr char LOG_REFERENCE[] = "Host %u slot %u";
constexpr char LOG_INSERTED[] = "Board %s serial %s hot-inserted";
constexpr char LOG_SWAPPED_IN[] = "Board %s serial %s hot-swapped in";
constexpr char LOG_SWAPPED_OUT[] = "Board %s serial %s hot-swapped out";
constexpr char LOG_DELETED[] = "Board %s serial %s deleted";
constexpr char NAME_UNKNOWN[] = "type %u (unknown)";
constexpr uint32_t NAME_SIZE = 40;
constexpr uint32_t REFERENCE_SIZE = 16;

// Boards that may not be pulled while the unit runs.
constexpr uint16_t fixedTypes_f[] = {44, 45, 50, 75, 76};

// The board's name as the sessions see it.
const char *nameGet_f(const boardRecordT *record, char *buffer)
{
    if (record->typeCode < BOARD_TYPE_LIMIT) {
        const char *name = boardTypeNameGet(record->typeCode);
        return name != nullptr ? name : "";
    }
    utlSnprint(buffer, NAME_SIZE, NAME_UNKNOWN, static_cast<uint32_t>(record->typeCode));
    return buffer;
}

// The log message of a change in the bay, naming the board and its serial number.
void log_f(const swapBayT *bay, const char *name, const char *serial, uint32_t subtype, const char *format)
{
    char reference[REFERENCE_SIZE];
    utlSnprint(reference, REFERENCE_SIZE, LOG_REFERENCE, static_cast<uint32_t>(bay->desc.host),
               static_cast<uint32_t>(bay->desc.slot));
    logMessageGenerate(SWAP_SOURCE, __LINE__, SWAP_MODULE_SYSTEM, LOG_TYPE_CONFIG, subtype, LOG_SEVERITY_SWAP,
                       reference, 0, 0, format, name, serial);
}

// The message on every session, then the log message.
void announce_f(const swapBayT *bay, const boardRecordT *record, uint32_t number, uint32_t subtype,
                const char *format)
{
    char name[NAME_SIZE];
    const char *shown = nameGet_f(record, name);
    ttyMessageAllSessions(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SWAP_MODULE_SYSTEM, number), shown);
    log_f(bay, shown, record->serial, subtype, format);
}

uint32_t bayIndex_f(const swapBayT *bay)
{
    return static_cast<uint32_t>(bay - swap_g.bays.data());
}

}  // namespace

uint32_t swapBoardInsert(swapBayT *bay, BOOL announce)
{
    swapBoardIdentityT identity{};
    if (swap_g.ops.identityRead(&bay->desc, &identity) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    identity.serial[BOARD_SERIAL_LENGTH] = '\0';
    // Every board in a bay is a card.
    const uint32_t bayWord = bayIndex_f(bay) | BOARD_BAY_REMOVABLE;
    uint32_t number = 0;
    if (boardCardMake({identity.typeCode, boardClassGet(), bayWord, identity.revision, identity.serial},
                      &number) != BOARD_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    bay->board = number;
    const boardRecordT *record = boardRecordGet(number);
    if (announce == FALSE)
        return SWAP_STATUS_OK;
    if (bay->hasPrevious) {
        bay->hasPrevious = FALSE;
        announce_f(bay, record, SWAP_MSG_SWAPPED_IN, LOG_SUBTYPE_SWIN, LOG_SWAPPED_IN);
    } else {
        announce_f(bay, record, SWAP_MSG_INSERTED, LOG_SUBTYPE_SWINSERT, LOG_INSERTED);
    }
    return SWAP_STATUS_OK;
}

BOOL swapBoardRemovable(const swapBayT *bay)
{
    const boardRecordT *record = boardRecordGet(bay->board);
    if (record == nullptr)
        return TRUE;
    for (const uint16_t type : fixedTypes_f) {
        if (record->typeCode == type) {
            char name[NAME_SIZE];
            const utlMsgCodeT code =
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWAP_MODULE_SYSTEM, SWAP_MSG_NOT_REMOVABLE);
            ttyMessageAllSessions(code, nameGet_f(record, name));
            return FALSE;
        }
    }
    return TRUE;
}

uint32_t swapBoardRemove(swapBayT *bay)
{
    const boardRecordT *record = boardRecordGet(bay->board);
    if (record == nullptr)
        return SWAP_STATUS_NO_BAY;
    announce_f(bay, record, SWAP_MSG_SWAPPED_OUT, LOG_SUBTYPE_SWOUT, LOG_SWAPPED_OUT);
    bay->previous = *record;
    bay->hasPrevious = TRUE;
    boardCardRemove(bay->board);
    return SWAP_STATUS_OK;
}

uint32_t swapBayPreviousDelete(uint32_t bayNumber)
{
    if (bayNumber >= swap_g.bayCount || !swap_g.bays[bayNumber].hasPrevious)
        return SWAP_STATUS_NO_BAY;
    swapBayT *bay = &swap_g.bays[bayNumber];
    char name[NAME_SIZE];
    log_f(bay, nameGet_f(&bay->previous, name), bay->previous.serial, LOG_SUBTYPE_SWDELETE, LOG_DELETED);
    bay->hasPrevious = FALSE;
    bay->previous = boardRecordT{};
    return SWAP_STATUS_OK;
}
