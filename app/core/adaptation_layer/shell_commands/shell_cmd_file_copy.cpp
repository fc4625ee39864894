// COPY [hosts:]source [hosts:]destination: copies one file, or every file a
// pattern matches, in listing order; the first refusal or failure stops
// the copy, and files already copied stay copied.
#include "shell_cmd_file.h"
#include "shell_cmd_file_copy.h"
#include "shell_cmd_file_int.h"
#include "shim_file.h"
#include "shim_filestk.h"
#include "stkapi.h"
#include "sysmod.h"
#include "user.h"
#include "utl_string.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;
// The largest file a copy takes while stacking is enabled.
constexpr uint64_t STACK_COPY_LIMIT = 512000;
constexpr char STACK_COPY_LIMIT_TEXT[] = "512000";
// Two names longer than this together go on two lines.
constexpr uint32_t PROGRESS_LINE_NAMES = 57;
constexpr char TEXT_PROGRESS[] = "Copying %s%s%s... ";
constexpr char TEXT_TO[] = " to ";
constexpr char TEXT_TO_BELOW[] = "\r\n     to ";
constexpr char TEXT_OK[] = "OK\r\n";
constexpr char TEXT_FAILED[] = "failed\r\n";
constexpr char TEXT_COUNT[] = "\r\n%u %s copied.\r\n";
constexpr char WORD_FILE[] = "file";
constexpr char WORD_FILES[] = "files";
constexpr char TEXT_OPERATION[] = "Copy";
constexpr char TEXT_NOT_COPIED[] = "Could not copy file";
constexpr char STAR[] = "*";
// The file interface's general code for a name it cannot find.
constexpr uint32_t GENERAL_NOT_FOUND = 12;

// The copy's state over the matching files.
struct copyRunT {
    uint32_t handle;
    fileCopyHostsT hosts;
    bool pattern;                         // the source may match several files
    char destination[FILE_NAME_MAX + 1];  // the expanded destination word
    fileProtectedT names;
    uint32_t copied;
};

// How one file's copy ended.
struct copyStepT {
    uint32_t refusal;     // a File message number, 0 when none
    bool failed;          // the file interface did not copy
    uint32_t statusCode;  // its general code, when it gave one
    char target[FILE_NAME_MAX + 1];
};

// The destination of one source file: a destination without name and type
// takes the source's; otherwise its "*" parts are filled from the source.
bool targetBuild_f(const char *destination, const char *source, char *target)
{
    fileNameT parts{};
    if (FileIfaceNameParse(destination, &parts, nullptr) == FALSE)
        return false;
    if (parts.base[0] == '\0' && parts.extension[0] == '\0') {
        UtlStringCopy(parts.base, STAR);
        UtlStringCopy(parts.extension, STAR);
    }
    char composed[FILE_NAME_MAX + 1] = "";
    uint32_t error = 0;
    FileIfaceNameCompose(&parts, composed, FILE_NAME_MAX, &error);
    if (error != 0)
        return false;
    FileIfaceNameMerge(composed, source, 0, target, FILE_NAME_MAX, &error);
    return error == 0;
}

// Valid, one file, of a known type and on a device that is present.
bool copyable_f(const char *name)
{
    char device[FILE_DEVICE_MAX + 1] = "";
    return fileNameAccepted(name) && FileIfaceNameHasWildcard(name, nullptr) == FALSE &&
           FileIfaceTypeGet(name, nullptr) != 0 &&
           FileIfaceNameDeviceGet(name, device, FILE_DEVICE_MAX, nullptr) != nullptr &&
           FileIfaceDevicePresent(device, nullptr) != FALSE;
}

// A restricted device takes only types that may be copied onto it and
// gives only types that may be copied off it; the file interface tells a
// restricted device by its removable flag (the card).
bool restrictionAllows_f(const char *source, const char *target)
{
    char device[FILE_DEVICE_MAX + 1] = "";
    const auto restricted = [&device](const char *name) {
        return FileIfaceNameDeviceGet(name, device, FILE_DEVICE_MAX, nullptr) != nullptr &&
               FileIfaceDeviceIsRemovable(device, nullptr) != FALSE;
    };
    if (restricted(target) && FileIfaceTypeFlag0Get(source, nullptr) == 0)
        return false;
    return !(restricted(source) && FileIfaceTypeFlag1Get(source, nullptr) == 0);
}

void extensionRefuse_f(uint32_t handle, const char *source)
{
    fileNameT parts{};
    FileIfaceNameParse(source, &parts, nullptr);
    fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_COPIED, parts.extension);
}

// The checks of one file before it is copied; false with the refusal set
// (and reported when it carries its own arguments).
bool stepCheck_f(copyRunT *run, const fileDirEntryT *entry, copyStepT *step)
{
    const char *source = entry->fullName;
    if (stkApiIsEnabled() && entry->size > STACK_COPY_LIMIT) {
        fileMsgPrint(run->handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_TOO_LARGE, source, STACK_COPY_LIMIT_TEXT);
        step->refusal = FILE_MSG_TOO_LARGE;
        return false;
    }
    if (!targetBuild_f(run->destination, source, step->target) || !copyable_f(source) ||
        !copyable_f(step->target)) {
        step->refusal = FILE_MSG_INVALID;
        return false;
    }
    if (FileIfaceTypeGet(source, nullptr) != FileIfaceTypeGet(step->target, nullptr)) {
        step->refusal = FILE_MSG_TYPES_DIFFER;
        return false;
    }
    if (!restrictionAllows_f(source, step->target)) {
        extensionRefuse_f(run->handle, source);
        step->refusal = FILE_MSG_NOT_COPIED;
        return false;
    }
    if (fileProtectedRefuse(run->handle, &run->names, step->target)) {
        step->refusal = fileProtectedCheck(&run->names, step->target);
        return false;
    }
    return true;
}

// Copies one file on this unit; false when it failed.
bool stepCopy_f(copyRunT *run, const char *source, copyStepT *step)
{
    if (run->pattern) {
        const bool twoLines = UtlStringLength(source) + UtlStringLength(step->target) > PROGRESS_LINE_NAMES;
        utlPrint(run->handle, TEXT_PROGRESS, source, twoLines ? TEXT_TO_BELOW : TEXT_TO, step->target);
    }
    uint32_t error = 0;
    const bool copied = FileIfaceCopy(source, step->target, &error) != FALSE;
    if (run->pattern)
        utlPrint(run->handle, copied ? TEXT_OK : TEXT_FAILED);
    step->failed = !copied;
    step->statusCode = copied ? 0 : error;
    // The source was just listed, so what cannot be found is the folder of
    // the destination: the destination's name is at fault.
    if (!copied && error == GENERAL_NOT_FOUND && FileIfaceExists(source, nullptr) != FALSE)
        step->refusal = FILE_MSG_INVALID;
    return copied;
}

// The closing message of the copy.
void finalReport_f(const copyRunT *run, const char *source, const copyStepT *step, uint32_t matched)
{
    const uint32_t handle = run->handle;
    if (step->refusal == FILE_MSG_INVALID || step->refusal == FILE_MSG_TYPES_DIFFER)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, step->refusal);
    else if (step->refusal != 0)
        return;  // reported with its arguments when it happened
    else if (step->failed && step->statusCode != 0)
        fileStatusMessagePrint(step->statusCode, source, step->target, step->target, handle);
    else if (step->failed)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_FAILED, TEXT_OPERATION, TEXT_NOT_COPIED);
    else if (matched == 0)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
    else
        fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, MSG_OPERATION_SUCCESSFUL);
}

// Copies every file the expanded source lists; true when all went.
bool copyAll_f(copyRunT *run, const char *source)
{
    fileDirListT listing{};
    copyStepT step{};
    uint32_t matched = 0;
    const char *failedSource = source;
    if (FileIfaceDirOpen(source, &listing, nullptr) != FALSE) {
        for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
             entry = FileIfaceDirRead(&listing, nullptr)) {
            if (entry->kind != FILE_ENTRY_FILE || entry->fullName == nullptr)
                continue;
            ++matched;
            failedSource = entry->fullName;
            if (!stepCheck_f(run, entry, &step) || !stepCopy_f(run, entry->fullName, &step))
                break;
            ++run->copied;
        }
    }
    if (run->pattern)
        utlPrint(run->handle, TEXT_COUNT, run->copied, run->copied == 1 ? WORD_FILE : WORD_FILES);
    finalReport_f(run, failedSource, &step, matched);
    if (listing.list != nullptr)
        FileIfaceDirClose(&listing, nullptr);
    return step.refusal == 0 && !step.failed && matched != 0;
}

// A copy between units: one named file, checked here as far as this unit
// can see it, then handed to the stack's file distribution, which reports
// its outcome to this session later.
int32_t stackCopy_f(copyRunT *run, const fileWordsT &words)
{
    const char *source = words.source;
    copyStepT step{};
    if (!fileNameAccepted(source) || !fileNameAccepted(words.destination) ||
        FileIfaceNameHasWildcard(source, nullptr) != FALSE ||
        !targetBuild_f(words.destination, source, step.target) ||
        FileIfaceNameHasWildcard(step.target, nullptr) != FALSE) {
        fileMsgPrint(run->handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_INVALID);
        return 0;
    }
    if (FileIfaceTypeGet(source, nullptr) != FileIfaceTypeGet(step.target, nullptr)) {
        fileMsgPrint(run->handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_TYPES_DIFFER);
        return 0;
    }
    if (run->hosts.sourceHost == stkApiOwnHostId() && FileIfaceExists(source, nullptr) != FALSE &&
        FileIfaceSizeGet(source, nullptr) > STACK_COPY_LIMIT) {
        fileMsgPrint(run->handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_TOO_LARGE, source, STACK_COPY_LIMIT_TEXT);
        return 0;
    }
    return fileStkSendCopyInfo(run->handle, source, step.target, run->hosts.sourceHost,
                               run->hosts.destinationHosts)
               ? 1
               : 0;
}

}  // namespace

int32_t fileCopyCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    fileWordsT words{};
    const uint32_t refusal = fileWordsRead(context, &words);
    if (refusal != 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, refusal);
        return 0;
    }
    copyRunT run{};
    run.handle = handle;
    if (stkApiIsEnabled() && !fileCopyHostsTake(handle, &words, &run.hosts))
        return 0;
    if (run.hosts.sourceHost != 0)
        return stackCopy_f(&run, words);
    // The file server confines a valid name to its device; anything else
    // goes no further.
    char source[FILE_NAME_MAX + 1] = "";
    uint32_t error = 0;
    if (fileNameAccepted(words.source) && fileNameAccepted(words.destination)) {
        FileIfaceNameExpand(words.source, source, FILE_NAME_MAX, &error);
        if (error == 0)
            FileIfaceNameExpand(words.destination, run.destination, FILE_NAME_MAX, &error);
    } else {
        error = FILE_STATUS_FAILURE;
    }
    if (error != 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_INVALID);
        return 0;
    }
    run.pattern = FileIfaceNameHasWildcard(source, nullptr) != FALSE;
    fileProtectedRead(&run.names);
    return copyAll_f(&run, source) ? 1 : 0;
}
