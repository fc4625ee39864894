// SHOW SYSTEM: the unit's description, time and environment status, up
// time, installed hardware and memory, installed software, boot
// configuration and the System settings.
#include <cstring>

#include "cmd.h"
#include "file_interface.h"
#include "mib_ii.h"
#include "mono_app_main.h"
#include "shell_cmd_config.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_env.h"
#include "shell_cmd_system_settings.h"
#include "shell_cmd_system_show.h"
#include "sms_interface.h"
#include "sys.h"
#include "uis_interface.h"
#include "user.h"
#include "utldate.h"
#include "utlprint.h"

namespace {

constexpr char HARDWARE_HEADING[] =
    "Board      ID  Bay   Board Name                      Host Id Rev  Serial number";
constexpr uint32_t KB = 1024;
constexpr uint32_t TICKS_PER_SECOND = 100;
constexpr uint32_t SECONDS_PER_DAY = 86400;
constexpr uint32_t TERRITORY_FIELD = 16;
constexpr uint32_t RAM_BYTES_FIELD = 3;

void rule_f(uint32_t handle)
{
    utlPrint(handle, "\r\n%r", '-', SYS_RULE_WIDTH);
}

void hardwareShow_f(uint32_t handle)
{
    utlPrintString(handle, "\r\nInstalled Hardware");
    rule_f(handle);
    utlPrint(handle, "\r\n%s\r\n%r\r\n", HARDWARE_HEADING, '-', SYS_RULE_WIDTH);
    uint32_t instance = UIS_INSTANCE_NONE;
    while (UisBoardNext(instance, &instance) == UIS_STATUS_SUCCESS)
        sysBoardRowShow(static_cast<uint16_t>(handle), instance);

    uisRecordFieldsT fields{};
    UisRecordFieldGet(&fields);
    uint32_t error = 0;
    const uint64_t flashBytes = FileIfaceDeviceSizeGet("flash", &error);
    utlPrint(handle, "%r\r\nMemory:    DRAM: %u kB    ", '-', SYS_RULE_WIDTH,
             fields.word[RAM_BYTES_FIELD] / KB);
    utlPrint(handle, "FLASH: %u kB    ", error == 0 ? static_cast<uint32_t>(flashBytes / KB) : 0U);
    rule_f(handle);
}

void configurationShow_f(cmdContextT *context)
{
    const uint32_t handle = context->handle;
    rule_f(handle);
    utlPrintString(handle, "\r\n\r\nConfiguration");
    rule_f(handle);
    // The configuration names come from the software manager.
    if (SmsInterfaceIsInitialised() != FALSE && userSecurityOfficerCheck(context) != 0)
        shellConfigBootShow(static_cast<uint16_t>(handle));
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
}

void settingsShow_f(uint32_t handle)
{
    utlPrintString(handle, "\r\nSystem Settings");
    rule_f(handle);
    utlPrint(handle, "\r\nSecurity Mode: %s%r",
             monoAppSecurityMode_g != 0 ? "Enabled " : "Disabled", ' ', 10);
    const char *territory = sysTerritoryName(sysTerritoryGet());
    const uint32_t length = static_cast<uint32_t>(std::strlen(territory));
    utlPrint(handle, "Territory: %z%r", territory, ' ',
             length < TERRITORY_FIELD ? TERRITORY_FIELD - length : 0);
    utlPrint(handle, "\r\n\r\nSysName\r\n%w\r\n", sysGroup_g.sysName.text,
             sysGroup_g.sysName.length);
    char distName[SYS_DIST_NAME_TEXT_SIZE];
    const uint32_t distLength = sysDistNameFormat(distName, sizeof distName);
    utlPrint(handle, "\r\nSysDistName\r\n%w\r\n", distName, distLength);
    utlPrint(handle, "\r\nSysContact\r\n%w\r\n", sysGroup_g.sysContact.text,
             sysGroup_g.sysContact.length);
    utlPrint(handle, "\r\nSysLocation\r\n%w\r\n", sysGroup_g.sysLocation.text,
             sysGroup_g.sysLocation.length);
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
}

}  // namespace

void sysUpTimePrint(uint32_t handle, uint32_t ticks)
{
    const uint32_t seconds = ticks / TICKS_PER_SECOND;
    if (seconds >= SECONDS_PER_DAY)
        utlPrint(handle, "%u days, ", seconds / SECONDS_PER_DAY);
    const uint32_t ofDay = seconds % SECONDS_PER_DAY;
    utlPrint(handle, "%d:%d:%d (%u)\r\n", ofDay / 3600, 2, ofDay / 60 % 60, 2, ofDay % 60, 2,
             ticks);
}

void sysShowSystem(cmdContextT *context)
{
    const uint32_t handle = context->handle;
    utlPrint(handle, "\r\n%w ", sysGroup_g.sysDescr.text, sysGroup_g.sysDescr.length);
    rule_f(handle);

    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    utlPrint(handle, "\r\nSystem time : %D %T%rEnvironment Status: %s", &now, &now, ' ', 19,
             sysEnvStatusText(sysEnvOverallStatusGet()));
    utlPrintString(handle, "\r\nUpTime      : ");
    sysUpTimePrint(handle, sysUptimeTicksGet());
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);

    hardwareShow_f(handle);
    sysSoftwareShow(handle);
    configurationShow_f(context);
    settingsShow_f(handle);
}

int32_t sysShowSystemCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    sysShowSystem(context);
    return 1;
}
