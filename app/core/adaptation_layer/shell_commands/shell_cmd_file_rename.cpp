// RENAME source destination: the destination takes the device and path of
// the source where it gives none, keeps a type the two names may share,
// and never renames the preferred release or boot configuration file away
// nor over one of them.
#include "shell_cmd_file.h"
#include "shell_cmd_file_int.h"
#include "shim_file.h"
#include "user.h"
#include "utlmsg.h"

namespace {

// Completion fills the destination's empty unit, device and path.
constexpr uint32_t COMPLETE_LOCATION = 16 | 8 | 4;

// A name a rename or copy may work on: valid, one file and of a known type.
bool plainKnown_f(const char *name)
{
    return fileNameAccepted(name) && FileIfaceNameHasWildcard(name, nullptr) == FALSE &&
           FileIfaceTypeGet(name, nullptr) != 0;
}

// Both names in full: 0, or FILE_MSG_INVALID.
uint32_t namesComplete_f(const fileWordsT *words, fileWordsT *full)
{
    if (!plainKnown_f(words->source) || !plainKnown_f(words->destination))
        return FILE_MSG_INVALID;
    uint32_t error = 0;
    FileIfaceNameExpand(words->source, full->source, FILE_NAME_MAX, &error);
    if (error != 0)
        return FILE_MSG_INVALID;
    FileIfaceNameMerge(words->destination, full->source, COMPLETE_LOCATION, full->destination, FILE_NAME_MAX,
                       &error);
    if (error != 0 || !plainKnown_f(full->source) || !plainKnown_f(full->destination))
        return FILE_MSG_INVALID;
    return 0;
}

// Types that may be exchanged: the same type, or two types both free to
// be copied off and loaded onto the unit.
bool typesCompatible_f(const char *source, const char *destination)
{
    if (FileIfaceTypeGet(source, nullptr) == FileIfaceTypeGet(destination, nullptr))
        return true;
    const auto free = [](const char *name) {
        return FileIfaceTypeFlag0Get(name, nullptr) != 0 && FileIfaceTypeFlag1Get(name, nullptr) != 0;
    };
    return free(source) && free(destination);
}

}  // namespace

int32_t fileRenameCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    fileWordsT words{};
    uint32_t refusal = fileWordsRead(context, &words);
    fileWordsT full{};
    if (refusal == 0)
        refusal = namesComplete_f(&words, &full);
    if (refusal == 0 && !typesCompatible_f(full.source, full.destination))
        refusal = FILE_MSG_TYPES_DIFFER;
    if (refusal != 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, refusal);
        return 0;
    }
    fileProtectedT names{};
    fileProtectedRead(&names);
    if (fileProtectedRefuse(handle, &names, full.source) || fileProtectedRefuse(handle, &names, full.destination))
        return 0;
    uint32_t error = 0;
    FileIfaceRename(full.source, full.destination, &error);
    fileStatusMessagePrint(error, full.source, full.destination, full.destination, handle);
    return error == 0 ? 1 : 0;
}
