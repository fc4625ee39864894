// File information: what this unit publishes about its files, and what it
// does with another unit's: only a better copy of this unit's own boot
// script is fetched.
#include <cstring>

#include "file_interface.h"
#include "shim_filestk_int.h"
#include "shim_inststk.h"
#include "stkint.h"

namespace {

// The file types kept equal across the stack: "cfg", "rez", "rel", "scp".
constexpr uint32_t MONITORED_TYPES_f[] = {6, 9, 33, 36};

fileStkBootScriptGetT bootScriptGet_f = instStkBootScriptNameGet;

struct infoMatchT {
    const fileStkInfoT *info;
};

bool ownInfoMatch_f(const uint8_t *data, uintptr_t argument)
{
    const auto *match = reinterpret_cast<const infoMatchT *>(argument);
    fileStkInfoT held{};
    return fileStkInfoDecode({data, FILE_STK_INFO_SIZE}, &held) == fileStkDecodeT::OK &&
           fileStkFileInfoMatch(held, *match->info);
}

// Ages out this unit's earlier records of the same file.
void earlierInfoAgeOut_f(const fileStkInfoT &info)
{
    const infoMatchT match{&info};
    struct walkT {
        const infoMatchT *match;
        std::vector<stkSdrT *> found;
    } walk{&match, {}};
    stkApiSdrWalk(
        [](stkSdrT *record, uintptr_t argument) {
            auto *w = reinterpret_cast<walkT *>(argument);
            if (record->header.type == FILE_STK_INFO_TYPE && record->header.host == stkApiOwnHostId() &&
                record->header.age < STK_SDR_MAX_AGE && record->dataLength == FILE_STK_INFO_SIZE &&
                ownInfoMatch_f(record->data, reinterpret_cast<uintptr_t>(w->match)))
                w->found.push_back(record);
            return false;
        },
        reinterpret_cast<uintptr_t>(&walk));
    for (stkSdrT *record : walk.found) {
        stkUtilTrace("fileStkSendInfo", "aging out SDR %y", reinterpret_cast<uintptr_t>(record));
        stkApiSdrDoMaxAge(record);
    }
}

// The boot script is the only file another unit's copy may replace; without
// one nothing is wanted.
bool isFileWanted_f(const fileStkInfoT &info)
{
    char bootScript[INST_STK_NAME_SIZE] = "";
    if (!bootScriptGet_f(bootScript, sizeof bootScript) || bootScript[0] == '\0') {
        stkUtilTrace(__func__, "no local boot script, file %s not wanted", reinterpret_cast<uintptr_t>(info.name));
        return false;
    }
    if (!fileStkNamesSame(info.name, bootScript)) {
        stkUtilTrace(__func__, "file %s is not the boot script %s", reinterpret_cast<uintptr_t>(info.name),
                     reinterpret_cast<uintptr_t>(bootScript));
        return false;
    }
    fileStkReceiveT *existing = fileStkReceiveFind(info.name);
    if (existing != nullptr) {
        stkUtilTrace(__func__, "file %s has already been requested, id %u", reinterpret_cast<uintptr_t>(info.name),
                     existing->requestId);
        if (!fileStkIsNewFileBetter(info, existing->info.size, existing->info.dateTime, existing->info.checksum)) {
            stkUtilTrace(__func__, "existing request is superior");
            return false;
        }
        stkUtilTrace(__func__, "existing request is inferior, replacing it");
        fileStkReceiveDestroy(existing);
    }
    stkUtilTrace(__func__, "file %s should be requested", reinterpret_cast<uintptr_t>(info.name));
    return true;
}

}  // namespace

void fileStkBootScriptGetSet(fileStkBootScriptGetT get)
{
    bootScriptGet_f = get != nullptr ? get : instStkBootScriptNameGet;
}

bool fileStkNamesSame(const char *a, const char *b)
{
    char left[FILE_NAME_MAX + 1] = "";
    char right[FILE_NAME_MAX + 1] = "";
    uint32_t error = 0;
    if (FileIfaceNameExpand(a, left, FILE_NAME_MAX, &error) == nullptr || error != 0)
        return false;
    if (FileIfaceNameExpand(b, right, FILE_NAME_MAX, &error) == nullptr || error != 0)
        return false;
    return FileIfaceNamesSame(left, right, nullptr) != FALSE;
}

bool fileStkIsMonitoredFile(const char *name)
{
    uint32_t type = 0;
    if (fileNameTypeGet(name, &type, nullptr) != 0) {
        stkUtilTrace(__func__, "file name %s is invalid", reinterpret_cast<uintptr_t>(name));
        return false;
    }
    stkUtilTrace(__func__, "file %s is type %u", reinterpret_cast<uintptr_t>(name), type);
    for (uint32_t monitored : MONITORED_TYPES_f)
        if (type == monitored)
            return true;
    return false;
}

bool fileStkLocalInfo(const char *name, fileStkInfoT *info)
{
    if (name == nullptr || fileNameCheck(name) != 0)
        return false;
    fileDirWalkT walk{};
    std::strncpy(walk.pattern, name, FILE_NAME_MAX);
    if (fileDirReadNext(&walk) != 0) {
        stkUtilTrace(__func__, "couldn't retrieve info for file %s", reinterpret_cast<uintptr_t>(name));
        return false;
    }
    fileStkInfoT out{};
    out.host = stkApiOwnHostId();
    char composed[FILE_NAME_MAX + 1] = "";
    const bool named = fileNameDeviceCompose(composed, walk.entryName, walk.device) == 0 &&
                       std::strlen(composed) <= FILE_STK_NAME_MAX;
    const utlDateTimeT dateTime = walk.dateTime;
    const uint32_t size = walk.size;
    const uint32_t device = walk.device;
    while (walk.state != 0 && fileDirReadNext(&walk) == 0) {
    }
    if (!named) {
        stkUtilTrace(__func__, "File name %s, fileDevice %u is invalid", reinterpret_cast<uintptr_t>(name), device);
        return false;
    }
    std::memcpy(out.name, composed, std::strlen(composed) + 1);
    out.fileDevice = device;
    out.secondDevice = device;
    out.size = size;
    out.dateTime = dateTime;
    if (!fileStkFileChecksum(out.name, &out.checksum)) {
        stkUtilTrace(__func__, "couldn't read file %s", reinterpret_cast<uintptr_t>(out.name));
        return false;
    }
    *info = out;
    return true;
}

bool fileStkSendInfo(const char *name)
{
    fileStkInfoT info{};
    if (!fileStkLocalInfo(name, &info))
        return false;
    stkUtilTrace(__func__, "file %s fileDevice %u size %u", reinterpret_cast<uintptr_t>(info.name),
                 info.fileDevice, info.size);
    earlierInfoAgeOut_f(info);
    const uint32_t id = ++fileStk_g.infoCounter;
    uint8_t data[FILE_STK_INFO_SIZE];
    fileStkInfoEncode(info, data);
    if (stkApiSdrAdd(FILE_STK_INFO_TYPE, id, 0, nullptr, data, sizeof data, true) == nullptr) {
        stkUtilTrace(__func__, "Error adding SDR [%u,%u]", id, 0);
        return false;
    }
    ++fileStkCounters_g.infoSent;
    stkUtilTrace(__func__, "added FILEINFO SDR [%u,%u]", id, 0);
    return true;
}

void fileStkRefreshFileInfo(const char *name)
{
    if (name == nullptr || name[0] == '\0' || !stkApiIsEnabled())
        return;
    stkUtilTrace(__func__, "file %s", reinterpret_cast<uintptr_t>(name));
    if (!fileStkIsMonitoredFile(name)) {
        stkUtilTrace(__func__, "%s is not monitored", reinterpret_cast<uintptr_t>(name));
        return;
    }
    stkUtilTrace(__func__, "sending info for file %s", reinterpret_cast<uintptr_t>(name));
    fileStkSendInfo(name);
}

bool fileStkFileInfoMatch(const fileStkInfoT &a, const fileStkInfoT &b)
{
    return a.host == b.host && a.fileDevice == b.fileDevice && std::strcmp(a.name, b.name) == 0;
}

bool fileStkIsNewFileBetter(const fileStkInfoT &info, uint32_t size, const utlDateTimeT &dateTime,
                            uint32_t checksum)
{
    constexpr const char *FN = "fileStkIsNewFileBetter";
    const auto text = [](bool equal) { return reinterpret_cast<uintptr_t>(equal ? "==" : "!="); };
    stkUtilTrace(FN, "comparing versions of %s:", reinterpret_cast<uintptr_t>(info.name));
    stkUtilTrace(FN, "local file size %u %s %u", size, text(size == info.size), info.size);
    stkUtilTrace(FN, "local file checksum %u %s %u", checksum, text(checksum == info.checksum), info.checksum);
    if (size == info.size && checksum == info.checksum)
        return false;
    stkUtilTrace(FN, "new file %s different", reinterpret_cast<uintptr_t>(info.name));
    if (utlDateTimeCompare(&info.dateTime, &dateTime) == UTL_DATE_TIME_LATER) {
        stkUtilTrace(FN, "new file %s newer, request transfer", reinterpret_cast<uintptr_t>(info.name));
        return true;
    }
    stkUtilTrace(FN, "new file %s NOT newer, keep current copy", reinterpret_cast<uintptr_t>(info.name));
    return false;
}

void fileStkProcessInfo(stkSdrT *record)
{
    if (!fileStkRecordUsable(record, FILE_STK_INFO_TYPE, __func__))
        return;
    const uint32_t host = record->header.host;
    if (host == stkApiOwnHostId())
        return;
    fileStkInfoT info{};
    if (fileStkInfoDecode({record->data, record->dataLength}, &info) != fileStkDecodeT::OK || info.host != host ||
        fileNameCheck(info.name) != 0) {
        stkUtilError(__func__, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return;
    }
    ++fileStkCounters_g.infoReceived;
    fileStkCopyInfoSeen(info, host);
    if (!isFileWanted_f(info)) {
        stkUtilTrace(__func__, "file %s not wanted", reinterpret_cast<uintptr_t>(info.name));
        return;
    }
    fileStkInfoT local{};
    if (!fileExists(info.name)) {
        stkUtilTrace(__func__, "file %s not present locally, request transfer", reinterpret_cast<uintptr_t>(info.name));
    } else if (!fileStkLocalInfo(info.name, &local)) {
        stkUtilTrace(__func__, "unexpected error code from fileDirectory()");
        return;
    } else if (!fileStkIsNewFileBetter(info, local.size, local.dateTime, local.checksum)) {
        return;
    }
    stkUtilTrace(__func__, "requesting file %s", reinterpret_cast<uintptr_t>(info.name));
    fileStkSendRequest(info, info.name, false);
}
