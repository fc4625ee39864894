// The board and time-sync record types, their start-up and the clock hook.
#include "shim_corstk_int.h"
#include "shim_rtc.h"
#include "stkint.h"

namespace {

constexpr uint32_t BOARD_LIFETIME_f = 1800;
constexpr uint32_t TIME_SYNC_LIFETIME_f = 5;

constexpr stkSdrTypeT boardType_f{
    COR_STK_BOARD_TYPE, 1, 1, BOARD_LIFETIME_f, 1, 1, COR_STK_BOARD_SIZE,
    corStkDeleteBoard, corStkAddBoard, corStkAddLocalBoard, corStkRefreshBoardRecord, nullptr, nullptr,
    corStkSdrShow, "Device", {}, STK_MAGIC_TYPE,
};

constexpr stkSdrTypeT timeSyncType_f{
    COR_STK_TIME_SYNC_TYPE, 0, 1, TIME_SYNC_LIFETIME_f, 0, 1, COR_STK_TIME_SYNC_SIZE,
    nullptr, corStkAddTimeSync, nullptr, nullptr, nullptr, nullptr,
    corStkSdrShow, "TimeSync", {}, STK_MAGIC_TYPE,
};


}  // namespace

bool corStkInitialise()
{
    corStk_g = corStkStateT{};
    corStk_g.externalSetCounter = 1;
    if (!stkApiSdrTypeAttach(&boardType_f)) {
        stkUtilTrace(__func__, "stkSdrBoardType type attach failed");
        return false;
    }
    if (!stkApiSdrTypeAttach(&timeSyncType_f)) {
        stkUtilTrace(__func__, "stkSdrTimeSyncType type attach failed");
        return false;
    }
    rtcStackTimeSetHookSet(corStkTimeSet);
    corStk_g.initialised = 1;
    return true;
}

bool corStkStartupComplete()
{
    if (!stkApiIsDesignatedMaster())
        return true;
    stkUtilTrace(__func__, "Master - perform a time sync");
    if (!corStkRefreshBoard()) {
        stkUtilTrace(__func__, "corStkRefreshBoard failed - time sync may not be operational");
        return false;
    }
    return true;
}
