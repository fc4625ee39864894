// ENABLE and DISABLE SYSTEM SECURITY_MODE. Security mode protects the
// encryption engine's key and data files: start-up keeps them only while
// the marker file on flash holds the marker text, and deletes them
// otherwise. Enabling needs a Security Officer in the user database, as
// only a Security Officer may run security commands in security mode.
// Disabling is itself a security command and deletes the protected files.
#include <array>
#include <cstring>

#include "cmd.h"
#include "file_interface.h"
#include "log.h"
#include "mono.h"
#include "mono_app_main.h"
#include "shell_cmd_config.h"
#include "shell_cmd_system_ctl_int.h"
#include "shell_cmd_system_int.h"
#include "shim_nvs.h"
#include "sysmod.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr char LOG_SOURCE[] = "shell_cmd_system_secmode";

constexpr char TEXT_ALREADY[] = "Security Mode already";
constexpr char TEXT_NO_OFFICER[] = "Can not enable system secure mode - SecOff user";
constexpr char LOG_ENABLED[] = "Security Mode enabled";
constexpr char LOG_DISABLED[] = "Security Mode disabled";
constexpr char QUESTION[] =
    "\r\nWarning: This command will disable security mode and delete all security files.\r\n"
    "Are you sure you wish to proceed?(y/n)  ";

// Log records of the security mode (type 21, subtype 1, notice).
constexpr uint32_t LOG_TYPE_SECURITY = 21;
constexpr uint32_t LOG_SUBTYPE_MODE = 1;
constexpr uint32_t LOG_SEVERITY_NOTICE = 3;

// The marker's copy in NVS, written where the board keeps such files in NVS.
constexpr char MARKER_FILE_NVS[] = "nvs:/enabled.sec";
// The files only security mode keeps.
constexpr std::array<const char *, 3> FLASH_SECURITY_FILES = {"flash:/*.ddo", "flash:/*.stk",
                                                              "flash:/*.ukf"};
constexpr char NVS_SECURITY_FILES[] = "nvs:/*.ddo";

constexpr uint8_t EXACT = 1;

// SECURITY_MODE selects each command; it is its one parameter.
const utlCmdParamT enableParams_f[] = {
    {"\003SECURITY_MODE", EXACT, 0, SYS_TYPE_UNUSED, 0, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Turn on system security to protect sensitive files, such as keys", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdParamT disableParams_f[] = {
    {"\003SECURITY_MODE", EXACT, 0, SYS_TYPE_UNUSED, 0, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Disable system security mode, and delete all sensitive data files", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// Whether SECURITY_MODE was given.
struct secModeParamsT {
    uint8_t seen;
};

secModeParamsT ownParams_f;

secModeParamsT *paramsGet_f(cmdContextT *context)
{
    static_assert(sizeof(secModeParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &ownParams_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MODULE_ID_SYSTEM;
    paramsGet_f(context)->seen = 0;
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *, uint32_t,
                uint32_t)
{
    return utlCmdParamOnce(context, param, &paramsGet_f(context)->seen) ? 1 : 0;
}

bool officerExists_f()
{
    for (const userRecordT *user = userDatabaseList(nullptr); user != nullptr;
         user = userDatabaseList(user)) {
        if (user->securityOfficer != 0)
            return true;
    }
    return false;
}

// Creates the file anew with the marker text; false when any step fails.
bool markerWrite_f(const char *name)
{
    uint32_t error = 0;
    const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    if (FileIfaceHandleIsInvalid(handle))
        return false;
    const bool written =
        FileIfaceWrite(handle, SMS_SECURITY_MODE_MARKER, SMS_SECURITY_MODE_MARKER_LENGTH, &error) ==
        SMS_SECURITY_MODE_MARKER_LENGTH;
    const bool closed = FileIfaceClose(handle, &error) != FALSE;
    return written && closed;
}

void remove_f(const char *nameOrPattern)
{
    uint32_t error = 0;
    if (std::strchr(nameOrPattern, '*') != nullptr)
        FileIfaceDeleteMatching(nameOrPattern, &error);
    else
        FileIfaceDelete(nameOrPattern, &error);
}

const sysSecModeFileOpsT fileServiceOps_f{markerWrite_f, remove_f};
const sysSecModeFileOpsT *fileOps_f = &fileServiceOps_f;

void modeLog_f(uint32_t handle, const char *text)
{
    logMessageGenerate(LOG_SOURCE, __LINE__, MODULE_ID_SYSTEM, LOG_TYPE_SECURITY, LOG_SUBTYPE_MODE,
                       LOG_SEVERITY_NOTICE, "", handle, 0, "%s", text);
}

int32_t sysSecurityModeEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (monoAppSecurityMode_g != 0) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_HAS_BEEN_ENABLED, TEXT_ALREADY);
        return 1;
    }
    if (!officerExists_f()) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_NOT_FOUND, TEXT_NO_OFFICER);
        return 0;
    }
    const bool nvsCopy = shellConfigNvsUsable();
    if (nvsCopy)
        fileOps_f->markerWrite(MARKER_FILE_NVS);
    // Start-up reads the flash copy: without it the next start would delete
    // the very files security mode is to keep. A failed enable leaves no
    // marker behind, whole or partly written.
    if (!fileOps_f->markerWrite(SMS_SECURITY_MODE_FILE)) {
        fileOps_f->remove(SMS_SECURITY_MODE_FILE);
        if (nvsCopy)
            fileOps_f->remove(MARKER_FILE_NVS);
        return 0;
    }
    monoAppSecurityMode_g = 1;
    modeLog_f(handle, LOG_ENABLED);
    sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_OPERATION_SUCCESSFUL);
    return 1;
}

void securityFilesDelete_f()
{
    if (shellConfigNvsUsable())
        fileOps_f->remove(MARKER_FILE_NVS);
    fileOps_f->remove(SMS_SECURITY_MODE_FILE);
    if (nvsIsPresent())
        fileOps_f->remove(NVS_SECURITY_FILES);
    for (const char *pattern : FLASH_SECURITY_FILES)
        fileOps_f->remove(pattern);
}

void disable_f(uint32_t handle)
{
    securityFilesDelete_f();
    monoAppSecurityMode_g = 0;
    modeLog_f(handle, LOG_DISABLED);
    sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_OPERATION_SUCCESSFUL);
}

void disableAnswered_f(uint32_t answer, uintptr_t handle, uintptr_t)
{
    if (answer != 0 && monoAppSecurityMode_g != 0)
        disable_f(static_cast<uint32_t>(handle));
}

// The steps after the password prompt: only a Security Officer may go on;
// the web GUI asks its own question, every other source answers ours.
int32_t disableSteps_f(cmdContextT *context, void *)
{
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (monoAppSecurityMode_g == 0) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_HAS_BEEN_DISABLED, TEXT_ALREADY);
        return 0;
    }
    if (handle == UTL_PRINT_HANDLE_GUI) {
        disable_f(handle);
        return 1;
    }
    cmdConfirmRequest(handle, QUESTION, disableAnswered_f, handle, 0);
    return 1;
}

int32_t sysSecurityModeDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (monoAppSecurityMode_g == 0) {
        sysMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_HAS_BEEN_DISABLED, TEXT_ALREADY);
        return 0;
    }
    return userSecurityCmdPasswordPrompt(context, nullptr, disableSteps_f);
}

}  // namespace

const utlCmdRecordT sysSecurityModeEnableRecord_g{
    "ENABLE SYSTEM SECURITY_MODE", enableParams_f, begin_f, store_f,
    sysSecurityModeEnable,         nullptr};
const utlCmdRecordT sysSecurityModeDisableRecord_g{
    "DISABLE SYSTEM SECURITY_MODE", disableParams_f, begin_f, store_f,
    sysSecurityModeDisable,         nullptr};

void sysSecModeFileOpsSet(const sysSecModeFileOpsT *ops)
{
    fileOps_f = ops != nullptr ? ops : &fileServiceOps_f;
}
