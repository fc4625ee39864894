// The file of a transfer: which names may be copied, the checks before a
// transfer starts, and reading and writing the file. A received file is
// written to a temporary sibling and takes its name only when it is
// complete, so a transfer cut short leaves nothing behind under that name.
#include <cstring>

#include "shim_nvs.h"
#include "sshscpint.h"
#include "sys.h"
#include "utl_string.h"
#include "utldate.h"
#include "utlstr.h"

namespace {

constexpr char DEVICE_SEPARATOR = ':';
constexpr char FLASH_DEVICE[] = "flash";
constexpr char NVS_DEVICE[] = "nvs";

// File types that are never received: the file system's own records and
// the key files.
constexpr uint32_t TYPE_ACC = 1;
constexpr uint32_t TYPE_RND = 34;
constexpr uint32_t TYPE_STK = 40;
constexpr uint32_t TYPE_UKF = 43;

constexpr uint32_t OPEN_READ_f = FILE_OPEN_READ | FILE_OPEN_BINARY;
// An announced size of 0 gives an empty file, which must survive its close.
constexpr uint32_t OPEN_WRITE_f = FILE_OPEN_WRITE | FILE_OPEN_BINARY | FILE_OPEN_KEEP_EMPTY;

// A file of the device's root: a name the file system takes, without a
// path, a parent reference or a further device part.
bool plainName_f(const char *name)
{
    if (name[0] == '\0' || std::strstr(name, "..") != nullptr)
        return false;
    for (const char *at = name; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\' || *at == DEVICE_SEPARATOR)
            return false;
    }
    return fileNameCheck(name) == 0;
}

// The name with its device in front, as the file operations take it.
bool fullName_f(const scpInfoT *scp, char (&text)[FILE_NAME_MAX + 1])
{
    const uint32_t device = scp->device == SCP_DEVICE_NVS ? FILE_DEVICE_NVS : FILE_DEVICE_FLASH;
    return fileNameDeviceCompose(text, scp->fileName, device) == 0;
}

uint32_t freeSpace_f(uint32_t device)
{
    if (device == SCP_DEVICE_FLASH)
        return fileFlashFreeSpaceGet();
    if (device == SCP_DEVICE_NVS)
        return nvsFreeSpaceGet();
    return 0;
}

// Another transfer of this unit already writes the file.
bool sinkBusy_f(const scpInfoT *scp, const char *name)
{
    for (uint32_t number = 0; number < SSH_SESSION_SLOTS; ++number) {
        const sshSessionT *other = sshSessionGet(number);
        if (other == nullptr || other->scp == nullptr || other->scp == scp)
            continue;
        if (other->scp->direction == SCP_DOWNLOAD && UtlStringCaseEqual(other->scp->replace.target, name) != FALSE)
            return true;
    }
    return false;
}

uint32_t sinkCheck_f(scpInfoT *scp, const char *name)
{
    if (fileExists(name))
        return SCP_ERR_EXISTS;
    uint32_t type = FILE_TYPE_NONE;
    uint32_t text = 0;
    if (std::strchr(scp->fileName, '.') == nullptr || fileNameTypeGet(name, &type, &text) != 0)
        return SCP_ERR_TYPE;
    if (type == TYPE_ACC || type == TYPE_RND || type == TYPE_STK || type == TYPE_UKF)
        return SCP_ERR_TYPE;
    scp->textCheck = text != 0 ? 1 : 0;
    // The temporary sibling of a file another transfer writes is that
    // transfer's; otherwise one left by a transfer cut short goes. Its name
    // needs room in the name for its mark.
    if (sinkBusy_f(scp, name))
        return SCP_ERR_EXISTS;
    fileReplaceT replace{};
    if (!fileReplacePrepare(name, &replace))
        return SCP_ERR_NAME;
    scp->replace = replace;
    return SCP_ERR_NONE;
}

uint32_t sourceCheck_f(const char *name)
{
    if (!fileExists(name))
        return SCP_ERR_NOT_FOUND;
    return fileIsUploadable(name) ? SCP_ERR_NONE : SCP_ERR_NOT_UPLOADABLE;
}

}  // namespace

uint32_t sshScpDeviceGet(const char *name)
{
    const char *separator = std::strchr(name, DEVICE_SEPARATOR);
    if (separator == nullptr)
        return plainName_f(name) ? SCP_DEVICE_FLASH : SCP_DEVICE_NONE;
    const auto length = static_cast<uint32_t>(separator - name);
    uint32_t device = SCP_DEVICE_NONE;
    if (length == sizeof FLASH_DEVICE - 1 && utlStrNCaseCmp(name, FLASH_DEVICE, length) == 0)
        device = SCP_DEVICE_FLASH;
    else if (length == sizeof NVS_DEVICE - 1 && utlStrNCaseCmp(name, NVS_DEVICE, length) == 0 && nvsIsPresent())
        device = SCP_DEVICE_NVS;
    return device != SCP_DEVICE_NONE && plainName_f(separator + 1) ? device : SCP_DEVICE_NONE;
}

uint32_t sshScpFileCheck(scpInfoT *scp)
{
    char name[FILE_NAME_MAX + 1] = "";
    uint32_t error = SCP_ERR_NONE;
    if (scp->device == SCP_DEVICE_NONE || sshScpDeviceGet(scp->fileName) != scp->device || !fullName_f(scp, name))
        error = SCP_ERR_NAME;
    else if (scp->direction == SCP_DOWNLOAD)
        error = sinkCheck_f(scp, name);
    else
        error = sourceCheck_f(name);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP sshScpFileCheck(): filename(%s) - %s(errno=%u)\r\n", scp->fileName,
                  error == SCP_ERR_NONE ? "Passed" : "Failed", error);
    return error;
}

uint32_t sshScpSinkFileOpen(scpInfoT *scp)
{
    const bool fits = scp->progressSize < freeSpace_f(scp->device);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP space check : %s\r\n", fits ? "Passed" : "Failed");
    if (!fits)
        return SCP_ERR_SPACE;
    if (scp->device == SCP_DEVICE_FLASH && fileFlashIsBusy())
        return SCP_ERR_FLASH_BUSY;
    const int32_t status = fileOpen(scp->replace.temporary, OPEN_WRITE_f, &scp->file, 0);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP file open: file(%s) size(%u) - errno(%u)\r\n", scp->fileName,
                  scp->progressSize, static_cast<uint32_t>(status));
    if (status != FILE_OK) {
        scp->file = nullptr;
        return SCP_ERR_OPEN;
    }
    return SCP_ERR_NONE;
}

uint32_t sshScpSinkFileWrite(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    sshScpCountersT &counters = sshScp_g.counters;
    ++counters.writeFileRequest;
    if (fileWrite(data, length, scp->file) != FILE_OK) {
        ++counters.writeFileFailed;
        return SCP_ERR_WRITE;
    }
    ++counters.writeFileSuccess;
    scp->bytesWritten += length;
    return SCP_ERR_NONE;
}

uint32_t sshScpSinkFileFinish(scpInfoT *scp)
{
    const int32_t status = fileClose(scp->file);
    scp->file = nullptr;
    // A file of that name that came meanwhile is not overwritten.
    if (status != FILE_OK || fileExists(scp->replace.target) || !fileReplaceCommit(&scp->replace)) {
        sshDebugPrint(SSH_DEBUG_SCP, "SCP file close(size=%u, name=%s) failed\r\n", scp->bytesWritten,
                      scp->fileName);
        fileReplaceAbandon(&scp->replace);
        return SCP_ERR_WRITE;
    }
    return SCP_ERR_NONE;
}

uint32_t sshScpSourceFileOpen(scpInfoT *scp)
{
    char name[FILE_NAME_MAX + 1] = "";
    const int32_t status = fullName_f(scp, name) ? fileOpen(name, OPEN_READ_f, &scp->file, 0) : FILE_BAD_NAME;
    if (status != FILE_OK) {
        scp->file = nullptr;
        sshDebugPrint(SSH_DEBUG_SCP, "SCP sshScpFileOpen(): file open failed(%s) - errno(%u)\r\n", scp->fileName,
                      static_cast<uint32_t>(status));
        return SCP_ERR_OPEN;
    }
    scp->fileSize = fileSizeGet(scp->file);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP sshScpFileOpen(): open success(%s) filesize(%u)\r\n", scp->fileName,
                  scp->fileSize);
    return SCP_ERR_NONE;
}

uint32_t sshScpSourceFileRead(scpInfoT *scp, uint8_t *buffer, uint32_t size, uint32_t *count)
{
    sshScpCountersT &counters = sshScp_g.counters;
    ++counters.readFileRequest;
    *count = 0;
    const int32_t status = fileRead(buffer, size, count, scp->file);
    if (status != FILE_OK || *count == 0) {
        ++counters.readFileFailed;
        return SCP_ERR_READ;
    }
    ++counters.readFileSuccess;
    return SCP_ERR_NONE;
}

uint32_t sshScpSourceFileTime(const scpInfoT *scp)
{
    char name[FILE_NAME_MAX + 1] = "";
    fileTimeT time{};
    utlDateTimeT when{};
    if (fullName_f(scp, name) && FileIfaceTimeGet(name, &time, nullptr) != FALSE)
        fileTimeToDateTime(&time, &when);
    else
        rtcTimeGet(&when);
    const uint32_t seconds = utlDateTimeToEpoch(&when);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP FileTimeGet(): returns %u\r\n", seconds);
    return seconds;
}

void sshScpFileRelease(scpInfoT *scp)
{
    if (scp->file == nullptr)
        return;
    if (scp->direction == SCP_DOWNLOAD && scp->loadStatus != SCP_LOAD_COMPLETED) {
        sshDebugPrint(SSH_DEBUG_SCP, "SCP clean up file(%s) as it is incomplete.\r\n", scp->fileName);
        fileDiscard(scp->file);
        fileReplaceAbandon(&scp->replace);
    } else {
        sshDebugPrint(SSH_DEBUG_SCP, "SCP closing file(%s).\r\n", scp->fileName);
        fileClose(scp->file);
    }
    scp->file = nullptr;
}
