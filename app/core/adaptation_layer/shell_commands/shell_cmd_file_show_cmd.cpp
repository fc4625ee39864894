// SHOW FILE: the listing of all files or of a pattern, one file through the
// viewer of its type, or the output redirections.
#include "shell_cmd_file.h"
#include "shell_cmd_file_int.h"
#include "shell_cmd_file_redir.h"
#include "shim_file.h"
#include "user.h"
#include "utlmsg.h"
#include "utlpat.h"

namespace {

// Viewer kinds of the file-type table.
constexpr uint32_t KIND_TEXT = 2;
constexpr uint32_t KIND_DUMP = 3;

// A name to list rather than show: one with wildcards, or without a device.
bool isPattern_f(const char *name)
{
    fileNameT parts{};
    return utlPatternHasSpecial(name) != 0 || FileIfaceNameHasWildcard(name, nullptr) != FALSE ||
           FileIfaceNameParse(name, &parts, nullptr) == FALSE || parts.device[0] == '\0';
}

int32_t singleShow_f(cmdContextT *context, const char *name)
{
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!fileExists(name)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
        return 0;
    }
    switch (FileIfaceClassGet(name, nullptr)) {
    case KIND_TEXT:
        return fileTextShow(handle, name) ? 1 : 0;
    case KIND_DUMP:
        return fileHexShow(handle, name) ? 1 : 0;
    default:
        fileMsgPrint(handle, UTL_MSG_SEVERITY_WARNING, FILE_MSG_NO_VIEWER);
        return 0;
    }
}

}  // namespace

int32_t fileShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const fileParamsT *params = fileParamsGet(context);
    const uint32_t handle = context->handle;
    const bool named = params->seen[FILE_PARAM_FILE] != 0;
    if (params->seen[FILE_PARAM_PERMANENT] != 0)
        return redirShow(handle, named ? params->file : nullptr) ? 1 : 0;
    if (!named)
        return fileListShow(handle, nullptr, params->device) ? 1 : 0;
    // The file server confines a valid name to its device; anything else
    // goes no further.
    if (!fileNameAccepted(params->file)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_INVALID);
        return 0;
    }
    if (isPattern_f(params->file))
        return fileListShow(handle, params->file, params->device) ? 1 : 0;
    return singleShow_f(context, params->file);
}

const utlCmdRecordT fileShowRecord_g{"SHOW FILE", fileShowParams_g, fileParamsReset, fileParamStore, fileShowCmd,
                                     nullptr};
