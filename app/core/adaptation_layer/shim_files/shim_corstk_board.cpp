// Board records: this unit's record built from its board information and
// boot script name, and the joining and leaving of the other units as
// their records arrive and go.
#include <cstring>

#include "log.h"
#include "shim_board_info.h"
#include "shim_corstk_int.h"
#include "shim_file.h"
#include "shim_filestk.h"
#include "shim_inststk.h"
#include "snmpstk.h"
#include "stkint.h"
#include "sysmod.h"
#include "tty.h"
#include "utlmsg.h"

namespace {

constexpr char SOURCE_f[] = "shim_corstk";
// Log type and subtype of the join and leave messages.
constexpr uint32_t LOG_TYPE_f = 69;
constexpr uint32_t LOG_SUBTYPE_f = 2;
constexpr uint32_t LOG_SEVERITY_f = 3;


// The record's data decoded, after the stack record's own checks.
bool boardOf_f(const stkSdrT *record, corStkBoardT *board, const char *function)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR) {
        stkUtilError(function, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return false;
    }
    if (record->header.type != COR_STK_BOARD_TYPE) {
        stkUtilError(function, "sdrPt invalid type:%u", record->header.type);
        return false;
    }
    if (corStkBoardDecode({record->data, record->dataLength}, board) != corStkDecodeT::OK) {
        stkUtilError(function, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return false;
    }
    return true;
}

void announce_f(uint32_t number, const char *text, uint32_t host)
{
    logMessageGenerate(SOURCE_f, __LINE__, STK_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, "", 0, 0,
                       text, host);
    ttyMessageAllSessions(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, STK_MODULE_ID, number), host);
}

// The six serial bytes of the record: the first six characters of the
// board's serial number (zero bytes past its end).
void serialOf_f(const boardRecordT *base, uint8_t (&serial)[COR_STK_SERIAL_SIZE])
{
    std::memset(serial, 0, sizeof serial);
    if (base == nullptr || base->serialValid == 0)
        return;
    const size_t length = strnlen(base->serial, COR_STK_SERIAL_SIZE);
    std::memcpy(serial, base->serial, length);
}

// timeSourceHost of this unit's record: claimed after start-up in a stack of
// more than one host, when no other host claims it and this unit is the
// designated master, or when this unit already holds it.
uint32_t timeSourceOf_f()
{
    if (stkApiStartupCompleteFlagGet() == 0 || stkApiGetHostCount() <= 1)
        return 0;
    const uint32_t claimed = corStkGetTimeSourceHost();
    const uint32_t own = stkApiOwnHostId();
    if ((claimed == 0 && stkApiIsDesignatedMaster()) || (claimed != 0 && claimed == own)) {
        stkUtilTrace(__func__, "Master host %u setting isTimeSyncSource to TRUE", own);
        return 1;
    }
    return 0;
}

void boardBuild_f(corStkBoardT *board)
{
    *board = corStkBoardT{};
    const boardRecordT *base = boardRecordGet(0);
    if (base != nullptr) {
        board->boardClass = base->boardClass;
        board->boardType = base->typeCode;
        board->revision = base->revision;
    }
    serialOf_f(base, board->serial);
    if (!instStkBootScriptNameGet(board->bootScript, INST_STK_NAME_SIZE)) {
        board->bootScript[0] = '\0';
        stkUtilTrace(__func__, "couldn't retrieve boot script");
    } else {
        stkUtilTrace(__func__, "boot script is %s", reinterpret_cast<uintptr_t>(board->bootScript));
    }
    board->timeSourceHost = timeSourceOf_f();
}

// A boot script name another unit offers is adopted only when it is a plain
// name whose file this unit already holds: a name adopted before its file
// arrives would leave the unit booting with no configuration at all.
void bootScriptAdopt_f(const corStkBoardT &board)
{
    const char *name = board.bootScript;
    if (name[0] == '\0' || fileNameCheck(name) != 0 || !fileExists(name)) {
        stkUtilError(__func__, "couldn't set boot script to %s", reinterpret_cast<uintptr_t>(name));
        return;
    }
    if (!instStkSetBootScript(name)) {
        stkUtilError(__func__, "couldn't set boot script to %s", reinterpret_cast<uintptr_t>(name));
        return;
    }
    stkUtilInfo(__func__, "boot script set to %s", reinterpret_cast<uintptr_t>(name));
}

}  // namespace

// A board record is keyed by the stacking VLAN's id (the same on every
// unit), 0 and its host.
bool corStkBoardOfHost(uint32_t host, corStkBoardT *board)
{
    if (stkMain_g.interface == nullptr)
        return false;
    const stkSdrT *record = stkApiSdrFind(COR_STK_BOARD_TYPE, stkMain_g.interface->vid, 0, host);
    if (record == nullptr || record->header.age >= STK_SDR_MAX_AGE)
        return false;
    return corStkBoardDecode({record->data, record->dataLength}, board) == corStkDecodeT::OK;
}

uint32_t corStkGetTimeSourceHost()
{
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        corStkBoardT board{};
        if (stkApiIsHostValid(host) && corStkBoardOfHost(host, &board) && board.timeSourceHost != 0)
            return host;
    }
    return 0;
}

bool corStkRefreshBoard()
{
    corStkBoardT board{};
    boardBuild_f(&board);
    uint8_t data[COR_STK_BOARD_SIZE];
    corStkBoardEncode(board, data);
    if (stkMain_g.interface != nullptr)
        stkApiSdrAdd(COR_STK_BOARD_TYPE, stkMain_g.interface->vid, 0, nullptr, data, sizeof data, true);
    if (stkApiIsDesignatedMaster() && stkApiStartupCompleteFlagGet() != 0 && !corStkAddThisHostTimeSync(false))
        stkUtilTrace(__func__, "corStkAddThisHostTimeSync failed - no time sync");
    return true;
}

void corStkRefreshBoardRecord(stkSdrT *)
{
    corStkRefreshBoard();
}

void corStkAddLocalBoard(stkSdrT *record)
{
    corStkBoardT board{};
    if (!boardOf_f(record, &board, __func__))
        return;
    stkUtilTrace(__func__, "Processing boot script %s", reinterpret_cast<uintptr_t>(board.bootScript));
    if (board.bootScript[0] != '\0')
        fileStkRefreshFileInfo(board.bootScript);
    snmpStkReElectDefaultSnmpHost();
}

void corStkAddBoard(stkSdrT *record)
{
    corStkBoardT board{};
    if (!boardOf_f(record, &board, __func__))
        return;
    const uint32_t host = record->header.host;
    stkUtilTrace(__func__, "Adding board host ID %u serial number %y", host,
            static_cast<uintptr_t>(board.serial[2]) << 24 | board.serial[3] << 16 | board.serial[4] << 8 |
                board.serial[5]);
    if (host == 0 || host > STK_HOST_MAX) {
        stkUtilError(__func__, "invalid host ID:%u", host);
        return;
    }
    if (!stkApiIsHostValid(host)) {
        stkApiSetHostValid(host, 1);
        stkApiSetHostId(host, host);
        announce_f(STK_MSG_HOST_ADDED, "Stacking host id:%u added to stack", host);
        if (host == stkApiGetDesignatedMaster())
            bootScriptAdopt_f(board);
        stkApiStartupCompleteRestart();
    }
    snmpStkReElectDefaultSnmpHost();
}

void corStkDeleteBoard(stkSdrT *record)
{
    corStkBoardT board{};
    if (!boardOf_f(record, &board, __func__))
        return;
    const uint32_t host = record->header.host;
    if (host == 0 || host > STK_HOST_MAX) {
        stkUtilError(__func__, "invalid host ID:%u", host);
        return;
    }
    if (!stkApiIsHostValid(host)) {
        stkUtilError(__func__, "host ID:%u not present!!", host);
        return;
    }
    stkApiSetHostValid(host, 0);
    stkApiSetHostId(host, 0);
    announce_f(STK_MSG_HOST_REMOVED, "Stacking host id:%u removed from stack", host);
    if (stkApiIsEnabled()) {
        const uint32_t own = stkApiOwnHostId();
        corStkBoardT mine{};
        if (!corStkBoardOfHost(own, &mine)) {
            stkUtilError(__func__, "thisDeviceSdrPt not found");
        } else if (stkApiIsDesignatedMaster() &&
                   (board.timeSourceHost != 0 || corStkGetTimeSourceHost() == 0)) {
            corStkRefreshBoard();
        } else if (stkApiGetHostCount() == 1 && mine.timeSourceHost != 0) {
            stkUtilTrace(__func__, "Only one host - unset isTimeSyncSource");
            corStkRefreshBoard();
        }
    }
    snmpStkHostDeleted(host);
}
