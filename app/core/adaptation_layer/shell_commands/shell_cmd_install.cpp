// SHOW INSTALL and the install display: each install's package, GUI and
// help file as the software manager keeps them, then the running install;
// the install kinds' names, the device rule for install files, the source
// of the install records, and what SET and DELETE INSTALL share.
#include "shell_cmd_install.h"
#include "shell_cmd_install_int.h"

#include <cstring>
#include <strings.h>

#include "cmd.h"
#include "file_interface.h"
#include "shell_cmd_help.h"
#include "shim_inststk.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t RULE_WIDTH = 79;
constexpr char HEADING[] = "\r\nInstall     Package%rGUI%rHelp\r\n%r\r\n";
constexpr uint32_t HEADING_GAPS[] = {16, 19};
constexpr char CURRENT_HEADING[] = "%r\r\n\r\nCurrent install\r\n%r\r\n";
constexpr char CLOSING_RULE[] = "\r\n%r\r\n";
constexpr char READ_FAILED[] = "(Failed to read install information)\r\n";
constexpr char CURRENT_READ_FAILED[] = "(Failed to read current install information)\r\n";
constexpr uint32_t KIND_FIELD = 12;
constexpr uint32_t PACKAGE_FIELD = 23;
constexpr uint32_t GUI_FIELD = 22;
constexpr char NO_FILE[] = "-";

constexpr const char *KIND_NAMES[] = {"Temporary", "Preferred", "Fallback"};
constexpr char KIND_UNKNOWN[] = "Unknown";
// The installs the display lists, by the software manager's kinds.
constexpr uint32_t SHOWN_KINDS[] = {SMS_INSTALL_TEMPORARY, SMS_INSTALL_PREFERRED, SMS_INSTALL_FALLBACK};

// Common messages of SHOW INSTALL, numbered under the System module.
constexpr uint32_t MSG_VALUE_NOT_ACCEPTED = 5;
constexpr uint32_t MSG_TOO_MANY_PARAMETERS = 8;
constexpr char INSTALL_PARAMETER[] = "INSTALL";

// A unit whose software manager client is not up (a unit test's command
// processor) has no install records to read or write.
smsStatusT infoGetUnit_f(uint32_t kind, smsInstallInfoT *record)
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return INSTALL_STATUS_WRITE_ERROR;
    return SmsInstallInfoGet(kind, record);
}

smsStatusT infoSetUnit_f(uint32_t kind, const smsInstallInfoT *record, uint32_t *detail)
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return INSTALL_STATUS_WRITE_ERROR;
    return SmsInstallInfoSet(kind, record, detail);
}

uint32_t runningKindGetUnit_f()
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return INSTALL_NONE;
    return instStkInstallKindGet();
}

const installSourceT *source_f = &installSourceUnit_g;

// A file name without the fallback area's marker, padded to the width
// ("-" when nothing is left); a longer name is printed whole.
void namePrint_f(uint32_t handle, const char *name, uint32_t width)
{
    const char *stripped = FileIfaceNameFallbackStrip(name);
    const char *shown = stripped[0] != '\0' ? stripped : NO_FILE;
    const size_t length = std::strlen(shown);
    utlPrint(handle, "%s%r", shown, ' ', length < width ? static_cast<uint32_t>(width - length) : 0u);
}

// One install's row: its name, package, GUI and help file.
void rowPrint_f(uint32_t handle, uint32_t kind, const smsInstallInfoT *record)
{
    utlPrint(handle, "%w", installKindName(kind), KIND_FIELD);
    namePrint_f(handle, record->releaseFileName, PACKAGE_FIELD);
    namePrint_f(handle, record->guiFileName, GUI_FIELD);
    namePrint_f(handle, record->helpFileName, 0);
    utlPrint(handle, "\r\n");
}

}  // namespace

const installSourceT installSourceUnit_g = {infoGetUnit_f, infoSetUnit_f, runningKindGetUnit_f};

void installSourceSet(const installSourceT *source) { source_f = source != nullptr ? source : &installSourceUnit_g; }

const installSourceT *installSourceGet() { return source_f; }

const char *installKindName(uint32_t kind) { return kind < std::size(KIND_NAMES) ? KIND_NAMES[kind] : KIND_UNKNOWN; }

bool installFileDeviceValid(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return true;
    fileNameT parts{};
    if (FileIfaceNameParse(name, &parts, nullptr) == FALSE)
        return false;
    if (parts.device[0] == '\0')
        return true;
    char device[FILE_DEVICE_MAX + 1] = {};
    FileIfaceDefaultDeviceGet(device, sizeof device - 1, nullptr);
    return strcasecmp(parts.device, device) == 0;
}

void installShow(uint32_t handle)
{
    utlPrint(handle, HEADING, ' ', HEADING_GAPS[0], ' ', HEADING_GAPS[1], '-', RULE_WIDTH);
    for (const uint32_t kind : SHOWN_KINDS) {
        smsInstallInfoT record{};
        if (source_f->infoGet(kind, &record) != SMS_STATUS_SUCCESS) {
            utlPrint(handle, "%w", installKindName(kind), KIND_FIELD);
            utlPrint(handle, READ_FAILED);
            continue;
        }
        rowPrint_f(handle, kind, &record);
    }
    utlPrint(handle, CURRENT_HEADING, '-', RULE_WIDTH, '-', RULE_WIDTH);
    smsInstallInfoT current{};
    if (source_f->infoGet(SMS_INSTALL_CURRENT, &current) == SMS_STATUS_SUCCESS)
        rowPrint_f(handle, current.firstWord, &current);
    else
        utlPrint(handle, CURRENT_READ_FAILED);
    utlPrint(handle, CLOSING_RULE, '-', RULE_WIDTH);
}

int32_t installShowCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *item)
{
    const uint32_t handle = context->handle;
    if (item != nullptr && (item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED)) {
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, MSG_VALUE_NOT_ACCEPTED, INSTALL_PARAMETER);
        return 0;
    }
    if (utlCmdEndCheck(context, 0) == 0) {
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY_PARAMETERS);
        return 0;
    }
    installShow(handle);
    return 1;
}

// ---------------------------------------------------------------- shared by SET and DELETE INSTALL

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;
constexpr const char *KIND_TEXTS[] = {"temporary", "preferred", "fallback"};

}  // namespace

const utlKeywordT installChangeKinds_g[] = {
    {"\004TEMPORARY", EXACT, 0, INSTALL_TEMPORARY},
    {"\004PREFERRED", EXACT, 0, INSTALL_PREFERRED},
    {nullptr, 0, 0, 0},
};

bool installWriteFailureReport(uint32_t handle, smsStatusT status)
{
    switch (status) {
    case INSTALL_STATUS_WRITE_ERROR:
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, INSTALL_MSG_WRITE_ERROR);
        return true;
    case INSTALL_STATUS_NVS_ERROR:
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_WARNING, INSTALL_MSG_NVS_ERROR);
        return true;
    case INSTALL_STATUS_FLASH_ERROR:
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_WARNING, INSTALL_MSG_FLASH_ERROR);
        return true;
    default:
        return false;
    }
}

void installSuccessReport(uint32_t handle)
{
    helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_INFO, MSG_OPERATION_SUCCESSFUL);
}

const char *installKindText(uint32_t install)
{
    return install >= INSTALL_TEMPORARY && install <= INSTALL_FALLBACK ? KIND_TEXTS[install - 1] : "";
}
