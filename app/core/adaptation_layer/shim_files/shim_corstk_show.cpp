// The content of a board or time-sync record in the stack database display.
// Text fields go through the secret mask, as every display of text that
// came from another unit does.
#include "shim_corstk_int.h"
#include "stkint.h"
#include "utlprint.h"
#include "utlsecret.h"

namespace {

// The label column of the display: labels are padded with dots to it.
constexpr int32_t COLUMN_f = 24;

uint32_t pad_f(const char *label)
{
    const int32_t used = 2 + static_cast<int32_t>(std::char_traits<char>::length(label)) + 1;
    return static_cast<uint32_t>(used < COLUMN_f ? COLUMN_f - used : 1);
}

void line_f(utlPrintHandleT out, const char *label, const char *format, uintptr_t value)
{
    utlPrint(out, "  %s %r ", label, '.', pad_f(label));
    utlPrint(out, format, value);
    utlPrint(out, "\r\n");
}

void boardShow_f(utlPrintHandleT out, const stkSdrT *record, const corStkBoardT &board)
{
    line_f(out, "sdrPt", "%y", reinterpret_cast<uintptr_t>(record));
    line_f(out, "devPt", "%y", reinterpret_cast<uintptr_t>(record->data));
    line_f(out, "board class", "%u", board.boardClass);
    line_f(out, "board type", "%u", board.boardType);
    line_f(out, "board revision", "%u", board.revision);
    line_f(out, "board hwModLevel", "%u", board.hwModLevel);
    line_f(out, "board oemCode", "%u", board.oemCode);
    const uint8_t *s = board.serial;
    utlPrint(out, "  board serial %r %x%x%x%x%x%x\r\n", '.', pad_f("board serial"), s[0], 2, s[1], 2, s[2], 2, s[3],
             2, s[4], 2, s[5], 2);
    char shown[COR_STK_BOOT_SCRIPT_FIELD];
    utlSecretMask(board.bootScript, shown, sizeof shown, false);
    line_f(out, "bootScript", "%s", reinterpret_cast<uintptr_t>(shown));
    line_f(out, "timeSourceHost", "%s", reinterpret_cast<uintptr_t>(board.timeSourceHost != 0 ? "yes" : "no"));
}

void timeSyncShow_f(utlPrintHandleT out, const stkSdrT *record, const corStkTimeSyncT &sync)
{
    line_f(out, "sdrPt", "%y", reinterpret_cast<uintptr_t>(record));
    line_f(out, "timeSyncSdrPt", "%y", reinterpret_cast<uintptr_t>(record->data));
    line_f(out, "hostId", "%u", sync.hostId);
    line_f(out, "externalTimeSet", "%s", reinterpret_cast<uintptr_t>(sync.externalTimeSet != 0 ? "Yes" : "No"));
    line_f(out, "Date", "%D", reinterpret_cast<uintptr_t>(&sync.time));
    line_f(out, "Time", "%T", reinterpret_cast<uintptr_t>(&sync.time));
    line_f(out, "UnixTime", "%u", utlDateTimeToSeconds(&sync.time));
    line_f(out, "MaxTimeDiscrepancy", "%u", corStk_g.initialised);
}

}  // namespace

void corStkSdrShow(stkSdrT *record, uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    if (record == nullptr || record->magic != STK_MAGIC_SDR) {
        stkUtilError(__func__, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return;
    }
    const std::span<const uint8_t> data{record->data, record->dataLength};
    if (record->header.type == COR_STK_BOARD_TYPE) {
        corStkBoardT board{};
        if (corStkBoardDecode(data, &board) == corStkDecodeT::OK)
            boardShow_f(out, record, board);
        return;
    }
    if (record->header.type == COR_STK_TIME_SYNC_TYPE) {
        corStkTimeSyncT sync{};
        if (corStkTimeSyncDecode(data, &sync) == corStkDecodeT::OK)
            timeSyncShow_f(out, record, sync);
        return;
    }
    stkUtilError(__func__, "sdrPt invalid type:%u", record->header.type);
}
