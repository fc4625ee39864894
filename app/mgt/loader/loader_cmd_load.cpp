// LOAD: the checks of the command's parameters against the defaults, the
// current load they make, and its start (at once, after the delay, or by
// ZMODEM or typed text on an asyn port). The load is built in a record of
// its own and becomes the current load only once every check has passed.
#include <cstring>

#include "file_interface.h"
#include "loader_cmd.h"
#include "loader_text.h"
#include "shim_file.h"
#include "user.h"
#include "zm.h"

namespace {

constexpr uint32_t NAME_SHOWN = 20;
constexpr uint32_t PATH_SHOWN = 260;
constexpr uint32_t FILE_TYPE_CER = 5;
constexpr uint32_t FILE_TYPE_CRL = 11;


bool given_f(const loaderCmdParamsT *params, uint32_t id) { return params->present[id] != 0; }

bool badName_f(const cmdContextT *context, const char *name, uint32_t shown)
{
    return loaderCmdRefuse(context, LOADER_MSG_BAD_NAME, loaderMsgTextArg(name), std::strlen(name), shown) != 0;
}

// Step 10: the method's own fields.
bool methodSet_f(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *load)
{
    switch (load->method) {
    case LOADER_METHOD_TFTP:
    case LOADER_METHOD_SCP:
        if (given_f(params, LOADER_PARAM_HTTPPROXY))
            return loaderCmdRefuse(context, LOADER_MSG_NOT_VALID_WITH, loaderMsgTextArg("HTTPPROXY"),
                                   loaderMsgTextArg(load->method == LOADER_METHOD_TFTP ? "METHOD=TFTP" : "METHOD=SCP")) != 0;
        if (!loaderCmdServerTake(context, params, load))
            return false;
        return load->method != LOADER_METHOD_SCP || loaderCmdScpCredentials(context, params, load);
    case LOADER_METHOD_HTTP:
    case LOADER_METHOD_HTTPS:
        return loaderCmdHttpSet(context, params, load);
    case LOADER_METHOD_LDAP:
        return loaderCmdLdapSet(context, params, load);
    case LOADER_METHOD_NONE:
        if (given_f(params, LOADER_PARAM_SERVER))
            return loaderCmdRefuse(context, LOADER_MSG_NOT_VALID_WITH, loaderMsgTextArg("SERVER"), loaderMsgTextArg("METHOD")) != 0;
        return true;
    default:
        return true;
    }
}

// Step 12: the destination path must be a new file of a type the loader
// may write.
bool destinationCheck_f(const cmdContextT *context, const loaderRequestT *load, char *path)
{
    switch (loaderDestinationCheck(load, path)) {
    case LOADER_DEST_OK:
        return true;
    case LOADER_DEST_EXISTS:
        return loaderCmdRefuse(context, LOADER_MSG_FILE_EXISTS) != 0;
    case LOADER_DEST_BAD_TYPE:
        return badName_f(context, path, PATH_SHOWN);
    default:
        return badName_f(context, load->destFile, NAME_SHOWN);
    }
}

// ZMODEM takes the asyn port and the receiver reports from then on.
int32_t zmodemStart_f(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *load)
{
    uint32_t port = 0;
    uint32_t tty = 0;
    if (!loaderCmdAsynGet(context, params, &port, &tty))
        return 0;
    load->destFile[0] = '\0';
    if (given_f(params, LOADER_PARAM_DESTFILE)) {
        // Every received file is written to it: it must be a new file of a
        // type a load may write.
        char path[FILE_NAME_MAX + 1];
        if (!loaderCmdDestFileSet(context, load, params->destName) || !destinationCheck_f(context, load, path))
            return 0;
    }
    load->asynPort = port;
    loader_g.current = *load;
    loader_g.upload = 0;
    loaderTextLoadStart(load->destination, load->destFile);
    loaderCmdAsynTake(tty, zmInputHandler);
    const loaderStatusT before = loader_g.status;
    loader_g.status = LOADER_STATUS_LOADING;
    if (zmReceiveStart(context->handle, port, loaderDestName(load->destination)) != 0) {
        loader_g.status = before;
        loaderCmdAsynGive(tty);
        return 0;
    }
    loader_g.asynTransfer = 1;
    return 1;
}

// Steps 16 and 17: wait for the delay, or take the file type and start.
int32_t start_f(const cmdContextT *context, const char *path)
{
    loaderStateT &state = loader_g;
    const loaderRequestT &load = state.current;
    if (load.delay != 0) {
        utlTimerTimeoutSet(&state.delayTimer, load.delay);
        utlTimerStart(&state.delayTimer);
        state.status = LOADER_STATUS_WAITING;
        if (load.delay > LOADER_DELAY_WARN)
            loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_WARNING, LOADER_MSG_LONG_DELAY);
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_MSG_INITIATED_DELAY);
        return 1;
    }
    uint32_t type = 0;
    uint32_t text = 0;
    state.fileTypeResult = fileNameTypeGet(path, &type, &text);
    if (state.fileTypeResult != 0)
        return badName_f(context, load.destFile, NAME_SHOWN);
    state.fileType = type;
    state.fileText = text;
    if (load.method == LOADER_METHOD_LDAP) {
        const uint32_t attribute = load.ldapAttribute;
        const bool cert = attribute == LOADER_LDAP_CERT || attribute == LOADER_LDAP_CACERT;
        const bool crl = attribute == LOADER_LDAP_CRL || attribute == LOADER_LDAP_AUTHRL ||
                         attribute == LOADER_LDAP_DELTACRL;
        if ((type == FILE_TYPE_CER && !cert) || (type == FILE_TYPE_CRL && !crl))
            return loaderCmdRefuse(context, LOADER_MSG_ATTRIBUTE_TYPE) != 0;
    }
    loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, LOADER_MSG_INITIATED);
    loaderLoadStart();
    return 1;
}

}  // namespace

bool loaderCmdBadName(const cmdContextT *context, const char *name) { return badName_f(context, name, NAME_SHOWN); }

bool loaderCmdDestFileSet(const cmdContextT *context, loaderRequestT *load, const char *name)
{
    if (std::strlen(name) > LOADER_DEST_FILE_MAX || !loaderLocalNameSafe(name))
        return loaderCmdBadName(context, name);
    loaderCmdCopy(load->destFile, name, sizeof load->destFile);
    return true;
}

int32_t loaderCmdLoad(cmdContextT *context, void *)
{
    const loaderCmdParamsT *params = loaderCmdParams(context);
    const loaderRequestT &defaults = loader_g.defaults;
    if (!loaderCmdIdleCheck(context) || userSecurityOfficerCheck(context) == 0)
        return 0;
    loaderRequestT load;
    loaderRequestInit(&load);

    load.destination = given_f(params, LOADER_PARAM_DESTINATION) ? params->destination
                       : params->fileDevice != 0                 ? params->fileDevice
                                                                 : defaults.destination;
    if (load.destination == 0)
        return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("DESTINATION"));
    if (load.destination == LOADER_DEST_FLASH && !fileFlashPresent())
        return loaderCmdRefuse(context, LOADER_MSG_NO_DEVICE);

    load.method = given_f(params, LOADER_PARAM_METHOD) ? params->method : defaults.method;
    if (load.method == LOADER_METHOD_CFLASH)
        return loaderCmdRefuse(context, LOADER_MSG_METHOD_UNSUPPORTED);
    const bool asyn = load.method == LOADER_METHOD_ZMODEM || load.method == LOADER_METHOD_NONE;
    if (asyn && defaults.asynPort == LOADER_ASYN_NONE && !given_f(params, LOADER_PARAM_ASYN)) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_MISSING, loaderMsgTextArg("ASYN"));
        return 0;
    }
    if (given_f(params, LOADER_PARAM_PROXYPORT) && !given_f(params, LOADER_PARAM_HTTPPROXY) &&
        defaults.proxyIpv4 == 0 && defaults.proxyName[0] == '\0')
        return loaderCmdRefuse(context, LOADER_MSG_NOT_VALID_WITH, loaderMsgTextArg("PROXYPORT"), loaderMsgTextArg("HTTPPROXY not set"));
    loaderRequesterSet(context->handle);
    if (load.method == LOADER_METHOD_ZMODEM)
        return zmodemStart_f(context, params, &load);

    if (given_f(params, LOADER_PARAM_FILE)) {
        if (load.method == LOADER_METHOD_LDAP)
            return loaderCmdRefuse(context, LOADER_MSG_NOT_VALID_WITH, loaderMsgTextArg("FILE"), loaderMsgTextArg("METHOD=LDAP"));
        if (!loaderCmdDestFileSet(context, &load, params->destName))
            return 0;
        loaderCmdCopy(load.file, params->source, sizeof load.file);
    } else if (load.method != LOADER_METHOD_LDAP) {
        if (defaults.destFile[0] == '\0')
            return loaderCmdRefuse(context, LOADER_MSG_NOT_SPECIFIED, loaderMsgTextArg("FILE"));
        loaderCmdCopy(load.destFile, defaults.destFile, sizeof load.destFile);
        loaderCmdCopy(load.file, defaults.file, sizeof load.file);
    }
    if (!methodSet_f(context, params, &load))
        return 0;
    load.delay = given_f(params, LOADER_PARAM_DELAY) ? params->delay : defaults.delay;

    char path[FILE_NAME_MAX + 1];
    if (!destinationCheck_f(context, &load, path))
        return 0;
    uint32_t tty = 0;
    if (load.method == LOADER_METHOD_NONE) {
        uint32_t error = 0;
        if (FileIfaceTypeFlag2Get(path, &error) == 0)
            return badName_f(context, load.file[0] != '\0' ? load.file : load.destFile, NAME_SHOWN);
        if (!loaderCmdAsynGet(context, params, &load.asynPort, &tty))
            return 0;
    }
    if ((load.method == LOADER_METHOD_TFTP || load.method == LOADER_METHOD_SCP) && !loaderCmdRouteCheck(context, &load))
        return 0;

    loader_g.current = load;
    loader_g.upload = 0;
    loader_g.byteCount = 0;
    loaderTextLoadStart(load.destination, load.destFile);
    if (tty != 0)
        loaderCmdAsynTake(tty, loaderAsynTextInput);
    return start_f(context, path);
}

int32_t loaderCmdLoadParams(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, loaderCmdLoad);
}

int32_t loaderCmdLoadDefault(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    loaderCmdBegin(context, loaderCmdLoadRecord());
    return userSecurityCmdPasswordPrompt(context, nullptr, loaderCmdLoad);
}
