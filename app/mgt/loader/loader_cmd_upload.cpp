// UPLOAD: the local and remote names, the server, and the start by TFTP,
// SCP or the ZMODEM sender. As for LOAD, the upload is built in a record
// of its own and becomes the current load once every check has passed.
#include <cstring>

#include "loader_cmd.h"
#include "loader_text.h"
#include "shim_file.h"
#include "user.h"
#include "zm.h"

namespace {

constexpr char NVS_PREFIX[] = "nvs:";

bool given_f(const loaderCmdParamsT *params, uint32_t id) { return params->present[id] != 0; }


const char *lastComponent_f(const char *name)
{
    const char *last = name;
    for (const char *at = name; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\')
            last = at + 1;
    }
    return last;
}

// The local name holds at most one device, and its file name stays in it.
bool localNameSafe_f(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return loaderLocalNameSafe(colon != nullptr ? colon + 1 : name) &&
           (colon == nullptr || std::strchr(colon + 1, ':') == nullptr);
}

// The remote name names no device and climbs out of no directory.
bool remoteNameSafe_f(const char *name)
{
    if (name[0] == '\0' || std::strchr(name, ':') != nullptr)
        return false;
    const char *part = name;
    for (const char *at = name;; ++at) {
        if (*at == '/' || *at == '\\' || *at == '\0') {
            if (at - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*at == '\0')
                return true;
            part = at + 1;
        }
    }
}

}  // namespace

uint32_t loaderUploadNamesResolve(loaderRequestT *request, const char *destName)
{
    const char *last = lastComponent_f(request->file);
    if (std::strcmp(last, destName) == 0) {
        if (std::strlen(destName) > LOADER_DEST_FILE_MAX)
            return 0;
        loaderCmdCopy(request->destFile, destName, sizeof request->destFile);
        return 1;
    }
    const size_t head = static_cast<size_t>(last - request->file);
    if (std::strlen(last) > LOADER_DEST_FILE_MAX || head + std::strlen(destName) > LOADER_FILE_MAX)
        return 0;
    loaderCmdCopy(request->destFile, last, sizeof request->destFile);
    std::memmove(request->file + head, destName, std::strlen(destName) + 1);
    return 1;
}

int32_t loaderCmdUpload(cmdContextT *context, void *)
{
    const loaderCmdParamsT *params = loaderCmdParams(context);
    const loaderRequestT &defaults = loader_g.defaults;
    if (!loaderCmdIdleCheck(context) || userSecurityOfficerCheck(context) == 0)
        return 0;
    loaderRequestT load;
    loaderRequestInit(&load);
    load.method = given_f(params, LOADER_PARAM_METHOD) ? params->method : defaults.method;
    if (load.method == LOADER_METHOD_HTTP || load.method == LOADER_METHOD_HTTPS ||
        load.method == LOADER_METHOD_LDAP || load.method == LOADER_METHOD_CFLASH)
        return loaderCmdRefuse(context, LOADER_MSG_UPLOAD_METHOD);
    load.destination = params->fileDevice != 0 ? params->fileDevice : defaults.destination;

    const char *destName = params->destName;
    if (given_f(params, LOADER_PARAM_FILE)) {
        loaderCmdCopy(load.file, params->source, sizeof load.file);
    } else {
        if (defaults.destFile[0] == '\0')
            return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("FILE"));
        loaderCmdCopy(load.file, defaults.file[0] != '\0' ? defaults.file : defaults.destFile, sizeof load.file);
        destName = defaults.destFile;
    }
    if (fileNameCheck(load.file) != 0)
        return loaderCmdBadName(context, load.file);
    if (loaderUploadNamesResolve(&load, destName) == 0)
        return loaderCmdBadName(context, load.destFile);
    if (!localNameSafe_f(load.destFile))
        return loaderCmdBadName(context, load.destFile);
    if (!remoteNameSafe_f(load.file))
        return loaderCmdBadName(context, load.file);
    char local[FILE_NAME_MAX + 1];
    const bool nvs = std::strchr(load.destFile, ':') == nullptr && load.destination == LOADER_DEST_NVS;
    std::strcpy(local, nvs ? NVS_PREFIX : "");
    std::strcat(local, load.destFile);

    const bool network = load.method == LOADER_METHOD_TFTP || load.method == LOADER_METHOD_SCP;
    if (network && (!loaderCmdServerTake(context, params, &load) || !loaderCmdRouteCheck(context, &load)))
        return 0;
    load.delay = given_f(params, LOADER_PARAM_DELAY) ? params->delay : defaults.delay;
    loaderRequesterSet(context->handle);
    if (!fileExists(local))
        return loaderCmdRefuse(context, LOADER_MSG_NO_SUCH_FILE);
    if (!fileIsUploadable(local))
        return loaderCmdRefuse(context, LOADER_MSG_NOT_UPLOADABLE);

    if (!network) {
        uint32_t tty = 0;
        if (!loaderCmdAsynGet(context, params, &load.asynPort, &tty))
            return 0;
        if (std::strpbrk(load.file, "/\\") != nullptr) {
            loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_SYNTAX, loaderMsgTextArg("FILE"));
            return 0;
        }
        // The name after its last ':' goes in the file information whole
        // or not at all.
        const char *colon = std::strrchr(load.file, ':');
        if (std::strlen(colon != nullptr ? colon + 1 : load.file) > ZM_NAME_MAX)
            return loaderCmdBadName(context, load.file);
        loader_g.current = load;
        loader_g.upload = 1;
        loaderTextLoadStart(load.destination, load.destFile);
        loaderCmdAsynTake(tty, zmInputHandler);
        const loaderStatusT before = loader_g.status;
        loader_g.status = LOADER_STATUS_LOADING;
        if (zmSendStart(context->handle, load.asynPort, local, load.file) != 0) {
            loader_g.status = before;
            loaderCmdAsynGive(tty);
            return 0;
        }
        loader_g.asynTransfer = 1;
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_MSG_UPLOAD_INITIATED);
        return 1;
    }
    if (load.method == LOADER_METHOD_SCP && !loaderCmdScpCredentials(context, params, &load))
        return 0;
    loader_g.current = load;
    loaderTextLoadStart(load.destination, load.destFile);
    loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_MSG_UPLOAD_INITIATED);
    loaderUploadStart();
    return 1;
}

int32_t loaderCmdUploadParams(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, loaderCmdUpload);
}

int32_t loaderCmdUploadDefault(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    loaderCmdBegin(context, loaderCmdUploadRecord());
    return userSecurityCmdPasswordPrompt(context, nullptr, loaderCmdUpload);
}
