// File distribution across the stack: its record types, start-up state and
// the checksum its records carry.
#include "shim_filestk_int.h"
#include "stkint.h"
#include "utl_crc.h"

fileStkCountersT fileStkCounters_g{};
fileStkStateT fileStk_g{};

namespace {

constexpr uint32_t INFO_LIFETIME_f = 1800;
constexpr uint32_t REQUEST_LIFETIME_f = 3;
constexpr uint32_t COPY_LIFETIME_f = 15;
constexpr uint32_t CHECKSUM_BLOCK_f = 900;

// The information record is re-originated with the file's current state.
void refreshInfo_f(stkSdrT *record)
{
    fileStkInfoT info{};
    if (fileStkInfoDecode({record->data, record->dataLength}, &info) == fileStkDecodeT::OK)
        fileStkSendInfo(info.name);
}

constexpr stkSdrTypeT infoType_f{
    FILE_STK_INFO_TYPE, 1, 1, INFO_LIFETIME_f, 0, 1, FILE_STK_INFO_SIZE,
    nullptr, fileStkProcessInfo, nullptr, refreshInfo_f, nullptr, nullptr,
    fileStkSdrShow, "FileInfo", {}, STK_MAGIC_TYPE,
};
constexpr stkSdrTypeT requestType_f{
    FILE_STK_REQUEST_TYPE, 0, 1, REQUEST_LIFETIME_f, 0, 1, FILE_STK_REQUEST_SIZE,
    nullptr, fileStkProcessRequest, nullptr, nullptr, nullptr, nullptr,
    fileStkSdrShow, "FileRequest", {}, STK_MAGIC_TYPE,
};
constexpr stkSdrTypeT dataType_f{
    FILE_STK_DATA_TYPE, 0, 1, REQUEST_LIFETIME_f, 0, 1, FILE_STK_DATA_SIZE,
    fileStkDeleteFileFragment, fileStkProcessFileFragment, nullptr, nullptr, nullptr, nullptr,
    fileStkSdrShow, "FileData", {}, STK_MAGIC_TYPE,
};
constexpr stkSdrTypeT copyType_f{
    FILE_STK_COPY_TYPE, 0, 1, COPY_LIFETIME_f, 0, 1, FILE_STK_COPY_SIZE,
    nullptr, fileStkProcessCopyInfo, fileStkProcessCopyInfo, nullptr, nullptr, nullptr,
    fileStkCopySdrShow, "FileCopyInfo", {}, STK_MAGIC_TYPE,
};

}  // namespace

void fileStkInitialise()
{
    fileStkCounters_g = fileStkCountersT{};
    if (fileStk_g.initialised != 0) {
        for (fileStkReceiveT &request : fileStk_g.receive)
            fileStkReceiveDestroy(&request);
        fileStkSendDropAll();
        fileStkCopyReset();
    }
    fileStk_g.requestCounter = 0;
    fileStk_g.infoCounter = 0;
    fileStk_g.copyCounter = 0;
}

// The timers exist once the timer module runs, which is after Main's own
// call of fileStkInitialise.
bool fileStkTypesAttach()
{
    fileStkInitialise();
    for (fileStkReceiveT &request : fileStk_g.receive)
        utlTimerInit(&request.timer, UTL_TIMER_TICK_1S, fileStkRequestTimeout, reinterpret_cast<uintptr_t>(&request));
    utlTimerInit(&fileStk_g.copy.timer, UTL_TIMER_TICK_1S, fileStkProcessCopyInfoTimeout, 0);
    utlTimerInit(&fileStk_g.copy.watchTimer, UTL_TIMER_TICK_1S, fileStkCopyWatchTimeout, 0);
    fileStk_g.initialised = 1;
    for (const stkSdrTypeT *type : {&infoType_f, &requestType_f, &dataType_f, &copyType_f}) {
        if (!stkApiSdrTypeAttach(type)) {
            stkUtilTrace(__func__, "type %u attach failed", type->typeId);
            return false;
        }
    }
    return true;
}

bool fileStkRecordUsable(const stkSdrT *record, uint32_t type, const char *function)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR || record->header.type != type) {
        stkUtilError(function, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return false;
    }
    if (record->header.age >= STK_SDR_MAX_AGE) {
        stkUtilTrace(function, "ignoring max aged SDR");
        return false;
    }
    return true;
}

bool fileStkFileChecksum(const char *name, uint32_t *checksum)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ | FILE_OPEN_BINARY, &file, 0) != FILE_OK)
        return false;
    uint32_t crc = UTL_CRC32_INITIAL;
    uint8_t block[CHECKSUM_BLOCK_f];
    int32_t status = FILE_OK;
    for (;;) {
        uint32_t count = 0;
        status = fileRead(block, sizeof block, &count, file);
        if (status != FILE_OK)
            break;
        UtlCrc32Update(&crc, block, count);
    }
    fileClose(file);
    if (status != FILE_END)
        return false;
    *checksum = ~crc;
    return true;
}
