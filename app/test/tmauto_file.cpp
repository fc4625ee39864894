// The burn-in's files on the default device: the progress record saved
// after every step and read back at start-up, and the deletes that disarm
// a run.
#include <array>

#include "file_interface.h"
#include "shim_file.h"
#include "tm.h"
#include "tmautoint.h"
#include "utlprint.h"

namespace {

constexpr char STEM_f[] = "tmauto";
constexpr uint32_t OPEN_WRITE_f = FILE_OPEN_BINARY | FILE_OPEN_WRITE;  // 0x42
constexpr uint32_t OPEN_READ_f = FILE_OPEN_BINARY | FILE_OPEN_READ;    // 0x41

void openError_f(uint32_t line)
{
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%s:%u: ERROR opening autoburn progress file %s.", STEM_f, line,
             TM_AUTO_PROGRESS_FILE);
}

}  // namespace

tmBurnInProgressT tmAutoProgress_g{};

const tmBurnInProgressT &tmAutoProgress() { return tmAutoProgress_g; }

uint32_t tmAutoProgressSave()
{
    std::array<uint8_t, TM_AUTO_RECORD_BYTES> bytes{};
    tmAutoProgressEncode(tmAutoProgress_g, bytes);
    fileDescT *file = nullptr;
    if (fileOpen(TM_AUTO_PROGRESS_FILE, OPEN_WRITE_f, &file, 0) != FILE_OK) {
        openError_f(__LINE__);
        return TM_ERROR;
    }
    const int32_t written = fileWrite(bytes.data(), TM_AUTO_RECORD_BYTES, file);
    const int32_t closed = fileClose(file);
    if (written != FILE_OK || closed != FILE_OK) {
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%s:%u: ERROR writing autoburn progress to file %s.", STEM_f,
                 __LINE__, TM_AUTO_PROGRESS_FILE);
        return TM_ERROR;
    }
    return TM_OK;
}

void tmAutoProgressSaveFlush()
{
    tmAutoProgressSave();
    char device[FILE_NAME_MAX + 1] = {};
    uint32_t error = 0;
    if (FileIfaceDefaultDeviceGet(device, sizeof device, &error) != nullptr)
        FileIfaceDeviceFlush(device, &error);
}

void tmAutoProgressRefuse(uint32_t line)
{
    openError_f(line);
    fileDelete(TM_AUTO_PROGRESS_FILE);
    tmAutoProgress_g = {};
}

void tmAutoCancel()
{
    fileDelete(TM_AUTO_PROGRESS_FILE);
    fileDelete(TM_AUTO_RESULTS_FILE);
    tmAutoIfTestTimerStop();
}

void tmAutoResume()
{
    if (!fileExists(TM_AUTO_PROGRESS_FILE))
        return;
    fileDescT *file = nullptr;
    if (fileOpen(TM_AUTO_PROGRESS_FILE, OPEN_READ_f, &file, 0) != FILE_OK) {
        tmAutoProgressRefuse(__LINE__);
        return;
    }
    // One byte more than a record: a longer file is refused as a shorter one is.
    std::array<uint8_t, TM_AUTO_RECORD_BYTES + 1> bytes{};
    uint32_t count = 0;
    const int32_t status = fileRead(bytes.data(), bytes.size(), &count, file);
    fileClose(file);
    if (status != FILE_OK && status != FILE_END) {
        tmAutoProgressRefuse(__LINE__);
        return;
    }
    tmAutoResumeBytes(std::span<const uint8_t>(bytes.data(), count));
}
