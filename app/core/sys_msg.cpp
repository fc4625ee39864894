// The System module's (34) message texts in one table: the card swap
// manager's, the clock's, the system shows', the help file's and the
// package display's. The System module's initialiser installs it.
#include <array>

#include "shell_cmd_config.h"
#include "shell_cmd_debug.h"
#include "shell_cmd_help.h"
#include "shell_cmd_system_int.h"
#include "shell_cmd_system_exception.h"
#include "shim_adpt_corswapm.h"
#include "shim_rtc.h"
#include "sys.h"
#include "utlmsg.h"

namespace {

// The highest number is the configuration commands' 350.
constexpr uint32_t TEXT_COUNT = CONFIG_MSG_WRITTEN - UTL_MSG_MODULE_BASE + 1;

constexpr std::array<const char *, TEXT_COUNT> texts_f = [] {
    std::array<const char *, TEXT_COUNT> table{};
    const auto set = [&table](uint32_t number, const char *text) { table[number - UTL_MSG_MODULE_BASE] = text; };
    set(HELP_MSG_NO_MEMORY, "Insufficient memory to allocate help tree");
    set(HELP_MSG_CORRUPT, "The help file is corrupt");
    set(HELP_MSG_NOT_FOUND, "The help file %s was not found on the system.\r\nNo online help is currently available");
    set(HELP_MSG_NOT_READ, "The help file was not completely read");
    set(HELP_MSG_UNKNOWN, "Unknown help command");
    set(SWAP_MSG_INSERTED, "Board %s hot-inserted");
    set(SWAP_MSG_SWAPPED_IN, "Board %s hot-swapped in");
    set(SWAP_MSG_SWAPPED_OUT, "Board %s hot-swapped out");
    set(SWAP_MSG_NOT_REMOVABLE, "Board %s cannot be hot-swapped");
    set(RTC_MSG_INVALID_DATE, "Invalid date");
    set(RTC_MSG_INVALID_TIME, "Invalid time");
    set(HELP_MSG_BAD_FILE_NAME, "Parameter %s, invalid file name, should be <dev>:<mod>\\<fil>.<typ>");
    set(INSTALL_MSG_BAD_DEVICE, "Invalid device for %s file");
    set(HELP_MSG_FILE_MISSING, "File %s not found or is currently being downloaded");
    set(INSTALL_MSG_WRITE_ERROR, "Error writing install information");
    set(INSTALL_MSG_NVS_ERROR, "NVS error writing install information");
    set(INSTALL_MSG_FLASH_ERROR, "FLASH error writing install information");
    set(HELP_MSG_BAD_FILE_TYPE, "Parameter %s, invalid file type, should be %s");
    set(HELP_MSG_READ_ERROR, "There was an error reading %s");
    set(CONFIG_MSG_OPEN_FAILED, "Open of specified configuration file %s failed");
    set(CONFIG_MSG_WRITTEN, "Configuration file (%s) was successfully written");
    set(RTC_MSG_ILLEGAL_ZONE, "Illegal time zone");
    set(RTC_MSG_TIME_IS, "System time is %T on %s %D, %s");
    set(RTC_MSG_TIME_NOT_SET, "System time is not set");
    set(SYS_MSG_NO_DATA, "There is no %s data available yet");
    set(SHELL_DEBUG_MSG_NOT_ENABLED, "%s debugging is not enabled");
    set(SHELL_DEBUG_MSG_NOT_USABLE, "%s debug cannot be %s using this command,");
    set(SYS_MSG_TERRITORY_DEFAULTS,
        "Q931, PRI and PBX parameters (where applicable) set to\r\ndefaults for specified territory");
    set(SYS_MSG_ENV_LIMIT_NOT_SETTABLE, "%s threshold limits cannot be set for %s monitors");
    set(SYS_MSG_ENV_BAD_ID, "The specified monitored variable ID is invalid");
    set(SYS_MSG_ENV_OUT_OF_RANGE, "The threshold values for this monitored variable must be\r\nbetween %s and %s");
    set(SYS_MSG_ENV_UPPER_NOT_ABOVE, "The upper threshold must exceed the lower threshold setting");
    set(SYS_MSG_ENV_THRESHOLD_SET,
        "The %s threshold has been set as close as possible to the\r\ndesired setpoint. Actual value=%s");
    set(SYS_MSG_PARAMETERS_REQUIRED, "One or more parameters missing; required are %s");
    set(SYS_MSG_DEVICES_NOT_PRESENT, "One or more of the devices specified are not present");
    return table;
}();

}  // namespace

void sysMessagesInstall()
{
    utlMsgModuleTableSet(SYS_MODULE_ID, texts_f);
}
