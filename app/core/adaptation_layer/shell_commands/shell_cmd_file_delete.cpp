// DELETE FILE=name|pattern: deletes the matching files in listing order and
// stops at the first protected file or failed delete; files already deleted
// stay deleted.
#include "shell_cmd_file.h"
#include "shell_cmd_file_int.h"
#include "shim_file.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr char TEXT_PREFERRED[] = "%s is preferred install - not deleted\r\n";
constexpr char TEXT_BOOT_CONFIG[] = "%s is boot config file - not deleted\r\n";
constexpr char TEXT_INSTALL_RECORD[] = "%s is installation record - not deleted\r\n";
constexpr char TEXT_DELETED[] = "%s successfully deleted.\r\n";
constexpr char TEXT_COUNT[] = "\r\n%u %s deleted.\r\n";
constexpr char WORD_FILE[] = "file";
constexpr char WORD_FILES[] = "files";
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;

// How the walk over the matching files ended.
struct deleteOutcomeT {
    uint32_t matched;
    uint32_t deleted;
    uint32_t refusal;        // a protection's number (fileProtectedCheck), FILE_MSG_DELETE_ERROR or 0
    const char *failedName;  // the file that would not go
};

// A name with a device part and a file part, as a delete must be given: a
// device or folder alone names no file.
bool nameWithDevice_f(const char *name)
{
    fileNameT parts{};
    return fileNameAccepted(name) && FileIfaceNameParse(name, &parts, nullptr) != FALSE && parts.device[0] != '\0' &&
           (parts.base[0] != '\0' || parts.extension[0] != '\0');
}

const char *protectionNote_f(uint32_t protection)
{
    switch (protection) {
    case FILE_MSG_PREFERRED:
        return TEXT_PREFERRED;
    case FILE_MSG_BOOT_CONFIG:
        return TEXT_BOOT_CONFIG;
    default:
        return TEXT_INSTALL_RECORD;
    }
}

// Deletes one listed file unless it is protected; false when the walk
// must stop.
bool entryDelete_f(uint32_t handle, const fileProtectedT *names, const char *name, deleteOutcomeT *outcome)
{
    const uint32_t protection = fileProtectedCheck(names, name);
    if (protection != 0) {
        utlPrint(handle, protectionNote_f(protection), name);
        outcome->refusal = protection;
        return false;
    }
    if (FileIfaceDelete(name, nullptr) == FALSE) {
        outcome->refusal = FILE_MSG_DELETE_ERROR;
        outcome->failedName = name;
        return false;
    }
    utlPrint(handle, TEXT_DELETED, name);
    ++outcome->deleted;
    return true;
}

void outcomeReport_f(uint32_t handle, const fileProtectedT *names, const deleteOutcomeT *outcome)
{
    if (outcome->deleted != 0)
        utlPrint(handle, TEXT_COUNT, outcome->deleted, outcome->deleted == 1 ? WORD_FILE : WORD_FILES);
    switch (outcome->refusal) {
    case FILE_MSG_PREFERRED:
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_PREFERRED, names->preferred);
        return;
    case FILE_MSG_BOOT_CONFIG:
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_BOOT_CONFIG, names->bootConfig);
        return;
    case FILE_MSG_RESERVED:
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_RESERVED);
        return;
    case FILE_MSG_DELETE_ERROR:
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_DELETE_ERROR, outcome->failedName);
        return;
    default:
        break;
    }
    if (outcome->matched == 0)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
    else
        fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, MSG_OPERATION_SUCCESSFUL);
}

int32_t deleteRun_f(cmdContextT *context, void *argument)
{
    const fileParamsT *params = static_cast<const fileParamsT *>(argument);
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!nameWithDevice_f(params->file)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_INVALID);
        return 0;
    }
    fileProtectedT names{};
    fileProtectedRead(&names);

    deleteOutcomeT outcome{};
    fileDirListT listing{};
    if (FileIfaceDirOpen(params->file, &listing, nullptr) != FALSE) {
        for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
             entry = FileIfaceDirRead(&listing, nullptr)) {
            if (entry->kind != FILE_ENTRY_FILE || entry->fullName == nullptr)
                continue;
            ++outcome.matched;
            if (!entryDelete_f(handle, &names, entry->fullName, &outcome))
                break;
        }
        // The failed name lives in the listing: report before closing it.
        outcomeReport_f(handle, &names, &outcome);
        FileIfaceDirClose(&listing, nullptr);
    } else {
        outcomeReport_f(handle, &names, &outcome);
    }
    return outcome.refusal == 0 && outcome.matched != 0 ? 1 : 0;
}

}  // namespace

int32_t fileDeleteCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, fileParamsGet(context), deleteRun_f);
}

const utlCmdRecordT fileDeleteRecord_g{"DELETE FILE", fileDeleteParams_g, fileParamsReset, fileParamStore,
                                       fileDeleteCmd, nullptr};
