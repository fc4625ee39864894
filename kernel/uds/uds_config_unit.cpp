// Unit records: the record of each board in the unit information service,
// with the board's personality, and its state once configured.
#include "board_boot.h"
#include "board_services.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t unitLength_f = 0;
constexpr uint32_t unitBoardId_f = 4;
constexpr uint32_t unitBoardType_f = 260;
constexpr uint32_t unitBoardClass_f = 264;
constexpr uint32_t unitHolderId_f = 268;
constexpr uint32_t unitBay_f = 272;
constexpr uint32_t unitBayCount_f = 276;
constexpr uint32_t unitTimeBase_f = 280;
constexpr uint32_t unitFixedFirst_f = 284;
constexpr uint32_t unitFixedSecond_f = 288;
constexpr uint32_t unitMemory_f = 292;
constexpr uint32_t unitFixedLast_f = 296;
// The fixed words of the main board's record template.
constexpr uint32_t fixedFirst_f = 1;
constexpr uint32_t fixedSecond_f = 0;
constexpr uint32_t fixedLast_f = 0;

constexpr char warningNotRecorded_f[] =
    "\r\n WARNING: Unit information refused the %s of board %u (status %u)\r\n\r\n";

void put_f(udsBytesT *record, uint32_t offset, uint32_t value)
{
    UtlWirePutU32(record->data() + offset, value);
}

}  // namespace

udsBytesT UdsUnitRecordBuild(const udsBoardT &board, BOOL mainBoard)
{
    udsBytesT record(mainBoard ? UDS_UNIT_RECORD_MAIN_SIZE : UDS_UNIT_RECORD_BAY_SIZE, 0);
    put_f(&record, unitLength_f, static_cast<uint32_t>(record.size()));
    put_f(&record, unitBoardId_f, board.boardId);
    UdsUnitPersonalitySet(board.personality, &record);
    put_f(&record, unitBoardType_f, board.type);
    put_f(&record, unitBoardClass_f, board.boardClass);
    // A main board's record names its predecessor where a board in a bay
    // names its holder.
    put_f(&record, unitHolderId_f, mainBoard ? board.previousId : board.holderId);
    put_f(&record, unitBay_f, mainBoard ? board.previousType : board.bay);
    return record;
}

void UdsUnitMainWordsSet(udsBytesT *unitRecord)
{
    uint32_t memoryMb = 0;
    BootInfoUdsValueAGet(&memoryMb);
    put_f(unitRecord, unitBayCount_f, UDS_MAIN_BOARD_BAY_COUNT);
    put_f(unitRecord, unitTimeBase_f, BoardTimeBaseFrequencyGet());
    put_f(unitRecord, unitFixedFirst_f, fixedFirst_f);
    put_f(unitRecord, unitFixedSecond_f, fixedSecond_f);
    put_f(unitRecord, unitMemory_f, memoryMb <= UDS_MEMORY_MB_MAX ? memoryMb << 20 : 0);
    put_f(unitRecord, unitFixedLast_f, fixedLast_f);
}

void UdsUnitPersonalitySet(const boardPersonalityRecordT &personality, udsBytesT *unitRecord)
{
    BoardPersonalityRecordPack(personality, unitRecord->data() + UDS_UNIT_PERSONALITY_OFFSET);
}

BOOL UdsUnitRecordAdd(uint32_t boardId, const udsBytesT &unitRecord, BOOL configured)
{
    const uisStatusT added =
        UisOp27(boardId, unitRecord.data(), static_cast<uint32_t>(unitRecord.size()));
    if (added != UIS_STATUS_SUCCESS) {
        UdsPrint(warningNotRecorded_f, "unit record", boardId, added);
        return FALSE;
    }
    const uisStatusT stateSet =
        UisOp30(boardId, configured ? UDS_UNIT_STATE_CONFIGURED : UDS_UNIT_STATE_FAILED);
    if (stateSet != UIS_STATUS_SUCCESS) {
        UdsPrint(warningNotRecorded_f, "state", boardId, stateSet);
        return FALSE;
    }
    return configured;
}

void UdsUnsupportedBoardRecord(const udsBoardT &board)
{
    // A board that no bay holds is a main board: its record keeps the
    // main board's length, without bays.
    const BOOL mainBoard = board.holderId == UDS_NONE ? TRUE : FALSE;
    UdsUnitRecordAdd(board.boardId, UdsUnitRecordBuild(board, mainBoard), FALSE);
}
